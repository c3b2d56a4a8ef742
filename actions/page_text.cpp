// The settings pages of the Text actions: the text to paste, and how the date and time are
// pasted, with a preview composed exactly as the executor composes the pasted text.
#include <windows.h>
#include <prsht.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "actions/act_types.h"
#include "actions/page_common.h"
#include "actions/page_value.h"
#include "actions/tabkeys.h"
#include "actions/tools.h"
#include "resources/pages_groups.h"
#include "store/actiondata.h"

// The Paste Date/Time page's working copy of the flags while it is open.
DWORD g_dwFlags = kDateTimeDefault;

namespace {

// ---- Paste Text ------------------------------------------------------------------------------

constexpr PAGE_TEXT_LIMIT kPasteTextLimits[] = {{IDC_PASTETEXT, static_cast<UINT>(kMaxPasteText)}};
constexpr PAGE_CHANGE kPasteTextChanges[] = {{IDC_PASTETEXT, EN_CHANGE}};

// The edit control wraps one long line in a time that grows with the square of its length
// (under Wine 100,000 characters take 40 s, the longest text an hour), while lines of
// ordinary length cost next to nothing. The box wraps as long as no line of its text is
// longer than this; a text with a longer line is shown without wrapping, with a horizontal
// scroll bar.
constexpr std::size_t kLongestWrappedLine = 4096;

// Posted to the page by the box: a paste or an inserted text (its copy in lParam) that
// brings a long line, to be done once the box that cannot take it has been replaced.
constexpr UINT WM_APP_PASTELONGTEXT = WM_APP + 0x350;
// Posted to the page: the text has come to hold a long line (typed or joined).
constexpr UINT WM_APP_STOPWRAPPING = WM_APP + 0x351;

std::size_t LongestLineLength(std::string_view text) noexcept {
  std::size_t nLongest = 0;
  std::size_t nCurrent = 0;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      nCurrent = 0;
      continue;
    }
    if (++nCurrent > nLongest) nLongest = nCurrent;
  }
  return nLongest;
}

bool IsWrapping(HWND hBox) noexcept { return (::GetWindowLongA(hBox, GWL_STYLE) & ES_AUTOHSCROLL) == 0; }

WNDPROC gs_pfnTextBoxProc = nullptr;
LRESULT CALLBACK PasteTextBoxProc(HWND hBox, UINT uMsg, WPARAM wParam, LPARAM lParam);

void SubclassTextBox(HWND hBox) noexcept {
  const auto pfnPrevious = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PasteTextBoxProc)));
  if (pfnPrevious != PasteTextBoxProc) gs_pfnTextBoxProc = pfnPrevious;
}

