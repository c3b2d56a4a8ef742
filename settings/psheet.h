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

// A page's OK or Apply (PSN_APPLY of the General, Keys and settings page), once the page has put
// its values into the working copy. The last page the sheet tells writes the whole record as one
// change of the file, updates the list and the sheet's caption and asks for the executor's
// reload (RequestExecutorReload), so that one OK is one write and one reload. 0 when the store
// refused the change: the page answers PSNRET_INVALID_NOCHANGEPAGE and the sheet stays open.
int ApplyGeneralSettings(HWND hPage);
int ApplyKeysSettings(HWND hPage);
int ApplyActionSettings(HWND hPage);

// The property sheet tells the executor once per OK or Apply, after every page has written:
// the applies ask for it, the main window (WM_APP_NOTIFYEXECUTOR, posted) or the sheet's end
// sends it.
inline constexpr UINT WM_APP_NOTIFYEXECUTOR = WM_APP + 101;
void RequestExecutorReload();
void NotifyExecutorOfAppliedPages();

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

// The user's link colour ("Anchor Color" of the browser's settings; magenta when it is missing
// or unreadable) and the program's hand cursor of links (cursor 243, default size); the
// cursor is shared and never destroyed by its users.
COLORREF GetHyperlinkColor();
HCURSOR LoadHandCursor();

// ---- what the host's own pages share (psheet.cpp) ----

// Whether this program has the dialog template (a type's settings page exists when its
// template does).
bool IsDialogTemplatePresent(UINT uTemplateId);
// The message for an action type whose settings page this program does not have.
void ShowNoSettingsPageMessage(HWND hOwner, int nActionType);
// The Action page's Next with type nActionType chosen: keeps, replaces or inserts the
// settings page. The template id to jump to, or -1 to stay (the user has been told why).
int ChooseActionType(HWND hWizard, int nActionType);
// The wizard's Finish: appends the working copy to the data file while the wizard is still
// open. 0 when the file could not take it (the store has told the user); the wizard stays.
int AppendWizardRecord();
// WM_HELP and WM_CONTEXTMENU of the host's own pages and dialogs: the context help of the
// control, with the reply stored (TRUE for WM_HELP, 0 for the menu). True when the message was
// one of the two.
bool AnswerHelpMessage(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// A page's WM_INITDIALOG layout: moved for the property sheet, or for the wizard of common
// controls older than 4.71; unchanged in the wizard-97.
void MovePageControlsForHost(HWND hPage);
