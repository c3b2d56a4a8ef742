// The journal of one change on disk: written and flushed before the change, deleted after
// it, written back when it is found whole at the next open.
#include "store/win/record_journal.h"

#include <cstring>

#include "store/journal.h"
#include "store/textutil.h"
#include "store/win/records_seam.h"

namespace {

// Closes a handle the store opened through its call table.
struct SeamFile {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~SeamFile() { Close(); }
  bool Close() {
    const bool bClosed = h == INVALID_HANDLE_VALUE || g_stRecordStoreCalls.pfnCloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    return bClosed;
  }
};

struct HeapBlock {
  void* lp = nullptr;
  ~HeapBlock() {
    if (lp) HeapFree(GetProcessHeap(), 0, lp);
  }
};

StoreFailure gs_eFailure = StoreFailure::Unknown;
bool gs_bFailureNoted = false;
char gs_szFailurePath[MAX_PATH + 16] = {};

void SleepFor(DWORD dwMs) {
  if (g_stRecordStoreCalls.pfnSleep) {
    g_stRecordStoreCalls.pfnSleep(dwMs);
  } else {
    Sleep(dwMs);
  }
}

bool IsBusyError(DWORD dwError) { return dwError == ERROR_SHARING_VIOLATION || dwError == ERROR_LOCK_VIOLATION; }

// Creating the journal can meet the last one still held by a reader (the executor reads it with
// delete sharing for a moment), or by another program that opened it with no sharing at all.
HANDLE CreateJournalFile(const char* lpszPath) {
  BusyWait stWait;
  for (;;) {
    HANDLE h = g_stRecordStoreCalls.pfnCreateFileA(lpszPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    const DWORD dwError = GetLastError();
    if (!stWait.Again(dwError, lpszPath)) {
      NoteStoreError(dwError, lpszPath);
      return h;
    }
  }
}

// Overwrites the header with zeros and flushes: from then on the journal is never written back.
bool SpoilJournal(HANDLE h) {
  const std::uint8_t abyZero[kJournalHeaderSize] = {};
  return WriteFileAt(h, 0, abyZero, sizeof abyZero) && FlushStoreFile(h);
}

// Deletes the journal, waiting while another program holds it; true when it is gone.
bool DeleteJournal(const char* lpszPath) {
  BusyWait stWait;
  for (;;) {
    if (g_stRecordStoreCalls.pfnDeleteFileA(lpszPath)) return true;
    const DWORD dwError = GetLastError();
    if (dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND) return true;
    if (!stWait.Again(dwError, lpszPath)) {
      NoteStoreError(dwError, lpszPath);
      return false;
    }
  }
}

// Small pieces are gathered and written together; large ones go straight from where they lie.
class JournalWriter {
 public:
  explicit JournalWriter(HANDLE h) : m_h(h) {}
  bool Put(const void* lp, DWORD cb) {
    m_sum.Update(lp, cb);
    if (cb <= sizeof m_abyBuffer - m_cbBuffered) {
      std::memcpy(m_abyBuffer + m_cbBuffered, lp, cb);
      m_cbBuffered += cb;
      return true;
    }
    return Drain() && Write(lp, cb);
  }
  bool Drain() {
    const DWORD cb = m_cbBuffered;
    m_cbBuffered = 0;
    return cb == 0 || Write(m_abyBuffer, cb);
  }
  [[nodiscard]] std::uint64_t Checksum() const { return m_sum.Final(); }

 private:
  bool Write(const void* lp, DWORD cb) {
    DWORD cbWritten = 0;
    if (g_stRecordStoreCalls.pfnWriteFile(m_h, lp, cb, &cbWritten, nullptr) && cbWritten == cb) return true;
    NoteStoreError(GetLastError());
    return false;
  }
  HANDLE m_h;
  JournalChecksum m_sum;
  std::uint8_t m_abyBuffer[4096];
  DWORD m_cbBuffered = 0;
};

}  // namespace

bool WriteFileAt(HANDLE hFile, DWORD dwOffset, const void* lpBytes, DWORD cb) {
  if (cb == 0) return true;
  OVERLAPPED stAt{};
  stAt.Offset = dwOffset;
  DWORD cbWritten = 0;
  if (g_stRecordStoreCalls.pfnWriteFile(hFile, lpBytes, cb, &cbWritten, &stAt) && cbWritten == cb) return true;
  NoteStoreError(GetLastError());
  return false;
}

bool FlushStoreFile(HANDLE hFile) {
  if (g_stRecordStoreCalls.pfnFlushFileBuffers(hFile)) return true;
  NoteStoreError(GetLastError());
  return false;
}

void ResetStoreFailure() {
  gs_eFailure = StoreFailure::Unknown;
  gs_bFailureNoted = false;
  gs_szFailurePath[0] = '\0';
}

void NoteStoreFailure(StoreFailure eCause, const char* lpszPath) {
  if (gs_bFailureNoted || eCause == StoreFailure::Unknown) return;
  gs_bFailureNoted = true;
  gs_eFailure = eCause;
  if (!lpszPath || !SafeCopy(gs_szFailurePath, lpszPath)) gs_szFailurePath[0] = '\0';
}

void NoteStoreError(DWORD dwError, const char* lpszPath) {
  switch (dwError) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: NoteStoreFailure(StoreFailure::DiskFull); break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: NoteStoreFailure(StoreFailure::Busy, lpszPath); break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: {
      // The folder is named: it is what the user can change.
      char szFolder[MAX_PATH + 16] = {};
      if (lpszPath && SafeCopy(szFolder, lpszPath)) {
        char* lpszSlash = std::strrchr(szFolder, '\\');
        if (lpszSlash) *lpszSlash = '\0';
      }
      NoteStoreFailure(StoreFailure::ReadOnly, szFolder);
      break;
    }
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT: NoteStoreFailure(StoreFailure::NoMemory); break;
    default: break;
  }
}

