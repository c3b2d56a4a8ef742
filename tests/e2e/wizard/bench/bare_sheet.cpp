// The baseline of the wizard benchmark: a bare program that shows the same pages with the same
// controls and contents as tavrin.exe's wizard and property sheet (the same templates, the
// action tree with its 27 types and icons, the 113 key names, the default name and icon), and
// writes a finished or changed shortcut into the data file with plain file writes, telling the
// executor once. Its list is the list tavrin.exe starts with (large icons, arranged, with check
// boxes, the shortcuts' names, the size of tavrin.exe's list when the benchmark gives it), and a
// new shortcut's item shows the icon the record names, the program's own, as the only selected
// item. It does that work once and no more: no working copy, no page chain, no default
// tracking, no availability tests.
//   bare_sheet.exe "DATAFILE" [LIST_WIDTH LIST_HEIGHT]
// Ctrl+N opens the wizard, Alt+Enter the property sheet of the last shortcut.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "actions/objects.h"
#include "actions/tools.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/data.h"
#include "store/hotkeys.h"

namespace {

// Everything runs on one thread around a few globals. WinMain opens the data file, reads it once,
// fills the list and then pumps messages; its two accelerators reach MainProc, which opens the
// wizard or the sheet modally. The page procedures hand their results on through the globals:
// SettingsPage stores the command line when it is left, and NamePage combines it with the name,
// writes the file and tells the executor. Only after the dialog has closed do Wizard and Sheet
// bring the list's text up to date. The record count and file size are kept in memory after
// startup and must change together with the file.
constexpr char kClass[] = "TavrinBareSheet";
// Serves as both the class name and the title in the FindWindowA call, so a window must match in
// both to be told.
constexpr char kExecutorWindow[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
constexpr UINT kNew = 202;
constexpr UINT kProperties = 205;

HINSTANCE gs_hInstance = nullptr;
HWND gs_hMain = nullptr;
HWND gs_hList = nullptr;
// Opened by WinMain and held until the message loop ends; the page procedures write through it
// without reopening the file.
HANDLE gs_hFile = INVALID_HANDLE_VALUE;
DWORD gs_dwRecords = 0;
// The end of the data as the header gives it, not the size the file system reports. The next new
// record is written at this offset.
DWORD gs_dwFileSize = 0;
DWORD gs_dwLastOffset = 0;  // the last record's offset
// Set by SettingsPage when that page loses activation. NamePage encodes it and also uses it as the
// icon file, and the list takes its icons from it.
char gs_szCommandLine[1024] = "";
char gs_szName[256] = "";
int gs_cxList = 0;  // the list's size; 0: the main window's client area
int gs_cyList = 0;

void WriteAt(DWORD dwOffset, const void* lp, DWORD cb) {
  // The handle was opened without FILE_FLAG_OVERLAPPED, so this structure only supplies the
  // position: the write still ends before WriteFile returns, and no separate seek is needed.
  // OffsetHigh stays 0, which limits positions to 32 bits.
  OVERLAPPED stAt{};
  stAt.Offset = dwOffset;
  DWORD cbDone = 0;
  WriteFile(gs_hFile, lp, cb, &cbDone, &stAt);
}

// Call this after the last write of a change. The flush comes first, and SendMessageA returns only
// when the executor's window has handled the message, so its work is part of the time a finish or
// apply takes. With no such window nothing is sent.
void TellExecutor() {
  FlushFileBuffers(gs_hFile);
  HWND hExecutor = FindWindowA(kExecutorWindow, kExecutorWindow);
  if (hExecutor) SendMessageA(hExecutor, WM_APP + 1, 0, 0);
}

// An item has one image number for both lists, so icons must be added to the two in step: image 3
// here and image 3 in the small list belong to the same item.
HIMAGELIST gs_hLarge = nullptr;
HIMAGELIST gs_hSmall = nullptr;

// Either list may be null, and then that size is not loaded. With both given, the result is the
// small list's index, which stands for both as long as they grow together. The image lists keep
// copies, so the icons are destroyed here. An icon that could not be loaded gives -1.
int AddIcon(int iIcon, const char* lpszFile, HIMAGELIST hLarge, HIMAGELIST hSmall) {
  HICON hBig = nullptr;
  HICON hLittle = nullptr;
  LoadItemIcon(iIcon, lpszFile, hLarge ? &hBig : nullptr, hSmall ? &hLittle : nullptr);
  int iImage = -1;
  if (hLarge) iImage = ImageList_AddIcon(hLarge, hBig);
  if (hSmall) iImage = ImageList_AddIcon(hSmall, hLittle);
  if (hBig) DestroyIcon(hBig);
  if (hLittle) DestroyIcon(hLittle);
  return iImage;
}

// The icon a new shortcut gets: the first one of its program.
constexpr int kNewIconIndex = 0;

// A changed shortcut's item gets its icon again, as an apply of the name page must: the pair
// loaded, the item's image replaced in both lists, the item redrawn.
void ReplaceLastItemIcon() {
  // Items are only ever appended, so the last shortcut is at count - 1. An empty list gives -1,
  // which the test below turns away before any message is sent with it.
  const auto iItem = static_cast<int>(SendMessageA(gs_hList, LVM_GETITEMCOUNT, 0, 0)) - 1;
  LVITEMA stItem{};
  stItem.mask = LVIF_IMAGE;
  stItem.iItem = iItem;
  if (iItem < 0 || !SendMessageA(gs_hList, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&stItem))) return;
  HICON hBig = nullptr;
  HICON hLittle = nullptr;
  LoadItemIcon(kNewIconIndex, gs_szCommandLine, &hBig, &hLittle);
  // The image number stays the same, so the item itself needs no change. A size that did not load
  // keeps its old image.
  if (hBig) ImageList_ReplaceIcon(gs_hLarge, stItem.iImage, hBig);
  if (hLittle) ImageList_ReplaceIcon(gs_hSmall, stItem.iImage, hLittle);
  if (hBig) DestroyIcon(hBig);
  if (hLittle) DestroyIcon(hLittle);
  // Changing a picture inside an image list does not repaint the controls that use it. First and
  // last index are equal, so just this one item is redrawn.
  SendMessageA(gs_hList, LVM_REDRAWITEMS, static_cast<WPARAM>(iItem), static_cast<LPARAM>(iItem));
}

// Used for the startup fill: it gives the text alone, with no image or state, where AddItem does
// the full work. The current count as index appends, so the items keep the file's record order.
void InsertItem(const char* lpszName) {
  LVITEMA stItem{};
  stItem.mask = LVIF_TEXT;
  stItem.iItem = static_cast<int>(SendMessageA(gs_hList, LVM_GETITEMCOUNT, 0, 0));
  stItem.pszText = const_cast<char*>(lpszName);
  SendMessageA(gs_hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&stItem));
}

