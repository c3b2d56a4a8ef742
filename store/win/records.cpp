// The data file, its mapping, and the operations that change the file's length.
//
// Three offsets describe the open file: the length of the view (the file's length when it
// was mapped), and the end and count of the records that lie wholly inside it, found by the
// same walk the executor makes over its copy. On a sound file the end equals dwFileSize and
// the length of the file. On a damaged one (records lying about their lengths, a count past
// the end) only the records that lie wholly inside are seen, and the first change writes a
// header that describes exactly them, so that no change ever writes past the view; when
// that change drops bytes the walk does not reach, a copy of the whole file is kept first.
//
// Every change is made crash-safe by a rollback journal beside the file (store/journal.h):
// the bytes the change will overwrite or cut off are written to the journal and flushed
// before the data file is touched, and the journal is deleted once the change is flushed.
// A kill at any instant thus leaves either a file as before the change (with a whole
// journal that the next open writes back, or with a torn one, written before the change
// began, that it ignores) or the file after it. The moved bytes are written through the file
// (WriteFile), from the journal's copy of them, while no view is mapped, and the file is
// mapped once afterwards: under Wine the first write to each page of a newly mapped view is
// far dearer than the copy, and a fresh heap block for the bytes costs a fault per page too.
#include "store/win/records.h"

#include <cstring>

#include "store/journal.h"
#include "store/textutil.h"
#include "store/win/record_journal.h"
#include "store/win/records_internal.h"
#include "store/win/records_seam.h"

HANDLE g_hDataFile = nullptr;
HANDLE g_hDataFileMapping = nullptr;
std::uint8_t* g_lpDataFile = nullptr;

RecordStoreCalls DefaultRecordStoreCalls() noexcept {
  return RecordStoreCalls{&::SetEndOfFile, &::CreateFileMappingA, &::MapViewOfFile, &::MessageBoxA, &::CreateFileA,
                          &::WriteFile,    &::FlushFileBuffers,   &::CloseHandle,   &::DeleteFileA,     &::Sleep};
}

RecordStoreCalls g_stRecordStoreCalls = DefaultRecordStoreCalls();

