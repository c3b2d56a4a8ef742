// The shortcut list: an owner-data list control over the list model (listview_model.cpp),
// its columns, views and sorting, the selection kept across re-sorts and searches, and the
// list's notifications. Renaming, check boxes, deleting and refreshing are in
// listview_edit.cpp; menus and the background picture in listview_bg.cpp.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actions/dpi.h"
#include "actions/objects.h"
#include "settings/listview_columns.h"
#include "settings/listview_images.h"
#include "settings/listview_internal.h"
#include "settings/listview_model.h"
#include "settings/settings.h"
#include "store/hotkeys.h"
#include "store/textutil.h"
#include "store/win/records.h"

HWND g_hListView = nullptr;

namespace {

constexpr std::size_t kItemTextSize = 260;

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

// Selected records that the search hides: they are selected again when the search shows
// them, until the user selects otherwise.
std::vector<DWORD> gs_hiddenSelection;
ListOverlayProvider gs_pfnOverlay = nullptr;

// The check boxes: the state images 1 (unchecked) and 2 (checked), drawn as the system
// draws a check box. The list holds them as its state image list (LVSIL_STATE), and the
// state of every item comes from its record through LVN_GETDISPINFO. The list has no
// LVS_EX_CHECKBOXES: an owner-data list keeps no state images of its own, and Windows and
// Wine differ in what they do with a click on one; the program toggles the record itself on
// a click on the box and on Space (listview_edit.cpp).
HIMAGELIST CreateCheckBoxImages() {
  const int cx = GetSystemMetrics(SM_CXSMICON);
  const int cy = GetSystemMetrics(SM_CYSMICON);
  HIMAGELIST hList = ImageList_Create(cx, cy, ILC_COLOR32 | ILC_MASK, 2, 0);
  if (!hList) return nullptr;
  HDC hScreen = GetDC(nullptr);
  HDC hDC = CreateCompatibleDC(hScreen);
  HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, cx * 2, cy);
  HBITMAP hMask = CreateBitmap(cx * 2, cy, 1, 1, nullptr);
  if (hDC && hBitmap && hMask) {
    // The box of a check box of the small icon size, centred in its image; around it the
    // image is transparent, so that the list's own colour shows there whatever it is.
    const int cxyBox = std::min(cx, cy) - 3;
    const auto BoxOf = [&](int i) {
      RECT rcBox{i * cx + (cx - cxyBox) / 2, (cy - cxyBox) / 2, 0, 0};
      rcBox.right = rcBox.left + cxyBox;
      rcBox.bottom = rcBox.top + cxyBox;
      return rcBox;
    };
    HGDIOBJ hOld = SelectObject(hDC, hBitmap);
    RECT rcAll{0, 0, cx * 2, cy};
    FillRect(hDC, &rcAll, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (int i = 0; i < 2; ++i) {
      RECT rcBox = BoxOf(i);
      DrawFrameControl(hDC, &rcBox, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (i == 1 ? DFCS_CHECKED : 0));
    }
    SelectObject(hDC, hMask);
    FillRect(hDC, &rcAll, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int i = 0; i < 2; ++i) {
      const RECT rcBox = BoxOf(i);
      FillRect(hDC, &rcBox, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    SelectObject(hDC, hOld);
    ImageList_Add(hList, hBitmap, hMask);
  }
  if (hMask) DeleteObject(hMask);
  if (hBitmap) DeleteObject(hBitmap);
  if (hDC) DeleteDC(hDC);
  ReleaseDC(nullptr, hScreen);
  return hList;
}

// Stores the view and gives the list its style; any other command than the four views gives
// the large icons, with no view checked.
void SetViewStyle(UINT uViewMode) {
  g_stSettings.ViewMode = uViewMode;
  DWORD dwViewStyle = LVS_ICON;
  for (const ViewStyle& stView : kViewStyles) {
    if (stView.uCommand == uViewMode) dwViewStyle = stView.dwStyle;
  }
  const LONG_PTR lStyle = GetWindowLongPtrA(g_hListView, GWL_STYLE);
  SetWindowLongPtrA(g_hListView, GWL_STYLE,
                    (lStyle & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | static_cast<LONG_PTR>(dwViewStyle));
  CheckViewMenuItem(g_hMainMenu);
}

void SetItemStateOf(int iItem, UINT uMask, UINT uState) {
  LVITEMA stState{};
  stState.stateMask = uMask;
  stState.state = uState;
  SendMessageA(g_hListView, LVM_SETITEMSTATE, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stState));
}

// ---- notifications ----------------------------------------------------------------------

void ListView_LVN_GETDISPINFOA(NMLVDISPINFOA* lpInfo) {
  LVITEMA& stItem = lpInfo->item;
  const DWORD dwRecord = ListModel_RecordAt(stItem.iItem);
  if ((stItem.mask & LVIF_TEXT) && stItem.pszText && stItem.cchTextMax > 0) {
    ListModel_ColumnText(dwRecord, stItem.iSubItem, stItem.pszText, static_cast<std::size_t>(stItem.cchTextMax));
  }
  if (dwRecord == kNoRecord) return;
  if (stItem.mask & LVIF_IMAGE) stItem.iImage = ListModel_Image(dwRecord);
  if (stItem.mask & LVIF_PARAM) stItem.lParam = static_cast<LPARAM>(dwRecord);
  if (stItem.mask & LVIF_STATE) {
    const HOTKEY_RECORD* lpRecord = ListModel_Record(dwRecord);
    UINT uState = 0;
    if (lpRecord && g_ComCtl32Version >= kVersion470) uState |= static_cast<UINT>(INDEXTOSTATEIMAGEMASK(GetEnabledState(lpRecord) ? 2 : 1));
    if (gs_pfnOverlay) uState |= INDEXTOOVERLAYMASK(gs_pfnOverlay(dwRecord) & 15);
    const UINT uMask = stItem.stateMask & (LVIS_STATEIMAGEMASK | LVIS_OVERLAYMASK);
    stItem.state = (stItem.state & ~uMask) | (uState & uMask);
  }
}

// The wide form, should the list ask in it: the same, with the text converted.
void ListView_LVN_GETDISPINFOW(NMLVDISPINFOW* lpInfo) {
  LVITEMW& stItem = lpInfo->item;
  NMLVDISPINFOA stNarrow{};
  char szText[kItemTextSize] = {};
  stNarrow.item.mask = stItem.mask;
  stNarrow.item.iItem = stItem.iItem;
  stNarrow.item.iSubItem = stItem.iSubItem;
  stNarrow.item.state = stItem.state;
  stNarrow.item.stateMask = stItem.stateMask;
  stNarrow.item.pszText = szText;
  stNarrow.item.cchTextMax = static_cast<int>(sizeof(szText));
  ListView_LVN_GETDISPINFOA(&stNarrow);
  if ((stItem.mask & LVIF_TEXT) && stItem.pszText && stItem.cchTextMax > 0) {
    if (!MultiByteToWideChar(CP_ACP, 0, szText, -1, stItem.pszText, stItem.cchTextMax)) stItem.pszText[0] = L'\0';
    stItem.pszText[stItem.cchTextMax - 1] = L'\0';
  }
  if (stItem.mask & LVIF_IMAGE) stItem.iImage = stNarrow.item.iImage;
  if (stItem.mask & LVIF_PARAM) stItem.lParam = stNarrow.item.lParam;
  if (stItem.mask & LVIF_STATE) stItem.state = stNarrow.item.state;
}

// Type-ahead: the next item from iStart whose name starts with (or is) the typed text.
int FindItemByName(const char* lpszText, UINT uFlags, int iStart) {
  const int iCount = ListModel_ItemCount();
  if (iCount == 0 || !lpszText) return -1;
  const std::size_t cchText = strlen(lpszText);
  const bool bPartial = (uFlags & LVFI_PARTIAL) != 0;
  if (iStart < 0 || iStart >= iCount) iStart = 0;
  const int iLast = (uFlags & LVFI_WRAP) ? iStart + iCount : iCount;
  char szName[kItemTextSize];
  for (int i = iStart; i < iLast; ++i) {
    const int iItem = i % iCount;
    ListModel_ColumnText(ListModel_RecordAt(iItem), 0, szName, sizeof(szName));
    const int iLength = static_cast<int>(bPartial ? cchText : strlen(szName) + 1);
    if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, szName, bPartial ? std::min(iLength, static_cast<int>(strlen(szName))) : -1,
                       lpszText, bPartial ? static_cast<int>(cchText) : -1) == CSTR_EQUAL) {
      return iItem;
    }
  }
  return -1;
}

LRESULT ListView_LVN_ODFINDITEM(const NMHDR* lpHeader) {
  if (lpHeader->code == LVN_ODFINDITEMA) {
    const auto* lpFind = reinterpret_cast<const NMLVFINDITEMA*>(lpHeader);
    if (!(lpFind->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL))) return -1;
    return FindItemByName(lpFind->lvfi.psz, lpFind->lvfi.flags, lpFind->iStart);
  }
  const auto* lpFind = reinterpret_cast<const NMLVFINDITEMW*>(lpHeader);
  if (!(lpFind->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !lpFind->lvfi.psz) return -1;
  char szText[kItemTextSize] = {};
  if (!WideCharToMultiByte(CP_ACP, 0, lpFind->lvfi.psz, -1, szText, sizeof(szText), nullptr, nullptr)) return -1;
  return FindItemByName(szText, lpFind->lvfi.flags, lpFind->iStart);
}

void ListView_LVN_COLUMNCLICK(const NMLISTVIEW* lpNotify) {
  if (lpNotify->iSubItem < 0 || lpNotify->iSubItem >= kListColumnCount) return;
  const UINT uSortMode = kListColumns[lpNotify->iSubItem].uSortCommand;
  if (uSortMode == 0) return;
  if (uSortMode == g_stSettings.SortMode) {
    ToggleReverseSort();
    return;
  }
  g_stSettings.SortMode = uSortMode;
  CheckSortMenuItem(g_hMainMenu);
  ResortListViewItems();
}

// Selection or focus changed: the bars follow. A change the user made ends what the search
// kept selected out of view.
void ListView_SelectionChanged() {
  if (IsListInsertionGuardSet()) return;
  gs_hiddenSelection.clear();
  SetItemStatusbarText();
  EnableToolbarItemItems();
}

void ListView_LVN_ITEMCHANGED(const NMLISTVIEW* lpNotify) {
  if (lpNotify->uChanged & LVIF_STATE) ListView_SelectionChanged();
}

void ListView_LVN_GETINFOTIPA(NMLVGETINFOTIPA* lpNotify) {
  if (!lpNotify->pszText || lpNotify->cchTextMax <= 0) return;
  HOTKEY_RECORD* lpRecord = ListModel_Record(ListModel_RecordAt(lpNotify->iItem));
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

// ---- the items and the selection ------------------------------------------------------------

bool IsListInsertionGuardSet() { return g_hListView && GetWindowLongPtrA(g_hListView, GWLP_USERDATA) == 1; }
void SetListInsertionGuard(LONG_PTR lValue) { SetWindowLongPtrA(g_hListView, GWLP_USERDATA, lValue); }

DWORD GetListViewItemRecord(int iItem) { return ListModel_RecordAt(iItem); }
int GetListViewRecordItem(DWORD dwRecord) { return ListModel_ItemOf(dwRecord); }

void SetListViewOverlayProvider(ListOverlayProvider pfnOverlay) {
  gs_pfnOverlay = pfnOverlay;
  if (g_hListView) InvalidateRect(g_hListView, nullptr, TRUE);
}

bool SetListViewOverlayImage(int iOverlay, HICON hLarge, HICON hSmall) {
  return ListImages_SetOverlay(iOverlay, hLarge, hSmall);
}

ListSelection CaptureListSelection() {
  ListSelection stSelection;
  stSelection.records = gs_hiddenSelection;
  for (int iItem = -1; (iItem = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(iItem),
                                                              LVNI_SELECTED))) >= 0;) {
    const DWORD dwRecord = ListModel_RecordAt(iItem);
    if (dwRecord != kNoRecord) stSelection.records.push_back(dwRecord);
  }
  const int iFocused = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  stSelection.dwFocused = ListModel_RecordAt(iFocused);
  return stSelection;
}