// Replaces the wrapping box by one that scrolls sideways, with the same place in the tab
// order, size, font, limit, text and selection: an edit control's wrapping is fixed when it
// is created.
HWND StopWrapping(HWND hPage) {
  HWND hOld = ::GetDlgItem(hPage, IDC_PASTETEXT);
  if (hOld == nullptr || !IsWrapping(hOld)) return hOld;
  RECT rc{};
  ::GetWindowRect(hOld, &rc);
  ::MapWindowPoints(nullptr, hPage, reinterpret_cast<POINT*>(&rc), 2);
  const auto dwStyle = static_cast<DWORD>(::GetWindowLongA(hOld, GWL_STYLE));
  const auto dwExStyle = static_cast<DWORD>(::GetWindowLongA(hOld, GWL_EXSTYLE));
  HWND hNew = ::CreateWindowExA(dwExStyle, "Edit", "", dwStyle | ES_AUTOHSCROLL | WS_HSCROLL, rc.left, rc.top,
                                rc.right - rc.left, rc.bottom - rc.top, hPage,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PASTETEXT)),
                                reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(hPage, GWLP_HINSTANCE)), nullptr);
  if (hNew == nullptr) return hOld;
  ::SendMessageA(hNew, WM_SETFONT, static_cast<WPARAM>(::SendMessageA(hOld, WM_GETFONT, 0, 0)), FALSE);
  ::SendMessageA(hNew, EM_LIMITTEXT, static_cast<WPARAM>(::SendMessageA(hOld, EM_GETLIMITTEXT, 0, 0)), 0);
  const std::string text = ReadBoxText(hPage, IDC_PASTETEXT);
  DWORD dwStart = 0;
  DWORD dwEnd = 0;
  ::SendMessageA(hOld, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
  const bool bHadFocus = ::GetFocus() == hOld;
  // Right behind the old box in the z-order, which is the tab order.
  ::SetWindowPos(hNew, hOld, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::DestroyWindow(hOld);
  ::SetWindowTextA(hNew, text.c_str());
  ::SendMessageA(hNew, EM_SETSEL, dwStart, static_cast<LPARAM>(dwEnd));
  ::SendMessageA(hNew, EM_SCROLLCARET, 0, 0);
  SubclassTextBox(hNew);
  LetTabLeaveMultilineBoxes(hPage);
  if (bHadFocus) ::SetFocus(hNew);
  return hNew;
}

// What the box is about to take in: a text with a long line goes to a box that does not
// wrap, which the page puts in place first (the box cannot be replaced while it is busy).
bool IsLongLineComing(HWND hBox, std::string_view incoming) noexcept {
  return IsWrapping(hBox) && LongestLineLength(incoming) > kLongestWrappedLine;
}

std::string ClipboardText(HWND hOwner) {
  std::string text;
  if (!::IsClipboardFormatAvailable(CF_TEXT) || !::OpenClipboard(hOwner)) return text;
  if (HANDLE hData = ::GetClipboardData(CF_TEXT)) {
    if (const auto* lpText = static_cast<const char*>(::GlobalLock(hData))) {
      text.assign(lpText, ::strnlen(lpText, ::GlobalSize(hData)));
      ::GlobalUnlock(hData);
    }
  }
  ::CloseClipboard();
  return text;
}

LRESULT CALLBACK PasteTextBoxProc(HWND hBox, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  HWND hPage = ::GetParent(hBox);
  if (uMsg == WM_PASTE && IsLongLineComing(hBox, ClipboardText(hBox))) {
    ::PostMessageA(hPage, WM_APP_PASTELONGTEXT, 0, 0);
    return 0;
  }
  if (uMsg == EM_REPLACESEL && lParam != 0 && IsLongLineComing(hBox, reinterpret_cast<const char*>(lParam))) {
    auto* lpCopy = new (std::nothrow) std::string(reinterpret_cast<const char*>(lParam));
    if (lpCopy != nullptr && ::PostMessageA(hPage, WM_APP_PASTELONGTEXT, 1, reinterpret_cast<LPARAM>(lpCopy))) {
      return 0;
    }
    delete lpCopy;
  }
  return ::CallWindowProcA(gs_pfnTextBoxProc, hBox, uMsg, wParam, lParam);
}

void PasteTextPage_WM_APP_PASTELONGTEXT(HWND hPage, WPARAM wParam, LPARAM lParam) {
  std::unique_ptr<std::string> text(wParam != 0 ? reinterpret_cast<std::string*>(lParam) : nullptr);
  HWND hBox = StopWrapping(hPage);
  if (text) {
    ::SendMessageA(hBox, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text->c_str()));
  } else {
    ::SendMessageA(hBox, WM_PASTE, 0, 0);
  }
}

// A long line typed, or made by joining lines, shows after the change: from then on the box
// does not wrap.
void CheckForLongLine(HWND hPage) {
  HWND hBox = ::GetDlgItem(hPage, IDC_PASTETEXT);
  if (hBox == nullptr || !IsWrapping(hBox)) return;
  if (static_cast<std::size_t>(::GetWindowTextLengthA(hBox)) <= kLongestWrappedLine) return;
  if (LongestLineLength(ReadBoxText(hPage, IDC_PASTETEXT)) > kLongestWrappedLine) {
    ::PostMessageA(hPage, WM_APP_STOPWRAPPING, 0, 0);
  }
}

void PasteTextPage_Init(HWND hPage, const void* lpActionData, std::uint32_t cbActionData) {
  SubclassTextBox(::GetDlgItem(hPage, IDC_PASTETEXT));
  if (lpActionData == nullptr) return;
  DecodedAction stAction;
  (void)DecodeActionData(ActionLayout::PasteText, lpActionData, cbActionData, &stAction);
  const std::string text(stAction.texts[0]);
  if (LongestLineLength(text) > kLongestWrappedLine) StopWrapping(hPage);
  ::SetDlgItemTextA(hPage, IDC_PASTETEXT, text.c_str());
}

// The dialog manager selects the whole text of a box that it gives the focus to (Tab, a
// mnemonic, the page's first focus), before the box has it.
BOOL IsWholeTextSelected(HWND hPage) noexcept {
  DWORD dwStart = 0;
  DWORD dwEnd = 0;
  ::SendDlgItemMessageA(hPage, IDC_PASTETEXT, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart),
                        reinterpret_cast<LPARAM>(&dwEnd));
  const int cchText = ::GetWindowTextLengthA(::GetDlgItem(hPage, IDC_PASTETEXT));
  return dwStart == 0 && dwEnd == static_cast<DWORD>(cchText > 0 ? cchText : 0);
}

