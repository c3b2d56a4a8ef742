// Docking and moving a window between monitors, on desks that Wine cannot show (it has one
// monitor): stand-in monitors in the executor's platform table, a real window of this test
// in front, and the operations called here. Each case is judged by the rectangle the window
// ends up with.
//
// The stand-in desks: "P" the primary monitor with the taskbar at the bottom, "L" left of it
// at negative coordinates, twice its size, with a taskbar at the top, and "R" right of it,
// half its size, with a taskbar at the left. They are listed to the executor in the order
// P, L, R, which is not their order on the desk, nor that order turned round.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "execute.h"
#include "platform.h"

namespace {

struct StandInMonitor {
  const char* name;
  RECT rcMonitor;
  RECT rcWork;
  bool bPrimary;
};

constexpr StandInMonitor kPrimary = {"P", {0, 0, 1024, 768}, {0, 0, 1024, 728}, true};
constexpr StandInMonitor kLeft = {"L", {-2048, -200, 0, 1336}, {-2048, -120, 0, 1336}, false};
constexpr StandInMonitor kRight = {"R", {1024, 100, 1576, 464}, {1064, 100, 1576, 464}, false};

std::vector<StandInMonitor> gs_monitors;
std::vector<DWORD> gs_monitorFromWindowFlags;

HMONITOR HandleOf(std::size_t i) { return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x7000 + i)); }

LONG Overlap(const RECT& a, const RECT& b) {
  const LONG cx = (a.right < b.right ? a.right : b.right) - (a.left > b.left ? a.left : b.left);
  const LONG cy = (a.bottom < b.bottom ? a.bottom : b.bottom) - (a.top > b.top ? a.top : b.top);
  return cx > 0 && cy > 0 ? cx * cy : 0;
}

LONG DistanceTo(const RECT& r, const RECT& m) {
  const LONG dx = r.right <= m.left ? m.left - r.right : (r.left >= m.right ? r.left - m.right : 0);
  const LONG dy = r.bottom <= m.top ? m.top - r.bottom : (r.top >= m.bottom ? r.top - m.bottom : 0);
  return dx + dy;
}

// The monitor with the largest part of the window, as the system answers; the nearest one
// for a window on none.
HMONITOR WINAPI StandInMonitorFromWindow(HWND hwnd, DWORD dwFlags) {
  gs_monitorFromWindowFlags.push_back(dwFlags);
  RECT rc = {};
  if (!GetWindowRect(hwnd, &rc) || gs_monitors.empty()) return nullptr;
  std::size_t best = 0;
  LONG bestOverlap = -1;
  for (std::size_t i = 0; i < gs_monitors.size(); ++i) {
    const LONG overlap = Overlap(rc, gs_monitors[i].rcMonitor);
    if (overlap > bestOverlap) {
      bestOverlap = overlap;
      best = i;
    }
  }
  if (bestOverlap == 0) {
    if (dwFlags != MONITOR_DEFAULTTONEAREST) return nullptr;
    for (std::size_t i = 0; i < gs_monitors.size(); ++i) {
      if (DistanceTo(rc, gs_monitors[i].rcMonitor) < DistanceTo(rc, gs_monitors[best].rcMonitor)) best = i;
    }
  }
  return HandleOf(best);
}

BOOL WINAPI StandInGetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpInfo) {
  for (std::size_t i = 0; i < gs_monitors.size(); ++i) {
    if (HandleOf(i) != hMonitor) continue;
    if (lpInfo == nullptr || lpInfo->cbSize < sizeof(MONITORINFO)) return FALSE;
    lpInfo->rcMonitor = gs_monitors[i].rcMonitor;
    lpInfo->rcWork = gs_monitors[i].rcWork;
    lpInfo->dwFlags = gs_monitors[i].bPrimary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
  }
  return FALSE;
}

BOOL WINAPI StandInEnumDisplayMonitors(HDC, LPCRECT, MONITORENUMPROC lpfnEnum, LPARAM lParam) {
  for (std::size_t i = 0; i < gs_monitors.size(); ++i) {
    RECT rc = gs_monitors[i].rcMonitor;
    if (!lpfnEnum(HandleOf(i), nullptr, &rc, lParam)) break;
  }
  return TRUE;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT At(LONG x, LONG y, LONG cx, LONG cy) { return RECT{x, y, x + cx, y + cy}; }

LRESULT CALLBACK TargetProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, uMsg, wParam, lParam);
}

// The operations take the executor's zero-padded copy of the action data.
DWORD Invoke(DWORD(WINAPI* operation)(LPVOID), std::uint32_t value) {
  std::uint32_t block[8] = {value};
  return operation(block);
}

