// The Change Icon dialog: the icons of the action types, or the icons of any file, in an
// owner-drawn list of 40-pixel cells whose client area is ten columns by five rows.
#include "settings/chngicon.h"

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include "actions/dpi.h"
#include "actions/objects.h"
#include "actions/pages.h"
#include "actions/tools.h"
#include "resources/wizard_ids.h"
#include "settings/psheet.h"
#include "settings/settings.h"
#include "store/textutil.h"

namespace {

// Runs a modal dialog that shows icons in a grid and hands back the file and index of the chosen
// one. ChangeIconDialog fills in the file name and start folder, picks the source mode and passes
// it to the dialog procedure, which loads the list through SetIconsSourceMode. A new source, typed
// or browsed, ends in ReloadList, which frees the old icons before it loads others. A cell's list
// position is also its index in gs_phIcons. All state is in file-scope variables, so only one such
// dialog can run at a time.
constexpr std::size_t kFileNameSize = 260;
// Pixels at 96 DPI: cells of 40 pixels, each with its 32-pixel icon 4 pixels from the
// corner; ten columns and five rows of them.
constexpr int kCellSize = 40;
constexpr int kIconSize = 32;
constexpr int kIconMargin = 4;
constexpr int kListClientWidth = 400;
constexpr int kListClientHeight = 200;

// The last accepted file, not the text being typed; on OK it becomes the returned file.
char gs_szFileName[kFileNameSize] = "";
char gs_szOpenPath[kFileNameSize] = "";
// 1 for the action types' icons, 0 for a file's icons, -1 before the first mode is set.
int gs_bIsInternalIcons = -1;
HICON* gs_phIcons = nullptr;
UINT gs_uNumberOfIcons = 0;
int gs_iIconIndex = 0;

UINT CountIcons(LPCSTR lpszFile) {
  // With index -1 and no output arrays, ExtractIconExA only counts the icons.
  if (!lpszFile || !*lpszFile) return 0;
  return ExtractIconExA(lpszFile, -1, nullptr, nullptr, 0);
}

void FolderOf(LPCSTR lpszFile, char (&szFolder)[kFileNameSize]) {
  SafeCopy(szFolder, lpszFile);
  RemoveFileName(szFolder);
}

void NoIconsMessage(HWND hDlg) {
  MessageBoxA(hDlg,
              "The selected file contains no icons.\n\nChoose an icon from the list or specify a different file.",
              "No icons in the file", MB_OK | MB_ICONEXCLAMATION);
}

int DeleteIconList(HWND hList) {
  // The list is emptied before its icons are destroyed, so no cell is left to draw a dead handle.
  SendMessageA(hList, LB_RESETCONTENT, 0, 0);
  if (gs_phIcons) {
    for (UINT i = 0; i < gs_uNumberOfIcons; ++i) {
      // A slot is null when no icon was loaded for it.
      if (gs_phIcons[i]) DestroyIcon(gs_phIcons[i]);
    }
    HeapFree(GetProcessHeap(), 0, gs_phIcons);
  }
  gs_phIcons = nullptr;
  gs_uNumberOfIcons = 0;
  return 1;
}

// The own icon of action type uType: file and index.
void TypeIcon(UINT uType, char (&szFile)[kFileNameSize], int* lpiIndex) {
  // The defaults come first: a type out of range, or one without a callback, yields an empty file
  // name and the negated default id.
  szFile[0] = '\0';
  *lpiIndex = -kDefaultItemIconId;
  if (uType >= g_uNumberOfObjects) return;
  const HOTKEY_OBJECT& stType = g_pHotKeyObjectsTable[uType];
  if (stType.pfnGetRecommendedIcon) stType.pfnGetRecommendedIcon(nullptr, szFile, sizeof(szFile), lpiIndex);
}

int LoadIconList(HWND hList) {
  const UINT uCount = gs_bIsInternalIcons == 1 ? g_uNumberOfObjects : CountIcons(gs_szFileName);
  HICON* phIcons = uCount ? static_cast<HICON*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(HICON) * uCount))
                          : nullptr;
  if (uCount && !phIcons) return 1;
  UINT uLoaded = 0;
  if (gs_bIsInternalIcons == 1) {
    for (UINT i = 0; i < uCount; ++i) {
      char szFile[kFileNameSize];
      int iIndex = 0;
      TypeIcon(i, szFile, &iIndex);
      LoadItemIcon(iIndex, szFile, &phIcons[i], nullptr);
    }
    uLoaded = uCount;
  } else if (uCount) {
    ExtractIconExA(gs_szFileName, 0, phIcons, nullptr, uCount);
    // Some systems hand out fewer icons in one call than the file holds (the count, or
    // empty handles after the first): those come one at a time, so that item i is always
    // icon i of the file.
    for (UINT i = 0; i < uCount; ++i) {
      if (!phIcons[i]) ExtractIconExA(gs_szFileName, static_cast<int>(i), &phIcons[i], nullptr, 1);
    }
    uLoaded = uCount;
  }
  gs_phIcons = phIcons;
  gs_uNumberOfIcons = uLoaded;
  for (UINT i = 0; i < uLoaded; ++i) SendMessageA(hList, LB_ADDSTRING, 0, static_cast<LPARAM>(i));
  PostMessageA(hList, LB_SETCURSEL, 0, 0);
  return 1;
}

