#include "store/win/datapath.h"

#include <cstring>

#include "store/filename.h"

namespace {

// The longest name the store gives a file beside the data file: the tenth and later copies of
// a damaged file (PATH.damaged.99); the journal (PATH.journal) is shorter.
constexpr char kLongestCompanionSuffix[] = ".damaged.99";

// The module path of a program can be up to the system's 32767 characters.
constexpr DWORD kLongestPath = 32768;
wchar_t gs_szWideModule[kLongestPath];
wchar_t gs_szLongModule[kLongestPath];
char gs_szModule[kLongestPath * 2];

// The program's own path as the folders are named, whichever way it was started (a program
// started by its short 8.3 name sees that name as its own path): both programs judge the same
// folder by its real length.
bool GetProgramPath() {
  const DWORD cchModule = GetModuleFileNameW(nullptr, gs_szWideModule, kLongestPath);
  if (cchModule == 0 || cchModule >= kLongestPath) return false;
  const DWORD cchLong = GetLongPathNameW(gs_szWideModule, gs_szLongModule, kLongestPath);
  const wchar_t* lpszPath = cchLong > 0 && cchLong < kLongestPath ? gs_szLongModule : gs_szWideModule;
  return WideCharToMultiByte(CP_ACP, 0, lpszPath, -1, gs_szModule, sizeof gs_szModule, nullptr, nullptr) > 0;
}

}  // namespace

DataFilePath FindDataFilePath(char (&lpszPath)[MAX_PATH]) {
  lpszPath[0] = '\0';
  if (!GetProgramPath()) return DataFilePath::Unknown;
  char szUser[257] = {};  // UNLEN + 1
  DWORD cchUser = sizeof szUser;
  const bool bUser = GetUserNameA(szUser, &cchUser) != FALSE;
  if (!MakeDataFilePath(gs_szModule, bUser ? szUser : nullptr, lpszPath, sizeof lpszPath)) return DataFilePath::TooLong;
  if (std::strlen(lpszPath) + sizeof kLongestCompanionSuffix > sizeof lpszPath) {
    lpszPath[0] = '\0';
    return DataFilePath::TooLong;
  }
  return DataFilePath::Found;
}
