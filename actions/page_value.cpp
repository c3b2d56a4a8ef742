// The pages whose action data is one 4-byte action value: one procedure for every row.
#include "actions/page_value.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstring>

#include "actions/page_common.h"
#include "actions/pages.h"
#include "store/data.h"

namespace {

// Drives a settings page from a constant row: RunValuePage hands each message to its handler,
// where zero ids and null pointers in the row switch parts off or select the default behaviour.
// The stored value is read once, at WM_INITDIALOG, and spread over the controls. Until the page is
// left, edits live only in the controls or in the page's own state; CreateValueObject then gathers
// them and StoreActionValue writes the block.
constexpr std::uint32_t kValueSize = sizeof(std::uint32_t);

// The stored value, or null when the page has none yet (a new shortcut).
const std::uint32_t* ReadStoredValue(std::uint32_t* lpValue) noexcept {
  const void* lpData = GetPageActionData();
  // A block shorter than four bytes counts as no value; of a longer one only the first four bytes
  // are read.
  if (lpData == nullptr || GetPageActionDataSize() < kValueSize) return nullptr;
  std::memcpy(lpValue, lpData, kValueSize);
  // The result points at the caller's variable, not into the block, so it stays valid if the block
  // is later replaced.
  return lpValue;
}

// Writes the value into the existing block, or into a new one when there is none (or the
// block is shorter than a value, as in a damaged record).
int StoreActionValue(std::uint32_t dwValue) noexcept {
  void* lpData = GetPageActionData();
  HOTKEY_RECORD* lpRecord = GetPageRecord();
  if (lpRecord == nullptr) return 0;
  if (lpData != nullptr && GetPageActionDataSize() >= kValueSize) {
    std::memcpy(lpData, &dwValue, kValueSize);
    // A longer block keeps its allocation; only the recorded size drops to 4.
    lpRecord->dwActionDataSize = kValueSize;
    return 1;
  }
  return ReplacePageActionData(&dwValue, kValueSize);
}

BOOL IsDefaultChange(const VALUE_PAGE& page, int nCtrlId, UINT uNotifyCode) noexcept {
  // The test against 0 keeps a row without a list from matching a command whose control id is 0.
  // The id is checked before the code because notification codes are reused between control
  // classes.
  if (page.nListId != 0 && nCtrlId == page.nListId) return uNotifyCode == CBN_SELCHANGE;
  if (page.nCheckId != 0 && nCtrlId == page.nCheckId) return uNotifyCode == BN_CLICKED;
  return FALSE;
}

// A change of the user's: Apply in the property sheet, nothing in the wizard.
INT_PTR ValuePage_Changed(HWND hPage) noexcept {
  if (IsPageInWizard()) return FALSE;
  NotifyPageChanged(hPage);
  return SetPageReply(hPage, FALSE);
}

INT_PTR ValuePage_WM_INITDIALOG(const VALUE_PAGE& page, HWND hPage, LPARAM lParam) {
  TakePageAddresses(lParam);
  std::uint32_t dwStored = 0;
  const std::uint32_t* lpValue = ReadStoredValue(&dwStored);
  if (page.nListId != 0 && page.lpNames != nullptr) {
    // With mask 3 and check bit 4, a stored 6 selects entry 2 (6 & 3) and checks the box (6 & 4).
    const std::uint32_t uSelected = lpValue != nullptr ? (*lpValue & page.uCommandMask) : 0;
    FillNameList(hPage, page.nListId, page.lpNames, page.nNames, uSelected);
  }
  if (page.nCheckId != 0 && lpValue != nullptr && (*lpValue & page.uCheckBit) != 0) {
    ::SendDlgItemMessageA(hPage, page.nCheckId, BM_SETCHECK, BST_CHECKED, 0);
  }
  // Init may send WM_COMMAND to its own page, as the Dock Window page does, which re-enters
  // RunValuePage before this call returns.
  if (page.pfnInit != nullptr) page.pfnInit(hPage, lpValue);
  // FALSE tells the dialog manager not to set the default focus itself.
  return FALSE;
}

INT_PTR ValuePage_WM_NOTIFY(const VALUE_PAGE& page, HWND hPage, const NMHDR* lpHeader) {
  if (lpHeader->code != static_cast<UINT>(PSN_KILLACTIVE)) return FALSE;
  CreateValueObject(page, hPage);
  return SetPageReply(hPage, FALSE);  // never keeps the user on the page
}

INT_PTR ValuePage_WM_COMMAND(const VALUE_PAGE& page, HWND hPage, WPARAM wParam) {
  const int nCtrlId = LOWORD(wParam);
  const UINT uNotifyCode = HIWORD(wParam);
  // A row's own Command replaces the default test entirely, so it must also report changes of the
  // list and check box.
  const BOOL bChange = page.pfnCommand != nullptr ? page.pfnCommand(hPage, nCtrlId, uNotifyCode)
                                                  : IsDefaultChange(page, nCtrlId, uNotifyCode);
  return bChange ? ValuePage_Changed(hPage) : FALSE;
}

INT_PTR ValuePage_WM_HSCROLL(const VALUE_PAGE& page, HWND hPage) {
  if (page.pfnScroll == nullptr) return FALSE;
  page.pfnScroll(hPage);
  return ValuePage_Changed(hPage);
}

}  // namespace

