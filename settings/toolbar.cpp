// The main window's toolbar: New, Delete, Properties and the "Views" drop-down.
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>

#include <iterator>

#include "actions/tools_handle.h"
#include "settings/settings.h"
#include "store/textutil.h"

// Builds the toolbar from the settings and the common controls version, answers its notifications
// and carries out the commands that change its look. Toggling labels or icon size goes through
// RecreateToolbar, which replaces the window; toggling visibility only shows or hides it.
// g_hToolbar and g_hToolbarTooltip therefore change during a run and should be read afresh, not
// kept. Each toggle updates the setting first, since the menu check mark and the toolbar are then
// set from it.
HWND g_hToolbar = nullptr;
HWND g_hToolbarTooltip = nullptr;

namespace {

struct ToolbarLabel {
  UINT uCommand;
  const char* lpszLabel;
};
// The labels in the order of the toolbar's string list.
constexpr ToolbarLabel kLabels[] = {
    {IDC_NEWSHORTCUT, "New"},
    {IDC_DELETESHORTCUT, "Delete"},
    {IDC_PROPERTIES, "Properties"},
    {IDC_VIEWSBUTTON, "Views"},
};
// CreateMainWindowToolbar numbers the labels as iFirstLabel plus 0 to 3, so this table, kLabelList
// and those offsets have to change together.
static_assert(std::size(kLabels) == 4);
// The same four texts as TB_ADDSTRING takes them.
constexpr char kLabelList[] = "New\0Delete\0Properties\0Views\0";

// Returns null for a command without a label, which ToolbarShowTooltip takes as nothing to show.
LPCSTR FindLabel(UINT uCommand) {
  for (const ToolbarLabel& stLabel : kLabels) {
    if (stLabel.uCommand == uCommand) return stLabel.lpszLabel;
  }
  return nullptr;
}

TBBUTTON MakeButton(int iBitmap, int idCommand, BYTE fsStyle, INT_PTR iString) {
  TBBUTTON stButton{};
  stButton.iBitmap = iBitmap;
  stButton.idCommand = idCommand;
  stButton.fsState = TBSTATE_ENABLED;
  stButton.fsStyle = fsStyle;
  stButton.iString = iString;
  return stButton;
}

}  // namespace

// Scales 60 units by the width of the system font. Multiplying before dividing keeps the fraction
// until the end: a base width of 7 gives 420 / 8 = 52, and 8 gives 60.
int GetToolbarButtonWidth() { return static_cast<int>(LOWORD(GetDialogBaseUnits())) * 60 / 8; }

int CreateMainWindowToolbar() {
  // WS_VISIBLE is left out on purpose of the order below: the window is shown only after its
  // buttons are in place, and only if the setting asks for it.
  DWORD dwStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TBSTYLE_TOOLTIPS;
  if (g_ComCtl32Version >= kVersion471) dwStyle |= TBSTYLE_TRANSPARENT;
  g_hToolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, dwStyle, 0, 0, 0, 0, g_hMainWindow, nullptr,
                               g_hInstance, nullptr);
  if (!g_hToolbar) {
    g_hToolbarTooltip = nullptr;
    return 0;
  }
  // The control learns the size of TBBUTTON from this message, so it has to come before any
  // buttons are added.
  SendMessageA(g_hToolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  g_hToolbarTooltip = reinterpret_cast<HWND>(SendMessageA(g_hToolbar, TB_GETTOOLTIPS, 0, 0));
  const bool bText = g_stSettings.IsToolbarHaveText != 0;
  const bool bLarge = g_stSettings.IsToolbarLargeIcons != 0;
  if (bText && g_ComCtl32Version >= kVersion470) {
    // The fixed width is the least a button gets; a longer label ("Properties" in a wider
    // font than the dialog base units suggest) widens the buttons instead of being cut
    // short with an ellipsis.
    const int cx = GetToolbarButtonWidth();
    SendMessageA(g_hToolbar, TB_SETBUTTONWIDTH, 0, MAKELPARAM(cx, 2 * cx));
  }
  // The standard images go in first and so start at index 0, which is why the STD_ constants can
  // be used directly as image numbers.
  TBADDBITMAP stBitmap{HINST_COMMCTRL, static_cast<UINT_PTR>(bLarge ? IDB_STD_LARGE_COLOR : IDB_STD_SMALL_COLOR)};
  SendMessageA(g_hToolbar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&stBitmap));
  stBitmap.nID = static_cast<UINT_PTR>(bLarge ? IDB_VIEW_LARGE_COLOR : IDB_VIEW_SMALL_COLOR);
  // The view images follow the standard ones, and the message returns the index of the first.
  // VIEW_LIST counts from there.
  const int iFirstView = static_cast<int>(SendMessageA(g_hToolbar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&stBitmap)));
  INT_PTR iFirstLabel = 0;
  if (bText) iFirstLabel = SendMessageA(g_hToolbar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(kLabelList));

  // From 5.80 the whole button opens the menu, from 4.70 the drop-down style is used, and below
  // that it stays a plain button.
  BYTE fsViews = BTNS_BUTTON;
  if (g_ComCtl32Version >= kVersion580) {
    fsViews = BTNS_WHOLEDROPDOWN;
  } else if (g_ComCtl32Version >= kVersion470) {
    fsViews = TBSTYLE_DROPDOWN;
  }
  const TBBUTTON arrButtons[] = {
      MakeButton(STD_FILENEW, IDC_NEWSHORTCUT, BTNS_BUTTON, iFirstLabel + 0),
      MakeButton(0, 0, BTNS_SEP, 0),
      MakeButton(STD_DELETE, IDC_DELETESHORTCUT, BTNS_BUTTON, iFirstLabel + 1),
      MakeButton(STD_PROPERTIES, IDC_PROPERTIES, BTNS_BUTTON, iFirstLabel + 2),
      MakeButton(0, 0, BTNS_SEP, 0),
      MakeButton(iFirstView + VIEW_LIST, IDC_VIEWSBUTTON, fsViews, iFirstLabel + 3),
  };
  // Before 4.70 only the first four entries are added: New, a separator, Delete and Properties.
  // The order of arrButtons matters for this, as the cut drops the last separator and Views.
  const WPARAM uButtons = g_ComCtl32Version >= kVersion470 ? std::size(arrButtons) : 4;
  SendMessageA(g_hToolbar, TB_ADDBUTTONSA, uButtons, reinterpret_cast<LPARAM>(arrButtons));
  if (g_ComCtl32Version >= kVersion470) {
    SetWindowLongPtrA(g_hToolbar, GWL_STYLE, GetWindowLongPtrA(g_hToolbar, GWL_STYLE) | TBSTYLE_FLAT);
  }
  SendMessageA(g_hToolbar, TB_AUTOSIZE, 0, 0);
  if (g_stSettings.IsToolbarVisible) ShowWindow(g_hToolbar, SW_SHOW);
  return 1;
}

