// The About box: product name and version, the maker, and links to the maker's mail address
// and web site.
#include <windows.h>

#include "actions/pages.h"
#include "resources/tavrin_ids.h"
#include "resources/version.h"
#include "settings/fonts.h"
#include "settings/psheet.h"
#include "settings/settings.h"
#include "store/textutil.h"

namespace {

// Longest link text that is measured. GetWindowTextA cuts anything longer, and the control would
// then be shrunk to the cut text.
constexpr int kLinkTextChars = 64;

// Valid while the box is open.
HWND gs_hAboutDialog = nullptr;
HCURSOR gs_hHandCursor = nullptr;
HFONT gs_hBoldFont = nullptr;
// Selected while the links paint, so it has to live as long as the box does.
HFONT gs_hLinkFont = nullptr;
// The procedures that SubClassFunc passes messages on to, one per link. They are not cleared in
// WM_DESTROY, because the child windows are destroyed after their parent gets that message and
// still need them.
WNDPROC gs_pfnOldMailLinkProc = nullptr;
WNDPROC gs_pfnOldWebLinkProc = nullptr;

// "Tavrin 1.01": the product name and version of the program's own version resource.
void ComposeProductVersionText(LPSTR lpszText, std::size_t cbText) {
  (void)SafeCopy(lpszText, cbText, TAVRIN_PRODUCT_NAME " " TAVRIN_VERSION_TEXT);
  // The text from the macros is already in place, so each early return below leaves a usable
  // result.
  char szModule[MAX_PATH] = {};
  const DWORD cchModule = GetModuleFileNameA(nullptr, szModule, MAX_PATH);
  // A return equal to the buffer size means that the path was cut off.
  if (cchModule == 0 || cchModule >= MAX_PATH) return;
  DWORD dwHandle = 0;
  const DWORD cbInfo = GetFileVersionInfoSizeA(szModule, &dwHandle);
  if (cbInfo == 0) return;
  void* lpInfo = HeapAlloc(GetProcessHeap(), 0, cbInfo);
  if (lpInfo == nullptr) return;
  // Both pointers will point into lpInfo, so the text must be formatted before the block is freed.
  LPSTR lpszName = nullptr;
  LPSTR lpszVersion = nullptr;
  UINT cchName = 0;
  UINT cchVersion = 0;
  // Both strings must come from this one language and code page block; a resource that lacks
  // either keeps the text from the macros.
  if (GetFileVersionInfoA(szModule, 0, cbInfo, lpInfo) &&
      VerQueryValueA(lpInfo, "\\StringFileInfo\\040904E4\\ProductName", reinterpret_cast<void**>(&lpszName),
                     &cchName) &&
      VerQueryValueA(lpInfo, "\\StringFileInfo\\040904E4\\ProductVersion", reinterpret_cast<void**>(&lpszVersion),
                     &cchVersion) &&
      cchName > 0 && cchVersion > 0) {
    (void)SafeFormat(lpszText, cbText, "%s %s", lpszName, lpszVersion);
  }
  HeapFree(GetProcessHeap(), 0, lpInfo);
}

bool IsLinkControl(int iId) { return iId == IDC_ABOUTMAIL || iId == IDC_ABOUTWEB; }

// The hand shows over the links, which are shrunk to their text.
LRESULT CALLBACK SubClassFunc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Only the two links are subclassed, so a control that is not the mail link is the web link.
  const WNDPROC pfnOld = GetDlgCtrlID(hWnd) == IDC_ABOUTMAIL ? gs_pfnOldMailLinkProc : gs_pfnOldWebLinkProc;
  if (uMsg == WM_SETCURSOR && gs_hHandCursor != nullptr) {
    SetCursor(gs_hHandCursor);
    // A nonzero reply ends the cursor handling; otherwise the default would put its own cursor
    // back.
    return 1;
  }
  return CallWindowProcA(pfnOld, hWnd, uMsg, wParam, lParam);
}

