// Driving the settings pages in the program's own wizard and property sheet.
#include "pages_host.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstring>

#include "driver.h"
#include "settings/psheet.h"
#include "store/data.h"
#include "store/win/records.h"

namespace groups_test {

std::string Value(std::uint32_t dwValue) {
  const char bytes[4] = {static_cast<char>(dwValue & 0xFF), static_cast<char>((dwValue >> 8) & 0xFF),
                         static_cast<char>((dwValue >> 16) & 0xFF), static_cast<char>((dwValue >> 24) & 0xFF)};
  // The length is given because the bytes may hold zeros: Value(3) is 03 00 00 00, and a string
  // built from the bare pointer would end after the first byte.
  return std::string(bytes, 4);
}

// The zero bytes become part of the string: {"a", "bc"} gives five bytes, an empty text gives one
// zero byte, and an empty list gives an empty block.
std::string Texts(const std::vector<std::string>& texts) {
  std::string block;
  for (const std::string& text : texts) {
    block += text;
    block += '\0';
  }
  return block;
}

std::string ControlState(HWND hPage, int nCtrlId) {
  HWND hCtrl = GetDlgItem(hPage, nCtrlId);
  if (hCtrl == nullptr) return "<no control>";
  const std::string className = e2e::ClassNameOf(hCtrl);
  std::string state;
  // The window class decides which message can read the control; the compare ignores case, as
  // window class names do.
  if (lstrcmpiA(className.c_str(), "ComboBox") == 0) {
    const LRESULT lItem = SendMessageA(hCtrl, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers CB_ERR, which is -1, when no item is selected.
    if (lItem < 0) {
      state = "<none>";
    } else {
      // CB_GETLBTEXT is told no buffer size, so an item must fit here: 511 characters and the zero
      // byte.
      char szText[512] = {};
      SendMessageA(hCtrl, CB_GETLBTEXT, static_cast<WPARAM>(lItem), reinterpret_cast<LPARAM>(szText));
      state = szText;
    }
  } else if (lstrcmpiA(className.c_str(), "Button") == 0 &&
             (GetWindowLongA(hCtrl, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX) {
    // A check box in its third state also reads as "[ ]", since only BST_CHECKED counts as
    // checked.
    state = SendMessageA(hCtrl, BM_GETCHECK, 0, 0) == BST_CHECKED ? "[x]" : "[ ]";
  } else if (lstrcmpiA(className.c_str(), TRACKBAR_CLASSA) == 0) {
    state = std::to_string(SendMessageA(hCtrl, TBM_GETPOS, 0, 0));
  } else {
    state = e2e::TextOf(hCtrl);
  }
  if (!IsWindowEnabled(hCtrl)) state += " (disabled)";
  return state;
}

// The messages are sent, not posted, so the page has handled the change when this returns and
// ControlState can be read at once.
void Perform(HWND hPage, const Op& op) {
  HWND hCtrl = GetDlgItem(hPage, op.nCtrlId);
  switch (op.kind) {
    case OpKind::Select:
      SendMessageA(hCtrl, CB_SETCURSEL, static_cast<WPARAM>(op.nValue), 0);
      // A combo box does not tell its parent about a selection set by CB_SETCURSEL, so the
      // notification a user's choice would cause is sent by hand. Without it the page would not
      // learn of the new item.
      SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(op.nCtrlId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hCtrl));
      break;
    case OpKind::Click:
      // No notification is added here: BM_CLICK makes the button send BN_CLICKED to its parent
      // itself.
      SendMessageA(hCtrl, BM_CLICK, 0, 0);
      break;
    case OpKind::Track:
      SendMessageA(hCtrl, TBM_SETPOS, TRUE, op.nValue);
      // TBM_SETPOS is silent too. The page gets the scroll message of a dragged thumb, with the
      // position in the high word and the trackbar as its sender.
      SendMessageA(hPage, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, op.nValue), reinterpret_cast<LPARAM>(hCtrl));
      break;
    case OpKind::Text:
      // As typed over the whole text: a multi-line box reports no change for WM_SETTEXT.
      SendMessageA(hCtrl, EM_SETSEL, 0, -1);
      SendMessageA(hCtrl, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(op.text.c_str()));
      break;
  }
}

HWND CurrentPage(HWND hSheet) {
  return reinterpret_cast<HWND>(SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

HWND WaitForPageWith(HWND hSheet, int nCtrlId) {
  HWND hPage = nullptr;
  e2e::WaitUntil([&] {
    hPage = CurrentPage(hSheet);
    // A page change is only posted, so the old page may still be current for a while; the
    // control's id tells the wanted page from it.
    return hPage != nullptr && GetDlgItem(hPage, nCtrlId) != nullptr && IsWindowVisible(hPage);
  });
  // After a timeout hPage may still be the last page seen, perhaps the wrong one, so the control
  // is looked for again before the page is handed out.
  return hPage != nullptr && GetDlgItem(hPage, nCtrlId) != nullptr ? hPage : nullptr;
}

namespace {

// The program's visible property sheet or wizard (the dialog with a tab control).
HWND FindSheet() {
  // Searching this process is enough because the settings program runs on a thread of the test.
  for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, GetCurrentProcessId())) {
    if (IsWindowVisible(hWnd) && GetDlgItem(hWnd, 0x3020) != nullptr) return hWnd;
  }
  return nullptr;
}

HWND WaitForSheet() {
  HWND hSheet = nullptr;
  e2e::WaitUntil([&] { return (hSheet = FindSheet()) != nullptr; });
  return hSheet;
}

// Walks depth first: the loop goes through the siblings, the recursion through the children. Null
// when no item matches.
HTREEITEM FindTreeItem(HWND hTree, HTREEITEM hItem, const char* lpszText) {
  for (; hItem != nullptr;
       hItem = reinterpret_cast<HTREEITEM>(SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(hItem)))) {
    char szText[260] = {};
    TVITEMA stItem{};
    stItem.mask = TVIF_TEXT;
    stItem.hItem = hItem;
    stItem.pszText = szText;
    stItem.cchTextMax = sizeof szText;
    SendMessageA(hTree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&stItem));
    auto hChild = reinterpret_cast<HTREEITEM>(SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(hItem)));
    // Only an item without children can match, so a branch that has the same text as a type is
    // passed over.
    if (hChild == nullptr && std::strcmp(szText, lpszText) == 0) return hItem;
    if (HTREEITEM hFound = FindTreeItem(hTree, hChild, lpszText)) return hFound;
  }
  return nullptr;
}

}  // namespace

