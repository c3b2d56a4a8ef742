// The wizard that creates a shortcut and the property sheet that edits one: the working copy
// of the shortcut, the chain of the wizard's pages, the host of the action type's settings
// page, the writes into the data file and the list, and the layout helpers of the pages.
#include "settings/psheet.h"

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstdio>
#include <cstring>

#include "actions/objects.h"
#include "actions/tabkeys.h"
#include "resources/wizard_ids.h"
#include "settings/changes.h"
#include "settings/settings.h"
#include "settings/wizhdr.h"
#include "store/hotkeys.h"
#include "store/textutil.h"
#include "store/win/records.h"

HOTKEY_RECORD* g_lpstRecordToEdit = nullptr;
void* g_lpObjectDataToEdit = nullptr;
OBJECT_ADDRESSES g_stObjectAddresses = {&g_lpstRecordToEdit, &g_lpObjectDataToEdit};
BOOL g_bIsWizard = FALSE;
BOOL g_bIsFinished = FALSE;
DLGPROC g_pSettingsDialogProc = nullptr;
UINT g_uActionSettingsPage = 0;
int g_nRecordToEditIndex = -1;

namespace {

// The item of the edited record in the shortcut list (property sheet only).
int gs_nItemToEditIndex = -1;

constexpr char kWizardTitle[] = "Keyboard Shortcut Wizard";
constexpr char kSettingsTabTitle[] = "Settings";

struct WizardPageText {
  UINT uTemplate;
  DLGPROC pfnProc;
  const char* lpszHeaderTitle;
  const char* lpszHeaderSubtitle;
};
// The wizard's own pages, by page index.
const WizardPageText kWizardPages[] = {
    {IDD_ACTIONPAGE, ActionPageProc, "Action", "You can choose an action for a new keyboard shortcut."},
    {IDD_KEYSPAGE, KeysPageProc, "Keys", "You can choose keys for the shortcut."},
    {IDD_ICONANDNAMEPAGE, IconAndNamePageProc, "Name and Icon", "You can edit shortcut name and change icon."},
};
constexpr int kNumberOfWizardPages = 3;
static_assert(sizeof(kWizardPages) / sizeof(kWizardPages[0]) == kNumberOfWizardPages);

// The wizard-97 flag as common controls 4.71 to 5.79 know it; later versions moved it.
constexpr DWORD kPshWizard97Ie4 = 0x00002000;
constexpr DWORD kPshWizard97 = 0x01000000;
static_assert(kPshWizard97 == PSH_WIZARD97);

// How the templates are resized and the controls moved (dialog units).
// The old wizard's pages lose the header's 21 units on the left and are as wide as their
// controls (21 to 296 before the move); its sheet takes the size of the first pages, so the
// settings page that comes later fits the same width.
constexpr int kOldWizardNarrowing = -42;
constexpr int kOldWizardShiftX = -21;
constexpr int kSheetNarrowing = -28;
constexpr int kSheetHeightening = 12;
constexpr int kSheetShiftX = -14;
constexpr int kSheetShiftY = 6;

constexpr char kNoPageCaption[] = "Settings Not Available";

void FreeBlock(void* lpBlock) {
  if (lpBlock) HeapFree(GetProcessHeap(), 0, lpBlock);
}

// The type's generic name ("Start Program"), for messages.
void GetTypeName(int nType, LPSTR lpszName, std::size_t cbName) {
  SafeCopy(lpszName, cbName, "");
  if (nType < 0 || static_cast<UINT>(nType) >= g_uNumberOfObjects) return;
  const HOTKEY_OBJECT& stType = g_pHotKeyObjectsTable[nType];
  if (stType.pfnGetRecommendedDescription) stType.pfnGetRecommendedDescription(nullptr, lpszName, cbName);
}

struct SettingsPageData {
  UINT uTemplate = 0;
  DLGPROC pfnProc = nullptr;
  LPCSTR lpszHeaderTitle = "";
  LPCSTR lpszHeaderSubtitle = "";
};

bool GetTypeSettingsPage(int nType, SettingsPageData* lpData) {
  if (nType < 0 || static_cast<UINT>(nType) >= g_uNumberOfObjects) return false;
  const HOTKEY_OBJECT& stType = g_pHotKeyObjectsTable[nType];
  if (!stType.pfnGetSettingsDialogData) return false;
  if (!stType.pfnGetSettingsDialogData(&lpData->uTemplate, &lpData->pfnProc, &lpData->lpszHeaderTitle,
                                       &lpData->lpszHeaderSubtitle)) {
    return false;
  }
  if (!lpData->lpszHeaderTitle) lpData->lpszHeaderTitle = "";
  if (!lpData->lpszHeaderSubtitle) lpData->lpszHeaderSubtitle = "";
  return lpData->pfnProc != nullptr;
}

bool IsWizard97() { return g_ComCtl32Version >= kVersion471; }

// A template copy that the sheet frees when it has closed.
struct TemplateCopies {
  void* lpCopies[4] = {};
  ~TemplateCopies() {
    for (void* lpCopy : lpCopies) FreeBlock(lpCopy);
  }
};

// The name of the record being edited, for the sheet's caption.
void GetWorkingName(LPSTR lpszName, std::size_t cbName) {
  if (!g_lpstRecordToEdit || !GetDescription(g_lpstRecordToEdit, lpszName, cbName)) SafeCopy(lpszName, cbName, "");
}

HOTKEY_RECORD* RecordBeingEdited() {
  if (g_nRecordToEditIndex < 0) return nullptr;
  return GetRecordByNumber(static_cast<DWORD>(g_nRecordToEditIndex));
}

// Offsets of the width and height in a dialog template: extended or classic.
bool TemplateSizeOffsets(const BYTE* lpTemplate, DWORD cbTemplate, std::size_t* lpcxOffset) {
  constexpr std::size_t kExtendedCx = 22;  // dlgVer, signature, helpID, exStyle, style, cDlgItems, x, y
  constexpr std::size_t kClassicCx = 14;   // style, dwExtendedStyle, cdit, x, y
  if (cbTemplate >= kExtendedCx + 4 && lpTemplate[0] == 1 && lpTemplate[1] == 0 && lpTemplate[2] == 0xFF &&
      lpTemplate[3] == 0xFF) {
    *lpcxOffset = kExtendedCx;
    return true;
  }
  if (cbTemplate < kClassicCx + 4) return false;
  *lpcxOffset = kClassicCx;
  return true;
}

void AddToShort(BYTE* lpField, int nChange) {
  short sValue = 0;
  std::memcpy(&sValue, lpField, sizeof(sValue));
  int nValue = sValue + nChange;
  if (nValue < 0) nValue = 0;
  if (nValue > 0x7FFF) nValue = 0x7FFF;
  sValue = static_cast<short>(nValue);
  std::memcpy(lpField, &sValue, sizeof(sValue));
}

}  // namespace

