// The real tavrexec.exe guarding what a user relies on: a press runs only the shortcut whose
// keys were pressed, one executor per logon, a tray icon that waits for a busy shell, and a
// hung program that cannot hold an action up.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "executor_fixture.h"

namespace {

using namespace executor_test;

// The executor's one instance guard besides its window, as another program sees it.
constexpr char kInstanceMutex[] = "Local\\{2612899F-4366-4206-9560-7AF745F110B0}";

// The executor's window thread, for holding it still while messages pile up in its queue.
DWORD MainThreadOf(HWND hwnd) { return GetWindowThreadProcessId(hwnd, nullptr); }

// ---- a press runs the shortcut whose keys were pressed, and no other ---------------------

TEST_F(ExecutorTest, PressWhoseKeysBelongToAnotherShortcutRunsNothing) {
  CopyRecorder(m_folder, "recorder.exe");
  const std::string log = m_folder + "recorder.log";
  WriteData(BuildDataFile({RecorderRecord("first", VK_F5), RecorderRecord("second", VK_F6)}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  // Record 1's identifier with the keys of record 0, with other modifiers, with no keys at all.
  for (LPARAM lKeys : {MAKELPARAM(kMods, VK_F5), MAKELPARAM(MOD_CONTROL, VK_F6), LPARAM{0}}) {
    ASSERT_TRUE(PostMessageA(hwnd, WM_HOTKEY, HotKeyId(kMods, VK_F6), lKeys));
  }
  // Its own keys: the one press that runs.
  ASSERT_TRUE(PostHotKey(hwnd, kMods, VK_F6));
  ASSERT_TRUE(e2e::WaitUntil([&] { return RecordedCommandLines(log).size() == 1; }));
  Send(hwnd, WM_NULL);
  Sleep(300);
  const auto lines = RecordedCommandLines(log);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("second"), std::string::npos) << lines[0];
}

// The settings program's reload request, sent from a thread of its own.
struct ReloadSender {
  HWND hwnd;
  std::atomic<bool> done;
  static DWORD WINAPI Main(LPVOID p) {
    auto* self = static_cast<ReloadSender*>(p);
    DWORD_PTR result = 0;
    SendMessageTimeoutA(self->hwnd, WM_DATAFILEUPDATED, 0, 0, SMTO_NORMAL, 30000, &result);
    self->done = true;
    return 0;
  }
};

TEST_F(ExecutorTest, PressQueuedBehindAReloadThatDeletedItsShortcutRunsNothing) {
  CopyRecorder(m_folder, "recorder.exe");
  const std::string log = m_folder + "recorder.log";
  WriteData(BuildDataFile({RecorderRecord("deleted", VK_F5), RecorderRecord("renumbered", VK_F6),
                           RecorderRecord("sentinel", VK_F7)}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);

  // The user presses record 0's keys while the settings program deletes record 0: the press
  // waits in the queue, and the reload, a sent message, is handled before it.
  HANDLE hThread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, MainThreadOf(hwnd));
  ASSERT_NE(hThread, nullptr);
  ASSERT_NE(SuspendThread(hThread), static_cast<DWORD>(-1));
  ASSERT_TRUE(PostHotKey(hwnd, kMods, VK_F5));
  WriteData(BuildDataFile({RecorderRecord("renumbered", VK_F6), RecorderRecord("sentinel", VK_F7)}));
  ReloadSender reload{hwnd, false};
  HANDLE hSender = CreateThread(nullptr, 0, ReloadSender::Main, &reload, 0, nullptr);
  ASSERT_NE(hSender, nullptr);
  Sleep(200);  // the sent message is waiting too
  ResumeThread(hThread);
  CloseHandle(hThread);
  EXPECT_EQ(WaitForSingleObject(hSender, 30000), WAIT_OBJECT_0);
  CloseHandle(hSender);
  ASSERT_TRUE(reload.done);

  // After the press has been handled, the sentinel shows that the executor goes on.
  ASSERT_TRUE(PostHotKey(hwnd, kMods, VK_F7));
  ASSERT_TRUE(e2e::WaitUntil([&] { return RecordedCommandLines(log).size() >= 1; }));
  Send(hwnd, WM_NULL);
  Sleep(300);
  const auto lines = RecordedCommandLines(log);
  ASSERT_EQ(lines.size(), 1u) << lines.back();
  EXPECT_NE(lines[0].find("sentinel"), std::string::npos) << lines[0];
}

// ---- one executor per logon ------------------------------------------------------------

TEST_F(ExecutorTest, ExecutorStartingInTheSameInstantKeepsTheSecondOut) {
  WriteData(BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}}}));
  // An executor that has taken its guard but has no window yet.
  HANDLE hMutex = CreateMutexA(nullptr, TRUE, kInstanceMutex);
  ASSERT_NE(hMutex, nullptr);
  ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(e2e::RunToExit(m_exe), 0);
  EXPECT_TRUE(e2e::FindTopWindows(kWindowName, kWindowName).empty());
  EXPECT_FALSE(IsTaken(kMods, VK_F5));
  ReleaseMutex(hMutex);
  CloseHandle(hMutex);
  // Once the first one has gone, an executor starts as usual.
  ASSERT_NE(Start(), nullptr);
  EXPECT_TRUE(IsTaken(kMods, VK_F5));
}

