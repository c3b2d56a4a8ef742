// tavrswap: replaces tavrexec.exe and tavrin.exe by the ".new" files beside it and ends.
// No window, no message, no arguments; the exit code is 0 whatever happened.
#include <windows.h>

#include "actions/tools_library.h"
#include "store/filename.h"
#include "swapper/swap.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Before anything can load a library: none may come from the program's folder.
  LoadLibrariesFromSystemFolderOnly();
  char szModulePath[kMaxPathSize];
  const DWORD dwLength = GetModuleFileNameA(nullptr, szModulePath, kMaxPathSize);
  // A path that filled the buffer was cut (and, before Vista, left unterminated): the
  // folder taken from it would be wrong, so nothing is touched.
  if (dwLength == 0 || dwLength >= kMaxPathSize) return 0;

  char szFolder[kMaxPathSize];
  if (GetModuleFolder(szModulePath, szFolder, sizeof(szFolder)) && szFolder[0] != '\0') {
    SwapProgramFiles(szFolder);
  }
  return 0;
}