void ReloadList(HWND hDlg) {
  HWND hList = GetDlgItem(hDlg, IDC_ICONLIST);
  // Must come before loading, which overwrites the array pointer and count without freeing
  // anything.
  DeleteIconList(hList);
  LoadIconList(hList);
}

// Returns 1 when there is nothing to do (type icons, or the name is unchanged), 0 when the typed
// file was refused with a message, and 2 when a new file was accepted and the list reloaded.
int ValidateFilename(HWND hDlg) {
  if (gs_bIsInternalIcons == 1) return 1;
  char szFile[kFileNameSize] = "";
  GetDlgItemTextA(hDlg, IDC_ICONFILEBOX, szFile, static_cast<int>(sizeof(szFile)));
  if (lstrcmpiA(szFile, gs_szFileName) == 0) return 1;
  if (GetFileAttributesA(szFile) == INVALID_FILE_ATTRIBUTES) {
    SetFocus(GetDlgItem(hDlg, IDC_ICONFILEBOX));
    MessageBoxA(hDlg, "The specified file is not valid. Make sure the path and filename are correct.",
                "Incorrect Filename", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  if (CountIcons(szFile) == 0) {
    SetFocus(GetDlgItem(hDlg, IDC_ICONFILEBOX));
    NoIconsMessage(hDlg);
    return 0;
  }
  // Reached only after both checks, so a refused name never replaces the accepted one.
  SafeCopy(gs_szFileName, szFile);
  FolderOf(szFile, gs_szOpenPath);
  ReloadList(hDlg);
  return 2;
}

int SetIconsSourceMode(HWND hDlg, int nMode) {
  if (nMode == gs_bIsInternalIcons) return 0;
  // Set before the calls below, since ValidateFilename and LoadIconList both read the mode.
  gs_bIsInternalIcons = nMode;
  CheckRadioButton(hDlg, IDC_ACTIONSICONS, IDC_FILEICONS, nMode == 1 ? IDC_ACTIONSICONS : IDC_FILEICONS);
  EnableWindow(GetDlgItem(hDlg, IDC_ICONFILEBOX), nMode == 0);
  EnableWindow(GetDlgItem(hDlg, IDC_ICONBROWSE), nMode == 0);
  // An unchanged name (1) still needs a reload because the source changed; after 2 the list has
  // already been loaded.
  if (ValidateFilename(hDlg) == 1) ReloadList(hDlg);
  return 1;
}

int BrowseForIconFile(HWND hDlg) {
  char szFile[kFileNameSize] = "";
  OPENFILENAMEA stOpen{};
  stOpen.lStructSize = sizeof(stOpen);
  stOpen.hwndOwner = hDlg;
  // Pairs of label and pattern, each closed by a null; the literal's own terminator supplies the
  // second null that ends the list.
  stOpen.lpstrFilter =
      "Icon files\0*.ico;*.icl;*.exe;*.dll;\0Programs\0*.exe\0Libraries\0*.dll\0Icons\0*.ico\0"
      "Icon Libraries\0*.icl\0All files\0*.*\0";
  stOpen.nFilterIndex = 1;
  stOpen.lpstrFile = szFile;
  stOpen.nMaxFile = sizeof(szFile);
  stOpen.lpstrInitialDir = gs_szOpenPath;
  stOpen.lpstrTitle = "Browse for Icon File";
  stOpen.lpstrDefExt = "ico";
  stOpen.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT;
  if (!GetOpenFileNameA(&stOpen)) return 0;
  // Remembered even when the file turns out to have no icons, so the next browse starts in the
  // same folder.
  FolderOf(szFile, gs_szOpenPath);
  if (CountIcons(szFile) == 0) {
    NoIconsMessage(hDlg);
    return 0;
  }
  SafeCopy(gs_szFileName, szFile);
  ReloadList(hDlg);
  // The box now equals gs_szFileName, so the next ValidateFilename sees no change.
  SetDlgItemTextA(hDlg, IDC_ICONFILEBOX, gs_szFileName);
  return 1;
}

int ResizeDialogControls(HWND hDlg) {
  HWND hList = GetDlgItem(hDlg, IDC_ICONLIST);
  int dxTotal = 0;
  int dyTotal = 0;
  // A second round catches a scroll bar that came or went with the new size.
  for (int nRound = 0; nRound < 2; ++nRound) {
    RECT rcClient{};
    GetClientRect(hList, &rcClient);
    const int dx = ScaleForDpi(kListClientWidth) - (rcClient.right - rcClient.left);
    const int dy = ScaleForDpi(kListClientHeight) - (rcClient.bottom - rcClient.top);
    if (dx == 0 && dy == 0) break;
    MoveControl(hDlg, IDC_ICONLIST, 0, 0, dx, dy);
    dxTotal += dx;
    dyTotal += dy;
  }
  if (dxTotal == 0 && dyTotal == 0) return 1;
  MoveControl(hDlg, IDC_ACTIONSICONS, 0, dyTotal, 0, 0);
  MoveControl(hDlg, IDC_FILEICONS, 0, dyTotal, 0, 0);
  MoveControl(hDlg, IDC_ICONFILEBOX, 0, dyTotal, dxTotal, 0);
  MoveControl(hDlg, IDC_ICONSEPARATOR, 0, dyTotal, dxTotal, 0);
  MoveControl(hDlg, IDC_ICONBROWSE, dxTotal, dyTotal, 0, 0);
  MoveControl(hDlg, IDOK, dxTotal, dyTotal, 0, 0);
  MoveControl(hDlg, IDCANCEL, dxTotal, dyTotal, 0, 0);
  RECT rcDialog{};
  GetWindowRect(hDlg, &rcDialog);
  SetWindowPos(hDlg, nullptr, 0, 0, rcDialog.right - rcDialog.left + dxTotal, rcDialog.bottom - rcDialog.top + dyTotal,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Grown, the dialog may reach past the screen's edge (at a high DPI on a small screen).
  SendMessageA(hDlg, DM_REPOSITION, 0, 0);
  return 1;
}

void ChangeIcon_OK(HWND hDlg) {
  // After 2 the dialog stays open too: the list has just been filled from another file, and the
  // old selection no longer applies.
  if (ValidateFilename(hDlg) != 1) return;
  const auto nSelected = static_cast<int>(SendDlgItemMessageA(hDlg, IDC_ICONLIST, LB_GETCURSEL, 0, 0));
  gs_iIconIndex = nSelected < 0 ? 0 : nSelected;
  // The position is passed by value before TypeIcon overwrites the same variable with the type's
  // icon index.
  if (gs_bIsInternalIcons == 1) TypeIcon(static_cast<UINT>(gs_iIconIndex), gs_szFileName, &gs_iIconIndex);
  EndDialog(hDlg, 1);
}

void ChangeIcon_WM_COMMAND(HWND hDlg, WORD wId, WORD wCode) {
  switch (wId) {
    case IDOK:
      if (wCode == BN_CLICKED) ChangeIcon_OK(hDlg);
      break;
    case IDCANCEL:
      if (wCode == BN_CLICKED) EndDialog(hDlg, 0);
      break;
    case IDC_ACTIONSICONS:
      if (wCode == BN_CLICKED) SetIconsSourceMode(hDlg, 1);
      break;
    case IDC_FILEICONS:
      if (wCode == BN_CLICKED) SetIconsSourceMode(hDlg, 0);
      break;
    case IDC_ICONBROWSE:
      if (wCode == BN_CLICKED) BrowseForIconFile(hDlg);
      break;
    case IDC_ICONLIST:
      if (wCode == LBN_SETFOCUS) {
        // Moving from the file box to the list is what loads a typed name.
        ValidateFilename(hDlg);
      } else if (wCode == LBN_DBLCLK) {
        // Goes through the OK button, so a double click takes the same path, checks included.
        SendDlgItemMessageA(hDlg, IDOK, BM_CLICK, 0, 0);
      }
      break;
    default: break;
  }
}

void ChangeIcon_WM_DRAWITEM(HWND hDlg, const DRAWITEMSTRUCT* lpItem) {
  if (lpItem->itemID == static_cast<UINT>(-1)) return;
  int nColor = COLOR_WINDOW;
  if (lpItem->itemState & ODS_SELECTED) nColor = GetActiveWindow() == hDlg ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
  FillRect(lpItem->hDC, &lpItem->rcItem, GetSysColorBrush(nColor));
  if (lpItem->itemID < gs_uNumberOfIcons && gs_phIcons[lpItem->itemID]) {
    const int iMargin = ScaleForDpi(kIconMargin);
    const int cxyIcon = ScaleForDpi(kIconSize);
    DrawIconEx(lpItem->hDC, lpItem->rcItem.left + iMargin, lpItem->rcItem.top + iMargin, gs_phIcons[lpItem->itemID],
               cxyIcon, cxyIcon, 0, nullptr, DI_NORMAL);
  }
  if ((lpItem->itemState & ODS_FOCUS) && !(lpItem->itemState & ODS_NOFOCUSRECT)) {
    DrawFocusRect(lpItem->hDC, &lpItem->rcItem);
  }
}

// A dialog procedure's own return value only says "handled"; the message result travels in
// DWLP_MSGRESULT.
INT_PTR Reply(HWND hDlg, LRESULT lResult) {
  SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, lResult);
  return TRUE;
}

INT_PTR CALLBACK ChangeIconDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      SendDlgItemMessageA(hDlg, IDC_ICONLIST, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(ScaleForDpi(kCellSize)), 0);
      ResizeDialogControls(hDlg);
      SendDlgItemMessageA(hDlg, IDC_ICONFILEBOX, EM_LIMITTEXT, kFileNameSize - 1, 0);
      SetDlgItemTextA(hDlg, IDC_ICONFILEBOX, gs_szFileName);
      SetIconsSourceMode(hDlg, static_cast<int>(lParam));
      return TRUE;
    case WM_COMMAND:
      ChangeIcon_WM_COMMAND(hDlg, LOWORD(wParam), HIWORD(wParam));
      return Reply(hDlg, 0);
    case WM_MEASUREITEM: {
      auto* lpMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (lpMeasure->CtlID != IDC_ICONLIST) return FALSE;
      lpMeasure->itemWidth = static_cast<UINT>(ScaleForDpi(kCellSize));
      lpMeasure->itemHeight = static_cast<UINT>(ScaleForDpi(kCellSize));
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* lpItem = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (lpItem->CtlID != IDC_ICONLIST) return FALSE;
      ChangeIcon_WM_DRAWITEM(hDlg, lpItem);
      return TRUE;
    }
    case WM_ACTIVATE: {
      HWND hList = GetDlgItem(hDlg, IDC_ICONLIST);
      const LRESULT lSelected = SendMessageA(hList, LB_GETCURSEL, 0, 0);
      PostMessageA(hList, LB_SETCURSEL, lSelected < 0 ? 0 : static_cast<WPARAM>(lSelected), 0);
      return FALSE;
    }
    case WM_SETTINGCHANGE:
      ResizeDialogControls(hDlg);
      return Reply(hDlg, 0);
    case WM_HELP:
    case WM_CONTEXTMENU: return AnswerHelpMessage(hDlg, uMsg, wParam, lParam) ? TRUE : FALSE;
    case WM_DESTROY:
      DeleteIconList(GetDlgItem(hDlg, IDC_ICONLIST));
      return Reply(hDlg, 0);
    default: return FALSE;
  }
}

}  // namespace

