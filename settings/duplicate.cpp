// File > "D&uplicate Shortcut": a copy of the selected shortcut, switched off because it has
// the same keys, appended to the file and opened in its property sheet for keys of its own.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/changes.h"
#include "settings/exchange.h"
#include "settings/psheet.h"
#include "settings/settings.h"
#include "store/data.h"
#include "store/textutil.h"
#include "store/win/records.h"

std::string CopyName(const char* lpszName, UINT uCodePage) {
  std::string name = "Copy of ";
  name += lpszName;
  name.resize(CharBoundaryLength(name.c_str(), kDescriptionSize - 1, uCodePage));
  return name;
}

int DuplicateShortcut() {
  const std::vector<DWORD> selected = SelectedRecordNumbers();
  if (selected.size() != 1) return 1;
  const HOTKEY_RECORD* lpRecord = GetRecordByNumber(selected[0]);
  if (!lpRecord) return 1;
  // The copy is taken out of the view first: appending maps the file again.
  HOTKEY_RECORD stCopy;
  std::memcpy(&stCopy, lpRecord, sizeof(stCopy));
  const auto* lpData = GetRecordActionData(lpRecord);
  const std::vector<std::uint8_t> data(lpData, lpData + stCopy.dwActionDataSize);
  const std::string name(stCopy.szDescription, BoundedLength(stCopy.szDescription, sizeof(stCopy.szDescription)));
  SetDescription(&stCopy, CopyName(name.c_str(), CP_ACP).c_str());
  SetEnabledState(&stCopy, 0);

  const DWORD dwNumber = GetNumberOfRecords();
  const RECORD_EDIT stEdit = InsertRecordEdit(dwNumber, &stCopy, data.empty() ? nullptr : data.data());
  if (!CommitChange(kChangeDuplicate, &stEdit, 1)) return 1;  // the store has told the user
  Send_WM_DATAFILEUPDATED();
  // In its place in the sort, selected and in view (also while a search is active).
  RefreshListView(&dwNumber, 1);
  // The new item is the focused one: its sheet, for keys and a name of its own.
  if (GetListViewRecordItem(dwNumber) >= 0) EditObject();
  return 1;
}
