// Display actions: change the display mode, start the screen saver, switch the monitor's
// power. Each runs on a thread of its own, so the waits hold up nobody but itself.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "action_value.h"
#include "execute.h"
#include "platform.h"
#include "store/actiondata.h"

namespace {

// The size of the DEVMODEA that EnumDisplaySettings and ChangeDisplaySettings are given.
constexpr WORD kDevModeSize = 156;
static_assert(sizeof(DEVMODEA) == kDevModeSize);

// The monitor power states of SC_MONITORPOWER.
constexpr LONG kMonitorOn = -1;
constexpr LONG kMonitorOff = 2;
constexpr DWORD kMonitorOffDelayMs = 250;

// Monitor commands (bits 0-1 of the action value).
constexpr std::uint32_t kMonitorToggle = 0;
constexpr std::uint32_t kMonitorPowerOn = 1;
constexpr std::uint32_t kMonitorPowerOff = 2;

// What was sent last, shared by every monitor shortcut; it is not the monitor's real state.
// Two toggles pressed at the same moment may both start from the same value, as intended.
std::atomic<LONG> gs_lMonitorPowerState{kMonitorOn};

// The fields of an enumerated mode that are set: a mode whose frequency the driver does
// not know (0) is set without one.
constexpr DWORD DisplayModeFields(DWORD dwFrequency) noexcept {
  DWORD dwFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  if (dwFrequency != 0) dwFields |= DM_DISPLAYFREQUENCY;
  return dwFields;
}
static_assert(DisplayModeFields(0) == (DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT));
static_assert(DisplayModeFields(60) == (DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY));

}  // namespace

DWORD WINAPI SetVideoMode_Execute(LPVOID lpActionData) {
  const std::uint32_t dwMode = VideoModeNumber(ReadActionValue(lpActionData));
  DEVMODEA dm = {};
  dm.dmSize = kDevModeSize;
  dm.dmDriverExtra = 0;
  if (!::EnumDisplaySettingsA(nullptr, dwMode, &dm)) return 0;
  dm.dmFields = DisplayModeFields(dm.dmDisplayFrequency);
  // Also stored as the display's setting, so the mode still holds after Windows restarts.
  (void)g_stPlatform.pfnChangeDisplaySettings(&dm, CDS_UPDATEREGISTRY);
  return 1;
}

DWORD WINAPI StartScreenSaver_Execute(LPVOID lpActionData) {
  const std::uint32_t dwDelay = ScreenSaverDelay(ReadActionValue(lpActionData));
  g_stPlatform.pfnSleep(dwDelay * 10);
  // Straight to the default handling, not through a queue: the desktop window belongs to
  // another process, which would never see a posted system command as the user's.
  (void)g_stPlatform.pfnDesktopDefWindowProc(::GetDesktopWindow(), WM_SYSCOMMAND, SC_SCREENSAVE, 0);
  return 1;
}

DWORD WINAPI MonitorOnOff_Execute(LPVOID lpActionData) {
  const std::uint32_t dwCommand = ReadActionValue(lpActionData) & 3;
  LONG lState = gs_lMonitorPowerState.load(std::memory_order_relaxed);
  switch (dwCommand) {
    case kMonitorToggle:
      lState = lState == kMonitorOn ? kMonitorOff : kMonitorOn;
      break;
    case kMonitorPowerOn:
      lState = kMonitorOn;
      break;
    case kMonitorPowerOff:
      lState = kMonitorOff;
      break;
    default:
      break;  // 3 sends the last state again
  }
  gs_lMonitorPowerState.store(lState, std::memory_order_relaxed);
  // Gives the user time to let go of the keys, whose release would wake the monitor.
  if (lState == kMonitorOff) g_stPlatform.pfnSleep(kMonitorOffDelayMs);
  (void)g_stPlatform.pfnDesktopDefWindowProc(::GetDesktopWindow(), WM_SYSCOMMAND, SC_MONITORPOWER,
                                             static_cast<LPARAM>(lState));
  return 1;
}
