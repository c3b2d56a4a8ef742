// What every settings page of an action type shares with the wizard and the property sheet
// that host it: the page parameter and the context help.
#pragma once

#include <windows.h>

struct HOTKEY_RECORD;

// The page parameter (the lParam of a settings page's property sheet page): the addresses of
// the two variables that hold the shortcut being edited, so that a page can read both blocks
// and replace the action data block by one of another length.
struct OBJECT_ADDRESSES {
  HOTKEY_RECORD** lplpstRecordToEdit;  // the 560-byte fixed part
  void** lplpObjectDataToEdit;         // the action data block; null for a new shortcut
};

// Pairs of control id and help topic id, ended by a pair of zeros; topic -1: no help.
extern const DWORD g_arrContextHelpIDs[];

// WM_HELP: the item handle of the help request. Never blocks. 1.
int ShowContextHelp(HWND hControl);
// WM_CONTEXTMENU: the window of the message ("What's This?" for that control). 1.
int ShowContextHelpMenu(HWND hWnd);
