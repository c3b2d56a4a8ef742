// Which of Shift, Ctrl and Alt the user lets go of while a paste types its keys. The paste
// releases the hot key's modifiers, presses Shift+Insert and presses them again; one that the
// user let go of meanwhile would stay down. The key state cannot tell (the paste's own
// key-ups are in it), so a low-level keyboard hook, on a thread of its own for the few
// milliseconds of the keystrokes, watches the key-ups that are not the paste's own.
#pragma once

#include <windows.h>

// Marks the paste's own keystrokes (their extra information).
inline constexpr ULONG_PTR kPasteKeystrokeMark = 0x54565250;  // "PVRT"

class ModifierReleaseWatch {
 public:
  ModifierReleaseWatch() noexcept;
  ~ModifierReleaseWatch();
  ModifierReleaseWatch(const ModifierReleaseWatch&) = delete;
  ModifierReleaseWatch& operator=(const ModifierReleaseWatch&) = delete;

  // false when no hook could be set: nothing is known then.
  [[nodiscard]] bool IsWatching() const noexcept;
  // Waits until the hook has seen n of the paste's own keystrokes, so that every key event
  // that came before them has been seen too; false when they did not come in time.
  bool WaitForOwnKeystrokes(LONG n, DWORD dwTimeoutMs) const noexcept;
  // Whether the user let go of the key (VK_SHIFT, VK_CONTROL or VK_MENU) since the watch began
  // and has not pressed it again.
  [[nodiscard]] bool WasReleased(int vk) const noexcept;
};
