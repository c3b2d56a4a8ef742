// What the stand-in DLLs share: files named after the DLL beside it, and a log with one line
// per call in such a file (NAME.log), which the tests read back.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace stub_log {

// Set by the DLL's DllMain on DLL_PROCESS_ATTACH.
inline HMODULE g_hModule = nullptr;

// The DLL's own path with its extension replaced by `extension` (".log", ".door", ...).
inline void PathBeside(const char* extension, char* path, std::size_t size) {
  char module[MAX_PATH] = {};
  ::GetModuleFileNameA(g_hModule, module, MAX_PATH);
  char* dot = std::strrchr(module, '.');
  if (dot != nullptr) *dot = '\0';
  std::snprintf(path, size, "%s%s", module, extension);
}

inline void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void Log(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line - 2, format, args);
  va_end(args);
  if (n < 0) return;
  std::size_t length = static_cast<std::size_t>(n) < sizeof line - 2 ? static_cast<std::size_t>(n) : sizeof line - 3;
  line[length++] = '\n';
  char path[MAX_PATH + 8];
  PathBeside(".log", path, sizeof path);
  HANDLE h = ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(h, line, static_cast<DWORD>(length), &written, nullptr);
  ::CloseHandle(h);
}

}  // namespace stub_log