// A new shortcut's item: its icon in both lists, its box checked, the only one selected, focused
// and in view; the list draws once.
void AddItem(const char* lpszName) {
  // Drawing stays off until the item is inserted and selected, as each of these messages could
  // otherwise repaint the list.
  SendMessageA(gs_hList, WM_SETREDRAW, FALSE, 0);
  LVITEMA stItem{};
  stItem.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
  stItem.iItem = static_cast<int>(SendMessageA(gs_hList, LVM_GETITEMCOUNT, 0, 0));
  stItem.pszText = const_cast<char*>(lpszName);
  // Needs the command line that SettingsPage stored, so AddItem may run only after the wizard has
  // passed that page.
  stItem.iImage = AddIcon(kNewIconIndex, gs_szCommandLine, gs_hLarge, gs_hSmall);
  stItem.stateMask = LVIS_STATEIMAGEMASK;
  stItem.state = INDEXTOSTATEIMAGEMASK(2);
  const auto iItem = static_cast<int>(SendMessageA(gs_hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&stItem)));
  LVITEMA stNone{};
  stNone.stateMask = LVIS_SELECTED;
  // Index -1 addresses every item. Clearing them all first is what leaves the new item as the only
  // selected one.
  SendMessageA(gs_hList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&stNone));
  LVITEMA stState{};
  stState.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  stState.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(gs_hList, LVM_SETITEMSTATE, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stState));
  SendMessageA(gs_hList, WM_SETREDRAW, TRUE, 0);
  // Turning drawing back on does not by itself show what changed meanwhile, so the whole list is
  // marked for painting.
  InvalidateRect(gs_hList, nullptr, TRUE);
  SendMessageA(gs_hList, LVM_ENSUREVISIBLE, static_cast<WPARAM>(iItem), FALSE);
}