// The handles are cleared before the new window is made, so a failed creation does not leave them
// pointing at a destroyed one. MakeButton enables every button, hence the final call that fits
// Delete and Properties to the selection again.
void RecreateToolbar() {
  if (g_hToolbar) DestroyWindow(g_hToolbar);
  g_hToolbar = nullptr;
  g_hToolbarTooltip = nullptr;
  CreateMainWindowToolbar();
  EnableToolbarItemItems();
}

LRESULT ToolbarDropdownMenu(const NMHDR* lpHeader) {
  const auto* lpNotify = reinterpret_cast<const NMTOOLBARA*>(lpHeader);
  if (lpNotify->iItem != IDC_VIEWSBUTTON) return TBDDRET_NODEFAULT;
  // Older toolbars do not show a drop-down button pressed while its menu is open.
  const bool bPressByHand = g_ComCtl32Version > kVersion470 && g_ComCtl32Version < kVersion580;
  // TB_SETSTATE replaces the whole state, so the enabled bit has to be sent along with the pressed
  // one.
  if (bPressByHand) SendMessageA(g_hToolbar, TB_SETSTATE, IDC_VIEWSBUTTON, MAKELPARAM(TBSTATE_ENABLED | TBSTATE_PRESSED, 0));
  UniqueMenu hMenu(LoadMenuA(g_hInstance, MAKEINTRESOURCEA(IDM_VIEWSDROPDOWN)));
  if (hMenu) {
    CheckViewMenuItem(hMenu.Get());
    RECT rcButton{};
    SendMessageA(g_hToolbar, TB_GETRECT, IDC_VIEWSBUTTON, reinterpret_cast<LPARAM>(&rcButton));
    POINT pt{rcButton.left, rcButton.bottom};
    ClientToScreen(g_hToolbar, &pt);
    // A button partly off the left edge moves the menu right by one button width: at x = -20 and
    // 60 wide, it opens at 40.
    if (pt.x < 0) pt.x += rcButton.right - rcButton.left;
    RECT rcDesktop{};
    GetClientRect(GetDesktopWindow(), &rcDesktop);
    // If the button's lower edge is below the desktop, the menu starts from its upper edge
    // instead.
    if (pt.y > rcDesktop.bottom) pt.y -= rcButton.bottom - rcButton.top;
    HMENU hPopup = GetSubMenu(hMenu.Get(), 0);
    // Returns only after the menu has closed, so the pressed look lasts that long. The chosen
    // command reaches the main window as WM_COMMAND.
    if (hPopup) TrackPopupMenu(hPopup, 0, pt.x, pt.y, 0, g_hMainWindow, nullptr);
  }
  if (bPressByHand) SendMessageA(g_hToolbar, TB_SETSTATE, IDC_VIEWSBUTTON, MAKELPARAM(TBSTATE_ENABLED, 0));
  return TBDDRET_DEFAULT;
}

