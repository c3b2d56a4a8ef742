#include "trust.h"

#include "actions/tools_handle.h"

JournalGlance GlanceAtJournal(const char* lpszDataFilePath) noexcept {
  JournalGlance stGlance;
  char szJournal[MAX_PATH];
  if (!MakeJournalPath(lpszDataFilePath, szJournal, sizeof szJournal)) return stGlance;
  // Read only, sharing everything: the settings program may write or delete it meanwhile.
  UniqueFile hFile(CreateFileA(szJournal, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!hFile) {
    const DWORD dwError = GetLastError();
    // Any other failure means something is there that could not be read.
    stGlance.bPresent = dwError != ERROR_FILE_NOT_FOUND && dwError != ERROR_PATH_NOT_FOUND;
    return stGlance;
  }
  stGlance.bPresent = true;
  LARGE_INTEGER liSize{};
  if (GetFileSizeEx(hFile.Get(), &liSize)) stGlance.llSize = liSize.QuadPart;
  std::uint8_t abyHeader[kJournalHeaderSize];
  DWORD dwRead = 0;
  stGlance.bSound = ReadFile(hFile.Get(), abyHeader, sizeof abyHeader, &dwRead, nullptr) &&
                    IsJournalHeaderSound(abyHeader, dwRead, &stGlance.stHeader);
  return stGlance;
}

DWORD TrustedCopySize(const JournalGlance& stBefore, const JournalGlance& stAfter, const std::uint8_t* lpCopy,
                      DWORD dwSize) noexcept {
  const JOURNAL_HEADER* lpJournal = nullptr;
  JOURNAL_HEADER stNothing{};
  if (stBefore.bSound) lpJournal = &stBefore.stHeader;
  if (stAfter.bSound && (!lpJournal || stAfter.stHeader.dwChangeOffset < lpJournal->dwChangeOffset)) {
    lpJournal = &stAfter.stHeader;
  }
  // A journal that came, went or grew while the file was read, and whose header could not be
  // read: a change ran meanwhile and nothing of the copy is sure. (One that lies there
  // unchanged and torn was cut short before its change began: the file is as it was.)
  const bool bStillTorn = stBefore.bPresent && stAfter.bPresent && stBefore.llSize == stAfter.llSize;
  if (!lpJournal && (stBefore.bPresent || stAfter.bPresent) && !bStillTorn) lpJournal = &stNothing;
  return static_cast<DWORD>(TrustedDataFileEnd(lpCopy, dwSize, lpJournal));
}
