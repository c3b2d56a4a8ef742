// Changes through the shortcut list: renaming in place, check boxes, deleting, a new
// shortcut, a shortcut changed elsewhere, and reloading the list from the data file.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "actions/tools.h"
#include "settings/changes.h"
#include "settings/listview_images.h"
#include "settings/listview_internal.h"
#include "settings/listview_model.h"
#include "settings/settings.h"
#include "store/textutil.h"
#include "store/win/records.h"

namespace {

constexpr std::size_t kItemTextSize = 260;
constexpr std::size_t kQuestionSize = 512;

// Sets the records' enabled flags, all of them as one change (and one reload of the executor).
void SetRecordsEnabled(const std::vector<DWORD>& records, DWORD bEnabled) {
  std::vector<HOTKEY_RECORD> fixedParts;
  std::vector<DWORD> switched;
  fixedParts.reserve(records.size());
  for (DWORD dwRecord : records) {
    const HOTKEY_RECORD* lpRecord = ListModel_Record(dwRecord);
    if (!lpRecord || (GetEnabledState(lpRecord) != 0) == (bEnabled != 0)) continue;
    if (std::find(switched.begin(), switched.end(), dwRecord) != switched.end()) continue;
    fixedParts.push_back(*lpRecord);
    SetEnabledState(&fixedParts.back(), bEnabled);
    switched.push_back(dwRecord);
  }
  std::vector<RECORD_EDIT> edits;
  for (std::size_t i = 0; i < switched.size(); ++i) {
    edits.push_back(ReplaceRecordEdit(switched[i], &fixedParts[i], GetRecordActionData(ListModel_Record(switched[i]))));
  }
  bool bChanged = false;
  if (!CommitChange(bEnabled ? kChangeSwitchOn : kChangeSwitchOff, edits.data(), static_cast<DWORD>(edits.size()),
                    &bChanged) ||
      !bChanged) {
    return;
  }
  for (DWORD dwRecord : switched) {
    ListModel_Changed(dwRecord);
    RedrawListViewRecord(dwRecord);
  }
  Send_WM_DATAFILEUPDATED();
}

void ToggleItemCheckBox(int iItem) {
  const DWORD dwRecord = ListModel_RecordAt(iItem);
  const HOTKEY_RECORD* lpRecord = ListModel_Record(dwRecord);
  if (!lpRecord) return;
  SetRecordsEnabled({dwRecord}, GetEnabledState(lpRecord) ? 0 : 1);
}

// Asks whether the selected shortcuts may go: the name of the one, or the count of several.
bool ConfirmDelete(int iSelected, DWORD dwFirstRecord) {
  char szQuestion[kQuestionSize] = {};
  if (iSelected == 1) {
    char szName[kItemTextSize] = {};
    const HOTKEY_RECORD* lpRecord = ListModel_Record(dwFirstRecord);
    if (!lpRecord || !GetDescription(lpRecord, szName, sizeof(szName))) szName[0] = '\0';
    SafeFormat(szQuestion, sizeof(szQuestion), "Are you sure you want to delete '%s'?", szName);
  } else {
    SafeFormat(szQuestion, sizeof(szQuestion), "Are you sure you want to delete these %d shortcuts?", iSelected);
  }
  MSGBOXPARAMSA stBox{};
  stBox.cbSize = sizeof(stBox);
  stBox.hwndOwner = g_hMainWindow;
  stBox.hInstance = g_hInstance;
  stBox.lpszText = szQuestion;
  stBox.lpszCaption = "Confirm Shortcut Delete";
  stBox.dwStyle = MB_USERICON | MB_YESNO;
  stBox.lpszIcon = MAKEINTRESOURCEA(IDI_DELETEQUESTION);
  return MessageBoxIndirectA(&stBox) == IDYES;
}

// The records are gone from the file: their items go, the focus moves to the item that now
// stands where the first of them stood (the control cannot know, in an owner-data list),
// and nothing stays selected.
void RemoveDeletedItems(const std::vector<DWORD>& ascending, int iFirstItem) {
  ListModel_Remove(ascending);
  ListSelection stNone;
  const int iCount = ListModel_ItemCount();
  if (iCount > 0 && iFirstItem >= 0) stNone.dwFocused = ListModel_RecordAt(std::min(iFirstItem, iCount - 1));
  ShowListModel(stNone, false);
}

}  // namespace

// ---- check boxes ---------------------------------------------------------------------------

int CheckBoxItemAt(POINT pt) {
  if (g_ComCtl32Version < kVersion470) return -1;
  LVHITTESTINFO stHit{};
  stHit.pt = pt;
  const int iItem = static_cast<int>(SendMessageA(g_hListView, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&stHit)));
  return iItem >= 0 && (stHit.flags & LVHT_ONITEMSTATEICON) != 0 ? iItem : -1;
}