INT_PTR AboutDialog_WM_INITDIALOG(HWND hDlg) {
  gs_hAboutDialog = hDlg;
  gs_hHandCursor = LoadHandCursor();

  char szProduct[128] = {};
  ComposeProductVersionText(szProduct, sizeof szProduct);
  SetDlgItemTextA(hDlg, IDC_ABOUTVERSION, szProduct);
  // The addresses as users read them, without the scheme and the subject.
  SetDlgItemTextA(hDlg, IDC_ABOUTMAIL, kFeedbackAddressText);
  SetDlgItemTextA(hDlg, IDC_ABOUTWEB, kWebSiteAddressText);

  LOGFONTA lf{};
  const auto hFont = reinterpret_cast<HFONT>(SendDlgItemMessageA(hDlg, IDC_ABOUTMAIL, WM_GETFONT, 0, 0));
  if (GetObjectA(hFont != nullptr ? static_cast<HGDIOBJ>(hFont) : GetStockObject(DEFAULT_GUI_FONT), sizeof lf,
                 &lf) != 0) {
    gs_hBoldFont = CreateEmphasisFont(lf, 200, FALSE);
    gs_hLinkFont = CreateEmphasisFont(lf, 200, TRUE);
  }
  // A static draws with the font it was given, whatever its colour message selects: the
  // links take theirs, so that they show bold and underlined and their size (measured with
  // it) fits their words.
  if (gs_hLinkFont != nullptr) {
    SendDlgItemMessageA(hDlg, IDC_ABOUTMAIL, WM_SETFONT, reinterpret_cast<WPARAM>(gs_hLinkFont), FALSE);
    SendDlgItemMessageA(hDlg, IDC_ABOUTWEB, WM_SETFONT, reinterpret_cast<WPARAM>(gs_hLinkFont), FALSE);
  }
  gs_pfnOldMailLinkProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      GetDlgItem(hDlg, IDC_ABOUTMAIL), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubClassFunc)));
  gs_pfnOldWebLinkProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      GetDlgItem(hDlg, IDC_ABOUTWEB), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubClassFunc)));

  // OK goes to the middle of the window, at its own height.
  HWND hOk = GetDlgItem(hDlg, IDCANCEL);
  RECT rcWindow{};
  RECT rcOk{};
  GetWindowRect(hDlg, &rcWindow);
  GetWindowRect(hOk, &rcOk);
  MapWindowPoints(HWND_DESKTOP, hDlg, reinterpret_cast<POINT*>(&rcOk), 2);
  const int x = ((rcWindow.right - rcWindow.left) - (rcOk.right - rcOk.left)) / 2;
  SetWindowPos(hOk, nullptr, x, rcOk.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

INT_PTR AboutDialog_WM_CTLCOLORSTATIC(HDC hdc, HWND hControl) {
  if (!IsLinkControl(GetDlgCtrlID(hControl))) return FALSE;
  SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(hdc, GetHyperlinkColor());
  // Selected before measuring, so that the extent is that of the font the link is drawn in.
  if (gs_hLinkFont != nullptr) SelectObject(hdc, gs_hLinkFont);
  char szText[kLinkTextChars + 1] = {};
  const int cch = GetWindowTextA(hControl, szText, sizeof szText);
  SIZE size{};
  if (GetTextExtentPoint32A(hdc, szText, cch, &size)) {
    RECT rc{};
    GetClientRect(hControl, &rc);
    // Resizing can repaint the control and bring this message again; by then the sizes agree and
    // it stops here.
    if (rc.right != size.cx || rc.bottom != size.cy) {
      SetWindowPos(hControl, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
  }
  // A system brush, which must not be deleted. It matches the background colour set above.
  return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
}

bool AboutDialog_WM_COMMAND(HWND hDlg, WORD wId, WORD wCode) {
  // BN_CLICKED and STN_CLICKED are both 0. Other codes, such as a static's double click, are
  // dropped.
  if (wCode != 0) return false;
  switch (wId) {
    // The OK button carries this id, so Esc and the window's close button end the box here too.
    case IDCANCEL:
      EndDialog(hDlg, 1);
      return true;
    case IDC_ABOUTMAIL:
      (void)ShellExecuteOpen(kFeedbackAddress);
      return true;
    case IDC_ABOUTWEB:
      (void)ShellExecuteOpen(kWebSiteAddress);
      return true;
    default:
      return false;
  }
}

void AboutDialog_WM_DESTROY() {
  if (gs_hBoldFont != nullptr) DeleteObject(gs_hBoldFont);
  if (gs_hLinkFont != nullptr) DeleteObject(gs_hLinkFont);
  gs_hBoldFont = nullptr;
  gs_hLinkFont = nullptr;
  // Takes the hand off the screen, as the link it showed over is going away.
  SetCursor(nullptr);
  // The hand cursor is shared with the Keys page's link and stays loaded.
  gs_hHandCursor = nullptr;
  gs_hAboutDialog = nullptr;
}

}  // namespace

INT_PTR CALLBACK AboutDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      return AboutDialog_WM_INITDIALOG(hDlg);
    case WM_CTLCOLORSTATIC:
      // The brush is returned directly: for the colour messages the dialog procedure's own return
      // value is the result, not DWLP_MSGRESULT.
      return AboutDialog_WM_CTLCOLORSTATIC(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
      if (AboutDialog_WM_COMMAND(hDlg, LOWORD(wParam), HIWORD(wParam))) {
        SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      return FALSE;
    case WM_HELP:
      ShowContextHelp(static_cast<HWND>(reinterpret_cast<const HELPINFO*>(lParam)->hItemHandle));
      SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_CONTEXTMENU:
      ShowContextHelpMenu(reinterpret_cast<HWND>(wParam));
      SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_DESTROY:
      AboutDialog_WM_DESTROY();
      return FALSE;
    default:
      return FALSE;
  }
}