void ShowListModel(const ListSelection& stSelection, bool bScrollToFirst) {
  if (!g_hListView) return;
  SetListInsertionGuard(1);
  // The control keeps selection and focus by item index, which the new items no longer
  // mean: both are cleared, the count set, and the records' items selected again.
  const int iFocused = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  if (iFocused >= 0) SetItemStateOf(iFocused, LVIS_FOCUSED, 0);
  if (SendMessageA(g_hListView, LVM_GETSELECTEDCOUNT, 0, 0) > 0) SetItemStateOf(-1, LVIS_SELECTED, 0);
  SendMessageA(g_hListView, LVM_SETITEMCOUNT, static_cast<WPARAM>(ListModel_ItemCount()), LVSICF_NOSCROLL);
  gs_hiddenSelection.clear();
  int iFirst = -1;
  for (DWORD dwRecord : stSelection.records) {
    const int iItem = ListModel_ItemOf(dwRecord);
    if (iItem < 0) {
      if (ListModel_Searching() && dwRecord < ListModel_RecordCount()) gs_hiddenSelection.push_back(dwRecord);
      continue;
    }
    SetItemStateOf(iItem, LVIS_SELECTED, LVIS_SELECTED);
    if (iFirst < 0 || iItem < iFirst) iFirst = iItem;
  }
  int iFocus = ListModel_ItemOf(stSelection.dwFocused);
  if (iFocus < 0) iFocus = iFirst;
  if (iFocus >= 0) SetItemStateOf(iFocus, LVIS_FOCUSED, LVIS_FOCUSED);
  // A selection held out of view stays out of view until the search shows it.
  std::sort(gs_hiddenSelection.begin(), gs_hiddenSelection.end());
  gs_hiddenSelection.erase(std::unique(gs_hiddenSelection.begin(), gs_hiddenSelection.end()), gs_hiddenSelection.end());
  SetListInsertionGuard(0);
  InvalidateRect(g_hListView, nullptr, TRUE);
  if (bScrollToFirst && iFirst >= 0) SendMessageA(g_hListView, LVM_ENSUREVISIBLE, static_cast<WPARAM>(iFirst), FALSE);
  SetItemStatusbarText();
  EnableToolbarItemItems();
}

