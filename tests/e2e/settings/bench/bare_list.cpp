// The yardstick for the settings program's start-up: a window with nothing but a list view
// that shows the same items (name, keys, action, check box) with the same icons, read
// straight from the data file given on the command line. Each distinct icon is loaded once.
//   bare_list.exe -plain "<data file>"   one ImageList_AddIcon per item and size, drawing on
//   bare_list.exe -strip "<data file>"   the images added as strips with one ImageList_Add
//                                        each, the inserts with the list's drawing off
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "actions/objects.h"
#include "actions/tools.h"
#include "store/data.h"
#include "store/hotkeys.h"

namespace {

// The list is this window's only child, so GW_CHILD finds it without a global. It is created with
// size 0 by 0 and gets its real size here, from the WM_SIZE that comes with showing the window.
// The null check covers a WM_SIZE that arrives while there is no child.
LRESULT CALLBACK BareWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  if (uMsg == WM_SIZE) {
    HWND hList = GetWindow(hWnd, GW_CHILD);
    RECT rc{};
    GetClientRect(hWnd, &rc);
    if (hList) MoveWindow(hList, 0, 0, rc.right, rc.bottom, TRUE);
    return 0;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// Reads in 64 KB pieces until a read fails or returns no bytes. A file that can't be opened gives
// the same empty string as an empty file, and a read error part way gives the bytes read so far.
std::string ReadWholeFile(const char* lpszPath) {
  std::string bytes;
  HANDLE hFile = CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return bytes;
  char buffer[65536];
  DWORD cbRead = 0;
  while (ReadFile(hFile, buffer, sizeof(buffer), &cbRead, nullptr) && cbRead > 0) bytes.append(buffer, cbRead);
  CloseHandle(hFile);
  return bytes;
}

// Plain handles with no destructor: WinMain destroys them once the image lists have their own
// copies.
struct Icons {
  HICON hLarge = nullptr;
  HICON hSmall = nullptr;
};

// A strip of n images of cx pixels: a colour bitmap and a mask, each with a DC to draw in.
struct Strip {
  HDC hColorDC = nullptr;
  HDC hMaskDC = nullptr;
  HBITMAP hColor = nullptr;
  HBITMAP hMask = nullptr;
  Strip(HDC hScreen, int cx, int n) {
    hColorDC = CreateCompatibleDC(hScreen);
    hMaskDC = CreateCompatibleDC(hScreen);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would have no colour.
    hColor = CreateCompatibleBitmap(hScreen, cx * n, cx);
    hMask = CreateBitmap(cx * n, cx, 1, 1, nullptr);
    SelectObject(hColorDC, hColor);
    SelectObject(hMaskDC, hMask);
  }
  // The DCs go first, since a bitmap can't be deleted while it is selected into one.
  ~Strip() {
    DeleteDC(hColorDC);
    DeleteDC(hMaskDC);
    DeleteObject(hColor);
    DeleteObject(hMask);
  }
};

// Every item's image into strips: each distinct icon drawn once into a tile, the tile copied
// to the item's place with BitBlt, 1,024 images per ImageList_Add.
void AddStrips(HIMAGELIST hList, int cx, const std::vector<HICON>& distinct, const std::vector<std::size_t>& iconOf) {
  HDC hScreen = GetDC(nullptr);
  Strip tiles(hScreen, cx, static_cast<int>(distinct.size()));
  for (std::size_t k = 0; k < distinct.size(); ++k) {
    const int x = static_cast<int>(k) * cx;
    DrawIconEx(tiles.hColorDC, x, 0, distinct[k], cx, cx, 0, nullptr, DI_IMAGE);
    DrawIconEx(tiles.hMaskDC, x, 0, distinct[k], cx, cx, 0, nullptr, DI_MASK);
  }
  constexpr std::size_t kPerStrip = 1024;
  // The last strip is cut to what remains: 2,500 items give strips of 1,024, 1,024 and 452 images.
  for (std::size_t first = 0; first < iconOf.size(); first += kPerStrip) {
    const int n = static_cast<int>(std::min(kPerStrip, iconOf.size() - first));
    Strip strip(hScreen, cx, n);
    for (int i = 0; i < n; ++i) {
      // For cx = 32, an item whose icon is number 3 copies from x = 96 in the tiles; as the sixth
      // image of its strip (i = 5) it lands at x = 160.
      const int xFrom = static_cast<int>(iconOf[first + static_cast<std::size_t>(i)]) * cx;
      BitBlt(strip.hColorDC, i * cx, 0, cx, cx, tiles.hColorDC, xFrom, 0, SRCCOPY);
      BitBlt(strip.hMaskDC, i * cx, 0, cx, cx, tiles.hMaskDC, xFrom, 0, SRCCOPY);
    }
    // The bitmaps leave their DCs before the image list reads them.
    DeleteDC(strip.hColorDC);
    DeleteDC(strip.hMaskDC);
    // Cleared so that the destructor doesn't delete the same DCs again; it still frees the
    // bitmaps, which ImageList_Add only copies.
    strip.hColorDC = strip.hMaskDC = nullptr;
    // The number of images follows from the bitmap's width. Strips are appended in item order, so
    // image numbers keep matching item numbers from one strip to the next.
    ImageList_Add(hList, strip.hColor, strip.hMask);
  }
  ReleaseDC(nullptr, hScreen);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpszCmdLine, int) {
  INITCOMMONCONTROLSEX stInit{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&stInit);
  GetAllObjectsPointers();
  std::string path = lpszCmdLine;
  const bool bStrip = path.rfind("-strip ", 0) == 0;
  // Both options are 7 characters long with their space, so one erase serves for either. With
  // neither option the whole text is the path and the images are added one by one.
  if (path.rfind("-strip ", 0) == 0 || path.rfind("-plain ", 0) == 0) path.erase(0, 7);
  // A Windows file name can't contain a quote, so dropping them all leaves just the path, spaces
  // included.
  path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
  const std::string bytes = ReadWholeFile(path.c_str());

  WNDCLASSA stClass{};
  stClass.lpfnWndProc = BareWindowProc;
  stClass.hInstance = hInstance;
  stClass.lpszClassName = "TavrinBareList";
  RegisterClassA(&stClass);
  HWND hWnd = CreateWindowExA(0, "TavrinBareList", "Bare list", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 132, 132, 530,
                              330, nullptr, nullptr, hInstance, nullptr);
  HWND hList = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 0, 0, hWnd,
                               nullptr, hInstance, nullptr);
  SendMessageA(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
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
  HIMAGELIST hLarge = ImageList_Create(32, 32, ILC_MASK | ILC_COLOR16, 32, 32);
  HIMAGELIST hSmall = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR16, 32, 32);
  // Without LVS_SHAREIMAGELISTS the list view takes over both image lists and destroys them with
  // itself, so they aren't freed here.
  SendMessageA(hList, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(hLarge));
  SendMessageA(hList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(hSmall));

  // The records, and each distinct icon location loaded once.
  std::vector<HOTKEY_RECORD> records;
  std::vector<const std::uint8_t*> actions;
  RecordWalker walker(bytes.data(), bytes.size());
  RecordView stView{};
  while (walker.Next(&stView)) {
    HOTKEY_RECORD stRecord{};
    memcpy(&stRecord, stView.lpRecord, sizeof(stRecord));
    // A field filled to its last byte has no terminator; both texts are used as C strings below.
    stRecord.szDescription[sizeof(stRecord.szDescription) - 1] = '\0';
    stRecord.szIconFile[sizeof(stRecord.szIconFile) - 1] = '\0';
    records.push_back(stRecord);
    actions.push_back(reinterpret_cast<const std::uint8_t*>(stView.lpRecord));
  }
  std::map<std::pair<int, std::string>, std::size_t> known;
  std::vector<Icons> distinct;
  std::vector<std::size_t> iconOf;
  for (const HOTKEY_RECORD& stRecord : records) {
    // distinct.size() is the index a new icon is about to get. For a known location emplace
    // inserts nothing and returns the earlier entry, so locations A, B, A give iconOf 0, 1, 0 and
    // two loads.
    const auto found = known.emplace(std::make_pair(stRecord.iIconIndex, std::string(stRecord.szIconFile)), distinct.size());
    if (found.second) {
      Icons stIcons;
      LoadItemIcon(stRecord.iIconIndex, stRecord.szIconFile, &stIcons.hLarge, &stIcons.hSmall);
      distinct.push_back(stIcons);
    }
    iconOf.push_back(found.first->second);
  }
  if (bStrip) {
    std::vector<HICON> large;
    std::vector<HICON> small;
    for (const Icons& stIcons : distinct) {
      large.push_back(stIcons.hLarge);
      small.push_back(stIcons.hSmall);
    }
    AddStrips(hLarge, 32, large, iconOf);
    AddStrips(hSmall, 16, small, iconOf);
    SendMessageA(hList, WM_SETREDRAW, FALSE, 0);
  } else {
    // Repeated icons are added again for each item, because the items below use their own number
    // as the image number.
    for (std::size_t k : iconOf) {
      ImageList_AddIcon(hLarge, distinct[k].hLarge);
      ImageList_AddIcon(hSmall, distinct[k].hSmall);
    }
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    HOTKEY_RECORD& stRecord = records[i];
    LVITEMA stItem{};
    stItem.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    stItem.iItem = static_cast<int>(i);
    stItem.pszText = stRecord.szDescription;
    stItem.iImage = static_cast<int>(i);
    stItem.lParam = static_cast<LPARAM>(i);
    const int iItem = static_cast<int>(SendMessageA(hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&stItem)));
    LVITEMA stState{};
    stState.stateMask = LVIS_STATEIMAGEMASK;
    // With check boxes on, state image 1 is the empty box and 2 the ticked one. Insertion gives a
    // new item the empty box, so the state is set in a separate message afterwards.
    stState.state = INDEXTOSTATEIMAGEMASK(stRecord.bEnabled ? 2 : 1);
    SendMessageA(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stState));
    char szText[260] = {};
    GetHotKeysString(&stRecord, szText, sizeof(szText));
    LVITEMA stSub{};
    stSub.iSubItem = 1;
    stSub.pszText = szText;
    SendMessageA(hList, LVM_SETITEMTEXTA, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stSub));
    // The buffer still holds the keys text; clearing it keeps that out of the action column if
    // nothing is written. stSub already points at this buffer, so only the column number changes.
    szText[0] = '\0';
    // Takes the walker's pointer instead of the copy in records, which holds just
    // sizeof(HOTKEY_RECORD) bytes.
    GetActionText(reinterpret_cast<const HOTKEY_RECORD*>(actions[i]), szText, sizeof(szText));
    stSub.iSubItem = 2;
    SendMessageA(hList, LVM_SETITEMTEXTA, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stSub));
  }
  if (bStrip) {
    SendMessageA(hList, WM_SETREDRAW, TRUE, 0);
    // Turning drawing back on doesn't repaint what was skipped, so the whole list is marked for
    // painting.
    InvalidateRect(hList, nullptr, TRUE);
  }
  for (const Icons& stIcons : distinct) {
    DestroyIcon(stIcons.hLarge);
    DestroyIcon(stIcons.hSmall);
  }
  // Shown only after the list is filled, so the program first waits for input with all items in
  // place.
  ShowWindow(hWnd, SW_SHOWNORMAL);
  UpdateWindow(hWnd);
  MSG stMsg{};
  while (GetMessageA(&stMsg, nullptr, 0, 0) > 0) {
    TranslateMessage(&stMsg);
    DispatchMessageA(&stMsg);
  }
  FreeAllObjectsPointers();
  return 0;
}
