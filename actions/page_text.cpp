// The settings pages of the Text actions: the text to paste, and how the date and time are
// pasted, with a preview composed exactly as the executor composes the pasted text.
#include <windows.h>
#include <prsht.h>

#include <cstring>
#include <iterator>
#include <string>

#include "actions/act_types.h"
#include "actions/page_common.h"
#include "actions/page_value.h"
#include "actions/tools.h"
#include "resources/pages_groups.h"
#include "store/actiondata.h"

// The Paste Date/Time page's working copy of the flags while it is open.
DWORD g_dwFlags = kDateTimeDefault;

namespace {

// ---- Paste Text ------------------------------------------------------------------------------

constexpr PAGE_TEXT_LIMIT kPasteTextLimits[] = {{IDC_PASTETEXT, static_cast<UINT>(kMaxPasteText)}};
constexpr PAGE_CHANGE kPasteTextChanges[] = {{IDC_PASTETEXT, EN_CHANGE}};

void PasteTextPage_Init(HWND hPage, const void* lpActionData, std::uint32_t cbActionData) {
  if (lpActionData == nullptr) return;
  DecodedAction stAction;
  (void)DecodeActionData(ActionLayout::PasteText, lpActionData, cbActionData, &stAction);
  ::SetDlgItemTextA(hPage, IDC_PASTETEXT, std::string(stAction.texts[0]).c_str());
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
  if (uNotifyCode == EN_CHANGE && IsPageInWizard()) {
    PasteTextPage_SetNextButton(hPage);
    return TRUE;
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
  if (uMsg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_SETACTIVE) &&
      IsPageInWizard()) {
    PasteTextPage_SetNextButton(hPage);
    return SetPageReply(hPage, 0);
  }
  return RunSettingsPage(kPasteTextPage, hPage, uMsg, wParam, lParam);
}

TAVRIN_VALUE_PAGE(PasteDateTime, kPasteDateTimePage)
