// Hot keys: modifier flags, the 113 named virtual keys and the text of a combination.
#pragma once

#include <cstddef>
#include <cstdint>

struct HOTKEY_RECORD;

inline constexpr std::uint32_t kModAlt = 1;      // MOD_ALT
inline constexpr std::uint32_t kModControl = 2;  // MOD_CONTROL
inline constexpr std::uint32_t kModShift = 4;    // MOD_SHIFT
inline constexpr std::uint32_t kModWin = 8;      // MOD_WIN

struct KeyName {
  std::uint8_t vk;
  const char* name;
};

// The 113 keys that have a name, in the order the Keys page lists them (its list box index
// is the position here): letters, digits, Esc, F1 to F12, the editing and arrow keys, the
// keypad, the remaining typing keys and punctuation, then the browser, media and launch keys.
extern const KeyName g_arrKeyNames[113];
inline constexpr std::size_t kNumberOfKeyNames = 113;

// The key's name, or null for a key without one.
[[nodiscard]] const char* GetKeyName(std::uint32_t vk) noexcept;

// Text written for a key without a name: "None" for 0 (no key chosen yet), "Key 0xNN"
// (two or more hex digits) for any other code.
//
// HotKeyToString: the modifiers in the order Win, Ctrl, Alt, Shift, then the key,
// cut to size - 1 characters and always terminated (nothing written when size is 0).
void HotKeyToString(std::uint32_t modifiers, std::uint32_t vk, char* buffer, std::size_t size) noexcept;
void GetHotKeysString(const HOTKEY_RECORD* record, char* buffer, std::size_t size) noexcept;

// Inverse of HotKeyToString for named keys ("Ctrl + Shift + A"); 1 on success.
// Used by tavrtool to read hot keys written as text.
[[nodiscard]] int ParseHotKeyString(const char* text, std::uint32_t* modifiers, std::uint32_t* vk) noexcept;
