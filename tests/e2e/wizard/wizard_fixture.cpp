// The wizard's and the property sheet's test steps; see wizard_fixture.h.
#include "wizard_fixture.h"

#include <cstring>

#include "settings/settings.h"
#include "store/win/records_seam.h"

namespace wizard_test {

namespace {

struct FindDialogData {
  std::string title;
  bool partial;
  HWND hFound;
};

// Called by EnumWindows for each top-level window: TRUE goes on to the next, FALSE ends the
// enumeration at the first match. EnumWindows then returns FALSE as well, so the caller reads the
// result from hFound and not from the return value.
BOOL CALLBACK FindDialogProc(HWND hWnd, LPARAM lParam) {
  auto* lpData = reinterpret_cast<FindDialogData*>(lParam);
  DWORD dwPid = 0;
  GetWindowThreadProcessId(hWnd, &dwPid);
  if (dwPid != GetCurrentProcessId() || !IsWindowVisible(hWnd)) return TRUE;
  char szClass[32] = {};
  GetClassNameA(hWnd, szClass, sizeof(szClass));
  // #32770 is the system's window class for dialogs; message boxes and property sheets have it
  // too, so one search serves them all.
  if (lstrcmpA(szClass, "#32770") != 0) return TRUE;
  char szTitle[512] = {};
  GetWindowTextA(hWnd, szTitle, sizeof(szTitle));
  const std::string title = szTitle;
  if (lpData->partial ? title.find(lpData->title) != std::string::npos : title == lpData->title) {
    lpData->hFound = hWnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND WaitForTopDialog(const std::string& title, bool partial, DWORD timeoutMs) {
  FindDialogData stData{title, partial, nullptr};
  e2e::WaitUntil(
      [&] {
        // Cleared before each pass, so the handle returned comes from the last enumeration and not
        // from a dialog seen earlier.
        stData.hFound = nullptr;
        EnumWindows(FindDialogProc, reinterpret_cast<LPARAM>(&stData));
        return stData.hFound != nullptr;
      },
      timeoutMs);
  return stData.hFound;
}

HWND CurrentPage(HWND hSheet) {
  return reinterpret_cast<HWND>(SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

HWND WaitForPageWith(HWND hSheet, int id, DWORD timeoutMs) {
  HWND hPage = nullptr;
  e2e::WaitUntil(
      [&] {
        hPage = CurrentPage(hSheet);
        return hPage && GetDlgItem(hPage, id) && IsWindowVisible(hPage);
      },
      timeoutMs);
  // The wait can also end by timeout with another page current, so the control is looked for again
  // before the page is returned.
  return hPage && GetDlgItem(hPage, id) ? hPage : nullptr;
}

void Press(HWND hSheet, int psbtn) { PostMessageA(hSheet, PSM_PRESSBUTTON, static_cast<WPARAM>(psbtn), 0); }

bool ButtonEnabled(HWND hSheet, int id) {
  HWND hButton = GetDlgItem(hSheet, id);
  return hButton && IsWindowVisible(hButton) && IsWindowEnabled(hButton);
}

bool ButtonShown(HWND hSheet, int id) {
  HWND hButton = GetDlgItem(hSheet, id);
  return hButton && IsWindowVisible(hButton);
}

// The tree writes the label through the pointer in stItem, which works because tree and test share
// one process. If the message fails, the zeroed buffer gives an empty string.
std::string TreeItemText(HWND hTree, HTREEITEM hItem) {
  char szText[260] = {};
  TVITEMA stItem{};
  stItem.mask = TVIF_TEXT;
  stItem.hItem = hItem;
  stItem.pszText = szText;
  stItem.cchTextMax = sizeof(szText);
  SendMessageA(hTree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&stItem));
  return szText;
}

std::vector<std::string> TreeChildren(HWND hTree, HTREEITEM hParent) {
  std::vector<std::string> names;
  auto hItem = reinterpret_cast<HTREEITEM>(
      SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(hParent)));
  while (hItem) {
    names.push_back(TreeItemText(hTree, hItem));
    hItem = reinterpret_cast<HTREEITEM>(SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(hItem)));
  }
  return names;
}

// Goes down one level per label from the first root item, whose own label is not part of the path.
// Labels are compared whole and with case, and the first matching sibling wins. An empty path
// gives the root item; a label that is not found gives null.
HTREEITEM FindTreeItem(HWND hTree, const std::vector<std::string>& path) {
  auto hItem = reinterpret_cast<HTREEITEM>(SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  for (const std::string& name : path) {
    auto hChild = reinterpret_cast<HTREEITEM>(
        SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(hItem)));
    while (hChild && TreeItemText(hTree, hChild) != name) {
      hChild = reinterpret_cast<HTREEITEM>(
          SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(hChild)));
    }
    if (!hChild) return nullptr;
    hItem = hChild;
  }
  return hItem;
}

bool SelectTreeItem(HWND hTree, const std::vector<std::string>& path) {
  HTREEITEM hItem = FindTreeItem(hTree, path);
  if (!hItem) return false;
  return SendMessageA(hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem)) != 0;
}

void DoubleClickAt(HWND hWnd, POINT ptClient) {
  // The messages of a double click, in the order the system sends them: the pointer of a
  // test process and the window's thread do not always agree on the double-click time.
  const LPARAM lPoint = MAKELPARAM(ptClient.x, ptClient.y);
  PostMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
  PostMessageA(hWnd, WM_LBUTTONUP, 0, lPoint);
  PostMessageA(hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, lPoint);
  PostMessageA(hWnd, WM_LBUTTONUP, 0, lPoint);
}

bool DoubleClickTreeItem(HWND hTree, const std::vector<std::string>& path) {
  HTREEITEM hItem = FindTreeItem(hTree, path);
  if (!hItem) return false;
  e2e::Activate(GetAncestor(hTree, GA_ROOT));
  // Expands collapsed parents and scrolls the item into view; TVM_GETITEMRECT fails for an item
  // under a collapsed parent.
  SendMessageA(hTree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem));
  Sleep(200);
  RECT rc{};
  std::memcpy(&rc, &hItem, sizeof(hItem));  // TVM_GETITEMRECT takes the item in the rectangle
  // TRUE asks for the rectangle of the label alone, so its middle lies on the text and not beside
  // it.
  if (!SendMessageA(hTree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc))) return false;
  const POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  TVHITTESTINFO stHit{};
  stHit.pt = pt;
  // The tree must name this same item at the point; otherwise the double click would go elsewhere,
  // so nothing is posted.
  if (reinterpret_cast<HTREEITEM>(SendMessageA(hTree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&stHit))) != hItem) {
    return false;
  }
  DoubleClickAt(hTree, pt);
  return true;
}