// Each click on a box toggles it, the second of a double click too, as in any list of check
// boxes.
void ListView_NM_CLICK(const NMITEMACTIVATE* lpNotify) {
  const int iItem = CheckBoxItemAt(lpNotify->ptAction);
  if (iItem >= 0) ToggleItemCheckBox(iItem);
}

void ListView_LVN_KEYDOWN(const NMLVKEYDOWN* lpNotify) {
  if (lpNotify->wVKey != VK_SPACE || g_ComCtl32Version < kVersion470) return;
  // Space toggles the focused item's box; when that item is selected, every selected item
  // takes its new state.
  const int iFocused = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  const HOTKEY_RECORD* lpFocused = ListModel_Record(ListModel_RecordAt(iFocused));
  if (!lpFocused) return;
  const DWORD bEnabled = GetEnabledState(lpFocused) ? 0 : 1;
  std::vector<DWORD> records{ListModel_RecordAt(iFocused)};
  if (SendMessageA(g_hListView, LVM_GETITEMSTATE, static_cast<WPARAM>(iFocused), LVIS_SELECTED) & LVIS_SELECTED) {
    for (int iItem = -1; (iItem = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(iItem),
                                                                LVNI_SELECTED))) >= 0;) {
      if (iItem != iFocused) records.push_back(ListModel_RecordAt(iItem));
    }
  }
  SetRecordsEnabled(records, bEnabled);
}

// ---- renaming --------------------------------------------------------------------------------

void ListView_LVN_ENDLABELEDITA(const NMLVDISPINFOA* lpNotify) {
  if (!lpNotify->item.pszText || lpNotify->item.pszText[0] == '\0') return;
  char szName[256] = {};
  // The edit box counts characters, the name field bytes: a long name of double-byte
  // characters is cut where a whole character ends.
  const std::size_t cchName = CharBoundaryLength(lpNotify->item.pszText, sizeof(szName) - 1, CP_ACP);
  memcpy(szName, lpNotify->item.pszText, cchName);
  TrimString(szName, sizeof(szName));
  if (szName[0] == '\0') return;
  const DWORD dwRecord = ListModel_RecordAt(lpNotify->item.iItem);
  const HOTKEY_RECORD* lpRecord = ListModel_Record(dwRecord);
  if (!lpRecord) return;
  HOTKEY_RECORD stRenamed = *lpRecord;
  SetDescription(&stRenamed, szName);
  // A rename changes only the name: no reload for the executor, which does not use names.
  const RECORD_EDIT stEdit = ReplaceRecordEdit(dwRecord, &stRenamed, GetRecordActionData(lpRecord));
  if (!CommitChange(kChangeRename, &stEdit, 1)) return;
  ListModel_Changed(dwRecord);
  RedrawListViewRecord(dwRecord);
  SetItemStatusbarText();
}

int ClearListViewSelection() {
  const int iFocused = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  std::vector<int> others;
  for (int iItem = -1; (iItem = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(iItem),
                                                              LVNI_SELECTED))) >= 0;) {
    if (iItem != iFocused) others.push_back(iItem);
  }
  for (int iItem : others) {
    LVITEMA stState{};
    stState.stateMask = LVIS_SELECTED;
    SendMessageA(g_hListView, LVM_SETITEMSTATE, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stState));
  }
  return 1;
}

void EndLabelEdit() {
  HWND hEdit = g_hListView ? reinterpret_cast<HWND>(SendMessageA(g_hListView, LVM_GETEDITCONTROL, 0, 0)) : nullptr;
  if (!hEdit) return;
  // Enter in the edit box ends the edit as the user would, keeping the typed name.
  SendMessageA(hEdit, WM_KEYDOWN, VK_RETURN, 0);
  if (SendMessageA(g_hListView, LVM_GETEDITCONTROL, 0, 0) && GetFocus() == hEdit) SetFocus(g_hListView);
}

int EditItemText() {
  if (!g_hListView || SendMessageA(g_hListView, LVM_GETEDITCONTROL, 0, 0)) return 1;
  ClearListViewSelection();
  const int iFocused = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  if (iFocused >= 0) {
    SetFocus(g_hListView);
    SendMessageA(g_hListView, LVM_EDITLABELA, static_cast<WPARAM>(iFocused), 0);
  }
  return 1;
}

// ---- deleting ---------------------------------------------------------------------------------

int DeleteItemFromListView(int iItem, DWORD dwRecordNumber) {
  (void)iItem;
  RemoveDeletedItems({dwRecordNumber}, ListModel_ItemOf(dwRecordNumber));
  return 1;
}

