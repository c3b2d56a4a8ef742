// The system calls the record store makes when it resizes and maps the file, and the
// message box it shows, gathered so that a test build can make them fail (a full disk,
// no address space for a new view) and record the messages instead of blocking on them.
// The program itself never changes this table.
#pragma once

#include <windows.h>

struct RecordStoreCalls {
  decltype(&::SetEndOfFile) pfnSetEndOfFile;
  decltype(&::CreateFileMappingA) pfnCreateFileMappingA;
  decltype(&::MapViewOfFile) pfnMapViewOfFile;
  decltype(&::MessageBoxA) pfnMessageBoxA;
};

extern RecordStoreCalls g_stRecordStoreCalls;

// The table as the program uses it: the real system calls.
[[nodiscard]] RecordStoreCalls DefaultRecordStoreCalls() noexcept;
