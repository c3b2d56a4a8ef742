// A library planted beside the programs, as a drive-by download would leave it under the
// name of a system library (the test copies it as mapi32.dll, winmm.dll, version.dll and
// hhctrl.ocx). Loaded into a process, it leaves a marker "<its own path>.loaded" beside
// itself; it does nothing else.
#include <windows.h>

#include <cstring>

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason != DLL_PROCESS_ATTACH) return TRUE;
  char szPath[MAX_PATH + 16] = {};
  const DWORD cch = GetModuleFileNameA(hInstance, szPath, MAX_PATH);
  if (cch == 0 || cch >= MAX_PATH) return TRUE;
  std::memcpy(szPath + cch, ".loaded", sizeof ".loaded");
  HANDLE hFile = CreateFileA(szPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile != INVALID_HANDLE_VALUE) CloseHandle(hFile);
  return TRUE;
}
