// The list's context menus, its background picture and colours.
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <commdlg.h>

#include "actions/tools.h"
#include "actions/tools_handle.h"
#include "settings/settings.h"
#include "store/textutil.h"

namespace {

// Converts a client point of the list to screen coordinates, a negative x becoming 0.
POINT ListPointToScreen(POINT pt) {
  ClientToScreen(g_hListView, &pt);
  if (pt.x < 0) pt.x = 0;
  return pt;
}

// The keyboard menu request carries -1 for both coordinates. The cast to DWORD keeps the low 32
// bits, so the test works the same where LPARAM has 64.
bool IsKeyboardPoint(LPARAM lPoint) { return static_cast<DWORD>(lPoint) == 0xFFFFFFFF; }

// The macros extract signed 16-bit values, so a monitor left of the primary one works: a low word
// of 0xFFF6 becomes x = -10.
POINT MousePoint(LPARAM lPoint) { return POINT{GET_X_LPARAM(lPoint), GET_Y_LPARAM(lPoint)}; }

// TrackPopupMenu needs a popup, not the menu bar a resource loads as, hence submenu 0. Without
// TPM_RETURNCMD the choice reaches g_hMainWindow as WM_COMMAND.
void TrackFirstPopup(HMENU hMenu, POINT pt) {
  HMENU hPopup = GetSubMenu(hMenu, 0);
  if (hPopup) TrackPopupMenu(hPopup, TPM_RIGHTBUTTON, pt.x, pt.y, 0, g_hMainWindow, nullptr);
}

// Whether the list took the picture last time it was offered. A list that cannot show it
// (under Wine the list view draws none) keeps its normal colours: with transparent ones
// nothing would erase old rows, and new text would be drawn over old.
bool gs_bBackgroundImageTaken = false;

}  // namespace

int ListViewContextMenu(LPARAM lPoint) {
  if (SendMessageA(g_hListView, LVM_GETSELECTEDCOUNT, 0, 0) > 0) return ItemContextMenu(lPoint);
  UniqueMenu hOwned(LoadMenuA(g_hInstance, MAKEINTRESOURCEA(IDM_LISTCONTEXT)));
  HMENU hMenu = hOwned.Get();
  if (!hMenu) return 0;
  CheckSortMenuItem(hMenu);
  SetBackgroundMenuItems(hMenu);
  CheckViewMenuItem(hMenu);
  CheckMenuItemFlag(hMenu, IDC_REVERSESORT, g_stSettings.IsReverseSort);
  CheckMenuItemFlag(hMenu, IDC_SHOWENABLEDFIRST, g_stSettings.IsEnabledFirst);
  SetEditMenuItems(hMenu);
  const POINT pt = IsKeyboardPoint(lPoint) ? ListPointToScreen(POINT{0, 0}) : MousePoint(lPoint);
  TrackFirstPopup(hMenu, pt);
  return 1;
}

int ItemContextMenu(LPARAM lPoint) {
  UniqueMenu hOwned(LoadMenuA(g_hInstance, MAKEINTRESOURCEA(IDM_ITEMCONTEXT)));
  HMENU hMenu = hOwned.Get();
  if (!hMenu) return 0;
  MakePropertiesDefault(hMenu);
  SetItemMenuItemsState(hMenu);
  POINT pt = MousePoint(lPoint);
  if (IsKeyboardPoint(lPoint)) {
    pt = POINT{0, 0};
    // Starting at -1 includes item 0 in the search; the result is -1 when nothing is selected.
    const int iItem = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    RECT rc{};
    // LVM_GETITEMRECT reads the wanted part of the item from rc.left, then overwrites the whole
    // rectangle.
    rc.left = LVIR_ICON;
    if (iItem >= 0 && SendMessageA(g_hListView, LVM_GETITEMRECT, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&rc))) {
      // The menu opens at the icon's centre: left 4 and right 36 give x = 20. If no rectangle was
      // obtained, pt stays at the client origin.
      pt = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    pt = ListPointToScreen(pt);
  }
  TrackFirstPopup(hMenu, pt);
  return 1;
}