// A text of blanks is a text to paste: the wizard's Next follows the untrimmed box.
void PasteTextPage_SetNextButton(HWND hPage) noexcept { CheckEditboxAndSetWizButtons(hPage, IDC_PASTETEXT, FALSE); }

BOOL PasteTextPage_Command(HWND hPage, int nCtrlId, UINT uNotifyCode) {
  if (nCtrlId != IDC_PASTETEXT) return FALSE;
  if (uNotifyCode == EN_SETFOCUS) {
    // Tabbing in leaves the caret at the start instead of selecting the whole text. A click
    // into the text has put the caret where the user clicked, and coming back from another
    // window finds it where the user left it: there it stays.
    if (IsWholeTextSelected(hPage)) ::SendDlgItemMessageA(hPage, IDC_PASTETEXT, EM_SETSEL, 0, 0);
    return TRUE;
  }
  if (uNotifyCode == EN_CHANGE) {
    CheckForLongLine(hPage);
    if (IsPageInWizard()) {
      PasteTextPage_SetNextButton(hPage);
      return TRUE;
    }
  }
  return FALSE;
}

// A dropped internet shortcut's address goes into the text at the caret; other files
// change nothing.
void PasteTextPage_Drop(HWND hPage, LPCSTR lpszPath) {
  char szURL[kInternetShortcutURLSize];
  if (!ReadInternetShortcutURL(lpszPath, szURL, sizeof szURL)) return;
  ::SendDlgItemMessageA(hPage, IDC_PASTETEXT, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(szURL));
}

constexpr SETTINGS_PAGE kPasteTextPage = {IDC_PASTETEXT, kPasteTextLimits, std::size(kPasteTextLimits),
                                          kPasteTextChanges, std::size(kPasteTextChanges), PasteTextPage_Init,
                                          PasteText_CreateObject, PasteTextPage_Command, PasteTextPage_Drop};

// ---- Paste Date/Time -------------------------------------------------------------------------

// What a click of each button does to the flags and to the option groups. The groups are
// the controls from "Place date and time on" to "Include seconds", one bit each.
constexpr int kFirstOption = IDC_DTPLACE;
constexpr DWORD Options(int nFirst, int nLast) noexcept {
  DWORD dwMask = 0;
  for (int nId = nFirst; nId <= nLast; ++nId) dwMask |= 1u << (nId - kFirstOption);
  return dwMask;
}
constexpr DWORD kPlaceOptions = Options(IDC_DTPLACE, IDC_DTTWOLINES);
constexpr DWORD kDateOptions = Options(IDC_DTDATE, IDC_DTSHORT);
constexpr DWORD kTimeOptions = Options(IDC_DTTIME, IDC_DTSECONDS);

struct DATETIME_BUTTON {
  int nCtrlId;
  DWORD dwSet;      // flags set
  DWORD dwClear;    // flags cleared
  DWORD dwToggle;   // flags inverted
  DWORD dwEnable;   // option controls enabled
  DWORD dwDisable;  // option controls disabled
};

constexpr DATETIME_BUTTON kDateTimeButtons[] = {
    {IDC_DTBOTH, kDateTimeDate | kDateTimeTime, 0, 0, kPlaceOptions | kDateOptions | kTimeOptions, 0},
    {IDC_DTDATEONLY, kDateTimeDate, kDateTimeTime, 0, kDateOptions, kPlaceOptions | kTimeOptions},
    {IDC_DTTIMEONLY, kDateTimeTime, kDateTimeDate, 0, kTimeOptions, kPlaceOptions | kDateOptions},
    {IDC_DTONELINE, 0, kDateTimeTwoLines, 0, 0, 0},
    {IDC_DTTWOLINES, kDateTimeTwoLines, 0, 0, 0, 0},
    {IDC_DTLONG, kDateTimeLongDate, 0, 0, 0, 0},
    {IDC_DTSHORT, 0, kDateTimeLongDate, 0, 0, 0},
    {IDC_DTSECONDS, 0, 0, kDateTimeSeconds, 0, 0},
};

