// What the list's own modules (listview.cpp, listview_edit.cpp) share.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "settings/settings.h"

// Selected records and the focused one, by record number, to be selected again once the
// items have changed (a sort, a search, a reload).
struct ListSelection {
  std::vector<DWORD> records;
  DWORD dwFocused = 0xFFFFFFFF;
};
ListSelection CaptureListSelection();
// Gives the control the model's items, selects the records again (those the search hides
// stay selected out of view) and brings the bars up to date; with bScrollToFirst the first
// selected item is scrolled into view.
void ShowListModel(const ListSelection& stSelection, bool bScrollToFirst);
void RedrawListViewRecord(DWORD dwRecord);

// While set, the list's change notifications are the program's own doing.
bool IsListInsertionGuardSet();
void SetListInsertionGuard(LONG_PTR lValue);

void ListView_NM_CLICK(const NMITEMACTIVATE* lpNotify);
// The item whose check box is at this point of the list, or -1.
int CheckBoxItemAt(POINT pt);
void ListView_LVN_KEYDOWN(const NMLVKEYDOWN* lpNotify);
void ListView_LVN_ENDLABELEDITA(const NMLVDISPINFOA* lpNotify);
