// Text actions: a fixed text or the current date and time typed into the window that has
// the keyboard focus, by way of the clipboard. The clipboard's contents are saved first and
// put back once the program has pasted.
#include <windows.h>

#include <cstring>
#include <iterator>

#include "actions/tools.h"
#include "exec_clipboard.h"
#include "exec_common.h"
#include "exec_keywatch.h"
#include "execute.h"

namespace {

// Set while a paste runs: it guards the clipboard and the synthesized keys against a second
// paste (the same or another text shortcut pressed again meanwhile).
volatile LONG gs_bPasteInProgress = 0;

// Another program may hold the clipboard open for a moment; one that holds it for longer
// than 20 tries 50 milliseconds apart keeps it, and the paste is given up untouched.
constexpr UINT kOpenTries = 20;

// Room for any date and time the system formats; a longer one is cut at a whole character.
constexpr std::size_t kDateTimeBufferSize = 512;

bool PutTextOnClipboard(const char* lpszText) noexcept {
  const SIZE_T cbText = std::strlen(lpszText) + 1;
  HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, cbText);
  if (hText == nullptr) return false;
  void* lpData = ::GlobalLock(hText);
  if (lpData == nullptr) {
    ::GlobalFree(hText);
    return false;
  }
  std::memcpy(lpData, lpszText, cbText);
  ::GlobalUnlock(hText);
  if (::SetClipboardData(CF_TEXT, hText) == nullptr) {
    ::GlobalFree(hText);
    return false;
  }
  return true;
}

// The modifiers of the hot key the user still holds. The action runs on a thread that
// receives no keyboard input, so its own key state (GetKeyState) says nothing: the state of
// the keyboard itself is read.
struct HELD_MODIFIERS {
  bool bShift;
  bool bControl;
  bool bAlt;
};

bool IsHeld(int vk) noexcept { return (::GetAsyncKeyState(vk) & 0x8000) != 0; }

// The paste's own keystrokes carry a mark, so that the watch can tell them from the user's.
void KeyEvent(BYTE vk, DWORD dwFlags) noexcept { ::keybd_event(vk, 0, dwFlags, kPasteKeystrokeMark); }

INPUT KeyboardInput(WORD vk, DWORD dwFlags) noexcept {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = dwFlags;
  input.ki.dwExtraInfo = kPasteKeystrokeMark;
  return input;
}

void PressShiftInsert() noexcept {
  using SendInputFn = UINT(WINAPI*)(UINT, LPINPUT, int);
  HMODULE hUser = ::GetModuleHandleA("user32.dll");
  auto pfnSendInput = hUser != nullptr ? GetLibraryFunction<SendInputFn>(hUser, "SendInput") : nullptr;
  if (pfnSendInput != nullptr) {
    INPUT inputs[] = {
        KeyboardInput(VK_SHIFT, 0),
        KeyboardInput(VK_INSERT, 0),
        KeyboardInput(VK_INSERT, KEYEVENTF_KEYUP),
        KeyboardInput(VK_SHIFT, KEYEVENTF_KEYUP),
    };
    (void)pfnSendInput(static_cast<UINT>(std::size(inputs)), inputs, sizeof(INPUT));
    return;
  }
  KeyEvent(VK_SHIFT, 0);
  KeyEvent(VK_INSERT, 0);
  KeyEvent(VK_INSERT, KEYEVENTF_KEYUP);
  KeyEvent(VK_SHIFT, KEYEVENTF_KEYUP);
}

// Shift+Insert with the hot key's modifiers out of the way: a held Ctrl or Alt would turn
// it into another command. Alt is released behind a Ctrl tap, so that its release alone
// does not open the focused window's menu. The modifiers go down again afterwards, those
// that the user still holds: one let go of meanwhile would otherwise stay down.
void TypeShiftInsert() noexcept {
  const ModifierReleaseWatch watch;
  const HELD_MODIFIERS held = {IsHeld(VK_SHIFT), IsHeld(VK_CONTROL), IsHeld(VK_MENU)};
  LONG lKeystrokes = 4;  // Shift+Insert
  if (held.bControl) {
    KeyEvent(VK_CONTROL, KEYEVENTF_KEYUP);
    lKeystrokes += 1;
  }
  if (held.bAlt) {
    KeyEvent(VK_CONTROL, 0);
    KeyEvent(VK_CONTROL, KEYEVENTF_KEYUP);
    KeyEvent(VK_MENU, KEYEVENTF_KEYUP);
    lKeystrokes += 3;
  }
  PressShiftInsert();
  // Every key event before the last of ours has been seen once ours have; without the watch
  // (no hook, or they did not come in time) the modifiers held at the start go down again.
  constexpr DWORD kWatchLimitMs = 500;
  const bool bKnown = watch.WaitForOwnKeystrokes(lKeystrokes, kWatchLimitMs);
  auto stillHeld = [&](int vk) { return !bKnown || !watch.WasReleased(vk); };
  if (held.bControl && stillHeld(VK_CONTROL)) KeyEvent(VK_CONTROL, 0);
  if (held.bAlt && stillHeld(VK_MENU)) KeyEvent(VK_MENU, 0);
  if (held.bShift && stillHeld(VK_SHIFT)) KeyEvent(VK_SHIFT, 0);
}

}  // namespace

DWORD WINAPI PasteText_Execute(LPVOID lpActionData) {
  const ProcessFlagClaim claim(&gs_bPasteInProgress);
  if (!claim.IsClaimed()) return 0;
  const UnfinishedActionClaim unfinished;
  const char* lpszText = static_cast<const char*>(lpActionData);

  // A clipboard that another program keeps open is left alone: nothing is pasted.
  if (!OpenClipboardPatiently(kOpenTries)) return 0;
  SavedClipboard saved;
  if (!saved.Save()) {
    ::CloseClipboard();
    return 0;
  }
  ::EmptyClipboard();
  const bool bPut = PutTextOnClipboard(lpszText);
  ::CloseClipboard();

  if (bPut) TypeShiftInsert();

  // The focused program reads the clipboard when it handles the keys; the saved contents go
  // back once it has let go of the clipboard, 50 milliseconds after the keys at the earliest.
  do {
    ::Sleep(50);
  } while (!OpenClipboardPatiently(1));
  saved.Restore();
  ::CloseClipboard();
  return 1;
}

DWORD WINAPI PasteDateTime_Execute(LPVOID lpActionData) {
  const DWORD dwFlags = ReadActionValue(lpActionData);
  SYSTEMTIME stNow;
  ::GetLocalTime(&stNow);
  char szText[kDateTimeBufferSize];
  (void)ComposeDateTimeText(dwFlags, &stNow, szText, sizeof szText);
  // When another paste is under way, the date and time are not pasted.
  (void)PasteText_Execute(szText);
  return 1;
}