// ---- the page's template -----------------------------------------------------------------

bool IsDialogTemplatePresent(UINT uTemplateId) {
  return FindResourceA(g_hInstance, MAKEINTRESOURCEA(LOWORD(uTemplateId)), MAKEINTRESOURCEA(5)) != nullptr;
}

void ShowNoSettingsPageMessage(HWND hOwner, int nType) {
  char szName[260] = "";
  GetTypeName(nType, szName, sizeof(szName));
  char szText[512] = "";
  SafeFormat(szText, sizeof(szText), "This version of Tavrin has no settings page for the action \"%s\" yet.\n\n%s",
             szName,
             g_bIsWizard ? "Choose another action."
                         : "The shortcut can still be renamed, switched on or off and deleted in the list.");
  MessageBoxA(hOwner, szText, kNoPageCaption, MB_OK | MB_ICONEXCLAMATION);
}

void* LoadAndModifyDialogTemplate(HINSTANCE hInstance, UINT uTemplateId, int nWidthChange, int nHeightChange) {
  HRSRC hInfo = FindResourceA(hInstance, MAKEINTRESOURCEA(LOWORD(uTemplateId)), MAKEINTRESOURCEA(5));
  if (!hInfo) return nullptr;
  const DWORD cbTemplate = SizeofResource(hInstance, hInfo);
  HGLOBAL hResource = LoadResource(hInstance, hInfo);
  const void* lpResource = hResource ? LockResource(hResource) : nullptr;
  if (!lpResource || cbTemplate == 0) return nullptr;
  auto* lpCopy = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, cbTemplate));
  if (!lpCopy) return nullptr;
  std::memcpy(lpCopy, lpResource, cbTemplate);
  std::size_t cxOffset = 0;
  if (!TemplateSizeOffsets(lpCopy, cbTemplate, &cxOffset)) {
    HeapFree(GetProcessHeap(), 0, lpCopy);
    return nullptr;
  }
  AddToShort(lpCopy + cxOffset, nWidthChange);
  AddToShort(lpCopy + cxOffset + 2, nHeightChange);
  return lpCopy;
}

