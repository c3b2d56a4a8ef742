// The shortcut list: one item per record, its views, sorting, renaming, check boxes and
// deleting. Every item's lParam and image index equal its record's number.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actions/objects.h"
#include "actions/tools.h"
#include "settings/changes.h"
#include "settings/settings.h"
#include "store/hotkeys.h"
#include "store/textutil.h"
#include "store/win/records.h"

HWND g_hListView = nullptr;

namespace {

HIMAGELIST gs_hLargeIconsImageList = nullptr;
HIMAGELIST gs_hSmallIconsImageList = nullptr;

// Record addresses by number while the list sorts. Finding a record by its number walks
// the file from its start; the comparison asks for two records per call, so a sort of a
// long list would walk it n log n times. The file does not change during a sort, so one
// walk serves the whole sort.
HOTKEY_RECORD** gs_ppSortRecords = nullptr;
DWORD gs_dwSortRecords = 0;
// The text each record is sorted by, made once per sort (kSortTextSize bytes a record, by
// number), for the same reason: a comparison would otherwise make two texts.
char* gs_lpSortTexts = nullptr;

const HOTKEY_RECORD* FindSortRecord(LPARAM lRecord) {
  if (lRecord < 0) return nullptr;
  const auto dwNumber = static_cast<DWORD>(lRecord);
  if (gs_ppSortRecords) return dwNumber < gs_dwSortRecords ? gs_ppSortRecords[dwNumber] : nullptr;
  return GetRecordByNumber(dwNumber);
}

constexpr std::size_t kItemTextSize = 260;
constexpr std::size_t kSortTextSize = 256;
constexpr std::size_t kQuestionSize = 512;

struct ViewStyle {
  UINT uCommand;
  DWORD dwStyle;
};
constexpr ViewStyle kViewStyles[] = {
    {IDC_VIEWLARGEICONS, LVS_ICON},
    {IDC_VIEWSMALLICONS, LVS_SMALLICON},
    {IDC_VIEWLIST, LVS_LIST},
    {IDC_VIEWDETAILS, LVS_REPORT},
};
static_assert(std::size(kViewStyles) == 4);

struct ColumnDef {
  const char* lpszTitle;
  DWORD SETTINGS::*pWidth;
};
constexpr ColumnDef kColumns[] = {
    {"Shortcut", &SETTINGS::ColumnShortcutWidth},
    {"Keys", &SETTINGS::ColumnKeysWidth},
    {"Action", &SETTINGS::ColumnActionWidth},
};
static_assert(std::size(kColumns) == 3);
static_assert(IDC_SORTBYKEYS == IDC_SORTBYNAME + 1 && IDC_SORTBYACTION == IDC_SORTBYNAME + 2);

bool IsInsertionGuardSet() { return GetWindowLongPtrA(g_hListView, GWLP_USERDATA) == 1; }
void SetInsertionGuard(LONG_PTR lValue) { SetWindowLongPtrA(g_hListView, GWLP_USERDATA, lValue); }

LPARAM GetItemParam(int iItem) {
  LVITEMA stItem{};
  stItem.mask = LVIF_PARAM;
  stItem.iItem = iItem;
  if (!SendMessageA(g_hListView, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&stItem))) return -1;
  return stItem.lParam;
}

HOTKEY_RECORD* GetItemRecord(int iItem) {
  const LPARAM lParam = GetItemParam(iItem);
  return lParam < 0 ? nullptr : GetRecordByNumber(static_cast<DWORD>(lParam));
}

void SetItemSubText(int iItem, int iSubItem, LPCSTR lpszText) {
  LVITEMA stItem{};
  stItem.iSubItem = iSubItem;
  stItem.pszText = const_cast<LPSTR>(lpszText);
  SendMessageA(g_hListView, LVM_SETITEMTEXTA, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stItem));
}

// The text of one sort key of a record.
void GetSortText(const HOTKEY_RECORD* lpRecord, LPARAM lSortMode, LPSTR lpszText, std::size_t cbText) {
  lpszText[0] = '\0';
  switch (lSortMode) {
    case IDC_SORTBYNAME:
      if (!GetDescription(lpRecord, lpszText, cbText)) lpszText[0] = '\0';
      break;
    case IDC_SORTBYKEYS: GetHotKeysString(lpRecord, lpszText, cbText); break;
    case IDC_SORTBYACTION: GetActionText(lpRecord, lpszText, cbText); break;
    default: break;
  }
}

