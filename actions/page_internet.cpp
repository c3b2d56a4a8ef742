// The settings pages of the Internet actions: the e-mail's recipients, subject and text, and
// the internet address, which a dropped internet shortcut can fill in.
#include <windows.h>

#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "actions/act_types.h"
#include "actions/page_common.h"
#include "resources/pages_groups.h"
#include "store/actiondata.h"

namespace {

// ---- Send E-mail -----------------------------------------------------------------------------

constexpr int kEmailBoxes = 8;  // one per stored text, in the stored order
// EmailPage_Init and SendEmail_CreateObject reach the boxes as IDC_EMAILFIRST + i, so the ids must
// be consecutive and in the stored order. This check proves only that the range spans eight ids,
// not that their order is right.
static_assert(IDC_EMAILMESSAGE - IDC_EMAILFIRST + 1 == kEmailBoxes);

// A box missing from this list could be edited without the property sheet being told of a change.
constexpr PAGE_CHANGE kEmailChanges[] = {
    {IDC_EMAILTONAME, EN_CHANGE},  {IDC_EMAILTOADDRESS, EN_CHANGE},  {IDC_EMAILCCNAME, EN_CHANGE},
    {IDC_EMAILCCADDRESS, EN_CHANGE}, {IDC_EMAILBCCNAME, EN_CHANGE}, {IDC_EMAILBCCADDRESS, EN_CHANGE},
    {IDC_EMAILSUBJECT, EN_CHANGE}, {IDC_EMAILMESSAGE, EN_CHANGE},
};
static_assert(std::size(kEmailChanges) == kEmailBoxes);

void EmailPage_Init(HWND hPage, const void* lpActionData, std::uint32_t cbActionData) {
  // Without action data the boxes keep what the dialog template put into them.
  if (lpActionData == nullptr) return;
  DecodedAction stAction;
  (void)DecodeActionData(ActionLayout::SendEmail, lpActionData, cbActionData, &stAction);
  // Each text is copied into a std::string because SetDlgItemTextA needs a terminating zero, which
  // a view does not promise.
  for (int i = 0; i < kEmailBoxes; ++i) {
    ::SetDlgItemTextA(hPage, IDC_EMAILFIRST + i, std::string(stAction.texts[i]).c_str());
  }
}

// The e-mail has no required field: Next is always offered.
constexpr SETTINGS_PAGE kSendEmailPage = {0, nullptr, 0, kEmailChanges, std::size(kEmailChanges),
                                          EmailPage_Init, SendEmail_CreateObject, nullptr, nullptr};

// ---- Open Web Document -------------------------------------------------------------------

constexpr PAGE_TEXT_LIMIT kURLLimits[] = {{IDC_URL, static_cast<UINT>(kMaxURL)}};
// The check box is listed as well, since its state is stored in the block's flags.
constexpr PAGE_CHANGE kURLChanges[] = {{IDC_URL, EN_CHANGE}, {IDC_URLMAXIMIZED, BN_CLICKED}};

void URLPage_Init(HWND hPage, const void* lpActionData, std::uint32_t cbActionData) {
  if (lpActionData == nullptr) return;
  DecodedAction stAction;
  (void)DecodeActionData(ActionLayout::OpenURL, lpActionData, cbActionData, &stAction);
  ::SetDlgItemTextA(hPage, IDC_URL, std::string(stAction.texts[0]).c_str());
  ::CheckDlgButton(hPage, IDC_URLMAXIMIZED, (stAction.dwValue & kOpenURLMaximized) ? BST_CHECKED : BST_UNCHECKED);
}

// An internet shortcut's address replaces the box's text; any other file changes nothing.
void URLPage_Drop(HWND hPage, LPCSTR lpszPath) {
  // The text limit binds typing but not SetDlgItemTextA, so an address longer than kMaxURL can
  // stand in the box until OpenURL_CreateObject cuts it.
  char szURL[kInternetShortcutURLSize];
  if (ReadInternetShortcutURL(lpszPath, szURL, sizeof szURL)) ::SetDlgItemTextA(hPage, IDC_URL, szURL);
}

// IDC_URL is the main box, so the wizard offers Next only while it holds more than blanks.
constexpr SETTINGS_PAGE kOpenURLPage = {IDC_URL, kURLLimits, std::size(kURLLimits), kURLChanges,
                                        std::size(kURLChanges), URLPage_Init, OpenURL_CreateObject,
                                        nullptr, URLPage_Drop};

// Stands for "no such entry": no address equals it.
constexpr char kNoURL[] = "{B1E9DC2F-E144-49e6-9DE4-9EC5A402FA4B}";

}  // namespace

// Returns the whole text as typed, neither trimmed nor cut, unlike ReadPageText. An empty or
// missing box gives an empty string.
std::string ReadBoxText(HWND hPage, int nBoxId) {
  const int cchText = ::GetWindowTextLengthA(::GetDlgItem(hPage, nBoxId));
  // The count passed to GetDlgItemTextA includes the terminating zero: 5 characters need a buffer
  // of 6.
  std::string text(static_cast<std::size_t>(cchText > 0 ? cchText : 0) + 1, '\0');
  ::GetDlgItemTextA(hPage, nBoxId, text.data(), static_cast<int>(text.size()));
  // GetWindowTextLengthA may report more than the real length, so the string is cut at its first
  // zero.
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Passes kNoURL as the default, so getting it back means that the file has no such entry. An entry
// that is present but empty still counts as found and returns 1. The buffer needs at least 39
// bytes: a shortened marker of 38 characters would no longer compare equal.
int ReadInternetShortcutURL(LPCSTR lpszPath, LPSTR lpszURL, std::size_t cbURL) noexcept {
  if (lpszPath == nullptr || lpszURL == nullptr || cbURL == 0) return 0;
  ::GetPrivateProfileStringA("InternetShortcut", "URL", kNoURL, lpszURL, static_cast<DWORD>(cbURL), lpszPath);
  lpszURL[cbURL - 1] = '\0';
  return std::strcmp(lpszURL, kNoURL) != 0 ? 1 : 0;
}

int SendEmail_CreateObject(HWND hPage) {
  std::string arrTexts[kEmailBoxes];
  // The views point into arrTexts, so the strings must stay unchanged until EncodeSendEmail has
  // returned.
  std::string_view arrViews[kEmailBoxes];
  for (int i = 0; i < kEmailBoxes; ++i) {
    arrTexts[i] = ReadBoxText(hPage, IDC_EMAILFIRST + i);
    arrViews[i] = arrTexts[i];
  }
  const std::vector<std::uint8_t> block = EncodeSendEmail(arrViews);
  return ReplacePageActionData(block.data(), block.size());
}

int OpenURL_CreateObject(HWND hPage) {
  const std::string url = ReadPageText(hPage, IDC_URL, kMaxURL);
  // The flags are built afresh from the check box; nothing is carried over from the old block.
  const std::uint32_t dwFlags = ::IsDlgButtonChecked(hPage, IDC_URLMAXIMIZED) == BST_CHECKED ? kOpenURLMaximized : 0;
  const std::vector<std::uint8_t> block = EncodeOpenURL(dwFlags, url);
  return ReplacePageActionData(block.data(), block.size());
}

INT_PTR CALLBACK SendEmail_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return RunSettingsPage(kSendEmailPage, hPage, uMsg, wParam, lParam);
}

INT_PTR CALLBACK OpenURL_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return RunSettingsPage(kOpenURLPage, hPage, uMsg, wParam, lParam);
}
