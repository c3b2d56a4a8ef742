// A stand-in for the shell, loaded by tavrexec.exe in place of shell32.dll (the test turns the
// native DLL on for that program only). It records what the executor asks of the shell and in
// which state it leaves the library: each call, and at the unload whether the unloading thread
// is still inside a COM apartment. The log is the file named by TAVRIN_SHELL_STUB_LOG.
//   call=ShellExecuteExA mask=0x<fMask> file=<lpFile> show=<nShow>
//   call=ShellExecuteA file=<lpFile>
//   unload apartment=<0, 1, or ? when the system cannot tell>
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

void AppendLine(const char* lpszLine) {
  char szPath[MAX_PATH];
  const DWORD cch = GetEnvironmentVariableA("TAVRIN_SHELL_STUB_LOG", szPath, sizeof szPath);
  if (cch == 0 || cch >= sizeof szPath) return;
  HANDLE h = CreateFileA(szPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD dwWritten = 0;
  WriteFile(h, lpszLine, static_cast<DWORD>(std::strlen(lpszLine)), &dwWritten, nullptr);
  WriteFile(h, "\n", 1, &dwWritten, nullptr);
  CloseHandle(h);
}

// Whether the calling thread is in a COM apartment, asked of the COM library already loaded.
const char* ApartmentState() {
  using GetApartmentTypeFn = HRESULT(WINAPI*)(int*, int*);
  for (const char* lpszModule : {"combase.dll", "ole32.dll"}) {
    HMODULE hModule = GetModuleHandleA(lpszModule);
    if (hModule == nullptr) continue;
    auto pfn = reinterpret_cast<GetApartmentTypeFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(hModule, "CoGetApartmentType")));
    if (pfn == nullptr) continue;
    int iType = 0;
    int iQualifier = 0;
    return pfn(&iType, &iQualifier) == CO_E_NOTINITIALIZED ? "0" : "1";
  }
  // No COM library in the process: no apartment either.
  return GetModuleHandleA("ole32.dll") == nullptr && GetModuleHandleA("combase.dll") == nullptr ? "0" : "?";
}

}  // namespace

extern "C" {

BOOL WINAPI Stub_ShellExecuteExA(SHELLEXECUTEINFOA* lpInfo) {
  char szLine[1024];
  std::snprintf(szLine, sizeof szLine, "call=ShellExecuteExA mask=0x%lx file=%s show=%d", lpInfo->fMask,
                lpInfo->lpFile != nullptr ? lpInfo->lpFile : "", lpInfo->nShow);
  AppendLine(szLine);
  lpInfo->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
  return TRUE;
}

HINSTANCE WINAPI Stub_ShellExecuteA(HWND, LPCSTR, LPCSTR lpszFile, LPCSTR, LPCSTR, INT) {
  char szLine[1024];
  std::snprintf(szLine, sizeof szLine, "call=ShellExecuteA file=%s", lpszFile != nullptr ? lpszFile : "");
  AppendLine(szLine);
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

// Nothing opens the location: no running copy is looked for.
HINSTANCE WINAPI Stub_FindExecutableA(LPCSTR, LPCSTR, LPSTR lpszResult) {
  if (lpszResult != nullptr) lpszResult[0] = '\0';
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_NOASSOC));
}

BOOL WINAPI Stub_Shell_NotifyIcon(DWORD, void*) { return TRUE; }

BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID lpReserved) {
  // An unload by FreeLibrary, not the end of the process.
  if (dwReason == DLL_PROCESS_DETACH && lpReserved == nullptr) {
    char szLine[64];
    std::snprintf(szLine, sizeof szLine, "unload apartment=%s", ApartmentState());
    AppendLine(szLine);
  }
  return TRUE;
}

}  // extern "C"
