#include "swapper/swap.h"

#include <windows.h>

#include <iterator>

#include "store/filename.h"
#include "store/textutil.h"

namespace {

// A path that does not fit is not tried: a cut path would name some other file.
bool MakePath(char (&buffer)[kMaxPathSize], const char* lpszFolder, const char* lpszName) noexcept {
  return SafeCopy(buffer, lpszFolder) && SafeAppend(buffer, lpszName);
}

bool IsFile(const char* lpszPath) noexcept {
  const DWORD dwAttributes = GetFileAttributesA(lpszPath);
  return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void SwapOne(const char* lpszFolder, const SWAP_ENTRY& entry) noexcept {
  char szNewPath[kMaxPathSize];
  char szOldPath[kMaxPathSize];
  if (!MakePath(szNewPath, lpszFolder, entry.lpszNewName) ||
      !MakePath(szOldPath, lpszFolder, entry.lpszOldName)) {
    return;
  }
  if (!IsFile(szNewPath)) return;  // no update for this program: leave it as it is

  // One replacing rename instead of delete-then-rename: when the rename cannot be done
  // (the .new file is held open by whatever fetched it, say) the old program must not
  // already be gone. A running program's file cannot be replaced either way, so then both
  // files simply stay.
  MoveFileExA(szNewPath, szOldPath, MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

void SwapProgramFiles(const char* lpszFolder) noexcept {
  if (lpszFolder == nullptr || lpszFolder[0] == '\0') return;
  for (const SWAP_ENTRY& entry : g_arrSwapEntries) SwapOne(lpszFolder, entry);
}