int ChangeIconDialog(HWND hOwner, LPSTR lpszIconFile, std::size_t cbIconFile, int* lpiIconIndex) {
  int nMode = 1;
  // A null, empty or iconless file opens the dialog on the action types instead.
  if (lpszIconFile && CountIcons(lpszIconFile) > 0) {
    SafeCopy(gs_szFileName, lpszIconFile);
    FolderOf(lpszIconFile, gs_szOpenPath);
    nMode = 0;
  } else {
    char szSystem[kFileNameSize] = "";
    const UINT cch = GetSystemDirectoryA(szSystem, static_cast<UINT>(sizeof(szSystem)));
    // A result as large as the buffer means the path did not fit.
    if (cch == 0 || cch >= sizeof(szSystem)) szSystem[0] = '\0';
    SafeCopy(gs_szOpenPath, szSystem);
    // Gives the file mode something to show if the user switches to it.
    SafeFormat(gs_szFileName, sizeof(gs_szFileName), "%s\\shell32.dll", szSystem);
  }
  gs_uNumberOfIcons = 0;
  gs_phIcons = nullptr;
  // Matches neither mode, so the first SetIconsSourceMode is not skipped as a repeat.
  gs_bIsInternalIcons = -1;
  const INT_PTR nResult =
      DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(IDD_CHANGEICON), hOwner, ChangeIconDialogProc, nMode);
  // Cancel gives 0 and a dialog that could not be created gives 0 or -1; either way the caller's
  // values stay untouched.
  if (nResult != 1) return 0;
  if (lpszIconFile && cbIconFile) SafeCopy(lpszIconFile, cbIconFile, gs_szFileName);
  if (lpiIconIndex) *lpiIconIndex = gs_iIconIndex;
  return 1;
}