namespace records_internal {

DWORD gs_dwViewSize = 0;
DWORD gs_dwRecordsEnd = 0;
DWORD gs_dwRecordCount = 0;
char gs_szDataFilePath[MAX_PATH] = {};
char gs_szJournalPath[MAX_PATH] = {};
bool gs_bDamagedCopyKept = false;  // once per run: the first change of a damaged file
// The record the caller last looked up, known to start a record of the current view: a change
// made through it needs no walk to check its address. Forgotten whenever the view goes.
const std::uint8_t* gs_lpKnownRecord = nullptr;

constexpr DWORD kShortTail = 64 * 1024;  // moved through a heap copy; longer tails in chunks
constexpr DWORD kMoveChunk = 1024 * 1024;

void ShowStoreMessage(const char* lpszText, const char* lpszCaption, UINT uFlags) {
  g_stRecordStoreCalls.pfnMessageBoxA(nullptr, lpszText, lpszCaption, MB_OK | uFlags);
}

// Told while the main window is up: task-modal, so that the user answers it before going on.
// The message names the first cause noted for the change.
void ReportChangeFailure() {
  if (!g_lpDataFile) {
    ShowStoreMessage(kDataFileLostText, kDataFileChangeFailedCaption, MB_ICONSTOP | MB_TASKMODAL);
    return;
  }
  const char* lpszPath = "";
  char szText[MAX_PATH + 512];
  switch (GetStoreFailure(&lpszPath)) {
    case StoreFailure::DiskFull: SafeCopy(szText, kDataFileDiskFullText); break;
    case StoreFailure::NoMemory: SafeCopy(szText, kDataFileNoMemoryText); break;
    case StoreFailure::TooLarge: SafeCopy(szText, kDataFileTooLargeText); break;
    case StoreFailure::Busy:
      SafeFormat(szText, sizeof szText, kDataFileBusyFormat, lpszPath[0] ? lpszPath : gs_szDataFilePath);
      break;
    case StoreFailure::ReadOnly:
      SafeFormat(szText, sizeof szText, kDataFileReadOnlyFormat, lpszPath);
      break;
    case StoreFailure::Unknown: SafeCopy(szText, kDataFileChangeFailedText); break;
  }
  ShowStoreMessage(szText, kDataFileChangeFailedCaption, MB_ICONSTOP | MB_TASKMODAL);
}


void ScanRecords() {
  RecordWalker walker(g_lpDataFile, gs_dwViewSize);
  DWORD dwCount = 0;
  RecordView view;
  while (walker.Next(&view)) ++dwCount;
  gs_dwRecordCount = dwCount;
  gs_dwRecordsEnd = dwCount ? static_cast<DWORD>(walker.Offset()) : kHeader;
}

void ReleaseView() {
  gs_lpKnownRecord = nullptr;
  if (g_lpDataFile) UnmapViewOfFile(g_lpDataFile);
  if (g_hDataFileMapping) CloseHandle(g_hDataFileMapping);
  g_lpDataFile = nullptr;
  g_hDataFileMapping = nullptr;
  gs_dwViewSize = 0;
  gs_dwRecordsEnd = 0;
  gs_dwRecordCount = 0;
}

bool GetFileLength(DWORD* lpdwLength) {
  LARGE_INTEGER li;
  if (!GetFileSizeEx(g_hDataFile, &li) || li.QuadPart < 0 || li.QuadPart > MAXDWORD) return false;
  *lpdwLength = static_cast<DWORD>(li.QuadPart);
  return true;
}

bool SetFileLength(DWORD dwLength) {
  LARGE_INTEGER li;
  li.QuadPart = dwLength;
  if (SetFilePointerEx(g_hDataFile, li, nullptr, FILE_BEGIN) && g_stRecordStoreCalls.pfnSetEndOfFile(g_hDataFile)) return true;
  NoteStoreError(GetLastError());
  return false;
}

// Maps the whole file. The records' end and count are left to the caller.
bool MapFile() {
  DWORD dwFileLength = 0;
  if (!GetFileLength(&dwFileLength) || dwFileLength == 0) return false;
  HANDLE hMapping = g_stRecordStoreCalls.pfnCreateFileMappingA(g_hDataFile, nullptr, PAGE_READWRITE, 0, 0, nullptr);
  if (!hMapping) {
    NoteStoreError(GetLastError());
    return false;
  }
  void* lpView = g_stRecordStoreCalls.pfnMapViewOfFile(hMapping, FILE_MAP_WRITE, 0, 0, 0);
  if (!lpView) {
    NoteStoreFailure(StoreFailure::NoMemory);
    CloseHandle(hMapping);
    return false;
  }
  g_hDataFileMapping = hMapping;
  g_lpDataFile = static_cast<std::uint8_t*>(lpView);
  gs_dwViewSize = dwFileLength;
  return true;
}

bool MapWholeFile() {
  if (!MapFile()) return false;
  ScanRecords();
  return true;
}

// Offset of a record of the view, found by walking from the first record; false when the
// address is not the start of one.
bool FindRecordOffset(const HOTKEY_RECORD* lpRecord, DWORD* lpdwOffset) {
  if (!g_lpDataFile || !lpRecord) return false;
  const auto* lpAt = reinterpret_cast<const std::uint8_t*>(lpRecord);
  if (lpAt < g_lpDataFile + kHeader || lpAt >= g_lpDataFile + gs_dwRecordsEnd) return false;
  const auto dwWanted = static_cast<DWORD>(lpAt - g_lpDataFile);
  if (lpAt == gs_lpKnownRecord) {
    *lpdwOffset = dwWanted;
    return true;
  }
  RecordWalker walker(g_lpDataFile, gs_dwRecordsEnd);
  RecordView view;
  while (walker.Next(&view)) {
    if (view.offset == dwWanted) {
      *lpdwOffset = dwWanted;
      return true;
    }
    if (view.offset > dwWanted) break;
  }
  return false;
}

bool IsInsideView(const void* lp, DWORD cb) {
  const auto* lpAt = static_cast<const std::uint8_t*>(lp);
  return cb && lpAt < g_lpDataFile + gs_dwViewSize && lpAt + cb > g_lpDataFile;
}

// Moves cb bytes of the file from dwFrom to dwTo, reading them from the view (whose pages the
// journal has just read) and writing them through the file a chunk at a time, in the order in
// which no byte is overwritten before it has been read: from the end when they move up, from
// the start when they move down. The view shows every write at once.
bool MoveThroughFile(DWORD dwFrom, DWORD dwTo, DWORD cb) {
  // One buffer for the run: its pages, once there, stay (a fresh block faults on every page).
  static std::uint8_t s_abyChunk[kMoveChunk];
  const bool bUp = dwTo > dwFrom;
  for (DWORD dwDone = 0; dwDone < cb;) {
    const DWORD cbChunk = cb - dwDone < kMoveChunk ? cb - dwDone : kMoveChunk;
    const DWORD dwAt = bUp ? cb - dwDone - cbChunk : dwDone;
    std::memcpy(s_abyChunk, g_lpDataFile + dwFrom + dwAt, cbChunk);
    if (!WriteFileAt(g_hDataFile, dwTo + dwAt, s_abyChunk, cbChunk)) return false;
    dwDone += cbChunk;
  }
  return true;
}

// Makes room for a longer file through a mapping of the new length while the view the program
// works in stays: a full disk shows here, before a byte of the file has changed, and the
// store keeps working in the old view.
bool MakeRoom(DWORD dwLength) {
  HANDLE hMapping = g_stRecordStoreCalls.pfnCreateFileMappingA(g_hDataFile, nullptr, PAGE_READWRITE, 0, dwLength, nullptr);
  if (!hMapping) {
    NoteStoreError(GetLastError());
    return false;
  }
  CloseHandle(hMapping);
  return true;
}

bool MakeRoomForChange(OpenJournal* lpJournal, DWORD dwOldLength, DWORD dwNewLength) {
  if (dwNewLength <= dwOldLength || MakeRoom(dwNewLength)) return true;
  DWORD dwNow = 0;
  // The file may have grown before the mapping failed: the journal gives the length back.
  if (GetFileLength(&dwNow) && dwNow != dwOldLength) {
    UndoFailedChange(lpJournal, false);
  } else {
    lpJournal->Discard(gs_szJournalPath);
    ReportChangeFailure();
  }
  return false;
}

// A change that failed after the data file was touched: the file is written back from the
// journal and mapped again. When even that fails, the journal stays for the next start and
// no view is left.
void UndoChange(OpenJournal* lpJournal) {
  lpJournal->Close();
  ReleaseView();
  if (RecoverFromJournal(g_hDataFile, gs_szJournalPath) == JournalRecovery::Failed) return;
  if (!MapWholeFile()) ReleaseView();
}

// The same for a change that kept the file's length: written back through the file while the
// view stays where it is, so that the record addresses callers hold stay good.
void UndoChangeInPlace(OpenJournal* lpJournal) {
  lpJournal->Close();
  if (RecoverFromJournal(g_hDataFile, gs_szJournalPath) == JournalRecovery::Failed) ReleaseView();
}

void UndoFailedChange(OpenJournal* lpJournal, bool bInPlace) {
  if (bInPlace) {
    UndoChangeInPlace(lpJournal);
  } else {
    UndoChange(lpJournal);
  }
  ReportChangeFailure();
}

// The first change of a file with bytes behind its last whole record: those bytes would be
// lost, so the whole file is copied beside it first and the user told where.
bool KeepDamagedFileOnce() {
  if (gs_bDamagedCopyKept || gs_dwRecordsEnd >= gs_dwViewSize) return true;
  char szCopy[MAX_PATH + 32];
  if (!KeepDamagedCopy(gs_szDataFilePath, g_lpDataFile, gs_dwViewSize, szCopy, sizeof szCopy)) return false;
  gs_bDamagedCopyKept = true;
  char szText[sizeof szCopy + 512];
  SafeFormat(szText, sizeof szText, kDataFileDamagedFormat, static_cast<unsigned>(gs_dwRecordCount), szCopy);
  ShowStoreMessage(szText, kDataFileDamagedCaption, MB_ICONWARNING | MB_TASKMODAL);
  return true;
}

bool ApplySplice(const Splice& stSplice) {
  ResetStoreFailure();
  if (!g_lpDataFile) {
    ReportChangeFailure();
    return false;
  }
  // New bytes taken from the file itself (a record copied from another one) would move with
  // the tail or vanish with the old view: they are copied out first.
  if (IsInsideView(stSplice.lpFirst, stSplice.cbFirst) || IsInsideView(stSplice.lpSecond, stSplice.cbSecond)) {
    HeapCopy stSource;
    stSource.lp = HeapAlloc(GetProcessHeap(), 0, std::size_t{stSplice.cbFirst} + stSplice.cbSecond);
    if (!stSource.lp) {
      ReportChangeFailure();
      return false;
    }
    auto* lpCopy = static_cast<std::uint8_t*>(stSource.lp);
    if (stSplice.cbFirst) std::memcpy(lpCopy, stSplice.lpFirst, stSplice.cbFirst);
    if (stSplice.cbSecond) std::memcpy(lpCopy + stSplice.cbFirst, stSplice.lpSecond, stSplice.cbSecond);
    Splice stOwn = stSplice;
    stOwn.lpFirst = lpCopy;
    stOwn.lpSecond = lpCopy + stSplice.cbFirst;
    return ApplySplice(stOwn);
  }
  const DWORD dwOldEnd = gs_dwRecordsEnd;
  const DWORD dwOldLength = gs_dwViewSize;
  const std::uint64_t qwNewEnd = std::uint64_t{dwOldEnd} - stSplice.dwRemoved + stSplice.dwInserted;
  if (qwNewEnd > kMaxDataFileLength) {
    NoteStoreFailure(StoreFailure::TooLarge);
    ReportChangeFailure();
    return false;
  }
  const auto dwNewEnd = static_cast<DWORD>(qwNewEnd);
  const auto dwNewCount = static_cast<DWORD>(static_cast<int>(gs_dwRecordCount) + stSplice.iCountChange);
  const DWORD dwTail = dwOldEnd - stSplice.dwOffset - stSplice.dwRemoved;
  // Same length, same place: only the new bytes are written, nothing moves.
  const bool bInPlace = dwNewEnd == dwOldLength && stSplice.dwInserted == stSplice.dwRemoved;
  if (!KeepDamagedFileOnce()) {
    ReportChangeFailure();
    return false;
  }

  // The journal: the header's count and size, the record's size field, and every byte from
  // the change on that is rewritten or cut off, written from the view (reading a view's pages
  // costs little; writing them for the first time after a remap is what is dear under Wine).
  const DWORD dwRewritten = bInPlace ? stSplice.dwInserted : stSplice.dwRemoved;
  const JournalPiece arrPieces[5] = {
      {kCountOffset, g_lpDataFile + kCountOffset, 8},
      {stSplice.dwSizeFieldOffset, g_lpDataFile + stSplice.dwSizeFieldOffset, stSplice.dwSizeFieldOffset ? 4u : 0u},
      {stSplice.dwOffset, g_lpDataFile + stSplice.dwOffset, dwRewritten},
      {stSplice.dwOffset + stSplice.dwRemoved, g_lpDataFile + stSplice.dwOffset + stSplice.dwRemoved, bInPlace ? 0 : dwTail},
      {dwOldEnd, g_lpDataFile + dwOldEnd, bInPlace ? 0 : dwOldLength - dwOldEnd}};
  constexpr std::size_t kTailPiece = 3;
  OpenJournal stJournal;
  if (!WriteJournal(gs_szJournalPath, dwOldLength, dwNewEnd, stSplice.dwRecordOffset, arrPieces, 5, &stJournal)) {
    ReportChangeFailure();
    return false;
  }
  // What goes to the data file from the change's offset on (behind the record's size field,
  // when the change has one: it lies just before the action data). A short run is gathered in
  // the process heap and written at once; a long tail is moved through the file in chunks
  // while the view still shows it (a fresh heap block of megabytes costs a fault per page
  // under Wine). Either way no byte is written before it has been read.
  const DWORD dwMoved = bInPlace ? 0 : dwTail;
  const bool bSizeAhead = stSplice.dwSizeFieldOffset && stSplice.dwSizeFieldOffset + 4 == stSplice.dwOffset;
  const DWORD dwWriteAt = bSizeAhead ? stSplice.dwSizeFieldOffset : stSplice.dwOffset;
  const DWORD dwSizeField = stSplice.cbFirst;
  HeapCopy stGathered;
  std::size_t cbGathered = 0;
  const bool bLongTail = dwMoved > kShortTail;
  if (!bLongTail) {
    cbGathered = (bSizeAhead ? 4 : 0) + std::size_t{stSplice.dwInserted} + dwMoved;
    stGathered.lp = HeapAlloc(GetProcessHeap(), 0, cbGathered ? cbGathered : 1);
    if (auto* lp = static_cast<std::uint8_t*>(stGathered.lp)) {
      if (bSizeAhead) std::memcpy(lp, &dwSizeField, 4);
      lp += bSizeAhead ? 4 : 0;
      if (stSplice.cbFirst) std::memcpy(lp, stSplice.lpFirst, stSplice.cbFirst);
      if (stSplice.cbSecond) std::memcpy(lp + stSplice.cbFirst, stSplice.lpSecond, stSplice.cbSecond);
      if (dwMoved) std::memcpy(lp + stSplice.dwInserted, arrPieces[kTailPiece].lpBytes, dwMoved);
    }
  }
  if (!stGathered.lp && !bLongTail) {
    stJournal.Discard(gs_szJournalPath);
    NoteStoreFailure(StoreFailure::NoMemory);
    ReportChangeFailure();
    return false;
  }

  if (!MakeRoomForChange(&stJournal, dwOldLength, dwNewEnd)) return false;

  // Written through the file. A long tail moves first, while the view still shows it, and the
  // new bytes follow (they may lie where the tail was). The rest is written in place while the
  // view stays mapped (the view sees the same bytes), otherwise while no view is mapped (a
  // mapped file cannot be cut), and the file is mapped once afterwards.
  bool bWritten = !bLongTail ||
                  (MoveThroughFile(stSplice.dwOffset + stSplice.dwRemoved, stSplice.dwOffset + stSplice.dwInserted, dwMoved) &&
                   WriteFileAt(g_hDataFile, stSplice.dwOffset, stSplice.lpFirst, stSplice.cbFirst) &&
                   WriteFileAt(g_hDataFile, stSplice.dwOffset + stSplice.cbFirst, stSplice.lpSecond, stSplice.cbSecond) &&
                   (!stSplice.dwSizeFieldOffset || WriteFileAt(g_hDataFile, stSplice.dwSizeFieldOffset, &dwSizeField, 4)));
  if (!bInPlace) ReleaseView();
  bWritten = bWritten && (!stGathered.lp || WriteFileAt(g_hDataFile, dwWriteAt, stGathered.lp, static_cast<DWORD>(cbGathered)));
  const DWORD arrHeader[2] = {dwNewCount, dwNewEnd};
  // (A size field that is not just before the change, were there one, goes on its own.)
  bWritten = bWritten && (!stGathered.lp || bSizeAhead || !stSplice.dwSizeFieldOffset ||
                          WriteFileAt(g_hDataFile, stSplice.dwSizeFieldOffset, &dwSizeField, 4)) &&
             WriteFileAt(g_hDataFile, kCountOffset, arrHeader, sizeof arrHeader) &&
             (dwNewEnd >= dwOldLength || SetFileLength(dwNewEnd));
  if (!bWritten) {
    UndoFailedChange(&stJournal, bInPlace);
    return false;
  }
  if (!bInPlace && !MapFile()) {
    if (dwNewEnd > dwOldLength) {
      // The disk space is given back: the file is as it was, mapped again if it can be.
      UndoChange(&stJournal);
    } else if (FlushStoreFile(g_hDataFile)) {
      // The cut file holds the finished change; without a view the store takes no more.
      (void)stJournal.Commit(gs_szJournalPath);
    }
    ReportChangeFailure();
    return false;
  }
  gs_dwRecordsEnd = dwNewEnd;
  gs_dwRecordCount = dwNewCount;
  // A journal that stays whole would take the change back at the next open: then it is not
  // made, and the user is told.
  if (gs_dwViewSize != dwNewEnd || !FlushStoreFile(g_hDataFile) || !stJournal.Commit(gs_szJournalPath)) {
    UndoFailedChange(&stJournal, bInPlace);
    return false;
  }
  return true;
}

}  // namespace records_internal