// ---- moving controls ---------------------------------------------------------------------

namespace {

struct MoveOffsets {
  HWND hParent;
  int dx;
  int dy;
};

BOOL CALLBACK MoveControlProc(HWND hChild, LPARAM lParam) {
  const auto* lpOffsets = reinterpret_cast<const MoveOffsets*>(lParam);
  // Only the page's own controls: the children of a control move with it.
  if (GetParent(hChild) != lpOffsets->hParent) return TRUE;
  RECT rc{};
  GetWindowRect(hChild, &rc);
  MapWindowPoints(nullptr, lpOffsets->hParent, reinterpret_cast<POINT*>(&rc), 2);
  SetWindowPos(hChild, nullptr, rc.left + lpOffsets->dx, rc.top + lpOffsets->dy, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

}  // namespace

int MoveAllControls(HWND hWnd, int dx, int dy) {
  RECT rc{0, 0, dx, dy};
  MapDialogRect(hWnd, &rc);
  MoveOffsets stOffsets{hWnd, rc.right, rc.bottom};
  EnumChildWindows(hWnd, MoveControlProc, reinterpret_cast<LPARAM>(&stOffsets));
  return 1;
}

int MoveControl(HWND hDlg, int nId, int dx, int dy, int dwidth, int dheight) {
  HWND hControl = GetDlgItem(hDlg, nId);
  if (!hControl) return 1;
  RECT rc{};
  GetWindowRect(hControl, &rc);
  MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
  SetWindowPos(hControl, nullptr, rc.left + dx, rc.top + dy, rc.right - rc.left + dwidth, rc.bottom - rc.top + dheight,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return 1;
}

bool AnswerHelpMessage(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_HELP) {
    ShowContextHelp(static_cast<HWND>(reinterpret_cast<const HELPINFO*>(lParam)->hItemHandle));
    SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, TRUE);
    return true;
  }
  if (uMsg == WM_CONTEXTMENU) {
    ShowContextHelpMenu(reinterpret_cast<HWND>(wParam));
    SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
    return true;
  }
  return false;
}

void MovePageControlsForHost(HWND hPage) {
  if (!g_bIsWizard) {
    MoveAllControls(hPage, kSheetShiftX, kSheetShiftY);
  } else if (!IsWizard97()) {
    MoveAllControls(hPage, kOldWizardShiftX, 0);
  }
}

// ---- the wizard --------------------------------------------------------------------------

namespace {

// From common controls 5.80 the wizard's header is the program's to draw (settings/wizhdr.h):
// the sheet gets empty header texts and paints only the header's background and bitmap.
bool IsHeaderDrawnHere() { return g_ComCtl32Version >= kVersion580; }
constexpr char kNoHeaderText[] = "";
// The settings page's index in the wizard.
constexpr int kSettingsPageIndex = 3;

void SetPageHeaderText(PROPSHEETPAGEA* lpPage, int nIndex, LPCSTR lpszTitle, LPCSTR lpszSubtitle) {
  if (IsHeaderDrawnHere()) {
    SetWizardHeaderText(nIndex, lpszTitle, lpszSubtitle);
    lpszTitle = kNoHeaderText;
    lpszSubtitle = kNoHeaderText;
  }
  lpPage->pszHeaderTitle = lpszTitle;
  lpPage->pszHeaderSubTitle = lpszSubtitle;
}

int CALLBACK WizardSheetCallback(HWND hWizard, UINT uMsg, LPARAM) {
  if (uMsg == PSCB_INITIALIZED && IsHeaderDrawnHere()) InstallWizardHeader(hWizard);
  return 0;
}

void FillWizardPage(PROPSHEETPAGEA* lpPage, int nIndex, void* lpTemplateCopy) {
  const WizardPageText& stText = kWizardPages[nIndex];
  lpPage->hInstance = g_hInstance;
  lpPage->pfnDlgProc = stText.pfnProc;
  lpPage->pszTitle = kWizardTitle;
  if (IsWizard97()) {
    lpPage->dwSize = sizeof(PROPSHEETPAGEA);
    lpPage->dwFlags = PSP_USETITLE | PSP_USEHEADERTITLE | PSP_USEHEADERSUBTITLE;
    lpPage->pszTemplate = MAKEINTRESOURCEA(stText.uTemplate);
    SetPageHeaderText(lpPage, nIndex, stText.lpszHeaderTitle, stText.lpszHeaderSubtitle);
  } else {
    lpPage->dwSize = PROPSHEETPAGEA_V1_SIZE;
    lpPage->dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    lpPage->pResource = static_cast<LPCDLGTEMPLATEA>(lpTemplateCopy);
  }
}

// The record of a finished wizard goes into the file while the wizard is still open, so that
// a file that cannot take it (a full disk) leaves the user in the wizard with everything
// they entered.
int gs_nAppendedRecord = -1;

}  // namespace

int OpenWizard(HOTKEY_RECORD** lplpstRecord, void** lplpObjectData) {
  *lplpstRecord = nullptr;
  *lplpObjectData = nullptr;
  for (const WizardPageText& stPage : kWizardPages) {
    if (!IsDialogTemplatePresent(stPage.uTemplate)) {
      MessageBoxA(g_hMainWindow, "The Keyboard Shortcut Wizard cannot be shown: one of its pages is missing from this "
                                 "copy of Tavrin.\n\nInstall Tavrin again.",
                  kWizardTitle, MB_OK | MB_ICONSTOP);
      return 0;
    }
  }
  g_lpstRecordToEdit = static_cast<HOTKEY_RECORD*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(HOTKEY_RECORD)));
  if (!g_lpstRecordToEdit) return 0;
  g_lpObjectDataToEdit = nullptr;
  g_bIsFinished = FALSE;
  SetEnabledState(g_lpstRecordToEdit, 1);
  g_stObjectAddresses = {&g_lpstRecordToEdit, &g_lpObjectDataToEdit};
  gs_nAppendedRecord = -1;

  TemplateCopies stCopies;
  if (!IsWizard97()) {
    for (int i = 0; i < kNumberOfWizardPages; ++i) {
      stCopies.lpCopies[i] = LoadAndModifyDialogTemplate(g_hInstance, kWizardPages[i].uTemplate, kOldWizardNarrowing, 0);
      if (!stCopies.lpCopies[i]) {
        HeapFree(GetProcessHeap(), 0, g_lpstRecordToEdit);
        g_lpstRecordToEdit = nullptr;
        return 0;
      }
    }
  }
  PROPSHEETPAGEA arrPages[kNumberOfWizardPages] = {};
  for (int i = 0; i < kNumberOfWizardPages; ++i) FillWizardPage(&arrPages[i], i, stCopies.lpCopies[i]);
  // The sheet steps through the pages by their dwSize: the short pages of old common controls
  // lie back to back.
  BYTE arrShortPages[kNumberOfWizardPages * PROPSHEETPAGEA_V1_SIZE] = {};
  for (int i = 0; i < kNumberOfWizardPages; ++i) {
    std::memcpy(arrShortPages + static_cast<std::size_t>(i) * PROPSHEETPAGEA_V1_SIZE, &arrPages[i], PROPSHEETPAGEA_V1_SIZE);
  }

  PROPSHEETHEADERA stHeader{};
  HBITMAP hHeaderBitmap = nullptr;
  stHeader.hwndParent = g_hMainWindow;
  stHeader.hInstance = g_hInstance;
  stHeader.nPages = kNumberOfWizardPages;
  stHeader.nStartPage = 0;
  stHeader.ppsp = IsWizard97() ? arrPages : reinterpret_cast<LPCPROPSHEETPAGEA>(arrShortPages);
  if (g_ComCtl32Version >= kVersion580) {
    stHeader.dwSize = sizeof(PROPSHEETHEADERA);
    stHeader.dwFlags = kPshWizard97 | PSH_HEADER | PSH_WIZARDCONTEXTHELP | PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    stHeader.pfnCallback = WizardSheetCallback;
    // A loaded bitmap: some hosts draw no header from a resource id.
    hHeaderBitmap = static_cast<HBITMAP>(
        LoadImageA(g_hInstance, MAKEINTRESOURCEA(IDB_WIZARDHEADER), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (hHeaderBitmap) {
      stHeader.dwFlags |= PSH_USEHBMHEADER;
      stHeader.hbmHeader = hHeaderBitmap;
    }
  } else if (IsWizard97()) {
    stHeader.dwSize = sizeof(PROPSHEETHEADERA);
    stHeader.dwFlags = kPshWizard97Ie4 | PSH_PROPSHEETPAGE;
  } else {
    stHeader.dwSize = PROPSHEETHEADERA_V1_SIZE;
    stHeader.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE;
  }
  g_bIsWizard = TRUE;
  PropertySheetA(&stHeader);
  g_bIsWizard = FALSE;
  if (hHeaderBitmap) DeleteObject(hHeaderBitmap);

  if (g_bIsFinished) {
    *lplpstRecord = g_lpstRecordToEdit;
    *lplpObjectData = g_lpObjectDataToEdit;
  } else {
    FreeBlock(g_lpstRecordToEdit);
    FreeBlock(g_lpObjectDataToEdit);
  }
  g_lpstRecordToEdit = nullptr;
  g_lpObjectDataToEdit = nullptr;
  return g_bIsFinished ? 1 : 0;
}

int AppendWizardRecord() {
  if (!g_lpstRecordToEdit) return 0;
  if (!g_lpObjectDataToEdit) g_lpstRecordToEdit->dwActionDataSize = 0;
  const DWORD dwNumber = GetNumberOfRecords();
  const RECORD_EDIT stEdit = AppendRecordEdit(g_lpstRecordToEdit, g_lpObjectDataToEdit);
  if (!CommitChange(kChangeNewShortcut, &stEdit, 1)) return 0;
  gs_nAppendedRecord = static_cast<int>(dwNumber);
  return 1;
}

int AddNewObject() {
  HOTKEY_RECORD* lpRecord = nullptr;
  void* lpObjectData = nullptr;
  if (!OpenWizard(&lpRecord, &lpObjectData)) return 0;
  // Finish has put the record into the file (AppendWizardRecord); a wizard that finished
  // without it (no file to write to) adds nothing.
  const int nRecord = gs_nAppendedRecord;
  gs_nAppendedRecord = -1;
  if (nRecord >= 0) Send_WM_DATAFILEUPDATED();
  FreeBlock(lpRecord);
  FreeBlock(lpObjectData);
  HOTKEY_RECORD* lpNewRecord = nRecord >= 0 ? GetRecordByNumber(static_cast<DWORD>(nRecord)) : nullptr;
  if (!lpNewRecord || !ShowNewRecordInListView(lpNewRecord)) return 0;
  return 1;
}

int AddSettingsPages(HWND hWizard, int nActionType) {
  SettingsPageData stPage;
  if (!GetTypeSettingsPage(nActionType, &stPage)) return 0;
  g_pSettingsDialogProc = stPage.pfnProc;
  g_stObjectAddresses = {&g_lpstRecordToEdit, &g_lpObjectDataToEdit};
  PROPSHEETPAGEA stSheetPage{};
  stSheetPage.hInstance = g_hInstance;
  stSheetPage.pszTemplate = MAKEINTRESOURCEA(LOWORD(stPage.uTemplate));
  stSheetPage.pfnDlgProc = SettingsPageProc;
  stSheetPage.pszTitle = kWizardTitle;
  stSheetPage.lParam = reinterpret_cast<LPARAM>(&g_stObjectAddresses);
  if (IsWizard97()) {
    stSheetPage.dwSize = sizeof(PROPSHEETPAGEA);
    stSheetPage.dwFlags = PSP_USETITLE | PSP_USEHEADERTITLE | PSP_USEHEADERSUBTITLE;
    SetPageHeaderText(&stSheetPage, kSettingsPageIndex, stPage.lpszHeaderTitle, stPage.lpszHeaderSubtitle);
  } else {
    stSheetPage.dwSize = PROPSHEETPAGEA_V1_SIZE;
    stSheetPage.dwFlags = PSP_USETITLE;
  }
  HPROPSHEETPAGE hPage = CreatePropertySheetPageA(&stSheetPage);
  if (!hPage) return 0;
  if (!SendMessageA(hWizard, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(hPage))) {
    DestroyPropertySheetPage(hPage);
    return 0;
  }
  return static_cast<int>(stPage.uTemplate);
}

int ChooseActionType(HWND hWizard, int nActionType) {
  if (nActionType < 0 || static_cast<UINT>(nActionType) >= g_uNumberOfObjects || !g_lpstRecordToEdit) return -1;
  const Guid& guidType = g_pHotKeyObjectsTable[nActionType].guidObject;
  if (g_uActionSettingsPage != 0 && GuidEqual(g_lpstRecordToEdit->guidActionType, guidType)) {
    return static_cast<int>(g_uActionSettingsPage);
  }
  // A type whose page is not built yet: say so, and leave the wizard as it was.
  SettingsPageData stPage;
  if (!GetTypeSettingsPage(nActionType, &stPage) || !IsDialogTemplatePresent(stPage.uTemplate)) {
    ShowNoSettingsPageMessage(hWizard, nActionType);
    return -1;
  }
  if (!GuidIsNull(g_lpstRecordToEdit->guidActionType) && g_uActionSettingsPage != 0) {
    FreeBlock(g_lpObjectDataToEdit);
    g_lpObjectDataToEdit = nullptr;
    g_lpstRecordToEdit->dwActionDataSize = 0;
    SendMessageA(hWizard, PSM_REMOVEPAGE, kNumberOfWizardPages, 0);
    g_uActionSettingsPage = 0;
    // No type until the new page is in: a failed insertion leaves no stale type behind.
    g_lpstRecordToEdit->guidActionType = Guid{};
  }
  const int nTemplate = AddSettingsPages(hWizard, nActionType);
  if (nTemplate == 0) return -1;
  g_uActionSettingsPage = static_cast<UINT>(nTemplate);
  g_lpstRecordToEdit->guidActionType = guidType;
  return nTemplate;
}

// ---- the settings page's host -------------------------------------------------------------

namespace {

LRESULT SettingsPage_WM_NOTIFY(HWND hDlg, const NMHDR* lpHeader, bool* lpbHandled) {
  HWND hSheet = GetParent(hDlg);
  *lpbHandled = true;
  switch (lpHeader->code) {
    case PSN_SETACTIVE:
      if (!g_bIsWizard) break;
      PostMessageA(hSheet, PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_NEXT);
      return 0;
    case PSN_WIZNEXT:
      if (!g_bIsWizard) break;
      if (IsWizard97()) return IDD_KEYSPAGE;
      PostMessageA(hSheet, PSM_SETCURSEL, 1, 0);
      return -1;
    case PSN_WIZBACK:
      if (!g_bIsWizard) break;
      if (IsWizard97()) return IDD_ACTIONPAGE;
      PostMessageA(hSheet, PSM_SETCURSEL, 0, 0);
      return -1;
    case PSN_APPLY: {
      if (g_bIsWizard) break;
      const BusyScope stBusy;
      // A file that cannot take the new data keeps the sheet open with it.
      return ApplyActionSettings(hDlg) ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
    }
    default: break;
  }
  *lpbHandled = false;
  return 0;
}

}  // namespace

INT_PTR CALLBACK SettingsPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const INT_PTR nResult = g_pSettingsDialogProc ? g_pSettingsDialogProc(hDlg, uMsg, wParam, lParam) : FALSE;
  if (nResult && uMsg != WM_INITDIALOG) return TRUE;
  switch (uMsg) {
    case WM_INITDIALOG:
      MovePageControlsForHost(hDlg);
      LetTabLeaveMultilineBoxes(hDlg);
      return FALSE;
    case WM_NOTIFY: {
      bool bHandled = false;
      const LRESULT lResult = SettingsPage_WM_NOTIFY(hDlg, reinterpret_cast<const NMHDR*>(lParam), &bHandled);
      if (!bHandled) return FALSE;
      SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, lResult);
      return TRUE;
    }
    default: return FALSE;
  }
}

