// A program that only exists to be pointed at: the tests read its version information and
// its icon, never run it.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