constexpr std::uint32_t kNextMonitor = 0, kPreviousMonitor = 1;

class Monitors : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = g_stPlatform;
    g_stPlatform.pfnMonitorFromWindow = StandInMonitorFromWindow;
    g_stPlatform.pfnGetMonitorInfo = StandInGetMonitorInfo;
    g_stPlatform.pfnEnumDisplayMonitors = StandInEnumDisplayMonitors;
    gs_monitorFromWindowFlags.clear();
  }
  void TearDown() override {
    for (HWND hwnd : m_windows) DestroyWindow(hwnd);
    g_stPlatform = m_saved;
    gs_monitors.clear();
  }

  // A window of this test in front, at `rc`; sizable (a normal window) or not (a dialog box).
  HWND Target(const RECT& rc, bool bSizable = true, const char* lpszClass = "TavrinMonitorsTarget") {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TargetProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = lpszClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassA(&wc);
    const DWORD dwStyle = bSizable ? WS_OVERLAPPEDWINDOW : (WS_POPUP | WS_CAPTION | WS_SYSMENU);
    HWND hwnd = CreateWindowExA(0, lpszClass, "Tavrin Monitors Target", dwStyle, rc.left, rc.top,
                                rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, wc.hInstance, nullptr);
    if (hwnd == nullptr) return nullptr;
    m_windows.push_back(hwnd);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    return Place(hwnd, rc) && e2e::Activate(hwnd) ? hwnd : nullptr;
  }
  static bool Place(HWND hwnd, const RECT& rc) {
    SetWindowPos(hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER);
    return Same(RectOf(hwnd), rc);
  }
  static RECT RectOf(HWND hwnd) {
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    return rc;
  }
  static RECT NormalRectOf(HWND hwnd) {
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    GetWindowPlacement(hwnd, &wp);
    return wp.rcNormalPosition;
  }

  PLATFORM_ENTRY_POINTS m_saved{};
  std::vector<HWND> m_windows;
};

// ---- docking ---------------------------------------------------------------------------------

// Every position on every monitor: against the four edges of the window's own monitor's work
// area, clear of its taskbar, also at negative coordinates.
TEST_F(Monitors, DockingGoesAgainstTheWorkAreaOfTheWindowsOwnMonitor) {
  gs_monitors = {kPrimary, kLeft, kRight};
  constexpr LONG cx = 200, cy = 150;
  const char* positions[8] = {"Top - Left", "Top - Right", "Bottom - Left", "Bottom - Right",
                              "Left",       "Right",       "Top",           "Bottom"};
  for (const StandInMonitor& monitor : gs_monitors) {
    const RECT& a = monitor.rcWork;
    // Somewhere inside the work area, away from its edges.
    const LONG x = a.left + 40, y = a.top + 50;
    const LONG right = a.right - cx, bottom = a.bottom - cy;
    const POINT expected[8] = {{a.left, a.top}, {right, a.top}, {a.left, bottom}, {right, bottom},
                               {a.left, y},     {right, y},     {x, a.top},       {x, bottom}};
    HWND hwnd = Target(At(x, y, cx, cy));
    ASSERT_NE(hwnd, nullptr) << monitor.name;
    for (std::uint32_t p = 0; p < 8; ++p) {
      ASSERT_TRUE(Place(hwnd, At(x, y, cx, cy)));
      EXPECT_EQ(Invoke(DockWindow_Execute, p), 1u);
      EXPECT_EQ(Describe(RectOf(hwnd)), Describe(At(expected[p].x, expected[p].y, cx, cy)))
          << "monitor " << monitor.name << ", " << positions[p];
    }
  }
  // The window's monitor is the one that holds most of it, the nearest one for a window on none.
  ASSERT_FALSE(gs_monitorFromWindowFlags.empty());
  for (const DWORD dwFlags : gs_monitorFromWindowFlags) EXPECT_EQ(dwFlags, static_cast<DWORD>(MONITOR_DEFAULTTONEAREST));
}

TEST_F(Monitors, DockingOnOneMonitorWithTheTaskbarAtTheBottomIsWhatItAlwaysWas) {
  // The screen's origin is the work area's top left corner here.
  gs_monitors = {kPrimary};
  HWND hwnd = Target(At(130, 140, 300, 200));
  ASSERT_NE(hwnd, nullptr);
  const POINT expected[8] = {{0, 0}, {724, 0}, {0, 528}, {724, 528}, {0, 140}, {724, 140}, {130, 0}, {130, 528}};
  for (std::uint32_t p = 0; p < 8; ++p) {
    ASSERT_TRUE(Place(hwnd, At(130, 140, 300, 200)));
    EXPECT_EQ(Invoke(DockWindow_Execute, p), 1u);
    EXPECT_EQ(Describe(RectOf(hwnd)), Describe(At(expected[p].x, expected[p].y, 300, 200))) << "position " << p;
  }
}

