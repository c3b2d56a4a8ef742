// The record store's journal on disk, the copy it keeps of a damaged data file, and why a
// change failed. Used only inside the store (records.cpp, record_edits.cpp, record_fields.cpp)
// and by the executor's roll-back at its start.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "store/journal.h"

// Bytes of the data file as they are before a change: saved into the journal.
struct JournalPiece {
  DWORD dwOffset;
  const void* lpBytes;
  DWORD cbBytes;
};

// The largest journal a reader takes (RecoverFromJournal reads it in one block): a change
// whose journal would be larger is refused before anything is written.
inline constexpr std::uint64_t kMaxJournalLength = 0x7FFFFFFF;

// A journal written for a change, kept open until the change is committed or discarded. It
// can be mapped for reading, so that the old bytes it holds can be written back into the data
// file from it (they are the data file's bytes that move).
class OpenJournal {
 public:
  OpenJournal() = default;
  OpenJournal(const OpenJournal&) = delete;
  OpenJournal& operator=(const OpenJournal&) = delete;
  ~OpenJournal() { Close(); }
  // Where piece i's bytes lie in the mapped journal (null for an empty piece, for a piece past
  // the eighth, or before Map).
  [[nodiscard]] const std::uint8_t* PieceBytes(std::size_t i) const;
  bool Map();
  void Unmap();
  void Close();
  [[nodiscard]] bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
  // The change is on disk and counts as made: the journal's header is overwritten and flushed
  // (a journal without a sound header is never written back, so a power cut that brings the
  // journal back cannot take the change back), then the journal is closed and deleted (a
  // delete that fails leaves a harmless spoilt file). False when the header could not be
  // spoilt: the journal is whole again (as far as the disk lets it be), for the caller to take
  // the change back from.
  [[nodiscard]] bool Commit(const char* lpszJournalPath);
  // The change did not begin (the data file is untouched): closed and deleted.
  void Discard(const char* lpszJournalPath);

 private:
  friend bool WriteJournal(const char*, DWORD, DWORD, DWORD, const JournalPiece*, std::size_t, OpenJournal*);
  HANDLE m_hFile = INVALID_HANDLE_VALUE;
  HANDLE m_hMapping = nullptr;
  const std::uint8_t* m_lpView = nullptr;
  DWORD m_arrPieceAt[8] = {};
  JOURNAL_HEADER m_stHeader{};  // as written, to make it whole again
};

// Writes a journal holding the pieces (old bytes at their offsets) and the file's old length,
// flushes it to disk, and hands it over open to lpOpen. On failure nothing is left behind (a
// partial journal is removed), the data file has not been touched, and the cause is noted:
// false. A journal larger than kMaxJournalLength is refused.
[[nodiscard]] bool WriteJournal(const char* lpszJournalPath, DWORD dwOldFileLength, DWORD dwNewFileLength,
                                DWORD dwChangeOffset, const JournalPiece* lpPieces, std::size_t cPieces,
                                OpenJournal* lpOpen);

// Removes a journal that is not held open: its header is spoilt and flushed first when it can
// be opened for writing, then it is deleted. True when it is gone or spoilt; false when
// neither worked (another program holds it beyond the waits): it is still whole.
bool RemoveJournal(const char* lpszJournalPath);

enum class JournalRecovery {
  None,        // no journal
  RolledBack,  // a whole journal was written back: the file is as before its change
  Ignored,     // a torn journal (its change had not begun) or a stale one (the file was replaced), removed
  Failed,      // the journal could not be read or written back; it is still there
};

// Rolls the data file back from a journal beside it. No view of the file may be mapped
// (the file's length may have to change). A journal that is written back but cannot be
// removed afterwards (another program holds it) stays: it describes the file as it now is,
// so writing it back again later changes nothing; the result is RolledBack.
[[nodiscard]] JournalRecovery RecoverFromJournal(HANDLE hDataFile, const char* lpszJournalPath);

// Writes cb bytes at dwOffset of a file opened for synchronous access; false unless all were
// written (the cause is noted).
[[nodiscard]] bool WriteFileAt(HANDLE hFile, DWORD dwOffset, const void* lpBytes, DWORD cb);

// Reads cb bytes at dwOffset; false unless all were read.
[[nodiscard]] bool ReadFileAt(HANDLE hFile, DWORD dwOffset, void* lpBytes, DWORD cb);

// FlushFileBuffers through the store's call table; the cause is noted on failure.
[[nodiscard]] bool FlushStoreFile(HANDLE hFile);

// Keeps a copy of the whole file's bytes beside it: PATH.damaged, or PATH.damaged.2,
// PATH.damaged.3 ... when that exists. The copy's name goes to lpszCopyPath. False when no
// copy could be written (none is left behind then).
[[nodiscard]] bool KeepDamagedCopy(const char* lpszDataFilePath, const void* lpBytes, DWORD cb, char* lpszCopyPath,
                                   std::size_t cbCopyPath);

// Writes cb new bytes over the bytes of the mapped view at lpAt, as one change that a crash
// cannot tear (journalled, written through the file, flushed). 1 when done (or nothing
// differed), 0 when it failed (the view is as it was and the user has been told), -1 when
// [lpAt, lpAt + cb) is not inside the view: the caller's own memory, for the caller to write.
[[nodiscard]] int WriteRecordBytes(void* lpAt, const void* lpNew, DWORD cb);

// ---- why a change failed ----

enum class StoreFailure {
  Unknown,
  DiskFull,   // no room on the disk
  Busy,       // another program holds the file (the path is noted)
  ReadOnly,   // the folder or the file cannot be written (the path is noted)
  NoMemory,   // no address space or memory for a view or a copy
  TooLarge,   // the change's journal would be larger than a reader takes
};

// Forgets the cause of an earlier failure: called when a change begins.
void ResetStoreFailure();
// Notes the cause of a failing call, unless one is noted already for this change (the first
// failure is the cause; what fails afterwards while the store puts things back is not).
void NoteStoreFailure(StoreFailure eCause, const char* lpszPath = nullptr);
// The same from a system error code.
void NoteStoreError(DWORD dwError, const char* lpszPath = nullptr);
// The noted cause, and its path (may be empty).
[[nodiscard]] StoreFailure GetStoreFailure(const char** lplpszPath);

// Waits with back-off while another program holds a file for a moment (a virus scanner, a
// backup): the first call after a refusal sleeps a few milliseconds, later ones longer; false
// once about three seconds have been waited in all, or at once for an error that waiting
// does not mend (then the caller gives up).
// A refusal for want of access (ERROR_ACCESS_DENIED) is waited out only while the file at
// lpszPath is there (a file being deleted refuses for a moment); with nothing there it is the
// folder that cannot be written to.
class BusyWait {
 public:
  [[nodiscard]] bool Again(DWORD dwError, const char* lpszPath);

 private:
  DWORD m_dwWaited = 0;
  DWORD m_dwNext = 2;
};
