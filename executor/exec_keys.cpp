// Keys typed past the modifiers the user holds.
#include "exec_keys.h"

#include <cstddef>
#include <iterator>

namespace {

// The state of the keyboard itself: the operation runs on a thread that receives no
// keyboard input, so its own key state (GetKeyState) says nothing.
bool IsHeld(int vk) noexcept { return (::GetAsyncKeyState(vk) & 0x8000) != 0; }

// The longest sequence: Ctrl up, a Ctrl tap, Alt, both Windows keys and Shift up, the key
// down and up, then Windows keys, Alt, Shift and Ctrl down again.
constexpr std::size_t kMaxInputs = 16;

class InputSequence {
 public:
  void Add(WORD vk, bool bUp, bool bExtended = false) noexcept {
    if (m_cInputs >= std::size(m_arrInputs)) return;
    INPUT& input = m_arrInputs[m_cInputs++];
    input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (bUp ? KEYEVENTF_KEYUP : 0u) | (bExtended ? KEYEVENTF_EXTENDEDKEY : 0u);
  }
  [[nodiscard]] bool Send() noexcept {
    const UINT cInputs = static_cast<UINT>(m_cInputs);
    return ::SendInput(cInputs, m_arrInputs, static_cast<int>(sizeof(INPUT))) == cInputs;
  }

 private:
  INPUT m_arrInputs[kMaxInputs] = {};
  std::size_t m_cInputs = 0;
};

}  // namespace

int TapKeyPastHeldModifiers(WORD vk, bool bExtended) noexcept {
  const bool bControl = IsHeld(VK_CONTROL);
  const bool bAlt = IsHeld(VK_MENU);
  const bool bShift = IsHeld(VK_SHIFT);
  const bool bLeftWin = IsHeld(VK_LWIN);
  const bool bRightWin = IsHeld(VK_RWIN);
  const bool bMenuKey = bAlt || bLeftWin || bRightWin;

  InputSequence keys;
  if (bControl) keys.Add(VK_CONTROL, true);
  if (bMenuKey) {
    keys.Add(VK_CONTROL, false);
    keys.Add(VK_CONTROL, true);
  }
  if (bAlt) keys.Add(VK_MENU, true);
  if (bLeftWin) keys.Add(VK_LWIN, true, true);
  if (bRightWin) keys.Add(VK_RWIN, true, true);
  if (bShift) keys.Add(VK_SHIFT, true);

  keys.Add(vk, false, bExtended);
  keys.Add(vk, true, bExtended);

  if (bLeftWin) keys.Add(VK_LWIN, false, true);
  if (bRightWin) keys.Add(VK_RWIN, false, true);
  if (bAlt) keys.Add(VK_MENU, false);
  if (bShift) keys.Add(VK_SHIFT, false);
  if (bControl) {
    keys.Add(VK_CONTROL, false);
  } else if (bMenuKey) {
    keys.Add(VK_CONTROL, false);
    keys.Add(VK_CONTROL, true);
  }
  return keys.Send() ? 1 : 0;
}