// ---- the property sheet ----------------------------------------------------------------------

int EditObject() {
  if (!g_hListView) return 1;
  const int iItem =
      static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  if (iItem < 0) return 1;
  const DWORD dwRecord = GetListViewItemRecord(iItem);
  if (dwRecord == 0xFFFFFFFF) return 1;
  const HOTKEY_RECORD* lpRecord = GetRecordByNumber(dwRecord);
  if (!lpRecord) return 1;
  gs_nItemToEditIndex = iItem;
  g_nRecordToEditIndex = static_cast<int>(dwRecord);

  auto* lpRecordCopy = static_cast<HOTKEY_RECORD*>(HeapAlloc(GetProcessHeap(), 0, sizeof(HOTKEY_RECORD)));
  const DWORD cbData = lpRecord->dwActionDataSize;
  // Never a null block in the sheet: the settings page takes null for a new shortcut.
  void* lpDataCopy = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cbData ? cbData : 1);
  if (!lpRecordCopy || !lpDataCopy) {
    FreeBlock(lpRecordCopy);
    FreeBlock(lpDataCopy);
    return 1;
  }
  std::memcpy(lpRecordCopy, lpRecord, sizeof(HOTKEY_RECORD));
  if (cbData) std::memcpy(lpDataCopy, GetRecordActionData(lpRecord), cbData);
  OpenPropertySheet(&lpRecordCopy, &lpDataCopy);
  FreeBlock(lpRecordCopy);
  FreeBlock(lpDataCopy);
  g_nRecordToEditIndex = -1;
  gs_nItemToEditIndex = -1;
  return 1;
}

