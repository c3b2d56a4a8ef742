// The Name and Icon page: the last page of the wizard and the "General" page of the property
// sheet. It edits the shortcut's name, icon and (in the sheet) its active state, and proposes
// the action's default name and icon for as long as the user keeps them.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include "actions/objects.h"
#include "actions/tools.h"
#include "resources/wizard_ids.h"
#include "settings/chngicon.h"
#include "settings/psheet.h"
#include "settings/settings.h"
#include "store/textutil.h"
#include "store/win/records.h"

namespace {

// Works on the shared record g_lpstRecordToEdit. Icon and active state go into that record as soon
// as the user changes them, while the name stays in its edit box until AcceptName stores it on
// Finish or Apply. When the page is left, two flags note whether name and icon still equal the
// action's proposals; on return, and on Apply, RefreshDefaults uses them to renew just those
// values. IconAndNamePageProc hands the messages to the handlers and passes their results back
// through DWLP_MSGRESULT.
HWND gs_hIconAndNamePage = nullptr;
Guid gs_guidCurrentAction{};
BOOL gs_bWasDefaultDescription = FALSE;
BOOL gs_bWasDefaultIcon = FALSE;
// Set while the page fills its own controls: that is no change of the user's.
bool gs_bFilling = false;

constexpr int kNameLimit = 255;
constexpr int kButtonsRiseInWizard = 46;

void MarkChanged(HWND hDlg) {
  // PSM_CHANGED enables the sheet's Apply button; a wizard has none.
  if (!g_bIsWizard && !gs_bFilling) SendMessageA(GetParent(hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
}

void ReadNameBox(HWND hDlg, char (&szName)[kDescriptionSize]) {
  szName[0] = '\0';
  GetDlgItemTextA(hDlg, IDC_NAMEBOX, szName, static_cast<int>(sizeof(szName)));
}

void RecommendedName(char (&szName)[kDescriptionSize]) {
  szName[0] = '\0';
  // A failed call may have left part of a text in the buffer, so it is emptied again.
  if (!GetRecommendedDescriptionEx(g_lpstRecordToEdit, g_lpObjectDataToEdit, szName, sizeof(szName))) szName[0] = '\0';
}

// Trims a copy, so a name of blanks alone is refused while the text in the box stays as typed.
int IsNameCorrect(HWND hDlg) {
  char szName[kDescriptionSize];
  ReadNameBox(hDlg, szName);
  TrimString(szName, sizeof(szName));
  return szName[0] != '\0';
}

int CheckName(HWND hDlg) {
  if (IsNameCorrect(hDlg)) return 1;
  // The focus moves before the message appears, so the user can type as soon as it is closed.
  SetFocus(GetDlgItem(hDlg, IDC_NAMEBOX));
  MessageBoxA(hDlg, "Please enter name for keyboard shortcut.", "Problem with Name", MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

// Compares the untrimmed text with regard to case: a changed capital or an added blank makes the
// name the user's own.
int IsNameDefault(HWND hDlg) {
  char szName[kDescriptionSize];
  char szRecommended[kDescriptionSize];
  ReadNameBox(hDlg, szName);
  RecommendedName(szRecommended);
  return lstrcmpA(szName, szRecommended) == 0 ? 1 : 0;
}

// Both the file, compared without regard to case, and the index must match. If there is no
// proposal or the record's icon cannot be read, the icon does not count as default.
int IsIconDefault() {
  char szRecommended[kIconFileSize] = "";
  int iRecommended = 0;
  if (!GetRecommendedIconEx(g_lpstRecordToEdit, g_lpObjectDataToEdit, szRecommended, sizeof(szRecommended),
                            &iRecommended)) {
    return 0;
  }
  char szIconFile[kIconFileSize] = "";
  int iIconIndex = 0;
  if (!GetHotKeyIcon(g_lpstRecordToEdit, szIconFile, sizeof(szIconFile), &iIconIndex)) return 0;
  return lstrcmpiA(szIconFile, szRecommended) == 0 && iIconIndex == iRecommended ? 1 : 0;
}

void EnableDefNameButton(HWND hDlg) { EnableWindow(GetDlgItem(hDlg, IDC_DEFAULTNAME), !IsNameDefault(hDlg)); }
void EnableDefIconButton(HWND hDlg) { EnableWindow(GetDlgItem(hDlg, IDC_DEFAULTICON), !IsIconDefault()); }

void SetWizardButtons(HWND hDlg) {
  // Finish is enabled once the name has a visible character; until then it is shown disabled. Back
  // remains available in both cases.
  SendMessageA(GetParent(hDlg), PSM_SETWIZBUTTONS, 0,
               IsNameCorrect(hDlg) ? (PSWIZB_BACK | PSWIZB_FINISH) : (PSWIZB_BACK | PSWIZB_DISABLEDFINISH));
}

void SetDefaultDescription(HWND hDlg) {
  char szRecommended[kDescriptionSize];
  RecommendedName(szRecommended);
  SetDlgItemTextA(hDlg, IDC_NAMEBOX, szRecommended);
}

void ChangeShortcutIcon(HWND hDlg, LPCSTR lpszIconFile, int iIconIndex) {
  HICON hLarge = nullptr;
  LoadItemIcon(iIconIndex, lpszIconFile, &hLarge, nullptr);
  // STM_SETICON returns the picture shown before. The page owns it, so it is destroyed here or one
  // icon would be lost with each change.
  auto hOld = reinterpret_cast<HICON>(
      SendDlgItemMessageA(hDlg, IDC_ICONPICTURE, STM_SETICON, reinterpret_cast<WPARAM>(hLarge), 0));
  if (hOld && hOld != hLarge) DestroyIcon(hOld);
  SetHotKeyIcon(g_lpstRecordToEdit, lpszIconFile, iIconIndex);
  // Must follow SetHotKeyIcon, because IsIconDefault reads the icon from the record.
  EnableDefIconButton(hDlg);
}

void SetDefaultIcon(HWND hDlg) {
  char szRecommended[kIconFileSize] = "";
  int iRecommended = -kDefaultItemIconId;
  if (!GetRecommendedIconEx(g_lpstRecordToEdit, g_lpObjectDataToEdit, szRecommended, sizeof(szRecommended),
                            &iRecommended)) {
    // Without a proposal both picture and record keep what they have.
    return;
  }
  ChangeShortcutIcon(hDlg, szRecommended, iRecommended);
}

// Replaces name and icon by the current proposals where they were the proposals when the page
// was last left (the settings page may have changed the action since).
void RefreshDefaults(HWND hDlg) {
  // If the name was the proposal on leaving and the action has changed since, the box no longer
  // matches and is refilled. A name typed by the user left its flag at FALSE and is kept.
  if (gs_bWasDefaultIcon && !IsIconDefault()) SetDefaultIcon(hDlg);
  if (gs_bWasDefaultDescription && !IsNameDefault(hDlg)) SetDefaultDescription(hDlg);
}

void IconAndNamePage_WM_INITDIALOG(HWND hDlg) {
  // Setting the text sends EN_CHANGE at once, from inside the call. The flag stops that from
  // enabling Apply before the user has done anything.
  gs_bFilling = true;
  SendDlgItemMessageA(hDlg, IDC_NAMEBOX, EM_LIMITTEXT, kNameLimit, 0);
  // Nothing has been compared yet, so the first activation must not take name or icon for a
  // proposal to be renewed.
  gs_bWasDefaultIcon = FALSE;
  gs_bWasDefaultDescription = FALSE;
  if (g_bIsWizard) {
    gs_guidCurrentAction = Guid{};
    // A new shortcut is always active: the check box and its text are not shown.
    for (int nId : {IDC_ACTIVETEXT, IDC_ACTIVECHECK, IDC_NAMESEPARATOR}) {
      HWND hControl = GetDlgItem(hDlg, nId);
      if (hControl) DestroyWindow(hControl);
    }
    RECT rc{0, 0, 0, kButtonsRiseInWizard};
    // Turns dialog units into pixels, so the shift follows the dialog font: where 8 vertical units
    // are 16 pixels, 46 become 92.
    MapDialogRect(hDlg, &rc);
    MoveControl(hDlg, IDC_DEFAULTICON, 0, -rc.bottom, 0, 0);
    MoveControl(hDlg, IDC_CHANGEICON, 0, -rc.bottom, 0, 0);
    HWND hDefaultIcon = GetDlgItem(hDlg, IDC_DEFAULTICON);
    // WS_GROUP starts a new group at this button, which is where arrow-key movement between
    // controls stops.
    SetWindowLongPtrA(hDefaultIcon, GWL_STYLE, GetWindowLongPtrA(hDefaultIcon, GWL_STYLE) | WS_GROUP);
  } else {
    char szName[kDescriptionSize] = "";
    if (!GetDescription(g_lpstRecordToEdit, szName, sizeof(szName))) szName[0] = '\0';
    SetDlgItemTextA(hDlg, IDC_NAMEBOX, szName);
    char szIconFile[kIconFileSize] = "";
    int iIconIndex = -kDefaultItemIconId;
    if (!GetHotKeyIcon(g_lpstRecordToEdit, szIconFile, sizeof(szIconFile), &iIconIndex)) szIconFile[0] = '\0';
    ChangeShortcutIcon(hDlg, szIconFile, iIconIndex);
    CheckDlgButton(hDlg, IDC_ACTIVECHECK, GetEnabledState(g_lpstRecordToEdit) ? BST_CHECKED : BST_UNCHECKED);
    EnableDefNameButton(hDlg);
  }
  MovePageControlsForHost(hDlg);
  gs_bFilling = false;
}

void IconAndNamePage_WM_COMMAND(HWND hDlg, WORD wId, WORD wCode, bool* lpbHandled) {
  *lpbHandled = true;
  switch (wId) {
    case IDC_NAMEBOX:
      // Other notifications of the box leave the switch and are reported as not handled.
      if (wCode != EN_CHANGE) break;
      EnableDefNameButton(hDlg);
      if (g_bIsWizard) SetWizardButtons(hDlg);
      MarkChanged(hDlg);
      return;
    case IDC_DEFAULTNAME:
      if (wCode != BN_CLICKED) break;
      // The focus leaves the button first: filling the box raises EN_CHANGE, which disables this
      // button, and a disabled control with the focus would leave the keyboard dead.
      SetFocus(GetDlgItem(hDlg, IDC_NAMEBOX));
      SetDefaultDescription(hDlg);
      MarkChanged(hDlg);
      return;
    case IDC_CHANGEICON: {
      if (wCode != BN_CLICKED) break;
      char szIconFile[kIconFileSize] = "";
      int iIconIndex = 0;
      // The current icon is where the dialog starts; if it cannot be read, the file name is empty.
      if (!GetHotKeyIcon(g_lpstRecordToEdit, szIconFile, sizeof(szIconFile), &iIconIndex)) szIconFile[0] = '\0';
      if (ChangeIconDialog(hDlg, szIconFile, sizeof(szIconFile), &iIconIndex)) {
        ChangeShortcutIcon(hDlg, szIconFile, iIconIndex);
        MarkChanged(hDlg);
      }
      return;
    }
    case IDC_DEFAULTICON:
      if (wCode != BN_CLICKED) break;
      // As with the name, the button is about to be disabled by ChangeShortcutIcon and must not
      // hold the focus.
      SetFocus(GetDlgItem(hDlg, IDC_CHANGEICON));
      SetDefaultIcon(hDlg);
      MarkChanged(hDlg);
      return;
    case IDC_ACTIVECHECK:
      if (wCode != BN_CLICKED) break;
      // The lowest bit is the checked state, so the record receives 0 or 1.
      SetEnabledState(g_lpstRecordToEdit,
                      static_cast<DWORD>(SendDlgItemMessageA(hDlg, IDC_ACTIVECHECK, BM_GETCHECK, 0, 0) & 1));
      MarkChanged(hDlg);
      return;
    default: break;
  }
  *lpbHandled = false;
}

LRESULT IconAndNamePage_PSN_SETACTIVE(HWND hDlg) {
  if (g_bIsWizard) {
    // A different action type replaces name and icon even if the user had changed them. Coming
    // back with the same type leaves them to RefreshDefaults.
    if (!GuidEqual(g_lpstRecordToEdit->guidActionType, gs_guidCurrentAction)) {
      SetDefaultDescription(hDlg);
      SetDefaultIcon(hDlg);
      gs_guidCurrentAction = g_lpstRecordToEdit->guidActionType;
    }
    // The buttons depend on the name box, so they are set after the proposal has been filled in.
    SetWizardButtons(hDlg);
  }
  RefreshDefaults(hDlg);
  EnableDefNameButton(hDlg);
  EnableDefIconButton(hDlg);
  return 0;
}

// Finish in the wizard, and the second half of Apply in the property sheet: nonzero keeps the
// user on the page.
bool AcceptName(HWND hDlg) {
  if (!CheckName(hDlg)) return false;
  char szName[kDescriptionSize];
  ReadNameBox(hDlg, szName);
  TrimString(szName, sizeof(szName));
  SetDescription(g_lpstRecordToEdit, szName);
  if (g_bIsWizard) {
    if (!AppendWizardRecord()) return false;
    g_bIsFinished = TRUE;
    return true;
  }
  // The sheet's caption follows the name once it is in the file.
  return ApplyGeneralSettings(hDlg) != 0;
}

bool IconAndNamePage_WM_NOTIFY(HWND hDlg, const NMHDR* lpHeader, LRESULT* lpResult) {
  switch (lpHeader->code) {
    case PSN_SETACTIVE: *lpResult = IconAndNamePage_PSN_SETACTIVE(hDlg); return true;
    case PSN_KILLACTIVE:
      if (!g_bIsWizard && !CheckName(hDlg)) {
        *lpResult = TRUE;
        return true;
      }
      gs_bWasDefaultIcon = IsIconDefault();
      gs_bWasDefaultDescription = IsNameDefault(hDlg);
      *lpResult = FALSE;
      return true;
    case PSN_APPLY: {
      if (g_bIsWizard) return false;
      const BusyScope stBusy;
      RefreshDefaults(hDlg);
      *lpResult = AcceptName(hDlg) ? PSNRET_NOERROR : PSNRET_INVALID;
      return true;
    }
    case PSN_WIZFINISH: {
      if (!g_bIsWizard) return false;
      const BusyScope stBusy;
      *lpResult = AcceptName(hDlg) ? 0 : 1;
      return true;
    }
    default: return false;
  }
}

void IconAndNamePage_WM_DESTROY(HWND hDlg) {
  // Setting a null icon detaches the last picture and returns it, so that it can be destroyed.
  auto hIcon = reinterpret_cast<HICON>(SendDlgItemMessageA(hDlg, IDC_ICONPICTURE, STM_SETICON, 0, 0));
  if (hIcon) DestroyIcon(hIcon);
  gs_hIconAndNamePage = nullptr;
}

}  // namespace

INT_PTR CALLBACK IconAndNamePageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      gs_hIconAndNamePage = hDlg;
      IconAndNamePage_WM_INITDIALOG(hDlg);
      // FALSE tells the dialog manager not to set the focus itself.
      return FALSE;
    case WM_COMMAND: {
      bool bHandled = false;
      IconAndNamePage_WM_COMMAND(hDlg, LOWORD(wParam), HIWORD(wParam), &bHandled);
      if (!bHandled) return FALSE;
      SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
      return TRUE;
    }
    case WM_NOTIFY: {
      LRESULT lResult = 0;
      if (!IconAndNamePage_WM_NOTIFY(hDlg, reinterpret_cast<const NMHDR*>(lParam), &lResult)) return FALSE;
      // A dialog procedure cannot return a notification's result directly: the value goes into
      // DWLP_MSGRESULT, and TRUE says that it is valid.
      SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, lResult);
      return TRUE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU: return AnswerHelpMessage(hDlg, uMsg, wParam, lParam) ? TRUE : FALSE;
    case WM_DESTROY:
      IconAndNamePage_WM_DESTROY(hDlg);
      SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
      return TRUE;
    default: return FALSE;
  }
}
