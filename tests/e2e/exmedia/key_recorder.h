// A low-level keyboard hook of a test: every key that reaches the system's input, in order,
// as "Ctrl up", "Play/Pause down (extended)", except the test's own keys, which it marks.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace key_recorder {

// The test's own keys carry this mark, so that the record holds the executor's alone.
inline constexpr ULONG_PTR kTestKeyMark = 0x7A5E;

// One key event as "Ctrl up", "Alt down", "Play/Pause down (extended)": left and right
// Ctrl, Alt and Shift read alike, as programs see them.
inline std::string KeyName(DWORD vk) {
  switch (vk) {
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return "Ctrl";
    case VK_MENU: case VK_LMENU: case VK_RMENU: return "Alt";
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: return "Shift";
    case VK_LWIN: return "LWin";
    case VK_RWIN: return "RWin";
    case VK_MEDIA_PLAY_PAUSE: return "Play/Pause";
    case VK_MEDIA_NEXT_TRACK: return "Next Track";
    case VK_MEDIA_PREV_TRACK: return "Previous Track";
    case VK_MEDIA_STOP: return "Stop";
    case VK_VOLUME_UP: return "Volume Up";
    case VK_VOLUME_DOWN: return "Volume Down";
    case VK_VOLUME_MUTE: return "Mute";
    default: return "vk " + std::to_string(vk);
  }
}

// A WH_KEYBOARD_LL hook on a thread of its own (the hook is called through that thread's
// message loop).
class KeyRecorder {
 public:
  KeyRecorder() {
    InitializeCriticalSection(&m_lock);
    m_hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hThread = CreateThread(nullptr, 0, Main, this, 0, &m_dwThreadId);
    if (m_hThread != nullptr) WaitForSingleObject(m_hReady, 10000);
  }
  ~KeyRecorder() {
    if (m_hThread != nullptr) {
      PostThreadMessageA(m_dwThreadId, WM_QUIT, 0, 0);
      WaitForSingleObject(m_hThread, 10000);
      CloseHandle(m_hThread);
    }
    if (m_hReady != nullptr) CloseHandle(m_hReady);
    DeleteCriticalSection(&m_lock);
  }
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  [[nodiscard]] bool IsHooked() const { return m_bHooked; }
  std::vector<std::string> Keys() {
    EnterCriticalSection(&m_lock);
    std::vector<std::string> keys = m_keys;
    LeaveCriticalSection(&m_lock);
    return keys;
  }
  void Clear() {
    EnterCriticalSection(&m_lock);
    m_keys.clear();
    LeaveCriticalSection(&m_lock);
  }

 private:
  static DWORD WINAPI Main(LPVOID lpParameter) {
    auto* self = static_cast<KeyRecorder*>(lpParameter);
    gs_lpRecorder = self;
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for WM_QUIT
    HHOOK hHook = SetWindowsHookExA(WH_KEYBOARD_LL, Hook, GetModuleHandleA(nullptr), 0);
    self->m_bHooked = hHook != nullptr;
    SetEvent(self->m_hReady);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    if (hHook != nullptr) UnhookWindowsHookEx(hHook);
    gs_lpRecorder = nullptr;
    return 0;
  }
  static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HC_ACTION && gs_lpRecorder != nullptr) {
      const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
      if (info->dwExtraInfo != kTestKeyMark) {
        std::string key = KeyName(info->vkCode) + ((info->flags & LLKHF_UP) != 0 ? " up" : " down");
        if (info->vkCode >= VK_VOLUME_MUTE && info->vkCode <= VK_MEDIA_PLAY_PAUSE && (info->flags & LLKHF_EXTENDED) != 0) {
          key += " (extended)";
        }
        EnterCriticalSection(&gs_lpRecorder->m_lock);
        gs_lpRecorder->m_keys.push_back(key);
        LeaveCriticalSection(&gs_lpRecorder->m_lock);
      }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
  }

  static inline KeyRecorder* gs_lpRecorder = nullptr;
  CRITICAL_SECTION m_lock{};
  std::vector<std::string> m_keys;
  HANDLE m_hReady = nullptr;
  HANDLE m_hThread = nullptr;
  DWORD m_dwThreadId = 0;
  bool m_bHooked = false;
};

// A key event of the test, marked so that the recorder leaves it out.
inline INPUT MarkedKey(WORD vk, bool bUp, bool bExtended = false) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (bUp ? KEYEVENTF_KEYUP : 0u) | (bExtended ? KEYEVENTF_EXTENDEDKEY : 0u);
  input.ki.dwExtraInfo = kTestKeyMark;
  return input;
}

inline bool SendMarked(std::vector<INPUT> inputs) {
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

}  // namespace key_recorder
