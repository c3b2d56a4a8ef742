// The settings program with its real peers: the executor tavrexec.exe beside it (hot keys
// and tray icon), and a second start of the real tavrin.exe (single instance and " -u").
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "program.h"
#include "settings/settings.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/filename.h"

using settings_test::FileRecords;
using settings_test::Program;
using settings_test::TestRecord;

namespace {

constexpr char kKey[] = "Software\\Brellic\\Tavrin";
constexpr char kExecutorName[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
constexpr UINT kMods = MOD_CONTROL | MOD_ALT | MOD_SHIFT;

// True when another program holds this combination: ours cannot register it then.
bool IsTaken(UINT uMods, UINT uKey) {
  if (RegisterHotKey(nullptr, 0x7200, uMods, uKey)) {
    UnregisterHotKey(nullptr, 0x7200);
    return false;
  }
  return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED;
}

// The shell refuses to modify an icon it does not have.
bool HasTrayIcon(HWND hWnd) {
  NOTIFYICONDATAA stData{};
  stData.cbSize = NOTIFYICONDATAA_V1_SIZE;
  stData.hWnd = hWnd;
  return Shell_NotifyIconA(NIM_MODIFY, &stData) != FALSE;
}

TestRecord HotKeyRecord(const char* lpszName, UINT uKey) {
  TestRecord stRecord;
  stRecord.name = lpszName;
  stRecord.modifiers = kMods;
  stRecord.virtualKey = uKey;
  stRecord.type = GUID_WINDOWSIZING;
  stRecord.actionData = EncodeActionValue(0);
  return stRecord;
}

class PeersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey));
    m_dataPath = settings_test::DataFilePath();
    ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FindTopWindows(kExecutorName, kExecutorName).empty(); }));
  }
  void TearDown() override {
    if (m_program.Running()) m_program.Stop();
    StopExecutor();
    DeleteFileA((settings_test::Folder() + "tavrexec.exe").c_str());
    DeleteFileA(m_dataPath.c_str());
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  }

  // The real executor, started from this program's folder, so that it reads the same file.
  HWND StartExecutor() {
    const std::string exe = settings_test::Folder() + "tavrexec.exe";
    if (!CopyFileA((settings_test::ProductFolder() + "tavrexec.exe").c_str(), exe.c_str(), FALSE)) return nullptr;
    if (!m_executor.Start(exe)) return nullptr;
    HWND hWnd = e2e::WaitForWindow(kExecutorName, kExecutorName, e2e::kDefaultTimeoutMs, m_executor.Pid());
    // Its keys are probed once it has registered them, in its window's creation: a probe
    // during that would take a key away from it.
    return hWnd != nullptr && m_executor.WaitForIdle() ? hWnd : nullptr;
  }
  void StopExecutor() {
    if (!m_executor.IsRunning()) return;
    for (HWND hWnd : e2e::FindTopWindows(kExecutorName, kExecutorName, m_executor.Pid())) {
      PostMessageA(hWnd, WM_CLOSE, 0, 0);
    }
    if (!m_executor.WaitForExit(5000)) m_executor.Terminate();
  }

  Program m_program;
  e2e::Process m_executor;
  std::string m_dataPath;
};

TEST_F(PeersTest, UncheckingAShortcutMakesTheExecutorLetGoOfItsHotKey) {
  ASSERT_TRUE(settings_test::WriteFile(
      m_dataPath, settings_test::BuildDataFile({HotKeyRecord("first", VK_F9), HotKeyRecord("second", VK_F10)})));
  ASSERT_TRUE(m_program.Start());
  ASSERT_NE(StartExecutor(), nullptr);
  ASSERT_TRUE(e2e::WaitUntil([] { return IsTaken(kMods, VK_F9) && IsTaken(kMods, VK_F10); }));

  m_program.SetItemChecked(0, false);
  // The notification is sent: when the list returns, the executor has reloaded.
  EXPECT_FALSE(IsTaken(kMods, VK_F9));
  EXPECT_TRUE(IsTaken(kMods, VK_F10));
  EXPECT_EQ(FileRecords().at(0).enabled, 0u);

  m_program.SetItemChecked(0, true);
  EXPECT_TRUE(IsTaken(kMods, VK_F9));
}

