// The Import Shortcuts preview: every shortcut of the file with its name, keys and action,
// what importing will do with it and why, changeable per row (the box below the list, or the
// rows' right-click menu). Nothing changes before Import is clicked.
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>

#include <iterator>
#include <string>
#include <vector>

#include "actions/objects.h"
#include "actions/tools_handle.h"
#include "json/importplan.h"
#include "resources/exchange_ids.h"
#include "settings/exchange.h"
#include "settings/help.h"
#include "settings/psheet.h"
#include "settings/settings.h"
#include "store/hotkeys.h"
#include "store/textutil.h"
#include "store/win/records.h"

namespace {

constexpr char kImportHelpTopic[] = "Tavrin.chm::/ImportExport.html";
// Posted to the dialog itself: the list reports a selection change item by item.
constexpr UINT WM_APP_SELECTIONCHANGED = WM_APP + 120;
constexpr std::size_t kCellSize = 300;
// The menu flags are long constants; the calls take UINT.
constexpr UINT kMenuEnabled = static_cast<UINT>(MF_BYCOMMAND | MF_ENABLED);
constexpr UINT kMenuGrayed = static_cast<UINT>(MF_BYCOMMAND | MF_GRAYED);
constexpr UINT kMenuString = static_cast<UINT>(MF_BYCOMMAND | MF_STRING);
constexpr UINT kMenuStringChecked = static_cast<UINT>(MF_BYCOMMAND | MF_STRING | MF_CHECKED);

struct ColumnDef {
  const char* lpszTitle;
  int iWidth;  // dialog units
};
constexpr ColumnDef kColumns[] = {
    {"Name", 80}, {"Keys", 60}, {"Action", 90}, {"What will happen", 85}, {"Note", 85},
};
enum Column : int { kName, kKeys, kAction, kWhatHappens, kNote };
static_assert(std::size(kColumns) == kNote + 1);

struct ChoiceDef {
  ImportChoice choice;
  const char* lpszText;  // the list's and the box's text ("Replace" is followed by the name)
  UINT uMenuId;
};
constexpr ChoiceDef kChoices[] = {
    {ImportChoice::Add, "Add", IDC_IMPORTROWADD},
    {ImportChoice::AddSwitchedOff, "Add switched off", IDC_IMPORTROWADDOFF},
    {ImportChoice::Skip, "Skip", IDC_IMPORTROWSKIP},
    {ImportChoice::Replace, "Replace", IDC_IMPORTROWREPLACE},
};
static_assert(std::size(kChoices) == 4);

// How each control follows the dialog's size: moved with the right or bottom edge, or
// stretched with it.
struct Anchor {
  int iId;
  bool bMoveX, bMoveY, bGrowX, bGrowY;
};
constexpr Anchor kAnchors[] = {
    {IDC_IMPORTFILE, false, false, true, false},  {IDC_IMPORTLIST, false, false, true, true},
    {IDC_IMPORTCHOICELABEL, false, true, false, false}, {IDC_IMPORTCHOICE, false, true, false, false},
    {IDC_IMPORTSUMMARY, false, true, true, false}, {IDC_IMPORTAPPLY, true, true, false, false},
    {IDCANCEL, true, true, false, false},          {IDC_IMPORTHELP, true, true, false, false},
};

struct Preview {
  ImportPlan* lpPlan;
  LPCSTR lpszFileName;
  // The existing shortcuts by number: the file does not change while the preview is open.
  std::vector<const HOTKEY_RECORD*> existing;
  RECT arrRects[std::size(kAnchors)];
  SIZE stClient;
  SIZE stMinWindow;
  bool bSelectionPosted;
};

Preview* PreviewOf(HWND hDlg) { return reinterpret_cast<Preview*>(GetWindowLongPtrA(hDlg, DWLP_USER)); }

std::string NameOf(const HOTKEY_RECORD* lpRecord) {
  if (!lpRecord) return {};
  return std::string(lpRecord->szDescription, BoundedLength(lpRecord->szDescription, kDescriptionSize));
}

std::string ExistingName(const Preview& stPreview, std::uint32_t dwNumber) {
  return dwNumber < stPreview.existing.size() ? NameOf(stPreview.existing[dwNumber]) : std::string();
}

// The text and the name in double quotes behind it: Replace "Notepad".
std::string Quoted(const char* lpszText, const std::string& name) {
  std::string text = lpszText;
  text += " \"";
  text += name;
  text += '"';
  return text;
}

const char* ChoiceBaseText(ImportChoice choice) {
  for (const ChoiceDef& stDef : kChoices) {
    if (stDef.choice == choice) return stDef.lpszText;
  }
  return "";
}

std::string ChoiceText(const Preview& stPreview, std::size_t row) {
  const ImportRow& stRow = stPreview.lpPlan->Rows()[row];
  if (stRow.choice != ImportChoice::Replace) return ChoiceBaseText(stRow.choice);
  return Quoted("Replace", ExistingName(stPreview, stRow.dwSameName));
}

std::string NoteText(const Preview& stPreview, std::size_t row) {
  const ImportRow& stRow = stPreview.lpPlan->Rows()[row];
  if (stRow.dwIdenticalTo != kNoRecord) return Quoted("identical to", ExistingName(stPreview, stRow.dwIdenticalTo));
  std::string note;
  if (stRow.dwSameName != kNoRecord && stRow.choice != ImportChoice::Replace) {
    note = Quoted("same name as", ExistingName(stPreview, stRow.dwSameName));
  }
  if (stRow.keys.kind != ImportKeyHolder::Kind::None) {
    const std::string holder = stRow.keys.kind == ImportKeyHolder::Kind::Existing
                                   ? ExistingName(stPreview, stRow.keys.dwIndex)
                                   : NameOf(stPreview.lpPlan->IncomingRecord(stRow.keys.dwIndex));
    if (!note.empty()) note += "; ";
    note += Quoted("same keys as", holder);
  }
  return note;
}

std::vector<std::size_t> SelectedRows(HWND hList) {
  std::vector<std::size_t> rows;
  for (int i = -1; (i = ListView_GetNextItem(hList, i, LVNI_SELECTED)) >= 0;) rows.push_back(static_cast<std::size_t>(i));
  return rows;
}

// The choice all the rows share, or -1.
int CommonChoice(const ImportPlan& plan, const std::vector<std::size_t>& rows) {
  if (rows.empty()) return -1;
  const ImportChoice choice = plan.Rows()[rows.front()].choice;
  for (const std::size_t row : rows) {
    if (plan.Rows()[row].choice != choice) return -1;
  }
  return static_cast<int>(choice);
}

bool AllAllow(const ImportPlan& plan, const std::vector<std::size_t>& rows, ImportChoice choice) {
  for (const std::size_t row : rows) {
    if (!plan.Allows(row, choice)) return false;
  }
  return !rows.empty();
}

std::string ReplaceText(const Preview& stPreview, const std::vector<std::size_t>& rows) {
  if (rows.size() == 1) return Quoted("Replace", ExistingName(stPreview, stPreview.lpPlan->Rows()[rows[0]].dwSameName));
  return "Replace the shortcuts of the same name";
}

void UpdateSummary(HWND hDlg, const Preview& stPreview) {
  const ImportPlan& plan = *stPreview.lpPlan;
  char szText[kCellSize] = {};
  SafeFormat(szText, sizeof(szText), "Add: %zu     Add switched off: %zu     Replace: %zu     Skip: %zu",
             plan.Count(ImportChoice::Add), plan.Count(ImportChoice::AddSwitchedOff), plan.Count(ImportChoice::Replace),
             plan.Count(ImportChoice::Skip));
  SetDlgItemTextA(hDlg, IDC_IMPORTSUMMARY, szText);
  // An import that changes nothing has nothing to do.
  EnableWindow(GetDlgItem(hDlg, IDC_IMPORTAPPLY), plan.ChangesNothing() ? FALSE : TRUE);
}

// The box below the list offers what every selected row allows, showing the choice they share.
void UpdateChoiceBox(HWND hDlg, const Preview& stPreview) {
  HWND hBox = GetDlgItem(hDlg, IDC_IMPORTCHOICE);
  const std::vector<std::size_t> rows = SelectedRows(GetDlgItem(hDlg, IDC_IMPORTLIST));
  SendMessageA(hBox, CB_RESETCONTENT, 0, 0);
  const int iCommon = CommonChoice(*stPreview.lpPlan, rows);
  for (const ChoiceDef& stDef : kChoices) {
    if (!AllAllow(*stPreview.lpPlan, rows, stDef.choice)) continue;
    const std::string text = stDef.choice == ImportChoice::Replace ? ReplaceText(stPreview, rows) : stDef.lpszText;
    const auto iItem = static_cast<int>(SendMessageA(hBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    SendMessageA(hBox, CB_SETITEMDATA, static_cast<WPARAM>(iItem), static_cast<LPARAM>(stDef.choice));
    if (static_cast<int>(stDef.choice) == iCommon) SendMessageA(hBox, CB_SETCURSEL, static_cast<WPARAM>(iItem), 0);
  }
  EnableWindow(hBox, rows.empty() ? FALSE : TRUE);
  EnableWindow(GetDlgItem(hDlg, IDC_IMPORTCHOICELABEL), rows.empty() ? FALSE : TRUE);
}

void ApplyChoiceToSelection(HWND hDlg, Preview* lpPreview, ImportChoice choice) {
  HWND hList = GetDlgItem(hDlg, IDC_IMPORTLIST);
  for (const std::size_t row : SelectedRows(hList)) (void)lpPreview->lpPlan->SetChoice(row, choice);
  InvalidateRect(hList, nullptr, FALSE);
  UpdateSummary(hDlg, *lpPreview);
  UpdateChoiceBox(hDlg, *lpPreview);
}

void RememberLayout(HWND hDlg, Preview* lpPreview) {
  RECT rc{};
  GetClientRect(hDlg, &rc);
  lpPreview->stClient = {rc.right, rc.bottom};
  GetWindowRect(hDlg, &rc);
  lpPreview->stMinWindow = {rc.right - rc.left, rc.bottom - rc.top};
  for (std::size_t i = 0; i < std::size(kAnchors); ++i) {
    HWND hControl = GetDlgItem(hDlg, kAnchors[i].iId);
    GetWindowRect(hControl, &lpPreview->arrRects[i]);
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&lpPreview->arrRects[i]), 2);
  }
}

void FillColumns(HWND hList) {
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
    RECT rcWidth{0, 0, kColumns[i].iWidth, 0};
    MapDialogRect(GetParent(hList), &rcWidth);
    LVCOLUMNA stColumn{};
    stColumn.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    stColumn.fmt = LVCFMT_LEFT;
    stColumn.cx = rcWidth.right;
    stColumn.pszText = const_cast<LPSTR>(kColumns[i].lpszTitle);
    stColumn.iSubItem = i;
    SendMessageA(hList, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&stColumn));
  }
}