TEST_F(ExecutorTest, TwoExecutorsStartedTogetherLeaveOne) {
  WriteData(BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}}}));
  e2e::Process second;
  ASSERT_TRUE(second.Start(m_exe));
  ASSERT_TRUE(m_executor.Start(m_exe));
  ASSERT_TRUE(e2e::WaitUntil([&] { return !second.IsRunning() || !m_executor.IsRunning(); }));
  ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FindTopWindows(kWindowName, kWindowName).size() == 1; }));
  Sleep(300);
  EXPECT_EQ(e2e::FindTopWindows(kWindowName, kWindowName).size(), 1u);
  EXPECT_NE(second.IsRunning(), m_executor.IsRunning());
  if (second.IsRunning()) std::swap(second, m_executor);
}

// ---- the tray icon and a shell that is still busy at log-on ------------------------------

// A notification area that refuses the first icons it is given, as a shell that is still
// starting does; it stands in front of the real one, so the executor's calls reach it.
struct BusyTray {
  static constexpr int kRefusals = 2;
  std::atomic<int> adds{0};
  std::atomic<bool> accepted{false};
  HWND hwnd = nullptr;
  HANDLE hThread = nullptr;
  HANDLE hReady = nullptr;

  static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<BusyTray*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (uMsg == WM_COPYDATA && self != nullptr) {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (cds->dwData == NIM_ADD) {
        if (++self->adds <= kRefusals) return FALSE;
        self->accepted = true;
        return TRUE;
      }
      return self->accepted ? TRUE : FALSE;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }

  static DWORD WINAPI Main(LPVOID p) {
    auto* self = static_cast<BusyTray*>(p);
    WNDCLASSA wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "Shell_TrayWnd";
    RegisterClassA(&wc);
    self->hwnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                 nullptr, wc.hInstance, nullptr);
    if (self->hwnd != nullptr) SetWindowLongPtrA(self->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    SetEvent(self->hReady);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    if (self->hwnd != nullptr) DestroyWindow(self->hwnd);
    UnregisterClassA("Shell_TrayWnd", wc.hInstance);
    return 0;
  }

  bool Open() {
    hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    hThread = CreateThread(nullptr, 0, Main, this, 0, nullptr);
    return hThread != nullptr && WaitForSingleObject(hReady, 10000) == WAIT_OBJECT_0 && hwnd != nullptr;
  }
  ~BusyTray() {
    if (hThread != nullptr) {
      PostThreadMessageA(GetThreadId(hThread), WM_QUIT, 0, 0);
      WaitForSingleObject(hThread, 10000);
      CloseHandle(hThread);
    }
    if (hReady != nullptr) CloseHandle(hReady);
  }
};