void RedrawListViewRecord(DWORD dwRecord) {
  const int iItem = ListModel_ItemOf(dwRecord);
  if (iItem >= 0) SendMessageA(g_hListView, LVM_REDRAWITEMS, static_cast<WPARAM>(iItem), iItem);
}

int ListViewSearchedCount() { return ListModel_Searching() ? ListModel_ItemCount() : -1; }

// ---- creating --------------------------------------------------------------------------------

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

int AddImageListsToListView() {
  ListImages_Create();
  return 1;
}

int AddIconToImageLists(int iIconIndex, LPCSTR lpszIconFile) { return ListImages_ImageOfLocation(iIconIndex, lpszIconFile); }

int CreateMainWindowListView() {
  g_hListView = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | LVS_REPORT |
                                    LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | LVS_EDITLABELS | LVS_OWNERDATA,
                                0, 0, 0, 0, g_hMainWindow, nullptr, g_hInstance, nullptr);
  if (!g_hListView) return 0;
  if (g_ComCtl32Version >= kVersion470) {
    DWORD dwExStyle = LVS_EX_HEADERDRAGDROP;
    if (g_ComCtl32Version >= kVersion471) dwExStyle |= LVS_EX_INFOTIP;
    if (g_ComCtl32Version >= kVersion580) dwExStyle |= LVS_EX_LABELTIP;
    SendMessageA(g_hListView, LVM_SETEXTENDEDLISTVIEWSTYLE, dwExStyle, static_cast<LPARAM>(dwExStyle));
    HIMAGELIST hCheckBoxes = CreateCheckBoxImages();
    if (hCheckBoxes) SendMessageA(g_hListView, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(hCheckBoxes));
  }
  // Check boxes and overlays come from the records, like the texts.
  SendMessageA(g_hListView, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK | LVIS_OVERLAYMASK, 0);
  if (g_ComCtl32Version >= kVersion471) {
    HWND hTooltip = reinterpret_cast<HWND>(SendMessageA(g_hListView, LVM_GETTOOLTIPS, 0, 0));
    if (hTooltip) SetWindowPos(hTooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  int arrOrder[kListColumnCount] = {};
  for (int i = 0; i < kListColumnCount; ++i) {
    LVCOLUMNA stColumn{};
    stColumn.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    stColumn.fmt = LVCFMT_LEFT;
    // The widths are kept at 96 DPI.
    stColumn.cx = ScaleForDpi(static_cast<int>(g_stSettings.*kListColumns[i].pWidth));
    stColumn.pszText = const_cast<LPSTR>(kListColumns[i].lpszTitle);
    stColumn.iSubItem = i;
    SendMessageA(g_hListView, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&stColumn));
    arrOrder[i] = static_cast<int>(g_stSettings.*kListColumns[i].pOrder);
  }
  SendMessageA(g_hListView, LVM_SETCOLUMNORDERARRAY, kListColumnCount, reinterpret_cast<LPARAM>(arrOrder));
  AddImageListsToListView();
  ListModel_Clear();
  ListModel_Load();
  // The view and the sort before the list has any item: nothing is drawn twice.
  SetViewStyle(g_stSettings.ViewMode);
  ListModel_Sort();
  SetListInsertionGuard(1);
  SendMessageA(g_hListView, LVM_SETITEMCOUNT, static_cast<WPARAM>(ListModel_ItemCount()), 0);
  if (ListModel_ItemCount() > 0) SetItemStateOf(0, LVIS_FOCUSED, LVIS_FOCUSED);
  SetListInsertionGuard(0);
  SetItemStatusbarText();
  EnableToolbarItemItems();
  return 1;
}

