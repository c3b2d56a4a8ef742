// The text of a Paste Date/Time shortcut: the time first, then the separator, then the date,
// each in the user's own formats. The executor pastes it and the settings page previews it,
// both through this one function, so the two always agree.
#include <windows.h>

#include <cstring>
#include <string_view>

#include "actions/tools.h"
#include "actions/tools_handle.h"
#include "store/actiondata.h"

namespace {

// Room for the date and time texts of the common formats. A user's own format picture
// can name the day and the month several times over; a part that needs more room than
// this is formatted into a heap block of its exact size.
constexpr int kPartRoom = 64;

// Appends `part` behind `*pcchUsed` characters, cutting it at a whole character of the
// code page when it does not fit; the output stays terminated.
bool AppendCut(LPSTR lpszText, std::size_t cbText, std::size_t* pcchUsed, std::string_view part) noexcept {
  const std::size_t cchRoom = cbText - 1 - *pcchUsed;
  std::size_t cchTake = part.size();
  if (cchTake > cchRoom) {
    // Keep only whole characters: a lead byte of a double-byte character without its
    // trail byte would run into the terminator.
    std::size_t cchWhole = 0;
    while (cchWhole < cchRoom) {
      const std::size_t cchChar =
          (::IsDBCSLeadByte(static_cast<BYTE>(part[cchWhole])) && cchWhole + 1 < part.size()) ? 2 : 1;
      if (cchWhole + cchChar > cchRoom) break;
      cchWhole += cchChar;
    }
    cchTake = cchWhole;
  }
  std::memcpy(lpszText + *pcchUsed, part.data(), cchTake);
  *pcchUsed += cchTake;
  lpszText[*pcchUsed] = '\0';
  return cchTake == part.size();
}

// Appends one formatted part behind `cchUsed` characters of the output. `pfnFormat` is
// GetDateFormatA or GetTimeFormatA with its locale, flags and time bound in. Returns false
// when the output had to be cut.
template <typename Format>
bool AppendPart(Format pfnFormat, LPSTR lpszText, std::size_t cbText, std::size_t* pcchUsed) noexcept {
  char szPart[kPartRoom];
  int cchPart = pfnFormat(szPart, kPartRoom);
  std::string_view part;
  UniqueHeapBlock block;
  if (cchPart > 0) {
    part = std::string_view(szPart, static_cast<std::size_t>(cchPart - 1));
  } else if (::GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    const int cchNeeded = pfnFormat(nullptr, 0);
    if (cchNeeded > 0) {
      block.Reset(::HeapAlloc(::GetProcessHeap(), 0, static_cast<SIZE_T>(cchNeeded)));
      if (block) {
        auto* lpszPart = static_cast<char*>(block.Get());
        cchPart = pfnFormat(lpszPart, cchNeeded);
        if (cchPart > 0) part = std::string_view(lpszPart, static_cast<std::size_t>(cchPart - 1));
      }
    }
  }
  // A part the system cannot format stays empty; the rest of the text is still made.
  return AppendCut(lpszText, cbText, pcchUsed, part);
}

}  // namespace

int ComposeDateTimeText(DWORD dwFlags, const SYSTEMTIME* lpTime, LPSTR lpszText, std::size_t cbText) noexcept {
  if (lpszText == nullptr || cbText == 0) return 0;
  lpszText[0] = '\0';
  if (lpTime == nullptr) return 0;

  const bool bDate = (dwFlags & kDateTimeDate) != 0;
  const bool bTime = (dwFlags & kDateTimeTime) != 0;
  const DWORD dwDateFlags = (dwFlags & kDateTimeLongDate) != 0 ? DATE_LONGDATE : DATE_SHORTDATE;
  const DWORD dwTimeFlags = (dwFlags & kDateTimeSeconds) != 0 ? 0 : TIME_NOSECONDS;

  std::size_t cchUsed = 0;
  bool bWhole = true;
  if (bTime) {
    bWhole = AppendPart(
                 [&](LPSTR lpszPart, int cchPart) {
                   return ::GetTimeFormatA(LOCALE_USER_DEFAULT, dwTimeFlags, lpTime, nullptr, lpszPart, cchPart);
                 },
                 lpszText, cbText, &cchUsed) &&
             bWhole;
  }
  if (bTime && bDate) {
    const std::string_view separator = (dwFlags & kDateTimeTwoLines) != 0 ? "\r\n" : " ";
    bWhole = AppendCut(lpszText, cbText, &cchUsed, separator) && bWhole;
  }
  if (bDate) {
    bWhole = AppendPart(
                 [&](LPSTR lpszPart, int cchPart) {
                   return ::GetDateFormatA(LOCALE_USER_DEFAULT, dwDateFlags, lpTime, nullptr, lpszPart, cchPart);
                 },
                 lpszText, cbText, &cchUsed) &&
             bWhole;
  }
  return bWhole ? 1 : 0;
}
