// Stand-ins for the programs the executor drives through their windows (the CD player,
// Winamp, Windows Media Player, the taskbar): a top-level window of the program's class,
// run on a thread of its own so that another process's SendMessage is answered while the
// test waits, which records the messages it receives.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct PeerMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const PeerMessage&) const = default;
};

class PeerWindow {
 public:
  // A window of class `className`; with `childId`, a button child of that identifier
  // (enabled). `topmost` keeps it in front of the system's own windows of that class.
  PeerWindow(const char* className, int childId = 0, bool topmost = false) : m_className(className) {
    InitializeCriticalSection(&m_lock);
    m_childId = childId;
    m_topmost = topmost;
    m_hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hThread = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
    WaitForSingleObject(m_hReady, 10000);
  }
  ~PeerWindow() {
    if (m_hwnd != nullptr) PostMessageA(m_hwnd, WM_CLOSE, 0, 0);
    WaitForSingleObject(m_hThread, 10000);
    CloseHandle(m_hThread);
    CloseHandle(m_hReady);
    DeleteCriticalSection(&m_lock);
  }
  PeerWindow(const PeerWindow&) = delete;
  PeerWindow& operator=(const PeerWindow&) = delete;

  HWND Hwnd() const { return m_hwnd; }
  HWND Child() const { return m_hChild; }
  // What the window answers to WM_USER (Winamp's "is it playing" query).
  void SetUserAnswer(LRESULT answer) { m_userAnswer = answer; }

  std::vector<PeerMessage> Messages() {
    EnterCriticalSection(&m_lock);
    std::vector<PeerMessage> copy = m_messages;
    LeaveCriticalSection(&m_lock);
    return copy;
  }
  std::size_t Count() { return Messages().size(); }
  void Clear() {
    EnterCriticalSection(&m_lock);
    m_messages.clear();
    LeaveCriticalSection(&m_lock);
  }

 private:
  static bool IsRecorded(UINT message) {
    return message == WM_COMMAND || message == WM_SYSCOMMAND || message == WM_KEYDOWN || message == WM_KEYUP ||
           message == WM_USER;
  }

  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<PeerWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self != nullptr && IsRecorded(message)) {
      EnterCriticalSection(&self->m_lock);
      self->m_messages.push_back({message, wParam, lParam});
      LeaveCriticalSection(&self->m_lock);
      // A stand-in answers what it is asked and does nothing else: no menu, no closing.
      return message == WM_USER ? self->m_userAnswer : 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  static DWORD WINAPI ThreadMain(LPVOID parameter) {
    auto* self = static_cast<PeerWindow*>(parameter);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = self->m_className.c_str();
    RegisterClassA(&wc);  // already registered by an earlier stand-in of the class: no matter
    self->m_hwnd = CreateWindowExA(self->m_topmost ? WS_EX_TOPMOST : 0, self->m_className.c_str(), "Stand-in",
                                   WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    if (self->m_hwnd != nullptr) {
      SetWindowLongPtrA(self->m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      if (self->m_childId != 0) {
        self->m_hChild = CreateWindowExA(0, "BUTTON", "Play", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, self->m_hwnd,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(self->m_childId)),
                                         wc.hInstance, nullptr);
      }
    }
    SetEvent(self->m_hReady);
    if (self->m_hwnd == nullptr) return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    return 0;
  }

  std::string m_className;
  int m_childId = 0;
  bool m_topmost = false;
  volatile LRESULT m_userAnswer = 0;
  HWND m_hwnd = nullptr;
  HWND m_hChild = nullptr;
  HANDLE m_hReady = nullptr;
  HANDLE m_hThread = nullptr;
  CRITICAL_SECTION m_lock;
  std::vector<PeerMessage> m_messages;
};
