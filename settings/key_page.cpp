// The Keys page of the wizard and the property sheet.
#include "settings/psheet.h"

INT_PTR CALLBACK KeysPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
