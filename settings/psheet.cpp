// The wizard and the property sheet.
#include "settings/psheet.h"

HOTKEY_RECORD* g_lpstRecordToEdit = nullptr;
void* g_lpObjectDataToEdit = nullptr;
OBJECT_ADDRESSES g_stObjectAddresses = {&g_lpstRecordToEdit, &g_lpObjectDataToEdit};
BOOL g_bIsWizard = FALSE;
BOOL g_bIsFinished = FALSE;
DLGPROC g_pSettingsDialogProc = nullptr;
UINT g_uActionSettingsPage = 0;
int g_nRecordToEditIndex = -1;

int AddNewObject() { return 0; }
int EditObject() { return 1; }
int OpenWizard(HOTKEY_RECORD**, void**) { return 0; }
int OpenPropertySheet(HOTKEY_RECORD**, void**) { return 0; }
int ApplyGeneralSettings() { return 1; }
int ApplyKeysSettings() { return 1; }
int ApplyActionSettings() { return 1; }
int AddSettingsPages(HWND, int) { return 0; }
INT_PTR CALLBACK SettingsPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
void* LoadAndModifyDialogTemplate(HINSTANCE, UINT, int, int) { return nullptr; }
int MoveAllControls(HWND, int, int) { return 1; }
int MoveControl(HWND, int, int, int, int, int) { return 1; }
INT_PTR CALLBACK ActionPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK IconAndNamePageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
COLORREF GetHyperlinkColor() { return RGB(0, 0, 255); }
HCURSOR LoadHandCursor() { return LoadCursorA(nullptr, IDC_ARROW); }
