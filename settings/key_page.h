// The Keys page's rating of a hot key, for the page and for whoever else needs to know who
// holds a combination.
#pragma once

#include <windows.h>

#include <cstddef>

inline constexpr std::size_t kStatusHelpTextSize = 1024;

// 0 when the combination is one that gets in the way of typing or of the system's own keys
// ("NOT RECOMMENDED"), 1 otherwise. fsModifiers: MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8.
[[nodiscard]] int IsRecommendedHotKey(UINT fsModifiers, UINT vk) noexcept;
// The number of the first record of the data file, other than nSkipRecord (-1: none), that
// has exactly this hot key, enabled or not; -1 when there is none.
[[nodiscard]] int FindDuplicateKey(UINT fsModifiers, UINT vk, int nSkipRecord);
// 1 when FindDuplicateKey finds a record, else 0.
[[nodiscard]] int IsDuplicateKey(UINT fsModifiers, UINT vk, int nSkipRecord);
// The text of the "More Info" balloon. For a key in use it starts with who holds it: the
// shortcut of record nHolderRecord, or (-1) the system or another program; for keys that
// Windows keeps for itself (in use or not recommended), what Windows does with them. 1.
int ComposeKeysStatusHelp(BOOL bInUse, int nHolderRecord, UINT fsModifiers, UINT vk, LPSTR lpszText,
                          std::size_t cbText);
