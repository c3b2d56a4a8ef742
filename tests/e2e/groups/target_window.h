// A window of the test's own, with an edit box, on a thread of its own.
#pragma once

#include <windows.h>

#include "driver.h"

namespace groups_test {

// A window of the test's own, with an edit box, on a thread of its own: what the user works in
// when the keys are pressed.
class TargetWindow {
 public:
  TargetWindow() {
    m_hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hThread = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
    WaitForSingleObject(m_hReady, 10000);
  }
  ~TargetWindow() {
    if (m_hWnd != nullptr) PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
    WaitForSingleObject(m_hThread, 10000);
    CloseHandle(m_hThread);
    CloseHandle(m_hReady);
  }
  TargetWindow(const TargetWindow&) = delete;
  TargetWindow& operator=(const TargetWindow&) = delete;
  HWND Hwnd() const { return m_hWnd; }
  HWND Edit() const { return m_hEdit; }
  // In front, with the keyboard focus in the edit box (given on the window's own thread).
  bool Focus() {
    if (!e2e::Activate(m_hWnd)) return false;
    SendMessageA(m_hWnd, WM_APP, 0, 0);
    return true;
  }

 private:
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_SETFOCUS || uMsg == WM_APP) {
      SetFocus(GetWindow(hWnd, GW_CHILD));
      return 0;
    }
    if (uMsg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
  static DWORD WINAPI ThreadMain(LPVOID lpParam) {
    auto* self = static_cast<TargetWindow*>(lpParam);
    WNDCLASSA wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "GroupsTargetWindow";
    RegisterClassA(&wc);
    self->m_hWnd = CreateWindowExA(0, wc.lpszClassName, "Target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 100, 360,
                                   240, nullptr, nullptr, wc.hInstance, nullptr);
    self->m_hEdit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0, 340,
                                    200, self->m_hWnd, nullptr, wc.hInstance, nullptr);
    SetEvent(self->m_hReady);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    return 0;
  }
  HANDLE m_hReady = nullptr;
  HANDLE m_hThread = nullptr;
  HWND m_hWnd = nullptr;
  HWND m_hEdit = nullptr;
};

}  // namespace groups_test