// ---- notifications ----------------------------------------------------------------------

void ListView_LVN_COLUMNCLICK(const NMLISTVIEW* lpNotify) {
  if (lpNotify->iSubItem < 0 || lpNotify->iSubItem > 2) return;
  const DWORD dwSortMode = IDC_SORTBYNAME + static_cast<DWORD>(lpNotify->iSubItem);
  if (dwSortMode == g_stSettings.SortMode) {
    ToggleReverseSort();
    return;
  }
  g_stSettings.SortMode = dwSortMode;
  CheckSortMenuItem(g_hMainMenu);
  ResortListViewItems();
}

// The user's click on a check box: the record switched on or off, as one change.
void SwitchRecord(LPARAM lRecord, DWORD bEnabled) {
  const HOTKEY_RECORD* lpRecord = lRecord < 0 ? nullptr : GetRecordByNumber(static_cast<DWORD>(lRecord));
  if (!lpRecord || GetEnabledState(lpRecord) == bEnabled) return;
  HOTKEY_RECORD stSwitched = *lpRecord;
  SetEnabledState(&stSwitched, bEnabled);
  const RECORD_EDIT stEdit = ReplaceRecordEdit(static_cast<DWORD>(lRecord), &stSwitched, GetRecordActionData(lpRecord));
  bool bChanged = false;
  if (!CommitChange(bEnabled ? kChangeSwitchOn : kChangeSwitchOff, &stEdit, 1, &bChanged)) {
    // Refused (the user has been told): the check box goes back to what the file holds.
    PostMessageA(g_hMainWindow, WM_APP_SHOWRECORDSTATE, static_cast<WPARAM>(lRecord), 0);
    return;
  }
  if (bChanged) Send_WM_DATAFILEUPDATED();
}

void ListView_LVN_ITEMCHANGED(const NMLISTVIEW* lpNotify) {
  if (IsInsertionGuardSet()) return;
  if (g_ComCtl32Version >= kVersion470 &&
      ((lpNotify->uOldState ^ lpNotify->uNewState) & LVIS_STATEIMAGEMASK) != 0) {
    const UINT uStateImage = (lpNotify->uNewState & LVIS_STATEIMAGEMASK) >> 12;
    // Only the user's click changes the file: a check box set to what the file holds (by the
    // property sheet, after its own write) writes nothing and reloads nothing.
    SwitchRecord(lpNotify->lParam, uStateImage == 1 ? 0 : 1);
  }
  if (lpNotify->uChanged & LVIF_STATE) {
    SetItemStatusbarText();
    EnableToolbarItemItems();
  }
}

void ListView_LVN_ENDLABELEDITA(const NMLVDISPINFOA* lpNotify) {
  if (!lpNotify->item.pszText || lpNotify->item.pszText[0] == '\0') return;
  char szName[256] = {};
  // The edit box counts characters, the name field bytes: a long name of double-byte
  // characters is cut where a whole character ends.
  const std::size_t cchName = CharBoundaryLength(lpNotify->item.pszText, sizeof(szName) - 1, CP_ACP);
  memcpy(szName, lpNotify->item.pszText, cchName);
  TrimString(szName, sizeof(szName));
  if (szName[0] == '\0') return;
  const LPARAM lRecord = GetItemParam(lpNotify->item.iItem);
  const HOTKEY_RECORD* lpRecord = lRecord < 0 ? nullptr : GetRecordByNumber(static_cast<DWORD>(lRecord));
  if (!lpRecord) return;
  HOTKEY_RECORD stRenamed = *lpRecord;
  SetDescription(&stRenamed, szName);
  // A rename changes only the name: no reload for the executor, which does not use names.
  const RECORD_EDIT stEdit = ReplaceRecordEdit(static_cast<DWORD>(lRecord), &stRenamed, GetRecordActionData(lpRecord));
  if (!CommitChange(kChangeRename, &stEdit, 1)) return;
  SetItemSubText(lpNotify->item.iItem, 0, szName);
}