// ---- the pages ----------------------------------------------------------------------------------

INT_PTR CALLBACK ActionPage(HWND hDlg, UINT uMsg, WPARAM, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    HWND hTree = GetDlgItem(hDlg, 247);
    HIMAGELIST hImages = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR8, 32, 32);
    SendMessageA(hTree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(hImages));
    // One tree item for each group index, null until the first action type of that group turns up.
    std::vector<HTREEITEM> groups(g_dwNumberOfGroups, nullptr);
    TVINSERTSTRUCTA stInsert{};
    stInsert.hParent = TVI_ROOT;
    stInsert.hInsertAfter = TVI_LAST;
    stInsert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    stInsert.item.iImage = stInsert.item.iSelectedImage = AddIcon(-101, "", nullptr, hImages);
    stInsert.item.pszText = const_cast<char*>("Actions");
    auto hRoot = reinterpret_cast<HTREEITEM>(SendMessageA(hTree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&stInsert)));
    for (UINT i = 0; i < g_uNumberOfObjects; ++i) {
      const int nGroup = FindGroupIndex(g_pHotKeyObjectsTable[i].guidGroup);
      // An action type whose group is not in the table gets no tree item.
      if (nGroup < 0) continue;
      // Groups are created on demand, so a group without action types does not appear. The second
      // type of a group finds the handle stored here and goes under the same item.
      if (!groups[static_cast<std::size_t>(nGroup)]) {
        stInsert.hParent = hRoot;
        stInsert.hInsertAfter = TVI_SORT;
        stInsert.item.pszText = g_arrGroups[nGroup].szName;
        stInsert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        stInsert.item.iImage = stInsert.item.iSelectedImage =
            AddIcon(g_arrGroups[nGroup].iIconIndex, g_arrGroups[nGroup].szIconFile, nullptr, hImages);
        groups[static_cast<std::size_t>(nGroup)] =
            reinterpret_cast<HTREEITEM>(SendMessageA(hTree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&stInsert)));
      }
      // Fresh empty buffers in each pass keep one type's name or icon from carrying over to the
      // next.
      char szName[260] = "";
      char szIcon[260] = "";
      int iIcon = 0;
      g_pHotKeyObjectsTable[i].pfnGetRecommendedDescription(nullptr, szName, sizeof(szName));
      g_pHotKeyObjectsTable[i].pfnGetRecommendedIcon(nullptr, szIcon, sizeof(szIcon), &iIcon);
      const int iImage = AddIcon(iIcon, szIcon, nullptr, hImages);
      stInsert.hParent = groups[static_cast<std::size_t>(nGroup)];
      stInsert.hInsertAfter = TVI_SORT;
      stInsert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
      stInsert.item.pszText = szName;
      stInsert.item.iImage = iImage;
      stInsert.item.iSelectedImage = iImage;
      SendMessageA(hTree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&stInsert));
    }
    // Only the root is opened: the groups show, their actions stay folded.
    SendMessageA(hTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(hRoot));
    SetFocus(hTree);
    // FALSE because the focus was set here; TRUE would let the dialog manager move it to the first
    // control.
    return FALSE;
  }
  if (uMsg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == PSN_SETACTIVE) {
    // The first page offers no Back. The tree's selection is not read: Next leads to the Start
    // Program settings whichever action is marked.
    SendMessageA(GetParent(hDlg), PSM_SETWIZBUTTONS, 0, PSWIZB_NEXT);
  }
  return FALSE;
}