using namespace records_internal;

int WriteRecordBytes(void* lpAt, const void* lpNew, DWORD cb) {
  auto* lpTarget = static_cast<std::uint8_t*>(lpAt);
  if (!g_lpDataFile || !lpTarget || lpTarget < g_lpDataFile || lpTarget >= g_lpDataFile + gs_dwViewSize) return -1;
  const auto dwOffset = static_cast<DWORD>(lpTarget - g_lpDataFile);
  if (cb > gs_dwViewSize - dwOffset) return 0;
  if (std::memcmp(lpTarget, lpNew, cb) == 0) return 1;
  ResetStoreFailure();
  // A damaged file is copied before its first change of any kind, in place or not.
  if (!KeepDamagedFileOnce()) {
    ReportChangeFailure();
    return 0;
  }
  const JournalPiece stPiece{dwOffset, lpTarget, cb};
  OpenJournal stJournal;
  if (!WriteJournal(gs_szJournalPath, gs_dwViewSize, gs_dwViewSize, dwOffset, &stPiece, 1, &stJournal)) {
    ReportChangeFailure();
    return 0;
  }
  if (!WriteFileAt(g_hDataFile, dwOffset, lpNew, cb) || !FlushStoreFile(g_hDataFile) ||
      !stJournal.Commit(gs_szJournalPath)) {
    UndoFailedChange(&stJournal, true);
    return 0;
  }
  return 1;
}

