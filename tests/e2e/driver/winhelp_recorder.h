// A stand-in for WinHelp's own window, in the test's process: WinHelp hands every request to
// the window of class "MS_WINHELP" with WM_COPYDATA, and this one records the requests (the
// command, its data and the help file) instead of showing a help file. One at a time.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace e2e {

struct WinHelpRequest {
  WORD command;
  LONG data;
  std::string file;
};

class WinHelpRecorder {
 public:
  WinHelpRecorder() {
    InitializeCriticalSection(&m_lock);
    s_self = this;
    m_hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    WaitForSingleObject(m_hReady, 10000);
  }
  ~WinHelpRecorder() {
    if (m_hWnd != nullptr) PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
    WaitForSingleObject(m_hThread, 10000);
    CloseHandle(m_hThread);
    CloseHandle(m_hReady);
    s_self = nullptr;
    DeleteCriticalSection(&m_lock);
  }
  WinHelpRecorder(const WinHelpRecorder&) = delete;
  WinHelpRecorder& operator=(const WinHelpRecorder&) = delete;

  bool Ok() const { return m_hWnd != nullptr; }
  std::vector<WinHelpRequest> Requests() {
    EnterCriticalSection(&m_lock);
    std::vector<WinHelpRequest> copy = m_requests;
    LeaveCriticalSection(&m_lock);
    return copy;
  }
  void Clear() {
    EnterCriticalSection(&m_lock);
    m_requests.clear();
    LeaveCriticalSection(&m_lock);
  }

 private:
  static constexpr char kClass[] = "MS_WINHELP";
  static constexpr ULONG_PTR kCopyDataId = 0xA1DE505;

  static DWORD WINAPI ThreadProc(LPVOID lpParam) {
    auto* self = static_cast<WinHelpRecorder*>(lpParam);
    WNDCLASSA wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    self->m_hWnd = CreateWindowA(kClass, "WinHelp recorder", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    SetEvent(self->m_hReady);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    UnregisterClassA(kClass, wc.hInstance);
    return 0;
  }
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_COPYDATA) {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (s_self != nullptr && cds->dwData == kCopyDataId && cds->cbData >= 16) {
        // The request block: size, command, data, reserved, offset of the file name, ...
        const auto* bytes = static_cast<const BYTE*>(cds->lpData);
        WinHelpRequest request{};
        std::memcpy(&request.command, bytes + 2, sizeof request.command);
        std::memcpy(&request.data, bytes + 4, sizeof request.data);
        WORD ofsFile = 0;
        std::memcpy(&ofsFile, bytes + 12, sizeof ofsFile);
        if (ofsFile != 0 && ofsFile < cds->cbData) {
          const auto* lpszFile = reinterpret_cast<const char*>(bytes + ofsFile);
          request.file.assign(lpszFile, strnlen(lpszFile, cds->cbData - ofsFile));
        }
        EnterCriticalSection(&s_self->m_lock);
        s_self->m_requests.push_back(request);
        LeaveCriticalSection(&s_self->m_lock);
      }
      return TRUE;
    }
    if (uMsg == WM_CLOSE) {
      DestroyWindow(hWnd);
      PostQuitMessage(0);
      return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }

  static inline WinHelpRecorder* s_self = nullptr;
  CRITICAL_SECTION m_lock{};
  std::vector<WinHelpRequest> m_requests;
  HANDLE m_hReady = nullptr;
  HANDLE m_hThread = nullptr;
  HWND m_hWnd = nullptr;
};

}  // namespace e2e