int ToolbarShowTooltip(UINT uId, NMHDR* lpHeader) {
  // With labels on, the buttons already say what a tip would.
  if (g_stSettings.IsToolbarHaveText) return 1;
  // For a toolbar's tips the id is the button's command, so the label table serves as tip text
  // too.
  LPCSTR lpszLabel = FindLabel(uId);
  if (!lpszLabel) return 1;
  // The notification code decides which structure lies behind lpHeader. Treating one as the other
  // would write text of the wrong width.
  if (lpHeader->code == TTN_GETDISPINFOW) {
    auto* lpInfo = reinterpret_cast<NMTTDISPINFOW*>(lpHeader);
    MultiByteToWideChar(CP_ACP, 0, lpszLabel, -1, lpInfo->szText, static_cast<int>(std::size(lpInfo->szText)));
    // The conversion does not terminate the text if it runs out of room, so the last place is set
    // to zero in any case.
    lpInfo->szText[std::size(lpInfo->szText) - 1] = L'\0';
    lpInfo->lpszText = lpInfo->szText;
  } else {
    auto* lpInfo = reinterpret_cast<NMTTDISPINFOA*>(lpHeader);
    SafeCopy(lpInfo->szText, lpszLabel);
    lpInfo->lpszText = lpInfo->szText;
  }
  return 1;
}

// Returns 1 with *lpResult set when the notification was dealt with, otherwise 0 with *lpResult
// untouched.
int Toolbar_WM_NOTIFY(const NMHDR* lpHeader, LRESULT* lpResult) {
  switch (lpHeader->code) {
    case TBN_DROPDOWN: *lpResult = ToolbarDropdownMenu(lpHeader); return 1;
    case TTN_GETDISPINFOA:
    case TTN_GETDISPINFOW:
      // The tip text is written into the notification structure itself, which is why the const has
      // to be cast away.
      ToolbarShowTooltip(static_cast<UINT>(lpHeader->idFrom), const_cast<NMHDR*>(lpHeader));
      *lpResult = 0;
      return 1;
    default: return 0;
  }
}

int ToolbarContextMenu(LPARAM lPoint) {
  UniqueMenu hMenu(LoadMenuA(g_hInstance, MAKEINTRESOURCEA(IDM_TOOLBARCONTEXT)));
  if (!hMenu) return 0;
  SetToolbarMenuItems(hMenu.Get());
  HMENU hPopup = GetSubMenu(hMenu.Get(), 0);
  if (hPopup) {
    // The GET_ macros keep the sign of the coordinates. A point at x = -20 on a monitor left of
    // the main one would become 65516 with LOWORD.
    TrackPopupMenu(hPopup, TPM_RIGHTBUTTON, GET_X_LPARAM(lPoint), GET_Y_LPARAM(lPoint), 0, g_hMainWindow, nullptr);
  }
  return 1;
}

int ToggleToolbar() {
  g_stSettings.IsToolbarVisible = g_stSettings.IsToolbarVisible ? 0 : 1;
  CheckMenuItemFlag(g_hMainMenu, IDC_TOOLBARVISIBLE, g_stSettings.IsToolbarVisible);
  if (g_hToolbar) ShowWindow(g_hToolbar, g_stSettings.IsToolbarVisible ? SW_SHOW : SW_HIDE);
  ResizeMainWindowControls();
  return 1;
}

int ToggleToolbarText() {
  g_stSettings.IsToolbarHaveText = g_stSettings.IsToolbarHaveText ? 0 : 1;
  CheckMenuItemFlag(g_hMainMenu, IDC_TOOLBARTEXT, g_stSettings.IsToolbarHaveText);
  RecreateToolbar();
  // The new toolbar was created with no size or position, so the layout has to run after
  // RecreateToolbar.
  ResizeMainWindowControls();
  return 1;
}

int ToggleToolbarIconsSize() {
  g_stSettings.IsToolbarLargeIcons = g_stSettings.IsToolbarLargeIcons ? 0 : 1;
  CheckMenuItemFlag(g_hMainMenu, IDC_TOOLBARLARGEICONS, g_stSettings.IsToolbarLargeIcons);
  RecreateToolbar();
  ResizeMainWindowControls();
  return 1;
}

// Delete works on one or more selected items, Properties on exactly one. Without a toolbar or a
// list the button states stay as they are.
int EnableToolbarItemItems() {
  if (!g_hToolbar || !g_hListView) return 1;
  const LRESULT lSelected = SendMessageA(g_hListView, LVM_GETSELECTEDCOUNT, 0, 0);
  SendMessageA(g_hToolbar, TB_ENABLEBUTTON, IDC_DELETESHORTCUT, MAKELPARAM(lSelected >= 1, 0));
  SendMessageA(g_hToolbar, TB_ENABLEBUTTON, IDC_PROPERTIES, MAKELPARAM(lSelected == 1, 0));
  return 1;
}
