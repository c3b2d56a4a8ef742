// Check marks and states of the menu bar's and the pop-up menus' items.
#include <windows.h>
#include <commctrl.h>

#include <initializer_list>

#include "settings/changes.h"
#include "settings/settings.h"
#include "store/textutil.h"
#include "store/win/records.h"

namespace {

// The menu flags are long constants; the calls take UINT.
constexpr UINT kChecked = static_cast<UINT>(MF_BYCOMMAND | MF_CHECKED);
constexpr UINT kUnchecked = static_cast<UINT>(MF_BYCOMMAND | MF_UNCHECKED);
constexpr UINT kEnabled = static_cast<UINT>(MF_BYCOMMAND | MF_ENABLED);
constexpr UINT kGrayed = static_cast<UINT>(MF_BYCOMMAND | MF_GRAYED);

// Clears the whole range and then marks one item. The ids from uFirst to uLast must be consecutive
// and belong to one group. A value outside the range, such as a damaged setting, leaves the group
// without a mark.
void CheckRadioGroup(HMENU hMenu, UINT uFirst, UINT uLast, UINT uChecked) {
  for (UINT uId = uFirst; uId <= uLast; ++uId) CheckMenuItem(hMenu, uId, kUnchecked);
  if (uChecked >= uFirst && uChecked <= uLast) CheckMenuItem(hMenu, uChecked, kChecked);
}

void EnableItem(HMENU hMenu, UINT uId, bool bEnabled) {
  EnableMenuItem(hMenu, uId, bEnabled ? kEnabled : kGrayed);
}

}  // namespace

// Any nonzero flag sets the mark. A null menu is ignored, so callers may pass g_hMainMenu before
// the window exists.
void CheckMenuItemFlag(HMENU hMenu, UINT uId, DWORD dwFlag) {
  if (hMenu) CheckMenuItem(hMenu, uId, dwFlag ? kChecked : kUnchecked);
}

int SetItemMenuItemsState(HMENU hMenu) {
  const LRESULT lSelected = g_hListView ? SendMessageA(g_hListView, LVM_GETSELECTEDCOUNT, 0, 0) : 0;
  const LRESULT lFocused =
      g_hListView ? SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) : -1;
  EnableItem(hMenu, IDC_DELETESHORTCUT, lSelected >= 1);
  EnableItem(hMenu, IDC_RENAMESHORTCUT, lFocused != -1);
  EnableItem(hMenu, IDC_PROPERTIES, lSelected == 1);
  EnableItem(hMenu, IDC_DUPLICATESHORTCUT, lSelected == 1);
  EnableItem(hMenu, IDC_EXPORTSHORTCUTS, GetNumberOfRecords() > 0);
  return 1;
}

namespace {

// "&Undo Delete\tCtrl+Z"; "&Undo\tCtrl+Z", greyed, when there is nothing to undo.
void SetEditItem(HMENU hMenu, UINT uId, LPCSTR lpszVerb, LPCSTR lpszLabel, LPCSTR lpszKeys, bool bEnabled) {
  char szText[128] = "";
  SafeFormat(szText, sizeof szText, lpszLabel[0] ? "%s %s\t%s" : "%s%s\t%s", lpszVerb, lpszLabel, lpszKeys);
  MENUITEMINFOA stItem{};
  stItem.cbSize = sizeof stItem;
  stItem.fMask = MIIM_STRING;
  stItem.dwTypeData = szText;
  SetMenuItemInfoA(hMenu, uId, FALSE, &stItem);
  EnableItem(hMenu, uId, bEnabled);
}

}  // namespace

void SetEditMenuItems(HMENU hMenu) {
  if (!hMenu) return;
  SetEditItem(hMenu, IDC_UNDO, "&Undo", UndoChangeLabel(), "Ctrl+Z", CanUndoChange());
  SetEditItem(hMenu, IDC_REDO, "&Redo", RedoChangeLabel(), "Ctrl+Y", CanRedoChange());
}

int SetBackgroundMenuItems(HMENU hMenu) {
  if (IsBackgroundImageSupported()) {
    CheckMenuItemFlag(hMenu, IDC_BACKGROUND, g_stSettings.IsBackgroundImageVisible);
  } else {
    // The items are removed for good, separator included, so the support test must already have
    // its final answer. On a second call the items are no longer found and nothing happens.
    for (UINT uId : {UINT{IDC_SELECTBACKGROUND}, UINT{IDC_BACKGROUND}, UINT{IDC_BACKGROUNDSEPARATOR}}) {
      DeleteMenu(hMenu, uId, static_cast<UINT>(MF_BYCOMMAND));
    }
  }
  return 1;
}

int SetToolbarMenuItems(HMENU hMenu) {
  CheckMenuItemFlag(hMenu, IDC_TOOLBARTEXT, g_stSettings.IsToolbarHaveText);
  CheckMenuItemFlag(hMenu, IDC_TOOLBARLARGEICONS, g_stSettings.IsToolbarLargeIcons);
  return 1;
}

int MakePropertiesDefault(HMENU hMenu) {
  if (!hMenu) return 0;
  // The default item is a property of the pop-up that holds it.
  const int cItems = GetMenuItemCount(hMenu);
  for (int i = 0; i < cItems; ++i) {
    HMENU hPopup = GetSubMenu(hMenu, i);
    // GetMenuState returns -1 when the item is absent, which tells the pop-ups apart.
    if (hPopup && GetMenuState(hPopup, IDC_PROPERTIES, static_cast<UINT>(MF_BYCOMMAND)) != static_cast<UINT>(-1)) {
      return SetMenuDefaultItem(hPopup, IDC_PROPERTIES, FALSE) ? 1 : 0;
    }
  }
  // Reached when no submenu holds the item, as in a pop-up menu that has it at its own top level.
  return SetMenuDefaultItem(hMenu, IDC_PROPERTIES, FALSE) ? 1 : 0;
}

int CheckViewMenuItem(HMENU hMenu) {
  if (hMenu) CheckRadioGroup(hMenu, IDC_VIEWLARGEICONS, IDC_VIEWDETAILS, g_stSettings.ViewMode);
  return 1;
}

int CheckSortMenuItem(HMENU hMenu) {
  if (hMenu) CheckRadioGroup(hMenu, IDC_SORTBYNAME, IDC_UNSORTED, g_stSettings.SortMode);
  return 1;
}

// Brings the whole menu bar in line with the loaded settings. It must follow the version probes of
// the start-up: with the versions still 0, the background items would be deleted.
void InitMainMenu() {
  HMENU hMenu = g_hMainMenu;
  if (!hMenu) return;
  SetToolbarMenuItems(hMenu);
  CheckMenuItemFlag(hMenu, IDC_TOOLBARVISIBLE, g_stSettings.IsToolbarVisible);
  CheckMenuItemFlag(hMenu, IDC_STATUSBARVISIBLE, g_stSettings.IsStatusbarVisible);
  CheckMenuItemFlag(hMenu, IDC_SHOWENABLEDFIRST, g_stSettings.IsEnabledFirst);
  CheckMenuItemFlag(hMenu, IDC_REVERSESORT, g_stSettings.IsReverseSort);
  CheckMenuItemFlag(hMenu, IDC_TRAYICON, g_stSettings.IsTrayIconVisible);
  MakePropertiesDefault(hMenu);
  CheckSortMenuItem(hMenu);
  CheckViewMenuItem(hMenu);
  SetBackgroundMenuItems(hMenu);
}