BOOL DateTimePage_Command(HWND hPage, int nCtrlId, UINT uNotifyCode) {
  if (uNotifyCode != BN_CLICKED) return FALSE;
  for (const DATETIME_BUTTON& stButton : kDateTimeButtons) {
    if (stButton.nCtrlId != nCtrlId) continue;
    g_dwFlags = ((g_dwFlags | stButton.dwSet) & ~stButton.dwClear) ^ stButton.dwToggle;
    for (int nId = kFirstOption; nId <= IDC_DTSECONDS; ++nId) {
      const DWORD dwBit = 1u << (nId - kFirstOption);
      if ((stButton.dwEnable | stButton.dwDisable) & dwBit) {
        ::EnableWindow(::GetDlgItem(hPage, nId), (stButton.dwEnable & dwBit) != 0);
      }
    }
    break;
  }
  PrintDateTimePreview(hPage);
  return TRUE;
}

// Chooses one radio button of a group as the user's click would, running the page's click
// handling (and, in the property sheet, enabling Apply).
void ClickRadioButton(HWND hPage, int nFirstId, int nLastId, int nCtrlId) noexcept {
  ::CheckRadioButton(hPage, nFirstId, nLastId, nCtrlId);
  ::SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(nCtrlId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(hPage, nCtrlId)));
}

void DateTimePage_Init(HWND hPage, const std::uint32_t* lpValue) {
  g_dwFlags = lpValue != nullptr ? *lpValue : kDateTimeDefault;
  const DWORD dwFlags = g_dwFlags;
  const BOOL bDate = (dwFlags & kDateTimeDate) != 0;
  const BOOL bTime = (dwFlags & kDateTimeTime) != 0;
  ClickRadioButton(hPage, IDC_DTBOTH, IDC_DTTIMEONLY,
                   bDate && bTime ? IDC_DTBOTH : (bDate ? IDC_DTDATEONLY : IDC_DTTIMEONLY));
  ClickRadioButton(hPage, IDC_DTONELINE, IDC_DTTWOLINES, (dwFlags & kDateTimeTwoLines) ? IDC_DTTWOLINES : IDC_DTONELINE);
  ClickRadioButton(hPage, IDC_DTLONG, IDC_DTSHORT, (dwFlags & kDateTimeLongDate) ? IDC_DTLONG : IDC_DTSHORT);
  ::CheckDlgButton(hPage, IDC_DTSECONDS, (dwFlags & kDateTimeSeconds) ? BST_CHECKED : BST_UNCHECKED);
}

// Only the five bits that a layout names are stored; the others are written as 0.
constexpr DWORD kDateTimeNamedBits = kDateTimeLongDate | kDateTimeSeconds | kDateTimeTwoLines | kDateTimeDate | kDateTimeTime;

std::uint32_t DateTimePage_GetValue(HWND) { return g_dwFlags & kDateTimeNamedBits; }

constexpr VALUE_PAGE kPasteDateTimePage = {0, nullptr, 0, 0, 0, 0, DateTimePage_Init, DateTimePage_GetValue,
                                           DateTimePage_Command, nullptr};

}  // namespace

// The time and date buffers of the composition hold 64 and 32 bytes; the preview holds both
// with their separator.
void PrintDateTimePreview(HWND hPage) {
  SYSTEMTIME stNow;
  ::GetLocalTime(&stNow);
  char szPreview[128] = "";
  ComposeDateTimeText(g_dwFlags, &stNow, szPreview, sizeof szPreview);
  ::SetDlgItemTextA(hPage, IDC_DTPREVIEW, szPreview);
}

int PasteText_CreateObject(HWND hPage) {
  // Exactly as typed; a text put in by other means than typing is cut to the stored limit.
  std::string text = ReadBoxText(hPage, IDC_PASTETEXT);
  if (text.size() > kMaxPasteText) text.resize(kMaxPasteText);
  return ReplacePageActionData(text.c_str(), text.size() + 1);
}

INT_PTR CALLBACK PasteText_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_APP_PASTELONGTEXT) {
    PasteTextPage_WM_APP_PASTELONGTEXT(hPage, wParam, lParam);
    return SetPageReply(hPage, 0);
  }
  if (uMsg == WM_APP_STOPWRAPPING) {
    StopWrapping(hPage);
    return SetPageReply(hPage, 0);
  }
  if (uMsg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE) &&
      IsPageInWizard()) {
    PasteTextPage_SetNextButton(hPage);
    return SetPageReply(hPage, 0);
  }
  return RunSettingsPage(kPasteTextPage, hPage, uMsg, wParam, lParam);
}

TAVRIN_VALUE_PAGE(PasteDateTime, kPasteDateTimePage)
