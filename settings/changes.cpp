// The user's changes of the data file: each one made as one store change.
#include "settings/changes.h"

#include <cstring>

#include "settings/settings.h"

namespace {

// Whether the edit would give the file other bytes than it has.
bool EditChangesTheFile(const RECORD_EDIT& stEdit) {
  if (stEdit.dwKind != kRecordReplace) return true;
  const HOTKEY_RECORD* lpOld = GetRecordByNumber(stEdit.dwNumber);
  if (!lpOld || !stEdit.lpFixedPart) return true;
  if (std::memcmp(lpOld, stEdit.lpFixedPart, sizeof(HOTKEY_RECORD)) != 0) return true;
  const DWORD cbData = lpOld->dwActionDataSize;
  return cbData != 0 && std::memcmp(GetRecordActionData(lpOld), stEdit.lpActionData, cbData) != 0;
}

}  // namespace

int CommitChange(LPCSTR lpszLabel, const RECORD_EDIT* lpEdits, DWORD cEdits, bool* lpbChanged) {
  (void)lpszLabel;
  bool bChanges = false;
  for (DWORD i = 0; i < cEdits && !bChanges; ++i) bChanges = EditChangesTheFile(lpEdits[i]);
  if (lpbChanged) *lpbChanged = false;
  if (!bChanges) return 1;
  const BusyScope stBusy;
  if (!ApplyRecordEdits(lpEdits, cEdits)) return 0;
  if (lpbChanged) *lpbChanged = true;
  return 1;
}
