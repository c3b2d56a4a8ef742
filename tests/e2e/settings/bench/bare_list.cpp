// The yardstick for the settings program's start-up: the least a program needs to show the
// same list as tavrin.exe (the details view, check boxes, the three columns and their
// texts, each item's icon), read straight from the data file given on the command line:
//   bare_list.exe [-name] "<data file>"     -name: sorted by name, as tavrin.exe can be
//   bare_list.exe -search "<data file>"     with a box above the list that shows only the
//                                           items whose texts contain what is typed
// The file is mapped and walked once; each distinct icon location is loaded once, into image
// lists made at their final size; the list is an owner-data list that asks for the texts of
// the rows it draws, as tavrin.exe's does. Around the list the same window as the user sees
// it: the program's icon and menu bar, a toolbar with the same buttons and labels, a search
// box, a status bar with the count. Nothing else: no settings, no executor, no sorting
// unless asked.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "actions/objects.h"
#include "actions/tools.h"
#include "store/data.h"
#include "store/actiontypes.h"
#include "store/hotkeys.h"
#include "store/searchtext.h"
#include "resources/tavrin_ids.h"

namespace {

const std::uint8_t* gs_lpFile = nullptr;
std::vector<std::uint32_t> gs_offsets;  // records in the order shown
std::vector<int> gs_images;             // by the same index
// The search: every record's texts folded (name, keys, action, target), and the records
// shown, by index into gs_offsets.
std::vector<std::string> gs_texts;
std::vector<int> gs_shown;
bool gs_bSearch = false;
HWND gs_hList = nullptr;
HWND gs_hBox = nullptr;
HWND gs_hToolbar = nullptr;
HWND gs_hStatus = nullptr;

void CreateChrome(HWND hWnd, HINSTANCE hInstance) {
  gs_hStatus = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, hWnd, nullptr,
                               hInstance, nullptr);
  gs_hToolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr,
                                WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_TRANSPARENT | TBSTYLE_FLAT, 0, 0, 0, 0,
                                hWnd, nullptr, hInstance, nullptr);
  SendMessageA(gs_hToolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  TBADDBITMAP stBitmap{HINST_COMMCTRL, IDB_STD_LARGE_COLOR};
  SendMessageA(gs_hToolbar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&stBitmap));
  stBitmap.nID = IDB_VIEW_LARGE_COLOR;
  const auto iFirstView = static_cast<int>(SendMessageA(gs_hToolbar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&stBitmap)));
  const auto iFirstLabel = SendMessageA(gs_hToolbar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("New\0Delete\0Properties\0Views\0"));
  const auto Button = [](int iImage, int iCommand, BYTE fsStyle, INT_PTR iLabel) {
    TBBUTTON stButton{};
    stButton.iBitmap = iImage;
    stButton.idCommand = iCommand;
    stButton.fsState = TBSTATE_ENABLED;
    stButton.fsStyle = fsStyle;
    stButton.iString = iLabel;
    return stButton;
  };
  const TBBUTTON arrButtons[] = {
      Button(STD_FILENEW, IDC_NEWSHORTCUT, BTNS_BUTTON, iFirstLabel), Button(0, 0, BTNS_SEP, 0),
      Button(STD_DELETE, IDC_DELETESHORTCUT, BTNS_BUTTON, iFirstLabel + 1),
      Button(STD_PROPERTIES, IDC_PROPERTIES, BTNS_BUTTON, iFirstLabel + 2), Button(0, 0, BTNS_SEP, 0),
      Button(iFirstView + VIEW_LIST, IDC_VIEWSBUTTON, BTNS_WHOLEDROPDOWN, iFirstLabel + 3),
  };
  SendMessageA(gs_hToolbar, TB_ADDBUTTONSA, std::size(arrButtons), reinterpret_cast<LPARAM>(arrButtons));
  SendMessageA(gs_hToolbar, TB_AUTOSIZE, 0, 0);
  gs_hBox = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0, hWnd,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_SEARCHBOX)), hInstance, nullptr);
  SendMessageA(gs_hBox, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  SendMessageA(gs_hBox, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(L"Search (Ctrl+F)"));
}