TEST_F(ExecutorTest, TrayIconIsAddedOnceTheBusyShellTakesIt) {
  WriteData(BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}}}));
  BusyTray tray;
  ASSERT_TRUE(tray.Open());
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  // Refused twice, taken at the third try, and then left in peace.
  EXPECT_TRUE(e2e::WaitUntil([&] { return tray.accepted.load(); }, 20000)) << tray.adds << " tries";
  Sleep(2500);
  EXPECT_EQ(tray.adds, BusyTray::kRefusals + 1);
  // The hot keys did not wait for the icon.
  EXPECT_TRUE(IsTaken(kMods, VK_F5));
}

TEST_F(ExecutorTest, TrayIconSwitchedOffStopsTheRetries) {
  WriteData(BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}}}));
  BusyTray tray;
  ASSERT_TRUE(tray.Open());
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(e2e::WaitUntil([&] { return tray.adds >= 1; }));
  // The user switches the icon off in the settings program before the shell is ready.
  ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, kTrayValue, 0));
  Send(hwnd, WM_TRAYICONCHANGED);
  const int iAdds = tray.adds;
  Sleep(3500);
  EXPECT_EQ(tray.adds, iAdds);
  EXPECT_FALSE(tray.accepted);
}

// ---- a hung program ---------------------------------------------------------------------

TEST_F(ExecutorTest, HungRunningCopyHoldsNoActionUp) {
  CopyRecorder(m_folder, "hung.exe");
  const std::string eventName = "TavrinHung" + std::to_string(GetCurrentProcessId());
  HANDLE hWake = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
  ASSERT_NE(hWake, nullptr);
  e2e::Process hung;
  ASSERT_TRUE(hung.Start(m_folder + "hung.exe", "--rec-window --rec-hang=" + eventName, m_folder));
  ASSERT_NE(e2e::WaitForWindow("TavrinRecorder", nullptr, e2e::kDefaultTimeoutMs, hung.Pid()), nullptr);
  // The user works in another program: the hung copy is behind it.
  CopyRecorder(m_folder, "other.exe");
  e2e::Process other;
  ASSERT_TRUE(other.Start(m_folder + "other.exe", "--rec-window", m_folder));
  const HWND hOther = e2e::WaitForWindow("TavrinRecorder", nullptr, e2e::kDefaultTimeoutMs, other.Pid());
  ASSERT_NE(hOther, nullptr);
  ASSERT_TRUE(e2e::Activate(hOther));
  // Not "always start a new copy": the press looks for the running copy and finds the hung one.
  WriteData(BuildDataFile({{"hung", 1, kMods, VK_F5, GUID_STARTPROGRAM, EncodeStartProgram(0, m_folder + "hung.exe", "")}}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  Send(hwnd, WM_NULL);
  const int iIdle = ThreadCountOf(m_executor.Pid());
  ASSERT_GT(iIdle, 0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PostHotKey(hwnd, kMods, VK_F5));
  // Each press has a thread of its own, which waits a moment for the copy's answer; every one
  // of them ends although the copy still hangs.
  ASSERT_TRUE(e2e::WaitUntil([&] { return ThreadCountOf(m_executor.Pid()) > iIdle; }));
  const bool bEnded = e2e::WaitUntil([&] { return ThreadCountOf(m_executor.Pid()) <= iIdle; }, 20000);
  const int iAfter = ThreadCountOf(m_executor.Pid());
  // The hung copy was left alone: no second copy, no hot key given to it.
  const std::string log = m_folder + "hung.log";
  std::string text;
  e2e::ReadFileBytes(log, &text);
  SetEvent(hWake);
  CloseHandle(hWake);
  EXPECT_TRUE(bEnded) << iAfter << " threads, " << iIdle << " when idle";
  EXPECT_EQ(RecordedCommandLines(log).size(), 1u);
  EXPECT_EQ(text.find("sethotkey"), std::string::npos) << text;
  for (e2e::Process* p : {&hung, &other}) {
    PostMessageA(e2e::WaitForWindow("TavrinRecorder", nullptr, 2000, p->Pid()), WM_CLOSE, 0, 0);
    if (!p->WaitForExit(5000)) p->Terminate();
  }
}

}  // namespace
