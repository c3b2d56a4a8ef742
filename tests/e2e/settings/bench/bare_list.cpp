// The yardstick for the settings program's start-up: a window with nothing but a list view
// that shows the same items (name, keys, action, check box) with the same icons, read
// straight from the data file given on the command line.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "actions/objects.h"
#include "actions/tools.h"
#include "store/data.h"
#include "store/hotkeys.h"

namespace {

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

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpszCmdLine, int) {
  INITCOMMONCONTROLSEX stInit{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&stInit);
  GetAllObjectsPointers();
  std::string path = lpszCmdLine;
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
  SendMessageA(hList, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(hLarge));
  SendMessageA(hList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(hSmall));

  RecordWalker walker(bytes.data(), bytes.size());
  RecordView stView{};
  while (walker.Next(&stView)) {
    HOTKEY_RECORD stRecord{};
    memcpy(&stRecord, stView.lpRecord, sizeof(stRecord));
    stRecord.szDescription[sizeof(stRecord.szDescription) - 1] = '\0';
    stRecord.szIconFile[sizeof(stRecord.szIconFile) - 1] = '\0';
    HICON hIconLarge = nullptr;
    HICON hIconSmall = nullptr;
    LoadItemIcon(stRecord.iIconIndex, stRecord.szIconFile, &hIconLarge, &hIconSmall);
    const int iImage = ImageList_AddIcon(hLarge, hIconLarge);
    ImageList_AddIcon(hSmall, hIconSmall);
    DestroyIcon(hIconLarge);
    DestroyIcon(hIconSmall);
    LVITEMA stItem{};
    stItem.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    stItem.iItem = static_cast<int>(stView.dwNumber);
    stItem.pszText = stRecord.szDescription;
    stItem.iImage = iImage;
    stItem.lParam = static_cast<LPARAM>(stView.dwNumber);
    const int iItem = static_cast<int>(SendMessageA(hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&stItem)));
    LVITEMA stState{};
    stState.stateMask = LVIS_STATEIMAGEMASK;
    stState.state = INDEXTOSTATEIMAGEMASK(stRecord.bEnabled ? 2 : 1);
    SendMessageA(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stState));
    char szText[260] = {};
    GetHotKeysString(&stRecord, szText, sizeof(szText));
    LVITEMA stSub{};
    stSub.iSubItem = 1;
    stSub.pszText = szText;
    SendMessageA(hList, LVM_SETITEMTEXTA, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stSub));
    szText[0] = '\0';
    GetActionText(stView.lpRecord, szText, sizeof(szText));
    stSub.iSubItem = 2;
    SendMessageA(hList, LVM_SETITEMTEXTA, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stSub));
  }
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