int OpenPropertySheet(HOTKEY_RECORD** lplpstRecord, void** lplpObjectData) {
  g_lpstRecordToEdit = *lplpstRecord;
  g_lpObjectDataToEdit = *lplpObjectData;
  g_bIsFinished = FALSE;
  const int nType = g_lpstRecordToEdit ? FindObjectPointers(g_lpstRecordToEdit->guidActionType) : -1;
  SettingsPageData stPage;
  if (nType < 0 || !GetTypeSettingsPage(nType, &stPage)) {
    g_lpstRecordToEdit = nullptr;
    g_lpObjectDataToEdit = nullptr;
    return 0;
  }
  if (!IsDialogTemplatePresent(stPage.uTemplate)) {
    ShowNoSettingsPageMessage(g_hMainWindow, nType);
    g_lpstRecordToEdit = nullptr;
    g_lpObjectDataToEdit = nullptr;
    return 0;
  }
  g_pSettingsDialogProc = stPage.pfnProc;
  TemplateCopies stCopies;
  const UINT arrTemplates[3] = {IDD_ICONANDNAMEPAGE, IDD_KEYSPAGE, stPage.uTemplate};
  const DLGPROC arrProcs[3] = {IconAndNamePageProc, KeysPageProc, SettingsPageProc};
  PROPSHEETPAGEA arrPages[3] = {};
  bool bOk = true;
  g_stObjectAddresses = {&g_lpstRecordToEdit, &g_lpObjectDataToEdit};
  for (int i = 0; i < 3; ++i) {
    stCopies.lpCopies[i] = LoadAndModifyDialogTemplate(g_hInstance, arrTemplates[i], kSheetNarrowing, kSheetHeightening);
    if (!stCopies.lpCopies[i]) bOk = false;
    arrPages[i].dwSize = sizeof(PROPSHEETPAGEA);
    arrPages[i].dwFlags = PSP_DLGINDIRECT;
    arrPages[i].hInstance = g_hInstance;
    arrPages[i].pResource = static_cast<LPCDLGTEMPLATEA>(stCopies.lpCopies[i]);
    arrPages[i].pfnDlgProc = arrProcs[i];
  }
  arrPages[2].dwFlags |= PSP_USETITLE;
  arrPages[2].pszTitle = kSettingsTabTitle;
  arrPages[2].lParam = reinterpret_cast<LPARAM>(&g_stObjectAddresses);
  if (bOk) {
    char szCaption[kDescriptionSize] = "";
    GetWorkingName(szCaption, sizeof(szCaption));
    PROPSHEETHEADERA stHeader{};
    stHeader.dwSize = sizeof(PROPSHEETHEADERA);
    stHeader.dwFlags = PSH_PROPSHEETPAGE | PSH_PROPTITLE;
    stHeader.hwndParent = g_hMainWindow;
    stHeader.hInstance = g_hInstance;
    stHeader.pszCaption = szCaption;
    stHeader.nPages = 3;
    stHeader.nStartPage = 0;
    stHeader.ppsp = arrPages;
    g_bIsWizard = FALSE;
    PropertySheetA(&stHeader);
    // OK: the pages have written; the executor hears of it before the sheet's caller goes on.
    NotifyExecutorOfAppliedPages();
  }
  // A settings page may have replaced the action data block.
  *lplpstRecord = g_lpstRecordToEdit;
  *lplpObjectData = g_lpObjectDataToEdit;
  g_lpstRecordToEdit = nullptr;
  g_lpObjectDataToEdit = nullptr;
  return bOk ? 1 : 0;
}

