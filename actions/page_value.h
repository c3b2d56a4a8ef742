// The second kind of settings page: the pages whose action data is one 4-byte action value
// (Window Control, Display, Multimedia and System actions, and Paste Date/Time). A page is a
// row of constants (its command list, an optional check box, its own additions); one
// procedure runs every row:
//
//   WM_INITDIALOG   takes the page parameter, fills the command list in table order and
//                   selects the stored command (the first entry for a new shortcut), checks
//                   the check box from its bit, then calls the row's Init. Returns FALSE.
//   PSN_KILLACTIVE  CreateObject: the value is written whenever the page is left. Reply 0.
//   WM_COMMAND      the row's Command (default: CBN_SELCHANGE from the list and a click of
//                   the check box) tells whether it is a change; in the property sheet a
//                   change sends PSM_CHANGED and counts as handled. In the wizard nothing.
//   WM_HSCROLL      the row's Scroll (a trackbar moved) is a change, as above.
//   WM_HELP         ShowContextHelp with the item; reply TRUE.
//   WM_CONTEXTMENU  ShowContextHelpMenu with the control's window.
// CreateObject allocates the 4-byte block when there is none, otherwise overwrites it in
// place, and sets the record's dwActionDataSize to 4.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct VALUE_PAGE {
  int nListId;                 // the command list; 0 when the page has none
  const char* const* lpNames;  // its names in value order; null when Init fills the list
  std::uint32_t nNames;
  std::uint32_t uCommandMask;  // the bits of the value that give the list's selection
  int nCheckId;                // a check box that sets uCheckBit; 0 when none
  std::uint32_t uCheckBit;
  // The page's own filling, after the list; lpValue is null for a new shortcut. May be null.
  void (*pfnInit)(HWND hPage, const std::uint32_t* lpValue);
  // The value from the controls. Null: the list's selection, plus uCheckBit when checked.
  std::uint32_t (*pfnGetValue)(HWND hPage);
  // The page's own WM_COMMAND; TRUE when it is a change. Null: CBN_SELCHANGE from the list
  // and a click of the check box are the changes.
  BOOL (*pfnCommand)(HWND hPage, int nCtrlId, UINT uNotifyCode);
  // WM_HSCROLL from the page's trackbar: updates its text. Null: no trackbar.
  void (*pfnScroll)(HWND hPage);
};

// A row's dialog procedure (see the top of this file).
INT_PTR RunValuePage(const VALUE_PAGE& page, HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
// A row's CreateObject. 1; 0 when the heap has no room for the block.
int CreateValueObject(const VALUE_PAGE& page, HWND hPage);

// Fills a drop-down list with names in table order and selects `uSelected`, or the first
// entry when the stored value lies outside the names (so the list always has a selection).
void FillNameList(HWND hPage, int nListId, const char* const* lpNames, std::uint32_t nNames,
                  std::uint32_t uSelected) noexcept;
// The list's selection, 0 when it has none.
[[nodiscard]] std::uint32_t GetListSelection(HWND hPage, int nListId) noexcept;
[[nodiscard]] BOOL IsChecked(HWND hPage, int nCtrlId) noexcept;
// Range, page size and tick frequency of a trackbar, then its position (redrawn).
void SetUpTrackbar(HWND hPage, int nTrackbarId, int nMax, int nPageSize, int nPosition) noexcept;
[[nodiscard]] std::uint32_t GetTrackbarPosition(HWND hPage, int nTrackbarId) noexcept;

// The two operations of a type whose page is the row `kPage`.
#define TAVRIN_VALUE_PAGE(Type, kPage)                                                      \
  int Type##_CreateObject(HWND hPage) { return CreateValueObject(kPage, hPage); }          \
  INT_PTR CALLBACK Type##_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) { \
    return RunValuePage(kPage, hPage, uMsg, wParam, lParam);                               \
  }
