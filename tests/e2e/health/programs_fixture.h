// The real tavrin.exe beside the real tavrexec.exe, in a folder of the test's own with a data
// file of its shortcuts: started, driven and ended by the test.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "executor_fixture.h"
#include "health_fixture.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/data.h"
#include "store/filename.h"

namespace health_test {

inline constexpr char kSettingsKey[] = "Software\\Brellic\\Tavrin";
inline constexpr char kMainClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
inline constexpr UINT kCA = MOD_CONTROL | MOD_ALT;
inline constexpr int kCaptureBox = 2001;
inline constexpr int kKeyList = 2010;
inline constexpr WORD kProperties = 205;

inline HWND CurrentPage(HWND hSheet) { return reinterpret_cast<HWND>(SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

inline HWND FocusOf(HWND hWnd) {
  GUITHREADINFO stInfo{};
  stInfo.cbSize = sizeof stInfo;
  return GetGUIThreadInfo(GetWindowThreadProcessId(hWnd, nullptr), &stInfo) ? stInfo.hwndFocus : nullptr;
}

// Every thread of a process stopped, as a debugger or a stuck driver call would hold it.
class FrozenProcess {
 public:
  explicit FrozenProcess(DWORD dwPid) {
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 te{};
    te.dwSize = sizeof te;
    for (BOOL more = Thread32First(hSnapshot, &te); more; more = Thread32Next(hSnapshot, &te)) {
      if (te.th32OwnerProcessID != dwPid) continue;
      HANDLE hThread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, te.th32ThreadID);
      if (hThread != nullptr && SuspendThread(hThread) != static_cast<DWORD>(-1)) {
        m_threads.push_back(hThread);
      } else if (hThread != nullptr) {
        CloseHandle(hThread);
      }
    }
    CloseHandle(hSnapshot);
  }
  ~FrozenProcess() { Thaw(); }
  FrozenProcess(const FrozenProcess&) = delete;
  FrozenProcess& operator=(const FrozenProcess&) = delete;
  bool Frozen() const { return !m_threads.empty(); }
  void Thaw() {
    for (HANDLE hThread : m_threads) {
      ResumeThread(hThread);
      CloseHandle(hThread);
    }
    m_threads.clear();
  }

 private:
  std::vector<HANDLE> m_threads;
};

class ProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey));
    ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FindTopWindows(kExecutorWindowName, kExecutorWindowName).empty(); }));
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = e2e::MakeFreshFolder(std::string("health.") + info->test_suite_name() + "." + info->name());
    ASSERT_TRUE(e2e::CopyProductFiles({"tavrin.exe", "tavrexec.exe"}, m_folder));
    ASSERT_TRUE(executor_test::WriteDataFileBeside(m_folder + "tavrexec.exe", Records()));
    BeforeTheProgramsStart();
    char szPath[MAX_PATH];
    ASSERT_EQ(MakeDataFilePath((m_folder + "tavrexec.exe").c_str(), executor_test::UserName().c_str(), szPath,
                               sizeof szPath),
              1);
    m_dataPath = szPath;
    ASSERT_TRUE(m_executor.Start(m_folder + "tavrexec.exe", "", m_folder));
    m_hExecutor = e2e::WaitForWindow(kExecutorWindowName, kExecutorWindowName, e2e::kDefaultTimeoutMs, m_executor.Pid());
    ASSERT_NE(m_hExecutor, nullptr);
    ASSERT_TRUE(m_executor.WaitForIdle());
    ASSERT_TRUE(SyncExecutor(m_hExecutor));
    ASSERT_TRUE(StartSettingsProgram());
  }
  void TearDown() override {
    for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, m_program.Pid())) PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
    if (m_program.IsRunning() && m_hMain) PostMessageA(m_hMain, WM_CLOSE, 0, 0);
    if (!m_program.WaitForExit(5000)) m_program.Terminate();
    if (IsWindow(m_hExecutor)) PostMessageA(m_hExecutor, WM_CLOSE, 0, 0);
    if (!m_executor.WaitForExit(5000)) m_executor.Terminate();
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
  }

  bool StartSettingsProgram() {
    if (!m_program.Start(m_folder + "tavrin.exe", "", m_folder)) return false;
    m_hMain = e2e::WaitForWindow(kMainClass, "Tavrin", e2e::kDefaultTimeoutMs, m_program.Pid());
    return m_hMain != nullptr && m_program.WaitForIdle();
  }

  HWND List() const { return e2e::FindChild(m_hMain, WC_LISTVIEWA); }

  // The first shortcut focused in the list, with the settings window in front.
  bool FocusFirstItem() {
    if (!e2e::Activate(m_hMain)) return false;
    HWND hList = List();
    auto focusedOn = [&](int iItem) { return e2e::ListViewItemState(hList, iItem, LVIS_FOCUSED) == LVIS_FOCUSED; };
    e2e::PressKey(VK_END);
    if (!e2e::WaitUntil([&] { return focusedOn(1); })) return false;
    e2e::PressKey(VK_HOME);
    return e2e::WaitUntil([&] { return focusedOn(0); });
  }

  // The first shortcut's property sheet at its Keys page, with the focus in the capture box.
  HWND OpenKeysPageWithTheFocusInTheCaptureBox() {
    if (!FocusFirstItem() || !m_program.WaitForIdle()) return nullptr;
    PostMessageA(m_hMain, WM_COMMAND, kProperties, 0);
    HWND hSheet = nullptr;
    e2e::WaitUntil([&] {
      for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, m_program.Pid())) {
        if (IsWindowVisible(hWnd) && CurrentPage(hWnd) != nullptr) hSheet = hWnd;
      }
      return hSheet != nullptr;
    });
    if (hSheet == nullptr) return nullptr;
    PostMessageA(hSheet, PSM_SETCURSEL, 1, 0);
    if (!e2e::WaitUntil([&] { return GetDlgItem(CurrentPage(hSheet), kCaptureBox) != nullptr; })) return nullptr;
    if (!e2e::Activate(hSheet)) return nullptr;
    HWND hBox = GetDlgItem(CurrentPage(hSheet), kCaptureBox);
    const bool bFocused = e2e::WaitUntil([&] {
      if (FocusOf(hSheet) == hBox) return true;
      SendMessageA(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hBox), TRUE);
      return false;
    });
    // The box has asked the executor to let go once the program waits for input again.
    if (!bFocused || !m_program.WaitForIdle()) return nullptr;
    return hSheet;
  }

  // The shortcuts of the data file, and what the test makes ready before the programs start.
  virtual std::vector<TestRecord> Records() {
    return {{"Tool", 1, kCA, 'T', GUID_OPENURL, {0, 0, 0, 0}}, {"Backup", 1, kCA, 'B', GUID_OPENURL, {0, 0, 0, 0}}};
  }
  virtual void BeforeTheProgramsStart() {}

  PublishedStates States() { return ReadPublishedStates(); }

  // Whether the program's thread takes posted messages, i.e. runs its message loop. A sent
  // message would not do: a thread that waits in SendMessage still answers those. The list's
  // hover time, which nothing here uses, is set by a posted message and read back.
  bool ProgramLoopRuns() {
    HWND hList = List();
    if (hList == nullptr) return false;
    const auto dwTime = static_cast<DWORD>(SendMessageA(hList, LVM_GETHOVERTIME, 0, 0));
    const DWORD dwMark = dwTime == 4321 ? 4322 : 4321;
    PostMessageA(hList, LVM_SETHOVERTIME, 0, static_cast<LPARAM>(dwMark));
    const bool bRuns =
        e2e::WaitUntil([&] { return static_cast<DWORD>(SendMessageA(hList, LVM_GETHOVERTIME, 0, 0)) == dwMark; });
    SendMessageA(hList, LVM_SETHOVERTIME, 0, static_cast<LPARAM>(dwTime));
    return bRuns;
  }

  std::string m_folder;
  std::string m_dataPath;
  e2e::Process m_executor;
  e2e::Process m_program;
  HWND m_hExecutor = nullptr;
  HWND m_hMain = nullptr;
};

}  // namespace health_test
