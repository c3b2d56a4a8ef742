#include "actions/tools_library.h"

#include <delayimp.h>

#include <cstring>

#include "store/textutil.h"

namespace {

// Not in the headers of the oldest systems this builds for; the values are the system's.
constexpr DWORD kLoadLibrarySearchSystem32 = 0x00000800;

using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD dwDirectoryFlags);

FARPROC KernelProc(LPCSTR lpszName) noexcept {
  const HMODULE hKernel = GetModuleHandleA("kernel32.dll");
  return hKernel != nullptr ? GetProcAddress(hKernel, lpszName) : nullptr;
}

// Every delay-loaded library of the program comes from the system folder.
FARPROC WINAPI DelayLoadNotify(unsigned uNotify, PDelayLoadInfo lpInfo) {
  if (uNotify != dliNotePreLoadLibrary || lpInfo == nullptr || lpInfo->szDll == nullptr) return nullptr;
  HMODULE hModule = LoadSystemLibrary(lpInfo->szDll);
  FARPROC lpResult = nullptr;
  static_assert(sizeof lpResult == sizeof hModule);
  std::memcpy(&lpResult, &hModule, sizeof lpResult);
  return lpResult;
}

}  // namespace

// The delay-load helper asks this hook before it loads a library itself by bare name.
extern "C" {
PfnDliHook __pfnDliNotifyHook2 = DelayLoadNotify;
}

void LoadLibrariesFromSystemFolderOnly() noexcept {
  const FARPROC lpProc = KernelProc("SetDefaultDllDirectories");
  SetDefaultDllDirectoriesFn pfnSet = nullptr;
  static_assert(sizeof pfnSet == sizeof lpProc);
  std::memcpy(&pfnSet, &lpProc, sizeof pfnSet);
  if (pfnSet != nullptr && pfnSet(kLoadLibrarySearchSystem32)) return;
  // Without it (Windows 7 before its security update) the current folder at least goes.
  (void)SetDllDirectoryA("");
}

HMODULE LoadSystemLibrary(LPCSTR lpszName) noexcept {
  if (lpszName == nullptr || lpszName[0] == '\0') return nullptr;
  HMODULE hModule = LoadLibraryExA(lpszName, nullptr, kLoadLibrarySearchSystem32);
  if (hModule != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return hModule;
  // A system that does not know the flag: the full path in the system folder instead.
  char szPath[MAX_PATH] = {};
  const UINT cchFolder = GetSystemDirectoryA(szPath, MAX_PATH);
  if (cchFolder == 0 || cchFolder >= MAX_PATH || !SafeAppend(szPath, "\\") || !SafeAppend(szPath, lpszName)) {
    return nullptr;
  }
  return LoadLibraryA(szPath);
}
