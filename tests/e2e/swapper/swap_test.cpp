// tavrswap run for real: each case gets a fresh folder holding a copy of tavrswap.exe and
// stand-ins for the program files (distinct contents, so that every file can be told
// apart afterwards), runs it and checks which files are left with which contents.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "driver.h"

namespace {

constexpr char kSwapper[] = "tavrswap.exe";

// File name (lower case: Windows names are case-insensitive, and which spelling survives
// a replacing rename differs between systems) -> contents; no entry: no such file.
using Files = std::map<std::string, std::string>;

std::string Lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));  // ASCII names
  return text;
}

Files ReadFolder(const std::string& folder) {
  Files files;
  for (const std::string& name : e2e::ListFiles(folder)) {
    if (Lower(name) == kSwapper) continue;
    std::string bytes;
    EXPECT_TRUE(e2e::ReadFileBytes(folder + name, &bytes)) << name;
    files[Lower(name)] = bytes;
  }
  return files;
}

void WriteFolder(const std::string& folder, const Files& files) {
  for (const auto& [name, bytes] : files) ASSERT_TRUE(e2e::WriteFileBytes(folder + name, bytes)) << name;
}

// Runs the folder's tavrswap.exe to its end, checking that it shows no window meanwhile.
void RunSwapper(const std::string& folder, const std::string& arguments = {}) {
  e2e::Process swapper;
  ASSERT_TRUE(swapper.Start(folder + kSwapper, arguments, folder)) << "error " << swapper.Error();
  bool sawWindow = false;
  const bool ended = e2e::WaitUntil([&] {
    if (!e2e::VisibleWindowsOf(swapper.Pid()).empty()) sawWindow = true;
    return !swapper.IsRunning();
  });
  ASSERT_TRUE(ended) << "tavrswap did not end";
  DWORD exitCode = 1;
  ASSERT_TRUE(swapper.WaitForExit(0, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_FALSE(sawWindow) << "tavrswap showed a window";
}

std::string Describe(const Files& files) {
  std::string text;
  for (const auto& [name, bytes] : files) text += name + "=\"" + bytes + "\" ";
  return text;
}

struct SwapCase {
  const char* name;
  Files before;
  Files after;
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class Swap : public testing::TestWithParam<SwapCase> {};

TEST_P(Swap, LeavesTheExpectedFiles) {
  const SwapCase& c = GetParam();
  const std::string folder = e2e::MakeFreshFolder(std::string("swap.") + c.name);
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(e2e::CopyProductFiles({kSwapper}, folder));
  WriteFolder(folder, c.before);

  RunSwapper(folder);

  EXPECT_EQ(ReadFolder(folder), c.after) << "left: " << Describe(ReadFolder(folder));
  EXPECT_TRUE(e2e::FileExists(folder + kSwapper));
}

const SwapCase kSwapCases[] = {
    {"BothNewFilesReplaceBothPrograms",
     {{"tavrexec.exe", "old executor"}, {"tavrexec.new", "new executor"},
      {"tavrin.exe", "old settings"}, {"tavrin.new", "new settings"}},
     {{"tavrexec.exe", "new executor"}, {"tavrin.exe", "new settings"}}},
    {"OnlySettingsUpdate",
     {{"tavrexec.exe", "old executor"}, {"tavrin.exe", "old settings"}, {"tavrin.new", "new settings"}},
     {{"tavrexec.exe", "old executor"}, {"tavrin.exe", "new settings"}}},
    {"OnlyExecutorUpdate",
     {{"tavrexec.exe", "old executor"}, {"tavrexec.new", "new executor"}, {"tavrin.exe", "old settings"}},
     {{"tavrexec.exe", "new executor"}, {"tavrin.exe", "old settings"}}},
    {"NoUpdatesTouchNothing",
     {{"tavrexec.exe", "old executor"}, {"tavrin.exe", "old settings"}, {"Sample.dat", "data"}},
     {{"tavrexec.exe", "old executor"}, {"tavrin.exe", "old settings"}, {"sample.dat", "data"}}},
    // A first installation: nothing to replace yet, the new files simply take their names.
    {"MissingProgramsAreInstalled",
     {{"tavrexec.new", "new executor"}, {"tavrin.new", "new settings"}},
     {{"tavrexec.exe", "new executor"}, {"tavrin.exe", "new settings"}}},
    // Only the two fixed names count: other ".new" files and the user's data stay as they are.
    {"OtherFilesStay",
     {{"tavrin.new", "new settings"}, {"root.tvr", "shortcuts"}, {"tavrtool.new", "tool"},
      {"TAVRIN.EXE.new", "odd"}},
     {{"tavrin.exe", "new settings"}, {"root.tvr", "shortcuts"}, {"tavrtool.new", "tool"},
      {"tavrin.exe.new", "odd"}}},
    // Windows file names are case-insensitive: upper-case files are the same files.
    {"NamesAreCaseInsensitive",
     {{"TAVREXEC.EXE", "old executor"}, {"TavrExec.New", "new executor"}},
     {{"tavrexec.exe", "new executor"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Swap, testing::ValuesIn(kSwapCases),
                         [](const testing::TestParamInfo<SwapCase>& param) { return std::string(param.param.name); });

// The command line is ignored, whatever it holds.
TEST(SwapCommandLine, ArgumentsChangeNothing) {
  const std::string folder = e2e::MakeFreshFolder("swap.Arguments");
  ASSERT_TRUE(e2e::CopyProductFiles({kSwapper}, folder));
  WriteFolder(folder, {{"tavrin.exe", "old settings"}, {"tavrin.new", "new settings"}});
  RunSwapper(folder, "-u /? tavrexec.exe \"C:\\no such folder\\\" " + std::string(300, 'x'));
  EXPECT_EQ(ReadFolder(folder), (Files{{"tavrin.exe", "new settings"}}));
}

// A ".new" that is a folder is no update: the program stays, and so does the folder.
TEST(SwapOddFiles, NewFolderInsteadOfFileIsLeftAlone) {
  const std::string folder = e2e::MakeFreshFolder("swap.NewFolder");
  ASSERT_TRUE(e2e::CopyProductFiles({kSwapper}, folder));
  WriteFolder(folder, {{"tavrexec.exe", "old executor"}, {"tavrin.exe", "old settings"}});
  ASSERT_TRUE(CreateDirectoryA((folder + "tavrexec.new").c_str(), nullptr));
  RunSwapper(folder);
  EXPECT_EQ(ReadFolder(folder), (Files{{"tavrexec.exe", "old executor"}, {"tavrin.exe", "old settings"}}));
  const DWORD attributes = GetFileAttributesA((folder + "tavrexec.new").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

// A module path longer than MAX_PATH would be cut, and a folder taken from the cut path
// could name some other folder: the swapper then touches nothing. Paths that long exist
// only for the wide "\\?\" calls, so this test makes and checks its files with those.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }  // ASCII

bool WriteWide(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return ok && written == bytes.size();
}

std::string ReadWide(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  char buffer[256];
  DWORD read = 0;
  const BOOL ok = ReadFile(h, buffer, sizeof(buffer), &read, nullptr);
  CloseHandle(h);
  return ok ? std::string(buffer, read) : "<unreadable>";
}

TEST(SwapLongPath, ModulePathLongerThanMaxPathTouchesNothing) {
  const std::string base = e2e::MakeFreshFolder("swap.LongPath");
  ASSERT_FALSE(base.empty());
  std::wstring folder = L"\\\\?\\" + Wide(base);
  while (folder.size() < 300) {
    folder += std::wstring(40, L'p') + L"\\";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError();
  }
  ASSERT_TRUE(CopyFileW(Wide(e2e::ProductFolder() + kSwapper).c_str(), (folder + L"tavrswap.exe").c_str(), FALSE));
  ASSERT_TRUE(WriteWide(folder + L"tavrin.exe", "old settings"));
  ASSERT_TRUE(WriteWide(folder + L"tavrin.new", "new settings"));

  // CreateProcess takes no "\\?\" form; whether it takes a long plain path depends on the
  // system (Windows refuses one unless long paths are enabled).
  std::wstring exe = folder.substr(4) + L"tavrswap.exe";
  std::wstring commandLine = L"tavrswap.exe";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    GTEST_SKIP() << "this system starts no program from a path of " << exe.size() << " characters (error "
                 << GetLastError() << ")";
  }
  CloseHandle(pi.hThread);
  const bool ended = WaitForSingleObject(pi.hProcess, e2e::kDefaultTimeoutMs) == WAIT_OBJECT_0;
  DWORD exitCode = 1;
  if (!ended) TerminateProcess(pi.hProcess, 1);
  GetExitCodeProcess(pi.hProcess, &exitCode);
  CloseHandle(pi.hProcess);
  ASSERT_TRUE(ended);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(ReadWide(folder + L"tavrin.exe"), "old settings");
  EXPECT_EQ(ReadWide(folder + L"tavrin.new"), "new settings");
}

// The executor is running: its program file is in use. The test's own waiting program
// plays the executor, started from "tavrexec.exe" in the swap folder.
TEST(SwapRunningExecutor, RunningExecutorStaysAndSettingsAreStillReplaced) {
  const std::string folder = e2e::MakeFreshFolder("swap.RunningExecutor");
  ASSERT_TRUE(e2e::CopyProductFiles({kSwapper}, folder));
  std::string runningProgram;
  ASSERT_TRUE(e2e::ReadFileBytes(e2e::TestFolder() + "tavrin_e2e_anchor.exe", &runningProgram));
  WriteFolder(folder, {{"tavrexec.exe", runningProgram}, {"tavrexec.new", "new executor"},
                       {"tavrin.exe", "old settings"}, {"tavrin.new", "new settings"}});

  const std::string eventName = "TavrinSwapTestExecutor" + std::to_string(GetCurrentProcessId());
  e2e::Process executor;
  ASSERT_TRUE(executor.Start(folder + "tavrexec.exe", "wait " + eventName, folder)) << executor.Error();
  // Running means: it has made its event, so its image is mapped and in use.
  ASSERT_TRUE(e2e::WaitUntil([&] {
    HANDLE h = OpenEventA(SYNCHRONIZE, FALSE, eventName.c_str());
    if (h != nullptr) CloseHandle(h);
    return h != nullptr;
  }));

  RunSwapper(folder);
  const Files after = ReadFolder(folder);
  EXPECT_TRUE(executor.IsRunning());

  // The settings program is replaced whatever happened to the executor.
  ASSERT_EQ(after.count("tavrin.exe"), 1u);
  EXPECT_EQ(after.at("tavrin.exe"), "new settings");
  EXPECT_EQ(after.count("tavrin.new"), 0u);
  // On Windows the running program's file can be neither deleted nor replaced, so both
  // the old file and the ".new" file stay. Wine 8.0 does the same (delete and replace of a
  // running image fail with ERROR_ACCESS_DENIED; a plain rename succeeds, as on Windows).
  // Should some Wine allow the replacement, the failure below says so, and the check
  // after it that the new executor is then in place with nothing lost still runs.
  ASSERT_EQ(after.count("tavrexec.exe"), 1u);
  if (after.count("tavrexec.new") == 1) {
    EXPECT_EQ(after.at("tavrexec.exe"), runningProgram);
    EXPECT_EQ(after.at("tavrexec.new"), "new executor");
  } else {
    ADD_FAILURE() << "the running executor's file was replaced (not what Windows does)";
    EXPECT_EQ(after.at("tavrexec.exe"), "new executor");
  }

  // Once the executor has ended, a second run puts its update in place.
  HANDLE hEvent = OpenEventA(EVENT_MODIFY_STATE, FALSE, eventName.c_str());
  ASSERT_NE(hEvent, nullptr);
  SetEvent(hEvent);
  CloseHandle(hEvent);
  DWORD exitCode = 1;
  ASSERT_TRUE(executor.WaitForExit(e2e::kDefaultTimeoutMs, &exitCode));
  RunSwapper(folder);
  EXPECT_EQ(ReadFolder(folder), (Files{{"tavrexec.exe", "new executor"}, {"tavrin.exe", "new settings"}}));
}

}  // namespace
