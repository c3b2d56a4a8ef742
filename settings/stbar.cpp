// The status bar: the selection summary in two parts, and the menu hints in simple mode.
#include <windows.h>
#include <commctrl.h>

#include "actions/objects.h"
#include "settings/settings.h"
#include "store/hotkeys.h"
#include "store/textutil.h"
#include "store/win/records.h"

// Creates the status bar and supplies its texts, which come by two separate paths.
// SetItemStatusbarText asks the list view for its selection, has BuildSelectionSummary word it,
// and sets the two normal parts. SetMenuHint loads a command's hint from the string resources and
// sets the text of simple mode, leaving the two parts alone. g_hStatusbar stays null when creation
// fails, and the functions that send to the bar test it first.
HWND g_hStatusbar = nullptr;

namespace {
constexpr std::size_t kPartSize = 256;
constexpr std::size_t kHintSize = 256;
}  // namespace

int CreateMainWindowStatusbar() {
  g_hStatusbar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBARS_SIZEGRIP, 0,
                                 0, 0, 0, g_hMainWindow, nullptr, g_hInstance, nullptr);
  if (!g_hStatusbar) return 0;
  if (!g_stSettings.IsStatusbarVisible) ShowWindow(g_hStatusbar, SW_HIDE);
  // Right edges, not widths: the first part starts out empty, and -1 stretches the second to the
  // window's border.
  int arrParts[2] = {0, -1};
  SendMessageA(g_hStatusbar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(arrParts));
  return 1;
}

void GetMenuHintText(UINT uId, LPSTR lpszBuffer, std::size_t cbBuffer) {
  UINT uString = uId;
  if (uId == IDC_TOOLBARVISIBLE && !g_stSettings.IsToolbarVisible) uString = IDS_HINT_SHOWTOOLBAR;
  // Every command's hint is the string with its id; pop-up titles, separators and the
  // values at menu entry have none. Commands are numbered below the help topics.
  const bool bCommand = uId >= IDC_NEWSHORTCUT && uId < IDC_COMMANDS_END && uId != IDC_BACKGROUNDSEPARATOR;
  if (!bCommand ||
      LoadStringA(g_hInstance, uString, lpszBuffer, static_cast<int>(cbBuffer)) <= 0) {
    if (LoadStringA(g_hInstance, IDS_HINT_MENUMODE, lpszBuffer, static_cast<int>(cbBuffer)) <= 0) {
      SafeCopy(lpszBuffer, cbBuffer, "");
    }
  }
}

void SetMenuHint(UINT uId) {
  if (!g_hStatusbar) return;
  char szHint[kHintSize] = {};
  GetMenuHintText(uId, szHint, sizeof(szHint));
  // SB_SIMPLEID addresses the simple mode text, which is visible only while the bar is in that
  // mode. Switching the mode is not done here.
  SendMessageA(g_hStatusbar, SB_SETTEXTA, SB_SIMPLEID | SBT_NOBORDERS, reinterpret_cast<LPARAM>(szHint));
}

int ToggleStatusbar() {
  g_stSettings.IsStatusbarVisible = g_stSettings.IsStatusbarVisible ? 0 : 1;
  CheckMenuItemFlag(g_hMainMenu, IDC_STATUSBARVISIBLE, g_stSettings.IsStatusbarVisible);
  if (g_hStatusbar) ShowWindow(g_hStatusbar, g_stSettings.IsStatusbarVisible ? SW_SHOW : SW_HIDE);
  // The bar's height is gained or given up, so the other controls need a new layout.
  ResizeMainWindowControls();
  return 1;
}

void BuildSelectionSummary(LPSTR lpszPart0, LPSTR lpszPart1, std::size_t cbPart) {
  SafeCopy(lpszPart0, cbPart, "");
  SafeCopy(lpszPart1, cbPart, "");
  if (!g_hListView) return;
  const int iSelected = static_cast<int>(SendMessageA(g_hListView, LVM_GETSELECTEDCOUNT, 0, 0));
  if (iSelected == 1) {
    const int iItem = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    const DWORD dwRecord = GetListViewItemRecord(iItem);
    const HOTKEY_RECORD* lpRecord = dwRecord == 0xFFFFFFFF ? nullptr : GetRecordByNumber(dwRecord);
    if (lpRecord) {
      SafeCopy(lpszPart0, cbPart, "Keys: ");
      std::size_t cch = strlen(lpszPart0);
      GetHotKeysString(lpRecord, lpszPart0 + cch, cbPart - cch);
      SafeCopy(lpszPart1, cbPart, "Action: ");
      cch = strlen(lpszPart1);
      GetActionText(lpRecord, lpszPart1 + cch, cbPart - cch);
    }
    return;
  }
  const int iShown = static_cast<int>(SendMessageA(g_hListView, LVM_GETITEMCOUNT, 0, 0));
  // While a search hides shortcuts: how many it shows of how many there are.
  if (iSelected <= 1 && ListViewSearchedCount() >= 0) {
    SafeFormat(lpszPart0, cbPart, "%d of %lu shortcuts", iShown, static_cast<unsigned long>(GetNumberOfRecords()));
    return;
  }
  const int n = iSelected > 1 ? iSelected : iShown;
  if (n == 0) {
    SafeCopy(lpszPart0, cbPart, "No shortcuts");
    return;
  }
  SafeFormat(lpszPart0, cbPart, "%d shortcut%s%s", n, n == 1 ? "" : "s", iSelected > 1 ? " selected" : "");
}

int SetItemStatusbarText() {
  if (!g_hStatusbar) return 1;
  char szPart0[kPartSize] = {};
  char szPart1[kPartSize] = {};
  BuildSelectionSummary(szPart0, szPart1, kPartSize);
  SendMessageA(g_hStatusbar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(szPart0));
  SendMessageA(g_hStatusbar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(szPart1));
  return 1;
}
