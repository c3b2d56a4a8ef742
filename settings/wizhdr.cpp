// The header texts of the wizard's pages (settings/wizhdr.h). The sheet itself places them
// at fixed pixel offsets and takes the bold face the system substitutes for the dialog's
// font: at 144 DPI the subtitle runs into the title, and where that face's bold draws only
// its regular strokes the title is not bold at all. The pages give the sheet empty header
// texts, and the wizard's window draws them here, after the sheet has painted the header's
// background and bitmap: the title in a bold that draws bold (settings/fonts.h), the
// subtitle below it, spaced by the fonts' heights.
#include "settings/wizhdr.h"

#include <prsht.h>

#include "actions/dpi.h"
#include "settings/fonts.h"

namespace {

struct HeaderText {
  LPCSTR lpszTitle;
  LPCSTR lpszSubtitle;
};
constexpr int kMaxPages = 4;
HeaderText gs_arrHeaderTexts[kMaxPages] = {};

// The sheet's line under the header.
constexpr int kHeaderLine = 0x3027;
// Places in the header, in pixels at 96 DPI: the title's left edge and top, the subtitle's
// left edge, the room kept free for the header bitmap at the right, the gap between title
// and subtitle.
constexpr int kTitleLeft = 20;
constexpr int kTitleTop = 10;
constexpr int kSubtitleLeft = 40;
constexpr int kBitmapRoom = 64;
constexpr int kLineGap = 2;

HWND gs_hWizard = nullptr;
WNDPROC gs_pfnWizardProc = nullptr;
HFONT gs_hTitleFont = nullptr;

const HeaderText* CurrentHeaderText(HWND hWizard) {
  const LRESULT lPage = ::SendMessageA(hWizard, PSM_GETCURRENTPAGEHWND, 0, 0);
  if (lPage == 0) return nullptr;
  const LRESULT lIndex = ::SendMessageA(hWizard, PSM_HWNDTOINDEX, static_cast<WPARAM>(lPage), 0);
  if (lIndex < 0 || lIndex >= kMaxPages) return nullptr;
  return &gs_arrHeaderTexts[lIndex];
}

int TextHeight(HDC hDC) {
  TEXTMETRICA stMetrics{};
  return ::GetTextMetricsA(hDC, &stMetrics) ? stMetrics.tmHeight : 0;
}

void PaintHeaderTexts(HWND hWizard, HRGN hUpdate) {
  const HeaderText* lpText = CurrentHeaderText(hWizard);
  HWND hLine = ::GetDlgItem(hWizard, kHeaderLine);
  if (lpText == nullptr || hLine == nullptr || !::IsWindowVisible(hLine)) return;
  RECT rcLine{};
  ::GetWindowRect(hLine, &rcLine);
  ::MapWindowPoints(nullptr, hWizard, reinterpret_cast<POINT*>(&rcLine), 2);
  RECT rcClient{};
  ::GetClientRect(hWizard, &rcClient);
  const int yBottom = rcLine.top;
  const int xRight = rcClient.right - ScaleForDpi(kBitmapRoom);
  HDC hDC = ::GetDC(hWizard);
  if (hDC == nullptr) return;
  // Only what the sheet has just painted: text drawn twice over itself grows darker.
  ::SelectClipRgn(hDC, hUpdate);
  ::IntersectClipRect(hDC, 0, 0, rcClient.right, yBottom);
  ::SetBkMode(hDC, TRANSPARENT);
  ::SetTextColor(hDC, ::GetSysColor(COLOR_WINDOWTEXT));
  const auto hDialogFont = reinterpret_cast<HFONT>(::SendMessageA(hWizard, WM_GETFONT, 0, 0));
  HGDIOBJ hOldFont = ::SelectObject(hDC, gs_hTitleFont != nullptr ? gs_hTitleFont : hDialogFont);
  RECT rcTitle{ScaleForDpi(kTitleLeft), ScaleForDpi(kTitleTop), xRight, yBottom};
  const int cyTitle = TextHeight(hDC);
  if (lpText->lpszTitle != nullptr) {
    ::DrawTextA(hDC, lpText->lpszTitle, -1, &rcTitle, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (hDialogFont != nullptr) ::SelectObject(hDC, hDialogFont);
  RECT rcSubtitle{ScaleForDpi(kSubtitleLeft), rcTitle.top + cyTitle + ScaleForDpi(kLineGap), xRight, yBottom};
  if (lpText->lpszSubtitle != nullptr) {
    ::DrawTextA(hDC, lpText->lpszSubtitle, -1, &rcSubtitle, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  ::SelectObject(hDC, hOldFont);
  ::ReleaseDC(hWizard, hDC);
}

LRESULT CALLBACK WizardHeaderProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  WNDPROC pfnOriginal = gs_pfnWizardProc;
  if (uMsg == WM_PAINT && wParam == 0) {
    HRGN hUpdate = ::CreateRectRgn(0, 0, 0, 0);
    const int iRegion = hUpdate != nullptr ? ::GetUpdateRgn(hWnd, hUpdate, FALSE) : ERROR;
    const LRESULT lResult = ::CallWindowProcA(pfnOriginal, hWnd, uMsg, wParam, lParam);
    if (iRegion != ERROR && iRegion != NULLREGION) PaintHeaderTexts(hWnd, hUpdate);
    if (hUpdate != nullptr) ::DeleteObject(hUpdate);
    return lResult;
  }
  if (uMsg == WM_NCDESTROY) {
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnOriginal));
    if (gs_hTitleFont != nullptr) ::DeleteObject(gs_hTitleFont);
    gs_hTitleFont = nullptr;
    gs_hWizard = nullptr;
    gs_pfnWizardProc = nullptr;
  }
  return ::CallWindowProcA(pfnOriginal, hWnd, uMsg, wParam, lParam);
}

}  // namespace

void SetWizardHeaderText(int iPage, LPCSTR lpszTitle, LPCSTR lpszSubtitle) {
  if (iPage < 0 || iPage >= kMaxPages) return;
  gs_arrHeaderTexts[iPage] = {lpszTitle, lpszSubtitle};
}

void InstallWizardHeader(HWND hWizard) {
  if (hWizard == nullptr || gs_hWizard != nullptr) return;
  LOGFONTA stFont{};
  const auto hDialogFont = reinterpret_cast<HFONT>(::SendMessageA(hWizard, WM_GETFONT, 0, 0));
  if (::GetObjectA(hDialogFont != nullptr ? static_cast<HGDIOBJ>(hDialogFont) : ::GetStockObject(DEFAULT_GUI_FONT),
                   sizeof stFont, &stFont) != 0) {
    if (stFont.lfWeight == FW_DONTCARE) stFont.lfWeight = FW_NORMAL;
    gs_hTitleFont = CreateEmphasisFont(stFont, FW_BOLD - stFont.lfWeight, FALSE);
  }
  gs_hWizard = hWizard;
  gs_pfnWizardProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hWizard, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WizardHeaderProc)));
  ::InvalidateRect(hWizard, nullptr, TRUE);
}