// ---- applying ----------------------------------------------------------------------------------

namespace {
// A page has written the file and the executor has not been told yet.
bool gs_bExecutorReloadPending = false;
}  // namespace

// The sheet sends PSN_APPLY to every page in turn within one press of OK or Apply: the executor
// is told once, when they have all written (its reload of a large file takes long).
void RequestExecutorReload() {
  if (gs_bExecutorReloadPending) return;
  gs_bExecutorReloadPending = true;
  PostMessageA(g_hMainWindow, WM_APP_NOTIFYEXECUTOR, 0, 0);
}

void NotifyExecutorOfAppliedPages() {
  if (!gs_bExecutorReloadPending) return;
  gs_bExecutorReloadPending = false;
  Send_WM_DATAFILEUPDATED();
}

namespace {

constexpr int kSheetPages = 3;

// The sheet tells its pages of an OK or Apply in page order, and only the pages it has
// created: the last of them is the one that writes.
bool IsLastPageToApply(HWND hPage) {
  HWND hSheet = GetParent(hPage);
  const auto iIndex = static_cast<int>(SendMessageA(hSheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(hPage), 0));
  if (iIndex < 0) return true;
  for (int i = iIndex + 1; i < kSheetPages; ++i) {
    if (SendMessageA(hSheet, PSM_INDEXTOHWND, static_cast<WPARAM>(i), 0)) return false;
  }
  return true;
}

// The list shows the record as the file now holds it: name, keys, action, icon, check box.
void ShowAppliedRecordInList() {
  if (gs_nItemToEditIndex < 0 || g_nRecordToEditIndex < 0) return;
  RefreshListViewRecord(static_cast<DWORD>(g_nRecordToEditIndex));
  SetItemStatusbarText();
}

// OK or Apply, once every page has put its values into the working copy: the record is
// replaced whole, as one change, so that the file holds either all of the sheet's changes or
// none. When the store refuses (it has told the user), the sheet stays open with the user's
// values, and the list and the executor keep what the file holds.
int CommitSheet(HWND hSheet) {
  if (!RecordBeingEdited() || !g_lpstRecordToEdit) return 0;
  HOTKEY_RECORD stNew;
  std::memcpy(&stNew, g_lpstRecordToEdit, sizeof stNew);
  stNew.dwActionDataSize = g_lpObjectDataToEdit ? g_lpstRecordToEdit->dwActionDataSize : 0;
  const RECORD_EDIT stEdit = ReplaceRecordEdit(static_cast<DWORD>(g_nRecordToEditIndex), &stNew, g_lpObjectDataToEdit);
  bool bChanged = false;
  if (!CommitChange(kChangeProperties, &stEdit, 1, &bChanged)) return 0;
  const HOTKEY_RECORD* lpRecord = RecordBeingEdited();
  if (!lpRecord) return 0;
  char szName[kDescriptionSize] = "";
  if (!GetDescription(lpRecord, szName, sizeof(szName))) szName[0] = '\0';
  SendMessageA(hSheet, PSM_SETTITLE, PSH_PROPTITLE, reinterpret_cast<LPARAM>(szName));
  if (!bChanged) return 1;
  ShowAppliedRecordInList();
  RequestExecutorReload();
  return 1;
}

int ApplySheetPage(HWND hPage) {
  if (g_bIsWizard || !IsLastPageToApply(hPage)) return 1;
  return CommitSheet(GetParent(hPage));
}

}  // namespace