StoreFailure GetStoreFailure(const char** lplpszPath) {
  if (lplpszPath) *lplpszPath = gs_szFailurePath;
  return gs_bFailureNoted ? gs_eFailure : StoreFailure::Unknown;
}

bool BusyWait::Again(DWORD dwError, const char* lpszPath) {
  constexpr DWORD kLongestWait = 256;
  constexpr DWORD kWaitInAll = 3000;
  bool bTransient = IsBusyError(dwError);
  if (dwError == ERROR_ACCESS_DENIED && lpszPath) {
    // Nothing there: the folder refuses; a file there (being deleted, or read-only) may let go.
    const DWORD dwAttributes = GetFileAttributesA(lpszPath);
    bTransient = dwAttributes != INVALID_FILE_ATTRIBUTES || GetLastError() == ERROR_ACCESS_DENIED;
  }
  if (!bTransient || m_dwWaited >= kWaitInAll) return false;
  SleepFor(m_dwNext);
  m_dwWaited += m_dwNext;
  m_dwNext = m_dwNext * 2 < kLongestWait ? m_dwNext * 2 : kLongestWait;
  return true;
}

bool ReadFileAt(HANDLE hFile, DWORD dwOffset, void* lpBytes, DWORD cb) {
  if (cb == 0) return true;
  OVERLAPPED stAt{};
  stAt.Offset = dwOffset;
  DWORD cbRead = 0;
  return ReadFile(hFile, lpBytes, cb, &cbRead, &stAt) && cbRead == cb;
}

const std::uint8_t* OpenJournal::PieceBytes(std::size_t i) const {
  return m_lpView && i < sizeof m_arrPieceAt / sizeof m_arrPieceAt[0] && m_arrPieceAt[i] ? m_lpView + m_arrPieceAt[i]
                                                                                          : nullptr;
}

bool OpenJournal::Map() {
  if (m_lpView) return true;
  m_hMapping = CreateFileMappingA(m_hFile, nullptr, PAGE_READONLY, 0, 0, nullptr);
  m_lpView = m_hMapping ? static_cast<const std::uint8_t*>(MapViewOfFile(m_hMapping, FILE_MAP_READ, 0, 0, 0)) : nullptr;
  if (!m_lpView) NoteStoreFailure(StoreFailure::NoMemory);
  return m_lpView != nullptr;
}

void OpenJournal::Unmap() {
  if (m_lpView) UnmapViewOfFile(m_lpView);
  if (m_hMapping) CloseHandle(m_hMapping);
  m_lpView = nullptr;
  m_hMapping = nullptr;
}

void OpenJournal::Close() {
  Unmap();
  if (m_hFile != INVALID_HANDLE_VALUE) g_stRecordStoreCalls.pfnCloseHandle(m_hFile);
  m_hFile = INVALID_HANDLE_VALUE;
}

bool OpenJournal::Commit(const char* lpszJournalPath) {
  if (!IsOpen()) return RemoveJournal(lpszJournalPath);
  Unmap();
  if (!SpoilJournal(m_hFile)) {
    // Not known to be spoilt on disk: made whole again, so that the caller can take the change
    // back from it, and a power cut finds the journal whole or spoilt, never half of each.
    (void)WriteFileAt(m_hFile, 0, &m_stHeader, sizeof m_stHeader);
    Close();
    return false;
  }
  Close();
  DeleteJournal(lpszJournalPath);
  return true;
}

void OpenJournal::Discard(const char* lpszJournalPath) {
  Close();
  // It holds the file's bytes as they still are: even were it to stay, it would change nothing.
  DeleteJournal(lpszJournalPath);
}