void ListView_LVN_GETINFOTIPA(NMLVGETINFOTIPA* lpNotify) {
  if (!lpNotify->pszText || lpNotify->cchTextMax <= 0) return;
  HOTKEY_RECORD* lpRecord = GetItemRecord(lpNotify->iItem);
  if (!lpRecord) return;
  const std::size_t cbTip = static_cast<std::size_t>(lpNotify->cchTextMax);
  char szText[kItemTextSize] = {};
  if (lpNotify->dwFlags & LVGIT_UNFOLDED) {
    SafeCopy(lpNotify->pszText, cbTip, "Keys: ");
  } else {
    if (!GetDescription(lpRecord, szText, sizeof(szText))) szText[0] = '\0';
    SafeCopy(lpNotify->pszText, cbTip, szText);
    SafeAppend(lpNotify->pszText, cbTip, "\nKeys: ");
  }
  std::size_t cchUsed = strlen(lpNotify->pszText);
  if (cchUsed + 1 < cbTip) GetHotKeysString(lpRecord, lpNotify->pszText + cchUsed, cbTip - cchUsed);
  SafeAppend(lpNotify->pszText, cbTip, "\nAction: ");
  cchUsed = strlen(lpNotify->pszText);
  if (cchUsed + 1 < cbTip) GetActionText(lpRecord, lpNotify->pszText + cchUsed, cbTip - cchUsed);
}

}  // namespace

std::size_t CharBoundaryLength(const char* lpszText, std::size_t cbMax, UINT uCodePage) {
  std::size_t cch = 0;
  while (cch < cbMax && lpszText[cch] != '\0') {
    const bool bLead = IsDBCSLeadByteEx(uCodePage, static_cast<BYTE>(lpszText[cch])) != FALSE;
    const std::size_t cchChar = bLead && lpszText[cch + 1] != '\0' ? 2 : 1;
    if (cch + cchChar > cbMax) break;
    cch += cchChar;
  }
  return cch;
}

// ---- creating and filling ----------------------------------------------------------------

int AddImageListsToListView() {
  gs_hLargeIconsImageList = ImageList_Create(32, 32, ILC_MASK | ILC_COLOR16, 32, 32);
  gs_hSmallIconsImageList = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR16, 32, 32);
  SendMessageA(g_hListView, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(gs_hLargeIconsImageList));
  SendMessageA(g_hListView, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(gs_hSmallIconsImageList));
  return 1;
}

int AddIconToImageLists(int iIconIndex, LPCSTR lpszIconFile) {
  HICON hLarge = nullptr;
  HICON hSmall = nullptr;
  LoadItemIcon(iIconIndex, lpszIconFile ? lpszIconFile : "", &hLarge, &hSmall);
  const int iImage = ImageList_AddIcon(gs_hLargeIconsImageList, hLarge);
  ImageList_AddIcon(gs_hSmallIconsImageList, hSmall);
  if (hLarge) DestroyIcon(hLarge);
  if (hSmall) DestroyIcon(hSmall);
  return iImage;
}

int ChangeListViewItemIcon(int iIconIndex, LPCSTR lpszIconFile, int iItem, int iImage) {
  HICON hLarge = nullptr;
  HICON hSmall = nullptr;
  LoadItemIcon(iIconIndex, lpszIconFile, &hLarge, &hSmall);
  ImageList_ReplaceIcon(gs_hLargeIconsImageList, iImage, hLarge);
  ImageList_ReplaceIcon(gs_hSmallIconsImageList, iImage, hSmall);
  if (hLarge) DestroyIcon(hLarge);
  if (hSmall) DestroyIcon(hSmall);
  SendMessageA(g_hListView, LVM_REDRAWITEMS, static_cast<WPARAM>(iItem), iItem);
  return 1;
}

