// The settings pages of the Display actions: the display mode list, the screen saver delay
// and the monitor command.
#include <windows.h>
#include <commctrl.h>

#include <iterator>

#include "actions/act_types.h"
#include "actions/objects.h"
#include "actions/page_value.h"
#include "resources/pages_groups.h"
#include "store/actiontypes.h"

namespace {

// ---- Set Video Mode ----------------------------------------------------------------------

// Every list item carries the value it stores: its mode number, or, for a stored mode that
// this display does not enumerate, the stored value itself.
void VideoModePage_Init(HWND hPage, const std::uint32_t* lpValue) {
  char szMode[256];
  DWORD dwModes = 0;
  while (GetVideoModeString(dwModes, szMode, sizeof szMode)) {
    const LRESULT lItem = ::SendDlgItemMessageA(hPage, IDC_VIDEOMODE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szMode));
    ::SendDlgItemMessageA(hPage, IDC_VIDEOMODE, CB_SETITEMDATA, static_cast<WPARAM>(lItem), static_cast<LPARAM>(dwModes));
    ++dwModes;
  }
  const std::uint32_t uSelected = lpValue != nullptr ? (*lpValue & 0xFF) : 0;
  if (uSelected < dwModes) {
    ::SendDlgItemMessageA(hPage, IDC_VIDEOMODE, CB_SETCURSEL, uSelected, 0);
  } else if (lpValue != nullptr) {
    // A mode chosen on another display or driver: shown as the list's own last entry and
    // kept as stored until the user picks a mode of this display.
    const LRESULT lItem =
        ::SendDlgItemMessageA(hPage, IDC_VIDEOMODE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Incorrect Mode"));
    ::SendDlgItemMessageA(hPage, IDC_VIDEOMODE, CB_SETITEMDATA, static_cast<WPARAM>(lItem), static_cast<LPARAM>(*lpValue));
    ::SendDlgItemMessageA(hPage, IDC_VIDEOMODE, CB_SETCURSEL, static_cast<WPARAM>(lItem), 0);
  }
}

std::uint32_t VideoModePage_GetValue(HWND hPage) {
  const LRESULT lItem = ::SendDlgItemMessageA(hPage, IDC_VIDEOMODE, CB_GETCURSEL, 0, 0);
  if (lItem < 0) return 0;
  return static_cast<std::uint32_t>(
      ::SendDlgItemMessageA(hPage, IDC_VIDEOMODE, CB_GETITEMDATA, static_cast<WPARAM>(lItem), 0));
}

constexpr VALUE_PAGE kSetVideoModePage = {IDC_VIDEOMODE, nullptr, 0, 0, 0, 0,
                                          VideoModePage_Init, VideoModePage_GetValue, nullptr, nullptr};

// ---- Start Screen Saver ------------------------------------------------------------------

constexpr char kDelayNote[] =
    "&Delay is needed because the following problem possible on some PC's: screen savers stop working after any "
    "keyboard activity, and without delay a screen saver starts when you press shortcut key and stops right away "
    "because of releasing of the keys. You need a few moments to release the keys. If there is not such a problem "
    "on your PC, you can set delay to zero.";
constexpr int kMaxDelay = 200;         // hundredths of a second
constexpr int kDelayPageSize = 25;
constexpr int kDefaultDelay = 50;

void ScreenSaverPage_Init(HWND hPage, const std::uint32_t* lpValue) {
  ::SetDlgItemTextA(hPage, IDC_DELAYNOTE, kDelayNote);
  const int nDelay = lpValue != nullptr ? static_cast<int>(*lpValue & 0xFF) : kDefaultDelay;
  SetUpTrackbar(hPage, IDC_DELAY, kMaxDelay, kDelayPageSize, nDelay);
  PrintDelay(hPage);
}

std::uint32_t ScreenSaverPage_GetValue(HWND hPage) { return GetTrackbarPosition(hPage, IDC_DELAY); }

constexpr VALUE_PAGE kStartScreenSaverPage = {0, nullptr, 0, 0, 0, 0, ScreenSaverPage_Init,
                                              ScreenSaverPage_GetValue, nullptr, PrintDelay};

// ---- Monitor Power On/Off ------------------------------------------------------------------

constexpr VALUE_PAGE kMonitorOnOffPage = {IDC_MONITORCOMMAND, g_arrMonitorOnOffActions,
                                          std::size(g_arrMonitorOnOffActions), 3, 0, 0,
                                          nullptr, nullptr, nullptr, nullptr};

}  // namespace

void PrintDelay(HWND hPage) {
  const std::uint32_t uPosition = GetTrackbarPosition(hPage, IDC_DELAY);
  const std::uint32_t uWhole = uPosition / 100;
  const std::uint32_t uRest = uPosition - 100 * uWhole;
  char szText[32];
  SafeFormat(szText, sizeof szText, "%u", uWhole);
  if (uRest != 0) {
    char szFraction[8];
    SafeFormat(szFraction, sizeof szFraction, uRest < 10 ? ".0%u" : ".%u", uRest);
    const std::size_t cchFraction = std::strlen(szFraction);
    if (szFraction[cchFraction - 1] == '0') szFraction[cchFraction - 1] = '\0';
    SafeAppend(szText, szFraction);
  }
  SafeAppend(szText, " sec");
  ::SetDlgItemTextA(hPage, IDC_DELAYTEXT, szText);
}

TAVRIN_VALUE_PAGE(SetVideoMode, kSetVideoModePage)
TAVRIN_VALUE_PAGE(StartScreenSaver, kStartScreenSaverPage)
TAVRIN_VALUE_PAGE(MonitorOnOff, kMonitorOnOffPage)
