// The fields of a record's fixed part. These work on any 560-byte fixed part: one in the
// mapped view as well as the wizard's and the property sheet's copies in the process heap.
#include <cstring>

#include "store/textutil.h"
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
  std::memset(lpRecord->szDescription, 0, sizeof(lpRecord->szDescription));
  const std::size_t cch = CutLength(lpszText, sizeof(lpRecord->szDescription) - 1);
  std::memcpy(lpRecord->szDescription, lpszText, cch);
  return 1;
}

DWORD GetEnabledState(const HOTKEY_RECORD* lpRecord) { return lpRecord ? lpRecord->bEnabled : 0; }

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
  std::memset(lpRecord->szIconFile, 0, sizeof(lpRecord->szIconFile));
  if (!lpszIconFile) return 1;
  const std::size_t cch = BoundedLength(lpszIconFile, sizeof(lpRecord->szIconFile));
  if (cch >= sizeof(lpRecord->szIconFile)) return 0;
  std::memcpy(lpRecord->szIconFile, lpszIconFile, cch);
  lpRecord->iIconIndex = iIconIndex;
  return 1;
}

int GetHotKeys(const HOTKEY_RECORD* lpRecord, UINT* lpuModifiers, UINT* lpuVirtualKey) {
  if (!lpRecord) return 0;
  if (lpuModifiers) *lpuModifiers = lpRecord->uModifiers;
  if (lpuVirtualKey) *lpuVirtualKey = lpRecord->uVirtualKey;
  return 1;
}

int SetHotKeys(HOTKEY_RECORD* lpRecord, UINT uModifiers, UINT uVirtualKey) {
  if (!lpRecord) return 0;
  lpRecord->uModifiers = uModifiers;
  lpRecord->uVirtualKey = uVirtualKey;
  return 1;
}