INT_PTR CALLBACK SettingsPage(HWND hDlg, UINT uMsg, WPARAM, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    SendDlgItemMessageA(hDlg, 3905, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Normal Window"));
    SendDlgItemMessageA(hDlg, 3905, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Minimized"));
    SendDlgItemMessageA(hDlg, 3905, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Maximized"));
    SendDlgItemMessageA(hDlg, 3905, CB_SETCURSEL, 0, 0);
    // At WM_INITDIALOG lParam points to the page's PROPSHEETPAGEA. Sheet sets its lParam member to
    // 1, so the stored command line is shown; Wizard leaves it 0, so the box is not filled.
    if (lParam && reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam) SetDlgItemTextA(hDlg, 3901, gs_szCommandLine);
    return TRUE;
  }
  if (uMsg == WM_NOTIFY) {
    const UINT uCode = reinterpret_cast<NMHDR*>(lParam)->code;
    if (uCode == PSN_SETACTIVE) SendMessageA(GetParent(hDlg), PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_NEXT);
    // Sent when another page is chosen and also, for the active page, before an apply. The command
    // line is therefore stored before NamePage builds the record. If the sheet's settings page was
    // never opened, the earlier value stays.
    if (uCode == PSN_KILLACTIVE) GetDlgItemTextA(hDlg, 3901, gs_szCommandLine, sizeof(gs_szCommandLine));
  }
  return FALSE;
}

INT_PTR CALLBACK KeysPage(HWND hDlg, UINT uMsg, WPARAM, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    static const BYTE arrKeys[] = {0x1B, 0x2C, 0x91, 0x13, 0x2D, 0x2E, 0x24, 0x23, 0x21, 0x22, 0x25, 0x26, 0x27, 0x28,
                                   0x90, 0x6F, 0x6A, 0x6D, 0x6B, 0x6E, 0xC0, 0x09, 0x14, 0x20, 0x5D, 0x0D, 0x08,
                                   0xBD, 0xBB, 0xDC, 0xDB, 0xDD, 0xBA, 0xDE, 0xBC, 0xBE, 0xBF};
    // The keys are gathered in the order they are added to the list box: 26 letters, 10 digits, 12
    // and 10 codes from the next two ranges, 37 from the table and 18 from the last range, 113 in
    // all.
    std::vector<BYTE> keys;
    for (BYTE vk = 'A'; vk <= 'Z'; ++vk) keys.push_back(vk);
    for (BYTE vk = '0'; vk <= '9'; ++vk) keys.push_back(vk);
    for (BYTE vk = 0x70; vk <= 0x7B; ++vk) keys.push_back(vk);
    for (BYTE vk = 0x60; vk <= 0x69; ++vk) keys.push_back(vk);
    for (BYTE vk : arrKeys) keys.push_back(vk);
    for (BYTE vk = 0xA6; vk <= 0xB7; ++vk) keys.push_back(vk);
    for (BYTE vk : keys) {
      char szName[64] = "";
      HotKeyToString(0, vk, szName, sizeof(szName));
      SendDlgItemMessageA(hDlg, 2010, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szName));
    }
    SendDlgItemMessageA(hDlg, 2010, LB_SETCURSEL, 0, 0);
    CheckDlgButton(hDlg, 2005, BST_CHECKED);
    char szKeys[64] = "";
    // Fixed contents: no code reads this page's controls back. NamePage writes the same pair,
    // MOD_WIN and 'A', whichever entry is picked in the list.
    HotKeyToString(MOD_WIN, 'A', szKeys, sizeof(szKeys));
    SetDlgItemTextA(hDlg, 2001, szKeys);
    SetDlgItemTextA(hDlg, 2002, "This shortcut key can be used");
    return TRUE;
  }
  if (uMsg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == PSN_SETACTIVE) {
    SendMessageA(GetParent(hDlg), PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_NEXT);
  }
  return FALSE;
}

// Must be set before PropertySheetA, since NamePage reads it both while it is being created and on
// each activation.
bool gs_bWizard = false;

