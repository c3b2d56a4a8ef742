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

// Creating the journal can meet the last one still being closed by a reader (the executor
// reads it with delete sharing for a moment): a few tries.
HANDLE CreateJournalFile(const char* lpszPath) {
  for (int iTry = 0;; ++iTry) {
    HANDLE h = g_stRecordStoreCalls.pfnCreateFileA(lpszPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    const DWORD dwError = GetLastError();
    if (iTry >= 20 || (dwError != ERROR_SHARING_VIOLATION && dwError != ERROR_ACCESS_DENIED)) return h;
    Sleep(5);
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
    return g_stRecordStoreCalls.pfnWriteFile(m_h, lp, cb, &cbWritten, nullptr) && cbWritten == cb;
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
  return g_stRecordStoreCalls.pfnWriteFile(hFile, lpBytes, cb, &cbWritten, &stAt) && cbWritten == cb;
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
  m_hMapping = CreateFileMappingA(m_hFile, nullptr, PAGE_READONLY, 0, 0, nullptr);
  m_lpView = m_hMapping ? static_cast<const std::uint8_t*>(MapViewOfFile(m_hMapping, FILE_MAP_READ, 0, 0, 0)) : nullptr;
  return m_lpView != nullptr;
}

void OpenJournal::Close() {
  if (m_lpView) UnmapViewOfFile(m_lpView);
  if (m_hMapping) CloseHandle(m_hMapping);
  if (m_hFile != INVALID_HANDLE_VALUE) g_stRecordStoreCalls.pfnCloseHandle(m_hFile);
  m_lpView = nullptr;
  m_hMapping = nullptr;
  m_hFile = INVALID_HANDLE_VALUE;
}

bool WriteJournal(const char* lpszJournalPath, DWORD dwOldFileLength, DWORD dwNewFileLength, DWORD dwChangeOffset,
                  const JournalPiece* lpPieces, std::size_t cPieces, OpenJournal* lpOpen) {
  if (cPieces > 8) return false;
  SeamFile stFile;
  stFile.h = CreateJournalFile(lpszJournalPath);
  if (stFile.h == INVALID_HANDLE_VALUE) return false;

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
    arrPieceAt[i] = dwAt + static_cast<DWORD>(sizeof stEntry);
    dwAt += static_cast<DWORD>(sizeof stEntry) + lpPieces[i].cbBytes;
    bWritten = stWriter.Put(&stEntry, sizeof stEntry) && stWriter.Put(lpPieces[i].lpBytes, lpPieces[i].cbBytes);
  }
  bWritten = bWritten && stWriter.Drain();
  if (bWritten) {
    stHeader.qwBodyChecksum = stWriter.Checksum();
    SealJournalHeader(&stHeader);
    bWritten = WriteFileAt(stFile.h, 0, &stHeader, sizeof stHeader) &&
               g_stRecordStoreCalls.pfnFlushFileBuffers(stFile.h);
  }
  if (bWritten && lpOpen) {
    lpOpen->Close();
    lpOpen->m_hFile = stFile.h;
    stFile.h = INVALID_HANDLE_VALUE;
    std::memcpy(lpOpen->m_arrPieceAt, arrPieceAt, sizeof arrPieceAt);
    return true;
  }
  if (stFile.Close() && bWritten) return true;
  g_stRecordStoreCalls.pfnDeleteFileA(lpszJournalPath);
  return false;
}

bool RemoveJournal(const char* lpszJournalPath) {
  // Another program that has just opened it without delete sharing (a virus scanner, a
  // backup) holds it for a moment: a few tries.
  for (int iTry = 0;; ++iTry) {
    if (g_stRecordStoreCalls.pfnDeleteFileA(lpszJournalPath)) return true;
    const DWORD dwError = GetLastError();
    if (dwError == ERROR_FILE_NOT_FOUND) return true;
    if (iTry >= 20 || (dwError != ERROR_SHARING_VIOLATION && dwError != ERROR_ACCESS_DENIED)) break;
    Sleep(5);
  }
  // Not deletable now: spoilt, it can never be written back over a later state.
  SeamFile stFile;
  stFile.h = g_stRecordStoreCalls.pfnCreateFileA(lpszJournalPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (stFile.h == INVALID_HANDLE_VALUE) return false;
  const std::uint8_t abyZero[kJournalHeaderSize] = {};
  return WriteFileAt(stFile.h, 0, abyZero, sizeof abyZero) && g_stRecordStoreCalls.pfnFlushFileBuffers(stFile.h);
}

JournalRecovery RecoverFromJournal(HANDLE hDataFile, const char* lpszJournalPath) {
  SeamFile stFile;
  stFile.h = g_stRecordStoreCalls.pfnCreateFileA(lpszJournalPath, GENERIC_READ,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (stFile.h == INVALID_HANDLE_VALUE) {
    const DWORD dwError = GetLastError();
    return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND ? JournalRecovery::None
                                                                                : JournalRecovery::Failed;
  }
  LARGE_INTEGER liSize{};
  if (!GetFileSizeEx(stFile.h, &liSize) || liSize.QuadPart < 0) return JournalRecovery::Failed;
  // No journal of a data file (at most 4 GB) is larger than this; a larger one is no journal.
  bool bWhole = liSize.QuadPart <= 0x7FFFFFFF;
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
    return g_stRecordStoreCalls.pfnDeleteFileA(lpszJournalPath) ? JournalRecovery::Ignored : JournalRecovery::Failed;
  }

  // The old length first (the change may have cut the file or grown it), then the old bytes.
  LARGE_INTEGER liLength{};
  if (!GetFileSizeEx(hDataFile, &liLength)) return JournalRecovery::Failed;
  const DWORD dwLow = stHeader.dwOldFileLength < stHeader.dwNewFileLength ? stHeader.dwOldFileLength : stHeader.dwNewFileLength;
  const DWORD dwHigh = stHeader.dwOldFileLength ^ stHeader.dwNewFileLength ^ dwLow;
  if (liLength.QuadPart < dwLow || liLength.QuadPart > dwHigh) {
    // Not a length this change ever gave the file: the file was replaced after it, and the
    // journal belongs to another file.
    return g_stRecordStoreCalls.pfnDeleteFileA(lpszJournalPath) ? JournalRecovery::Ignored : JournalRecovery::Failed;
  }
  if (liLength.QuadPart != stHeader.dwOldFileLength) {
    LARGE_INTEGER liOld{};
    liOld.QuadPart = stHeader.dwOldFileLength;
    if (!SetFilePointerEx(hDataFile, liOld, nullptr, FILE_BEGIN) || !g_stRecordStoreCalls.pfnSetEndOfFile(hDataFile))
      return JournalRecovery::Failed;
  }
  const bool bWritten = ForEachJournalEntry(stBytes.lp, cbJournal, [hDataFile](const JournalEntryView& entry) {
    return WriteFileAt(hDataFile, entry.dwOffset, entry.lpBytes, entry.dwLength);
  });
  if (!bWritten || !g_stRecordStoreCalls.pfnFlushFileBuffers(hDataFile)) return JournalRecovery::Failed;
  return RemoveJournal(lpszJournalPath) ? JournalRecovery::RolledBack : JournalRecovery::Failed;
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
      return false;
    }
    DWORD cbWritten = 0;
    const bool bWritten = g_stRecordStoreCalls.pfnWriteFile(stFile.h, lpBytes, cb, &cbWritten, nullptr) &&
                          cbWritten == cb && g_stRecordStoreCalls.pfnFlushFileBuffers(stFile.h);
    if (stFile.Close() && bWritten) return true;
    g_stRecordStoreCalls.pfnDeleteFileA(lpszCopyPath);
    return false;
  }
  return false;
}