TEST_F(PeersTest, DeletingAShortcutReachesTheExecutor) {
  ASSERT_TRUE(settings_test::WriteFile(
      m_dataPath, settings_test::BuildDataFile({HotKeyRecord("first", VK_F9), HotKeyRecord("second", VK_F10)})));
  ASSERT_TRUE(m_program.Start());
  ASSERT_NE(StartExecutor(), nullptr);
  ASSERT_TRUE(e2e::WaitUntil([] { return IsTaken(kMods, VK_F9) && IsTaken(kMods, VK_F10); }));
  m_program.Select({0});
  m_program.PostCommand(IDC_DELETESHORTCUT);
  HWND hBox = settings_test::WaitForDialog("Confirm Shortcut Delete");
  ASSERT_NE(hBox, nullptr);
  settings_test::AnswerDialog(hBox, IDYES);
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_program.ItemCount() == 1; }));
  // The executor lets go of every hot key while it reloads, and a probe meanwhile would take a
  // key away from it: the keys are looked at once the delete, with its reload request, is over.
  ASSERT_TRUE(m_program.WaitUntilBackInItsLoop());
  EXPECT_FALSE(IsTaken(kMods, VK_F9));
  EXPECT_TRUE(IsTaken(kMods, VK_F10));
}

TEST_F(PeersTest, TrayIconOffRemovesTheIconAndItStaysAwayAfterARestart) {
  ASSERT_TRUE(settings_test::WriteFile(m_dataPath, settings_test::BuildDataFile({HotKeyRecord("first", VK_F9)})));
  ASSERT_TRUE(m_program.Start());
  HWND hExecutor = StartExecutor();
  ASSERT_NE(hExecutor, nullptr);
  ASSERT_TRUE(e2e::WaitUntil([&] { return HasTrayIcon(hExecutor); }));
  EXPECT_TRUE(m_program.MenuState(IDC_TRAYICON) & MF_CHECKED);

  m_program.Command(IDC_TRAYICON);
  EXPECT_FALSE(HasTrayIcon(hExecutor));
  EXPECT_FALSE(m_program.MenuState(IDC_TRAYICON) & MF_CHECKED);
  DWORD dwValue = 1;
  ASSERT_TRUE(e2e::RegReadDword(HKEY_CURRENT_USER, kKey, "IsTrayIconVisible", &dwValue));
  EXPECT_EQ(dwValue, 0u);

  StopExecutor();
  hExecutor = StartExecutor();
  ASSERT_NE(hExecutor, nullptr);
  ASSERT_TRUE(e2e::WaitUntil([] { return IsTaken(kMods, VK_F9); }));
  EXPECT_FALSE(HasTrayIcon(hExecutor));

  m_program.Command(IDC_TRAYICON);
  EXPECT_TRUE(HasTrayIcon(hExecutor));
  ASSERT_TRUE(e2e::RegReadDword(HKEY_CURRENT_USER, kKey, "IsTrayIconVisible", &dwValue));
  EXPECT_EQ(dwValue, 1u);
}

// ---- the real tavrin.exe -------------------------------------------------------------------

class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey));
    m_folder = e2e::MakeFreshFolder("settings.instances");
    ASSERT_FALSE(m_folder.empty());
    for (const char* lpszFile : {"tavrin.exe", "Background1.gif"}) {
      ASSERT_TRUE(CopyFileA((settings_test::ProductFolder() + lpszFile).c_str(), (m_folder + lpszFile).c_str(), FALSE));
    }
    m_exe = m_folder + "tavrin.exe";
    char szUser[257] = {};
    DWORD cchUser = sizeof(szUser);
    GetUserNameA(szUser, &cchUser);
    char szPath[MAX_PATH] = {};
    ASSERT_EQ(MakeDataFilePath(m_exe.c_str(), szUser, szPath, sizeof(szPath)), 1);
    ASSERT_TRUE(settings_test::WriteFile(szPath, settings_test::BuildDataFile({HotKeyRecord("first", VK_F9)})));
  }
  void TearDown() override {
    if (m_first.IsRunning()) {
      for (HWND hWnd : e2e::FindTopWindows(kMainWindowClass, kMainWindowTitle, m_first.Pid())) {
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
      }
      if (!m_first.WaitForExit(5000)) m_first.Terminate();
    }
    e2e::DeleteFolder(m_folder);
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  }

  std::string m_folder;
  std::string m_exe;
  e2e::Process m_first;
};

