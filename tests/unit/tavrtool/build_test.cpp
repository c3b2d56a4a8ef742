// build: the friendly forms it accepts, and every kind of input it refuses, which leaves
// the output file as it was.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testbytes.h"
#include "tools/tavrtool/tavrtool.h"

namespace {

using tb::Bytes;

// One record around the given fields, as a file with that record alone.
std::string OneRecord(const std::string& fields) { return "{\"records\": [{" + fields + "}]}"; }
// The fields stand without braces so that a test can append more after a comma, even a duplicate
// key. Action and icon are left out, which makes their defaults visible in the result.
const std::string kDock = R"("name": "Dock", "hotKey": "Win + F5", "type": "DockWindow")";

// Expects success, but a failure does not stop the calling test: it is reported with the error
// text, and the caller goes on with whatever bytes there are. Reads through At32 cope with a file
// that is too short.
Bytes Built(const std::string& json) {
  Bytes out;
  std::string error;
  EXPECT_TRUE(BuildDataFile(json, &out, &error)) << error;
  return out;
}

// Reads a little-endian 32-bit value. An offset beyond the data gives 0xDEADBEEF, which none of
// the tests expects, so a short file shows up as a failed comparison and not as a read out of
// bounds.
std::uint32_t At32(const Bytes& b, std::size_t at) {
  return b.size() < at + 4 ? 0xDEADBEEF
                           : static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}
// The first record follows the 256-byte file header. The constants below are file offsets of its
// fields, so they hold for record 0 only.
constexpr std::size_t kRecord0 = 256;
constexpr std::size_t kEnabled = kRecord0 + 256;
constexpr std::size_t kIconIndex = kRecord0 + 528;
constexpr std::size_t kModifiers = kRecord0 + 532;
constexpr std::size_t kVirtualKey = kRecord0 + 536;
// Holds the number of action data bytes that start at kData. With the usual 4 bytes a record takes
// 560 + 4 = 564 bytes, and a file with one such record 820.
constexpr std::size_t kDataSize = kRecord0 + 556;
constexpr std::size_t kData = kRecord0 + 560;

// Builds one shortcut from several spellings. The first result is checked field by field, and the
// others must equal it byte for byte.
TEST(Build, FriendlyInput) {
  const Bytes byText = Built(OneRecord(kDock));
  EXPECT_EQ(At32(byText, kModifiers), 8u);
  EXPECT_EQ(At32(byText, kVirtualKey), 0x74u);
  EXPECT_EQ(At32(byText, kEnabled), 1u) << "enabled by default";
  EXPECT_EQ(At32(byText, kDataSize), 4u);
  EXPECT_EQ(At32(byText, kData), 0u) << "the first position";
  // Icon indexes are signed: -114 is stored as its 32-bit two's complement pattern and has to be
  // cast back for the comparison.
  EXPECT_EQ(static_cast<std::int32_t>(At32(byText, kIconIndex)), -114) << "the icon of the position, as the settings program gives it";

  // The same hot key as numbers: 8 is Win and 116 is 0x74, the code of F5.
  EXPECT_EQ(Built(OneRecord(R"("name": "Dock", "modifiers": 8, "virtualKey": 116, "type": "DockWindow")")), byText);
  // A number may stand beside the hot key text as long as both agree, and a GUID in lower case can
  // take the place of the type's name.
  EXPECT_EQ(Built(OneRecord(
                R"("name": "Dock", "hotKey": "Win + F5", "modifiers": 8, "typeGuid": "{6a6a63a8-483a-4e24-85ad-6f7850080d9c}")")),
            byText);
  // Here the defaults are written out: an empty action, enabled, no icon file and icon -114.
  // Saying them aloud must not change a byte.
  EXPECT_EQ(Built(OneRecord(R"("name": "Dock", "hotKey": "Win + F5", "virtualKey": 116, "type": "DockWindow",
                              "typeGuid": "{6A6A63A8-483A-4E24-85AD-6F7850080D9C}", "action": {}, "enabled": true,
                              "iconFile": "", "iconIndex": -114)")),
            byText);
}

TEST(Build, MissingFieldsGetWhatANewShortcutGets) {
  const struct {
    const char* fields;
    std::uint32_t value;
    std::int32_t icon;
  } cases[] = {
      {R"("type": "PasteDateTime")", 0x1F, -127},
      {R"("type": "StartScreenSaver")", 50, -120},
      {R"("type": "VolumeControl")", 2560, -124},
      {R"("type": "VolumeControl", "action": {"command": "Lower Volume"})", 2561, -124},
      {R"("type": "WindowSizing", "action": {"noAnimation": true})", 4, -108},
      {R"("type": "WindowSizing", "action": {"command": "maximize"})", 1, -108},
      {R"("type": "DockWindow", "action": {"position": "Top"})", 6, -118},
      {R"("type": "ControlPanel", "action": {"application": "Display"})", 1, -144},
      {R"("type": "ControlPanel", "action": {"application": 15})", 15, -158},
      {R"("type": "Shutdown")", 0, -141},
      {R"("type": "SetVideoMode", "action": {"mode": 12})", 12, -119},
      {R"("type": "MoveWindowToMonitor")", 0, -159},
      {R"("type": "MoveWindowToMonitor", "action": {"command": "Previous Monitor"})", 1, -159},
      {R"("type": "MediaKeys")", 0, -160},
      {R"("type": "MediaKeys", "action": {"command": "Volume Down"})", 5, -160},
      {R"("type": "MediaKeys", "action": {"command": "Mute"})", 6, -160},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    const Bytes file = Built(OneRecord(std::string(R"("name": "x", "hotKey": "Win + F5", )") + c.fields));
    EXPECT_EQ(At32(file, kDataSize), 4u);
    EXPECT_EQ(At32(file, kData), c.value);
    EXPECT_EQ(static_cast<std::int32_t>(At32(file, kIconIndex)), c.icon);
  }

  const Bytes program = Built(OneRecord(R"("name": "x", "hotKey": "Win + F5", "type": "StartProgram",
                                           "action": {"commandLine": "calc.exe"})"));
  EXPECT_EQ(Bytes(program.begin() + kData, program.end()), tb::Cat({tb::Le32(0), tb::Z("calc.exe"), tb::Z("")}));
  EXPECT_EQ(static_cast<std::int32_t>(At32(program, kIconIndex)), -136);
  const Bytes mail = Built(OneRecord(R"("name": "x", "hotKey": "Win + F5", "type": "SendEmail", "iconFile": "a.ico")"));
  EXPECT_EQ(Bytes(mail.begin() + kData, mail.end()), Bytes(8, 0));
  EXPECT_EQ(At32(mail, kIconIndex), 0u) << "an icon file without index: its first icon";
}

// The two types that came after the first 25, by name: their GUIDs as the catalogue fixes
// them, and back to their names and commands in the dump.
TEST(Build, TheNewerTypesByName) {
  const struct {
    const char* json;
    tb::GuidBytes guid;
    const char* dumped;
  } cases[] = {
      // {1F6FDF31-4BE0-4525-826C-4363F274CAD5}
      {R"("type": "MoveWindowToMonitor", "action": {"command": "Previous Monitor"})",
       {0x31, 0xDF, 0x6F, 0x1F, 0xE0, 0x4B, 0x25, 0x45, 0x82, 0x6C, 0x43, 0x63, 0xF2, 0x74, 0xCA, 0xD5},
       "\"type\": \"MoveWindowToMonitor\",\n      \"typeGuid\": \"{1F6FDF31-4BE0-4525-826C-4363F274CAD5}\",\n"
       "      \"action\": {\n        \"command\": \"Previous Monitor\"\n      }"},
      // {EFC21849-D8F5-4BFD-8D03-CA5583919C61}
      {R"("type": "MediaKeys", "action": {"command": "Next Track"})",
       {0x49, 0x18, 0xC2, 0xEF, 0xF5, 0xD8, 0xFD, 0x4B, 0x8D, 0x03, 0xCA, 0x55, 0x83, 0x91, 0x9C, 0x61},
       "\"type\": \"MediaKeys\",\n      \"typeGuid\": \"{EFC21849-D8F5-4BFD-8D03-CA5583919C61}\",\n"
       "      \"action\": {\n        \"command\": \"Next Track\"\n      }"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const Bytes file = Built(OneRecord(std::string(R"("name": "x", "hotKey": "Win + F5", )") + c.json));
    ASSERT_GE(file.size(), kRecord0 + 556);
    EXPECT_EQ(Bytes(file.begin() + kRecord0 + 540, file.begin() + kRecord0 + 556), Bytes(c.guid.begin(), c.guid.end()));
    std::string dumped;
    std::string error;
    ASSERT_TRUE(DumpDataFile(file.data(), file.size(), &dumped, &error)) << error;
    EXPECT_NE(dumped.find(c.dumped), std::string::npos) << dumped;
  }
}

// The refusal message lists the known keys in this order, so a new record key has to be added here
// at the same place.
const std::string kKnownRecordKeys =
    R"("name", "enabled", "iconFile", "iconIndex", "modifiers", "virtualKey", "hotKey", "type", "typeGuid", "action", "actionDataHex")";

// One input that must be refused. The label names the case in a failure's trace, and the message
// is compared in full, without the program name and path that the tool puts before it.
struct Refusal {
  const char* what;
  std::string json;
  std::string message;
};

std::vector<Refusal> Refusals() {
  return {
      {"not JSON", "{\"records\": [",
       "parse error at line 1, column 14: syntax error while parsing value - unexpected end of input; expected '[', "
       "'{', or a literal"},
      {"not an object", "[]", "the JSON text must be an object with \"records\""},
      {"no records", "{}", "\"records\": must be a list of records"},
      {"unknown top key", R"({"records": [], "record": []})",
       "unknown key \"record\" (known: \"formatMark\", \"records\")"},
      {"format mark", R"({"formatMark": 70000, "records": []})", "\"formatMark\": must be a whole number from 0 to 65535"},
      {"duplicate key", OneRecord(kDock + R"(, "name": "again")"), "record 0: duplicate key \"name\""},
      {"record not an object", R"({"records": [1]})", "record 0: must be an object"},
      {"unknown key", OneRecord(kDock + R"(, "nmae": "x")"),
       "record 0: unknown key \"nmae\" (known: " + kKnownRecordKeys + ")"},
      {"no name", OneRecord(R"("hotKey": "Win + F5", "type": "DockWindow")"), "record 0: \"name\" is missing"},
      {"name of a wrong type", OneRecord(R"("name": 5, "hotKey": "Win + F5", "type": "DockWindow")"),
       "record 0: \"name\": must be a text"},
      {"name too long", OneRecord("\"name\": \"" + std::string(256, 'n') + R"(", "hotKey": "Win + F5", "type": "DockWindow")"),
       "record 0: \"name\": is 256 characters long, over the limit of 255"},
      {"NUL in the name", OneRecord(R"("name": "a\u0000b", "hotKey": "Win + F5", "type": "DockWindow")"),
       "record 0: \"name\": holds a NUL character, which cannot be stored"},
      {"character outside cp1252", OneRecord("\"name\": \"\xE4\xB8\xAD\", \"hotKey\": \"Win + F5\", \"type\": \"DockWindow\""),
       "record 0: \"name\": holds the character U+4E2D, which the Windows-1252 code page lacks"},
      {"icon file too long", OneRecord(kDock + ", \"iconFile\": \"" + std::string(260, 'i') + "\""),
       "record 0: \"iconFile\": is 260 characters long, over the limit of 259"},
      {"icon index a float", OneRecord(kDock + R"(, "iconIndex": 1.5)"),
       "record 0: \"iconIndex\": must be a whole number from -2147483648 to 2147483647"},
      {"enabled a text", OneRecord(kDock + R"(, "enabled": "yes")"), "record 0: \"enabled\": must be true or false"},
      {"unknown type", OneRecord(R"("name": "x", "hotKey": "Win + F5", "type": "Dock")"),
       "record 0: \"type\": \"Dock\" is not an action type (one of SendEmail, OpenURL, WindowSizing, MDIWindowSizing, "
       "DockWindow, CascadeTileMDI, CascadeTileWindows, SetVideoMode, StartScreenSaver, SizeMoveWindow, CDAudio, "
       "PasteText, SoundOnOff, MakeWindowTopmost, VolumeControl, MonitorOnOff, WinampControl, PasteDateTime, "
       "WMPControl, StartProgram, OpenFolder, OpenDoc, MicOnOff, Shutdown, ControlPanel, MoveWindowToMonitor, MediaKeys)"},
      {"type and GUID disagree", OneRecord(kDock + R"(, "typeGuid": "{B4BAC3C5-F0D2-48C0-AC81-0D678B353CAC}")"),
       "record 0: \"type\" \"DockWindow\" and \"typeGuid\" \"{B4BAC3C5-F0D2-48C0-AC81-0D678B353CAC}\" do not agree"},
      {"bad GUID", OneRecord(R"("name": "x", "hotKey": "Win + F5", "typeGuid": "{6A6A63A8}")"),
       "record 0: \"typeGuid\": must be a GUID such as \"{B4BAC3C5-F0D2-48C0-AC81-0D678B353CAC}\""},
      {"no type", OneRecord(R"("name": "x", "hotKey": "Win + F5")"),
       "record 0: the action type is missing: give \"type\" (or \"typeGuid\")"},
      {"unknown type without bytes",
       OneRecord(R"("name": "x", "hotKey": "Win + F5", "type": null, "typeGuid": "{01020304-0506-0708-090A-0B0C0D0E0F10}", "iconIndex": 0)"),
       "record 0: an action of an unknown type needs \"actionDataHex\""},
      {"bad command name", OneRecord(kDock + R"(, "action": {"position": "Middle"})"),
       "record 0: \"action\": \"position\": \"Middle\" is not a command of DockWindow (one of \"Top - Left\", "
       "\"Top - Right\", \"Bottom - Left\", \"Bottom - Right\", \"Left\", \"Right\", \"Top\", \"Bottom\")"},
      {"command number without a name",
       OneRecord(R"("name": "x", "hotKey": "Win + F5", "type": "MDIWindowSizing", "action": {"command": 3})"),
       "record 0: \"action\": \"command\": must be one of \"Maximize/Restore\", \"Maximize\", \"Restore\" (or its "
       "number, 0 to 2)"},
      {"flag not a boolean", OneRecord(R"("name": "x", "hotKey": "Win + F5", "type": "WindowSizing", "action": {"noAnimation": 1})"),
       "record 0: \"action\": \"noAnimation\": must be true or false"},
      {"number out of range", OneRecord(R"("name": "x", "hotKey": "Win + F5", "type": "StartScreenSaver", "action": {"delay": 201})"),
       "record 0: \"action\": \"delay\": must be a whole number from 0 to 200"},
      {"unknown action key", OneRecord(kDock + R"(, "action": {"positon": "Top"})"),
       "record 0: \"action\": unknown key \"positon\" for DockWindow (known: \"position\", \"extraBits\")"},
      {"extra bits over a field", OneRecord(kDock + R"(, "action": {"extraBits": 5})"),
       "record 0: \"action\": \"extraBits\": holds bits of the named fields; give those by their names"},
      {"no default", OneRecord(R"("name": "x", "hotKey": "Win + F5", "type": "SetVideoMode")"),
       "record 0: \"action\": \"mode\" is missing (a SetVideoMode shortcut has no default for it)"},
      {"required text missing", OneRecord(R"("name": "x", "hotKey": "Win + F5", "type": "OpenFolder")"),
       "record 0: \"action\": \"folder\" is missing"},
      {"command line too long",
       OneRecord(R"("name": "x", "hotKey": "Win + F5", "type": "StartProgram", "action": {"commandLine": ")" +
                 std::string(1286, 'c') + "\"}"),
       "record 0: \"action\": \"commandLine\": is 1286 characters long, over the limit of 1285"},
      {"NUL in a text", OneRecord(R"("name": "x", "hotKey": "Win + F5", "type": "PasteText", "action": {"text": "a\u0000"})"),
       "record 0: \"action\": \"text\": holds a NUL character, which cannot be stored"},
      {"neither date nor time",
       OneRecord(R"("name": "x", "hotKey": "Win + F5", "type": "PasteDateTime", "action": {"date": false, "time": false})"),
       "record 0: \"action\": neither \"date\" nor \"time\" is set: a PasteDateTime shortcut pastes the date, the "
       "time or both"},
      {"action not an object", OneRecord(kDock + R"(, "action": 6)"), "record 0: \"action\": must be an object"},
      {"bad hex", OneRecord(kDock + R"(, "actionDataHex": "ABC")"),
       "record 0: \"actionDataHex\": must be a text of hexadecimal digit pairs"},
      {"action and hex disagree", OneRecord(kDock + R"(, "action": {"position": "Top"}, "actionDataHex": "05000000")"),
       "record 0: \"action\" and \"actionDataHex\" do not describe the same action data; give only one of them"},
      {"no hot key", OneRecord(R"("name": "x", "type": "DockWindow", "modifiers": 8)"),
       "record 0: the hot key is missing: give \"hotKey\" (such as \"Win + Ctrl + N\"), or \"modifiers\" and "
       "\"virtualKey\""},
      {"unreadable hot key", OneRecord(R"("name": "x", "hotKey": "Ctrl+N", "type": "DockWindow")"),
       "record 0: \"hotKey\": \"Ctrl+N\" is not a hot key; write the modifiers in the order Win, Ctrl, Alt, Shift, "
       "each followed by \" + \", then the key's name, as in \"Win + Ctrl + Alt + N\" or \"Ctrl + Shift + F5\""},
      {"hot key forms disagree", OneRecord(kDock + R"(, "modifiers": 2, "virtualKey": 116)"),
       "record 0: \"hotKey\" \"Win + F5\" does not agree with \"modifiers\" and \"virtualKey\" (\"Ctrl + F5\")"},
      {"hot key and one number disagree", OneRecord(kDock + R"(, "virtualKey": 117)"),
       "record 0: \"hotKey\" \"Win + F5\" does not agree with \"virtualKey\""},
      {"negative modifiers", OneRecord(kDock + R"(, "modifiers": -8, "virtualKey": 116)"),
       "record 0: \"modifiers\": must be a whole number from 0 to 4294967295"},
      {"the second record", "{\"records\": [{" + kDock + "}, {" + kDock + R"(, "type": "Dock"}]})",
       "record 1: duplicate key \"type\""},
      {"the second record's field", "{\"records\": [{" + kDock + "}, {" + kDock + R"(, "enabled": null}]})",
       "record 1: \"enabled\": must be true or false"},
  };
}

TEST(Build, RefusesBadInputWithAMessage) {
  for (const Refusal& r : Refusals()) {
    SCOPED_TRACE(r.what);
    // Starts with some bytes in it, so that finding it empty afterwards proves the refusal cleared
    // it.
    Bytes out = {1, 2, 3};
    std::string error;
    EXPECT_FALSE(BuildDataFile(r.json, &out, &error));
    EXPECT_EQ(error, r.message);
    EXPECT_TRUE(out.empty());
  }
}

// A folder of its own per test, removed with what is in it.
class TempDir {
 public:
  TempDir() {
    // Has to be a writable array, because mkdtemp puts the final name in place of the X
    // characters.
    char pattern[] = "/tmp/tavrtool-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    // Copies the name, since the returned pointer leads into the local array. If no folder could
    // be made the path stays empty, and the destructor then finds nothing to remove.
    path_ = made ? made : "";
  }
  ~TempDir() {
    // The files go first, because rmdir removes only an empty folder.
    for (const std::string& name : Names()) std::remove((path_ + "/" + name).c_str());
    rmdir(path_.c_str());
  }
  std::string File(const char* name) const { return path_ + "/" + name; }
  // Sorted, because readdir promises no order and the tests compare with fixed lists. Hidden files
  // are included, so a temporary file left behind is seen under whatever name it has. A folder
  // that cannot be opened gives an empty list.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path_.c_str())) {
      while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

// Replaces what the file held before. The assertion leaves only this helper, so after a failed
// open the calling test still runs on.
void WriteText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

std::string ReadText(const std::string& path) {
  std::vector<std::uint8_t> data;
  std::string error;
  // A read error comes back as text in angle brackets, so the caller's comparison fails and prints
  // the reason.
  if (!ReadWholeFile(path.c_str(), &data, &error)) return "<" + error + ">";
  return std::string(data.begin(), data.end());
}

std::string ReadStream(std::FILE* f) {
  // The stream was just written to and stands at its end; rewinding flushes what is still buffered
  // and moves the reading position to the start.
  std::rewind(f);
  std::string text;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof(chunk), f)) > 0;) text.append(chunk, n);
  return text;
}

// Runs the tool inside the test process and returns its exit status. Both texts are replaced, not
// appended to, so a test can pass the same strings to several runs.
int RunTool(std::initializer_list<std::string> args, std::string* out, std::string* err) {
  std::vector<const char*> argv = {"tavrtool"};
  // The pointers lead into the strings of args, which live until this function returns.
  for (const std::string& a : args) argv.push_back(a.c_str());
  // Temporary files stand in for standard output and standard error; closing them below also
  // deletes them.
  std::FILE* o = std::tmpfile();
  std::FILE* e = std::tmpfile();
  const int status = RunTavrtool(static_cast<int>(argv.size()), argv.data(), o, e);
  *out = ReadStream(o);
  *err = ReadStream(e);
  std::fclose(o);
  std::fclose(e);
  return status;
}

// Sends each refused input through the whole tool, once with an output file that exists and once
// with a new name. Status 1 marks refused input, as opposed to 2 for a failed write.
TEST(Build, ARefusedInputLeavesTheOutputAsItWas) {
  for (const Refusal& r : Refusals()) {
    SCOPED_TRACE(r.what);
    TempDir dir;
    const std::string json = dir.File("in.json");
    const std::string existing = dir.File("existing.dat");
    WriteText(json, r.json);
    WriteText(existing, "old contents");
    std::string out, err;
    EXPECT_EQ(RunTool({"build", json, existing}, &out, &err), 1);
    EXPECT_EQ(err, "tavrtool: " + json + ": " + r.message + "\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(ReadText(existing), "old contents");
    EXPECT_EQ(RunTool({"build", json, dir.File("new.dat")}, &out, &err), 1);
    // Neither run may leave anything new behind: no new.dat and no temporary file.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"existing.dat", "in.json"}));
  }
}

TEST(Build, ReplacesAnExistingOutput) {
  TempDir dir;
  WriteText(dir.File("in.json"), OneRecord(kDock));
  WriteText(dir.File("out.dat"), "old contents");
  std::string out, err;
  EXPECT_EQ(RunTool({"build", dir.File("in.json"), dir.File("out.dat")}, &out, &err), 0) << err;
  EXPECT_EQ(out, dir.File("out.dat") + ": 1 record written\n");
  const std::string built = ReadText(dir.File("out.dat"));
  // The tool must write exactly the bytes that BuildDataFile returns, with nothing left of the old
  // contents.
  EXPECT_EQ(Bytes(built.begin(), built.end()), Built(OneRecord(kDock)));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.json", "out.dat"}));
}

// A write that fails half-way, as on a full disk: a file-size limit makes write() fail.
TEST(Build, AFailedWriteKeepsTheOldFileAndRemovesTheTemporaryOne) {
  TempDir dir;
  std::string records;
  // Eight records of 564 bytes make a file of 256 + 4512 = 4768 bytes, well over the limit set
  // below.
  for (int i = 0; i < 8; ++i) records += std::string(i ? ", " : "") + "{" + kDock + "}";
  WriteText(dir.File("in.json"), "{\"records\": [" + records + "]}");
  WriteText(dir.File("out.dat"), "old contents");

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process when a write goes over the limit. Ignored, it lets
  // write() return an error that the tool can handle.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. An unprivileged process could not raise the hard limit again
  // afterwards.
  rlimit small = saved;
  small.rlim_cur = 2000;  // the file needs 256 + 8 * 564 bytes
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string out, err;
  // The limit covers the whole process, including the streams RunTool opens for the tool's output;
  // the short error message fits within it.
  const int status = RunTool({"build", dir.File("in.json"), dir.File("out.dat")}, &out, &err);
  // Limit and signal handler are restored before the expectations, so that neither the test's own
  // output nor later tests run under them.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(status, 2);
  // rfind from position 0 finds the text only at the very start, so this checks a prefix. The
  // reason that follows it is left open.
  EXPECT_EQ(err.rfind("tavrtool: cannot write " + dir.File("out.dat") + ": ", 0), 0u) << err;
  EXPECT_EQ(ReadText(dir.File("out.dat")), "old contents");
  // The part written before the failure must be gone too, not only kept out of out.dat.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.json", "out.dat"}));
}

// The tool is not to create the missing folders. It reports a failed write with status 2, although
// the input itself is good.
TEST(Build, AnOutputInAMissingFolderIsAnError) {
  TempDir dir;
  WriteText(dir.File("in.json"), OneRecord(kDock));
  std::string out, err;
  EXPECT_EQ(RunTool({"build", dir.File("in.json"), dir.File("no/such/out.dat")}, &out, &err), 2);
  EXPECT_EQ(err.rfind("tavrtool: cannot write ", 0), 0u) << err;
}

}  // namespace
