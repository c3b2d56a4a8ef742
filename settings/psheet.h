// The wizard that creates a shortcut and the property sheet that edits one: the working copy
// of the shortcut that their pages edit, and what the pages call of the host.
#pragma once

#include <windows.h>

#include "actions/pages.h"

struct HOTKEY_RECORD;

// The working copy: the record's fixed part and its action data (null until a settings page
// has been left in the wizard). Both on the process heap.
extern HOTKEY_RECORD* g_lpstRecordToEdit;
extern void* g_lpObjectDataToEdit;
extern OBJECT_ADDRESSES g_stObjectAddresses;
extern BOOL g_bIsWizard;                 // 1 while the wizard runs, 0 in the property sheet
extern BOOL g_bIsFinished;               // the wizard's Finish was accepted
extern DLGPROC g_pSettingsDialogProc;    // the current type's settings page procedure
extern UINT g_uActionSettingsPage;       // template id of the wizard's settings page; 0 before any
extern int g_nRecordToEditIndex;         // property sheet: the record number being edited

// Main window commands "&New Shortcut..." and "P&roperties".
int AddNewObject();
int EditObject();
int OpenWizard(HOTKEY_RECORD** lplpstRecord, void** lplpObjectData);
int OpenPropertySheet(HOTKEY_RECORD** lplpstRecord, void** lplpObjectData);

// Each writes one page's fields from the working copy into the data file and the list.
int ApplyGeneralSettings();
int ApplyKeysSettings();
int ApplyActionSettings();

int AddSettingsPages(HWND hWizard, int nActionType);
INT_PTR CALLBACK SettingsPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// A heap copy of an extended dialog template with its width and height changed (dialog
// units); null on failure. The caller frees it with HeapFree.
void* LoadAndModifyDialogTemplate(HINSTANCE hInstance, UINT uTemplateId, int nWidthChange, int nHeightChange);
int MoveAllControls(HWND hWnd, int dx, int dy);
int MoveControl(HWND hDlg, int nId, int dx, int dy, int dwidth, int dheight);

// The pages.
INT_PTR CALLBACK ActionPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK KeysPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK IconAndNamePageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The colour of links (the system's hot-tracking colour, or the shell's link colour) and the
// hand cursor of links; the cursor is shared and never destroyed by its users.
COLORREF GetHyperlinkColor();
HCURSOR LoadHandCursor();