int InsertRecordItem(const HOTKEY_RECORD* lpRecord, int iNumber, int iImage) {
  char szText[kItemTextSize] = {};
  if (!GetDescription(lpRecord, szText, sizeof(szText))) szText[0] = '\0';
  LVITEMA stItem{};
  stItem.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  stItem.iItem = iNumber;
  stItem.pszText = szText;
  stItem.iImage = iImage;
  stItem.lParam = iNumber;
  const int iItem = static_cast<int>(SendMessageA(g_hListView, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&stItem)));
  if (iItem < 0) return iItem;
  // The check box after the insertion: with check boxes on, the list gives every new item an
  // unchecked box of its own.
  LVITEMA stState{};
  stState.stateMask = LVIS_STATEIMAGEMASK;
  stState.state = INDEXTOSTATEIMAGEMASK(GetEnabledState(lpRecord) ? 2 : 1);
  SendMessageA(g_hListView, LVM_SETITEMSTATE, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stState));
  GetHotKeysString(lpRecord, szText, sizeof(szText));
  SetItemSubText(iItem, 1, szText);
  szText[0] = '\0';
  GetActionText(lpRecord, szText, sizeof(szText));
  SetItemSubText(iItem, 2, szText);
  return iItem;
}

namespace {

// Appends the record's item behind the last one, with its icon added to both image lists;
// the item's index, or -1. The caller holds the insertion guard.
int AppendRecordItem(const HOTKEY_RECORD* lpRecord) {
  const int iCount = static_cast<int>(SendMessageA(g_hListView, LVM_GETITEMCOUNT, 0, 0));
  char szIconFile[MAX_PATH] = {};
  int iIconIndex = 0;
  if (!GetHotKeyIcon(lpRecord, szIconFile, sizeof(szIconFile), &iIconIndex)) {
    szIconFile[0] = '\0';
    iIconIndex = -kDefaultItemIconId;
  }
  const int iImage = AddIconToImageLists(iIconIndex, szIconFile);
  return InsertRecordItem(lpRecord, iCount, iImage);
}

}  // namespace

int AddRecordToListView(const HOTKEY_RECORD* lpRecord) {
  if (!lpRecord || !g_hListView) return 0;
  SetInsertionGuard(1);
  const int iItem = AppendRecordItem(lpRecord);
  SetItemStatusbarText();
  SetInsertionGuard(0);
  return iItem >= 0 ? 1 : 0;
}

int ShowNewRecordInListView(const HOTKEY_RECORD* lpRecord) {
  if (!lpRecord || !g_hListView) return 0;
  // Drawing off and the change notifications held back until the item is in and selected: a
  // drawing icon view lays out its scroll bars again on every insertion, erasing at once, and
  // every selection change would set the status bar (which draws at once) and the toolbar.
  // So the list lays itself out and draws once, and both bars are set once, at the end.
  SendMessageA(g_hListView, WM_SETREDRAW, FALSE, 0);
  SetInsertionGuard(1);
  const int iItem = AppendRecordItem(lpRecord);
  if (iItem >= 0) {
    LVITEMA stState{};
    stState.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    stState.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(g_hListView, LVM_SETITEMSTATE, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stState));
    ClearListViewSelection();
  }
  SetInsertionGuard(0);
  SendMessageA(g_hListView, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(g_hListView, nullptr, TRUE);
  if (iItem >= 0) SendMessageA(g_hListView, LVM_ENSUREVISIBLE, static_cast<WPARAM>(iItem), FALSE);
  SetItemStatusbarText();
  EnableToolbarItemItems();
  return iItem >= 0 ? 1 : 0;
}

int CreateMainWindowListView() {
  g_hListView = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | LVS_REPORT |
                                    LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | LVS_EDITLABELS,
                                0, 0, 0, 0, g_hMainWindow, nullptr, g_hInstance, nullptr);
  if (!g_hListView) return 0;
  if (g_ComCtl32Version >= kVersion470) {
    DWORD dwExStyle = LVS_EX_CHECKBOXES | LVS_EX_HEADERDRAGDROP;
    if (g_ComCtl32Version >= kVersion471) dwExStyle |= LVS_EX_INFOTIP;
    if (g_ComCtl32Version >= kVersion580) dwExStyle |= LVS_EX_LABELTIP;
    SendMessageA(g_hListView, LVM_SETEXTENDEDLISTVIEWSTYLE, dwExStyle, static_cast<LPARAM>(dwExStyle));
  }
  if (g_ComCtl32Version >= kVersion471) {
    HWND hTooltip = reinterpret_cast<HWND>(SendMessageA(g_hListView, LVM_GETTOOLTIPS, 0, 0));
    if (hTooltip) SetWindowPos(hTooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNA stColumn{};
    stColumn.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    stColumn.fmt = LVCFMT_LEFT;
    stColumn.cx = static_cast<int>(g_stSettings.*kColumns[i].pWidth);
    stColumn.pszText = const_cast<LPSTR>(kColumns[i].lpszTitle);
    stColumn.iSubItem = i;
    SendMessageA(g_hListView, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&stColumn));
  }
  int arrOrder[3] = {static_cast<int>(g_stSettings.Column0), static_cast<int>(g_stSettings.Column1),
                     static_cast<int>(g_stSettings.Column2)};
  SendMessageA(g_hListView, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(arrOrder));
  AddImageListsToListView();
  // Filled, sorted and switched to its view before it draws anything.
  SendMessageA(g_hListView, WM_SETREDRAW, FALSE, 0);
  FillListViewFromDataFile();
  // Setting the view sorts the list, once.
  ChangeListViewMode(g_stSettings.ViewMode);
  LVITEMA stState{};
  stState.stateMask = LVIS_FOCUSED;
  stState.state = LVIS_FOCUSED;
  SendMessageA(g_hListView, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&stState));
  SendMessageA(g_hListView, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(g_hListView, nullptr, TRUE);
  EnableToolbarItemItems();
  return 1;
}

