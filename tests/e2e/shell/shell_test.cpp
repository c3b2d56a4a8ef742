// The Windows Shell actions of the real tavrexec.exe, pressed in the Wine desktop: each test
// starts the executor in a fresh folder with a data file made for it, presses the hot keys
// with SendInput and reads what the recorder (standing in for the user's programs) logged.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "datafile_builder.h"
#include "driver.h"
#include "executor_fixture.h"
#include "recorder_log.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/filename.h"

namespace {

constexpr char kExecutorWindow[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
constexpr char kRecorderClass[] = "TavrinRecorder";
constexpr UINT kModifiers = MOD_CONTROL | MOD_ALT;
constexpr std::uint32_t kAlwaysNew = kStartProgramAlwaysNew;

// The hot key of record `i`: Ctrl+Alt+F2, F3, ...
constexpr UINT KeyOf(std::size_t i) { return VK_F2 + static_cast<UINT>(i); }

std::string WithoutBackslash(std::string path) {
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}
bool SamePath(const std::string& a, const std::string& b) {
  return lstrcmpiA(WithoutBackslash(a).c_str(), WithoutBackslash(b).c_str()) == 0;
}
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TestRecord StartProgram(std::size_t i, std::uint32_t flags, const std::string& commandLine,
                        const std::string& startIn = {}) {
  TestRecord r;
  r.name = "start " + std::to_string(i);
  r.modifiers = kModifiers;
  r.virtualKey = KeyOf(i);
  r.type = GUID_STARTPROGRAM;
  r.actionData = EncodeStartProgram(flags, commandLine, startIn);
  return r;
}
TestRecord OpenFolder(std::size_t i, std::uint32_t flags, const std::string& folder) {
  TestRecord r = StartProgram(i, 0, "");
  r.type = GUID_OPENFOLDER;
  r.actionData = EncodeOpenFolder(flags, folder);
  return r;
}
TestRecord OpenDoc(std::size_t i, std::uint32_t flags, const std::string& document, const std::string& startIn) {
  TestRecord r = StartProgram(i, 0, "");
  r.type = GUID_OPENDOCUMENT;
  r.actionData = EncodeOpenDoc(flags, document, startIn);
  return r;
}

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = e2e::MakeFreshFolder(std::string("shell.") + info->name());
    ASSERT_FALSE(folder_.empty());
    ASSERT_TRUE(e2e::CopyProductFiles({"tavrexec.exe"}, folder_));
    ASSERT_TRUE(CopyRecorder("prog.exe"));
  }

  void TearDown() override {
    if (executorWindow_ != nullptr) {
      e2e::SendWithTimeout(executorWindow_, WM_CLOSE, 0, 0);
      executor_.WaitForExit();
    }
    for (HWND hwnd : closeAtEnd_) PostMessageA(hwnd, WM_CLOSE, 0, 0);
    for (const std::string& log : logs_) EndRecordedProcesses(log);
  }

  // Copies the recorder into the test folder under `relativePath` (subfolders made).
  bool CopyRecorder(const std::string& relativePath) {
    const std::string target = folder_ + relativePath;
    const auto slash = target.rfind('\\');
    CreateDirectoryA(target.substr(0, slash).c_str(), nullptr);
    logs_.push_back(LogOf(relativePath));
    return CopyFileA((e2e::TestFolder() + "recorder.exe").c_str(), target.c_str(), FALSE) != 0;
  }
  std::string LogOf(const std::string& relativePath) const {
    return folder_ + relativePath.substr(0, relativePath.size() - 4) + ".log";
  }

  // Writes the data file for tavrexec.exe in the test folder and starts the executor with
  // `currentFolder` (default: the test folder) as its current folder.
  void StartExecutor(const std::vector<TestRecord>& records, const std::string& currentFolder = {}) {
    ASSERT_TRUE(executor_test::WriteDataFileBeside(folder_ + "tavrexec.exe", records));
    ASSERT_TRUE(executor_.Start(folder_ + "tavrexec.exe", "", currentFolder.empty() ? folder_ : currentFolder))
        << executor_.Error();
    executorWindow_ = e2e::WaitForWindow(kExecutorWindow, kExecutorWindow, e2e::kDefaultTimeoutMs, executor_.Pid());
    ASSERT_NE(nullptr, executorWindow_);
    ASSERT_TRUE(executor_test::WaitUntilHoldsHotKeys(executor_, executorWindow_, records));
  }