bool WriteJournal(const char* lpszJournalPath, DWORD dwOldFileLength, DWORD dwNewFileLength, DWORD dwChangeOffset,
                  const JournalPiece* lpPieces, std::size_t cPieces, OpenJournal* lpOpen) {
  JOURNAL_HEADER stHeader{};
  std::memcpy(stHeader.abyMagic, kJournalMagic, sizeof kJournalMagic);
  stHeader.dwOldFileLength = dwOldFileLength;
  stHeader.dwChangeOffset = dwChangeOffset;
  stHeader.dwNewFileLength = dwNewFileLength;
  stHeader.qwJournalLength = kJournalHeaderSize;
  for (std::size_t i = 0; i < cPieces; ++i) {
    if (lpPieces[i].cbBytes == 0) continue;
    ++stHeader.dwEntryCount;
    stHeader.qwJournalLength += sizeof(JOURNAL_ENTRY) + lpPieces[i].cbBytes;
  }
  // A journal the reader would take for torn could never take the change back.
  if (stHeader.qwJournalLength > kMaxJournalLength) {
    NoteStoreFailure(StoreFailure::TooLarge);
    return false;
  }
  SeamFile stFile;
  stFile.h = CreateJournalFile(lpszJournalPath);
  if (stFile.h == INVALID_HANDLE_VALUE) return false;

  // The entries first, behind room for the header; the header, which makes the journal
  // whole, once their checksum is known. A journal cut short anywhere is never whole.
  bool bWritten = SetFilePointer(stFile.h, static_cast<LONG>(kJournalHeaderSize), nullptr, FILE_BEGIN) ==
                  kJournalHeaderSize;
  JournalWriter stWriter(stFile.h);
  DWORD arrPieceAt[8] = {};
  DWORD dwAt = kJournalHeaderSize;
  for (std::size_t i = 0; bWritten && i < cPieces; ++i) {
    if (lpPieces[i].cbBytes == 0) continue;
    const JOURNAL_ENTRY stEntry{lpPieces[i].dwOffset, lpPieces[i].cbBytes};
    if (i < sizeof arrPieceAt / sizeof arrPieceAt[0]) arrPieceAt[i] = dwAt + static_cast<DWORD>(sizeof stEntry);
    dwAt += static_cast<DWORD>(sizeof stEntry) + lpPieces[i].cbBytes;
    bWritten = stWriter.Put(&stEntry, sizeof stEntry) && stWriter.Put(lpPieces[i].lpBytes, lpPieces[i].cbBytes);
  }
  bWritten = bWritten && stWriter.Drain();
  if (bWritten) {
    stHeader.qwBodyChecksum = stWriter.Checksum();
    SealJournalHeader(&stHeader);
    bWritten = WriteFileAt(stFile.h, 0, &stHeader, sizeof stHeader) && FlushStoreFile(stFile.h);
  }
  if (bWritten) {
    lpOpen->Close();
    lpOpen->m_hFile = stFile.h;
    lpOpen->m_stHeader = stHeader;
    stFile.h = INVALID_HANDLE_VALUE;
    std::memcpy(lpOpen->m_arrPieceAt, arrPieceAt, sizeof arrPieceAt);
    return true;
  }
  stFile.Close();
  g_stRecordStoreCalls.pfnDeleteFileA(lpszJournalPath);
  return false;
}

