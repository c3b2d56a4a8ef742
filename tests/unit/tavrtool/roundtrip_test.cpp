// dump, then build, gives back the very bytes: the example files of the format, a file
// with every action type, and one whose action data is damaged in every way there is.
#include <gtest/gtest.h>

#include <string>

#include "store/actiontypes.h"
#include "testbytes.h"
#include "tools/tavrtool/tavrtool.h"

namespace {

using tb::Bytes;
using tb::Rec;

// Compares the complete file, header included, so a bit that the JSON fails to carry shows up as a
// difference. The JSON is part of the failure message to show which side lost it. A failed ASSERT
// returns from this helper only, and the caller goes on to its next file.
void ExpectRoundTrip(const Bytes& file, const std::string& what) {
  SCOPED_TRACE(what);
  std::string json;
  std::string error;
  ASSERT_TRUE(DumpDataFile(file.data(), file.size(), &json, &error)) << error;
  Bytes rebuilt;
  ASSERT_TRUE(BuildDataFile(json, &rebuilt, &error)) << error << "\n" << json;
  EXPECT_EQ(rebuilt, file) << json;
}

// Uses EXPECT, so it returns the text even when the dump failed; the caller's searches then run on
// whatever was produced.
std::string Dump(const Bytes& file) {
  std::string json;
  std::string error;
  EXPECT_TRUE(DumpDataFile(file.data(), file.size(), &json, &error)) << error;
  return json;
}

Rec Record(const tb::GuidBytes& guid, Bytes data, std::string name = "Shortcut") {
  Rec r;
  r.guid = guid;
  r.data = std::move(data);
  r.name = std::move(name);
  return r;
}

// A StartProgram block for an 11-character location, empty working folder, "Minimized"
// and always a new copy: 05 00 00 00, the 11 characters and a zero, then a single zero.
const Bytes kStartProgram17 = tb::Cat({{0x05, 0x00, 0x00, 0x00}, tb::Z("notepad.exe"), {0x00}});

TEST(RoundTrip, ExampleFilesOfTheFormat) {
  const Bytes empty256 = tb::Header(0, 256);
  ASSERT_EQ(empty256.size(), 256u);
  // 4 bytes of flags, 11 characters and a zero, then the zero of the empty text.
  ASSERT_EQ(kStartProgram17.size(), 17u);

  const Rec r0 = Record(tb::kStartProgram, kStartProgram17, "Start Notepad");
  const Rec r1 = Record(tb::kVolumeControl, tb::Le32(2561), "Lower Volume");
  const Rec r2 = Record(tb::kDockWindow, tb::Le32(6), "Dock Current Window to the Top Border of Desktop");

  // The record without action data checks that the next one is found 560 bytes on, and that build
  // does not fill in a value that was absent. In the SendEmail block the eight zero bytes are
  // eight empty texts.
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"the empty 256-byte file", empty256},
      {"a record with N = 0 and the next right behind it",
       tb::File({Record(tb::kDockWindow, {}), Record(tb::kDockWindow, tb::Le32(6))})},
      {"the 17-byte StartProgram block", tb::File({r0})},
      {"the 8-byte all-empty SendEmail block", tb::File({Record(tb::kSendEmail, Bytes(8, 0))})},
      {"VolumeControl 2561 and 0x1400",
       tb::File({r1, Record(tb::kVolumeControl, tb::Le32(0x1400), "Raise Volume")})},
      {"DockWindow 6", tb::File({r2})},
      {"three records", tb::File({r0, r1, r2})},
      {"the same after deleting record 0", tb::File({r1, r2})},
  };
  for (const auto& c : cases) ExpectRoundTrip(c.file, c.what);
}