// The page where the work is done: a finish appends a record, an apply rewrites the last one, and
// both then tell the executor once. Other notifications write nothing.
INT_PTR CALLBACK NamePage(HWND hDlg, UINT uMsg, WPARAM, LPARAM lParam) {
  if (uMsg == WM_INITDIALOG) {
    HICON hIcon = nullptr;
    LoadItemIcon(-136, "", &hIcon, nullptr);
    SendDlgItemMessageA(hDlg, 2014, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0);
    if (!gs_bWizard) SetDlgItemTextA(hDlg, 2012, gs_szName);
    return TRUE;
  }
  if (uMsg != WM_NOTIFY) return FALSE;
  const UINT uCode = reinterpret_cast<NMHDR*>(lParam)->code;
  if (uCode == PSN_SETACTIVE && gs_bWizard) {
    // Set on each activation, not once at creation, so going Back and returning puts this name in
    // place of a typed one.
    SetDlgItemTextA(hDlg, 2012, "Start Notepad");
    SendMessageA(GetParent(hDlg), PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_FINISH);
  }
  if (uCode == PSN_WIZFINISH || uCode == PSN_APPLY) {
    // Kept in a global because the list's text is updated after the dialog, and this control with
    // it, is gone.
    GetDlgItemTextA(hDlg, 2012, gs_szName, sizeof(gs_szName));
    // Zeroed, so the strings copied in below need no terminator of their own and unused bytes
    // reach the file as zeros.
    HOTKEY_RECORD stRecord{};
    std::memcpy(stRecord.szDescription, gs_szName, std::strlen(gs_szName));
    stRecord.bEnabled = 1;
    // At most one byte less than the field is copied. A command line that is too long is cut, and
    // the last byte stays 0 to end the string.
    std::memcpy(stRecord.szIconFile, gs_szCommandLine,
                std::min(std::strlen(gs_szCommandLine), sizeof(stRecord.szIconFile) - 1));
    stRecord.iIconIndex = kNewIconIndex;
    stRecord.uModifiers = MOD_WIN;
    stRecord.uVirtualKey = 'A';
    stRecord.guidActionType = GUID_STARTPROGRAM;
    const std::vector<std::uint8_t> data = EncodeStartProgram(0, gs_szCommandLine, "");
    stRecord.dwActionDataSize = static_cast<std::uint32_t>(data.size());
    if (uCode == PSN_WIZFINISH) {
      // Remember the old end before it moves. With a file size of 1000 and 40 bytes of action
      // data, the record goes to 1000, its data to 1000 + sizeof(stRecord), and the new size is
      // 1040 + sizeof(stRecord).
      gs_dwLastOffset = gs_dwFileSize;
      WriteAt(gs_dwFileSize, &stRecord, sizeof(stRecord));
      WriteAt(gs_dwFileSize + sizeof(stRecord), data.data(), static_cast<DWORD>(data.size()));
      gs_dwFileSize += static_cast<DWORD>(sizeof(stRecord) + data.size());
      ++gs_dwRecords;
      // Count and size go out in one write, which relies on the two header fields lying next to
      // each other in this order. They follow the record, so the header does not count a record
      // that has not been written yet.
      const DWORD arrHeader[2] = {gs_dwRecords, gs_dwFileSize};
      WriteAt(offsetof(DATAFILE_HEADER, dwNumberOfRecords), arrHeader, sizeof(arrHeader));
    } else {
      WriteAt(gs_dwLastOffset, &stRecord, sizeof(stRecord));
      // Needed for an apply only: on a finish the new item does not exist yet, and AddItem gives
      // it its icon once the wizard has closed.
      ReplaceLastItemIcon();
    }
    TellExecutor();
  }
  return FALSE;
}

// ---- the sheets -----------------------------------------------------------------------------------

PROPSHEETPAGEA Page(UINT uTemplate, DLGPROC pfn, const char* lpszTitle, const char* lpszHeader) {
  // The zeroed structure leaves lParam at 0, which SettingsPage takes as the wizard; Sheet changes
  // it for its own page.
  PROPSHEETPAGEA stPage{};
  stPage.dwSize = sizeof(stPage);
  // The header title flag is set only with a text to show: the wizard's pages pass one, the
  // sheet's pass null.
  stPage.dwFlags = PSP_USETITLE | (lpszHeader ? PSP_USEHEADERTITLE : 0);
  stPage.hInstance = gs_hInstance;
  stPage.pszTemplate = MAKEINTRESOURCEA(uTemplate);
  stPage.pfnDlgProc = pfn;
  stPage.pszTitle = lpszTitle;
  stPage.pszHeaderTitle = lpszHeader;
  return stPage;
}

