// Window Control actions: size, dock, arrange, move or pin the window the user works in
// (the foreground window), or the document windows inside it.
//
// Every operation copies its action value first and never reads the action data again. It
// runs on a thread of its own, so a target that is slow to answer, or the system's move
// and size mode, holds only that thread.
#include <windows.h>

#include <cstring>

#include "exec_common.h"
#include "exec_monitor.h"
#include "exec_window.h"
#include "execute.h"
#include "platform.h"
#include "store/actiondata.h"

WINDOW_ARRANGER g_stWindowArranger = {::CascadeWindows, ::TileWindows};

namespace {

// The commands that have the animation off right now, and the user's setting they put back.
struct NO_ANIMATION_SHARE {
  CRITICAL_SECTION cs;
  UINT uUsers;
  ANIMATIONINFO stSaved;
  NO_ANIMATION_SHARE() noexcept : cs(), uUsers(0), stSaved() { ::InitializeCriticalSection(&cs); }
};

NO_ANIMATION_SHARE& NoAnimationShare() noexcept {
  static NO_ANIMATION_SHARE share;
  return share;
}

}  // namespace

void BeginNoAnimation() noexcept {
  NO_ANIMATION_SHARE& share = NoAnimationShare();
  ::EnterCriticalSection(&share.cs);
  if (share.uUsers++ == 0) {
    share.stSaved = {};
    share.stSaved.cbSize = sizeof share.stSaved;
    (void)g_stPlatform.pfnSystemParametersInfo(SPI_GETANIMATION, sizeof share.stSaved, &share.stSaved, 0);
    ANIMATIONINFO stNone = {};
    stNone.cbSize = sizeof stNone;
    stNone.iMinAnimate = 0;
    (void)g_stPlatform.pfnSystemParametersInfo(SPI_SETANIMATION, sizeof stNone, &stNone, 0);
  }
  ::LeaveCriticalSection(&share.cs);
}

void EndNoAnimation() noexcept {
  NO_ANIMATION_SHARE& share = NoAnimationShare();
  ::EnterCriticalSection(&share.cs);
  if (share.uUsers != 0 && --share.uUsers == 0) {
    (void)g_stPlatform.pfnSystemParametersInfo(SPI_SETANIMATION, sizeof share.stSaved, &share.stSaved, 0);
  }
  ::LeaveCriticalSection(&share.cs);
}

namespace {

// Switches the minimize and maximize animation off for one command and puts the user's
// setting back afterwards. Neither change is written to the profile or broadcast. Commands
// that overlap (a slow target, two presses in quick succession) share one switch: the first
// saves the user's setting, the last puts it back, so that none saves another's "off".
class AnimationOff {
 public:
  explicit AnimationOff(bool bOff) noexcept : m_bOff(bOff) {
    if (m_bOff) BeginNoAnimation();
  }
  ~AnimationOff() {
    if (m_bOff) EndNoAnimation();
  }
  AnimationOff(const AnimationOff&) = delete;
  AnimationOff& operator=(const AnimationOff&) = delete;

 private:
  bool m_bOff;
};
static_assert(sizeof(ANIMATIONINFO) == 8);

// The MDI client of the current window: its "MDIClient" child, or in Microsoft Excel,
// whose document windows live in an "XLDESK" child, that one. Only the first 15 characters
// of the title are read, so "Microsoft Excel - Book1" matches too.
HWND FindMDIClientWindow(HWND hwnd) noexcept {
  if (HWND hClient = ::FindWindowExA(hwnd, nullptr, "MDIClient", nullptr)) return hClient;
  char szTitle[16] = {};
  ::SendMessageA(hwnd, WM_GETTEXT, sizeof szTitle, reinterpret_cast<LPARAM>(szTitle));
  szTitle[sizeof szTitle - 1] = '\0';
  if (std::strcmp(szTitle, "Microsoft Excel") == 0) return ::FindWindowExA(hwnd, nullptr, "XLDESK", nullptr);
  return nullptr;
}

}  // namespace

DWORD WINAPI WindowSizing_Execute(LPVOID lpActionData) {
  const std::uint32_t dwValue = ReadActionValue(lpActionData);
  HWND hwnd = ::GetForegroundWindow();
  WPARAM command = SC_RESTORE;
  switch (WindowCommand(dwValue)) {
    case 0:
      command = ::IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
      break;
    case 1:
      command = SC_MAXIMIZE;
      break;
    case 2:
      command = SC_MINIMIZE;
      break;
    default:
      command = SC_RESTORE;
      break;
  }
  // A window without a maximize box is never maximized, nor restored either.
  const auto dwStyle = static_cast<DWORD>(::GetWindowLongA(hwnd, GWL_STYLE));
  if ((command == SC_MAXIMIZE || command == SC_RESTORE) && (dwStyle & WS_MAXIMIZEBOX) == 0) return 1;
  if (command == SC_MINIMIZE && (dwStyle & WS_MINIMIZEBOX) == 0) return 1;

  const AnimationOff animation(WindowNoAnimation(dwValue));
  ::SendMessageA(hwnd, WM_SYSCOMMAND, command, 0);
  return 1;
}

