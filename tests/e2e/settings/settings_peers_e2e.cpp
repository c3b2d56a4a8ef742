// The settings program with its real peers: the executor tavrexec.exe beside it (hot keys
// and tray icon), and a second start of the real tavrin.exe (single instance and " -u").
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "program.h"
#include "settings/settings.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/filename.h"
#include "store/win/datapath.h"

using settings_test::FileRecords;
using settings_test::Program;
using settings_test::TestRecord;

namespace {

// Both fixtures delete this key before and after each test, so a value read back from it was
// written during that same test.
constexpr char kKey[] = "Software\\Brellic\\Tavrin";
constexpr char kExecutorName[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
// HotKeyRecord and the IsTaken checks share these modifiers. If they differed, the tests would
// probe another combination than the one the executor registers.
constexpr UINT kMods = MOD_CONTROL | MOD_ALT | MOD_SHIFT;

// True when another program holds this combination: ours cannot register it then.
bool IsTaken(UINT uMods, UINT uKey) {
  // Registering is the probe. Success means the combination was free, and it is given back at
  // once, since holding it would keep the executor from taking it.
  if (RegisterHotKey(nullptr, 0x7200, uMods, uKey)) {
    UnregisterHotKey(nullptr, 0x7200);
    return false;
  }
  // Any other error counts as not taken, so false means free or not testable.
  return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED;
}

// Sent: returns once the executor has handled the reloads already posted to it.
bool SyncExecutor(HWND hExecutor) {
  constexpr UINT WM_EXECUTORSYNC = WM_APP + 5;
  LRESULT lAnswer = 0;
  return e2e::SendWithTimeout(hExecutor, WM_EXECUTORSYNC, 0, 0, &lAnswer) && lAnswer == 0x54565253;
}

// The shell refuses to modify an icon it does not have.
bool HasTrayIcon(HWND hWnd) {
  // The zeroed structure asks for the icon with ID 0 of this window, and with no flags set the
  // modify call changes nothing about it.
  NOTIFYICONDATAA stData{};
  stData.cbSize = NOTIFYICONDATAA_V1_SIZE;
  stData.hWnd = hWnd;
  return Shell_NotifyIconA(NIM_MODIFY, &stData) != FALSE;
}

// Records differ only in name and key. The enabled field keeps the default of TestRecord, and the
// tests count on the executor registering such records.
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
    // An executor still closing after an earlier test could hold the same hot keys, and IsTaken
    // cannot tell whose they are.
    ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FindTopWindows(kExecutorName, kExecutorName).empty(); }));
  }
  void TearDown() override {
    // Both programs must have ended before the deletes: Windows does not delete the file of a
    // running executable, and the settings program could still write its data.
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
  const HWND hExecutor = StartExecutor();
  ASSERT_NE(hExecutor, nullptr);
  ASSERT_TRUE(e2e::WaitUntil([] { return IsTaken(kMods, VK_F9) && IsTaken(kMods, VK_F10); }));

  // A real click on the box: the executor reloads once the click has been handled, and then
  // holds the other key only.
  m_program.SetItemChecked(0, false);
  // The reload is posted: the list does not wait for the executor. Once the file holds the
  // change and the executor has handled what waits in its queue (WM_EXECUTORSYNC), it holds
  // the keys of the file.
  ASSERT_TRUE(e2e::WaitUntil([] { return FileRecords().at(0).enabled == 0; }));
  ASSERT_TRUE(SyncExecutor(hExecutor));
  EXPECT_FALSE(IsTaken(kMods, VK_F9));
  EXPECT_TRUE(IsTaken(kMods, VK_F10));
  EXPECT_EQ(FileRecords().at(0).enabled, 0u);

  m_program.SetItemChecked(0, true);
  ASSERT_TRUE(e2e::WaitUntil([] { return FileRecords().at(0).enabled != 0; }));
  ASSERT_TRUE(SyncExecutor(hExecutor));
  EXPECT_TRUE(IsTaken(kMods, VK_F9));
}