void Wizard() {
  gs_bWizard = true;
  // The array order is the order in which Next goes. The settings page must come before the name
  // page, which uses its command line.
  PROPSHEETPAGEA arrPages[4] = {Page(245, ActionPage, "Keyboard Shortcut Wizard", "Action"),
                                Page(3900, SettingsPage, "Keyboard Shortcut Wizard", "Start Program - Settings"),
                                Page(246, KeysPage, "Keyboard Shortcut Wizard", "Keys"),
                                Page(1026, NamePage, "Keyboard Shortcut Wizard", "Name and Icon")};
  HBITMAP hHeader = static_cast<HBITMAP>(LoadImageA(gs_hInstance, MAKEINTRESOURCEA(190), IMAGE_BITMAP, 0, 0, 0));
  PROPSHEETHEADERA stHeader{};
  stHeader.dwSize = sizeof(stHeader);
  stHeader.dwFlags = PSH_WIZARD97 | PSH_HEADER | PSH_USEHBMHEADER | PSH_PROPSHEETPAGE;
  stHeader.hwndParent = gs_hMain;
  stHeader.hInstance = gs_hInstance;
  // Passed as a handle (PSH_USEHBMHEADER), so the bitmap remains this function's own. It has to
  // live until PropertySheetA returns and is deleted right after.
  stHeader.hbmHeader = hHeader;
  stHeader.nPages = 4;
  stHeader.ppsp = arrPages;
  const INT_PTR nResult = PropertySheetA(&stHeader);
  if (hHeader) DeleteObject(hHeader);
  // Positive only after a finish, 0 on cancel and -1 on failure. By now NamePage has written the
  // file and told the executor, so the list item comes last.
  if (nResult > 0) AddItem(gs_szName);
}

void Sheet() {
  gs_bWizard = false;
  PROPSHEETPAGEA arrPages[3] = {Page(1026, NamePage, "General", nullptr), Page(246, KeysPage, "Keys", nullptr),
                                Page(3900, SettingsPage, "Settings", nullptr)};
  // Without the flag a tab shows the caption from the dialog template. The first two pages keep
  // theirs; the third takes "Settings" from Page's title through the flag set again below.
  for (PROPSHEETPAGEA& stPage : arrPages) stPage.dwFlags &= ~static_cast<DWORD>(PSP_USETITLE);
  arrPages[2].dwFlags |= PSP_USETITLE;
  // Any value but 0 makes SettingsPage fill in the stored command line.
  arrPages[2].lParam = 1;
  PROPSHEETHEADERA stHeader{};
  stHeader.dwSize = sizeof(stHeader);
  stHeader.dwFlags = PSH_PROPSHEETPAGE | PSH_PROPTITLE;
  stHeader.hwndParent = gs_hMain;
  stHeader.hInstance = gs_hInstance;
  stHeader.pszCaption = gs_szName;
  stHeader.nPages = 3;
  stHeader.ppsp = arrPages;
  if (PropertySheetA(&stHeader) > 0) {
    LVITEMA stItem{};
    stItem.pszText = gs_szName;
    // The zeroed item means subitem 0, the item's own label. The last item is the shortcut the
    // sheet stands for.
    SendMessageA(gs_hList, LVM_SETITEMTEXTA, static_cast<WPARAM>(SendMessageA(gs_hList, LVM_GETITEMCOUNT, 0, 0) - 1),
                 reinterpret_cast<LPARAM>(&stItem));
  }
}