void DestroyListViewModel() {
  ListModel_Clear();
  ListImages_Reset();
  gs_hiddenSelection.clear();
}

// ---- views and sorting ---------------------------------------------------------------------

int ChangeListViewMode(UINT uViewMode) {
  SetViewStyle(uViewMode);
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
  if (!g_hListView) return 1;
  const ListSelection stSelection = CaptureListSelection();
  ListModel_Sort();
  ShowListModel(stSelection, false);
  return 1;
}

int CALLBACK ListViewCompareFunc(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort) {
  const HOTKEY_RECORD* lpRecordA = lParam1 < 0 ? nullptr : ListModel_Record(static_cast<DWORD>(lParam1));
  const HOTKEY_RECORD* lpRecordB = lParam2 < 0 ? nullptr : ListModel_Record(static_cast<DWORD>(lParam2));
  if (!lpRecordA || !lpRecordB) return 0;
  if (g_stSettings.IsEnabledFirst) {
    const bool bEnabledA = GetEnabledState(lpRecordA) != 0;
    const bool bEnabledB = GetEnabledState(lpRecordB) != 0;
    if (bEnabledA != bEnabledB) return bEnabledA ? -1 : 1;
  }
  const int iColumn = ListColumnOfSort(static_cast<UINT>(lParamSort));
  if (iColumn < 0) return static_cast<int>(lParam1 - lParam2);
  char szTextA[kItemTextSize] = {};
  char szTextB[kItemTextSize] = {};
  kListColumns[iColumn].pfnText(lpRecordA, szTextA, sizeof(szTextA));
  kListColumns[iColumn].pfnText(lpRecordB, szTextB, sizeof(szTextB));
  const int iResult = lstrcmpiA(szTextA, szTextB);
  return g_stSettings.IsReverseSort ? -iResult : iResult;
}

