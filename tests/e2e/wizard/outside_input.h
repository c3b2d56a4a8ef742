// Input that the wizard's tests and benchmark give another process's windows like a user.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include "driver.h"

namespace wizard_input {

// A real click (SendInput) at a point of a window's client area.
inline bool ClickAt(HWND hWnd, POINT pt) {
  const bool bSent = e2e::ClickAt(hWnd, pt);
  Sleep(200);
  return bSent;
}

// The keyboard focus of another process's dialog.
inline HWND FocusOf(HWND hDialog) {
  GUITHREADINFO stInfo{};
  stInfo.cbSize = sizeof stInfo;
  return GetGUIThreadInfo(GetWindowThreadProcessId(hDialog, nullptr), &stInfo) ? stInfo.hwndFocus : nullptr;
}

// Gives a control of another process's sheet the focus as a user does with the keyboard:
// Tab, once the focus has moved each time, until it is there (at most a round of the sheet's
// controls). A real click cannot be relied on there: Wine may hand a program the motion of a
// move-and-click only after the button, and the click then lands where the pointer was.
inline bool TabTo(HWND hSheet, HWND hControl) {
  for (int i = 0; i < 24; ++i) {
    const HWND hBefore = FocusOf(hSheet);
    if (hBefore == hControl) return true;
    if (!e2e::PressKey(VK_TAB)) return false;
    if (!e2e::WaitUntil([&] { return FocusOf(hSheet) != hBefore; })) return false;
  }
  return FocusOf(hSheet) == hControl;
}

inline POINT CenterOf(HWND hWnd) {
  RECT rc{};
  GetClientRect(hWnd, &rc);
  return POINT{rc.right / 2, rc.bottom / 2};
}

// A rectangle that a control of another process writes for a message (TCM_GETITEMRECT,
// TVM_GETITEMRECT): `rc` goes there first, as some of these messages read it.
inline bool RemoteRect(HWND hControl, UINT uMsg, WPARAM wParam, RECT* lprc) {
  DWORD dwPid = 0;
  GetWindowThreadProcessId(hControl, &dwPid);
  HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
  if (!hProcess) return false;
  void* lpRemote = VirtualAllocEx(hProcess, nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  bool bOk = false;
  if (lpRemote && WriteProcessMemory(hProcess, lpRemote, lprc, sizeof(RECT), nullptr)) {
    LRESULT lResult = 0;
    bOk = e2e::SendWithTimeout(hControl, uMsg, wParam, reinterpret_cast<LPARAM>(lpRemote), &lResult) && lResult &&
          ReadProcessMemory(hProcess, lpRemote, lprc, sizeof(RECT), nullptr);
  }
  if (lpRemote) VirtualFreeEx(hProcess, lpRemote, 0, MEM_RELEASE);
  CloseHandle(hProcess);
  return bOk;
}

// Clicks tab `index` of a property sheet of another process.
inline bool ClickTab(HWND hSheet, int index) {
  HWND hTab = e2e::FindChild(hSheet, WC_TABCONTROLA);
  RECT rc{};
  if (!hTab || !RemoteRect(hTab, TCM_GETITEMRECT, static_cast<WPARAM>(index), &rc)) return false;
  return ClickAt(hTab, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

// Clicks tab `index` until the page with control `id` shows (a click now and then goes
// astray in the shared desktop); the page, or null.
inline HWND SwitchTab(HWND hSheet, int index, int id) {
  for (int nTry = 0; nTry < 3; ++nTry) {
    if (!ClickTab(hSheet, index)) return nullptr;
    HWND hPage = nullptr;
    if (e2e::WaitUntil([&] {
          LRESULT lPage = 0;
          e2e::SendWithTimeout(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0, &lPage);
          hPage = reinterpret_cast<HWND>(lPage);
          return hPage && GetDlgItem(hPage, id) && IsWindowVisible(hPage);
        }, 2000)) {
      return hPage;
    }
  }
  return nullptr;
}

}  // namespace wizard_input
