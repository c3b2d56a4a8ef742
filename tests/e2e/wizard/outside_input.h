// Input that the wizard's tests and benchmark give another process's windows like a user.
#pragma once

#include <windows.h>

namespace wizard_input {

// A real click (SendInput) at a point of a window's client area.
inline bool ClickAt(HWND hWnd, POINT pt) {
  ClientToScreen(hWnd, &pt);
  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  INPUT arrInput[3] = {};
  arrInput[0].type = INPUT_MOUSE;
  arrInput[0].mi.dx = (pt.x * 65536 + cx / 2) / cx;
  arrInput[0].mi.dy = (pt.y * 65536 + cy / 2) / cy;
  arrInput[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  arrInput[1].type = INPUT_MOUSE;
  arrInput[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  arrInput[2].type = INPUT_MOUSE;
  arrInput[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  const bool bSent = SendInput(3, arrInput, sizeof(INPUT)) == 3;
  Sleep(200);
  return bSent;
}

inline POINT CenterOf(HWND hWnd) {
  RECT rc{};
  GetClientRect(hWnd, &rc);
  return POINT{rc.right / 2, rc.bottom / 2};
}

}  // namespace wizard_input
