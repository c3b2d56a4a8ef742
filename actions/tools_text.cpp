// The text operations: splitting command lines, quotes, folders, trimming, display names.
#include "tools.h"

#include <cstring>
#include <string_view>

#include "store/textutil.h"

namespace {

constexpr char kQuote = '"';
constexpr char kSpace = ' ';
constexpr char kTab = '\t';
constexpr char kBackslash = '\\';
constexpr char kDot = '.';

bool IsLeadByte(UINT uCodePage, char c) noexcept {
  return ::IsDBCSLeadByteEx(uCodePage, static_cast<BYTE>(c)) != FALSE;
}

// The character behind `p`; a lead byte whose trail byte is the terminator counts alone,
// so the walk never steps over the end of the text.
const char* NextChar(const char* p, UINT uCodePage) noexcept {
  if (*p == '\0') return p;
  if (IsLeadByte(uCodePage, *p) && p[1] != '\0') return p + 2;
  return p + 1;
}
char* NextChar(char* p, UINT uCodePage) noexcept {
  return p + (NextChar(static_cast<const char*>(p), uCodePage) - p);
}

// First / last occurrence of a single-byte character, found only at character starts.
const char* FindChar(const char* p, char c, UINT uCodePage) noexcept {
  for (; *p != '\0'; p = NextChar(p, uCodePage)) {
    if (*p == c) return p;
  }
  return nullptr;
}
const char* FindLastChar(const char* p, char c, UINT uCodePage) noexcept {
  const char* last = nullptr;
  for (; *p != '\0'; p = NextChar(p, uCodePage)) {
    if (*p == c) last = p;
  }
  return last;
}
char* FindChar(char* p, char c, UINT uCodePage) noexcept {
  const char* found = FindChar(static_cast<const char*>(p), c, uCodePage);
  return found ? p + (found - p) : nullptr;
}
char* FindLastChar(char* p, char c, UINT uCodePage) noexcept {
  const char* found = FindLastChar(static_cast<const char*>(p), c, uCodePage);
  return found ? p + (found - p) : nullptr;
}

// Copies at most size - 1 bytes, never ending on half a double-byte character.
void CopyWholeChars(char* dst, std::size_t size, const char* src, std::size_t length,
                    UINT uCodePage) noexcept {
  if (size == 0) return;
  std::size_t taken = 0;
  const char* p = src;
  while (static_cast<std::size_t>(p - src) < length && *p != '\0') {
    const char* next = NextChar(p, uCodePage);
    const auto end = static_cast<std::size_t>(next - src);
    if (end > length || end >= size) break;
    taken = end;
    p = next;
  }
  std::memcpy(dst, src, taken);
  dst[taken] = '\0';
}

bool IsBlank(char c) noexcept { return c == kSpace || c == kTab; }

bool IsFound(DWORD dwAttributes) noexcept { return dwAttributes != INVALID_FILE_ATTRIBUTES; }
bool IsFoundFile(DWORD dwAttributes) noexcept {
  return IsFound(dwAttributes) && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

DWORD ProbeWithSystem(LPCSTR lpszPath) { return ::GetFileAttributesA(lpszPath); }

// The dot that starts the candidate's extension: behind its last backslash, or anywhere
// when it has no backslash.
const char* FindExtensionDot(const char* lpszPath, UINT uCodePage) noexcept {
  const char* dot = FindLastChar(lpszPath, kDot, uCodePage);
  const char* backslash = FindLastChar(lpszPath, kBackslash, uCodePage);
  if (dot == nullptr || (backslash != nullptr && dot < backslash)) return nullptr;
  return dot;
}

bool HasProgramExtension(const char* lpszPath, UINT uCodePage) noexcept {
  const char* dot = FindExtensionDot(lpszPath, uCodePage);
  if (dot == nullptr) return false;
  const char* ext = dot + 1;
  return ::lstrcmpiA(ext, "exe") == 0 || ::lstrcmpiA(ext, "bat") == 0 || ::lstrcmpiA(ext, "com") == 0;
}

// Whether the text before a space names a program, as the shell would find it.
bool CandidateExists(const char* lpszCandidate, FileAttributesProbe pfnProbe, UINT uCodePage) noexcept {
  DWORD dwAttributes = INVALID_FILE_ATTRIBUTES;
  if (HasProgramExtension(lpszCandidate, uCodePage)) dwAttributes = pfnProbe(lpszCandidate);
  for (const char* extension : {".exe", ".bat", ".com"}) {
    if (IsFoundFile(dwAttributes)) break;
    char szTry[kPathBufferSize];
    // A candidate that has no room left for the extension cannot name a file either.
    if (SafeCopy(szTry, lpszCandidate) && SafeAppend(szTry, extension)) {
      dwAttributes = pfnProbe(szTry);
    } else {
      dwAttributes = INVALID_FILE_ATTRIBUTES;
    }
  }
  return IsFound(dwAttributes);
}

}  // namespace

int IsStringFitInBuffer(LPCSTR lpszText, std::size_t cbBuffer, UINT uCodePage) noexcept {
  std::size_t offset = 0;
  while (offset + 1 < cbBuffer) {
    if (lpszText[offset] == '\0') return 1;
    offset = static_cast<std::size_t>(NextChar(lpszText + offset, uCodePage) - lpszText);
  }
  if (offset >= cbBuffer) return 0;  // a double-byte character crossed the end
  return lpszText[offset] == '\0' ? 1 : 0;
}

int TrimString(LPSTR lpszText, std::size_t cbBuffer, UINT uCodePage) noexcept {
  if (!IsStringFitInBuffer(lpszText, cbBuffer, uCodePage)) return 0;
  char* start = lpszText;
  while (IsBlank(*start)) ++start;
  char* end = start;
  for (char* p = start; *p != '\0';) {
    char* next = NextChar(p, uCodePage);
    if (!IsBlank(*p)) end = next;
    p = next;
  }
  *end = '\0';
  std::memmove(lpszText, start, static_cast<std::size_t>(end - start) + 1);
  return 1;
}

int RemoveFileName(LPSTR lpszPath, UINT uCodePage) noexcept {
  char* backslash = FindLastChar(lpszPath, kBackslash, uCodePage);
  if (backslash == nullptr) {
    lpszPath[0] = '\0';
  } else {
    backslash[1] = '\0';
  }
  return 1;
}

LPCSTR FindCommandLineArgs(LPCSTR lpszCommandLine, FileAttributesProbe pfnProbe, UINT uCodePage) noexcept {
  if (pfnProbe == nullptr) pfnProbe = ProbeWithSystem;
  if (lpszCommandLine[0] == kQuote) {
    const char* closing = FindChar(lpszCommandLine + 1, kQuote, uCodePage);
    if (closing == nullptr || closing[1] != kSpace) return nullptr;
    return closing + 2;
  }
  for (const char* space = FindChar(lpszCommandLine, kSpace, uCodePage); space != nullptr;
       space = FindChar(space + 1, kSpace, uCodePage)) {
    const auto length = static_cast<std::size_t>(space - lpszCommandLine);
    // No location of MAX_PATH characters or more can exist, and later candidates are
    // only longer: the whole text is the location.
    if (length >= kPathBufferSize) return nullptr;
    char szCandidate[kPathBufferSize];
    std::memcpy(szCandidate, lpszCommandLine, length);
    szCandidate[length] = '\0';
    if (CandidateExists(szCandidate, pfnProbe, uCodePage)) return space + 1;
  }
  return nullptr;
}

LPSTR FindCommandLineArgs(LPSTR lpszCommandLine, FileAttributesProbe pfnProbe, UINT uCodePage) noexcept {
  LPCSTR args = FindCommandLineArgs(static_cast<LPCSTR>(lpszCommandLine), pfnProbe, uCodePage);
  return args ? lpszCommandLine + (args - lpszCommandLine) : nullptr;
}

void RemoveQuotes(LPSTR lpszText, UINT uCodePage) noexcept {
  if (lpszText[0] != kQuote) return;
  char* closing = FindChar(lpszText + 1, kQuote, uCodePage);
  if (closing == nullptr) return;
  *closing = '\0';
  std::memmove(lpszText, lpszText + 1, static_cast<std::size_t>(closing - lpszText));
}

void RemoveCommandLineArgs(LPSTR lpszCommandLine, FileAttributesProbe pfnProbe, UINT uCodePage) noexcept {
  char* args = FindCommandLineArgs(lpszCommandLine, pfnProbe, uCodePage);
  if (args == nullptr) return;
  args[-1] = '\0';
  RemoveQuotes(lpszCommandLine, uCodePage);
}

int SetQuotesIfNeeded(LPSTR lpszPath, std::size_t cbBuffer, UINT uCodePage) noexcept {
  if (!IsStringFitInBuffer(lpszPath, cbBuffer, uCodePage)) return 0;
  if (FindChar(lpszPath, kSpace, uCodePage) == nullptr) return 1;
  const std::size_t length = std::strlen(lpszPath);
  if (length + 3 > cbBuffer) return 0;
  std::memmove(lpszPath + 1, lpszPath, length);
  lpszPath[0] = kQuote;
  lpszPath[length + 1] = kQuote;
  lpszPath[length + 2] = '\0';
  return 1;
}

LPSTR DetachFileNameFromPath(LPSTR lpszName, std::size_t cbName, LPCSTR lpszPath,
                             FileAttributesProbe pfnProbe, UINT uCodePage) noexcept {
  if (cbName == 0) return lpszName;
  char szWork[kPathBufferSize];
  CopyWholeChars(szWork, sizeof szWork, lpszPath, std::strlen(lpszPath), uCodePage);
  RemoveCommandLineArgs(szWork, pfnProbe, uCodePage);

  // The last character, found by walking, so that a trail byte 0x5C is not mistaken
  // for a trailing backslash.
  char* last = nullptr;
  for (char* p = szWork; *p != '\0'; p = NextChar(p, uCodePage)) last = p;
  if (last != nullptr && *last == kBackslash) *last = '\0';

  const char* dot = FindExtensionDot(szWork, uCodePage);
  if (dot != nullptr) szWork[dot - szWork] = '\0';

  char* backslash = FindLastChar(szWork, kBackslash, uCodePage);
  char* name = backslash ? backslash + 1 : szWork;
  ::CharLowerA(name);
  if (name[0] != '\0') ::CharUpperBuffA(name, 1);
  CopyWholeChars(lpszName, cbName, name, std::strlen(name), uCodePage);
  return lpszName;
}