int OpenDataFile(const char* lpszPath) {
  if (!lpszPath) return 0;
  CloseDataFileAndMapping();
  HANDLE hFile = CreateFileA(lpszPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) {
    // Held by another program (a settings program that has lost its window, a backup): a start
    // that ended without a word would leave the user guessing.
    const DWORD dwError = GetLastError();
    if (dwError == ERROR_SHARING_VIOLATION || dwError == ERROR_LOCK_VIOLATION) {
      char szText[MAX_PATH + 512];
      SafeFormat(szText, sizeof szText, kDataFileInUseFormat, lpszPath);
      ShowStoreMessage(szText, kDataFileInUseCaption, MB_ICONSTOP);
    }
    return 0;
  }
  g_hDataFile = hFile;
  gs_bDamagedCopyKept = false;

  // A change that a crash cut short is taken back before anything reads the file.
  const bool bNamed = SafeCopy(gs_szDataFilePath, lpszPath) &&
                      MakeJournalPath(lpszPath, gs_szJournalPath, sizeof gs_szJournalPath);
  if (!bNamed || RecoverFromJournal(hFile, gs_szJournalPath) == JournalRecovery::Failed) {
    CloseHandle(hFile);
    g_hDataFile = nullptr;
    ShowStoreMessage(kDataFileNotRolledBackText, kDataFileRefusedText, MB_ICONSTOP);
    return 0;
  }

  DWORD dwLength = 0;
  bool bAccepted = false;
  if (GetFileLength(&dwLength) && dwLength == 0) {
    // Even the first header goes through a journal: a file cut inside it would be refused.
    const DATAFILE_HEADER stHeader = MakeEmptyHeader();
    OpenJournal stJournal;
    if (WriteJournal(gs_szJournalPath, 0, kHeader, kHeader, nullptr, 0, &stJournal)) {
      if (WriteFileAt(hFile, 0, &stHeader, kHeader) && FlushStoreFile(hFile) && stJournal.Commit(gs_szJournalPath)) {
        return 1;
      }
      // A header that did not fit on the disk is taken back: the file stays empty.
      SetFileLength(0);
      stJournal.Discard(gs_szJournalPath);
    }
  } else if (dwLength != 0) {
    std::uint8_t abyHeader[kHeaderSize];
    DWORD dwRead = 0;
    bAccepted = SetFilePointer(hFile, 0, nullptr, FILE_BEGIN) == 0 &&
                ReadFile(hFile, abyHeader, kHeader, &dwRead, nullptr) && dwRead == kHeader &&
                IsAcceptedDataFile(abyHeader, dwRead);
  }
  if (bAccepted) return 1;
  CloseHandle(hFile);
  g_hDataFile = nullptr;
  ShowStoreMessage(kDataFileRefusedText, kDataFileRefusedText, MB_ICONSTOP);
  return 0;
}

