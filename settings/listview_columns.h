// The shortcut list's columns: one row each, in sub-item order. A column's title, where its
// width and its place in the column order are kept, the Arrange Icons command that sorts by
// it (a click on its header chooses the same), and its text. A new column is one row here,
// its two settings and its sort command.
#pragma once

#include <windows.h>

#include <cstddef>
#include <iterator>

#include "settings/settings.h"

struct HOTKEY_RECORD;

void ListColumn_Name(const HOTKEY_RECORD* lpRecord, LPSTR lpszText, std::size_t cbText);
void ListColumn_Keys(const HOTKEY_RECORD* lpRecord, LPSTR lpszText, std::size_t cbText);
void ListColumn_Action(const HOTKEY_RECORD* lpRecord, LPSTR lpszText, std::size_t cbText);

struct ListColumn {
  const char* lpszTitle;
  DWORD SETTINGS::*pWidth;
  DWORD SETTINGS::*pOrder;
  UINT uSortCommand;
  void (*pfnText)(const HOTKEY_RECORD* lpRecord, LPSTR lpszText, std::size_t cbText);
};

inline constexpr ListColumn kListColumns[] = {
    {"Shortcut", &SETTINGS::ColumnShortcutWidth, &SETTINGS::Column0, IDC_SORTBYNAME, ListColumn_Name},
    {"Keys", &SETTINGS::ColumnKeysWidth, &SETTINGS::Column1, IDC_SORTBYKEYS, ListColumn_Keys},
    {"Action", &SETTINGS::ColumnActionWidth, &SETTINGS::Column2, IDC_SORTBYACTION, ListColumn_Action},
};
inline constexpr int kListColumnCount = static_cast<int>(std::size(kListColumns));

// The column that the sort command sorts by, or -1 (unsorted).
constexpr int ListColumnOfSort(UINT uSortCommand) {
  for (int i = 0; i < kListColumnCount; ++i) {
    if (kListColumns[i].uSortCommand == uSortCommand) return i;
  }
  return -1;
}
static_assert(ListColumnOfSort(IDC_SORTBYACTION) == 2 && ListColumnOfSort(IDC_UNSORTED) == -1);