TEST_F(PeersTest, DeletingAShortcutReachesTheExecutor) {
  ASSERT_TRUE(settings_test::WriteFile(
      m_dataPath, settings_test::BuildDataFile({HotKeyRecord("first", VK_F9), HotKeyRecord("second", VK_F10)})));
  ASSERT_TRUE(m_program.Start());
  const HWND hExecutor = StartExecutor();
  ASSERT_NE(hExecutor, nullptr);
  ASSERT_TRUE(e2e::WaitUntil([] { return IsTaken(kMods, VK_F9) && IsTaken(kMods, VK_F10); }));
  m_program.Select({0});
  m_program.PostCommand(IDC_DELETESHORTCUT);
  HWND hBox = settings_test::WaitForDialog("Confirm Shortcut Delete");
  ASSERT_NE(hBox, nullptr);
  settings_test::AnswerDialog(hBox, IDYES);
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_program.ItemCount() == 1; }));
  // The executor lets go of every hot key while it reloads, and a probe meanwhile would take a
  // key away from it: the keys are looked at once the delete has asked for the reload and the
  // executor has handled what waits in its queue.
  ASSERT_TRUE(m_program.WaitUntilBackInItsLoop());
  ASSERT_TRUE(SyncExecutor(hExecutor));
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
  // Starts at the opposite of the expected 0, so a read that leaves it untouched cannot pass.
  DWORD dwValue = 1;
  ASSERT_TRUE(e2e::RegReadDword(HKEY_CURRENT_USER, kKey, "IsTrayIconVisible", &dwValue));
  EXPECT_EQ(dwValue, 0u);

  StopExecutor();
  // The restarted executor has a new window, so the old handle must be replaced before the icon is
  // probed again.
  hExecutor = StartExecutor();
  ASSERT_NE(hExecutor, nullptr);
  // The held hot key shows that the new executor has loaded its data. Checked sooner, a missing
  // icon could just mean that it had not been added yet.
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
    // The path is built from the copied program's own path and the user name, so m_exe must be set
    // first.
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
    // The folder can go only after the process has ended. The registry key goes last because the
    // program saves its settings there when it closes.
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
  // Minimizing gives the second start something visible to undo: it must exit with 0, add no
  // window and restore this one.
  PostMessageA(hFirst, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsIconic(hFirst) != FALSE; }));

  EXPECT_EQ(e2e::RunToExit(m_exe), 0);
  EXPECT_EQ(e2e::FindTopWindows(kMainWindowClass, kMainWindowTitle).size(), 1u);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !IsIconic(hFirst); }));

  PostMessageA(hFirst, WM_COMMAND, IDC_VIEWLARGEICONS, 0);
  PostMessageA(hFirst, WM_COMMAND, IDC_REVERSESORT, 0);
  ASSERT_TRUE(m_first.WaitForIdle());
  // Upper case here and lower case above: the switch must work in both forms.
  EXPECT_EQ(e2e::RunToExit(m_exe, "-U"), 0);
  DWORD dwCode = 1;
  ASSERT_TRUE(m_first.WaitForExit(e2e::kDefaultTimeoutMs, &dwCode));
  EXPECT_EQ(dwCode, 0u);  // closed, not ended
  // 99 matches neither expected value, 0 for ViewMode or 1 for IsReverseSort.
  DWORD dwValue = 99;
  ASSERT_TRUE(e2e::RegReadDword(HKEY_CURRENT_USER, kKey, "ViewMode", &dwValue));
  EXPECT_EQ(dwValue, 0u);
  ASSERT_TRUE(e2e::RegReadDword(HKEY_CURRENT_USER, kKey, "IsReverseSort", &dwValue));
  EXPECT_EQ(dwValue, 1u);
}