DWORD WINAPI MDIWindowSizing_Execute(LPVOID lpActionData) {
  const std::uint32_t dwValue = ReadActionValue(lpActionData);
  HWND hClient = FindMDIClientWindow(::GetForegroundWindow());
  BOOL bMaximized = FALSE;
  const LRESULT active = ::SendMessageA(hClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&bMaximized));
  UINT uMessage = 0;
  switch (WindowCommand(dwValue)) {
    case 0:
      uMessage = bMaximized ? WM_MDIRESTORE : WM_MDIMAXIMIZE;
      break;
    case 1:
      uMessage = WM_MDIMAXIMIZE;
      break;
    case 2:
      uMessage = WM_MDIRESTORE;
      break;
    default:
      return 1;
  }
  const AnimationOff animation(WindowNoAnimation(dwValue));
  ::SendMessageA(hClient, uMessage, static_cast<WPARAM>(active), 0);
  return 1;
}

DWORD WINAPI DockWindow_Execute(LPVOID lpActionData) {
  const std::uint32_t dwValue = ReadActionValue(lpActionData);
  HWND hwnd = ::GetForegroundWindow();
  if (::IsZoomed(hwnd)) return 1;
  RECT w = {};
  ::GetWindowRect(hwnd, &w);
  const LONG cx = w.right - w.left;
  const LONG cy = w.bottom - w.top;
  // Against the four edges of the work area of the window's own monitor: a window on the
  // second monitor stays there, and one docked at the top or the left stays clear of a
  // taskbar there.
  RECT a = {};
  GetWindowWorkArea(hwnd, &a);
  const LONG xRight = a.right - cx;
  const LONG yBottom = a.bottom - cy;
  struct Corner {
    LONG x;
    LONG y;
  };
  const Corner positions[8] = {
      {a.left, a.top},     // Top - Left
      {xRight, a.top},     // Top - Right
      {a.left, yBottom},   // Bottom - Left
      {xRight, yBottom},   // Bottom - Right
      {a.left, w.top},     // Left
      {xRight, w.top},     // Right
      {w.left, a.top},     // Top
      {w.left, yBottom},   // Bottom
  };
  const Corner& to = positions[DockPosition(dwValue)];
  ::SetWindowPos(hwnd, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return 1;
}

DWORD WINAPI CascadeTileMDI_Execute(LPVOID lpActionData) {
  const std::uint32_t dwValue = ReadActionValue(lpActionData);
  HWND hClient = FindMDIClientWindow(::GetForegroundWindow());
  switch (WindowCommand(dwValue)) {
    case 0:
      ::SendMessageA(hClient, WM_MDICASCADE, 0, 0);
      break;
    case 1:
      ::SendMessageA(hClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
      break;
    case 2:
      ::SendMessageA(hClient, WM_MDITILE, MDITILE_VERTICAL, 0);
      break;
    default:
      break;
  }
  return 1;
}

DWORD WINAPI CascadeTileWindows_Execute(LPVOID lpActionData) {
  const std::uint32_t dwValue = ReadActionValue(lpActionData);
  // All top-level windows of the desktop, whatever the current window is.
  switch (WindowCommand(dwValue)) {
    case 0:
      g_stWindowArranger.pfnCascadeWindows(nullptr, 0, nullptr, 0, nullptr);
      break;
    case 1:
      g_stWindowArranger.pfnTileWindows(nullptr, MDITILE_HORIZONTAL, nullptr, 0, nullptr);
      break;
    case 2:
      g_stWindowArranger.pfnTileWindows(nullptr, MDITILE_VERTICAL, nullptr, 0, nullptr);
      break;
    default:
      break;
  }
  return 1;
}

DWORD WINAPI SizeMoveWindow_Execute(LPVOID lpActionData) {
  const std::uint32_t dwValue = ReadActionValue(lpActionData);
  HWND hwnd = ::GetForegroundWindow();
  if (::IsZoomed(hwnd)) return 0;
  const WPARAM command = (dwValue & 1) != 0 ? SC_SIZE : SC_MOVE;
  // Returns when the system's move or size mode ends.
  ::SendMessageA(hwnd, WM_SYSCOMMAND, command, reinterpret_cast<LPARAM>(hwnd));
  return 1;
}

DWORD WINAPI MakeWindowTopmost_Execute(LPVOID lpActionData) {
  const std::uint32_t dwValue = ReadActionValue(lpActionData);
  HWND hwnd = ::GetForegroundWindow();
  HWND hInsertAfter = nullptr;
  switch (WindowCommand(dwValue)) {
    case 0:
      hInsertAfter = (::GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0 ? HWND_NOTOPMOST : HWND_TOPMOST;
      break;
    case 1:
      hInsertAfter = HWND_TOPMOST;
      break;
    case 2:
      hInsertAfter = HWND_NOTOPMOST;
      break;
    default:
      return 1;
  }
  ::SetWindowPos(hwnd, hInsertAfter, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  return 1;
}
