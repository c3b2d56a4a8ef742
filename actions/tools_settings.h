// Where both programs keep their settings, and the one way to read and write them.
//
// An installed Tavrin keeps them in the registry, in the key
// HKEY_CURRENT_USER\Software\Brellic\Tavrin. A portable copy is one with a file Tavrin.ini
// beside its programs (the zip ships it): then every value lives in that file's [Settings]
// section, under the same name and with the same meaning, and nothing is written to the
// registry at all, so that deleting the folder removes every trace. The place is looked up at every call, from the running
// program's own folder.
//
// Every value the settings program or the executor keeps goes through these functions;
// a new one needs no more than a name (and, for the settings program, a member of SETTINGS).
#pragma once

#include <windows.h>

#include <cstddef>

inline constexpr char kSettingsKey[] = "Software\\Brellic\\Tavrin";
inline constexpr char kPortableSettingsFile[] = "Tavrin.ini";
inline constexpr char kPortableSettingsSection[] = "Settings";

// True when Tavrin.ini lies beside the running program (a file, not a folder).
[[nodiscard]] bool IsPortableSettings() noexcept;
// The full path of Tavrin.ini beside the running program, whether it exists or not;
// false when the program's path is too long for it.
[[nodiscard]] bool GetPortableSettingsPath(char* lpszPath, std::size_t cbPath) noexcept;

// A 32-bit value: in the registry four bytes of data (a REG_DWORD), in Tavrin.ini a decimal
// or "0x" hexadecimal number. 1 when it was read, 0 when it is missing or of another form.
[[nodiscard]] int ReadSettingDword(LPCSTR lpszName, DWORD* lpdwValue) noexcept;
// A text value (a REG_SZ or REG_EXPAND_SZ, not expanded): 1 when it was read and fitted into
// the buffer with its terminator, else 0 and the buffer holds "".
[[nodiscard]] int ReadSettingString(LPCSTR lpszName, LPSTR lpszValue, std::size_t cbValue) noexcept;

// One value to write. A text is stored in the registry as cbRegistryData bytes from
// lpszText (a buffer of that size, as earlier versions wrote it), or as its length and
// terminator when cbRegistryData is 0; Tavrin.ini holds the text itself.
struct SETTING_VALUE {
  LPCSTR lpszName;
  DWORD dwType;  // REG_DWORD or REG_SZ
  DWORD dwValue;
  LPCSTR lpszText;
  DWORD cbRegistryData;
};

// Writes the values, in Tavrin.ini all of them in one replacement of the file (written
// beside it, flushed and moved over it, so that an interruption leaves the old file or the
// new one). 1 when every value was written. Tavrin.ini is not rewritten when its text
// cannot be read back as a settings file (too large, or not single-byte text).
int WriteSettings(const SETTING_VALUE* lpValues, std::size_t cValues) noexcept;
int WriteSettingDword(LPCSTR lpszName, DWORD dwValue) noexcept;