TEST_F(Monitors, AWindowAcrossTwoMonitorsDocksOnTheOneThatHoldsMostOfIt) {
  gs_monitors = {kPrimary, kLeft, kRight};
  // 150 of its 200 pixels lie on L.
  HWND hwnd = Target(At(-150, 300, 200, 100));
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(Invoke(DockWindow_Execute, 1), 1u);  // Top - Right
  EXPECT_EQ(Describe(RectOf(hwnd)), Describe(At(-200, -120, 200, 100)));
  // Now 150 lie on P.
  ASSERT_TRUE(Place(hwnd, At(-50, 300, 200, 100)));
  EXPECT_EQ(Invoke(DockWindow_Execute, 0), 1u);  // Top - Left
  EXPECT_EQ(Describe(RectOf(hwnd)), Describe(At(0, 0, 200, 100)));
}

// ---- moving to another monitor ---------------------------------------------------------------

// Around the desk from left to right and back: each step keeps the window's place and size in
// proportion to the two work areas (L is twice P, R half of P), wrapping round at the ends.
TEST_F(Monitors, NextAndPreviousStepThroughTheMonitorsFromLeftToRightAndWrapRound) {
  gs_monitors = {kPrimary, kLeft, kRight};
  const RECT onP = At(100, 200, 400, 300);
  const RECT onR = At(1064 + 50, 100 + 100, 200, 150);
  const RECT onL = At(-2048 + 200, -120 + 400, 800, 600);
  HWND hwnd = Target(onP);
  ASSERT_NE(hwnd, nullptr);
  const struct {
    std::uint32_t command;
    RECT expected;
    const char* step;
  } steps[] = {
      {kNextMonitor, onR, "P to R"},     {kNextMonitor, onL, "R to L (round)"},   {kNextMonitor, onP, "L to P"},
      {kPreviousMonitor, onL, "P to L"}, {kPreviousMonitor, onR, "L to R (round)"}, {kPreviousMonitor, onP, "R to P"},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(Invoke(MoveWindowToMonitor_Execute, step.command), 1u) << step.step;
    EXPECT_EQ(Describe(RectOf(hwnd)), Describe(step.expected)) << step.step;
  }
  EXPECT_EQ(GetForegroundWindow(), hwnd) << "the window stays in front";
}

TEST_F(Monitors, WithTwoMonitorsBothCommandsGoToTheOther) {
  gs_monitors = {kPrimary, kLeft};
  const RECT onP = At(512, 364, 256, 182);  // the middle of P's work area, a quarter of its size
  const RECT onL = At(-1024, 608, 512, 364);
  HWND hwnd = Target(onP);
  ASSERT_NE(hwnd, nullptr);
  for (const std::uint32_t command : {kNextMonitor, kPreviousMonitor}) {
    ASSERT_TRUE(Place(hwnd, onP));
    EXPECT_EQ(Invoke(MoveWindowToMonitor_Execute, command), 1u);
    EXPECT_EQ(Describe(RectOf(hwnd)), Describe(onL)) << "command " << command;
    EXPECT_EQ(Invoke(MoveWindowToMonitor_Execute, command), 1u);
    EXPECT_EQ(Describe(RectOf(hwnd)), Describe(onP)) << "command " << command << ", back";
  }
}

TEST_F(Monitors, WithOneMonitorNothingMoves) {
  gs_monitors = {kPrimary};
  const RECT rc = At(100, 200, 400, 300);
  HWND hwnd = Target(rc);
  ASSERT_NE(hwnd, nullptr);
  for (const std::uint32_t command : {kNextMonitor, kPreviousMonitor}) {
    EXPECT_EQ(Invoke(MoveWindowToMonitor_Execute, command), 0u);
    EXPECT_EQ(Describe(RectOf(hwnd)), Describe(rc));
  }
}

TEST_F(Monitors, CommandsTwoAndThreeDoNothing) {
  gs_monitors = {kPrimary, kLeft, kRight};
  const RECT rc = At(100, 200, 400, 300);
  HWND hwnd = Target(rc);
  ASSERT_NE(hwnd, nullptr);
  for (const std::uint32_t value : {2u, 3u, 0x102u}) {
    EXPECT_EQ(Invoke(MoveWindowToMonitor_Execute, value), 0u) << value;
    EXPECT_EQ(Describe(RectOf(hwnd)), Describe(rc)) << value;
  }
  // Bits above 0-1 are not read: 0x100 is "Next Monitor".
  EXPECT_EQ(Invoke(MoveWindowToMonitor_Execute, 0x100), 1u);
  EXPECT_EQ(Describe(RectOf(hwnd)), Describe(At(1114, 200, 200, 150)));
}