LRESULT CALLBACK MainProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kNew) Wizard();
      if (LOWORD(wParam) == kProperties) Sheet();
      return 0;
    case WM_SIZE:
      // The main window exists before the list does, so a size message may find no list yet.
      if (gs_hList) {
        // A size given on the command line wins over the client area: with 400 and 250 the list
        // keeps 400 by 250 however the window is resized.
        MoveWindow(gs_hList, 0, 0, gs_cxList > 0 ? gs_cxList : LOWORD(lParam), gs_cyList > 0 ? gs_cyList : HIWORD(lParam),
                   TRUE);
      }
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpszCmdLine, int) {
  gs_hInstance = hInstance;
  INITCOMMONCONTROLSEX stInit{sizeof(stInit), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&stInit);
  // Both calls must come before a wizard can open, since ActionPage walks the action types and
  // groups.
  GetAllObjectsPointers();
  GetAllGroupsInfo();
  std::string path = lpszCmdLine;
  std::string size;
  // A quoted path ends at the second quote and the rest is the size: "C:\a.tvr" 400 250 gives the
  // path C:\a.tvr and the size text " 400 250". Without a pair of quotes the whole line is the
  // path and no size is read.
  if (path.size() > 1 && path.front() == '"') {
    const std::size_t iEnd = path.find('"', 1);
    if (iEnd != std::string::npos) {
      size = path.substr(iEnd + 1);
      path = path.substr(1, iEnd - 1);
    }
  }
  // Both numbers or none: "400" alone yields one conversion, and both are set back to 0, which
  // means the client area.
  if (std::sscanf(size.c_str(), "%d %d", &gs_cxList, &gs_cyList) != 2) gs_cxList = gs_cyList = 0;
  // Others may open the file for reading while this program holds it, but not for writing.
  gs_hFile = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (gs_hFile == INVALID_HANDLE_VALUE) return 1;
  // The whole file once, for the header and the names of the list's items.
  const DWORD cbFile = GetFileSize(gs_hFile, nullptr);
  // A size that could not be read gives an empty buffer, so no huge allocation is tried;
  // ReadHeader then gets 0 bytes.
  std::vector<std::uint8_t> bytes(cbFile == INVALID_FILE_SIZE ? 0 : cbFile);
  DWORD cbRead = 0;
  if (!bytes.empty()) ReadFile(gs_hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &cbRead, nullptr);
  // Cut to what was really read, so that the header check and the walk below never see bytes that
  // did not come from the file.
  bytes.resize(cbRead);
  DATAFILE_HEADER stHeader{};
  if (!ReadHeader(bytes.data(), bytes.size(), &stHeader)) return 1;
  gs_dwRecords = stHeader.dwNumberOfRecords;
  gs_dwFileSize = stHeader.dwFileSize;

  WNDCLASSA stClass{};
  stClass.lpfnWndProc = MainProc;
  stClass.hInstance = hInstance;
  stClass.lpszClassName = kClass;
  RegisterClassA(&stClass);
  gs_hMain = CreateWindowExA(0, kClass, "Bare Sheet", WS_OVERLAPPEDWINDOW, 132, 132, 530, 330, nullptr, nullptr,
                             hInstance, nullptr);
  // Created with no size: the WM_SIZE that comes when the main window is first shown gives the
  // list its place.
  gs_hList = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                             WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE, 0, 0, 0, 0, gs_hMain,
                             nullptr, hInstance, nullptr);
  SendMessageA(gs_hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  LVCOLUMNA stColumn{};
  stColumn.mask = LVCF_TEXT | LVCF_WIDTH;
  stColumn.cx = 220;
  stColumn.pszText = const_cast<char*>("Shortcut");
  SendMessageA(gs_hList, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&stColumn));
  // A hint that lets the list allocate once: 100 records reserve room for 116 items. It adds no
  // items.
  SendMessageA(gs_hList, LVM_SETITEMCOUNT, gs_dwRecords + 16, 0);
  gs_hLarge = ImageList_Create(32, 32, ILC_MASK | ILC_COLOR16, 32, 32);
  gs_hSmall = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR16, 32, 32);
  SendMessageA(gs_hList, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(gs_hLarge));
  SendMessageA(gs_hList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(gs_hSmall));
  SendMessageA(gs_hList, WM_SETREDRAW, FALSE, 0);
  RecordWalker walker(bytes.data(), bytes.size());
  RecordView stView{};
  while (walker.Next(&stView)) {
    // One byte longer than the field and zeroed, so a description that fills its field completely
    // still ends in 0.
    char szName[sizeof(stView.lpRecord->szDescription) + 1] = "";
    std::memcpy(szName, stView.lpRecord->szDescription, sizeof(stView.lpRecord->szDescription));
    InsertItem(szName);
  }
  SendMessageA(gs_hList, WM_SETREDRAW, TRUE, 0);
  ACCEL arrAccel[2] = {{FCONTROL | FVIRTKEY, 'N', static_cast<WORD>(kNew)},
                       {FALT | FVIRTKEY, VK_RETURN, static_cast<WORD>(kProperties)}};
  HACCEL hAccel = CreateAcceleratorTableA(arrAccel, 2);
  ShowWindow(gs_hMain, SW_SHOWNORMAL);
  UpdateWindow(gs_hMain);
  MSG stMsg{};
  // Ends on WM_QUIT (0) and on an error (-1) alike.
  while (GetMessageA(&stMsg, nullptr, 0, 0) > 0) {
    // A translated keystroke has already been sent as WM_COMMAND, and this call returns only after
    // the dialog it opened has closed. Dispatching the message as well would handle the key twice.
    if (TranslateAcceleratorA(gs_hMain, hAccel, &stMsg)) continue;
    TranslateMessage(&stMsg);
    DispatchMessageA(&stMsg);
  }
  CloseHandle(gs_hFile);
  return 0;
}
