// Internet actions: a prepared e-mail opened in the user's mail program through Simple MAPI,
// and an internet address handed to the shell. Neither mapi32 nor shell32 is linked: each
// run loads its library, takes its functions and frees it again before it returns.
#include <windows.h>

#include <mapi.h>

#include <cstring>
#include <string_view>

#include "exec_common.h"
#include "execute.h"
#include "store/actiondata.h"
#include "store/textutil.h"

namespace {

// Set while an e-mail action runs: MAPISendMail with its dialog returns only when the user
// has finished with the message, and one such message at a time is enough.
volatile LONG gs_bSendMailInProgress = 0;

// The full address of an OpenURL action, with the scheme it may lack.
constexpr std::size_t kURLBufferSize = 1024;

// The eight texts of an e-mail block, each starting behind the terminator of the one before.
// The executor's copy of the block is padded with zeros, so every text ends inside it.
struct EMAIL_TEXTS {
  const char* lpsz[kMaxTexts];
};

EMAIL_TEXTS ReadEmailTexts(LPCVOID lpActionData) noexcept {
  EMAIL_TEXTS texts{};
  const char* lpsz = static_cast<const char*>(lpActionData);
  for (const char*& lpszText : texts.lpsz) {
    lpszText = lpsz;
    lpsz += std::strlen(lpsz) + 1;
  }
  return texts;
}

LPSTR TextOrNone(const char* lpszText) noexcept {
  // Simple MAPI takes non-const pointers but only reads through them.
  return lpszText[0] != '\0' ? const_cast<LPSTR>(lpszText) : nullptr;
}

// One slot per recipient class that has a name or an address; later classes move up.
ULONG FillRecipients(const EMAIL_TEXTS& texts, MapiRecipDesc (&recipients)[3]) noexcept {
  struct ClassTexts {
    ULONG ulClass;
    SendEmailText name;
    SendEmailText address;
  };
  constexpr ClassTexts kClasses[] = {
      {MAPI_TO, kToName, kToAddress},
      {MAPI_CC, kCcName, kCcAddress},
      {MAPI_BCC, kBccName, kBccAddress},
  };
  ULONG k = 0;
  for (const ClassTexts& c : kClasses) {
    MapiRecipDesc& slot = recipients[k];
    if (texts.lpsz[c.name][0] != '\0') {
      slot.ulRecipClass = c.ulClass;
      slot.lpszName = const_cast<LPSTR>(texts.lpsz[c.name]);
    }
    if (texts.lpsz[c.address][0] != '\0') {
      slot.ulRecipClass = c.ulClass;
      slot.lpszAddress = const_cast<LPSTR>(texts.lpsz[c.address]);
    }
    if (slot.ulRecipClass == c.ulClass) ++k;
  }
  return k;
}

// The address to open: as stored when it holds a colon anywhere (a scheme or a port);
// otherwise with "ftp://" in front of one that starts with "ftp." in any case, and with
// "http://" in front of any other. false, and nothing to open, when the address is empty or
// the full address does not fit the buffer: a cut address would open some other page.
bool MakeFullAddress(const char* lpszURL, char (&szAddress)[kURLBufferSize]) noexcept {
  const std::string_view url(lpszURL);
  szAddress[0] = '\0';
  // An empty address names no page; "http://" alone would only open an error in the browser.
  if (url.empty()) return false;
  if (url.find(':') == std::string_view::npos) {
    const bool bFtp = url.size() >= 4 && ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, url.data(), 4,
                                                          "ftp.", 4) == CSTR_EQUAL;
    if (!SafeCopy(szAddress, bFtp ? "ftp://" : "http://")) return false;
  }
  return SafeAppend(szAddress, url);
}

}  // namespace

DWORD WINAPI SendEmail_Execute(LPVOID lpActionData) {
  const ProcessFlagClaim claim(&gs_bSendMailInProgress);
  if (!claim.IsClaimed()) return 0;
  const UnfinishedActionClaim unfinished;

  const EMAIL_TEXTS texts = ReadEmailTexts(lpActionData);
  UniqueLibrary mapi(LoadSystemLibrary("mapi32.dll"));
  if (!mapi) return 1;
  auto pfnLogon = GetLibraryFunction<LPMAPILOGON>(mapi.Get(), "MAPILogon");
  auto pfnSendMail = GetLibraryFunction<LPMAPISENDMAIL>(mapi.Get(), "MAPISendMail");
  auto pfnLogoff = GetLibraryFunction<LPMAPILOGOFF>(mapi.Get(), "MAPILogoff");
  if (pfnLogon == nullptr || pfnSendMail == nullptr || pfnLogoff == nullptr) return 1;

  // The mail system may ask the user for a profile or a password.
  LHANDLE hSession = 0;
  if (pfnLogon(0, nullptr, nullptr, MAPI_LOGON_UI | MAPI_PASSWORD_UI, 0, &hSession) != SUCCESS_SUCCESS) return 1;

  MapiRecipDesc recipients[3] = {};
  MapiMessage message = {};
  message.lpszSubject = TextOrNone(texts.lpsz[kSubject]);
  message.lpszNoteText = TextOrNone(texts.lpsz[kMessageText]);
  message.nRecipCount = FillRecipients(texts, recipients);
  message.lpRecips = recipients;
  // The mail program shows the message filled in; the user sends or discards it there.
  (void)pfnSendMail(hSession, 0, &message, MAPI_DIALOG, 0);
  (void)pfnLogoff(hSession, 0, 0, 0);
  return 1;
}

DWORD WINAPI OpenURL_Execute(LPVOID lpActionData) {
  const std::uint32_t dwFlags = ReadActionValue(lpActionData);
  char szAddress[kURLBufferSize];
  if (!MakeFullAddress(static_cast<const char*>(lpActionData) + sizeof dwFlags, szAddress)) return 1;

  // The apartment is entered after shell32 is loaded and left before it goes (locals end in
  // reverse order): objects the shell made in it are released while their code is there.
  UniqueLibrary shell(LoadSystemLibrary("shell32.dll"));
  const ShellApartment apartment;
  if (!shell) return 1;
  using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
  auto pfnShellExecute = GetLibraryFunction<ShellExecuteFn>(shell.Get(), "ShellExecuteA");
  if (pfnShellExecute == nullptr) return 1;
  (void)pfnShellExecute(nullptr, "open", szAddress, nullptr, nullptr,
                        (dwFlags & kOpenURLMaximized) != 0 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  return 1;
}