  // A recorder window started by the test itself (a program the user left running).
  HWND StartRecorderWindow(e2e::Process* process, const std::string& relativePath, const std::string& options) {
    if (!process->Start(folder_ + relativePath, options, folder_)) return nullptr;
    return e2e::WaitForWindow(kRecorderClass, nullptr, e2e::kDefaultTimeoutMs, process->Pid());
  }

  static void Press(std::size_t i) { ASSERT_TRUE(e2e::PressHotKey(kModifiers, KeyOf(i))); }

  std::string folder_;
  e2e::Process executor_;
  HWND executorWindow_ = nullptr;
  std::vector<std::string> logs_;
  std::vector<HWND> closeAtEnd_;
};

TEST_F(Shell, RunModesBecomeShowCommands) {
  struct Case {
    std::uint32_t runMode;
    unsigned show;
  } const cases[] = {{0, SW_SHOWNORMAL}, {1, SW_SHOWMINNOACTIVE}, {2, SW_SHOWMAXIMIZED}, {3, SW_SHOWNORMAL}};
  std::vector<TestRecord> records;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    records.push_back(StartProgram(i, cases[i].runMode | kAlwaysNew, folder_ + "prog.exe"));
  }
  StartExecutor(records);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Press(i);
    RecorderLog log;
    ASSERT_TRUE(WaitForStarts(LogOf("prog.exe"), i + 1, &log)) << "run mode " << cases[i].runMode << ", " << log.starts.size() << " started";
    const RecorderStart& start = log.starts[i];
    EXPECT_EQ(std::to_string(cases[i].show), start["show"]) << "run mode " << cases[i].runMode;
    EXPECT_NE(0ul, std::strtoul(start["startflags"].c_str(), nullptr, 16) & STARTF_USESHOWWINDOW);
  }
}

TEST_F(Shell, CommandLinesAreSplitIntoLocationAndArguments) {
  ASSERT_TRUE(CopyRecorder("My Tools\\rec.exe"));
  ASSERT_TRUE(CopyRecorder("run x.exe"));
  const std::string quoted = "\"" + folder_ + "My Tools\\rec.exe\"";
  struct Case {
    std::string commandLine;
    std::string program;    // relative to the test folder
    std::string tail;       // what the program's command line ends with
  } const cases[] = {
      {quoted + " -n", "My Tools\\rec.exe", "rec.exe\" -n"},
      {quoted, "My Tools\\rec.exe", "rec.exe\""},
      {quoted + " -a \"b c\"", "My Tools\\rec.exe", "rec.exe\" -a \"b c\""},
      {folder_ + "prog.exe -a b", "prog.exe", ".exe\" -a b"},
      {folder_ + "prog -x", "prog.exe", " -x"},  // found with ".exe" appended
      // No "run.exe" beside the executor: the space belongs to the location, which the
      // shell finds as "run x.exe" and starts without arguments.
      {"run x", "run x.exe", "run x\""},
  };
  std::vector<TestRecord> records;
  for (std::size_t i = 0; i < std::size(cases); ++i) records.push_back(StartProgram(i, kAlwaysNew, cases[i].commandLine));
  StartExecutor(records);
  std::map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Press(i);
    const std::size_t n = ++seen[c.program];
    RecorderLog log;
    ASSERT_TRUE(WaitForStarts(LogOf(c.program), n, &log)) << c.commandLine;
    const RecorderStart& start = log.starts[n - 1];
    EXPECT_TRUE(SamePath(folder_ + c.program, start["exe"])) << c.commandLine << " started " << start["exe"];
    const std::string& cmdline = start["cmdline"];
    EXPECT_TRUE(EndsWith(cmdline, c.tail)) << c.commandLine << " gave " << cmdline;
  }
}