int MapDataFile(DWORD dwSize) {
  ReleaseView();
  if (!g_hDataFile) return 0;
  if (dwSize && !SetFileLength(dwSize)) return 0;
  // The file handle stays open on failure: the program still holds the file for writing,
  // and CloseDataFileAndMapping closes it.
  return MapWholeFile() ? 1 : 0;
}

int CloseDataFileAndMapping() {
  ReleaseView();
  if (g_hDataFile) CloseHandle(g_hDataFile);
  g_hDataFile = nullptr;
  return 1;
}

int FlushDataFile() {
  return g_lpDataFile && FlushViewOfFile(g_lpDataFile, 0) && g_stRecordStoreCalls.pfnFlushFileBuffers(g_hDataFile) ? 1 : 0;
}

DWORD GetNumberOfRecords() { return g_lpDataFile ? gs_dwRecordCount : 0; }

DWORD GetDataFileSize() { return g_lpDataFile ? gs_dwRecordsEnd : 0; }

HOTKEY_RECORD* GetRecordByNumber(DWORD dwNumber) {
  if (!g_lpDataFile || dwNumber >= gs_dwRecordCount) return nullptr;
  RecordView view;
  if (!FindRecord(g_lpDataFile, gs_dwRecordsEnd, dwNumber, &view)) return nullptr;
  gs_lpKnownRecord = g_lpDataFile + view.offset;
  return reinterpret_cast<HOTKEY_RECORD*>(g_lpDataFile + view.offset);
}

