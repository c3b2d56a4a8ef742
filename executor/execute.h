// The executor operations: one per action type, each given a pointer to the first byte
// of a record's action data. Every operation except CDAudio_Execute is the entry function
// of a thread of its own; the result becomes that thread's exit code and nobody reads it.
//
// The action data handed over is the executor's private copy for this one press, followed
// by at least 16 zero bytes, so a stored text that lacks its terminator still ends inside
// the copy. The operation only reads it; the copy is freed when the thread ends.
#pragma once

#include <windows.h>

// Internet
DWORD WINAPI SendEmail_Execute(LPVOID lpActionData);
DWORD WINAPI OpenURL_Execute(LPVOID lpActionData);
// Window Control
DWORD WINAPI WindowSizing_Execute(LPVOID lpActionData);
DWORD WINAPI MDIWindowSizing_Execute(LPVOID lpActionData);
DWORD WINAPI DockWindow_Execute(LPVOID lpActionData);
DWORD WINAPI CascadeTileMDI_Execute(LPVOID lpActionData);
DWORD WINAPI CascadeTileWindows_Execute(LPVOID lpActionData);
DWORD WINAPI SizeMoveWindow_Execute(LPVOID lpActionData);
DWORD WINAPI MakeWindowTopmost_Execute(LPVOID lpActionData);
DWORD WINAPI MoveWindowToMonitor_Execute(LPVOID lpActionData);
// Display
DWORD WINAPI SetVideoMode_Execute(LPVOID lpActionData);
DWORD WINAPI StartScreenSaver_Execute(LPVOID lpActionData);
DWORD WINAPI MonitorOnOff_Execute(LPVOID lpActionData);
// Multimedia
DWORD WINAPI CDAudio_Execute(LPVOID lpActionData);  // runs on the window thread
DWORD WINAPI SoundOnOff_Execute(LPVOID lpActionData);
DWORD WINAPI VolumeControl_Execute(LPVOID lpActionData);
DWORD WINAPI WinampControl_Execute(LPVOID lpActionData);
DWORD WINAPI WMPControl_Execute(LPVOID lpActionData);
DWORD WINAPI MicOnOff_Execute(LPVOID lpActionData);
DWORD WINAPI MediaKeys_Execute(LPVOID lpActionData);
// Text
DWORD WINAPI PasteText_Execute(LPVOID lpActionData);
DWORD WINAPI PasteDateTime_Execute(LPVOID lpActionData);
// Windows Shell
DWORD WINAPI StartProgram_Execute(LPVOID lpActionData);
DWORD WINAPI OpenFolder_Execute(LPVOID lpActionData);
DWORD WINAPI OpenDoc_Execute(LPVOID lpActionData);
// System
DWORD WINAPI Shutdown_Execute(LPVOID lpActionData);
DWORD WINAPI ControlPanel_Execute(LPVOID lpActionData);
// The Control Panel program's argument for each application, in the order of the
// application names the settings program shows.
extern const char* const g_arrControlPanelApplets[16];