// ---- views and sorting ---------------------------------------------------------------------

int ChangeListViewMode(UINT uViewMode) {
  g_stSettings.ViewMode = uViewMode;
  DWORD dwViewStyle = LVS_ICON;
  for (const ViewStyle& stView : kViewStyles) {
    if (stView.uCommand == uViewMode) dwViewStyle = stView.dwStyle;
  }
  const LONG_PTR lStyle = GetWindowLongPtrA(g_hListView, GWL_STYLE);
  SetWindowLongPtrA(g_hListView, GWL_STYLE,
                    (lStyle & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | static_cast<LONG_PTR>(dwViewStyle));
  CheckViewMenuItem(g_hMainMenu);
  ResortListViewItems();
  return 1;
}

int SetListViewSort(UINT uSortMode) {
  g_stSettings.SortMode = uSortMode;
  CheckSortMenuItem(g_hMainMenu);
  ResortListViewItems();
  return 1;
}

int ToggleShowEnabledFirst() {
  g_stSettings.IsEnabledFirst = g_stSettings.IsEnabledFirst ? 0 : 1;
  CheckMenuItemFlag(g_hMainMenu, IDC_SHOWENABLEDFIRST, g_stSettings.IsEnabledFirst);
  ResortListViewItems();
  return 1;
}

int ToggleReverseSort() {
  g_stSettings.IsReverseSort = g_stSettings.IsReverseSort ? 0 : 1;
  CheckMenuItemFlag(g_hMainMenu, IDC_REVERSESORT, g_stSettings.IsReverseSort);
  ResortListViewItems();
  return 1;
}

int ResortListViewItems() {
  const DWORD dwCount = GetNumberOfRecords();
  gs_ppSortRecords = dwCount ? static_cast<HOTKEY_RECORD**>(HeapAlloc(GetProcessHeap(), 0, dwCount * sizeof(HOTKEY_RECORD*)))
                             : nullptr;
  gs_dwSortRecords = 0;
  if (gs_ppSortRecords) {
    for (HOTKEY_RECORD* lpRecord = GetRecordByNumber(0); lpRecord && gs_dwSortRecords < dwCount;
         lpRecord = GetNextRecord(lpRecord)) {
      gs_ppSortRecords[gs_dwSortRecords++] = lpRecord;
    }
  }
  const LPARAM lSortMode = static_cast<LPARAM>(g_stSettings.SortMode);
  const bool bByText = lSortMode == IDC_SORTBYNAME || lSortMode == IDC_SORTBYKEYS || lSortMode == IDC_SORTBYACTION;
  if (bByText && gs_dwSortRecords) {
    gs_lpSortTexts = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, std::size_t{gs_dwSortRecords} * kSortTextSize));
    for (DWORD i = 0; gs_lpSortTexts && i < gs_dwSortRecords; ++i) {
      GetSortText(gs_ppSortRecords[i], lSortMode, gs_lpSortTexts + std::size_t{i} * kSortTextSize, kSortTextSize);
    }
  }
  SendMessageA(g_hListView, LVM_SORTITEMS, g_stSettings.SortMode, reinterpret_cast<LPARAM>(ListViewCompareFunc));
  if (gs_lpSortTexts) HeapFree(GetProcessHeap(), 0, gs_lpSortTexts);
  gs_lpSortTexts = nullptr;
  if (gs_ppSortRecords) HeapFree(GetProcessHeap(), 0, gs_ppSortRecords);
  gs_ppSortRecords = nullptr;
  gs_dwSortRecords = 0;
  return 1;
}