// A window that hangs over the edge of its work area, or would be larger than the new one,
// ends inside the new work area.
TEST_F(Monitors, TheMovedWindowIsKeptInsideTheNewWorkArea) {
  gs_monitors = {kPrimary, kLeft, kRight};
  HWND hwnd = Target(At(-300, 1200, 600, 400));  // mostly on L, hanging 264 pixels below it
  ASSERT_NE(hwnd, nullptr);
  // L to P halves it: 300x200 at (874, 660), pushed up and left to end at P's work area edges.
  EXPECT_EQ(Invoke(MoveWindowToMonitor_Execute, kNextMonitor), 1u);
  EXPECT_EQ(Describe(RectOf(hwnd)), Describe(At(724, 528, 300, 200)));

  // Taller than R's work area once halved (P's whole monitor): cut to it.
  ASSERT_TRUE(Place(hwnd, At(0, 0, 1024, 768)));
  EXPECT_EQ(Invoke(MoveWindowToMonitor_Execute, kNextMonitor), 1u);
  EXPECT_EQ(Describe(RectOf(hwnd)), Describe(RECT{1064, 100, 1576, 464}));
}

// A dialog box is laid out for its size: it keeps it, and its place follows the proportion.
TEST_F(Monitors, AWindowThatCannotBeSizedKeepsItsSize) {
  gs_monitors = {kPrimary, kLeft, kRight};
  HWND hwnd = Target(At(100, 200, 300, 150), false);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(Invoke(MoveWindowToMonitor_Execute, kPreviousMonitor), 1u);  // P to L: twice the distances
  EXPECT_EQ(Describe(RectOf(hwnd)), Describe(At(-2048 + 200, -120 + 400, 300, 150)));
  EXPECT_EQ(Invoke(MoveWindowToMonitor_Execute, kNextMonitor), 1u);  // and back
  EXPECT_EQ(Describe(RectOf(hwnd)), Describe(At(100, 200, 300, 150)));
}

// Maximized on P, it is restored, its restored rectangle is moved to R in proportion, and it
// is maximized again. (Wine maximizes it on its own one monitor; the restored rectangle and
// the state tell what was done.)
TEST_F(Monitors, AMaximizedWindowIsMaximizedAgainOnTheOtherMonitor) {
  gs_monitors = {kPrimary, kLeft, kRight};
  HWND hwnd = Target(At(100, 200, 400, 300));
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(hwnd));
  EXPECT_EQ(Invoke(MoveWindowToMonitor_Execute, kNextMonitor), 1u);
  EXPECT_TRUE(IsZoomed(hwnd));
  EXPECT_EQ(Describe(NormalRectOf(hwnd)), Describe(At(1114, 200, 200, 150)));
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_EQ(Describe(RectOf(hwnd)), Describe(At(1114, 200, 200, 150)));
}

TEST_F(Monitors, MinimizedWindowsTheDesktopAndTheTaskbarStayWhereTheyAre) {
  gs_monitors = {kPrimary, kLeft, kRight};
  HWND hwnd = Target(At(100, 200, 400, 300));
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(hwnd));
  // A window minimized with SW_SHOWMINIMIZED stays in front.
  SetForegroundWindow(hwnd);
  ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == hwnd; }));
  const RECT minimized = RectOf(hwnd);
  EXPECT_EQ(Invoke(MoveWindowToMonitor_Execute, kNextMonitor), 0u);
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_EQ(Describe(RectOf(hwnd)), Describe(minimized));
  EXPECT_EQ(Describe(NormalRectOf(hwnd)), Describe(At(100, 200, 400, 300)));

  // Windows of the shell's classes, in front.
  for (const char* lpszClass : {"Progman", "WorkerW", "Shell_TrayWnd", "Shell_SecondaryTrayWnd"}) {
    const RECT rc = At(0, 688, 1024, 40);
    HWND hShell = Target(rc, true, lpszClass);
    ASSERT_NE(hShell, nullptr) << lpszClass;
    EXPECT_EQ(Invoke(MoveWindowToMonitor_Execute, kNextMonitor), 0u) << lpszClass;
    EXPECT_EQ(Describe(RectOf(hShell)), Describe(rc)) << lpszClass;
  }
}

}  // namespace
