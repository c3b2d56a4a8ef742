// The system calls the record store makes when it resizes and maps the file, writes and
// flushes it, keeps its journal and copies a damaged file, and the message box it shows,
// gathered so that a test build can make them fail (a full disk, no address space for a new
// view, another program holding the journal), watch their order, and record the messages
// instead of blocking on them. The program itself never changes this table.
#pragma once

#include <windows.h>

struct RecordStoreCalls {
  decltype(&::SetEndOfFile) pfnSetEndOfFile;
  decltype(&::CreateFileMappingA) pfnCreateFileMappingA;
  decltype(&::MapViewOfFile) pfnMapViewOfFile;
  decltype(&::MessageBoxA) pfnMessageBoxA;
  // The journal and the damaged file's copy are created, closed and deleted through these;
  // every write of the store (to the data file, the journal, the copy) and every flush too.
  decltype(&::CreateFileA) pfnCreateFileA;
  decltype(&::WriteFile) pfnWriteFile;
  decltype(&::FlushFileBuffers) pfnFlushFileBuffers;
  decltype(&::CloseHandle) pfnCloseHandle;
  decltype(&::DeleteFileA) pfnDeleteFileA;
  // The waits between tries while another program holds the journal (null: the system's).
  decltype(&::Sleep) pfnSleep;
};

extern RecordStoreCalls g_stRecordStoreCalls;

// The table as the program uses it: the real system calls.
[[nodiscard]] RecordStoreCalls DefaultRecordStoreCalls() noexcept;