int CALLBACK ListViewCompareFunc(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort) {
  const HOTKEY_RECORD* lpRecordA = FindSortRecord(lParam1);
  const HOTKEY_RECORD* lpRecordB = FindSortRecord(lParam2);
  if (!lpRecordA || !lpRecordB) return 0;
  if (g_stSettings.IsEnabledFirst) {
    const bool bEnabledA = GetEnabledState(lpRecordA) != 0;
    const bool bEnabledB = GetEnabledState(lpRecordB) != 0;
    // The grouping stays as it is when the order is reversed.
    if (bEnabledA != bEnabledB) return bEnabledA ? -1 : 1;
  }
  if (lParamSort == IDC_SORTBYNAME || lParamSort == IDC_SORTBYKEYS || lParamSort == IDC_SORTBYACTION) {
    int iResult = 0;
    if (gs_lpSortTexts) {
      // Both numbers are below gs_dwSortRecords: FindSortRecord found their records.
      iResult = lstrcmpiA(gs_lpSortTexts + static_cast<std::size_t>(lParam1) * kSortTextSize,
                          gs_lpSortTexts + static_cast<std::size_t>(lParam2) * kSortTextSize);
    } else {
      char szTextA[kSortTextSize] = {};
      char szTextB[kSortTextSize] = {};
      GetSortText(lpRecordA, lParamSort, szTextA, sizeof(szTextA));
      GetSortText(lpRecordB, lParamSort, szTextB, sizeof(szTextB));
      iResult = lstrcmpiA(szTextA, szTextB);
    }
    return g_stSettings.IsReverseSort ? -iResult : iResult;
  }
  return static_cast<int>(lParam1 - lParam2);
}

// ---- renaming and deleting -----------------------------------------------------------------

int ClearListViewSelection() {
  const int iFocused = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  int iItem = -1;
  while ((iItem = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(iItem),
                                                LVNI_SELECTED))) >= 0) {
    if (iItem == iFocused) continue;
    LVITEMA stState{};
    stState.stateMask = LVIS_SELECTED;
    SendMessageA(g_hListView, LVM_SETITEMSTATE, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stState));
  }
  return 1;
}

void ShowRecordCheckState(DWORD dwRecord) {
  const HOTKEY_RECORD* lpRecord = GetRecordByNumber(dwRecord);
  if (!g_hListView || !lpRecord) return;
  LVFINDINFOA stFind{};
  stFind.flags = LVFI_PARAM;
  stFind.lParam = static_cast<LPARAM>(dwRecord);
  const auto iItem = static_cast<int>(SendMessageA(g_hListView, LVM_FINDITEMA, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>(&stFind)));
  if (iItem < 0) return;
  LVITEMA stState{};
  stState.stateMask = LVIS_STATEIMAGEMASK;
  stState.state = INDEXTOSTATEIMAGEMASK(GetEnabledState(lpRecord) ? 2 : 1);
  SendMessageA(g_hListView, LVM_SETITEMSTATE, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stState));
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

int DeleteItemFromListView(int iItem, DWORD dwRecordNumber) {
  const int iCount = static_cast<int>(SendMessageA(g_hListView, LVM_GETITEMCOUNT, 0, 0));
  SendMessageA(g_hListView, LVM_DELETEITEM, static_cast<WPARAM>(iItem), 0);
  ImageList_Remove(gs_hLargeIconsImageList, static_cast<int>(dwRecordNumber));
  ImageList_Remove(gs_hSmallIconsImageList, static_cast<int>(dwRecordNumber));
  const LPARAM lRecord = static_cast<LPARAM>(dwRecordNumber);
  for (int i = 0; i < iCount - 1; ++i) {
    LVITEMA stItem{};
    stItem.mask = LVIF_IMAGE | LVIF_PARAM;
    stItem.iItem = i;
    if (!SendMessageA(g_hListView, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&stItem))) continue;
    bool bChanged = false;
    if (stItem.iImage > static_cast<int>(dwRecordNumber)) {
      --stItem.iImage;
      bChanged = true;
    }
    if (stItem.lParam > lRecord) {
      --stItem.lParam;
      bChanged = true;
    }
    if (bChanged) SendMessageA(g_hListView, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&stItem));
  }
  if (g_ComCtl32Version < kVersion470 && iCount > 1) {
    const int iFocus = iItem < iCount - 1 ? iItem : iItem - 1;
    LVITEMA stState{};
    stState.stateMask = LVIS_FOCUSED;
    stState.state = LVIS_FOCUSED;
    SendMessageA(g_hListView, LVM_SETITEMSTATE, static_cast<WPARAM>(iFocus), reinterpret_cast<LPARAM>(&stState));
  }
  SetItemStatusbarText();
  return 1;
}