// Transparency needs both the setting and a picture the list accepted; otherwise the system window
// colour is used.
int UpdateListViewColors() {
  const COLORREF crBack =
      g_stSettings.IsBackgroundImageVisible && gs_bBackgroundImageTaken ? CLR_NONE : GetSysColor(COLOR_WINDOW);
  SendMessageA(g_hListView, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(crBack));
  SendMessageA(g_hListView, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(crBack));
  HIMAGELIST hStateImages = reinterpret_cast<HIMAGELIST>(SendMessageA(g_hListView, LVM_GETIMAGELIST, LVSIL_STATE, 0));
  // State images carry their own background colour, so they must follow the list's or they would
  // stand out as blocks.
  if (hStateImages) ImageList_SetBkColor(hStateImages, crBack);
  return 1;
}

int SetListViewBackgroundImage() {
  LVBKIMAGEA stImage{};
  if (g_stSettings.IsBackgroundImageVisible) {
    stImage.ulFlags = LVBKIF_SOURCE_URL | LVBKIF_STYLE_TILE;
    stImage.pszImage = g_stSettings.BackgroundImage;
  } else {
    stImage.ulFlags = LVBKIF_SOURCE_NONE;
  }
  const bool bTaken = SendMessageA(g_hListView, LVM_SETBKIMAGEA, 0, reinterpret_cast<LPARAM>(&stImage)) != 0;
  // Set before UpdateListViewColors, which reads it. The setting is tested too, because removing a
  // picture can also succeed.
  gs_bBackgroundImageTaken = g_stSettings.IsBackgroundImageVisible && bTaken;
  UpdateListViewColors();
  InvalidateRect(g_hListView, nullptr, TRUE);
  return 1;
}

// Switching on without an existing file opens the file dialog instead. That function calls back
// here once a file is chosen, and the flag is flipped then.
int ToggleListViewBackground() {
  if (!g_stSettings.IsBackgroundImageVisible &&
      GetFileAttributesA(g_stSettings.BackgroundImage) == INVALID_FILE_ATTRIBUTES) {
    SelectBackgroundImageFile();
    return 1;
  }
  g_stSettings.IsBackgroundImageVisible = g_stSettings.IsBackgroundImageVisible ? 0 : 1;
  CheckMenuItemFlag(g_hMainMenu, IDC_BACKGROUND, g_stSettings.IsBackgroundImageVisible);
  SetListViewBackgroundImage();
  return 1;
}

int SelectBackgroundImageFile() {
  char szFile[MAX_PATH] = {};
  char szFolder[MAX_PATH] = {};
  // A copy is cut down to the folder, so the stored path survives a cancelled dialog.
  SafeCopy(szFolder, g_stSettings.BackgroundImage);
  RemoveFileName(szFolder);
  // The filter is a list of pairs, each text zero-terminated, closed by an empty text.
  static constexpr char kFilter[] = "Image files\0*.gif;*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.bmp;*.dib;*.rle;*.ico;*.png\0";
  OPENFILENAMEA stOpen{};
  stOpen.lStructSize = sizeof(stOpen);
  stOpen.hwndOwner = g_hMainWindow;
  stOpen.lpstrFilter = kFilter;
  stOpen.lpstrFile = szFile;
  stOpen.nMaxFile = sizeof(szFile);
  stOpen.lpstrInitialDir = szFolder[0] ? szFolder : nullptr;
  stOpen.lpstrTitle = "Select Background Image";
  stOpen.lpstrDefExt = "gif";
  stOpen.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT;
  // Cancelling or a dialog error leaves the setting and the display as they were.
  if (!GetOpenFileNameA(&stOpen)) return 1;
  if (!SafeCopy(g_stSettings.BackgroundImage, szFile)) return 1;
  // A visible background only needs reloading, since toggling would switch it off; a hidden one is
  // switched on by the toggle.
  if (g_stSettings.IsBackgroundImageVisible) {
    SetListViewBackgroundImage();
  } else {
    ToggleListViewBackground();
  }
  return 1;
}