void WaitForPostedMessages(HWND hTree) {
  // The colour of the tree's insert mark, which it never shows here, carries a mark through
  // the queue: posted messages of one thread are taken in order. Twice, for what the first
  // round posted.
  static COLORREF s_crMark = RGB(1, 2, 3);
  for (int i = 0; i < 2; ++i) {
    const COLORREF crMark = ++s_crMark;
    PostMessageA(hTree, TVM_SETINSERTMARKCOLOR, 0, static_cast<LPARAM>(crMark));
    EXPECT_TRUE(e2e::WaitUntil(
        [&] { return static_cast<COLORREF>(SendMessageA(hTree, TVM_GETINSERTMARKCOLOR, 0, 0)) == crMark; }));
  }
}

RECT ControlRectInDialogUnits(HWND hPage, int id) {
  RECT rc{};
  GetWindowRect(GetDlgItem(hPage, id), &rc);
  MapWindowPoints(nullptr, hPage, reinterpret_cast<POINT*>(&rc), 2);
  RECT rcUnit{0, 0, 400, 800};
  // Measuring 400 by 800 units at once keeps the rounding error per unit small. If they come to
  // 600 by 1300 pixels, x = 10 is (4000 + 300) / 600 = 7 units and y = 20 is (16000 + 650) / 1300
  // = 12.
  MapDialogRect(hPage, &rcUnit);
  // Pixels back to units, rounded to the nearest unit.
  auto ToUnitsX = [&](LONG px) { return static_cast<LONG>((px * 400 + rcUnit.right / 2) / rcUnit.right); };
  auto ToUnitsY = [&](LONG px) { return static_cast<LONG>((px * 800 + rcUnit.bottom / 2) / rcUnit.bottom); };
  return RECT{ToUnitsX(rc.left), ToUnitsY(rc.top), ToUnitsX(rc.right), ToUnitsY(rc.bottom)};
}