void SetCount(std::size_t cItems) {
  char szText[64] = {};
  wsprintfA(szText, "%u shortcuts", static_cast<unsigned>(cItems));
  SendMessageA(gs_hStatus, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(szText));
}

// Toolbar on top with the box at its right end, the status bar at the bottom, the list between.
void Layout(HWND hWnd) {
  RECT rc{};
  GetClientRect(hWnd, &rc);
  SendMessageA(gs_hToolbar, TB_AUTOSIZE, 0, 0);
  int arrParts[2] = {rc.right - 200, -1};
  SendMessageA(gs_hStatus, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(arrParts));
  SendMessageA(gs_hStatus, WM_SIZE, 0, 0);
  RECT rcBar{};
  GetWindowRect(gs_hToolbar, &rcBar);
  const int cyBar = rcBar.bottom - rcBar.top;
  GetWindowRect(gs_hStatus, &rcBar);
  const int cyStatus = rcBar.bottom - rcBar.top;
  MoveWindow(gs_hBox, rc.right - 184, (cyBar - 20) / 2, 180, 20, TRUE);
  MoveWindow(gs_hList, 0, cyBar, rc.right, rc.bottom - cyBar - cyStatus, TRUE);
}

const HOTKEY_RECORD* RecordOf(std::size_t i) {
  return i < gs_offsets.size() ? reinterpret_cast<const HOTKEY_RECORD*>(gs_lpFile + gs_offsets[i]) : nullptr;
}

// Item i shows record gs_shown[i] while searching, record i otherwise.
int IndexOfItem(int iItem) {
  if (iItem < 0) return -1;
  if (!gs_bSearch) return iItem;
  return static_cast<std::size_t>(iItem) < gs_shown.size() ? gs_shown[static_cast<std::size_t>(iItem)] : -1;
}

const HOTKEY_RECORD* RecordAt(int iItem) {
  const int i = IndexOfItem(iItem);
  return i < 0 ? nullptr : RecordOf(static_cast<std::size_t>(i));
}

void Filter() {
  char szText[256] = {};
  GetWindowTextA(gs_hBox, szText, sizeof(szText));
  std::string needle = szText;
  if (!needle.empty()) CharLowerBuffA(needle.data(), static_cast<DWORD>(needle.size()));
  gs_shown.clear();
  for (std::size_t i = 0; i < gs_texts.size(); ++i) {
    if (ContainsFolded(gs_texts[i], needle)) gs_shown.push_back(static_cast<int>(i));
  }
  SendMessageA(gs_hList, LVM_SETITEMCOUNT, gs_shown.size(), 0);
  InvalidateRect(gs_hList, nullptr, TRUE);
  SetCount(gs_shown.size());
}

void CopyName(const HOTKEY_RECORD* lpRecord, char* lpszText, std::size_t cbText) {
  const std::size_t cch = strnlen(lpRecord->szDescription, sizeof(lpRecord->szDescription) - 1);
  const std::size_t cchCopy = std::min(cch, cbText - 1);
  memcpy(lpszText, lpRecord->szDescription, cchCopy);
  lpszText[cchCopy] = '\0';
}