// Returns before the sheet has acted on the button, so callers follow it with a wait for the next
// page, for the closed window or for the Apply button.
void PressButton(HWND hSheet, int nButton) { PostMessageA(hSheet, PSM_PRESSBUTTON, static_cast<WPARAM>(nButton), 0); }

HWND OpenWizardOnType(settings_test::Program& program, const char* lpszTypeText, int nPageCtrlId, HWND* phPage) {
  *phPage = nullptr;
  program.PostCommand(202);  // "&New Shortcut..."
  HWND hWizard = WaitForSheet();
  if (hWizard == nullptr) return nullptr;
  HWND hActionPage = WaitForPageWith(hWizard, 247);
  // From here on a failure still returns the wizard, with *phPage left null. Tests therefore check
  // the page, not only the window.
  if (hActionPage == nullptr) return hWizard;
  HWND hTree = GetDlgItem(hActionPage, 247);
  auto hRoot = reinterpret_cast<HTREEITEM>(SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  HTREEITEM hItem = FindTreeItem(hTree, hRoot, lpszTypeText);
  if (hItem == nullptr) return hWizard;
  // Sent, so the new selection is in place before the posted Next is handled.
  SendMessageA(hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem));
  PressButton(hWizard, PSBTN_NEXT);
  *phPage = WaitForPageWith(hWizard, nPageCtrlId);
  return hWizard;
}