void SaveScreen(const std::string& name) {
  const std::string folder = e2e::LogFolder() + "wizard-screens\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  Sleep(300);  // the last change painted
  e2e::SaveScreenshot(folder + name + ".bmp");
}

void Click(HWND hDlg, int id) { PostMessageA(GetDlgItem(hDlg, id), BM_CLICK, 0, 0); }

std::string AnswerMessageBox(const char* lpszCaption, int iButton, DWORD timeoutMs) {
  HWND hBox = WaitForTopDialog(lpszCaption, false, timeoutMs);
  if (!hBox) return "<no message box \"" + std::string(lpszCaption) + "\">";
  // Read while the box is still open. The wait afterwards keeps a later search for the same
  // caption from finding this box again.
  const std::string text = settings_test::MessageBoxText(hBox);
  settings_test::AnswerDialog(hBox, iButton);
  e2e::WaitForWindowGone(hBox);
  return text;
}

// ---- the fixture -----------------------------------------------------------------------------

void WizardTest::TearDown() {
  // A sheet, wizard or message box a failed test left open goes first.
  for (int i = 0; i < 5; ++i) {
    // Popups can be stacked, so each round closes the one last active and looks again.
    // GetLastActivePopup gives the window itself when it has no popup, which ends the loop.
    HWND hMain = m_program.Main();
    HWND hPopup = hMain ? GetLastActivePopup(hMain) : nullptr;
    if (!hPopup || hPopup == hMain) break;
    PostMessageA(hPopup, WM_CLOSE, 0, 0);
    e2e::WaitForWindowGone(hPopup, 3000);
  }
  g_stRecordStoreCalls = DefaultRecordStoreCalls();
  SettingsTest::TearDown();
}

// The templates are looked up before the base fixture is set up. GoogleTest calls TearDown even
// after this skip.
void WizardTest::SetUp() {
  // The Keys page and the Windows Shell pages come with their own module; until they are in
  // the program there is nothing here to drive.
  for (int id : {246, 3900, 4000}) {
    if (!FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5))) {
      GTEST_SKIP() << "page template " << id << " is not in this build";
    }
  }
  SettingsTest::SetUp();
}

HWND WizardTest::OpenWizard(DWORD dwVersion) {
  // Set before the command is posted, so the version is in place when the wizard opens.
  g_ComCtl32Version = dwVersion;
  m_program.PostCommand(IDC_NEWSHORTCUT);
  HWND hWizard = WaitForTopDialog(kWizardTitle);
  if (hWizard) WaitForPageWith(hWizard, 247);
  return hWizard;
}

// firstControl must be an id that the Action page itself lacks: Next is posted, so the first look
// may still see the old page, and a shared id would end the wait there.
HWND WizardTest::ChooseType(HWND hWizard, const std::vector<std::string>& path, int firstControl) {
  HWND hPage = WaitForPageWith(hWizard, 247);
  if (!hPage || !SelectTreeItem(GetDlgItem(hPage, 247), path)) return nullptr;
  Press(hWizard, PSBTN_NEXT);
  return WaitForPageWith(hWizard, firstControl);
}

HWND WizardTest::OpenSheet(int iItem, const std::string& name) {
  m_program.Select({iItem});
  m_program.PostCommand(IDC_PROPERTIES);
  HWND hSheet = WaitForTopDialog(name, true);
  if (hSheet) WaitForPageWith(hSheet, 2012);
  return hSheet;
}

// Accepts null and a handle whose window is already gone, so a test may call it however the sheet
// ended.
void WizardTest::CloseSheet(HWND hSheet) {
  if (!hSheet || !IsWindow(hSheet)) return;
  Press(hSheet, PSBTN_CANCEL);
  e2e::WaitForWindowGone(hSheet, 5000);
}

TestRecord StartProgramRecord(const char* lpszName, const std::string& commandLine, UINT uModifiers, UINT uKey) {
  TestRecord stRecord = settings_test::Rec(lpszName, 1, uModifiers, uKey, GUID_STARTPROGRAM,
                                           EncodeStartProgram(0, commandLine, ""));
  return stRecord;
}

}  // namespace wizard_test