TEST_F(Shell, StartInFolderOrTheProgramsOwn) {
  CreateDirectoryA((folder_ + "work").c_str(), nullptr);
  CreateDirectoryA((folder_ + "other cwd").c_str(), nullptr);
  ASSERT_TRUE(CopyRecorder("other cwd\\bare.exe"));
  ASSERT_TRUE(CopyRecorder("sub\\tool.exe"));
  e2e::WriteFileBytes(folder_ + "a file.txt", "x");
  struct Case {
    std::string commandLine;
    std::string startIn;
    std::string program;
    std::string cwd;
  } const cases[] = {
      {folder_ + "sub\\tool.exe", "", "sub\\tool.exe", folder_ + "sub"},
      {folder_ + "sub\\tool.exe", folder_ + "work", "sub\\tool.exe", folder_ + "work"},
      {folder_ + "sub\\tool.exe", "\"" + folder_ + "work\"", "sub\\tool.exe", folder_ + "work"},
      {folder_ + "sub\\tool.exe", folder_ + "missing", "sub\\tool.exe", folder_ + "sub"},
      {folder_ + "sub\\tool.exe", folder_ + "a file.txt", "sub\\tool.exe", folder_ + "sub"},
      {folder_ + "sub\\tool.exe", "C:\\" + std::string(258, 'w'), "sub\\tool.exe", folder_ + "sub"},
      // A program named without a folder starts in the executor's current folder.
      {"bare.exe", "", "other cwd\\bare.exe", folder_ + "other cwd"},
  };
  std::vector<TestRecord> records;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    records.push_back(StartProgram(i, kAlwaysNew, cases[i].commandLine, cases[i].startIn));
  }
  StartExecutor(records, folder_ + "other cwd");
  std::map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Press(i);
    const std::size_t n = ++seen[c.program];
    RecorderLog log;
    ASSERT_TRUE(WaitForStarts(LogOf(c.program), n, &log)) << c.commandLine << " in " << c.startIn;
    EXPECT_TRUE(SamePath(c.cwd, log.starts[n - 1]["cwd"]))
        << "start in \"" << c.startIn << "\" gave " << log.starts[n - 1]["cwd"];
  }
}

TEST_F(Shell, AlwaysStartNewCopyStartsOneEveryTime) {
  e2e::Process running;
  ASSERT_NE(nullptr, StartRecorderWindow(&running, "prog.exe", "--rec-window"));
  StartExecutor({StartProgram(0, kAlwaysNew, folder_ + "prog.exe")});
  for (std::size_t n = 2; n <= 3; ++n) {
    Press(0);
    ASSERT_TRUE(WaitForStarts(LogOf("prog.exe"), n));
  }
}

TEST_F(Shell, RunningCopyIsBroughtToFrontWithItsHotKeyKept) {
  e2e::Process running, other;
  HWND program = StartRecorderWindow(&running, "prog.exe", "--rec-window --rec-hotkey=0x0641");
  ASSERT_NE(nullptr, program);
  ASSERT_TRUE(CopyRecorder("other.exe"));
  HWND otherWindow = StartRecorderWindow(&other, "other.exe", "--rec-window");
  ASSERT_NE(nullptr, otherWindow);
  // A sentinel: its start shows that the presses before it were handled.
  ASSERT_TRUE(CopyRecorder("sentinel.exe"));
  StartExecutor({StartProgram(0, 0, folder_ + "prog.exe"), StartProgram(1, kAlwaysNew, folder_ + "sentinel.exe")});

  struct Case {
    const char* name;
    bool minimize;
  } const cases[] = {{"behind another window", false}, {"minimized", true}};
  std::size_t expectedEvents = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(e2e::Activate(otherWindow)) << c.name;
    if (c.minimize) {
      ShowWindow(program, SW_MINIMIZE);
      ASSERT_TRUE(e2e::WaitUntil([&] { return IsIconic(program) != FALSE; })) << c.name;
    }
    Press(0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == program; })) << c.name;
    EXPECT_FALSE(IsIconic(program)) << c.name;
    // Read, lent the activation key, given its own back.
    expectedEvents += 3;
    RecorderLog log;
    ASSERT_TRUE(e2e::WaitUntil([&] {
      log = ReadRecorderLog(LogOf("prog.exe"));
      return log.events.size() >= expectedEvents;
    })) << c.name;
    ASSERT_EQ(expectedEvents, log.events.size()) << c.name;
    EXPECT_EQ(0u, log.events[expectedEvents - 3].find("gethotkey")) << log.events[expectedEvents - 3];
    EXPECT_NE(std::string::npos, log.events[expectedEvents - 2].find("sethotkey pid=")) << c.name;
    EXPECT_NE(std::string::npos, log.events[expectedEvents - 2].find("value=0x0787")) << c.name;
    EXPECT_NE(std::string::npos, log.events[expectedEvents - 1].find("value=0x0641")) << c.name;
    EXPECT_EQ(1u, log.starts.size()) << "no second copy (" << c.name << ")";
  }

  // Already in front: nothing at all happens.
  ASSERT_TRUE(e2e::Activate(program));
  Press(0);
  Press(1);
  ASSERT_TRUE(WaitForStarts(LogOf("sentinel.exe"), 1));
  const RecorderLog log = ReadRecorderLog(LogOf("prog.exe"));
  EXPECT_EQ(expectedEvents, log.events.size());
  EXPECT_EQ(1u, log.starts.size());
  EXPECT_EQ(program, GetForegroundWindow());
}

