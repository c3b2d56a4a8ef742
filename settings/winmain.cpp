// tavrin.exe: the settings program's entry.
#include <windows.h>

#include "settings/settings.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
  // The " -u" switch is looked for at the end of the whole command line.
  return TavrinMain(hInstance, GetCommandLineA());
}
