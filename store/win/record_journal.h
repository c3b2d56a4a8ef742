// The record store's journal on disk, and the copy it keeps of a damaged data file. Used
// only inside the store (records.cpp, record_fields.cpp).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Bytes of the data file as they are before a change: saved into the journal.
struct JournalPiece {
  DWORD dwOffset;
  const void* lpBytes;
  DWORD cbBytes;
};

// The written journal, kept open and mapped for reading, so that the old bytes it holds can be
// written back into the data file from it (they are the data file's bytes that move).
class OpenJournal {
 public:
  OpenJournal() = default;
  OpenJournal(const OpenJournal&) = delete;
  OpenJournal& operator=(const OpenJournal&) = delete;
  ~OpenJournal() { Close(); }
  // Where piece i's bytes lie in the mapped journal (null for an empty piece or before Map).
  [[nodiscard]] const std::uint8_t* PieceBytes(std::size_t i) const;
  bool Map();
  void Close();

 private:
  friend bool WriteJournal(const char*, DWORD, DWORD, DWORD, const JournalPiece*, std::size_t, OpenJournal*);
  HANDLE m_hFile = INVALID_HANDLE_VALUE;
  HANDLE m_hMapping = nullptr;
  const std::uint8_t* m_lpView = nullptr;
  DWORD m_arrPieceAt[8] = {};
};

// Writes a journal holding the pieces (at most 8; old bytes at their offsets) and the file's
// old length, flushes it to disk, and closes it or hands it over open to lpOpen. On failure
// nothing is left behind (a partial journal is removed) and the data file has not been
// touched: false.
[[nodiscard]] bool WriteJournal(const char* lpszJournalPath, DWORD dwOldFileLength, DWORD dwNewFileLength,
                                DWORD dwChangeOffset, const JournalPiece* lpPieces, std::size_t cPieces,
                                OpenJournal* lpOpen = nullptr);

// Deletes the journal once its change is on disk. When it cannot be deleted, its header is
// spoilt instead (a journal without a sound header is never rolled back). False when
// neither worked: the journal is still whole, and the next open would take the change back,
// so the caller must not report the change as made.
bool RemoveJournal(const char* lpszJournalPath);

enum class JournalRecovery {
  None,        // no journal
  RolledBack,  // a whole journal was written back: the file is as before its change
  Ignored,     // a torn journal (its change had not begun) or a stale one (the file was replaced), removed
  Failed,      // the journal could not be read or written back; it is still there
};

// Rolls the data file back from a journal beside it. No view of the file may be mapped
// (the file's length may have to change).
[[nodiscard]] JournalRecovery RecoverFromJournal(HANDLE hDataFile, const char* lpszJournalPath);

// Writes cb bytes at dwOffset of a file opened for synchronous access; false unless all were
// written.
[[nodiscard]] bool WriteFileAt(HANDLE hFile, DWORD dwOffset, const void* lpBytes, DWORD cb);

// Reads cb bytes at dwOffset; false unless all were read.
[[nodiscard]] bool ReadFileAt(HANDLE hFile, DWORD dwOffset, void* lpBytes, DWORD cb);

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
