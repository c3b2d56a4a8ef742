// check: one fixture per kind of damage, each giving exactly one line.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testbytes.h"
#include "tools/tavrtool/tavrtool.h"

namespace {

using tb::Bytes;
using tb::Rec;

// Fields other than type and action data keep the defaults of Rec, which check accepts, so a
// problem comes from the data or from a later change.
Rec Record(const tb::GuidBytes& guid, Bytes data) {
  Rec r;
  r.guid = guid;
  r.data = std::move(data);
  return r;
}

// Two good records: a StartProgram block of 17 bytes (record 0 at offset 256, 577 bytes)
// and a DockWindow value (record 1 at offset 833, 564 bytes); 1397 bytes in all.
Bytes Base() {
  // The first block is 4 bytes of dwFlags, 12 for notepad.exe with its zero and 1 for the empty
  // second text; the fixed part adds 560.
  return tb::File({Record(tb::kStartProgram, tb::Cat({tb::Le32(5), tb::Z("notepad.exe"), tb::Z("")})),
                   Record(tb::kDockWindow, tb::Le32(6))});
}
// 256 + 577. Cases reach a field of record 1 by adding its offset, as in kRecord1 + 556 for the
// data size, so another first record in Base would shift them.
constexpr std::size_t kRecord1 = 833;
constexpr std::size_t kBaseSize = 1397;

// Starts from a new Base on each call, so the damage of one case never reaches another. The header
// is not recomputed after the change: a case that lengthens the file has to patch the size at
// offset 24 itself.
Bytes Mutated(const std::function<void(Bytes&)>& change) {
  Bytes file = Base();
  change(file);
  return file;
}

// A one-record file whose record carries this action data.
Bytes WithAction(const tb::GuidBytes& guid, Bytes data) { return tb::File({Record(guid, std::move(data))}); }

TEST(Check, AValidFile) {
  const Bytes file = Base();
  // The expected messages in the next test quote 833, 1397 and 1400 as text, so a Base of another
  // size breaks several cases at once; this line shows the cause.
  ASSERT_EQ(file.size(), kBaseSize);
  const CheckResult result = CheckDataFile(file.data(), file.size());
  EXPECT_FALSE(result.bEmpty);
  EXPECT_EQ(result.dwNumberOfRecords, 2u);
  EXPECT_TRUE(result.problems.empty());

  // A header with count 0 and size 256 is a complete file without records and must pass; the
  // zero-length file below is the one reported through bEmpty.
  const Bytes empty = tb::Header(0, 256);
  EXPECT_TRUE(CheckDataFile(empty.data(), empty.size()).problems.empty());
  EXPECT_TRUE(CheckDataFile(nullptr, 0).bEmpty);
}

// A row holds one fault and expects one line, so follow-on faults must stay silent. With a count
// of 3, record 2 would start at 1397, the very end: the record line appears, without a second one
// about the count. In the unknown-type row the XOR turns the first GUID byte 0xA8 into 0x57, shown
// as 6A6A6357 because Data1 is stored low byte first.
TEST(Check, EachProblemGivesItsLine) {
  const struct {
    const char* what;
    Bytes file;
    const char* line;
  } cases[] = {
      {"shorter than the header", Mutated([](Bytes& f) { f.resize(100); }),
       "the file is 100 bytes long, shorter than the 256-byte header"},
      {"signature", Mutated([](Bytes& f) { f[15] = 0x94; }),
       "header: the signature is {F0163258-DDAE-4800-A729-A5FDF8FE2994}, not "
       "{F0163258-DDAE-4800-A729-A5FDF8FE2993}: not a data file"},
      {"reserved 18-19", Mutated([](Bytes& f) { f[19] = 1; }), "header: reserved bytes 18-19 are not zero"},
      {"reserved 28-255", Mutated([](Bytes& f) { f[255] = 1; }), "header: reserved bytes 28-255 are not zero"},
      {"dwFileSize", Mutated([](Bytes& f) { tb::Put32(f, 24, 2000); }),
       "header: dwFileSize is 2000, but the file is 1397 bytes long"},
      {"count too high", Mutated([](Bytes& f) { tb::Put32(f, 20, 3); }),
       "record 2: the fixed part at offset 1397 runs past the end of the file (dwNumberOfRecords is 3)"},
      {"count too low", Mutated([](Bytes& f) { tb::Put32(f, 20, 1); }),
       "header: dwNumberOfRecords is 1, but the records end at offset 833 and the file is 1397 bytes long"},
      {"bytes behind the last record", Mutated([](Bytes& f) {
         // Growing the file needs the size field raised too, to 1400. Left at 1397 it would add a
         // dwFileSize line to the one expected here.
         f.resize(kBaseSize + 3);
         tb::Put32(f, 24, kBaseSize + 3);
       }),
       "header: dwNumberOfRecords is 2, but the records end at offset 1397 and the file is 1400 bytes long"},
      {"action data past the end", Mutated([](Bytes& f) { tb::Put32(f, kRecord1 + 556, 100); }),
       "record 1: action data runs past the end of the file (dwActionDataSize 100, 4 bytes left)"},
      {"bEnabled", Mutated([](Bytes& f) { tb::Put32(f, kRecord1 + 256, 2); }),
       "record 1: bEnabled is 2 (only 0 and 1 are written)"},
      {"record reserved", Mutated([](Bytes& f) { f[256 + 267] = 1; }), "record 0: reserved bytes 260-267 are not zero"},
      {"description unterminated", Mutated([](Bytes& f) { std::fill(f.begin() + 256, f.begin() + 512, 'x'); }),
       "record 0: szDescription has no terminating zero within its 256 bytes"},
      {"icon file unterminated", Mutated([](Bytes& f) { std::fill(f.begin() + 256 + 268, f.begin() + 256 + 528, 'x'); }),
       "record 0: szIconFile has no terminating zero within its 260 bytes"},
      {"description with bytes behind its end", Mutated([](Bytes& f) { f[256 + 200] = 'x'; }),
       "record 0: szDescription has bytes other than zero behind its terminating zero"},
      {"icon file with bytes behind its end", Mutated([](Bytes& f) { f[kRecord1 + 268 + 259] = 1; }),
       "record 1: szIconFile has bytes other than zero behind its terminating zero"},
      {"unknown type", Mutated([](Bytes& f) { f[kRecord1 + 540] ^= 0xFF; }),
       "record 1: unknown action type {6A6A6357-483A-4E24-85AD-6F7850080D9C}"},
      {"value block short", WithAction(tb::kDockWindow, {6, 0, 0}),
       "record 0: action data is 3 bytes, not the 4-byte action value of DockWindow"},
      {"value block long", WithAction(tb::kDockWindow, {6, 0, 0, 0, 0}),
       "record 0: action data is 5 bytes, not the 4-byte action value of DockWindow"},
      {"dwFlags short", WithAction(tb::kStartProgram, {5, 0}),
       "record 0: action data is 2 bytes, too short for the dwFlags of StartProgram"},
      {"missing text", WithAction(tb::kStartProgram, tb::Cat({tb::Le32(0), tb::Z("a.exe")})),
       "record 0: action data ends before the text \"startIn\""},
      {"unterminated text", WithAction(tb::kOpenURL, tb::Cat({tb::Le32(0), {'a', 'b'}})),
       "record 0: the text \"url\" has no terminating zero inside the action data"},
      {"text over its limit", WithAction(tb::kOpenFolder, tb::Cat({tb::Le32(0), tb::Z(std::string(262, 'f'))})),
       "record 0: the text \"folder\" is 262 characters long, over the limit of 261"},
      {"bytes behind the texts", WithAction(tb::kOpenFolder, tb::Cat({tb::Le32(0), tb::Z("C:\\"), {1, 2}})),
       "record 0: 2 bytes follow the last text of the action data"},
      {"command without name", WithAction(tb::kMDIWindowSizing, tb::Le32(3)),
       "record 0: \"command\" 3 is not a command of MDIWindowSizing"},
      {"number over its range", WithAction(tb::kStartScreenSaver, tb::Le32(201)),
       "record 0: \"delay\" 201 is over the largest value 200"},
      {"run mode 3", WithAction(tb::kOpenFolder, tb::Cat({tb::Le32(3), tb::Z("C:\\")})),
       "record 0: \"runMode\" 3 is not a command of OpenFolder"},
      {"date/time without either", WithAction(tb::kPasteDateTime, tb::Le32(0x07)),
       "record 0: neither \"date\" nor \"time\" is set: a PasteDateTime shortcut pastes the date, the time or both"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CheckResult result = CheckDataFile(c.file.data(), c.file.size());
    // ASSERT, because front() below needs an element. A failure can also mean an empty list, hence
    // the size tests inside the message. A failing row ends the test, so later rows do not run.
    ASSERT_EQ(result.problems.size(), 1u) << (result.problems.empty() ? "" : result.problems.front()) << " ..."
                                          << (result.problems.size() > 1 ? result.problems[1] : "");
    EXPECT_EQ(result.problems.front(), c.line);
  }
}

// A fault in one record must not stop the walk: records 0 and 2 each get a line, in file order,
// and the good record between them gets none. The DockWindow value 9 brings no line of its own.
TEST(Check, ProblemsOfSeveralRecordsAreAllReported) {
  Rec disabledOddly = Record(tb::kDockWindow, tb::Le32(9));
  disabledOddly.enabled = 3;
  const Bytes file = tb::File({disabledOddly, Record(tb::kDockWindow, tb::Le32(6)), Record(tb::kUnknown, {})});
  const CheckResult result = CheckDataFile(file.data(), file.size());
  const std::vector<std::string> expected = {
      "record 0: bEnabled is 3 (only 0 and 1 are written)",
      "record 2: unknown action type {04030201-0605-0807-090A-0B0C0D0E0F10}",
  };
  EXPECT_EQ(result.problems, expected);
}

// The data of record 1 starts at 833 + 560 = 1393, which leaves 4 bytes. Adding 0xFFFFFFFF to 1393
// in 32 bits would wrap to 1392 and seem to fit, so a test built on that sum would miss the fault.
// The walk ends at this record, and the huge count brings no line.
TEST(Check, AHugeCountOrLengthStaysInsideTheFile) {
  const Bytes huge = Mutated([](Bytes& f) {
    tb::Put32(f, 20, 0xFFFFFFFF);
    tb::Put32(f, 24, 0xFFFFFFFF);
    tb::Put32(f, kRecord1 + 556, 0xFFFFFFFF);
  });
  const CheckResult result = CheckDataFile(huge.data(), huge.size());
  const std::vector<std::string> expected = {
      "header: dwFileSize is 4294967295, but the file is 1397 bytes long",
      "record 1: action data runs past the end of the file (dwActionDataSize 4294967295, 4 bytes left)",
  };
  EXPECT_EQ(result.problems, expected);
}

}  // namespace
