// Windows Shell actions: start a program (or bring its running copy to the front), open a
// folder, open a document.
#include "execute.h"

DWORD WINAPI StartProgram_Execute(LPVOID lpActionData) {
  (void)lpActionData;
  return 1;
}

DWORD WINAPI OpenFolder_Execute(LPVOID lpActionData) {
  (void)lpActionData;
  return 1;
}

DWORD WINAPI OpenDoc_Execute(LPVOID lpActionData) {
  (void)lpActionData;
  return 1;
}
