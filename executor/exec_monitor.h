// The monitors as the window commands see them: the work area of the monitor that holds a
// window, for docking, and the monitors in the order that moving a window steps through.
// Every question goes through the platform table (platform.h).
#pragma once

#include <windows.h>

// The work area of the monitor that holds most of `hwnd` (the nearest one when it lies on
// none): the monitor less its taskbars and the desk bands docked to it. When the system
// names no monitor, the primary monitor's work area.
void GetWindowWorkArea(HWND hwnd, RECT* lpWorkArea) noexcept;
