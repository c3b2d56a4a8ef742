#include "exec_keywatch.h"

namespace {

// One paste runs at a time (its flag), so one watch at a time: its state is the process's.
struct WATCH_STATE {
  HANDLE hThread;
  DWORD dwThreadId;
  HANDLE hReady;
  HANDLE hOwnSeen;
  volatile LONG lHooked;
  volatile LONG lOwnKeystrokes;
  volatile LONG alReleased[3];  // Shift, Ctrl, Alt
};
WATCH_STATE gs_stWatch = {};

int ModifierSlot(DWORD vk) noexcept {
  switch (vk) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: return 0;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return 1;
    case VK_MENU: case VK_LMENU: case VK_RMENU: return 2;
    default: return -1;
  }
}

LRESULT CALLBACK WatchKeyboard(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HC_ACTION) {
    const auto* lpKey = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (lpKey->dwExtraInfo == kPasteKeystrokeMark) {
      InterlockedIncrement(&gs_stWatch.lOwnKeystrokes);
      SetEvent(gs_stWatch.hOwnSeen);
    } else {
      const int iSlot = ModifierSlot(lpKey->vkCode);
      if (iSlot >= 0) InterlockedExchange(&gs_stWatch.alReleased[iSlot], (lpKey->flags & LLKHF_UP) != 0 ? 1 : 0);
    }
  }
  return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

DWORD WINAPI WatchThread_Main(LPVOID /*lpParameter*/) {
  MSG msg{};
  // The thread's queue exists before the hook, so that the quit message cannot be lost.
  (void)PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  HHOOK hHook = SetWindowsHookExA(WH_KEYBOARD_LL, WatchKeyboard, GetModuleHandleA(nullptr), 0);
  InterlockedExchange(&gs_stWatch.lHooked, hHook != nullptr ? 1 : 0);
  SetEvent(gs_stWatch.hReady);
  if (hHook == nullptr) return 0;
  // The hook is called through this thread's message loop.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  UnhookWindowsHookEx(hHook);
  return 0;
}

}  // namespace

ModifierReleaseWatch::ModifierReleaseWatch() noexcept {
  gs_stWatch = WATCH_STATE{};
  gs_stWatch.hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  gs_stWatch.hOwnSeen = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (gs_stWatch.hReady == nullptr || gs_stWatch.hOwnSeen == nullptr) return;
  gs_stWatch.hThread = CreateThread(nullptr, 0, WatchThread_Main, nullptr, 0, &gs_stWatch.dwThreadId);
  if (gs_stWatch.hThread != nullptr) (void)WaitForSingleObject(gs_stWatch.hReady, 1000);
}

ModifierReleaseWatch::~ModifierReleaseWatch() {
  if (gs_stWatch.hThread != nullptr) {
    (void)PostThreadMessageA(gs_stWatch.dwThreadId, WM_QUIT, 0, 0);
    (void)WaitForSingleObject(gs_stWatch.hThread, 1000);
    CloseHandle(gs_stWatch.hThread);
  }
  if (gs_stWatch.hReady != nullptr) CloseHandle(gs_stWatch.hReady);
  if (gs_stWatch.hOwnSeen != nullptr) CloseHandle(gs_stWatch.hOwnSeen);
  gs_stWatch = WATCH_STATE{};
}

bool ModifierReleaseWatch::IsWatching() const noexcept {
  return gs_stWatch.hThread != nullptr && InterlockedCompareExchange(&gs_stWatch.lHooked, 0, 0) != 0;
}

bool ModifierReleaseWatch::WaitForOwnKeystrokes(LONG n, DWORD dwTimeoutMs) const noexcept {
  if (!IsWatching()) return false;
  const DWORD dwStart = GetTickCount();
  while (InterlockedCompareExchange(&gs_stWatch.lOwnKeystrokes, 0, 0) < n) {
    const DWORD dwElapsed = GetTickCount() - dwStart;
    if (dwElapsed >= dwTimeoutMs) return false;
    (void)WaitForSingleObject(gs_stWatch.hOwnSeen, dwTimeoutMs - dwElapsed);
  }
  return true;
}

bool ModifierReleaseWatch::WasReleased(int vk) const noexcept {
  const int iSlot = ModifierSlot(static_cast<DWORD>(vk));
  return iSlot >= 0 && InterlockedCompareExchange(&gs_stWatch.alReleased[iSlot], 0, 0) != 0;
}