// Two starts at the same instant (a double click too many): one of them runs; the other waits
// for its window, brings it forward and ends, never before that window is there.
TEST_F(InstanceTest, TwoStartsAtOnceGiveOneProgramAndTheOtherEndsOnlyOnceItsWindowIsThere) {
  e2e::Process second;
  ASSERT_TRUE(m_first.Start(m_exe));
  ASSERT_TRUE(second.Start(m_exe));
  HANDLE arrProcesses[2] = {m_first.Handle(), second.Handle()};
  const DWORD dwEnded = WaitForMultipleObjects(2, arrProcesses, FALSE, e2e::kDefaultTimeoutMs);
  ASSERT_LT(dwEnded, WAIT_OBJECT_0 + 2) << "neither start ended";
  // At the moment the other start has ended, the running one has its window.
  const std::vector<HWND> windows = e2e::FindTopWindows(kMainWindowClass, kMainWindowTitle);
  ASSERT_EQ(windows.size(), 1u) << "the second start ended before the first one had its window";
  e2e::Process& ended = dwEnded == WAIT_OBJECT_0 ? m_first : second;
  e2e::Process& running = dwEnded == WAIT_OBJECT_0 ? second : m_first;
  DWORD dwCode = 1;
  ASSERT_TRUE(ended.WaitForExit(e2e::kDefaultTimeoutMs, &dwCode));
  EXPECT_EQ(dwCode, 0u);
  DWORD dwPid = 0;
  GetWindowThreadProcessId(windows.front(), &dwPid);
  EXPECT_EQ(dwPid, running.Pid());
  EXPECT_TRUE(running.IsRunning());
  PostMessageA(windows.front(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(running.WaitForExit(e2e::kDefaultTimeoutMs));
}

// ---- a folder with a long path ------------------------------------------------------------

// A folder of exactly `length` characters (with its trailing backslash) inside `base`, made of
// nested folders; empty when the system refuses one of them.
std::string MakeFolderOfLength(std::string base, std::size_t length) {
  while (base.size() < length) {
    const std::size_t cchPart = std::min<std::size_t>(length - base.size() - 1, 100);
    if (cchPart == 0) return {};
    base += std::string(cchPart, 'd') + "\\";
    if (!CreateDirectoryA(base.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return base.size() == length ? base : std::string();
}

// Starts a program that is to refuse the folder: it shows the message, and once it is answered
// ends without having made a window or a data file.
// A program whose path is longer than CreateProcess takes is started by its name from its
// folder as the current one (`folder` not empty), as a user's double click in that folder does.
::testing::AssertionResult RefusesTheFolder(const std::string& exe, const char* lpszWindowClass,
                                            const std::string& folder = {}) {
  e2e::Process program;
  char szHere[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof szHere, szHere);
  if (!folder.empty() && !SetCurrentDirectoryA(folder.c_str())) return ::testing::AssertionFailure() << "no " << folder;
  const bool bStarted = program.Start(folder.empty() ? exe : exe.substr(exe.find_last_of('\\') + 1));
  SetCurrentDirectoryA(szHere);
  if (!bStarted) return ::testing::AssertionFailure() << "cannot start " << exe << ": " << program.Error();
  HWND hBox = nullptr;
  e2e::WaitUntil([&] {
    const std::vector<HWND> boxes = e2e::FindTopWindows("#32770", kPathTooLongCaption, program.Pid());
    hBox = boxes.empty() ? nullptr : boxes.front();
    return hBox != nullptr || !program.IsRunning();
  });
  if (!hBox) return ::testing::AssertionFailure() << exe << " showed no message";
  const std::string text = settings_test::MessageBoxText(hBox);
  if (text != kPathTooLongText) return ::testing::AssertionFailure() << "message: " << text;
  if (!e2e::FindTopWindows(lpszWindowClass, nullptr, program.Pid()).empty()) {
    return ::testing::AssertionFailure() << exe << " made its window";
  }
  settings_test::AnswerDialog(hBox, IDOK);
  DWORD dwCode = 1;
  if (!program.WaitForExit(e2e::kDefaultTimeoutMs, &dwCode)) return ::testing::AssertionFailure() << exe << " did not end";
  if (dwCode != 0) return ::testing::AssertionFailure() << exe << " ended with " << dwCode;
  return ::testing::AssertionSuccess();
}

// Both programs find the data file by one rule. In a folder that leaves no room for the data
// file and the files kept beside it (the journal, the damaged copies), both say so with one
// message and do nothing else, also where the executor's own path no longer fits MAX_PATH;
// one character shorter, both run on the same file.
TEST_F(InstanceTest, BothProgramsRefuseAFolderTooLongForTheDataFile) {
  char szUser[257] = {};
  DWORD cchUser = sizeof(szUser);
  ASSERT_TRUE(GetUserNameA(szUser, &cchUser));
  // The data file's path may be 248 characters long: with ".damaged.99" behind it, 259.
  const std::size_t cchName = std::strlen(szUser) + std::strlen(".tvr");
  struct Case {
    std::size_t cchFolder;
    bool refused;
  };
  const Case cases[] = {{249 - cchName, true}, {248, true}, {248 - cchName, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cchFolder);
    const std::string base = e2e::MakeFreshFolder("settings.longpath." + std::to_string(c.cchFolder));
    ASSERT_FALSE(base.empty());
    const std::string folder = MakeFolderOfLength(base, c.cchFolder);
    if (folder.empty()) {
      std::printf("no folder of %zu characters can be made here: case skipped\n", c.cchFolder);
      continue;
    }
    const std::string executor = folder + "tavrexec.exe";
    const std::string settings = folder + "tavrin.exe";
    ASSERT_TRUE(CopyFileA((settings_test::ProductFolder() + "tavrexec.exe").c_str(), executor.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(m_exe.c_str(), settings.c_str(), FALSE));
    const std::string dataPath = folder + szUser + ".tvr";
    if (c.refused) {
      // A path past MAX_PATH: the executor's own path no longer fits where it used to be read.
      EXPECT_TRUE(RefusesTheFolder(executor, kExecutorName, executor.size() < MAX_PATH ? std::string() : folder));
      EXPECT_TRUE(RefusesTheFolder(settings, kMainWindowClass));
      EXPECT_FALSE(e2e::FileExists(dataPath));
    } else {
      e2e::Process program;
      ASSERT_TRUE(program.Start(settings));
      const HWND hMain = e2e::WaitForWindow(kMainWindowClass, kMainWindowTitle, e2e::kDefaultTimeoutMs, program.Pid());
      EXPECT_NE(hMain, nullptr);
      EXPECT_TRUE(e2e::FileExists(dataPath));
      if (hMain) PostMessageA(hMain, WM_CLOSE, 0, 0);
      EXPECT_TRUE(program.WaitForExit());
    }
    e2e::DeleteFolder(base);
  }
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
  // The disabled main window confirms that the dialog is modal by now, which is the state this
  // test is about.
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowEnabled(hFirst); }));
  // Moves the foreground away from the dialog where such a desktop window exists; otherwise the
  // check below could pass without the second start doing anything. Without that window the step
  // is skipped after a second.
  HWND hOther = e2e::WaitForWindow(nullptr, "Wine desktop", 1000);
  if (hOther) SetForegroundWindow(hOther);

  EXPECT_EQ(e2e::RunToExit(m_exe), 0);
  EXPECT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == hDialog; }, 5000));

  EXPECT_EQ(e2e::RunToExit(m_exe, "-u"), 0);
  DWORD dwCode = 1;
  ASSERT_TRUE(m_first.WaitForExit(e2e::kDefaultTimeoutMs, &dwCode));
  EXPECT_EQ(dwCode, 0u);
  DWORD dwValue = 99;
  // Only the presence of PosX is checked, not its value. SetUp deleted the key, so finding it
  // shows that settings were saved on this way out too.
  EXPECT_TRUE(e2e::RegReadDword(HKEY_CURRENT_USER, kKey, "PosX", &dwValue));
}

}  // namespace
