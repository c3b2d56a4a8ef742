/*
 * Translates between a hot key's numbers (modifier flags and a virtual key code) and its display
 * text. g_arrKeyNames holds the names in list order; a reverse index built from it on first use
 * answers lookups by code, while parsing searches the table itself by name. Writing and parsing
 * share kModifierTexts, so a changed modifier text applies in both directions.
 */
#include "store/hotkeys.h"

#include <array>
#include <cstring>

#include "store/data.h"
#include "store/textutil.h"

// In the order of the Keys page's key list, whose list box index is the position here.
const KeyName g_arrKeyNames[113] = {
    {0x41, "A"}, {0x42, "B"}, {0x43, "C"}, {0x44, "D"}, {0x45, "E"}, {0x46, "F"}, {0x47, "G"},
    {0x48, "H"}, {0x49, "I"}, {0x4A, "J"}, {0x4B, "K"}, {0x4C, "L"}, {0x4D, "M"}, {0x4E, "N"},
    {0x4F, "O"}, {0x50, "P"}, {0x51, "Q"}, {0x52, "R"}, {0x53, "S"}, {0x54, "T"}, {0x55, "U"},
    {0x56, "V"}, {0x57, "W"}, {0x58, "X"}, {0x59, "Y"}, {0x5A, "Z"},
    {0x30, "0"}, {0x31, "1"}, {0x32, "2"}, {0x33, "3"}, {0x34, "4"}, {0x35, "5"}, {0x36, "6"},
    {0x37, "7"}, {0x38, "8"}, {0x39, "9"},
    {0x1B, "Esc"},
    {0x70, "F1"}, {0x71, "F2"}, {0x72, "F3"}, {0x73, "F4"}, {0x74, "F5"}, {0x75, "F6"},
    {0x76, "F7"}, {0x77, "F8"}, {0x78, "F9"}, {0x79, "F10"}, {0x7A, "F11"}, {0x7B, "F12"},
    {0x2C, "Print Screen"}, {0x91, "Scroll Lock"}, {0x13, "Pause"},
    {0x2D, "Insert"}, {0x2E, "Delete"}, {0x24, "Home"}, {0x23, "End"}, {0x21, "Page Up"},
    {0x22, "Page Down"},
    {0x25, "Left Arrow"}, {0x26, "Up Arrow"}, {0x27, "Right Arrow"}, {0x28, "Down Arrow"},
    {0x60, "Num 0"}, {0x61, "Num 1"}, {0x62, "Num 2"}, {0x63, "Num 3"}, {0x64, "Num 4"},
    {0x65, "Num 5"}, {0x66, "Num 6"}, {0x67, "Num 7"}, {0x68, "Num 8"}, {0x69, "Num 9"},
    {0x90, "Num Lock"}, {0x6F, "Num /"}, {0x6A, "Num *"}, {0x6D, "Num -"}, {0x6B, "Num +"},
    {0x6E, "Num ."},
    {0xC0, "`"}, {0x09, "Tab"}, {0x14, "Caps Lock"}, {0x20, "Spacebar"}, {0x5D, "Applications key"},
    {0x0D, "Enter"}, {0x08, "Backspace"},
    {0xBD, "-"}, {0xBB, "="}, {0xDC, "\\"}, {0xDB, "["}, {0xDD, "]"}, {0xBA, ";"}, {0xDE, "'"},
    {0xBC, ","}, {0xBE, "."}, {0xBF, "/"},
    {0xA6, "Browser Back"}, {0xA7, "Browser Forward"}, {0xA8, "Browser Refresh"},
    {0xA9, "Browser Stop"}, {0xAA, "Browser Search"}, {0xAB, "Browser Favorites"},
    {0xAC, "Browser Start and Home"}, {0xAD, "Volume Mute"}, {0xAE, "Volume Down"},
    {0xAF, "Volume Up"}, {0xB0, "Next Track"}, {0xB1, "Previous Track"}, {0xB2, "Stop Media"},
    {0xB3, "Play/Pause Media"}, {0xB4, "Start Mail"}, {0xB5, "Select Media"},
    {0xB6, "My Computer"}, {0xB7, "Calculator"},
};
static_assert(std::size(g_arrKeyNames) == kNumberOfKeyNames);