// ---- the search ------------------------------------------------------------------------------

void SetListViewSearch(LPCSTR lpszText) {
  if (!g_hListView) return;
  std::string folded = lpszText ? lpszText : "";
  if (!folded.empty()) CharLowerBuffA(folded.data(), static_cast<DWORD>(folded.size()));
  const ListSelection stSelection = CaptureListSelection();
  ListModel_SetSearch(folded);
  ListModel_Filter();
  ShowListModel(stSelection, false);
}

void PrepareListViewSearch() { ListModel_PrepareSearch(); }

// ---- columns ---------------------------------------------------------------------------------

void ReadListViewColumnWidths() {
  if (!g_hListView || (GetWindowLongPtrA(g_hListView, GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT) return;
  for (int i = 0; i < kListColumnCount; ++i) {
    const LRESULT lWidth = SendMessageA(g_hListView, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0);
    if (lWidth > 0) g_stSettings.*kListColumns[i].pWidth = static_cast<DWORD>(UnscaleForDpi(static_cast<int>(lWidth)));
  }
}

void ReadListViewColumnOrder() {
  int arrOrder[kListColumnCount] = {};
  if (!g_hListView || !SendMessageA(g_hListView, LVM_GETCOLUMNORDERARRAY, kListColumnCount, reinterpret_cast<LPARAM>(arrOrder))) {
    return;
  }
  for (int i = 0; i < kListColumnCount; ++i) g_stSettings.*kListColumns[i].pOrder = static_cast<DWORD>(arrOrder[i]);
}

// ---- notifications -----------------------------------------------------------------------

int ListView_WM_NOTIFY(const NMHDR* lpHeader, LRESULT* lpResult) {
  *lpResult = 0;
  switch (lpHeader->code) {
    case LVN_GETDISPINFOA:
      ListView_LVN_GETDISPINFOA(reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(lpHeader)));
      return 1;
    case LVN_GETDISPINFOW:
      ListView_LVN_GETDISPINFOW(reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(lpHeader)));
      return 1;
    case LVN_ODFINDITEMA:
    case LVN_ODFINDITEMW: *lpResult = ListView_LVN_ODFINDITEM(lpHeader); return 1;
    case LVN_ITEMCHANGED: ListView_LVN_ITEMCHANGED(reinterpret_cast<const NMLISTVIEW*>(lpHeader)); return 1;
    case LVN_ODSTATECHANGED: ListView_SelectionChanged(); return 1;
    case LVN_COLUMNCLICK: ListView_LVN_COLUMNCLICK(reinterpret_cast<const NMLISTVIEW*>(lpHeader)); return 1;
    case NM_CLICK:
    case NM_DBLCLK: ListView_NM_CLICK(reinterpret_cast<const NMITEMACTIVATE*>(lpHeader)); return 1;
    case LVN_KEYDOWN: ListView_LVN_KEYDOWN(reinterpret_cast<const NMLVKEYDOWN*>(lpHeader)); return 1;
    case LVN_BEGINLABELEDITA: {
      HWND hEdit = reinterpret_cast<HWND>(SendMessageA(g_hListView, LVM_GETEDITCONTROL, 0, 0));
      if (hEdit) SendMessageA(hEdit, EM_LIMITTEXT, 255, 0);
      return 1;
    }
    case LVN_ENDLABELEDITA:
      // The list never takes the raw text: the item shows the trimmed name from its record.
      ListView_LVN_ENDLABELEDITA(reinterpret_cast<const NMLVDISPINFOA*>(lpHeader));
      return 1;
    case LVN_ITEMACTIVATE:
      // A double click on a check box toggles it twice and opens nothing.
      if (SendMessageA(g_hListView, LVM_GETSELECTEDCOUNT, 0, 0) == 1 &&
          CheckBoxItemAt(reinterpret_cast<const NMITEMACTIVATE*>(lpHeader)->ptAction) < 0) {
        SendMessageA(g_hMainWindow, WM_COMMAND, IDC_PROPERTIES, 0);
      }
      return 1;
    case LVN_GETINFOTIPA: ListView_LVN_GETINFOTIPA(reinterpret_cast<NMLVGETINFOTIPA*>(const_cast<NMHDR*>(lpHeader))); return 1;
    default: return 0;
  }
}