HOTKEY_RECORD* GetNextRecord(const HOTKEY_RECORD* lpRecord) {
  if (!g_lpDataFile || !lpRecord) return nullptr;
  const auto* lpAt = reinterpret_cast<const std::uint8_t*>(lpRecord);
  if (lpAt < g_lpDataFile + kHeader || lpAt >= g_lpDataFile + gs_dwRecordsEnd) return nullptr;
  const auto dwOffset = static_cast<DWORD>(lpAt - g_lpDataFile);
  if (gs_dwRecordsEnd - dwOffset < kFixed) return nullptr;
  // Compared by what is left behind each part, so that a damaged length cannot wrap.
  DWORD dwLeft = gs_dwRecordsEnd - dwOffset - kFixed;
  const DWORD dwSize = ReadDword(lpAt + kActionSizeOffset);
  if (dwSize >= dwLeft || dwLeft - dwSize < kFixed) return nullptr;
  const DWORD dwNext = dwOffset + kFixed + dwSize;
  dwLeft -= dwSize + kFixed;
  if (ReadDword(g_lpDataFile + dwNext + kActionSizeOffset) > dwLeft) return nullptr;
  return reinterpret_cast<HOTKEY_RECORD*>(g_lpDataFile + dwNext);
}

int GetRecordNumber(const HOTKEY_RECORD* lpRecord) {
  DWORD dwOffset = 0;
  if (!FindRecordOffset(lpRecord, &dwOffset)) return -1;
  RecordWalker walker(g_lpDataFile, gs_dwRecordsEnd);
  RecordView view;
  while (walker.Next(&view))
    if (view.offset == dwOffset) return static_cast<int>(view.dwNumber);
  return -1;
}

