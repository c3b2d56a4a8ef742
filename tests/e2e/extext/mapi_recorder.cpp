// A Simple MAPI stand-in for the e-mail tests: a "mapi32.dll" that the executor loads from the
// system folder (where the test puts it, with a DllOverrides key for mapi32) and that logs every call with its arguments,
// one line each, to the file named by TAVRIN_MAPI_LOG:
//   logon ui=<hex> profile=<text|null> password=<text|null> flags=0x<hex> reserved=<n>
//   sendmail session=<n> ui=<n> flags=0x<hex> reserved=<n> subject=<text|null> note=<text|null>
//            recips=<n> originator=<null|set> files=<n> msgflags=0x<hex>
//   recip <i> class=<n> name=<text|null> address=<text|null>
//   sendmail-end
//   logoff session=<n> ui=<n> flags=0x<hex> reserved=<n>
// CR and LF in texts are written as \r and \n. When TAVRIN_MAPI_HOLD names an event,
// MAPISendMail keeps its "message window" open until that event is set (at most 60 s), as a
// mail program does until the user sends the message.
#include <windows.h>

#include <mapi.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr LHANDLE kSession = 4711;

std::string Text(const char* lpsz) {
  if (lpsz == nullptr) return "null";
  std::string out = "\"";
  for (const char* p = lpsz; *p != '\0'; ++p) {
    if (*p == '\r') out += "\\r";
    else if (*p == '\n') out += "\\n";
    else out += *p;
  }
  return out + "\"";
}

void Log(const std::string& line) {
  char szPath[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA("TAVRIN_MAPI_LOG", szPath, sizeof szPath);
  if (n == 0 || n >= sizeof szPath) return;
  HANDLE h = CreateFileA(szPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(h);
}

std::string Hex(unsigned long long v) {
  char sz[32];
  std::snprintf(sz, sizeof sz, "0x%llx", v);
  return sz;
}

}  // namespace

extern "C" {

__declspec(dllexport) ULONG WINAPI MAPILogon(ULONG_PTR ulUIParam, LPSTR lpszProfileName, LPSTR lpszPassword,
                                             FLAGS flFlags, ULONG ulReserved, LPLHANDLE lplhSession) {
  Log("logon ui=" + Hex(ulUIParam) + " profile=" + Text(lpszProfileName) + " password=" + Text(lpszPassword) +
      " flags=" + Hex(flFlags) + " reserved=" + std::to_string(ulReserved));
  if (lplhSession != nullptr) *lplhSession = kSession;
  return SUCCESS_SUCCESS;
}

__declspec(dllexport) ULONG WINAPI MAPISendMail(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage,
                                                FLAGS flFlags, ULONG ulReserved) {
  std::string line = "sendmail session=" + std::to_string(lhSession) + " ui=" + std::to_string(ulUIParam) +
                     " flags=" + Hex(flFlags) + " reserved=" + std::to_string(ulReserved);
  if (lpMessage != nullptr) {
    line += " subject=" + Text(lpMessage->lpszSubject) + " note=" + Text(lpMessage->lpszNoteText) +
            " recips=" + std::to_string(lpMessage->nRecipCount) +
            " originator=" + (lpMessage->lpOriginator != nullptr ? "set" : "null") +
            " files=" + std::to_string(lpMessage->nFileCount) + " msgflags=" + Hex(lpMessage->flFlags);
  }
  Log(line);
  if (lpMessage != nullptr) {
    for (ULONG i = 0; i < lpMessage->nRecipCount && lpMessage->lpRecips != nullptr; ++i) {
      const MapiRecipDesc& r = lpMessage->lpRecips[i];
      Log("recip " + std::to_string(i) + " class=" + std::to_string(r.ulRecipClass) + " name=" + Text(r.lpszName) +
          " address=" + Text(r.lpszAddress));
    }
  }
  char szHold[128] = {};
  const DWORD n = GetEnvironmentVariableA("TAVRIN_MAPI_HOLD", szHold, sizeof szHold);
  if (n > 0 && n < sizeof szHold) {
    if (HANDLE hEvent = OpenEventA(SYNCHRONIZE, FALSE, szHold)) {
      WaitForSingleObject(hEvent, 60000);
      CloseHandle(hEvent);
    }
  }
  Log("sendmail-end");
  return SUCCESS_SUCCESS;
}

__declspec(dllexport) ULONG WINAPI MAPILogoff(LHANDLE lhSession, ULONG_PTR ulUIParam, FLAGS flFlags,
                                              ULONG ulReserved) {
  Log("logoff session=" + std::to_string(lhSession) + " ui=" + std::to_string(ulUIParam) + " flags=" +
      Hex(flFlags) + " reserved=" + std::to_string(ulReserved));
  return SUCCESS_SUCCESS;
}

}  // extern "C"
