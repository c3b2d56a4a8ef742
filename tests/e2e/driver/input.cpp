/*
 * Builds INPUT records for keys, text and clicks and injects them with SendInput. Each action goes
 * out as one call, so that other input cannot slip in between its events. Keystrokes go to
 * whichever window has the keyboard focus, so the target has to be activated first. A true result
 * means only that the events were queued, not that the target has handled them.
 */
#include <vector>

#include "driver.h"

namespace e2e {
namespace {

// Keys whose scan codes carry the E0 prefix: without the flag, the arrows and the editing
// block arrive as their numeric-keypad twins.
bool IsExtendedKey(WORD vk) {
  switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_RCONTROL: case VK_RMENU:
    case VK_LWIN: case VK_RWIN: case VK_APPS: case VK_DIVIDE: case VK_NUMLOCK: case VK_SNAPSHOT:
    case VK_VOLUME_MUTE: case VK_VOLUME_DOWN: case VK_VOLUME_UP: case VK_MEDIA_NEXT_TRACK:
    case VK_MEDIA_PREV_TRACK: case VK_MEDIA_STOP: case VK_MEDIA_PLAY_PAUSE: case VK_BROWSER_BACK:
    case VK_BROWSER_FORWARD: case VK_BROWSER_REFRESH: case VK_BROWSER_STOP: case VK_BROWSER_SEARCH:
    case VK_BROWSER_FAVORITES: case VK_BROWSER_HOME: case VK_LAUNCH_MAIL:
      return true;
    default:
      return false;
  }
}

INPUT KeyInput(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  // The scan code is filled in as well, for programs that look at it instead of the virtual key.
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0u) | (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0u);
  return input;
}

bool Send(std::vector<INPUT>& inputs) {
  if (inputs.empty()) return true;
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  // SendInput returns how many events it inserted; a smaller number means that input was blocked.
  return sent == inputs.size();
}

}  // namespace

bool PressKeys(const std::vector<WORD>& virtualKeys) {
  std::vector<INPUT> inputs;
  for (WORD vk : virtualKeys) inputs.push_back(KeyInput(vk, false));
  // Releasing in reverse keeps the modifiers held until the main key is up: {VK_CONTROL, 'C'}
  // gives Ctrl down, C down, C up, Ctrl up.
  for (auto it = virtualKeys.rbegin(); it != virtualKeys.rend(); ++it) inputs.push_back(KeyInput(*it, true));
  return Send(inputs);
}

bool PressHotKey(UINT modifiers, UINT virtualKey) {
  // The order the keys are usually held: Win, Ctrl, Alt, Shift, then the key.
  std::vector<WORD> keys;
  if (modifiers & MOD_WIN) keys.push_back(VK_LWIN);
  if (modifiers & MOD_CONTROL) keys.push_back(VK_CONTROL);
  if (modifiers & MOD_ALT) keys.push_back(VK_MENU);
  if (modifiers & MOD_SHIFT) keys.push_back(VK_SHIFT);
  keys.push_back(static_cast<WORD>(virtualKey));
  return PressKeys(keys);
}

bool PressKey(WORD virtualKey) { return PressKeys({virtualKey}); }

bool TypeText(const std::string& text) {
  if (text.empty()) return true;
  // The text is read in the ANSI code page; the first call only measures how many UTF-16 units it
  // needs.
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  std::vector<INPUT> inputs;
  for (wchar_t ch : wide) {
    for (bool up : {false, true}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      // With KEYEVENTF_UNICODE the scan code field carries a UTF-16 unit and wVk must stay 0, as
      // the empty initializer leaves it. A character made of two units is sent as two down and up
      // pairs.
      input.ki.wScan = static_cast<WORD>(ch);
      input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0u);
      inputs.push_back(input);
    }
  }
  return Send(inputs);
}

bool ClickAt(HWND hwnd, POINT clientPoint) {
  POINT pt = clientPoint;
  ClientToScreen(hwnd, &pt);
  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  INPUT inputs[3] = {};
  inputs[0].type = INPUT_MOUSE;
  // Absolute mouse positions are scaled to 65536 steps across the primary screen, not given in
  // pixels. Adding half the divisor rounds to the nearest step: on a screen 1920 wide, x = 200
  // gives 6827 instead of the truncated 6826.
  inputs[0].mi.dx = (pt.x * 65536 + cx / 2) / cx;
  inputs[0].mi.dy = (pt.y * 65536 + cy / 2) / cy;
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[1].type = INPUT_MOUSE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[2].type = INPUT_MOUSE;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  return SendInput(3, inputs, sizeof(INPUT)) == 3;
}

}  // namespace e2e