TEST_F(Shell, ProgramWithOnlyHiddenWindowsIsStartedAgain) {
  e2e::Process running;
  ASSERT_TRUE(running.Start(folder_ + "prog.exe", "--rec-hidden", folder_));
  ASSERT_TRUE(WaitForStarts(LogOf("prog.exe"), 1));
  ASSERT_NE(nullptr, e2e::WaitForWindow(kRecorderClass, nullptr, e2e::kDefaultTimeoutMs, running.Pid()));
  StartExecutor({StartProgram(0, 0, folder_ + "prog.exe")});
  Press(0);
  EXPECT_TRUE(WaitForStarts(LogOf("prog.exe"), 2));
}

// A document type of the test, registered in the prefix, whose open command is the recorder.
class ShellDocuments : public Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(e2e::RegWriteString(HKEY_CLASSES_ROOT, ".tavrdoc", "", "TavrinTest.Document"));
    ASSERT_TRUE(e2e::RegWriteString(HKEY_CLASSES_ROOT, "TavrinTest.Document\\shell\\open\\command", "",
                                    "\"" + folder_ + "prog.exe\" \"%1\""));
  }
  void TearDown() override {
    e2e::RegDeleteTree(HKEY_CLASSES_ROOT, ".tavrdoc");
    e2e::RegDeleteTree(HKEY_CLASSES_ROOT, "TavrinTest.Document");
    Shell::TearDown();
  }
};

TEST_F(ShellDocuments, OpenDocStartsTheProgramOfItsType) {
  CreateDirectoryA((folder_ + "work").c_str(), nullptr);
  CreateDirectoryA((folder_ + "My Docs").c_str(), nullptr);
  e2e::WriteFileBytes(folder_ + "letter.tavrdoc", "x");
  e2e::WriteFileBytes(folder_ + "My Docs\\a b.tavrdoc", "x");
  struct Case {
    std::uint32_t flags;
    std::string document;
    std::string startIn;
    std::string opened;  // the document the program was given
    std::string cwd;     // empty: not checked
    unsigned show;
  } const cases[] = {
      {0, folder_ + "letter.tavrdoc", folder_ + "work", folder_ + "letter.tavrdoc", folder_ + "work", SW_SHOWNORMAL},
      {2, "\"" + folder_ + "My Docs\\a b.tavrdoc\"", "", folder_ + "My Docs\\a b.tavrdoc", "", SW_SHOWMAXIMIZED},
      {1, folder_ + "letter.tavrdoc", "\"" + folder_ + "work\"", folder_ + "letter.tavrdoc", folder_ + "work",
       SW_SHOWMINNOACTIVE},
  };
  std::vector<TestRecord> records;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    records.push_back(OpenDoc(i, cases[i].flags, cases[i].document, cases[i].startIn));
  }
  StartExecutor(records);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Press(i);
    RecorderLog log;
    ASSERT_TRUE(WaitForStarts(LogOf("prog.exe"), i + 1, &log)) << c.document;
    const RecorderStart& start = log.starts[i];
    EXPECT_TRUE(EndsWith(start["cmdline"], "\"" + c.opened + "\"")) << start["cmdline"];
    if (!c.cwd.empty()) {
      EXPECT_TRUE(SamePath(c.cwd, start["cwd"])) << c.document << " in " << start["cwd"];
    }
    EXPECT_EQ(std::to_string(c.show), start["show"]) << c.document;
  }
}