TEST_F(InstanceTest, SecondStartActivatesTheFirstAndMinusUClosesItWithItsSettingsSaved) {
  EXPECT_EQ(e2e::RunToExit(m_exe, "-u"), 0);  // nothing runs: nothing starts
  EXPECT_TRUE(e2e::FindTopWindows(kMainWindowClass, kMainWindowTitle).empty());

  ASSERT_TRUE(m_first.Start(m_exe));
  HWND hFirst = e2e::WaitForWindow(kMainWindowClass, kMainWindowTitle, e2e::kDefaultTimeoutMs, m_first.Pid());
  ASSERT_NE(hFirst, nullptr);
  ASSERT_TRUE(m_first.WaitForIdle());
  PostMessageA(hFirst, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsIconic(hFirst) != FALSE; }));

  EXPECT_EQ(e2e::RunToExit(m_exe), 0);
  EXPECT_EQ(e2e::FindTopWindows(kMainWindowClass, kMainWindowTitle).size(), 1u);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !IsIconic(hFirst); }));

  PostMessageA(hFirst, WM_COMMAND, IDC_VIEWLARGEICONS, 0);
  PostMessageA(hFirst, WM_COMMAND, IDC_REVERSESORT, 0);
  ASSERT_TRUE(m_first.WaitForIdle());
  EXPECT_EQ(e2e::RunToExit(m_exe, "-U"), 0);
  DWORD dwCode = 1;
  ASSERT_TRUE(m_first.WaitForExit(e2e::kDefaultTimeoutMs, &dwCode));
  EXPECT_EQ(dwCode, 0u);  // closed, not ended
  DWORD dwValue = 99;
  ASSERT_TRUE(e2e::RegReadDword(HKEY_CURRENT_USER, kKey, "ViewMode", &dwValue));
  EXPECT_EQ(dwValue, 0u);
  ASSERT_TRUE(e2e::RegReadDword(HKEY_CURRENT_USER, kKey, "IsReverseSort", &dwValue));
  EXPECT_EQ(dwValue, 1u);
}

TEST_F(InstanceTest, WithADialogOpenASecondStartShowsTheDialogAndMinusUClosesBoth) {
  ASSERT_TRUE(m_first.Start(m_exe));
  HWND hFirst = e2e::WaitForWindow(kMainWindowClass, kMainWindowTitle, e2e::kDefaultTimeoutMs, m_first.Pid());
  ASSERT_NE(hFirst, nullptr);
  ASSERT_TRUE(m_first.WaitForIdle());
  // A modal dialog of the program: its main window is disabled while it is open.
  PostMessageA(hFirst, WM_COMMAND, IDC_SELECTBACKGROUND, 0);
  HWND hDialog = settings_test::WaitForDialog("Select Background Image");
  ASSERT_NE(hDialog, nullptr);
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowEnabled(hFirst); }));
  HWND hOther = e2e::WaitForWindow(nullptr, "Wine desktop", 1000);
  if (hOther) SetForegroundWindow(hOther);

  EXPECT_EQ(e2e::RunToExit(m_exe), 0);
  EXPECT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == hDialog; }, 5000));

  EXPECT_EQ(e2e::RunToExit(m_exe, "-u"), 0);
  DWORD dwCode = 1;
  ASSERT_TRUE(m_first.WaitForExit(e2e::kDefaultTimeoutMs, &dwCode));
  EXPECT_EQ(dwCode, 0u);
  DWORD dwValue = 99;
  EXPECT_TRUE(e2e::RegReadDword(HKEY_CURRENT_USER, kKey, "PosX", &dwValue));
}

}  // namespace