// A round trip alone would also pass if the data were carried as plain hex. This test pins the
// readable fields: the one dwFlags value 5 has to appear both as the run mode and as the new-copy
// flag.
TEST(RoundTrip, ExampleValuesDumpAsTheirFields) {
  const std::string startProgram = Dump(tb::File({Record(tb::kStartProgram, kStartProgram17)}));
  EXPECT_NE(startProgram.find(R"("runMode": "Minimized")"), std::string::npos) << startProgram;
  EXPECT_NE(startProgram.find(R"("alwaysNewCopy": true)"), std::string::npos);
  EXPECT_NE(startProgram.find(R"("commandLine": "notepad.exe")"), std::string::npos);
  EXPECT_NE(startProgram.find(R"("startIn": "")"), std::string::npos);

  const std::string volume = Dump(tb::File({Record(tb::kVolumeControl, tb::Le32(2561)),
                                            Record(tb::kVolumeControl, tb::Le32(0x1400))}));
  // 2561 is 0x0A01: the low byte 1 is the command and the next byte 0x0A the step 10. Likewise
  // 0x1400 is command 0 with step 20. The line break and indent in the searched text tie each step
  // to its command.
  EXPECT_NE(volume.find("\"command\": \"Lower Volume\",\n        \"step\": 10"), std::string::npos) << volume;
  EXPECT_NE(volume.find("\"command\": \"Raise Volume\",\n        \"step\": 20"), std::string::npos);

  const std::string dock = Dump(tb::File({Record(tb::kDockWindow, tb::Le32(6))}));
  EXPECT_NE(dock.find(R"("position": "Top")"), std::string::npos) << dock;
  // The hex form must stay away when the fields describe the data completely.
  EXPECT_EQ(dock.find("actionDataHex"), std::string::npos);

  const std::string deleted = Dump(tb::File({Record(tb::kVolumeControl, tb::Le32(2561), "former 1"),
                                             Record(tb::kDockWindow, tb::Le32(6), "former 2")}));
  // Records are dumped in file order, which is the only thing that gives them their numbers.
  EXPECT_LT(deleted.find("former 1"), deleted.find("former 2"));
}

// Compares the full text, so field order, indent and the final line break are all fixed here; a
// change to the dump's layout has to be made in this string too.
TEST(RoundTrip, TheWholeRecordDumpsInAStableOrder) {
  // The name holds two bytes above 0x7F in the ANSI code page: E9 becomes C3 A9 in the JSON, and
  // 80 becomes the three bytes of the euro sign.
  Rec r = Record(tb::kDockWindow, tb::Le32(6), "Caf\xE9 \x80");
  r.enabled = 0;
  r.iconFile = "C:\\Icons\\a.ico";
  r.iconIndex = 3;
  // Ctrl is 2 and Shift is 4, so 6 reads as Ctrl + Shift in the hot key text; the raw number is
  // dumped beside it.
  r.modifiers = 6;
  r.virtualKey = 0x41;
  EXPECT_EQ(Dump(tb::File({r})),
            "{\n"
            "  \"formatMark\": 8,\n"
            "  \"records\": [\n"
            "    {\n"
            "      \"name\": \"Caf\xC3\xA9 \xE2\x82\xAC\",\n"
            "      \"enabled\": false,\n"
            "      \"iconFile\": \"C:\\\\Icons\\\\a.ico\",\n"
            "      \"iconIndex\": 3,\n"
            "      \"modifiers\": 6,\n"
            "      \"virtualKey\": 65,\n"
            "      \"hotKey\": \"Ctrl + Shift + A\",\n"
            "      \"type\": \"DockWindow\",\n"
            "      \"typeGuid\": \"{6A6A63A8-483A-4E24-85AD-6F7850080D9C}\",\n"
            "      \"action\": {\n"
            "        \"position\": \"Top\"\n"
            "      }\n"
            "    }\n"
            "  ]\n"
            "}\n");
}

// One value of each of the 21 value types, the texts of the six text types.
TEST(RoundTrip, EveryActionType) {
  std::vector<Rec> records;
  for (int i = 0; i < kNumberOfActionTypes; ++i) {
    const ActionTypeInfo& type = g_arrActionTypeInfo[i];
    Rec r;
    std::memcpy(r.guid.data(), type.guid, 16);
    r.name = std::string("A ") + type.name + " shortcut";
    r.virtualKey = static_cast<std::uint32_t>(0x41 + i);
    switch (type.layout) {
      case ActionLayout::Value:
        r.data = tb::Le32(i == kTypePasteDateTime ? 0x19 : i == kTypeVolumeControl ? 0x3201 : 1);
        break;
      case ActionLayout::StartProgram:
        r.data = tb::Cat({tb::Le32(6), tb::Z("\"C:\\Program Files\\Tool\\tool.exe\" -n"), tb::Z("C:\\Work")});
        break;
      case ActionLayout::OpenFolder:
        r.data = tb::Cat({tb::Le32(2), tb::Z("C:\\Windows\\")});
        break;
      case ActionLayout::OpenDoc:
        r.data = tb::Cat({tb::Le32(1), tb::Z("\"C:\\My Documents\\letter.doc\""), tb::Z("")});
        break;
      case ActionLayout::OpenURL:
        r.data = tb::Cat({tb::Le32(1), tb::Z("www.example.com/\xE4\xF6\xFC")});
        break;
      case ActionLayout::SendEmail:
        r.data = tb::Cat({tb::Z("Ann"), tb::Z("ann@example.com"), tb::Z(""), tb::Z("cc@example.com"), tb::Z("Bob"),
                          tb::Z(""), tb::Z("Hello"), tb::Z("Line 1\r\nLine 2\t\x81\x8D\x8F\x90\x9D")});
        break;
      case ActionLayout::PasteText:
        r.data = tb::Z("  Kind regards,\r\n  Ann  ");
        break;
    }
    records.push_back(r);
  }
  const Bytes file = tb::File(records);
  const CheckResult check = CheckDataFile(file.data(), file.size());
  EXPECT_TRUE(check.problems.empty()) << check.problems.front();
  EXPECT_EQ(Dump(file).find("actionDataHex"), std::string::npos);
  ExpectRoundTrip(file, "all 27 types");
}