void OnGetDispInfo(NMLVDISPINFOA* lpInfo) {
  LVITEMA& stItem = lpInfo->item;
  const HOTKEY_RECORD* lpRecord = RecordAt(stItem.iItem);
  if (!lpRecord) return;
  if ((stItem.mask & LVIF_TEXT) && stItem.pszText && stItem.cchTextMax > 0) {
    const auto cbText = static_cast<std::size_t>(stItem.cchTextMax);
    stItem.pszText[0] = '\0';
    if (stItem.iSubItem == 0) CopyName(lpRecord, stItem.pszText, cbText);
    if (stItem.iSubItem == 1) GetHotKeysString(lpRecord, stItem.pszText, cbText);
    if (stItem.iSubItem == 2) GetActionText(lpRecord, stItem.pszText, cbText);
  }
  if (stItem.mask & LVIF_IMAGE) stItem.iImage = gs_images[static_cast<std::size_t>(IndexOfItem(stItem.iItem))];
  if (stItem.mask & LVIF_STATE) {
    stItem.state = (stItem.state & ~static_cast<UINT>(LVIS_STATEIMAGEMASK)) |
                   static_cast<UINT>(INDEXTOSTATEIMAGEMASK(lpRecord->bEnabled ? 2 : 1));
  }
}

LRESULT CALLBACK BareWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SIZE: {
      if (gs_hList) Layout(hWnd);
      return 0;
    }
    case WM_COMMAND:
      if (gs_bSearch && reinterpret_cast<HWND>(lParam) == gs_hBox && HIWORD(wParam) == EN_CHANGE) {
        Filter();
        return 0;
      }
      break;
    case WM_NOTIFY:
      if (reinterpret_cast<const NMHDR*>(lParam)->code == LVN_GETDISPINFOA) {
        OnGetDispInfo(reinterpret_cast<NMLVDISPINFOA*>(lParam));
        return 0;
      }
      break;
    default: break;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpszCmdLine, int) {
  INITCOMMONCONTROLSEX stInit{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&stInit);
  GetAllObjectsPointers();
  std::string path = lpszCmdLine;
  const bool bByName = path.rfind("-name ", 0) == 0;
  if (bByName) path.erase(0, 6);
  const bool bSearch = path.rfind("-search ", 0) == 0;
  if (bSearch) path.erase(0, 8);
  path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
  HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD cbFile = hFile == INVALID_HANDLE_VALUE ? 0 : GetFileSize(hFile, nullptr);
  HANDLE hMapping = cbFile ? CreateFileMappingA(hFile, nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr;
  gs_lpFile = hMapping ? static_cast<const std::uint8_t*>(MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, 0)) : nullptr;

  // The records, and each distinct icon location once.
  std::vector<std::pair<int, std::string>> locations;
  std::map<std::pair<int, std::string>, int> known;
  RecordWalker walker(gs_lpFile, gs_lpFile ? cbFile : 0);
  RecordView stView{};
  while (walker.Next(&stView)) {
    const HOTKEY_RECORD* lpRecord = stView.lpRecord;
    gs_offsets.push_back(static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(stView.lpRecord) - gs_lpFile));
    std::string file(lpRecord->szIconFile, strnlen(lpRecord->szIconFile, sizeof(lpRecord->szIconFile) - 1));
    CharLowerBuffA(file.data(), static_cast<DWORD>(file.size()));
    const auto found = known.emplace(std::make_pair(lpRecord->iIconIndex, file), static_cast<int>(locations.size()));
    if (found.second) locations.emplace_back(lpRecord->iIconIndex, std::move(file));
    gs_images.push_back(found.first->second);
  }
  if (bByName) {
    std::vector<std::string> names(gs_offsets.size());
    char szName[260];
    for (std::size_t i = 0; i < names.size(); ++i) {
      CopyName(RecordAt(static_cast<int>(i)), szName, sizeof(szName));
      names[i] = szName;
    }
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return lstrcmpiA(names[a].c_str(), names[b].c_str()) < 0; });
    std::vector<std::uint32_t> offsets(order.size());
    std::vector<int> images(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      offsets[i] = gs_offsets[order[i]];
      images[i] = gs_images[order[i]];
    }
    gs_offsets = std::move(offsets);
    gs_images = std::move(images);
  }

  WNDCLASSA stClass{};
  stClass.lpfnWndProc = BareWindowProc;
  stClass.hInstance = hInstance;
  stClass.lpszClassName = "TavrinBareList";
  stClass.hIcon = LoadIconA(hInstance, MAKEINTRESOURCEA(IDI_PROGRAM));
  stClass.lpszMenuName = MAKEINTRESOURCEA(IDM_MAINMENU);
  RegisterClassA(&stClass);
  HWND hWnd = CreateWindowExA(0, "TavrinBareList", "Bare list", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 132, 132, 530,
                              330, nullptr, nullptr, hInstance, nullptr);
  HWND hList = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA,
                               0, 0, 0, 0, hWnd, nullptr, hInstance, nullptr);
  gs_hList = hList;
  CreateChrome(hWnd, hInstance);
  if (bSearch) {
    // The same texts as tavrin.exe's search, made once.
    char szText[260];
    for (std::size_t i = 0; i < gs_offsets.size(); ++i) {
      const HOTKEY_RECORD* lpRecord = RecordOf(i);
      std::string text;
      CopyName(lpRecord, szText, sizeof(szText));
      text.append(szText).push_back('\n');
      GetHotKeysString(lpRecord, szText, sizeof(szText));
      text.append(szText).push_back('\n');
      szText[0] = '\0';
      GetActionText(lpRecord, szText, sizeof(szText));
      text.append(szText).push_back('\n');
      const int iType = FindActionType(lpRecord->guidActionType);
      if (iType >= 0) {
        text += ActionTargetText(g_arrActionTypeInfo[iType].layout, reinterpret_cast<const std::uint8_t*>(lpRecord) + sizeof(HOTKEY_RECORD),
                                 lpRecord->dwActionDataSize);
      }
      CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
      gs_texts.push_back(std::move(text));
    }
    gs_bSearch = true;
    for (std::size_t i = 0; i < gs_offsets.size(); ++i) gs_shown.push_back(static_cast<int>(i));
  }
  SendMessageA(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  SendMessageA(hList, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
  const char* arrTitles[] = {"Shortcut", "Keys", "Action"};
  const int arrWidths[] = {220, 130, 160};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNA stColumn{};
    stColumn.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    stColumn.pszText = const_cast<LPSTR>(arrTitles[i]);
    stColumn.cx = arrWidths[i];
    stColumn.iSubItem = i;
    SendMessageA(hList, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&stColumn));
  }
  const int cImages = static_cast<int>(locations.size());
  HIMAGELIST hLarge = ImageList_Create(32, 32, ILC_MASK | ILC_COLOR16, cImages, 32);
  HIMAGELIST hSmall = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR16, cImages, 32);
  for (const auto& [iIconIndex, file] : locations) {
    HICON hIconLarge = nullptr;
    HICON hIconSmall = nullptr;
    LoadItemIcon(iIconIndex, file.c_str(), &hIconLarge, &hIconSmall);
    ImageList_AddIcon(hLarge, hIconLarge);
    ImageList_AddIcon(hSmall, hIconSmall);
    if (hIconLarge) DestroyIcon(hIconLarge);
    if (hIconSmall) DestroyIcon(hIconSmall);
  }
  SendMessageA(hList, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(hLarge));
  SendMessageA(hList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(hSmall));
  SendMessageA(hList, LVM_SETITEMCOUNT, gs_offsets.size(), 0);
  SetCount(gs_offsets.size());
  Layout(hWnd);
  ShowWindow(hWnd, SW_SHOWNORMAL);
  UpdateWindow(hWnd);
  MSG stMsg{};
  while (GetMessageA(&stMsg, nullptr, 0, 0) > 0) {
    TranslateMessage(&stMsg);
    DispatchMessageA(&stMsg);
  }
  if (gs_lpFile) UnmapViewOfFile(gs_lpFile);
  if (hMapping) CloseHandle(hMapping);
  if (hFile != INVALID_HANDLE_VALUE) CloseHandle(hFile);
  FreeAllObjectsPointers();
  return 0;
}