HOTKEY_RECORD* AddNewObjectToFile(const HOTKEY_RECORD* lpFixedPart, const void* lpActionData) {
  if (!lpFixedPart) return nullptr;
  const DWORD dwSize = lpFixedPart->dwActionDataSize;
  if (dwSize && !lpActionData) return nullptr;
  if (dwSize > MAXDWORD - kFixed) {
    ReportChangeFailure();
    return nullptr;
  }
  const DWORD dwOffset = gs_dwRecordsEnd;
  Splice stSplice;
  stSplice.dwOffset = dwOffset;
  stSplice.dwRecordOffset = dwOffset;
  stSplice.dwInserted = kFixed + dwSize;
  stSplice.lpFirst = lpFixedPart;
  stSplice.cbFirst = kFixed;
  stSplice.lpSecond = lpActionData;
  stSplice.cbSecond = dwSize;
  stSplice.iCountChange = 1;
  if (!ApplySplice(stSplice)) return nullptr;
  return reinterpret_cast<HOTKEY_RECORD*>(g_lpDataFile + dwOffset);
}

int SetObjectDataInFile(HOTKEY_RECORD* lpRecord, const void* lpData, DWORD dwSize) {
  DWORD dwOffset = 0;
  if (!g_lpDataFile) {
    ReportChangeFailure();
    return 0;
  }
  if ((dwSize && !lpData) || !FindRecordOffset(lpRecord, &dwOffset)) return 0;
  // The same bytes again: nothing to change (a change is journalled and flushed).
  if (ReadDword(g_lpDataFile + dwOffset + kActionSizeOffset) == dwSize &&
      (dwSize == 0 || std::memcmp(g_lpDataFile + dwOffset + kFixed, lpData, dwSize) == 0)) {
    return 1;
  }
  Splice stSplice;
  stSplice.dwOffset = dwOffset + kFixed;
  stSplice.dwRecordOffset = dwOffset;
  stSplice.dwRemoved = ReadDword(g_lpDataFile + dwOffset + kActionSizeOffset);
  stSplice.dwInserted = dwSize;
  stSplice.lpFirst = lpData;
  stSplice.cbFirst = dwSize;
  stSplice.dwSizeFieldOffset = dwOffset + kActionSizeOffset;
  return ApplySplice(stSplice) ? 1 : 0;
}

int DeleteRecord(HOTKEY_RECORD* lpRecord) {
  DWORD dwOffset = 0;
  if (!g_lpDataFile) {
    ReportChangeFailure();
    return 0;
  }
  if (!FindRecordOffset(lpRecord, &dwOffset)) return 0;
  Splice stSplice;
  stSplice.dwOffset = dwOffset;
  stSplice.dwRecordOffset = dwOffset;
  stSplice.dwRemoved = kFixed + ReadDword(g_lpDataFile + dwOffset + kActionSizeOffset);
  stSplice.iCountChange = -1;
  return ApplySplice(stSplice) ? 1 : 0;
}


std::uint8_t* GetRecordActionData(HOTKEY_RECORD* lpRecord) {
  return lpRecord ? reinterpret_cast<std::uint8_t*>(lpRecord) + kFixed : nullptr;
}

const std::uint8_t* GetRecordActionData(const HOTKEY_RECORD* lpRecord) {
  return lpRecord ? reinterpret_cast<const std::uint8_t*>(lpRecord) + kFixed : nullptr;
}