int ApplyGeneralSettings(HWND hPage) { return ApplySheetPage(hPage); }

int ApplyKeysSettings(HWND hPage) { return ApplySheetPage(hPage); }

int ApplyActionSettings(HWND hPage) { return ApplySheetPage(hPage); }

// ---- links -------------------------------------------------------------------------------------

COLORREF GetHyperlinkColor() {
  constexpr COLORREF kMagenta = RGB(255, 0, 255);
  HKEY hKey = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\Settings", 0, KEY_QUERY_VALUE,
                    &hKey) != ERROR_SUCCESS) {
    return kMagenta;
  }
  char szValue[64] = "";
  DWORD dwType = 0;
  DWORD cbValue = sizeof(szValue) - 1;
  const LONG lResult =
      RegQueryValueExA(hKey, "Anchor Color", nullptr, &dwType, reinterpret_cast<BYTE*>(szValue), &cbValue);
  RegCloseKey(hKey);
  if (lResult != ERROR_SUCCESS || dwType != REG_SZ) return kMagenta;
  szValue[cbValue < sizeof(szValue) ? cbValue : sizeof(szValue) - 1] = '\0';
  int nRed = 0;
  int nGreen = 0;
  int nBlue = 0;
  if (std::sscanf(szValue, "%d,%d,%d", &nRed, &nGreen, &nBlue) != 3) return kMagenta;
  const auto InRange = [](int n) { return n >= 0 && n <= 255; };
  if (!InRange(nRed) || !InRange(nGreen) || !InRange(nBlue)) return kMagenta;
  return RGB(nRed, nGreen, nBlue);
}

HCURSOR LoadHandCursor() {
  return static_cast<HCURSOR>(
      LoadImageA(g_hInstance, MAKEINTRESOURCEA(IDC_HANDCURSOR), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}