namespace {

// Asks whether the selected shortcuts may go: the name of the one, or the count of several.
bool ConfirmDelete(int iSelected, LPARAM lFirstRecord) {
  char szQuestion[kQuestionSize] = {};
  if (iSelected == 1) {
    char szName[kItemTextSize] = {};
    const HOTKEY_RECORD* lpRecord = lFirstRecord < 0 ? nullptr : GetRecordByNumber(static_cast<DWORD>(lFirstRecord));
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

// Takes the items of the deleted records (numbers in descending order) out of the list and
// their images out of both image lists, and renumbers the rest in one pass: a record keeps
// its place among the others, so its new number is the old one less the deleted numbers
// below it.
void RemoveDeletedItems(const std::vector<DWORD>& deleted) {
  std::vector<DWORD> ascending(deleted.rbegin(), deleted.rend());
  int iLastRemoved = -1;
  for (int i = static_cast<int>(SendMessageA(g_hListView, LVM_GETITEMCOUNT, 0, 0)) - 1; i >= 0; --i) {
    LVITEMA stItem{};
    stItem.mask = LVIF_IMAGE | LVIF_PARAM;
    stItem.iItem = i;
    if (!SendMessageA(g_hListView, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&stItem)) || stItem.lParam < 0) continue;
    const auto dwRecord = static_cast<DWORD>(stItem.lParam);
    const auto below = std::lower_bound(ascending.begin(), ascending.end(), dwRecord);
    if (below != ascending.end() && *below == dwRecord) {
      SendMessageA(g_hListView, LVM_DELETEITEM, static_cast<WPARAM>(i), 0);
      iLastRemoved = i;
      continue;
    }
    // The image index moves down like the number (they are equal; each is renumbered on its own).
    const auto ImagesBelow = [&](int iImage) {
      return iImage < 0 ? 0 : std::lower_bound(ascending.begin(), ascending.end(), static_cast<DWORD>(iImage)) - ascending.begin();
    };
    const auto lShift = static_cast<LPARAM>(below - ascending.begin());
    const auto iImageShift = static_cast<int>(ImagesBelow(stItem.iImage));
    if (lShift == 0 && iImageShift == 0) continue;
    stItem.lParam -= lShift;
    stItem.iImage -= iImageShift;
    SendMessageA(g_hListView, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&stItem));
  }
  // The images behind each deleted one move down over it, and the lists are cut once at the
  // end: removing images one by one rebuilds a whole image list each time.
  for (HIMAGELIST hList : {gs_hLargeIconsImageList, gs_hSmallIconsImageList}) {
    const int iImages = ImageList_GetImageCount(hList);
    int iTo = 0;
    std::size_t cPassed = 0;
    for (int iFrom = 0; iFrom < iImages; ++iFrom) {
      if (cPassed < ascending.size() && ascending[cPassed] == static_cast<DWORD>(iFrom)) {
        ++cPassed;
        continue;
      }
      if (iTo != iFrom) ImageList_Copy(hList, iTo, hList, iFrom, ILCF_MOVE);
      ++iTo;
    }
    ImageList_SetImageCount(hList, static_cast<UINT>(iTo));
  }
  const int iCount = static_cast<int>(SendMessageA(g_hListView, LVM_GETITEMCOUNT, 0, 0));
  if (g_ComCtl32Version < kVersion470 && iCount > 0 && iLastRemoved >= 0) {
    LVITEMA stState{};
    stState.stateMask = LVIS_FOCUSED;
    stState.state = LVIS_FOCUSED;
    SendMessageA(g_hListView, LVM_SETITEMSTATE, static_cast<WPARAM>(std::min(iLastRemoved, iCount - 1)),
                 reinterpret_cast<LPARAM>(&stState));
  }
}

}  // namespace