TEST_F(Shell, OpenFolderOpensAFolderWindow) {
  CreateDirectoryA((folder_ + "Folder To Open").c_str(), nullptr);
  StartExecutor({OpenFolder(0, kRunNormal, "\"" + folder_ + "Folder To Open\"")});
  Press(0);
  HWND window = e2e::WaitForWindow("ExplorerWClass", "Folder To Open", e2e::kDefaultTimeoutMs, 0, true);
  ASSERT_NE(nullptr, window);
  closeAtEnd_.push_back(window);
}

// Wine's folder windows come up in their own size whatever they are asked, so the show
// command that OpenFolder hands to the shell is read from a program opened the same way.
TEST_F(Shell, OpenFolderHandsItsRunModeToTheShell) {
  struct Case {
    std::uint32_t runMode;
    unsigned show;
  } const cases[] = {{kRunNormal, SW_SHOWNORMAL}, {kRunMinimized, SW_SHOWMINNOACTIVE}, {kRunMaximized, SW_SHOWMAXIMIZED}};
  std::vector<TestRecord> records;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    records.push_back(OpenFolder(i, cases[i].runMode, "\"" + folder_ + "prog.exe\""));
  }
  StartExecutor(records);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Press(i);
    RecorderLog log;
    ASSERT_TRUE(WaitForStarts(LogOf("prog.exe"), i + 1, &log)) << "run mode " << cases[i].runMode << ", " << log.starts.size() << " started";
    EXPECT_EQ(std::to_string(cases[i].show), log.starts[i]["show"]) << "run mode " << cases[i].runMode;
  }
}

TEST_F(Shell, OverlongAndUnterminatedTextsStayInsideTheirBuffers) {
  ASSERT_TRUE(CopyRecorder("sentinel.exe"));
  const std::string program = folder_ + "prog.exe";
  const std::string args1024(1024, 'a');
  const std::string args1200(1200, 'b');

  std::vector<TestRecord> records = {
      // 0: the longest arguments the settings program stores arrive whole.
      StartProgram(0, kAlwaysNew, "\"" + program + "\" " + args1024),
      // 1: a command line of 1285 characters whose arguments would not fit: refused.
      StartProgram(1, kAlwaysNew, "\"" + program + "\" " + std::string(1285 - program.size() - 3, 'c')),
      // 2: a location longer than any path: refused.
      StartProgram(2, kAlwaysNew, "C:\\" + std::string(300, 'd') + ".exe"),
      // 3: a folder of 261 characters: refused.
      OpenFolder(3, 0, "C:\\" + std::string(258, 'e')),
      // 4: a document longer than any path: refused.
      OpenDoc(4, 0, "C:\\" + std::string(400, 'f') + ".tavrdoc", ""),
      // 5: far longer than the settings program allows.
      StartProgram(5, kAlwaysNew, "\"" + program + "\" " + args1200 + args1200),
      // 6: the sentinel.
      StartProgram(6, kAlwaysNew, folder_ + "sentinel.exe"),
  };
  // 7: texts without terminators: the command line runs to the end of the block.
  TestRecord unterminated = StartProgram(7, kAlwaysNew, "");
  unterminated.actionData = {0, 0, 0, 0};
  unterminated.actionData.insert(unterminated.actionData.end(), program.begin(), program.end());
  records.push_back(unterminated);
  StartExecutor(records);

  Press(0);
  RecorderLog log;
  ASSERT_TRUE(WaitForStarts(LogOf("prog.exe"), 1, &log));
  EXPECT_TRUE(EndsWith(log.starts[0]["cmdline"], " " + args1024));

  for (std::size_t i = 1; i <= 5; ++i) Press(i);
  Press(6);
  ASSERT_TRUE(WaitForStarts(LogOf("sentinel.exe"), 1));
  EXPECT_EQ(1u, ReadRecorderLog(LogOf("prog.exe")).starts.size()) << "an overlong text started something";
  EXPECT_TRUE(executor_.IsRunning());

  Press(7);
  ASSERT_TRUE(WaitForStarts(LogOf("prog.exe"), 2, &log));
  EXPECT_TRUE(SamePath(folder_, log.starts[1]["cwd"]));
  EXPECT_TRUE(executor_.IsRunning());
}

}  // namespace

