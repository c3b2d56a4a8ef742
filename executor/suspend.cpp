// The two reasons to hold no hot key, kept apart so that neither ends the other's: the user's
// "Suspend Shortcuts" in the tray menu, and the settings program's suspension while its Keys
// page captures a key. The settings program's suspension belongs to the process that asked
// for it: when that process ends without resuming (a crash, End Task, the " -u" of an update),
// the executor resumes by itself.
#include "executor.h"

namespace {

bool gs_bUserSuspended = false;
bool gs_bSettingsSuspended = false;

// The process that holds the settings program's suspension, and the wait that posts
// WM_SUSPENDERENDED when it ends.
HANDLE gs_hSuspender = nullptr;
DWORD gs_dwSuspenderId = 0;
HANDLE gs_hSuspenderWait = nullptr;

VOID CALLBACK SuspenderEnded(PVOID /*lpContext*/, BOOLEAN /*bTimedOut*/) {
  // A thread of the pool: the window's thread does the work.
  if (g_hExecutorWindow != nullptr) (void)PostMessageA(g_hExecutorWindow, WM_SUSPENDERENDED, 0, 0);
}

void StopWatching() noexcept {
  // Waits for a callback that runs right now; the callback only posts, so this is quick.
  if (gs_hSuspenderWait != nullptr) (void)UnregisterWaitEx(gs_hSuspenderWait, INVALID_HANDLE_VALUE);
  gs_hSuspenderWait = nullptr;
  if (gs_hSuspender != nullptr) CloseHandle(gs_hSuspender);
  gs_hSuspender = nullptr;
  gs_dwSuspenderId = 0;
}

// The process of the window, or of the settings window when the sender named none (an older
// settings program); 0 for none, or for the executor itself.
DWORD SuspendingProcess(HWND hSender) noexcept {
  if (hSender == nullptr || !IsWindow(hSender)) hSender = FindWindowA(kSettingsWindowClass, nullptr);
  if (hSender == nullptr) return 0;
  DWORD dwProcessId = 0;
  if (GetWindowThreadProcessId(hSender, &dwProcessId) == 0) return 0;
  return dwProcessId == GetCurrentProcessId() ? 0 : dwProcessId;
}

void WatchSuspender(DWORD dwProcessId) noexcept {
  if (dwProcessId != 0 && dwProcessId == gs_dwSuspenderId) return;
  StopWatching();
  if (dwProcessId == 0) return;
  HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, dwProcessId);
  if (hProcess == nullptr) return;
  HANDLE hWait = nullptr;
  if (!RegisterWaitForSingleObject(&hWait, hProcess, SuspenderEnded, nullptr, INFINITE,
                                   WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD)) {
    CloseHandle(hProcess);
    return;
  }
  gs_hSuspender = hProcess;
  gs_dwSuspenderId = dwProcessId;
  gs_hSuspenderWait = hWait;
}

void Resume() noexcept {
  if (!gs_bUserSuspended && !gs_bSettingsSuspended) LoadRequest();
}

}  // namespace

bool IsUserSuspended() noexcept { return gs_bUserSuspended; }
bool IsSettingsSuspended() noexcept { return gs_bSettingsSuspended; }

void SettingsSuspendRequest(HWND hSender) noexcept {
  gs_bSettingsSuspended = true;
  WatchSuspender(SuspendingProcess(hSender));
  UnloadRequest();
  // Already suspended by the user: the states say who holds the keys back now.
  PublishShortcutStates(Announce::Nothing);
}

void SettingsResumeRequest() noexcept {
  StopWatching();
  const bool bWasSuspended = gs_bSettingsSuspended;
  gs_bSettingsSuspended = false;
  Resume();
  if (bWasSuspended) PublishShortcutStates(Announce::Nothing);
}

void CheckSuspender() noexcept {
  if (gs_hSuspender == nullptr || WaitForSingleObject(gs_hSuspender, 0) != WAIT_OBJECT_0) return;
  SettingsResumeRequest();
}

void ForgetSuspender() noexcept { StopWatching(); }

void ToggleUserSuspension(HWND hWnd) noexcept {
  gs_bUserSuspended = !gs_bUserSuspended;
  if (gs_bUserSuspended) {
    UnloadRequest();
    PublishShortcutStates(Announce::Nothing);
  } else if (gs_bSettingsSuspended) {
    PublishShortcutStates(Announce::Nothing);
  } else {
    Resume();
  }
  UpdateTrayTip(hWnd);
}