// Damage must not be repaired on the way: what the fields cannot express has to be kept beside
// them or as hex, or build would write different bytes.
TEST(RoundTrip, DamagedActionDataKeepsItsBytes) {
  // 0x80000005 is the known value 5 plus the top bit, which the dump has to report as extraBits
  // 2147483648.
  Rec unknownFlags = Record(tb::kStartProgram, tb::Cat({tb::Le32(0x80000005), tb::Z("a.exe"), tb::Z("")}));
  unknownFlags.enabled = 7;
  // The low part 3 is Ctrl + Alt. The bit 0x4000 does not show in the hot key text, so the round
  // trip depends on the raw number.
  unknownFlags.modifiers = 0x4003;
  unknownFlags.virtualKey = 0x87;  // F24 has no name
  const std::vector<Rec> records = {
      Record(tb::kDockWindow, {0x06, 0x00, 0x00}),                                         // short value
      Record(tb::kDockWindow, {0x06, 0x00, 0x00, 0x00, 0x00, 0x00}),                       // long value
      Record(tb::kStartProgram, {0x01, 0x00}),                                             // short dwFlags
      Record(tb::kStartProgram, tb::Cat({tb::Le32(0), tb::Z("a.exe")})),                   // no second text
      Record(tb::kOpenURL, tb::Cat({tb::Le32(0), {'a', 'b', 'c'}})),                       // unterminated
      Record(tb::kOpenFolder, tb::Cat({tb::Le32(0), tb::Z("C:\\"), {'x', 'y'}})),          // trailing bytes
      Record(tb::kOpenFolder, tb::Cat({tb::Le32(0), tb::Z(std::string(300, 'f'))})),       // over the limit
      Record(tb::kMDIWindowSizing, tb::Le32(3)),                                           // command without name
      Record(tb::kStartScreenSaver, tb::Le32(250)),                                        // delay over 200
      Record(tb::kPasteDateTime, tb::Le32(7)),                                             // neither date nor time
      Record(tb::kVolumeControl, tb::Le32(0x0A02)),                                        // command byte 2
      Record(tb::kUnknown, {0xDE, 0xAD, 0xBE, 0xEF}),                                      // unknown type
      Record(tb::kUnknown, {}),
      unknownFlags,                                                                        // extra bits, odd fields
      Record(tb::kDockWindow, tb::Le32(0x106)),                                            // extra value bits
  };
  const Bytes file = tb::File(records);
  const std::string json = Dump(file);
  // Hex is written in upper case without spaces, three bytes as six digits.
  EXPECT_NE(json.find(R"("actionDataHex": "060000")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("actionDataHex": "DEADBEEF")"), std::string::npos);
  EXPECT_NE(json.find(R"("type": null)"), std::string::npos);
  // A command without a name is dumped as its number, in the place where the name would stand.
  EXPECT_NE(json.find(R"("command": 3)"), std::string::npos);
  EXPECT_NE(json.find(R"("extraBits": 2147483648)"), std::string::npos);
  // 0x106 splits into the known position 6 and the extra bit 256.
  EXPECT_NE(json.find(R"("extraBits": 256)"), std::string::npos);
  EXPECT_NE(json.find(R"("hotKey": "Ctrl + Alt + Key 0x87")"), std::string::npos);
  EXPECT_NE(json.find(R"("enabled": 7)"), std::string::npos);
  ExpectRoundTrip(file, "damaged action data");
}

}  // namespace
