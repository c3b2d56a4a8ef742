// System libraries, loaded from the system folder only.
//
// A copy of Tavrin is often run from the folder it was unpacked into, and that folder may
// hold other downloads. Windows looks for a library that is not one of its known ones in
// the program's folder first, so a DLL of such a name dropped beside the programs would run
// inside them. Every program therefore takes its own folder (and the current one) out of
// the search at the top of WinMain, loads each library it needs at run time from the system
// folder by name, and imports at load time only the system's known libraries; winmm.dll and
// version.dll, which are not known ones, are delay-loaded through the same rule.
#pragma once

#include <windows.h>

// Restricts the search of every later library load of the process to the system folder
// (SetDefaultDllDirectories where the system has it; otherwise at least the current folder
// goes out of the search). Called first thing in WinMain.
void LoadLibrariesFromSystemFolderOnly() noexcept;

// Loads a system library, `lpszName` a bare file name such as "mapi32.dll", from the system
// folder and nowhere else. Null when it is not there.
[[nodiscard]] HMODULE LoadSystemLibrary(LPCSTR lpszName) noexcept;