int DeleteShortcut() {
  std::vector<DWORD> numbers;
  int iFirstItem = -1;
  for (int iItem = -1; (iItem = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(iItem),
                                                              LVNI_SELECTED))) >= 0;) {
    const DWORD dwRecord = ListModel_RecordAt(iItem);
    if (dwRecord == kNoRecord) continue;
    if (iFirstItem < 0) iFirstItem = iItem;
    numbers.push_back(dwRecord);
  }
  const int iSelected = static_cast<int>(SendMessageA(g_hListView, LVM_GETSELECTEDCOUNT, 0, 0));
  if (iSelected == 0 || numbers.empty()) return 1;
  if (!ConfirmDelete(iSelected, numbers.front())) return 1;

  // The records go first, all of them as one change of the file. When the file cannot be
  // changed (the store has told the user), it is as it was: so is the list, and the executor
  // has nothing to reload. Otherwise the list loses exactly those items, and the executor is
  // told once.
  std::sort(numbers.begin(), numbers.end(), [](DWORD a, DWORD b) { return a > b; });
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::vector<RECORD_EDIT> edits;
  edits.reserve(numbers.size());
  for (DWORD dwNumber : numbers) edits.push_back(DeleteRecordEdit(dwNumber));
  if (!CommitChange(kChangeDelete, edits.data(), static_cast<DWORD>(edits.size()))) return 1;
  std::reverse(numbers.begin(), numbers.end());
  RemoveDeletedItems(numbers, iFirstItem);
  Send_WM_DATAFILEUPDATED();
  return 1;
}

// ---- new and changed shortcuts ------------------------------------------------------------------

int AddRecordToListView(const HOTKEY_RECORD* lpRecord) {
  if (!lpRecord || !g_hListView) return 0;
  const int iNumber = GetRecordNumber(lpRecord);
  if (iNumber < 0) return 0;
  ListSelection stSelection = CaptureListSelection();
  ListModel_Append(static_cast<DWORD>(iNumber));
  ShowListModel(stSelection, false);
  return 1;
}

int ShowNewRecordInListView(const HOTKEY_RECORD* lpRecord) {
  if (!lpRecord || !g_hListView) return 0;
  const int iNumber = GetRecordNumber(lpRecord);
  if (iNumber < 0) return 0;
  // The new item is the last one whatever the sort, until the next re-sort; it is the only
  // selected item, focused and scrolled into view.
  ListModel_Append(static_cast<DWORD>(iNumber));
  ListSelection stSelection;
  stSelection.records.push_back(static_cast<DWORD>(iNumber));
  stSelection.dwFocused = static_cast<DWORD>(iNumber);
  ShowListModel(stSelection, true);
  return ListModel_ItemOf(static_cast<DWORD>(iNumber)) >= 0 ? 1 : 0;
}

int ChangeListViewItemIcon(int iIconIndex, LPCSTR lpszIconFile, int iItem, int iRecord) {
  DWORD dwRecord = iRecord >= 0 ? static_cast<DWORD>(iRecord) : ListModel_RecordAt(iItem);
  if (dwRecord == kNoRecord) dwRecord = ListModel_RecordAt(iItem);
  const int iImage = ListImages_ImageOfLocation(iIconIndex, lpszIconFile);
  if (iImage >= 0) ListModel_SetImage(dwRecord, iImage);
  RedrawListViewRecord(dwRecord);
  return 1;
}

void RefreshListViewRecord(DWORD dwRecord) {
  if (!g_hListView) return;
  if (!ListModel_Relocate()) {
    RefreshListView(&dwRecord, 1);
    return;
  }
  const HOTKEY_RECORD* lpRecord = ListModel_Record(dwRecord);
  if (!lpRecord) return;
  const int iImage = ListImages_ImageOf(lpRecord);
  if (iImage >= 0) ListModel_SetImage(dwRecord, iImage);
  ListModel_Changed(dwRecord);
  RedrawListViewRecord(dwRecord);
  SetItemStatusbarText();
}

void RefreshListView(const DWORD* lpdwSelect, std::size_t cSelect) {
  if (!g_hListView) return;
  ListSelection stSelection;
  if (lpdwSelect) {
    stSelection.records.assign(lpdwSelect, lpdwSelect + cSelect);
    if (cSelect > 0) stSelection.dwFocused = lpdwSelect[0];
  } else {
    stSelection = CaptureListSelection();
  }
  const bool bSearching = ListModel_Searching();
  ListModel_Load();
  ListModel_Sort();
  // What was asked to be selected stays in view while a search is active.
  if (bSearching && lpdwSelect) {
    for (DWORD dwRecord : stSelection.records) ListModel_Changed(dwRecord);
    ListModel_Filter();
  }
  // A selection by numbers that no longer exist keeps what does.
  const DWORD cRecords = ListModel_RecordCount();
  stSelection.records.erase(std::remove_if(stSelection.records.begin(), stSelection.records.end(),
                                           [&](DWORD n) { return n >= cRecords; }),
                            stSelection.records.end());
  if (stSelection.dwFocused >= cRecords) stSelection.dwFocused = kNoRecord;
  if (stSelection.dwFocused == kNoRecord && ListModel_ItemCount() > 0 && !lpdwSelect) {
    stSelection.dwFocused = ListModel_RecordAt(0);
  }
  ShowListModel(stSelection, lpdwSelect != nullptr);
}
