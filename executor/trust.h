// How much of its copy of the data file the executor trusts. The settings program changes
// the file in place behind a rollback journal (store/journal.h): while such a journal lies
// beside the file, a change is under way or was cut short, and only the records before it
// are sure to be whole; a file whose records do not end where its header says is damaged,
// and only the records that look written are taken, up to the first that does not.
#pragma once

#include <windows.h>

#include <cstdint>

#include "store/journal.h"

// A look at the journal beside the data file: there or not, its header, its size; and, for
// one whose header is not whole, which file it is and what it holds, so that two looks can
// tell a journal that lay there unchanged (torn by a crash before its change began) from
// another change's journal of the same size.
struct JournalGlance {
  bool bPresent = false;
  bool bSound = false;  // a whole header (its own checksum right)
  LONGLONG llSize = 0;
  JOURNAL_HEADER stHeader{};
  bool bKnown = false;  // the fields below were read
  DWORD dwVolume = 0;
  DWORD dwIndexHigh = 0;
  DWORD dwIndexLow = 0;
  FILETIME ftWritten{};
  std::uint64_t qwContent = 0;  // JournalChecksum of all its bytes
};
[[nodiscard]] JournalGlance GlanceAtJournal(const char* lpszDataFilePath) noexcept;

// The bytes of the copy (read between the two glances) that records may be taken from.
[[nodiscard]] DWORD TrustedCopySize(const JournalGlance& stBefore, const JournalGlance& stAfter,
                                    const std::uint8_t* lpCopy, DWORD dwSize) noexcept;
