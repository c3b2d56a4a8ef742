// What the shortcut list shows, kept by the program rather than by the list control (an
// owner-data list): the records of the data file by number, their images, the display order
// of all of them (the sort) and the items shown (the order less what a search hides). Item i
// of the control is record ListModel_RecordAt(i).
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

struct HOTKEY_RECORD;

inline constexpr DWORD kNoRecord = 0xFFFFFFFF;

// Reads the data file afresh: every record's place and image, the order in record order
// (the caller sorts). The search text stays; nothing is pinned.
void ListModel_Load();
// The records moved in the file (a record's action data changed length): their places are
// read again; numbers, images and order stay. False when the number of records changed.
bool ListModel_Relocate();
void ListModel_Clear();

[[nodiscard]] DWORD ListModel_RecordCount();
// The record by number, checked against the file as it is now; null when there is none.
[[nodiscard]] HOTKEY_RECORD* ListModel_Record(DWORD dwRecord);
[[nodiscard]] int ListModel_Image(DWORD dwRecord);
void ListModel_SetImage(DWORD dwRecord, int iImage);

// Items shown.
[[nodiscard]] int ListModel_ItemCount();
[[nodiscard]] DWORD ListModel_RecordAt(int iItem);
// The item of a record, or -1 when it is not shown.
[[nodiscard]] int ListModel_ItemOf(DWORD dwRecord);

// A record appended to the file: it goes last in the order and is shown (kept in view
// while a search is active).
void ListModel_Append(DWORD dwRecord);
// Records deleted from the file (numbers in ascending order): they leave the order and the
// later ones are renumbered as the file renumbers them.
void ListModel_Remove(const std::vector<DWORD>& ascending);
// The record's texts changed: what the search looks at is made again, and the record
// stays in view while the search is active.
void ListModel_Changed(DWORD dwRecord);

// Sorts the order by the settings (sort key, reversed, enabled first); stable, so equal
// keys keep their previous order. Then shows the items again.
void ListModel_Sort();
// Shows the order less what the search hides.
void ListModel_Filter();

// The search: the text folded to lower case (empty: no search). Setting it forgets what
// was kept in view.
void ListModel_SetSearch(const std::string& folded);
[[nodiscard]] bool ListModel_Searching();
// Makes what the search looks at for every record, so that typing costs only the matching.
void ListModel_PrepareSearch();

// Text of a record for a column (sub-item), into the buffer.
void ListModel_ColumnText(DWORD dwRecord, int iSubItem, LPSTR lpszText, std::size_t cbText);
