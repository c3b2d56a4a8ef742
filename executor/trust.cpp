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
  BY_HANDLE_FILE_INFORMATION stInfo{};
  const bool bInfo = GetFileInformationByHandle(hFile.Get(), &stInfo) != 0;
  stGlance.llSize = bInfo ? static_cast<LONGLONG>((std::uint64_t{stInfo.nFileSizeHigh} << 32) | stInfo.nFileSizeLow) : 0;
  std::uint8_t abyBlock[16384];
  DWORD dwRead = 0;
  if (!ReadFile(hFile.Get(), abyBlock, static_cast<DWORD>(kJournalHeaderSize), &dwRead, nullptr)) return stGlance;
  stGlance.bSound = IsJournalHeaderSound(abyBlock, dwRead, &stGlance.stHeader);
  if (stGlance.bSound || !bInfo) return stGlance;
  // Torn: every byte of it, to know it again.
  JournalChecksum stSum;
  LONGLONG llTotal = dwRead;
  stSum.Update(abyBlock, dwRead);
  while (dwRead != 0 && llTotal < stGlance.llSize) {
    if (!ReadFile(hFile.Get(), abyBlock, sizeof abyBlock, &dwRead, nullptr)) return stGlance;
    stSum.Update(abyBlock, dwRead);
    llTotal += dwRead;
  }
  if (llTotal != stGlance.llSize) return stGlance;
  stGlance.bKnown = true;
  stGlance.dwVolume = stInfo.dwVolumeSerialNumber;
  stGlance.dwIndexHigh = stInfo.nFileIndexHigh;
  stGlance.dwIndexLow = stInfo.nFileIndexLow;
  stGlance.ftWritten = stInfo.ftLastWriteTime;
  stGlance.qwContent = stSum.Final();
  return stGlance;
}

namespace {

// The same torn journal, untouched between the two looks.
bool IsSameTornJournal(const JournalGlance& a, const JournalGlance& b) noexcept {
  return a.bPresent && b.bPresent && a.bKnown && b.bKnown && a.llSize == b.llSize && a.dwVolume == b.dwVolume &&
         a.dwIndexHigh == b.dwIndexHigh && a.dwIndexLow == b.dwIndexLow &&
         CompareFileTime(&a.ftWritten, &b.ftWritten) == 0 && a.qwContent == b.qwContent;
}

}  // namespace

DWORD TrustedCopySize(const JournalGlance& stBefore, const JournalGlance& stAfter, const std::uint8_t* lpCopy,
                      DWORD dwSize) noexcept {
  const JOURNAL_HEADER* lpJournal = nullptr;
  JOURNAL_HEADER stNothing{};
  if (stBefore.bSound) lpJournal = &stBefore.stHeader;
  if (stAfter.bSound && (!lpJournal || stAfter.stHeader.dwChangeOffset < lpJournal->dwChangeOffset)) {
    lpJournal = &stAfter.stHeader;
  }
  // A journal that came, went, grew or was replaced by another while the file was read, and
  // whose header could not be read: a change ran meanwhile and nothing of the copy is sure.
  // (One that lies there unchanged and torn was cut short before its change began: the file
  // is as it was.)
  const bool bStillTorn = IsSameTornJournal(stBefore, stAfter);
  if (!lpJournal && (stBefore.bPresent || stAfter.bPresent) && !bStillTorn) lpJournal = &stNothing;
  return static_cast<DWORD>(TrustedDataFileEnd(lpCopy, dwSize, lpJournal));
}