INT_PTR RunValuePage(const VALUE_PAGE& page, HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      return ValuePage_WM_INITDIALOG(page, hPage, lParam);
    case WM_NOTIFY:
      return ValuePage_WM_NOTIFY(page, hPage, reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
      return ValuePage_WM_COMMAND(page, hPage, wParam);
    case WM_HSCROLL:
      return ValuePage_WM_HSCROLL(page, hPage);
    case WM_HELP:
      ShowContextHelp(static_cast<HWND>(reinterpret_cast<const HELPINFO*>(lParam)->hItemHandle));
      return SetPageReply(hPage, TRUE);
    case WM_CONTEXTMENU:
      ShowContextHelpMenu(reinterpret_cast<HWND>(wParam));
      return SetPageReply(hPage, FALSE);
    default:
      return FALSE;
  }
}

int CreateValueObject(const VALUE_PAGE& page, HWND hPage) {
  std::uint32_t dwValue = 0;
  if (page.pfnGetValue != nullptr) {
    dwValue = page.pfnGetValue(hPage);
  } else {
    if (page.nListId != 0) dwValue = GetListSelection(hPage, page.nListId);
    // Adding equals setting the bit only while list indexes stay below uCheckBit: entry 2 plus bit
    // 4 stores 6. The value is built from 0, so other bits of the old value are not kept.
    if (page.nCheckId != 0 && IsChecked(hPage, page.nCheckId)) dwValue += page.uCheckBit;
  }
  return StoreActionValue(dwValue);
}

// The entry's index is the stored value, so the combo box must not sort its entries. Existing
// entries are not cleared; a second call would append the names again.
void FillNameList(HWND hPage, int nListId, const char* const* lpNames, std::uint32_t nNames,
                  std::uint32_t uSelected) noexcept {
  for (std::uint32_t i = 0; i < nNames; ++i) {
    ::SendDlgItemMessageA(hPage, nListId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpNames[i]));
  }
  // A stored command outside the names (never written by the pages) shows the first one.
  ::SendDlgItemMessageA(hPage, nListId, CB_SETCURSEL, uSelected < nNames ? uSelected : 0, 0);
}

std::uint32_t GetListSelection(HWND hPage, int nListId) noexcept {
  const LRESULT lSelection = ::SendDlgItemMessageA(hPage, nListId, CB_GETCURSEL, 0, 0);
  // CB_ERR is -1 and would turn into a huge value when cast to unsigned.
  return lSelection >= 0 ? static_cast<std::uint32_t>(lSelection) : 0;
}

BOOL IsChecked(HWND hPage, int nCtrlId) noexcept {
  // An indeterminate box counts as unchecked.
  return ::SendDlgItemMessageA(hPage, nCtrlId, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The range is set before the position because a trackbar clamps positions to its current range.
// MAKELPARAM packs the limits into 16-bit words, so nMax must fit in one.
void SetUpTrackbar(HWND hPage, int nTrackbarId, int nMax, int nPageSize, int nPosition) noexcept {
  ::SendDlgItemMessageA(hPage, nTrackbarId, TBM_SETRANGE, FALSE, MAKELPARAM(0, nMax));
  ::SendDlgItemMessageA(hPage, nTrackbarId, TBM_SETPAGESIZE, 0, nPageSize);
  ::SendDlgItemMessageA(hPage, nTrackbarId, TBM_SETTICFREQ, static_cast<WPARAM>(nPageSize), 0);
  ::SendDlgItemMessageA(hPage, nTrackbarId, TBM_SETPOS, TRUE, nPosition);
}

std::uint32_t GetTrackbarPosition(HWND hPage, int nTrackbarId) noexcept {
  const LRESULT lPosition = ::SendDlgItemMessageA(hPage, nTrackbarId, TBM_GETPOS, 0, 0);
  return lPosition >= 0 ? static_cast<std::uint32_t>(lPosition) : 0;
}