namespace {

// The executor's use of the shell itself, seen by a stand-in shell32.dll in the system folder: every
// action opens through ShellExecuteEx and waits for the shell to finish (a document opened
// by DDE is not lost with the action's thread), and leaves its COM apartment before it lets
// go of the shell.
constexpr char kOverrides[] = "Software\\Wine\\AppDefaults\\tavrexec.exe\\DllOverrides";

class ShellUse : public Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    const std::string stub = e2e::TestFolder() + "shellstub\\shell32.dll";
    if (GetFileAttributesA(stub.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no stand-in shell in this build";
    // The executor loads system libraries from the system folder only.
    ASSERT_TRUE(shell_.Install(stub, "shell32.dll"));
    ASSERT_TRUE(e2e::RegWriteString(HKEY_CURRENT_USER, kOverrides, "shell32", "native"));
    log_ = folder_ + "shell.log";
    SetEnvironmentVariableA("TAVRIN_SHELL_STUB_LOG", log_.c_str());
  }
  void TearDown() override {
    Shell::TearDown();
    SetEnvironmentVariableA("TAVRIN_SHELL_STUB_LOG", nullptr);
    e2e::RegDeleteTree(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\tavrexec.exe");
    shell_.Restore();
  }
  std::vector<std::string> Lines(const char* lpszPrefix) const {
    std::string text;
    std::vector<std::string> lines;
    if (!e2e::ReadFileBytes(log_, &text)) return lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
      const std::size_t end = text.find('\n', pos);
      const std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      if (line.rfind(lpszPrefix, 0) == 0) lines.push_back(line);
      if (end == std::string::npos) break;
      pos = end + 1;
    }
    return lines;
  }
  std::string log_;
  e2e::SystemStandIn shell_;
};

TEST_F(ShellUse, EveryActionWaitsForTheShellAndLeavesCOMBeforeTheShellGoes) {
  const std::vector<TestRecord> records = {StartProgram(0, kAlwaysNew, folder_ + "prog.exe -a"),
                                           StartProgram(1, 0, folder_ + "prog.exe"),
                                           OpenFolder(2, 0, folder_), OpenDoc(3, 0, folder_ + "a.txt", "")};
  // The executor registers its keys only once its window exists; the stand-in cannot tell
  // another program that they are taken, so it is pressed by message.
  ASSERT_TRUE(executor_test::WriteDataFileBeside(folder_ + "tavrexec.exe", records));
  ASSERT_TRUE(executor_.Start(folder_ + "tavrexec.exe", "", folder_)) << executor_.Error();
  executorWindow_ = e2e::WaitForWindow(kExecutorWindow, kExecutorWindow, e2e::kDefaultTimeoutMs, executor_.Pid());
  ASSERT_NE(nullptr, executorWindow_);
  for (std::size_t i = 0; i < records.size(); ++i) {
    ASSERT_TRUE(executor_test::PostHotKey(executorWindow_, kModifiers, KeyOf(i)));
    ASSERT_TRUE(e2e::WaitUntil([&] { return Lines("call=").size() == i + 1; })) << records[i].name;
    ASSERT_TRUE(e2e::WaitUntil([&] { return Lines("unload").size() >= i + 1; })) << records[i].name;
  }
  const auto calls = Lines("call=");
  for (const std::string& line : calls) {
    EXPECT_EQ(line.rfind("call=ShellExecuteExA ", 0), 0u) << line;
    const std::size_t at = line.find("mask=0x");
    ASSERT_NE(at, std::string::npos) << line;
    const unsigned long mask = std::strtoul(line.c_str() + at + 7, nullptr, 16);
    EXPECT_NE(mask & 0x100u, 0u) << line;  // SEE_MASK_NOASYNC
  }
  EXPECT_NE(calls[0].find("file=" + folder_ + "prog.exe "), std::string::npos) << calls[0];
  // The stand-in is loaded for each action and let go of afterwards, outside COM every time.
  for (const std::string& line : Lines("unload")) EXPECT_EQ(line, "unload apartment=0");
}

}  // namespace
