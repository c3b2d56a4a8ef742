// The search box: find as you type. An edit control, a child of the main window, at the
// right end of the toolbar's row (above the list while the toolbar is hidden). Its text
// filters the list as it changes; Esc clears it and gives the focus back to the list, Down
// moves to the list; Ctrl+F and F3 come back to it.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "actions/pages.h"
#include "settings/settings.h"

HWND g_hSearchBox = nullptr;

namespace {

constexpr int kSearchBoxWidth = 180;
constexpr int kMinSearchBoxWidth = 100;
constexpr int kMargin = 4;
constexpr int kMaxSearchText = 255;
constexpr wchar_t kCueText[] = L"Search (Ctrl+F)";

WNDPROC gs_pfnEditProc = nullptr;

// The keyboard goes to the list, onto its focused item or the first one; with bSelect
// (Down: the user goes on to the items) that item is selected when nothing is.
void MoveFocusToList(bool bSelect) {
  if (!g_hListView) return;
  SetFocus(g_hListView);
  int iFocus = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  if (iFocus < 0 && SendMessageA(g_hListView, LVM_GETITEMCOUNT, 0, 0) > 0) iFocus = 0;
  if (iFocus < 0) return;
  const bool bSelectIt = bSelect && SendMessageA(g_hListView, LVM_GETSELECTEDCOUNT, 0, 0) == 0;
  LVITEMA stState{};
  stState.stateMask = LVIS_FOCUSED | (bSelectIt ? LVIS_SELECTED : 0u);
  stState.state = stState.stateMask;
  SendMessageA(g_hListView, LVM_SETITEMSTATE, static_cast<WPARAM>(iFocus), reinterpret_cast<LPARAM>(&stState));
}

LRESULT CALLBACK SearchBoxProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        if (GetWindowTextLengthA(hWnd) > 0) SetWindowTextA(hWnd, "");
        MoveFocusToList(false);
        return 0;
      }
      if (wParam == VK_DOWN || wParam == VK_TAB) {
        MoveFocusToList(wParam == VK_DOWN);
        return 0;
      }
      break;
    case WM_CHAR:
      // Esc, Tab and Enter have no character in the box (the edit would beep).
      if (wParam == VK_ESCAPE || wParam == '\t' || wParam == '\r' || wParam == '\n') return 0;
      break;
    default: break;
  }
  return CallWindowProcA(gs_pfnEditProc, hWnd, uMsg, wParam, lParam);
}

}  // namespace

int CreateMainWindowSearchBox() {
  g_hSearchBox = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0,
                                 g_hMainWindow, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_SEARCHBOX)),
                                 g_hInstance, nullptr);
  if (!g_hSearchBox) return 0;
  SendMessageA(g_hSearchBox, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  SendMessageA(g_hSearchBox, EM_LIMITTEXT, kMaxSearchText, 0);
  // The cue text is always a wide string, also for an ANSI window.
  SendMessageA(g_hSearchBox, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(kCueText));
  gs_pfnEditProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(g_hSearchBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SearchBoxProc)));
  return 1;
}

namespace {

// The box's height from its font, and its widths in pixels at the display's resolution.
struct SearchBoxMetrics {
  int cyBox;
  int cxWide;
  int cxNarrow;
};

SearchBoxMetrics MeasureSearchBox() {
  HDC hDC = GetDC(g_hSearchBox);
  HGDIOBJ hOld = SelectObject(hDC, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA stMetrics{};
  GetTextMetricsA(hDC, &stMetrics);
  SelectObject(hDC, hOld);
  const int iDpi = GetDeviceCaps(hDC, LOGPIXELSX);
  ReleaseDC(g_hSearchBox, hDC);
  const int iScale = iDpi > 0 ? iDpi : 96;
  return {stMetrics.tmHeight + 2 * GetSystemMetrics(SM_CYEDGE) + 4, MulDiv(kSearchBoxWidth, iScale, 96),
          MulDiv(kMinSearchBoxWidth, iScale, 96)};
}

// The right end of the toolbar's last button (0 without a toolbar shown).
int ToolbarButtonsRight() {
  if (!g_hToolbar || (GetWindowLongPtrA(g_hToolbar, GWL_STYLE) & WS_VISIBLE) == 0) return 0;
  const auto iButtons = static_cast<int>(SendMessageA(g_hToolbar, TB_BUTTONCOUNT, 0, 0));
  RECT rc{};
  if (iButtons <= 0 || !SendMessageA(g_hToolbar, TB_GETITEMRECT, static_cast<WPARAM>(iButtons - 1), reinterpret_cast<LPARAM>(&rc))) {
    return 0;
  }
  return rc.right;
}

struct SearchBoxPlace {
  RECT rc;
  int cyRow;  // the height of a row of its own above the list; 0 on the toolbar's row
};

SearchBoxPlace PlaceSearchBox(int cxClient, int cyToolbar) {
  const SearchBoxMetrics stMetrics = MeasureSearchBox();
  const int cyBox = stMetrics.cyBox;
  // Beside the toolbar's buttons, as wide as there is room for up to its full width; when
  // even the narrowest box does not fit there (or the toolbar is hidden), above the list.
  const int cxRoom = cxClient - ToolbarButtonsRight() - 2 * kMargin;
  if (cyToolbar >= cyBox && cxRoom >= stMetrics.cxNarrow) {
    const int cxBox = std::min(stMetrics.cxWide, cxRoom);
    const int y = (cyToolbar - cyBox) / 2;
    return {{cxClient - cxBox - kMargin, y, cxClient - kMargin, y + cyBox}, 0};
  }
  const int cxBox = std::min(stMetrics.cxWide, std::max(cxClient - 2 * kMargin, stMetrics.cxNarrow));
  const int y = cyToolbar + kMargin / 2;
  return {{cxClient - cxBox - kMargin, y, cxClient - kMargin, y + cyBox}, cyBox + kMargin};
}

}  // namespace

int LayoutSearchBox(int cxClient, int cyToolbar) {
  if (!g_hSearchBox) return 0;
  const SearchBoxPlace stPlace = PlaceSearchBox(cxClient, cyToolbar);
  MoveWindow(g_hSearchBox, stPlace.rc.left, stPlace.rc.top, stPlace.rc.right - stPlace.rc.left,
             stPlace.rc.bottom - stPlace.rc.top, TRUE);
  // Above the toolbar, which is created again now and then (and then lies on top).
  if (stPlace.cyRow == 0) SetWindowPos(g_hSearchBox, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return stPlace.cyRow;
}

int SearchBoxRowHeight(int cxClient, int cyToolbar) {
  return g_hSearchBox ? PlaceSearchBox(cxClient, cyToolbar).cyRow : 0;
}

void FocusSearchBox() {
  if (!g_hSearchBox) return;
  SetFocus(g_hSearchBox);
  SendMessageA(g_hSearchBox, EM_SETSEL, 0, -1);
}

bool IsSearchBoxMessage(const MSG* lpMsg) { return g_hSearchBox && lpMsg->hwnd == g_hSearchBox; }

int SearchBox_WM_COMMAND(WPARAM wParam, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) != g_hSearchBox || !g_hSearchBox) return 0;
  switch (HIWORD(wParam)) {
    case EN_SETFOCUS: PrepareListViewSearch(); return 1;
    case EN_CHANGE: {
      char szText[kMaxSearchText + 1] = {};
      GetWindowTextA(g_hSearchBox, szText, sizeof(szText));
      SetListViewSearch(szText);
      return 1;
    }
    default: return 1;
  }
}
