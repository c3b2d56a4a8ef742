// The few calls of the executor that change the machine itself: ending or suspending
// Windows, the shutdown privilege, storing a display mode, the screen saver, the monitor's
// power and the window animation, and the waits before the screen saver and the monitor; and
// the calls that tell what the machine has, where a test machine has less than users'
// machines: the monitors and the audio devices. They are reached through one table, which the
// executor fills with the system's functions; a test program that links the executor's core
// may put recorders and stand-ins in their place.
// No other call goes through it.
#pragma once

#include <windows.h>

struct IMMDeviceEnumerator;

using SetSystemPowerStateFn = BOOL(WINAPI*)(BOOL bSuspend, BOOL bForce);

struct PLATFORM_ENTRY_POINTS {
  BOOL(WINAPI* pfnExitWindowsEx)(UINT uFlags, DWORD dwReason);
  // Only ever called with the shutdown privilege.
  BOOL(WINAPI* pfnAdjustTokenPrivileges)(HANDLE hToken, BOOL bDisableAll, PTOKEN_PRIVILEGES lpNewState,
                                          DWORD cbBufferLength, PTOKEN_PRIVILEGES lpPreviousState,
                                          PDWORD lpcbReturnLength);
  // kernel32's SetSystemPowerState looked up by name, or null on a system without it.
  SetSystemPowerStateFn (*pfnFindSetSystemPowerState)();
  // Only ever called with CDS_UPDATEREGISTRY.
  LONG(WINAPI* pfnChangeDisplaySettings)(DEVMODEA* lpDevMode, DWORD dwFlags);
  // Only ever called for the desktop window with SC_SCREENSAVE or SC_MONITORPOWER.
  LRESULT(WINAPI* pfnDesktopDefWindowProc)(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  // The screen saver's delay and the pause before the monitor goes off.
  void(WINAPI* pfnSleep)(DWORD dwMilliseconds);

  // The monitors: which one holds a window, its work area, and all of them.
  HMONITOR(WINAPI* pfnMonitorFromWindow)(HWND hWnd, DWORD dwFlags);
  BOOL(WINAPI* pfnGetMonitorInfo)(HMONITOR hMonitor, LPMONITORINFO lpInfo);
  BOOL(WINAPI* pfnEnumDisplayMonitors)(HDC hdc, LPCRECT lprcClip, MONITORENUMPROC lpfnEnum, LPARAM lParam);
  // Core Audio's device enumerator (CoCreateInstance of MMDeviceEnumerator), on a thread that
  // has entered COM. Fails (no object) on a system without Core Audio.
  HRESULT (*pfnCreateAudioDeviceEnumerator)(IMMDeviceEnumerator** ppEnumerator);
  // Only ever called with SPI_GETANIMATION and SPI_SETANIMATION (the minimize and maximize
  // animation, which "No Animation" switches off for a moment), never written to the profile.
  BOOL(WINAPI* pfnSystemParametersInfo)(UINT uAction, UINT uParam, PVOID lpParam, UINT fWinIni);
};

extern PLATFORM_ENTRY_POINTS g_stPlatform;

// The table as the executor fills it.
[[nodiscard]] PLATFORM_ENTRY_POINTS SystemPlatformEntryPoints() noexcept;