// On failure the result is a text in angle brackets, which shows up in the test's comparison; the
// wizard then stays open for CancelOpenSheets.
std::string FinishWizard(HWND hWizard) {
  PressButton(hWizard, PSBTN_NEXT);
  if (WaitForPageWith(hWizard, 2001) == nullptr) return "<no Keys page>";
  PressButton(hWizard, PSBTN_NEXT);
  HWND hNamePage = WaitForPageWith(hWizard, 2012);
  if (hNamePage == nullptr) return "<no Name and Icon page>";
  // Read before Finish, because the page is destroyed with the wizard.
  const std::string name = e2e::TextOf(GetDlgItem(hNamePage, 2012));
  PressButton(hWizard, PSBTN_FINISH);
  e2e::WaitForWindowGone(hWizard);
  return name;
}

HWND OpenSheetOnSettings(settings_test::Program& program, int nPageCtrlId, HWND* phPage) {
  *phPage = nullptr;
  program.Select({0});
  program.PostCommand(205);  // "P&roperties"
  HWND hSheet = WaitForSheet();
  if (hSheet == nullptr) return nullptr;
  // The index counts from zero, so 2 is the third page.
  PostMessageA(hSheet, PSM_SETCURSEL, 2, 0);
  *phPage = WaitForPageWith(hSheet, nPageCtrlId);
  return hSheet;
}

bool IsApplyEnabled(HWND hSheet) { return IsWindowEnabled(GetDlgItem(hSheet, kApplyButton)) != FALSE; }

bool Apply(HWND hSheet) {
  PressButton(hSheet, PSBTN_APPLYNOW);
  // False if the button stays enabled until the wait runs out, as when a page refuses its values.
  return e2e::WaitUntil([&] { return !IsApplyEnabled(hSheet); });
}

void CloseSheet(HWND hSheet) {
  PressButton(hSheet, PSBTN_CANCEL);
  e2e::WaitForWindowGone(hSheet);
}

void CancelOpenSheets() {
  while (HWND hSheet = FindSheet()) {
    PressButton(hSheet, PSBTN_CANCEL);
    // A window that does not close within five seconds ends the loop; otherwise FindSheet would
    // return the same one for ever.
    if (!e2e::WaitForWindowGone(hSheet, 5000)) break;
  }
}

std::string StoredBlock(DWORD dwRecord) {
  const HOTKEY_RECORD* lpRecord = GetRecordByNumber(dwRecord);
  if (lpRecord == nullptr) return "<no record>";
  // The action data starts right behind the fixed part of the record. Its length comes from the
  // record, so zero bytes inside it are kept.
  return std::string(reinterpret_cast<const char*>(lpRecord) + sizeof(HOTKEY_RECORD), lpRecord->dwActionDataSize);
}

std::uint32_t BlockProblems(DWORD dwRecord) {
  const HOTKEY_RECORD* lpRecord = GetRecordByNumber(dwRecord);
  // All bits set stands for a missing record or an unknown action type, and cannot be mistaken for
  // 0, no problems.
  if (lpRecord == nullptr) return 0xFFFFFFFF;
  const int nType = FindActionType(lpRecord->guidActionType);
  if (nType < 0) return 0xFFFFFFFF;
  DecodedAction stAction;
  std::uint32_t problems = DecodeActionData(g_arrActionTypeInfo[nType].layout,
                                            reinterpret_cast<const char*>(lpRecord) + sizeof(HOTKEY_RECORD),
                                            lpRecord->dwActionDataSize, &stAction);
  // For a single value the check against its action type is added to the decoder's bits, so
  // neither result hides the other.
  if (g_arrActionTypeInfo[nType].layout == ActionLayout::Value) problems |= CheckActionValue(nType, stAction.dwValue);
  return problems;
}

void SavePageScreenshot(const std::string& name) {
  // The page paints on the program's thread: have it paint now, then give the X server a
  // moment to show it (a picture only; nothing is decided by this wait).
  for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, GetCurrentProcessId())) {
    RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  Sleep(200);
  const std::string folder = e2e::LogFolder() + "pages\\";
  // Fails harmlessly when an earlier screenshot has already made the folder.
  CreateDirectoryA(folder.c_str(), nullptr);
  e2e::SaveScreenshot(folder + name + ".bmp");
}

}  // namespace groups_test