namespace {

// Position in g_arrKeyNames by key code, -1 for keys without a name.
struct KeyIndex {
  std::array<std::int16_t, 256> position{};
  KeyIndex() noexcept {
    // Empty slots need -1 because 0 is a real position, that of A.
    position.fill(-1);
    for (std::size_t i = 0; i < kNumberOfKeyNames; ++i) {
      position[g_arrKeyNames[i].vk] = static_cast<std::int16_t>(i);
    }
  }
};

// Built on the first call and kept; the language guarantees that threads arriving together still
// construct it once.
const KeyIndex& Index() noexcept {
  static const KeyIndex index;
  return index;
}

struct ModifierText {
  std::uint32_t flag;
  const char* text;
};
// The fixed display order, whatever order the user pressed them in.
constexpr ModifierText kModifierTexts[] = {
    {kModWin, "Win + "}, {kModControl, "Ctrl + "}, {kModAlt, "Alt + "}, {kModShift, "Shift + "}};

}  // namespace

const char* GetKeyName(std::uint32_t vk) noexcept {
  // Larger codes would index past the 256 slots. Within them, 0x1B gives position 36 (after 26
  // letters and 10 digits), which is Esc.
  if (vk > 0xFF) return nullptr;
  const int position = Index().position[vk];
  return position < 0 ? nullptr : g_arrKeyNames[position].name;
}

// Flags 2 and 4 with code 0x41 give Ctrl + Shift + A. Bits outside the four flags leave no trace
// in the text.
void HotKeyToString(std::uint32_t modifiers, std::uint32_t vk, char* buffer, std::size_t size) noexcept {
  if (buffer == nullptr || size == 0) return;
  // Composed in full first (the longest text is 49 characters), then cut to the caller's size.
  char text[64] = "";
  for (const ModifierText& m : kModifierTexts) {
    if (modifiers & m.flag) SafeAppend(text, m.text);
  }
  if (const char* name = GetKeyName(vk)) {
    SafeAppend(text, name);
  } else if (vk == 0) {
    SafeAppend(text, "None");
  } else {
    char unnamed[16];
    // Even the largest code fits: Key 0xFFFFFFFF is 14 characters and a terminator.
    SafeFormat(unnamed, sizeof(unnamed), "Key 0x%02X", static_cast<unsigned>(vk));
    SafeAppend(text, unnamed);
  }
  SafeCopy(buffer, size, text);
}

// Reads just the two hot key fields and leaves the text to HotKeyToString; a null record gives an
// empty string.
void GetHotKeysString(const HOTKEY_RECORD* record, char* buffer, std::size_t size) noexcept {
  if (record == nullptr) {
    if (buffer && size) buffer[0] = '\0';
    return;
  }
  std::uint32_t modifiers;
  std::uint32_t vk;
  // The record may lie unaligned inside a mapped file.
  std::memcpy(&modifiers, reinterpret_cast<const char*>(record) + offsetof(HOTKEY_RECORD, uModifiers), 4);
  std::memcpy(&vk, reinterpret_cast<const char*>(record) + offsetof(HOTKEY_RECORD, uVirtualKey), 4);
  HotKeyToString(modifiers, vk, buffer, size);
}

// Strips modifier prefixes until a pass finds none, then matches the whole remainder as a key.
// Shift + Ctrl + A loses Shift in the first pass and Ctrl in the second, leaving flags 6 and the
// key A. The outputs are written only on success. Letter case matters except in hex digits.
int ParseHotKeyString(const char* text, std::uint32_t* modifiers, std::uint32_t* vk) noexcept {
  if (text == nullptr || modifiers == nullptr || vk == nullptr) return 0;
  std::string_view rest(text);
  std::uint32_t mods = 0;
  // Modifiers may come in any order here; each at most once.
  for (bool found = true; found;) {
    found = false;
    for (const ModifierText& m : kModifierTexts) {
      const std::string_view prefix(m.text);
      // A repeated modifier is not stripped and the remainder then matches no key, so Ctrl + Ctrl
      // + A returns 0.
      if (rest.substr(0, prefix.size()) == prefix && !(mods & m.flag)) {
        mods |= m.flag;
        rest.remove_prefix(prefix.size());
        found = true;
      }
    }
  }
  if (rest == "None") {
    *modifiers = mods;
    *vk = 0;
    return 1;
  }
  for (const KeyName& key : g_arrKeyNames) {
    if (rest == key.name) {
      *modifiers = mods;
      *vk = key.vk;
      return 1;
    }
  }
  if (rest.size() > 6 && rest.substr(0, 6) == "Key 0x") {
    std::uint32_t value = 0;
    for (char c : rest.substr(6)) {
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
      // Tests before the shift that the top four bits are free. Seven F digits give 0x0FFFFFFF and
      // allow an eighth; a ninth is refused.
      if (d < 0 || value > 0x0FFFFFFF) return 0;
      value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    *modifiers = mods;
    *vk = value;
    return 1;
  }
  return 0;
}
