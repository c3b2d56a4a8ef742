// Window commands that need to know the monitors: the work area a docked window goes
// against, and moving the current window to the next or the previous monitor.
//
// The executor is per-monitor DPI aware (its manifest), so every rectangle read and set
// here is in the desktop's real pixels, on monitors of any scale.
#include "exec_monitor.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "action_value.h"
#include "execute.h"
#include "platform.h"
#include "store/actiondata.h"

namespace {

// More monitors than a desk has; any beyond are not stepped to.
constexpr std::size_t kMaxMonitors = 32;

struct MONITOR_ENTRY {
  HMONITOR hMonitor;
  RECT rcMonitor;
  RECT rcWork;
};

struct MONITOR_LIST {
  MONITOR_ENTRY arrEntries[kMaxMonitors];
  std::size_t cEntries;
};

// Move commands (bits 0-1 of the action value); 2 and 3 do nothing.
constexpr std::uint32_t kNextMonitor = 0;
constexpr std::uint32_t kPreviousMonitor = 1;

bool ReadMonitorInfo(HMONITOR hMonitor, MONITORINFO* lpInfo) noexcept {
  std::memset(lpInfo, 0, sizeof *lpInfo);
  lpInfo->cbSize = sizeof *lpInfo;
  return hMonitor != nullptr && g_stPlatform.pfnGetMonitorInfo(hMonitor, lpInfo) != FALSE;
}

BOOL CALLBACK AddMonitor(HMONITOR hMonitor, HDC, LPRECT, LPARAM lParam) {
  auto* lpList = reinterpret_cast<MONITOR_LIST*>(lParam);
  if (lpList->cEntries >= std::size(lpList->arrEntries)) return FALSE;
  MONITORINFO info;
  if (!ReadMonitorInfo(hMonitor, &info)) return TRUE;
  lpList->arrEntries[lpList->cEntries++] = {hMonitor, info.rcMonitor, info.rcWork};
  return TRUE;
}

bool ComesBefore(const MONITOR_ENTRY& a, const MONITOR_ENTRY& b) noexcept {
  if (a.rcMonitor.left != b.rcMonitor.left) return a.rcMonitor.left < b.rcMonitor.left;
  return a.rcMonitor.top < b.rcMonitor.top;
}

// All monitors from left to right, those with the same left edge from top to bottom: the
// order does not depend on the order in which the system lists them.
void ListMonitors(MONITOR_LIST* lpList) noexcept {
  lpList->cEntries = 0;
  (void)g_stPlatform.pfnEnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(lpList));
  MONITOR_ENTRY* lpEntries = lpList->arrEntries;
  for (std::size_t i = 1; i < lpList->cEntries; ++i) {
    const MONITOR_ENTRY entry = lpEntries[i];
    std::size_t j = i;
    for (; j > 0 && ComesBefore(entry, lpEntries[j - 1]); --j) lpEntries[j] = lpEntries[j - 1];
    lpEntries[j] = entry;
  }
}

// v * numerator / denominator, rounded to the nearest whole pixel (halves away from zero).
LONG Scale(LONG v, LONG numerator, LONG denominator) noexcept {
  if (denominator <= 0) return v;
  const std::int64_t product = std::int64_t{v} * numerator;
  const std::int64_t half = denominator / 2;
  const std::int64_t scaled = product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
  return static_cast<LONG>(scaled);
}

LONG Clamp(LONG v, LONG low, LONG high) noexcept { return v < low ? low : (v > high ? high : v); }

