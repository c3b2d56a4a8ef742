// A stand-in for the HTML Help control (hhctrl.ocx) that the settings program loads from the
// path registered for its class: it hands out a cookie at HH_INITIALIZE, as Windows' does, and
// writes every call into "hhctrl.log" beside itself.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr UINT kDisplayTopic = 0x0000;
constexpr UINT kInitialize = 0x001C;
constexpr UINT kUninitialize = 0x001D;
constexpr UINT kPreTranslateMessage = 0x00FD;
constexpr DWORD_PTR kCookie = 0x5EED;

HMODULE gs_hSelf = nullptr;
LONG gs_lPreTranslated = 0;

void Log(const char* lpszLine) {
  char szPath[MAX_PATH] = {};
  const DWORD cch = GetModuleFileNameA(gs_hSelf, szPath, MAX_PATH);
  if (cch == 0 || cch >= MAX_PATH) return;
  char* lpSlash = std::strrchr(szPath, '\\');
  if (lpSlash == nullptr) return;
  std::snprintf(lpSlash + 1, static_cast<std::size_t>(MAX_PATH - (lpSlash + 1 - szPath)), "%s", "hhctrl.log");
  HANDLE hFile = CreateFileA(szPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return;
  DWORD dwWritten = 0;
  WriteFile(hFile, lpszLine, static_cast<DWORD>(std::strlen(lpszLine)), &dwWritten, nullptr);
  WriteFile(hFile, "\n", 1, &dwWritten, nullptr);
  CloseHandle(hFile);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) gs_hSelf = hInstance;
  return TRUE;
}

extern "C" HWND WINAPI HtmlHelpA(HWND, LPCSTR lpszFile, UINT uCommand, DWORD_PTR dwData) {
  char szLine[MAX_PATH + 64];
  switch (uCommand) {
    case kInitialize:
      if (dwData != 0) *reinterpret_cast<DWORD_PTR*>(dwData) = kCookie;
      Log("initialize");
      return nullptr;
    case kUninitialize:
      std::snprintf(szLine, sizeof szLine, "uninitialize %s pretranslated=%ld", dwData == kCookie ? "cookie" : "other", gs_lPreTranslated);
      Log(szLine);
      return nullptr;
    case kDisplayTopic:
      std::snprintf(szLine, sizeof szLine, "display %s", lpszFile != nullptr ? lpszFile : "");
      Log(szLine);
      return nullptr;
    case kPreTranslateMessage:
      // Called for every message of the loop: counted, and reported at the end.
      if (dwData != 0) InterlockedIncrement(&gs_lPreTranslated);
      return nullptr;
    default:
      std::snprintf(szLine, sizeof szLine, "command %u", uCommand);
      Log(szLine);
      return nullptr;
  }
}

extern "C" HWND WINAPI HtmlHelpW(HWND, LPCWSTR, UINT, DWORD_PTR) { return nullptr; }
