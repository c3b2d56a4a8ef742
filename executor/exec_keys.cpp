// Keys typed past the modifiers the user holds.
#include "exec_keys.h"

#include <cstddef>
#include <iterator>

namespace {

// The state of the keyboard itself: the operation runs on a thread that receives no
// keyboard input, so its own key state (GetKeyState) says nothing.
bool IsHeld(int vk) noexcept { return (::GetAsyncKeyState(vk) & 0x8000) != 0; }

// Each modifier key by its side: a key is let go of and pressed again as the one the user
// holds, so that releasing it by hand afterwards leaves nothing down. The right Ctrl and Alt
// keys and both Windows keys carry the E0 prefix of the keyboard's codes.
struct MODIFIER_KEY {
  WORD vk;
  bool bExtended;
};
constexpr MODIFIER_KEY kLeftControl = {VK_LCONTROL, false};
constexpr MODIFIER_KEY kControls[] = {{VK_LCONTROL, false}, {VK_RCONTROL, true}};
constexpr MODIFIER_KEY kMenuKeys[] = {{VK_LMENU, false}, {VK_RMENU, true}, {VK_LWIN, true}, {VK_RWIN, true}};
constexpr MODIFIER_KEY kShifts[] = {{VK_LSHIFT, false}, {VK_RSHIFT, false}};

// The longest sequence: both Ctrl keys up, a Ctrl tap, both Alt, both Windows and both Shift
// keys up, the key down and up, then the same modifiers down again.
constexpr std::size_t kMaxInputs = 24;

class InputSequence {
 public:
  void Add(WORD vk, bool bUp, bool bExtended) noexcept {
    if (m_cInputs >= std::size(m_arrInputs)) return;
    INPUT& input = m_arrInputs[m_cInputs++];
    input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (bUp ? KEYEVENTF_KEYUP : 0u) | (bExtended ? KEYEVENTF_EXTENDEDKEY : 0u);
  }
  void Add(const MODIFIER_KEY& key, bool bUp) noexcept { Add(key.vk, bUp, key.bExtended); }
  void Tap(const MODIFIER_KEY& key) noexcept {
    Add(key, false);
    Add(key, true);
  }
  [[nodiscard]] bool Send() noexcept {
    const UINT cInputs = static_cast<UINT>(m_cInputs);
    return ::SendInput(cInputs, m_arrInputs, static_cast<int>(sizeof(INPUT))) == cInputs;
  }

 private:
  INPUT m_arrInputs[kMaxInputs] = {};
  std::size_t m_cInputs = 0;
};

// Which of a row of keys are held.
template <std::size_t N>
struct HeldKeys {
  bool arrHeld[N] = {};
  bool bAny = false;
  explicit HeldKeys(const MODIFIER_KEY (&keys)[N]) noexcept {
    for (std::size_t i = 0; i < N; ++i) {
      arrHeld[i] = IsHeld(keys[i].vk);
      bAny = bAny || arrHeld[i];
    }
  }
  void AddAll(InputSequence* lpKeys, const MODIFIER_KEY (&keys)[N], bool bUp) const noexcept {
    for (std::size_t i = 0; i < N; ++i) {
      if (arrHeld[i]) lpKeys->Add(keys[i], bUp);
    }
  }
};

}  // namespace

int TapKeyPastHeldModifiers(WORD vk, bool bExtended) noexcept {
  const HeldKeys controls(kControls);
  const HeldKeys menuKeys(kMenuKeys);
  const HeldKeys shifts(kShifts);

  InputSequence keys;
  controls.AddAll(&keys, kControls, true);
  if (menuKeys.bAny) keys.Tap(kLeftControl);
  menuKeys.AddAll(&keys, kMenuKeys, true);
  shifts.AddAll(&keys, kShifts, true);

  keys.Add(vk, false, bExtended);
  keys.Add(vk, true, bExtended);

  menuKeys.AddAll(&keys, kMenuKeys, false);
  shifts.AddAll(&keys, kShifts, false);
  if (controls.bAny) {
    controls.AddAll(&keys, kControls, false);
  } else if (menuKeys.bAny) {
    keys.Tap(kLeftControl);
  }
  return keys.Send() ? 1 : 0;
}
