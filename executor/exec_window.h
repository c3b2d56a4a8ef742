// The system calls that arrange all top-level windows, as the Cascade/Tile Windows action
// makes them. They sit behind this table so that a test can see the call and its
// arguments on a system that does not arrange windows itself.
#pragma once

#include <windows.h>

struct WINDOW_ARRANGER {
  WORD(WINAPI* pfnCascadeWindows)(HWND, UINT, const RECT*, UINT, const HWND*);
  WORD(WINAPI* pfnTileWindows)(HWND, UINT, const RECT*, UINT, const HWND*);
};

// CascadeWindows and TileWindows of user32 unless a test puts its own in.
extern WINDOW_ARRANGER g_stWindowArranger;

// The minimize and maximize animation off while a "No Animation" command runs: the first of
// overlapping commands saves the user's setting and switches it off, the last puts it back.
void BeginNoAnimation() noexcept;
void EndNoAnimation() noexcept;