// ---- messages ------------------------------------------------------------------------------

BOOL ImportPreview_WM_INITDIALOG(HWND hDlg, Preview* lpPreview) {
  SetWindowLongPtrA(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(lpPreview));
  for (const HOTKEY_RECORD* lpRecord = GetRecordByNumber(0); lpRecord; lpRecord = GetNextRecord(lpRecord)) {
    lpPreview->existing.push_back(lpRecord);
  }
  const std::size_t cRows = lpPreview->lpPlan->Rows().size();
  char szText[MAX_PATH + 160] = {};
  SafeFormat(szText, sizeof(szText),
             "\"%s\" holds %zu shortcut%s. Choose what happens to %s, then click Import.", lpPreview->lpszFileName,
             cRows, cRows == 1 ? "" : "s", cRows == 1 ? "it" : "each of them");
  SetDlgItemTextA(hDlg, IDC_IMPORTFILE, szText);

  HWND hList = GetDlgItem(hDlg, IDC_IMPORTLIST);
  // A text cut off by its column shows whole in a tip while the pointer rests on it.
  const DWORD dwExStyle = LVS_EX_FULLROWSELECT | (g_ComCtl32Version >= kVersion580 ? LVS_EX_LABELTIP : 0);
  SendMessageA(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, dwExStyle, static_cast<LPARAM>(dwExStyle));
  FillColumns(hList);
  SendMessageA(hList, LVM_SETITEMCOUNT, static_cast<WPARAM>(cRows), 0);
  if (cRows > 0) {
    ListView_SetItemState(hList, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  UpdateSummary(hDlg, *lpPreview);
  UpdateChoiceBox(hDlg, *lpPreview);
  RememberLayout(hDlg, lpPreview);
  SetFocus(hList);
  return FALSE;  // the focus is set
}

void ImportPreview_LVN_GETDISPINFOA(const Preview& stPreview, NMLVDISPINFOA* lpInfo) {
  LVITEMA& stItem = lpInfo->item;
  if (!(stItem.mask & LVIF_TEXT) || !stItem.pszText || stItem.cchTextMax <= 0 || stItem.iItem < 0) return;
  const auto row = static_cast<std::size_t>(stItem.iItem);
  const auto cbText = static_cast<std::size_t>(stItem.cchTextMax);
  stItem.pszText[0] = '\0';
  if (row >= stPreview.lpPlan->Rows().size()) return;
  const HOTKEY_RECORD* lpRecord = stPreview.lpPlan->IncomingRecord(row);
  switch (stItem.iSubItem) {
    case kName: SafeCopy(stItem.pszText, cbText, NameOf(lpRecord)); break;
    case kKeys: GetHotKeysString(lpRecord, stItem.pszText, cbText); break;
    case kAction: GetActionText(lpRecord, stItem.pszText, cbText); break;
    case kWhatHappens: SafeCopy(stItem.pszText, cbText, ChoiceText(stPreview, row)); break;
    case kNote: SafeCopy(stItem.pszText, cbText, NoteText(stPreview, row)); break;
    default: break;
  }
}

LRESULT ImportPreview_WM_NOTIFY(HWND hDlg, const NMHDR* lpHeader) {
  Preview* lpPreview = PreviewOf(hDlg);
  if (!lpPreview || lpHeader->idFrom != IDC_IMPORTLIST) return 0;
  switch (lpHeader->code) {
    case LVN_GETDISPINFOA:
      ImportPreview_LVN_GETDISPINFOA(*lpPreview, reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(lpHeader)));
      return 0;
    case LVN_ITEMCHANGED:
    case LVN_ODSTATECHANGED:
      // A range selected with Shift reports itself item by item: the box is set once.
      if (!lpPreview->bSelectionPosted) {
        lpPreview->bSelectionPosted = true;
        PostMessageA(hDlg, WM_APP_SELECTIONCHANGED, 0, 0);
      }
      return 0;
    default: return 0;
  }
}

// The rows' menu: a right click on a row that is not selected selects it alone first.
void ImportPreview_RowMenu(HWND hDlg, Preview* lpPreview, LPARAM lPoint) {
  HWND hList = GetDlgItem(hDlg, IDC_IMPORTLIST);
  POINT pt{GET_X_LPARAM(lPoint), GET_Y_LPARAM(lPoint)};
  if (lPoint == -1) {
    RECT rc{};
    const int iFocused = ListView_GetNextItem(hList, -1, LVNI_FOCUSED);
    if (iFocused < 0 || !ListView_GetItemRect(hList, iFocused, &rc, LVIR_LABEL)) GetClientRect(hList, &rc);
    pt = {rc.left + 8, rc.bottom};
    ClientToScreen(hList, &pt);
  } else {
    LVHITTESTINFO stHit{};
    stHit.pt = pt;
    ScreenToClient(hList, &stHit.pt);
    const int iHit = ListView_HitTest(hList, &stHit);
    if (iHit >= 0 && !(ListView_GetItemState(hList, iHit, LVIS_SELECTED) & LVIS_SELECTED)) {
      ListView_SetItemState(hList, -1, 0, LVIS_SELECTED);
      ListView_SetItemState(hList, iHit, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }
  const std::vector<std::size_t> rows = SelectedRows(hList);
  UniqueMenu hMenu(LoadMenuA(g_hInstance, MAKEINTRESOURCEA(IDM_IMPORTROWCONTEXT)));
  HMENU hPopup = hMenu ? GetSubMenu(hMenu.Get(), 0) : nullptr;
  if (!hPopup) return;
  const int iCommon = CommonChoice(*lpPreview->lpPlan, rows);
  for (const ChoiceDef& stDef : kChoices) {
    const bool bAllowed = AllAllow(*lpPreview->lpPlan, rows, stDef.choice);
    EnableMenuItem(hPopup, stDef.uMenuId, bAllowed ? kMenuEnabled : kMenuGrayed);
    if (static_cast<int>(stDef.choice) == iCommon) {
      CheckMenuRadioItem(hPopup, IDC_IMPORTROWADD, IDC_IMPORTROWREPLACE, stDef.uMenuId, MF_BYCOMMAND);
    }
  }
  if (AllAllow(*lpPreview->lpPlan, rows, ImportChoice::Replace)) {
    std::string text = "&";
    text += ReplaceText(*lpPreview, rows);
    const bool bChecked = iCommon == static_cast<int>(ImportChoice::Replace);
    ModifyMenuA(hPopup, IDC_IMPORTROWREPLACE, bChecked ? kMenuStringChecked : kMenuString, IDC_IMPORTROWREPLACE,
                text.c_str());
  }
  const UINT uChosen = static_cast<UINT>(
      TrackPopupMenu(hPopup, TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, 0, hDlg, nullptr));
  if (uChosen == IDC_IMPORTROWWHATSTHIS) {
    ShowContextHelp(hList);
    return;
  }
  for (const ChoiceDef& stDef : kChoices) {
    if (stDef.uMenuId == uChosen) ApplyChoiceToSelection(hDlg, lpPreview, stDef.choice);
  }
}

void ImportPreview_WM_SIZE(HWND hDlg, int cx, int cy) {
  Preview* lpPreview = PreviewOf(hDlg);
  if (!lpPreview || lpPreview->stClient.cx == 0) return;
  const int dx = cx - lpPreview->stClient.cx;
  const int dy = cy - lpPreview->stClient.cy;
  HDWP hPos = BeginDeferWindowPos(static_cast<int>(std::size(kAnchors)));
  for (std::size_t i = 0; i < std::size(kAnchors) && hPos; ++i) {
    const Anchor& stAnchor = kAnchors[i];
    const RECT& rc = lpPreview->arrRects[i];
    hPos = DeferWindowPos(hPos, GetDlgItem(hDlg, stAnchor.iId), nullptr, rc.left + (stAnchor.bMoveX ? dx : 0),
                          rc.top + (stAnchor.bMoveY ? dy : 0), rc.right - rc.left + (stAnchor.bGrowX ? dx : 0),
                          rc.bottom - rc.top + (stAnchor.bGrowY ? dy : 0), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (hPos) EndDeferWindowPos(hPos);
  InvalidateRect(hDlg, nullptr, TRUE);
}

void ImportPreview_WM_COMMAND(HWND hDlg, WORD wId, WORD wCode) {
  Preview* lpPreview = PreviewOf(hDlg);
  switch (wId) {
    case IDC_IMPORTAPPLY:
      if (lpPreview && !lpPreview->lpPlan->ChangesNothing()) EndDialog(hDlg, IDOK);
      break;
    case IDCANCEL: EndDialog(hDlg, IDCANCEL); break;
    case IDC_IMPORTHELP: (void)DisplayTopic(kImportHelpTopic); break;
    case IDC_IMPORTCHOICE:
      if (wCode == CBN_SELCHANGE && lpPreview) {
        HWND hBox = GetDlgItem(hDlg, IDC_IMPORTCHOICE);
        const LRESULT lItem = SendMessageA(hBox, CB_GETCURSEL, 0, 0);
        if (lItem != CB_ERR) {
          const auto choice = static_cast<ImportChoice>(SendMessageA(hBox, CB_GETITEMDATA, static_cast<WPARAM>(lItem), 0));
          ApplyChoiceToSelection(hDlg, lpPreview, choice);
        }
      }
      break;
    default: break;
  }
}

INT_PTR CALLBACK ImportPreviewDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG: return ImportPreview_WM_INITDIALOG(hDlg, reinterpret_cast<Preview*>(lParam));
    case WM_NOTIFY:
      SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, ImportPreview_WM_NOTIFY(hDlg, reinterpret_cast<const NMHDR*>(lParam)));
      return TRUE;
    case WM_COMMAND: ImportPreview_WM_COMMAND(hDlg, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_APP_SELECTIONCHANGED:
      if (Preview* lpPreview = PreviewOf(hDlg)) {
        lpPreview->bSelectionPosted = false;
        UpdateChoiceBox(hDlg, *lpPreview);
      }
      return TRUE;
    case WM_SIZE: ImportPreview_WM_SIZE(hDlg, LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_GETMINMAXINFO:
      if (Preview* lpPreview = PreviewOf(hDlg); lpPreview && lpPreview->stMinWindow.cx > 0) {
        auto* lpInfo = reinterpret_cast<MINMAXINFO*>(lParam);
        lpInfo->ptMinTrackSize = {lpPreview->stMinWindow.cx, lpPreview->stMinWindow.cy};
      }
      return TRUE;
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) == GetDlgItem(hDlg, IDC_IMPORTLIST) && PreviewOf(hDlg)) {
        ImportPreview_RowMenu(hDlg, PreviewOf(hDlg), lParam);
        return TRUE;
      }
      return AnswerHelpMessage(hDlg, uMsg, wParam, lParam) ? TRUE : FALSE;
    case WM_HELP: return AnswerHelpMessage(hDlg, uMsg, wParam, lParam) ? TRUE : FALSE;
    default: return FALSE;
  }
}

}  // namespace

bool RunImportPreview(HWND hOwner, LPCSTR lpszFileName, ImportPlan* lpPlan) {
  Preview stPreview{lpPlan, lpszFileName, {}, {}, {}, {}, false};
  return DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(IDD_IMPORTPREVIEW), hOwner, ImportPreviewDialogProc,
                         reinterpret_cast<LPARAM>(&stPreview)) == IDOK;
}