// The rectangle that `rc` on the work area `from` becomes on the work area `to`: its place
// and, when `bScaleSize`, its size in proportion to the two work areas; then moved (and cut
// to the work area's size when larger) so that it lies inside `to`.
RECT MapToWorkArea(const RECT& rc, const RECT& from, const RECT& to, bool bScaleSize) noexcept {
  const LONG cxFrom = from.right - from.left, cyFrom = from.bottom - from.top;
  const LONG cxTo = to.right - to.left, cyTo = to.bottom - to.top;
  LONG cx = rc.right - rc.left, cy = rc.bottom - rc.top;
  if (bScaleSize) {
    cx = Scale(cx, cxTo, cxFrom);
    cy = Scale(cy, cyTo, cyFrom);
    if (cx > cxTo) cx = cxTo;
    if (cy > cyTo) cy = cyTo;
  }
  const LONG x = to.left + Scale(rc.left - from.left, cxTo, cxFrom);
  const LONG y = to.top + Scale(rc.top - from.top, cyTo, cyFrom);
  // A window larger than the work area keeps its left and top edges inside it.
  const LONG left = cx >= cxTo ? to.left : Clamp(x, to.left, to.right - cx);
  const LONG top = cy >= cyTo ? to.top : Clamp(y, to.top, to.bottom - cy);
  return RECT{left, top, left + cx, top + cy};
}

// The desktop and the taskbars belong where they are; minimized windows have no place on
// a monitor to keep.
bool IsMovableWindow(HWND hwnd) noexcept {
  if (hwnd == nullptr || !::IsWindow(hwnd) || ::IsIconic(hwnd)) return false;
  if (hwnd == ::GetDesktopWindow() || hwnd == ::GetShellWindow()) return false;
  char szClass[64] = {};
  if (::GetClassNameA(hwnd, szClass, static_cast<int>(sizeof szClass)) == 0) return true;
  for (const char* lpszShellClass : {"Progman", "WorkerW", "Shell_TrayWnd", "Shell_SecondaryTrayWnd"}) {
    if (std::strcmp(szClass, lpszShellClass) == 0) return false;
  }
  return true;
}

}  // namespace

void GetWindowWorkArea(HWND hwnd, RECT* lpWorkArea) noexcept {
  MONITORINFO info;
  if (ReadMonitorInfo(g_stPlatform.pfnMonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info)) {
    *lpWorkArea = info.rcWork;
    return;
  }
  *lpWorkArea = RECT{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, lpWorkArea, 0);
}

DWORD WINAPI MoveWindowToMonitor_Execute(LPVOID lpActionData) {
  const std::uint32_t dwCommand = MonitorCommand(ReadActionValue(lpActionData));
  if (dwCommand != kNextMonitor && dwCommand != kPreviousMonitor) return 0;
  HWND hwnd = ::GetForegroundWindow();
  if (!IsMovableWindow(hwnd)) return 0;

  MONITOR_LIST monitors;
  ListMonitors(&monitors);
  const std::size_t cMonitors = monitors.cEntries;
  if (cMonitors < 2) return 0;
  const HMONITOR hFrom = g_stPlatform.pfnMonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
  std::size_t iFrom = 0;
  while (iFrom < cMonitors && monitors.arrEntries[iFrom].hMonitor != hFrom) ++iFrom;
  if (iFrom == cMonitors) return 0;
  const std::size_t iTo = dwCommand == kNextMonitor ? (iFrom + 1) % cMonitors : (iFrom + cMonitors - 1) % cMonitors;
  const RECT rcFrom = monitors.arrEntries[iFrom].rcWork;
  const RECT rcTo = monitors.arrEntries[iTo].rcWork;

  // A maximized window is maximized on its monitor only: it is restored, its restored
  // rectangle moved, and it is maximized again on the other monitor.
  const bool bMaximized = ::IsZoomed(hwnd) != FALSE;
  if (bMaximized) ::ShowWindow(hwnd, SW_RESTORE);
  RECT rcWindow = {};
  if (!::GetWindowRect(hwnd, &rcWindow)) return 0;
  // A window the user cannot size (a dialog box) keeps its size: its contents are laid out
  // for it.
  const bool bSizable = (static_cast<DWORD>(::GetWindowLongA(hwnd, GWL_STYLE)) & WS_THICKFRAME) != 0;
  const RECT rcNew = MapToWorkArea(rcWindow, rcFrom, rcTo, bSizable);
  ::SetWindowPos(hwnd, nullptr, rcNew.left, rcNew.top, rcNew.right - rcNew.left, rcNew.bottom - rcNew.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (bSizable ? 0u : static_cast<UINT>(SWP_NOSIZE)));
  if (bMaximized) ::ShowWindow(hwnd, SW_MAXIMIZE);
  return 1;
}
