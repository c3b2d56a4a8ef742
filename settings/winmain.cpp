// tavrin.exe: the settings program's entry.
#include <windows.h>

#include "actions/tools_library.h"
#include "settings/settings.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
  // Before anything can load a library: none may come from the program's folder.
  LoadLibrariesFromSystemFolderOnly();
  // The " -u" switch is looked for at the end of the whole command line.
  return TavrinMain(hInstance, GetCommandLineA());
}