bool RemoveJournal(const char* lpszJournalPath) {
  // Spoilt first: should the delete not reach the disk before a power cut, the journal that
  // comes back is never written back over a later state.
  SeamFile stFile;
  BusyWait stWait;
  for (;;) {
    stFile.h = g_stRecordStoreCalls.pfnCreateFileA(lpszJournalPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (stFile.h != INVALID_HANDLE_VALUE) break;
    const DWORD dwError = GetLastError();
    if (dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND) return true;
    if (!stWait.Again(dwError, lpszJournalPath)) {
      NoteStoreError(dwError, lpszJournalPath);
      break;
    }
  }
  const bool bSpoilt = stFile.h != INVALID_HANDLE_VALUE && SpoilJournal(stFile.h);
  stFile.Close();
  // Held without write sharing but with delete sharing: gone is as good as spoilt.
  return DeleteJournal(lpszJournalPath) || bSpoilt;
}

JournalRecovery RecoverFromJournal(HANDLE hDataFile, const char* lpszJournalPath) {
  SeamFile stFile;
  BusyWait stWait;
  for (;;) {
    stFile.h = g_stRecordStoreCalls.pfnCreateFileA(lpszJournalPath, GENERIC_READ,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (stFile.h != INVALID_HANDLE_VALUE) break;
    const DWORD dwError = GetLastError();
    if (dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND) return JournalRecovery::None;
    if (!stWait.Again(dwError, lpszJournalPath)) {
      NoteStoreError(dwError, lpszJournalPath);
      return JournalRecovery::Failed;
    }
  }
  LARGE_INTEGER liSize{};
  if (!GetFileSizeEx(stFile.h, &liSize) || liSize.QuadPart < 0) return JournalRecovery::Failed;
  // No journal the store writes is larger than this; a larger one is no journal.
  bool bWhole = static_cast<std::uint64_t>(liSize.QuadPart) <= kMaxJournalLength;
  const auto cbJournal = static_cast<DWORD>(bWhole ? liSize.QuadPart : 0);
  HeapBlock stBytes;
  if (bWhole && cbJournal != 0) {
    stBytes.lp = HeapAlloc(GetProcessHeap(), 0, cbJournal);
    if (!stBytes.lp) return JournalRecovery::Failed;
    DWORD cbRead = 0;
    if (!ReadFile(stFile.h, stBytes.lp, cbJournal, &cbRead, nullptr)) return JournalRecovery::Failed;
    bWhole = cbRead == cbJournal;
  }
  JOURNAL_HEADER stHeader{};
  bWhole = bWhole && IsJournalWhole(stBytes.lp, cbJournal, &stHeader);
  stFile.Close();
  if (!bWhole) {
    // Torn while it was written: its change never began. Gone, so that no reader waits on it.
    DeleteJournal(lpszJournalPath);
    return JournalRecovery::Ignored;
  }

  // The old length first (the change may have cut the file or grown it), then the old bytes.
  LARGE_INTEGER liLength{};
  if (!GetFileSizeEx(hDataFile, &liLength)) return JournalRecovery::Failed;
  const DWORD dwLow = stHeader.dwOldFileLength < stHeader.dwNewFileLength ? stHeader.dwOldFileLength : stHeader.dwNewFileLength;
  const DWORD dwHigh = stHeader.dwOldFileLength ^ stHeader.dwNewFileLength ^ dwLow;
  if (liLength.QuadPart < dwLow || liLength.QuadPart > dwHigh) {
    // Not a length this change ever gave the file: the file was replaced after it, and the
    // journal belongs to another file. Spoilt, it can never be written back should a later
    // length fall inside its range.
    RemoveJournal(lpszJournalPath);
    return JournalRecovery::Ignored;
  }
  if (liLength.QuadPart != stHeader.dwOldFileLength) {
    LARGE_INTEGER liOld{};
    liOld.QuadPart = stHeader.dwOldFileLength;
    if (!SetFilePointerEx(hDataFile, liOld, nullptr, FILE_BEGIN) || !g_stRecordStoreCalls.pfnSetEndOfFile(hDataFile)) {
      NoteStoreError(GetLastError());
      return JournalRecovery::Failed;
    }
  }
  const bool bWritten = ForEachJournalEntry(stBytes.lp, cbJournal, [hDataFile](const JournalEntryView& entry) {
    return WriteFileAt(hDataFile, entry.dwOffset, entry.lpBytes, entry.dwLength);
  });
  if (!bWritten || !FlushStoreFile(hDataFile)) return JournalRecovery::Failed;
  // A journal that stays now holds the file as it is: written back again, it changes nothing.
  RemoveJournal(lpszJournalPath);
  return JournalRecovery::RolledBack;
}

bool KeepDamagedCopy(const char* lpszDataFilePath, const void* lpBytes, DWORD cb, char* lpszCopyPath,
                     std::size_t cbCopyPath) {
  for (unsigned uNumber = 1; uNumber < 100; ++uNumber) {
    const bool bNamed = uNumber == 1 ? SafeFormat(lpszCopyPath, cbCopyPath, "%s.damaged", lpszDataFilePath)
                                     : SafeFormat(lpszCopyPath, cbCopyPath, "%s.damaged.%u", lpszDataFilePath, uNumber);
    if (!bNamed) return false;
    SeamFile stFile;
    stFile.h = g_stRecordStoreCalls.pfnCreateFileA(lpszCopyPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (stFile.h == INVALID_HANDLE_VALUE) {
      const DWORD dwError = GetLastError();
      if (dwError == ERROR_FILE_EXISTS || dwError == ERROR_ALREADY_EXISTS) continue;
      NoteStoreError(dwError, lpszCopyPath);
      return false;
    }
    const bool bWritten = WriteFileAt(stFile.h, 0, lpBytes, cb) && FlushStoreFile(stFile.h);
    if (stFile.Close() && bWritten) return true;
    g_stRecordStoreCalls.pfnDeleteFileA(lpszCopyPath);
    return false;
  }
  return false;
}
