// Operations of the action types that the executor does not perform yet: each one takes
// its action data, does nothing and reports success, so a shortcut of such a type can be
// stored, registered and pressed without effect.
#include "execute.h"

DWORD WINAPI SendEmail_Execute(LPVOID lpActionData) {
  (void)lpActionData;
  return 1;
}

DWORD WINAPI OpenURL_Execute(LPVOID lpActionData) {
  (void)lpActionData;
  return 1;
}

DWORD WINAPI WindowSizing_Execute(LPVOID lpActionData) {
  (void)lpActionData;
  return 1;
}

DWORD WINAPI MDIWindowSizing_Execute(LPVOID lpActionData) {
  (void)lpActionData;
  return 1;
}

DWORD WINAPI DockWindow_Execute(LPVOID lpActionData) {
  (void)lpActionData;
  return 1;
}

DWORD WINAPI CascadeTileMDI_Execute(LPVOID lpActionData) {
  (void)lpActionData;
  return 1;
}

DWORD WINAPI CascadeTileWindows_Execute(LPVOID lpActionData) {
  (void)lpActionData;
  return 1;
}

DWORD WINAPI SizeMoveWindow_Execute(LPVOID lpActionData) {
  (void)lpActionData;
  return 1;
}

DWORD WINAPI PasteText_Execute(LPVOID lpActionData) {
  (void)lpActionData;
  return 1;
}

DWORD WINAPI MakeWindowTopmost_Execute(LPVOID lpActionData) {
  (void)lpActionData;
  return 1;
}

DWORD WINAPI PasteDateTime_Execute(LPVOID lpActionData) {
  (void)lpActionData;
  return 1;
}