int DeleteShortcut() {
  std::vector<DWORD> numbers;
  for (int iItem = -1; (iItem = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(iItem),
                                                              LVNI_SELECTED))) >= 0;) {
    const LPARAM lRecord = GetItemParam(iItem);
    if (lRecord >= 0) numbers.push_back(static_cast<DWORD>(lRecord));
  }
  const int iSelected = static_cast<int>(SendMessageA(g_hListView, LVM_GETSELECTEDCOUNT, 0, 0));
  if (iSelected == 0 || numbers.empty()) return 1;
  if (!ConfirmDelete(iSelected, static_cast<LPARAM>(numbers.front()))) return 1;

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
  const std::vector<DWORD>& deleted = numbers;
  // Many items go: the list is hidden meanwhile (a visible list scrolls its rows up at each
  // deletion, drawing off or not, which under Wine costs milliseconds per item) and its item
  // notifications are held back; the status bar and the toolbar are brought up to date once.
  const bool bMany = deleted.size() > 1;
  const bool bHadFocus = GetFocus() == g_hListView;
  SendMessageA(g_hListView, WM_SETREDRAW, FALSE, 0);
  SetInsertionGuard(1);
  if (bMany) ShowWindow(g_hListView, SW_HIDE);
  RemoveDeletedItems(deleted);
  if (bMany) ShowWindow(g_hListView, SW_SHOWNA);
  SetInsertionGuard(0);
  SendMessageA(g_hListView, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(g_hListView, nullptr, TRUE);
  if (bHadFocus) SetFocus(g_hListView);
  SetItemStatusbarText();
  EnableToolbarItemItems();
  Send_WM_DATAFILEUPDATED();
  return 1;
}

void ReadListViewColumnWidths() {
  if (!g_hListView || (GetWindowLongPtrA(g_hListView, GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT) return;
  for (int i = 0; i < 3; ++i) {
    const LRESULT lWidth = SendMessageA(g_hListView, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0);
    if (lWidth > 0) g_stSettings.*kColumns[i].pWidth = static_cast<DWORD>(lWidth);
  }
}

// ---- notifications -----------------------------------------------------------------------

int ListView_WM_NOTIFY(const NMHDR* lpHeader, LRESULT* lpResult) {
  switch (lpHeader->code) {
    case LVN_ITEMCHANGED:
      ListView_LVN_ITEMCHANGED(reinterpret_cast<const NMLISTVIEW*>(lpHeader));
      *lpResult = 0;
      return 1;
    case LVN_COLUMNCLICK:
      ListView_LVN_COLUMNCLICK(reinterpret_cast<const NMLISTVIEW*>(lpHeader));
      *lpResult = 0;
      return 1;
    case LVN_BEGINLABELEDITA: {
      HWND hEdit = reinterpret_cast<HWND>(SendMessageA(g_hListView, LVM_GETEDITCONTROL, 0, 0));
      if (hEdit) SendMessageA(hEdit, EM_LIMITTEXT, 255, 0);
      *lpResult = 0;
      return 1;
    }
    case LVN_ENDLABELEDITA:
      ListView_LVN_ENDLABELEDITA(reinterpret_cast<const NMLVDISPINFOA*>(lpHeader));
      // The list never takes the raw text: the item already shows the trimmed name.
      *lpResult = 0;
      return 1;
    case LVN_ITEMACTIVATE:
      if (SendMessageA(g_hListView, LVM_GETSELECTEDCOUNT, 0, 0) == 1) {
        SendMessageA(g_hMainWindow, WM_COMMAND, IDC_PROPERTIES, 0);
      }
      *lpResult = 0;
      return 1;
    case LVN_GETINFOTIPA:
      ListView_LVN_GETINFOTIPA(reinterpret_cast<NMLVGETINFOTIPA*>(const_cast<NMHDR*>(lpHeader)));
      *lpResult = 0;
      return 1;
    default: return 0;
  }
}
