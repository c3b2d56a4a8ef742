// What the record store's own modules (records.cpp, record_edits.cpp) share of its state and
// steps. Nothing outside the store includes this.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "store/data.h"
#include "store/win/record_journal.h"

namespace records_internal {

extern DWORD gs_dwViewSize;     // bytes mapped at g_lpDataFile
extern DWORD gs_dwRecordsEnd;   // end of the last record that lies wholly inside the view
extern DWORD gs_dwRecordCount;  // number of those records
extern char gs_szDataFilePath[MAX_PATH];
extern char gs_szJournalPath[MAX_PATH];

inline constexpr DWORD kHeader = static_cast<DWORD>(kHeaderSize);
inline constexpr DWORD kFixed = static_cast<DWORD>(kRecordFixedSize);
inline constexpr DWORD kCountOffset = static_cast<DWORD>(offsetof(DATAFILE_HEADER, dwNumberOfRecords));
inline constexpr DWORD kFileSizeOffset = static_cast<DWORD>(offsetof(DATAFILE_HEADER, dwFileSize));
inline constexpr DWORD kActionSizeOffset = static_cast<DWORD>(offsetof(HOTKEY_RECORD, dwActionDataSize));
static_assert(kFileSizeOffset == kCountOffset + 4, "count and size are written together");

inline DWORD ReadDword(const std::uint8_t* lpAt) {
  DWORD dw;
  std::memcpy(&dw, lpAt, sizeof(dw));
  return dw;
}

struct HeapCopy {
  void* lp = nullptr;
  HeapCopy() = default;
  HeapCopy(const HeapCopy&) = delete;
  HeapCopy& operator=(const HeapCopy&) = delete;
  ~HeapCopy() {
    if (lp) HeapFree(GetProcessHeap(), 0, lp);
  }
};

// One change of the file's length: dwRemoved bytes at dwOffset give way to dwInserted new
// bytes (lpFirst, then lpSecond), everything behind moves, and the header follows.
struct Splice {
  DWORD dwOffset = 0;
  DWORD dwRemoved = 0;
  DWORD dwInserted = 0;
  const void* lpFirst = nullptr;
  DWORD cbFirst = 0;
  const void* lpSecond = nullptr;
  DWORD cbSecond = 0;
  int iCountChange = 0;
  DWORD dwSizeFieldOffset = 0;  // a dwActionDataSize to set to cbFirst, 0 for none
  DWORD dwRecordOffset = 0;     // the record the change is made in (or appended at)
};

// Tells the user that a change failed, naming the noted cause.
void ReportChangeFailure();
// The first change of a file with bytes behind its last whole record copies the file first;
// false when the copy could not be written (the change must not go on).
bool KeepDamagedFileOnce();
void ReleaseView();
// Maps the whole file; the records' end and count are left to the caller.
bool MapFile();
bool GetFileLength(DWORD* lpdwLength);
bool SetFileLength(DWORD dwLength);
// Grows the file to dwLength through a mapping of that length, while the view stays.
bool MakeRoom(DWORD dwLength);
// A change that makes the file longer: room for dwNewLength bytes before anything is written.
// False when there is none: the journal is discarded (or the file given back its length from
// it) and the user told.
bool MakeRoomForChange(OpenJournal* lpJournal, DWORD dwOldLength, DWORD dwNewLength);
// Puts the file back from the journal after a failed change and tells the user.
void UndoFailedChange(OpenJournal* lpJournal, bool bInPlace);
// Whether [lp, lp + cb) overlaps the view.
bool IsInsideView(const void* lp, DWORD cb);
// One change of the file's length, journalled; false when it failed (the user has been told).
bool ApplySplice(const Splice& stSplice);

}  // namespace records_internal
