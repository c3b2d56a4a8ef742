// The built program, run as a user runs it: exit status and what it prints.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "store/journal.h"
#include "testbytes.h"
#include "tools/tavrtool/tavrtool.h"

namespace {

// Gives each test a temporary directory of its own. Run leaves the captured output in out_ and
// err_, and the next Run replaces both, so a test has to use or save them before it runs the
// program again.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, not a literal: mkdtemp puts the generated name over the X characters in
    // place.
    char pattern[] = "/tmp/tavrtool-program-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    dir_ = made;
  }
  void TearDown() override {
    const std::string command = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  std::string Path(const char* name) const { return dir_ + "/" + name; }

  // Truncates an existing file, so a second Write under the same name replaces the first content.
  // The length comes from the string, which lets zero bytes through. A failed ASSERT leaves this
  // helper only, not the calling test.
  void Write(const char* name, const std::string& bytes) const {
    std::FILE* f = std::fopen(Path(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  void Write(const char* name, const tb::Bytes& bytes) const { Write(name, std::string(bytes.begin(), bytes.end())); }

  // Takes a full path, where Write takes a bare name. The marker for an unreadable file lets a
  // test assert that nothing was written, and keeps that apart from an empty file.
  std::string Read(const std::string& path) const {
    std::vector<std::uint8_t> data;
    std::string error;
    if (!ReadWholeFile(path.c_str(), &data, &error)) return "<missing>";
    return std::string(data.begin(), data.end());
  }

  // Runs tavrtool with the arguments (already quoted where needed); the exit status.
  int Run(const std::string& args) {
    // The shell splits the arguments at spaces, which is how one string can carry several; the
    // names used with Path contain none.
    const std::string command =
        std::string(TAVRTOOL_EXE) + " " + args + " >'" + Path("stdout") + "' 2>'" + Path("stderr") + "'";
    const int status = std::system(command.c_str());
    out_ = Read(Path("stdout"));
    err_ = Read(Path("stderr"));
    // system() returns a wait status, not the exit status, so it has to be unpacked. The -1 for an
    // abnormal end matches none of the expected values 0, 1 and 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string dir_;
  std::string out_;
  std::string err_;
};

// Wrong usage gives status 2 with the text on stderr and an empty stdout; asking for help gives 0
// with the same opening text on stdout.
TEST_F(Program, UsageErrors) {
  for (const char* args : {"", "check", "check a b", "frobnicate x", "build only-one", "--version"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Run(args), 2);
    // Searching backwards from position 0 can match at the very start only, which makes rfind a
    // prefix test.
    EXPECT_EQ(err_.rfind("Usage: tavrtool check FILE\n", 0), 0u) << err_;
    EXPECT_EQ(out_, "");
  }
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_EQ(out_.rfind("Usage: tavrtool check FILE\n", 0), 0u);
  EXPECT_NE(out_.find("empty file (no header yet)"), std::string::npos);
  EXPECT_EQ(err_, "");
}

// The three statuses of check: 0 for a valid or empty file, 1 for one with problems, 2 when the
// command line is wrong or the file cannot be read.
TEST_F(Program, Check) {
  Write("good.dat", tb::File({tb::Rec{}, tb::Rec{}}));
  EXPECT_EQ(Run(Path("good.dat") + " check"), 2) << "the command comes first";
  EXPECT_EQ(Run("check " + Path("good.dat")), 0);
  EXPECT_EQ(out_, Path("good.dat") + ": 2 records, valid\n");

  Write("empty.dat", std::string());
  EXPECT_EQ(Run("check " + Path("empty.dat")), 0);
  EXPECT_EQ(out_, Path("empty.dat") + ": empty file (no header yet)\n");

  tb::Rec odd;
  odd.enabled = 2;
  tb::Bytes bad = tb::File({odd, tb::Rec{}});
  // Overwrites the file size in the header. The real length is 256 + 2 * 564 = 1384, which the
  // expected line names next to 99.
  tb::Put32(bad, 24, 99);
  Write("bad.dat", bad);
  EXPECT_EQ(Run("check " + Path("bad.dat")), 1);
  const std::string p = Path("bad.dat") + ": ";
  EXPECT_EQ(out_, p + "header: dwFileSize is 99, but the file is 1384 bytes long\n" + p +
                      "record 0: bEnabled is 2 (only 0 and 1 are written)\n" + p + "not valid (2 problems)\n");

  EXPECT_EQ(Run("check " + Path("missing.dat")), 2);
  EXPECT_EQ(err_, "tavrtool: cannot read " + Path("missing.dat") + ": No such file or directory\n");
}

TEST_F(Program, DumpAndBuild) {
  const tb::Bytes file = tb::File({tb::Rec{}});
  Write("in.dat", file);
  EXPECT_EQ(Run("dump " + Path("in.dat")), 0);
  EXPECT_EQ(err_, "");
  // The dump must be saved here, since the build below replaces out_.
  Write("in.json", out_);
  EXPECT_EQ(Run("build " + Path("in.json") + " " + Path("out.dat")), 0) << err_;
  EXPECT_EQ(Read(Path("out.dat")), std::string(file.begin(), file.end()));

  // Under 256 bytes there is no header to read, so dump fails with status 1 and prints no partial
  // JSON.
  Write("text.dat", std::string("just some text, long enough to hold a header? no."));
  EXPECT_EQ(Run("dump " + Path("text.dat")), 1);
  EXPECT_EQ(err_, "tavrtool: " + Path("text.dat") + ": not a data file: shorter than the 256-byte header\n");
  EXPECT_EQ(out_, "");

  // A damaged file still dumps what the programs read, with a warning.
  tb::Bytes damaged = file;
  // Header length 256 plus field offset 256: bEnabled of record 0. The value 5 is neither false
  // nor true, so the dump gives it as a number.
  tb::Put32(damaged, 256 + 256, 5);
  Write("damaged.dat", damaged);
  EXPECT_EQ(Run("dump " + Path("damaged.dat")), 0);
  EXPECT_NE(out_.find("\"enabled\": 5"), std::string::npos);
  EXPECT_NE(err_.find("is not valid (see tavrtool check)"), std::string::npos) << err_;

  Write("bad.json", std::string("{\"records\": 5}"));
  EXPECT_EQ(Run("build " + Path("bad.json") + " " + Path("new.dat")), 1);
  EXPECT_EQ(err_, "tavrtool: " + Path("bad.json") + ": \"records\": must be a list of records\n");
  // The target did not exist before, and a refused input must not create it.
  EXPECT_EQ(Read(Path("new.dat")), "<missing>");
}

TEST_F(Program, TheShippedSampleBuildsAndChecks) {
  EXPECT_EQ(Run(std::string("build ") + TAVRIN_SAMPLE_JSON + " " + Path("Sample.dat")), 0) << err_;
  EXPECT_EQ(Run("check " + Path("Sample.dat")), 0) << out_;
  EXPECT_EQ(out_, Path("Sample.dat") + ": 10 records, valid\n");

  // Every shortcut has its own hot key, and every icon is one of the settings program's own.
  const std::string data = Read(Path("Sample.dat"));
  const tb::Bytes bytes(data.begin(), data.end());
  std::vector<std::pair<std::uint32_t, std::uint32_t>> keys;
  // Steps from record to record by the fixed 560 bytes plus the data size at offset 556. The
  // condition keeps the reads of the fixed part inside the file, and the count of 10 after the
  // loop shows that the walk did not end early.
  for (std::size_t at = 256; at + 560 <= bytes.size();) {
    auto u32 = [&bytes](std::size_t o) {
      return static_cast<std::uint32_t>(bytes[o] | bytes[o + 1] << 8 | bytes[o + 2] << 16 | bytes[o + 3] << 24);
    };
    const std::pair<std::uint32_t, std::uint32_t> key = {u32(at + 532), u32(at + 536)};
    // Has to run before the key is added, or each key would find itself.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0) << "record " << keys.size();
    keys.push_back(key);
    EXPECT_EQ(bytes[at + 268], 0) << "no icon file";
    // The index is stored as 32 raw bits and read as signed again: -101 passes, -100 does not.
    EXPECT_LT(static_cast<std::int32_t>(u32(at + 528)), -100);
    at += 560 + u32(at + 556);
  }
  EXPECT_EQ(keys.size(), 10u);
}

// A journal left beside a data file by a change that was cut short: check reports it (whole
// or torn), dump warns, and build neither replaces the data file nor writes over a journal.
std::string WholeJournal() {
  JOURNAL_HEADER header{};
  std::memcpy(header.abyMagic, kJournalMagic, sizeof kJournalMagic);
  header.dwOldFileLength = 256;
  header.dwChangeOffset = 256;
  // A journal with no body: its length is that of the header alone, and the body checksum is the
  // one of zero bytes.
  header.qwJournalLength = sizeof header;
  header.qwBodyChecksum = JournalChecksum{}.Final();
  // Comes last, when the other fields have their final values.
  SealJournalHeader(&header);
  return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

// The data file itself is valid throughout, so the failing status of check comes from the journal
// alone.
TEST_F(Program, JournalBesideTheFile) {
  const tb::Bytes file = tb::File({tb::Rec{}, tb::Rec{}});
  const std::string fileText(file.begin(), file.end());
  Write("user.tvr", file);
  Write("user.tvr.journal", WholeJournal());
  EXPECT_EQ(Run("check " + Path("user.tvr")), 1);
  EXPECT_EQ(out_.rfind(Path("user.tvr") + ": journal: " + Path("user.tvr.journal") + " lies beside the file: a change", 0),
            0u)
      << out_;
  EXPECT_NE(out_.find(Path("user.tvr") + ": not valid (1 problem)\n"), std::string::npos) << out_;

  // Cut to 30 bytes. This torn journal stays in place for the dump and the first build below, so
  // both are tested against a torn one, not a whole one.
  Write("user.tvr.journal", WholeJournal().substr(0, 30));
  EXPECT_EQ(Run("check " + Path("user.tvr")), 1);
  EXPECT_NE(out_.find("torn before its change began"), std::string::npos) << out_;
  Write("empty.tvr", std::string());
  Write("empty.tvr.journal", WholeJournal());
  EXPECT_EQ(Run("check " + Path("empty.tvr")), 1) << "an empty file with a journal is no new file";

  EXPECT_EQ(Run("dump " + Path("user.tvr")), 0);
  EXPECT_NE(err_.find("warning: " + Path("user.tvr") + ": journal:"), std::string::npos) << err_;
  // The warning went to stderr, so stdout is still plain JSON that build can take as input.
  Write("in.json", out_);

  EXPECT_EQ(Run("build " + Path("in.json") + " " + Path("user.tvr")), 2);
  EXPECT_NE(err_.find("has a rollback journal beside it"), std::string::npos) << err_;
  EXPECT_EQ(Read(Path("user.tvr")), fileText);
  // Made whole again, because now the journal itself is the target of build and must come through
  // unchanged.
  Write("user.tvr.journal", WholeJournal());
  EXPECT_EQ(Run("build " + Path("in.json") + " " + Path("user.tvr.journal")), 2);
  EXPECT_NE(err_.find("is a rollback journal of the settings program: not written over"), std::string::npos) << err_;
  EXPECT_EQ(Read(Path("user.tvr.journal")), WholeJournal());
  EXPECT_EQ(Run("check " + Path("user.tvr.journal")), 1);
  EXPECT_NE(out_.find("this is a rollback journal"), std::string::npos) << out_;
}

// For a path too long for FILE.journal the settings program names its journal FILE with the
// last character replaced by '~' (which one it takes depends on the path as Windows spells
// it): that one counts too, but only when it holds a journal.
TEST_F(Program, JournalUnderTheShortNameBesideTheFile) {
  const tb::Bytes file = tb::File({tb::Rec{}});
  const std::string fileText(file.begin(), file.end());
  Write("user.tvr", file);
  Write("user.tv~", WholeJournal());
  EXPECT_EQ(Run("check " + Path("user.tvr")), 1);
  EXPECT_EQ(out_.rfind(Path("user.tvr") + ": journal: " + Path("user.tv~") + " lies beside the file: a change", 0), 0u)
      << out_;
  EXPECT_EQ(Run("dump " + Path("user.tvr") + " "), 0);
  Write("in.json", out_);
  EXPECT_EQ(Run("build " + Path("in.json") + " " + Path("user.tvr")), 2);
  EXPECT_NE(err_.find("has a rollback journal beside it"), std::string::npos) << err_;
  EXPECT_EQ(Read(Path("user.tvr")), fileText);

  // Same name, other content: without a journal inside, the file no longer counts and check
  // passes.
  Write("user.tv~", std::string("an editor's backup, no journal"));
  EXPECT_EQ(Run("check " + Path("user.tvr")), 0) << out_;
}

// The copy the settings program keeps of a damaged file (header and records past a tear):
// dump still gives every record the walk reaches.
TEST_F(Program, DamagedCopyDumpsEveryRecordTheWalkReaches) {
  tb::Rec first;
  first.name = "First";
  tb::Rec second;
  second.name = "Second";
  tb::Bytes damaged = tb::File({first, second});
  // The walk cannot rely on this count, as only two records were written.
  tb::Put32(damaged, 20, 7);                                      // a count past the records
  tb::Put32(damaged, 24, static_cast<std::uint32_t>(damaged.size() + 900));
  // Added after the size was set: the header claims 1384 + 900 = 2284 bytes, the file has 2084.
  // The 700 bytes are enough for the fixed part of a third record, whose data size would read
  // 0xA5A5A5A5, far beyond the 140 bytes left.
  damaged.insert(damaged.end(), 700, 0xA5);                       // torn bytes behind them
  Write("user.tvr.damaged", damaged);
  EXPECT_EQ(Run("dump " + Path("user.tvr.damaged")), 0);
  EXPECT_NE(out_.find("\"name\": \"First\""), std::string::npos) << out_;
  EXPECT_NE(out_.find("\"name\": \"Second\""), std::string::npos) << out_;
  EXPECT_NE(err_.find("is not valid"), std::string::npos) << err_;
}

}  // namespace
