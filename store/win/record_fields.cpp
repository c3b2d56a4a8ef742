// The fields of a record's fixed part. These work on any 560-byte fixed part: one in the
// mapped view as well as the wizard's and the property sheet's copies in the process heap.
#include <cstddef>
#include <cstring>

#include "store/textutil.h"
#include "store/win/record_journal.h"
#include "store/win/records.h"

namespace {

// Length of the longest prefix of lpszText of at most cchMax bytes that does not end in
// the first byte of a double-byte character (names are in the system's ANSI code page).
std::size_t CutLength(const char* lpszText, std::size_t cchMax) {
  std::size_t cch = 0;
  while (cch < cchMax && lpszText[cch] != '\0') {
    const std::size_t cchChar =
        IsDBCSLeadByte(static_cast<BYTE>(lpszText[cch])) && lpszText[cch + 1] != '\0' ? 2 : 1;
    if (cch + cchChar > cchMax) break;
    cch += cchChar;
  }
  return cch;
}

// Writes a field: through the store's journal when the record lies in the mapped view,
// straight into the caller's memory otherwise. 0 when the store could not write it.
int StoreBytes(void* lpField, const void* lpNew, DWORD cb) {
  const int iResult = WriteRecordBytes(lpField, lpNew, cb);
  if (iResult >= 0) return iResult;
  std::memcpy(lpField, lpNew, cb);
  return 1;
}

}  // namespace

int GetDescription(const HOTKEY_RECORD* lpRecord, char* lpszBuffer, std::size_t cbBuffer) {
  if (!lpRecord || !lpszBuffer) return 0;
  // The field comes from the file: it may lack its terminator.
  const std::size_t cch = BoundedLength(lpRecord->szDescription, sizeof(lpRecord->szDescription));
  if (cch >= cbBuffer) return 0;
  std::memcpy(lpszBuffer, lpRecord->szDescription, cch);
  lpszBuffer[cch] = '\0';
  return 1;
}

int SetDescription(HOTKEY_RECORD* lpRecord, const char* lpszText) {
  if (!lpRecord || !lpszText) return 0;
  char szField[sizeof(lpRecord->szDescription)] = {};
  const std::size_t cch = CutLength(lpszText, sizeof(szField) - 1);
  std::memcpy(szField, lpszText, cch);
  return StoreBytes(lpRecord->szDescription, szField, sizeof szField);
}

DWORD GetEnabledState(const HOTKEY_RECORD* lpRecord) { return lpRecord ? lpRecord->bEnabled : 0; }

// One aligned or unaligned 4-byte store: a crash sees the old value or the new one.
int SetEnabledState(HOTKEY_RECORD* lpRecord, DWORD bEnabled) {
  if (!lpRecord) return 0;
  lpRecord->bEnabled = bEnabled ? 1 : 0;
  return 1;
}

int GetHotKeyIcon(const HOTKEY_RECORD* lpRecord, char* lpszBuffer, std::size_t cbBuffer, int* lpiIconIndex) {
  if (!lpRecord || !lpszBuffer || !cbBuffer || !lpiIconIndex) return 0;
  const std::size_t cch = BoundedLength(lpRecord->szIconFile, sizeof(lpRecord->szIconFile));
  if (cch >= cbBuffer) return 0;
  std::memcpy(lpszBuffer, lpRecord->szIconFile, cch);
  lpszBuffer[cch] = '\0';
  *lpiIconIndex = lpRecord->iIconIndex;
  return 1;
}

int SetHotKeyIcon(HOTKEY_RECORD* lpRecord, const char* lpszIconFile, int iIconIndex) {
  if (!lpRecord) return 0;
  // The file name and the index behind it, written as one.
  struct IconFields {
    char szIconFile[kIconFileSize];
    std::int32_t iIconIndex;
  } stNew{};
  static_assert(sizeof(IconFields) == offsetof(HOTKEY_RECORD, uModifiers) - offsetof(HOTKEY_RECORD, szIconFile));
  std::memcpy(&stNew.iIconIndex, &lpRecord->iIconIndex, sizeof stNew.iIconIndex);
  const std::size_t cch = lpszIconFile ? BoundedLength(lpszIconFile, sizeof(stNew.szIconFile)) : 0;
  const bool bFits = cch < sizeof(stNew.szIconFile);
  if (lpszIconFile && bFits) {
    std::memcpy(stNew.szIconFile, lpszIconFile, cch);
    stNew.iIconIndex = iIconIndex;
  }
  if (!StoreBytes(lpRecord->szIconFile, &stNew, sizeof stNew)) return 0;
  return bFits ? 1 : 0;
}

int GetHotKeys(const HOTKEY_RECORD* lpRecord, UINT* lpuModifiers, UINT* lpuVirtualKey) {
  if (!lpRecord) return 0;
  if (lpuModifiers) *lpuModifiers = lpRecord->uModifiers;
  if (lpuVirtualKey) *lpuVirtualKey = lpRecord->uVirtualKey;
  return 1;
}

int SetHotKeys(HOTKEY_RECORD* lpRecord, UINT uModifiers, UINT uVirtualKey) {
  if (!lpRecord) return 0;
  const std::uint32_t arrNew[2] = {uModifiers, uVirtualKey};
  static_assert(offsetof(HOTKEY_RECORD, uVirtualKey) == offsetof(HOTKEY_RECORD, uModifiers) + 4);
  return StoreBytes(&lpRecord->uModifiers, arrNew, sizeof arrNew);
}
