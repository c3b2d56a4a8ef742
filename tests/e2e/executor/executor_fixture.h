// The fixture of the tests that start the real tavrexec.exe: a fresh folder with the
// executor and its data file, the executor started and ended by the test, and what the
// recorder program logged.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile_builder.h"
#include "driver.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/filename.h"

namespace executor_test {

inline constexpr char kWindowName[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
inline constexpr UINT WM_TRAYNOTIFY = 0x8000;
inline constexpr UINT WM_DATAFILEUPDATED = 0x8001;
inline constexpr UINT WM_REGISTERHOTKEYS = 0x8002;
inline constexpr UINT WM_UNREGISTERHOTKEYS = 0x8003;
inline constexpr UINT WM_TRAYICONCHANGED = 0x8004;
inline constexpr char kSettingsKey[] = "Software\\Brellic\\Tavrin";
inline constexpr char kTrayValue[] = "IsTrayIconVisible";
inline constexpr UINT kMods = MOD_CONTROL | MOD_ALT | MOD_SHIFT;

// The executor registers one hot key per combination, with this identifier: the modifier
// bits above the virtual key.
inline WPARAM HotKeyId(UINT mods, UINT vk) { return ((mods & 0x0F) << 8) | (vk & 0xFF); }

// Posts the WM_HOTKEY that the system sends for this combination.
inline bool PostHotKey(HWND hwnd, UINT mods, UINT vk) {
  return PostMessageA(hwnd, WM_HOTKEY, HotKeyId(mods, vk), MAKELPARAM(mods, vk)) != FALSE;
}

inline std::string ToString(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// True when another program holds this combination: ours cannot register it then.
inline bool IsTaken(UINT mods, UINT vk) {
  if (RegisterHotKey(nullptr, 0x7100, mods, vk)) {
    UnregisterHotKey(nullptr, 0x7100);
    return false;
  }
  return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED;
}

// Waits until the executor `process` started (main window `hwnd`) holds the hot key of every
// one of `records`. Its window exists before its creation has registered the keys, and
// probing a key with RegisterHotKey while the executor registers it would take the key away
// from it for good. So: wait until its message loop runs, have it reload the file as the
// settings program does (a sent request, done before SendMessage returns, so no probe
// overlaps it), and only then look at the keys.
inline ::testing::AssertionResult WaitUntilHoldsHotKeys(e2e::Process& process, HWND hwnd,
                                                        const std::vector<TestRecord>& records) {
  if (!process.WaitForIdle()) return ::testing::AssertionFailure() << "the executor never became idle";
  if (!e2e::SendWithTimeout(hwnd, WM_DATAFILEUPDATED, 0, 0)) {
    return ::testing::AssertionFailure() << "the executor did not answer the reload request";
  }
  for (const TestRecord& record : records) {
    if (!e2e::WaitUntil([&] { return IsTaken(record.modifiers, record.virtualKey); })) {
      return ::testing::AssertionFailure() << record.name << " was not registered";
    }
  }
  return ::testing::AssertionSuccess();
}

// The threads of a process: the executor has its window thread and one more per action
// that runs.
inline int ThreadCountOf(DWORD pid) {
  HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (hSnapshot == INVALID_HANDLE_VALUE) return -1;
  int n = 0;
  THREADENTRY32 te{};
  te.dwSize = sizeof te;
  for (BOOL more = Thread32First(hSnapshot, &te); more; more = Thread32Next(hSnapshot, &te)) {
    if (te.th32OwnerProcessID == pid) ++n;
  }
  CloseHandle(hSnapshot);
  return n;
}

// The shell answers a modification of an icon it does not have with failure, so an empty
// modification tells whether the executor's icon is in the notification area.
inline bool HasTrayIcon(HWND hwnd) {
  NOTIFYICONDATAA nid{};
  nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
  nid.hWnd = hwnd;
  nid.uID = 0;
  nid.uFlags = 0;
  return Shell_NotifyIconA(NIM_MODIFY, &nid) != FALSE;
}

inline void RemoveTrayIconAsAShellRestartWould(HWND hwnd) {
  NOTIFYICONDATAA nid{};
  nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
  nid.hWnd = hwnd;
  nid.uID = 0;
  Shell_NotifyIconA(NIM_DELETE, &nid);
}

// Pictures kept for a person to look at (the icon in the notification area, the menu), apart
// from the screenshots of failed tests.
inline std::string ScreenshotPath(const std::string& name) {
  const std::string folder = e2e::LogFolder() + "executor-screens\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder + name + ".bmp";
}

inline std::string UserName() {
  char szUser[257] = {};
  DWORD cch = sizeof szUser;
  return GetUserNameA(szUser, &cch) ? std::string(szUser) : std::string();
}

// Writes `records` as the current user's data file of the program `programPath` (beside it).
inline ::testing::AssertionResult WriteDataFileBeside(const std::string& programPath,
                                                      const std::vector<TestRecord>& records) {
  char szPath[MAX_PATH];
  const std::string user = UserName();
  if (MakeDataFilePath(programPath.c_str(), user.empty() ? nullptr : user.c_str(), szPath, sizeof szPath) != 1) {
    return ::testing::AssertionFailure() << "no data file path beside " << programPath;
  }
  if (!e2e::WriteFileBytes(szPath, ToString(BuildDataFile(records)))) {
    return ::testing::AssertionFailure() << "cannot write " << szPath;
  }
  return ::testing::AssertionSuccess();
}

// The command lines the recorder logged, in order.
inline std::vector<std::string> RecordedCommandLines(const std::string& logPath) {
  std::string text;
  std::vector<std::string> lines;
  if (!e2e::ReadFileBytes(logPath, &text)) return lines;
  std::size_t pos = 0;
  while ((pos = text.find("cmdline=", pos)) != std::string::npos) {
    pos += 8;
    const std::size_t end = text.find_first_of("\r\n", pos);
    lines.push_back(text.substr(pos, end - pos));
  }
  return lines;
}

inline std::string RecordedValue(const std::string& logPath, const std::string& key) {
  std::string text;
  if (!e2e::ReadFileBytes(logPath, &text)) return {};
  const std::size_t pos = text.find(key + "=");
  if (pos == std::string::npos) return {};
  const std::size_t start = pos + key.size() + 1;
  return text.substr(start, text.find_first_of("\r\n", start) - start);
}

// A folder path compared without regard to case or a trailing backslash.
inline std::string FolderKey(std::string path) {
  while (!path.empty() && path.back() == '\\') path.pop_back();
  if (!path.empty()) CharLowerBuffA(path.data(), static_cast<DWORD>(path.size()));
  return path;
}

class ExecutorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveTrayValue();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("executor.") + info->test_suite_name() + "." + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    m_folder = e2e::MakeFreshFolder(name);
    ASSERT_FALSE(m_folder.empty());
    ASSERT_TRUE(e2e::CopyProductFiles({"tavrexec.exe"}, m_folder));
    m_exe = m_folder + "tavrexec.exe";
    char szPath[MAX_PATH];
    const std::string user = UserName();
    ASSERT_EQ(MakeDataFilePath(m_exe.c_str(), user.empty() ? nullptr : user.c_str(), szPath, sizeof szPath), 1);
    m_dataPath = szPath;
    // No executor of an earlier test may still hold the desktop.
    ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FindTopWindows(kWindowName, kWindowName).empty(); }));
  }

  void TearDown() override {
    if (m_executor.IsRunning()) {
      const HWND hwnd = MainWindow();
      if (hwnd != nullptr) PostMessageA(hwnd, WM_CLOSE, 0, 0);
      if (!m_executor.WaitForExit(5000)) m_executor.Terminate();
    }
    RemoveTrayValue();
  }

  static void RemoveTrayValue() {
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
      RegDeleteValueA(hKey, kTrayValue);
      RegCloseKey(hKey);
    }
  }

  void WriteData(const std::vector<std::uint8_t>& bytes) { ASSERT_TRUE(e2e::WriteFileBytes(m_dataPath, ToString(bytes))); }

  // Starts the executor and waits for its hidden window.
  HWND Start(const std::string& folder = {}) {
    EXPECT_TRUE(m_executor.Start(m_exe, {}, folder)) << m_executor.Error();
    const HWND hwnd = e2e::WaitForWindow(kWindowName, kWindowName, e2e::kDefaultTimeoutMs, m_executor.Pid());
    EXPECT_NE(hwnd, nullptr);
    EXPECT_TRUE(m_executor.WaitForIdle());
    return hwnd;
  }

  HWND MainWindow() const {
    const auto found = e2e::FindTopWindows(kWindowName, kWindowName, m_executor.Pid());
    return found.empty() ? nullptr : found.front();
  }

  // The settings program's way: sent, so the executor has done the work on return.
  static void Send(HWND hwnd, UINT message) { ASSERT_TRUE(e2e::SendWithTimeout(hwnd, message, 0, 0)); }

  std::string CopyRecorder(const std::string& folder, const std::string& name) {
    EXPECT_TRUE(CopyFileA((e2e::TestFolder() + "recorder.exe").c_str(), (folder + name).c_str(), FALSE));
    return folder + name;
  }

  // A StartProgram record that starts the recorder in the test folder with `argument`.
  TestRecord RecorderRecord(const std::string& argument, UINT vk, std::uint32_t enabled = 1) {
    return {argument, enabled, kMods, vk, GUID_STARTPROGRAM,
            EncodeStartProgram(0, "\"" + m_folder + "recorder.exe\" " + argument, m_folder)};
  }

  e2e::Process m_executor;
  std::string m_folder;
  std::string m_exe;
  std::string m_dataPath;
};

}  // namespace executor_test
