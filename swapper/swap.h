// The update swapper's work: put freshly downloaded program files in place.
#pragma once

#include <cstddef>
#include <iterator>

// One replacement: "<folder><newName>" takes the place of "<folder><oldName>".
struct SWAP_ENTRY {
  const char* lpszNewName;
  const char* lpszOldName;
};

// The executor first, then the settings program.
inline constexpr SWAP_ENTRY g_arrSwapEntries[] = {
    {"tavrexec.new", "tavrexec.exe"},
    {"tavrin.new", "tavrin.exe"},
};
static_assert(std::size(g_arrSwapEntries) == 2);

// Replaces every program of the table whose ".new" file exists in `lpszFolder` (a folder
// path ending in a backslash). A program that cannot be replaced (it is running) keeps its
// file and its ".new" file; the others are still replaced. Nothing is reported.
void SwapProgramFiles(const char* lpszFolder) noexcept;
