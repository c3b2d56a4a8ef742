// The settings program's start-up, main window and end.
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "actions/dpi.h"
#include "actions/objects.h"
#include "executor/protocol.h"
#include "actions/tools_handle.h"
#include "actions/pages.h"
#include "actions/tools_library.h"
#include "settings/changes.h"
#include "settings/exchange.h"
#include "settings/help.h"
#include "settings/psheet.h"
#include "settings/settings.h"
#include "store/textutil.h"
#include "store/win/records.h"

// Runs the settings program from one entry call to its exit code. TavrinMain either deals with an
// instance that is already running or loads the settings, builds the window and its controls, and
// pumps messages until the window is destroyed. MainWindowProc receives the messages and passes
// commands, notifications, sizing and menu events to helpers that work on the shared window
// handles and g_stSettings. Moves and resizes are recorded in g_stSettings as they happen and
// saved when the window or the session ends. A separate executor window is told by message when
// the data file or the tray setting has changed.
HINSTANCE g_hInstance = nullptr;
HWND g_hMainWindow = nullptr;
HMENU g_hMainMenu = nullptr;
// The three versions hold the major number in the high word and the minor in the low word, so they
// compare as plain integers. They stay 0 until CreateMainWindowControls fills them, and 0 also
// stands for a library that could not be loaded.
DWORD g_ComCtl32Version = 0;
DWORD g_SHLWAPIVersion = 0;
DWORD g_Shell32Version = 0;

namespace {

// Posted to ourselves: the header applies a new width only after its notification returns.
constexpr UINT WM_APP_READCOLUMNWIDTHS = WM_APP + 100;

// The toolbar's bottom and the status bar's top at the previous layout.
int gs_iLastToolbarBottom = 0;
int gs_iLastStatusbarTop = 0;
bool gs_bComInitialized = false;
bool gs_bSearchBoxHadFocus = false;

// The switch counts only as the last three characters, its leading space included, and in either
// case. For "app -U" cch is 6, so the comparison starts at index 3 and succeeds; a bare "-u" is
// too short to match. Null counts as empty.
bool EndsWithUninstallSwitch(LPCSTR lpszCmdLine) {
  const std::size_t cch = lpszCmdLine ? strlen(lpszCmdLine) : 0;
  return cch >= 3 && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, lpszCmdLine + cch - 3, 3, " -u", 3) ==
                         CSTR_EQUAL;
}

// Closes a running settings program: its modal dialog first, then its window; a program
// that has not ended 100 ms later is ended.
void CloseRunningInstance(HWND hRunning) {
  DWORD dwPid = 0;
  GetWindowThreadProcessId(hRunning, &dwPid);
  // The handle is taken before the window is asked to close, because afterwards the process id may
  // no longer name this process. If the open fails, the close messages are still sent but nothing
  // is waited for or ended.
  UniqueKernelHandle hProcess(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, dwPid));
  // A disabled main window is the sign of a modal dialog in front of it. GetLastActivePopup
  // returns the window itself when there is no pop-up, hence the second test.
  if (!IsWindowEnabled(hRunning)) {
    HWND hPopup = GetLastActivePopup(hRunning);
    if (hPopup && hPopup != hRunning) SendMessageA(hPopup, WM_CLOSE, 0, 0);
  }
  SendMessageA(hRunning, WM_CLOSE, 0, 0);
  // When the window belongs to this very process the wait is skipped: it would time out on
  // ourselves and then end the caller.
  if (hProcess && dwPid != GetCurrentProcessId() && WaitForSingleObject(hProcess.Get(), 100) == WAIT_TIMEOUT) {
    TerminateProcess(hProcess.Get(), 0);
  }
}

// Held by the settings program that is starting or running in this session, so that two
// started at the same instant agree on which one runs.
constexpr char kInstanceMutexName[] = "Local\\Tavrin {FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
// How long a second start waits for the first one's window.
constexpr DWORD kFirstInstanceWaitMs = 15000;

// Another start holds the mutex: its window, once it has one; null when that start ended
// without one (the mutex is then this start's) or did not show one in time.
HWND WaitForFirstInstance(HANDLE hMutex, bool* lpbOwned) {
  *lpbOwned = false;
  const DWORD dwStart = GetTickCount();
  for (;;) {
    HWND hRunning = FindWindowA(kMainWindowClass, kMainWindowTitle);
    if (hRunning) return hRunning;
    const DWORD dwWait = WaitForSingleObject(hMutex, 50);
    if (dwWait == WAIT_OBJECT_0 || dwWait == WAIT_ABANDONED) {
      *lpbOwned = true;
      return nullptr;
    }
    if (dwWait == WAIT_FAILED || GetTickCount() - dwStart >= kFirstInstanceWaitMs) return nullptr;
  }
}

// A minimized window is restored first. The foreground then goes to the last active pop-up, so
// that an open modal dialog gets the input and not the disabled window behind it.
void ActivateRunningInstance(HWND hRunning) {
  if (IsIconic(hRunning)) ShowWindow(hRunning, SW_RESTORE);
  HWND hPopup = GetLastActivePopup(hRunning);
  SetForegroundWindow(hPopup ? hPopup : hRunning);
}

DWORD ProbeLibraryVersion(LPCSTR lpszLibrary, DWORD dwWithoutDllGetVersion, LPCSTR lpszFallbackExport,
                          DWORD dwWithFallbackExport) {
  UniqueLibrary hLibrary(LoadSystemLibrary(lpszLibrary));
  if (!hLibrary) return 0;
  // The 20-byte DLLVERSIONINFO of shlwapi.h, kept here to avoid that header's baggage.
  struct VersionInfo {
    DWORD cbSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformID;
  };
  static_assert(sizeof(VersionInfo) == 20);
  using PFN_DLLGETVERSION = HRESULT(CALLBACK*)(VersionInfo*);
  auto pfn = reinterpret_cast<PFN_DLLGETVERSION>(
      reinterpret_cast<void*>(GetProcAddress(hLibrary.Get(), "DllGetVersion")));
  if (pfn) {
    VersionInfo stInfo{};
    stInfo.cbSize = sizeof(stInfo);
    if (FAILED(pfn(&stInfo))) return 0;
    return (stInfo.dwMajorVersion << 16) + (stInfo.dwMinorVersion & 0xFFFF);
  }
  if (lpszFallbackExport && GetProcAddress(hLibrary.Get(), lpszFallbackExport)) return dwWithFallbackExport;
  return dwWithoutDllGetVersion;
}

// Shown: the window's own WS_VISIBLE, also while the main window itself is not yet visible
// (IsWindowVisible would say no for every child then, and the layout before the window
// appears would be another than after).
int RectHeightIfShown(HWND hWnd) {
  if (!hWnd || (GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_VISIBLE) == 0) return 0;
  RECT rc{};
  GetWindowRect(hWnd, &rc);
  return rc.bottom - rc.top;
}

// The smallest window the user can drag: room for a few rows of the list between the bars,
// and for the status bar's first part, which ends 200 pixels before the right edge (sizes
// at 96 DPI).
constexpr int kMinClientWidth = 300;
constexpr int kMinListHeight = 64;
// The status bar's second part (the action of the selected shortcut), at 96 DPI.
constexpr int kStatusbarActionPartWidth = 200;

void MainWindow_WM_GETMINMAXINFO(HWND hWnd, MINMAXINFO* lpInfo) {
  const int cyToolbar = RectHeightIfShown(g_hToolbar);
  const int cxMinClient = ScaleForDpi(kMinClientWidth);
  RECT rc{0, 0, cxMinClient,
          cyToolbar + SearchBoxRowHeight(cxMinClient, cyToolbar) + RectHeightIfShown(g_hStatusbar) +
              ScaleForDpi(kMinListHeight)};
  AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_STYLE)), TRUE,
                     static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_EXSTYLE)));
  if (lpInfo->ptMinTrackSize.x < rc.right - rc.left) lpInfo->ptMinTrackSize.x = rc.right - rc.left;
  if (lpInfo->ptMinTrackSize.y < rc.bottom - rc.top) lpInfo->ptMinTrackSize.y = rc.bottom - rc.top;
}

void RunMessageLoop(HACCEL hAccel, MSG* lpMsg) {
  while (GetMessageA(lpMsg, nullptr, 0, 0) > 0) {
    if (PreTranslateHelpMessage(lpMsg)) continue;
    // While a label is being edited, Del and F2 belong to the edit box.
    const bool bKey = lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_SYSKEYDOWN;
    // So do they in the search box, where Del deletes characters, not shortcuts.
    // Ctrl+Z and Ctrl+Y undo and redo what is typed there, not the changes of the shortcuts.
    const bool bSearchBoxKey = IsSearchBoxMessage(lpMsg) && (lpMsg->wParam == VK_DELETE || lpMsg->wParam == VK_F2 ||
                                                             lpMsg->wParam == 'Z' || lpMsg->wParam == 'Y');
    if (bKey && hAccel && g_hMainWindow && !bSearchBoxKey && !(g_hListView && ListView_GetEditControl(g_hListView)) &&
        TranslateAcceleratorA(g_hMainWindow, hAccel, lpMsg)) {
      continue;
    }
    TranslateMessage(lpMsg);
    DispatchMessageA(lpMsg);
  }
}

// ---- main window messages --------------------------------------------------------------

LRESULT MainWindow_WM_NOTIFY(HWND hWnd, WPARAM wParam, LPARAM lParam) {
  // The sender's handle is tested for null before the comparisons, since our own handles are null
  // until their controls exist. A notification that the toolbar or list handler declines goes on
  // to the header codes and then to the default procedure.
  auto* lpHeader = reinterpret_cast<NMHDR*>(lParam);
  LRESULT lResult = 0;
  if (lpHeader->hwndFrom && (lpHeader->hwndFrom == g_hToolbar || lpHeader->hwndFrom == g_hToolbarTooltip)) {
    if (Toolbar_WM_NOTIFY(lpHeader, &lResult)) return lResult;
  } else if (lpHeader->hwndFrom && lpHeader->hwndFrom == g_hListView) {
    if (ListView_WM_NOTIFY(lpHeader, &lResult)) return lResult;
  }
  // The list forwards its header's notifications in either character set.
  switch (lpHeader->code) {
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW:
    case HDN_DIVIDERDBLCLICKA:
    case HDN_DIVIDERDBLCLICKW:
      PostMessageA(hWnd, WM_APP_READCOLUMNWIDTHS, 0, 0);
      break;
    default:
      break;
  }
  return DefWindowProcA(hWnd, WM_NOTIFY, wParam, lParam);
}

LRESULT MainWindowOnWmContextMenu(HWND hWnd, WPARAM wParam, LPARAM lParam) {
  // A menu opened from the keyboard has -1 in place of a position. The second test catches the
  // same value when it arrives in a 64-bit lParam without sign extension.
  if (lParam == -1 || static_cast<DWORD>(lParam) == 0xFFFFFFFF) {
    ListViewContextMenu(lParam);
    return 0;
  }
  // The coordinates are signed, because a monitor left of or above the primary one has negative
  // positions. LOWORD and HIWORD would turn -10 into 65526.
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(hWnd, &pt);
  HWND hChild = ChildWindowFromPoint(hWnd, pt);
  if (hChild && hChild == g_hListView) {
    ListViewContextMenu(lParam);
    return 0;
  }
  if (hChild && hChild == g_hToolbar) {
    ToolbarContextMenu(lParam);
    return 0;
  }
  return DefWindowProcA(hWnd, WM_CONTEXTMENU, wParam, lParam);
}

void MainWindow_WM_MENUSELECT(WPARAM wParam) {
  const UINT uFlags = HIWORD(wParam);
  // A pop-up title reports its position, not a command.
  const UINT uId = (uFlags != 0xFFFF && (uFlags & MF_POPUP)) ? 0 : LOWORD(wParam);
  SetMenuHint(uId);
}

// A close asked for (the taskbar's Close, " -u") while the program is in the middle of a
// change or a dialog's OK (a message box of the store or of a page still up) waits until that
// has returned: tearing the window and its dialogs down under it would pull their state away
// from code that is still running on it.
int gs_nBusy = 0;
bool gs_bClosePending = false;

void MainWindow_WM_CLOSE(HWND hWnd) {
  if (gs_nBusy > 0) {
    gs_bClosePending = true;
    return;
  }
  gs_bClosePending = false;
  DestroyWindow(hWnd);
}

void MainWindow_WM_SYSCOLORCHANGE(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Common controls do not receive this broadcast themselves, as it goes to top-level windows; the
  // parent has to pass it on.
  if (g_hListView) SendMessageA(g_hListView, uMsg, wParam, lParam);
  if (uMsg == WM_SYSCOLORCHANGE) UpdateListViewColors();
  // The new toolbar may have another height, so the layout must follow its creation.
  RecreateToolbar();
  ResizeMainWindowControls();
}

}  // namespace

void BeginBusy() { ++gs_nBusy; }

void EndBusy() {
  if (gs_nBusy > 0) --gs_nBusy;
  if (gs_nBusy == 0 && gs_bClosePending && g_hMainWindow) PostMessageA(g_hMainWindow, WM_CLOSE, 0, 0);
}

// ---- the executor ------------------------------------------------------------------------

namespace {
HWND FindExecutorWindow() { return FindWindowA(kExecutorWindowName, kExecutorWindowName); }
}  // namespace

LRESULT SendMessageToExecutor(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  HWND hExecutor = FindExecutorWindow();
  if (!hExecutor) return 0;
  // A busy executor (a CD command runs on its window thread) or a hung one must not freeze
  // the settings window: whatever it did not take in time, the file on disk still tells it.
  DWORD_PTR dwResult = 0;
  if (!SendMessageTimeoutA(hExecutor, uMsg, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_NORMAL,
                           kExecutorMessageTimeoutMs, &dwResult)) {
    return 0;
  }
  return static_cast<LRESULT>(dwResult);
}

void Send_WM_DATAFILEUPDATED() {
  // The executor reads the file, not our view: what it reads must be on disk first.
  FlushDataFile();
  HWND hExecutor = FindExecutorWindow();
  if (hExecutor) PostMessageA(hExecutor, WM_DATAFILEUPDATED, 0, 0);
}

void SuspendExecutorHotKeys() {
  // Our window tells the executor whose suspension it is: it ends with this process.
  SendMessageToExecutor(WM_UNREGISTERHOTKEYS, reinterpret_cast<WPARAM>(g_hMainWindow));
}

void ResumeExecutorHotKeys() { SendMessageToExecutor(WM_REGISTERHOTKEYS); }

LRESULT AskExecutorAboutHotKey(UINT fsModifiers, UINT vk) {
  const LRESULT lAnswer = SendMessageToExecutor(WM_TESTHOTKEY, fsModifiers, static_cast<LPARAM>(vk));
  return lAnswer == kHotKeyFree || lAnswer == kHotKeyTaken ? lAnswer : 0;
}

// ---- versions ----------------------------------------------------------------------------

DWORD GetComCtl32Version() { return ProbeLibraryVersion("comctl32.dll", 0x40000, "InitCommonControlsEx", kVersion470); }
// A shlwapi without DllGetVersion counts as version 0, which keeps it below the threshold in
// IsBackgroundImageSupported.
DWORD GetSHLWAPIVersion() { return ProbeLibraryVersion("shlwapi.dll", 0, nullptr, 0); }
DWORD GetShell32Version() { return ProbeLibraryVersion("shell32.dll", 0x40000, nullptr, 0); }

// Either a recent enough shell32 suffices, or shlwapi and comctl32 must both be recent enough.
// Before the version variables are filled the answer is no, so this must not be asked earlier.
bool IsBackgroundImageSupported() {
  return g_Shell32Version >= kVersion471 || (g_SHLWAPIVersion >= kVersion471 && g_ComCtl32Version >= kVersion471);
}

int ShellExecuteOpen(LPCSTR lpszFile) {
  HINSTANCE hResult = ShellExecuteA(g_hMainWindow, "open", lpszFile, nullptr, nullptr, SW_SHOWDEFAULT);
  // ShellExecuteA returns a number dressed as a handle: values above 32 mean success, the others
  // are error codes.
  return reinterpret_cast<INT_PTR>(hResult) > 32 ? 1 : 0;
}

int ToggleTrayIcon() {
  g_stSettings.IsTrayIconVisible = g_stSettings.IsTrayIconVisible ? 0 : 1;
  // The executor reads the value on the message: it must be written first.
  SetRegDWORDValue("IsTrayIconVisible", g_stSettings.IsTrayIconVisible);
  CheckMenuItemFlag(g_hMainMenu, IDC_TRAYICON, g_stSettings.IsTrayIconVisible);
  SendMessageToExecutor(WM_TRAYICONCHANGED);
  return 1;
}

// ---- main window ---------------------------------------------------------------------------

int CreateMainWindow() {
  WNDCLASSEXA stClass{};
  stClass.cbSize = sizeof(stClass);
  stClass.lpfnWndProc = MainWindowProc;
  stClass.hInstance = g_hInstance;
  stClass.hIcon = static_cast<HICON>(LoadImageA(g_hInstance, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  stClass.hIconSm = static_cast<HICON>(LoadImageA(g_hInstance, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  stClass.lpszMenuName = MAKEINTRESOURCEA(IDM_MAINMENU);
  stClass.lpszClassName = kMainWindowClass;
  if (!RegisterClassExA(&stClass)) return 0;
  // A position saved on a display that is no longer attached (or written by hand) would put
  // the window where the user cannot reach it.
  const auto iX = static_cast<int>(g_stSettings.PosX);
  const auto iY = static_cast<int>(g_stSettings.PosY);
  // The size is kept at 96 DPI, the position in the screen's pixels.
  const int cxWindow = ScaleForDpi(static_cast<int>(g_stSettings.PosWidth));
  const int cyWindow = ScaleForDpi(static_cast<int>(g_stSettings.PosHeight));
  const RECT rcSaved{iX, iY, iX + cxWindow, iY + cyWindow};
  if (!MonitorFromRect(&rcSaved, MONITOR_DEFAULTTONULL)) {
    g_stSettings.PosX = kDefaultPosX;
    g_stSettings.PosY = kDefaultPosY;
  }
  HWND hWnd = CreateWindowExA(0, kMainWindowClass, kMainWindowTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              static_cast<int>(g_stSettings.PosX), static_cast<int>(g_stSettings.PosY),
                              cxWindow, cyWindow, nullptr, nullptr, g_hInstance, nullptr);
  return hWnd ? 1 : 0;
}

int CreateMainWindowControls() {
  INITCOMMONCONTROLSEX stInit{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&stInit);
  g_ComCtl32Version = GetComCtl32Version();
  g_SHLWAPIVersion = GetSHLWAPIVersion();
  g_Shell32Version = GetShell32Version();

  const int bStatusbar = CreateMainWindowStatusbar();
  const int bToolbar = CreateMainWindowToolbar();
  const int bList = CreateMainWindowListView();
  CreateMainWindowSearchBox();
  gs_bComInitialized = SUCCEEDED(CoInitialize(nullptr));
  if (IsBackgroundImageSupported()) SetListViewBackgroundImage();
  ResizeMainWindowControls();
  SetItemStatusbarText();
  return bStatusbar && bToolbar && bList ? 1 : 0;
}

void RememberWindowPlacement(bool bPosition, bool bSize) {
  if (IsZoomed(g_hMainWindow)) {
    g_stSettings.IsMaximized = SW_SHOWMAXIMIZED;
    return;
  }
  if (IsIconic(g_hMainWindow)) return;
  RECT rc{};
  GetWindowRect(g_hMainWindow, &rc);
  if (bPosition) {
    g_stSettings.PosX = static_cast<DWORD>(rc.left);
    g_stSettings.PosY = static_cast<DWORD>(rc.top);
  }
  if (bSize) {
    g_stSettings.PosWidth = static_cast<DWORD>(UnscaleForDpi(rc.right - rc.left));
    g_stSettings.PosHeight = static_cast<DWORD>(UnscaleForDpi(rc.bottom - rc.top));
  }
  g_stSettings.IsMaximized = SW_SHOWNORMAL;
}

int ResizeMainWindowControls() {
  if (!g_hMainWindow) return 0;
  if (g_hToolbar) SendMessageA(g_hToolbar, TB_AUTOSIZE, 0, 0);
  RECT rcClient{};
  if (IsWindowVisible(g_hMainWindow)) {
    RememberWindowPlacement(false, true);
    GetClientRect(g_hMainWindow, &rcClient);
  } else {
    // The client area of the window about to be shown: the children are laid out once, and
    // showing the window moves none of them (a visible list that changes size redraws at once).
    GetClientRect(g_hMainWindow, &rcClient);
  }
  const int cxClient = rcClient.right - rcClient.left;
  const int cyClient = rcClient.bottom - rcClient.top;
  if (g_hStatusbar) {
    int arrParts[2] = {cxClient - ScaleForDpi(kStatusbarActionPartWidth), -1};
    SendMessageA(g_hStatusbar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(arrParts));
    SendMessageA(g_hStatusbar, WM_SIZE, 0, 0);
  }
  const int cyToolbar = RectHeightIfShown(g_hToolbar);
  const int cyStatusbar = RectHeightIfShown(g_hStatusbar);
  // The search box sits on the toolbar's row, or takes a row of its own above the list.
  const int cyAboveList = cyToolbar + LayoutSearchBox(cxClient, cyToolbar);
  if (g_hListView) {
    // Moved only when its place changes: a visible list that is moved redraws every row it
    // shows at once, also when it stays where it was (as when the window is first shown).
    RECT rcList{};
    GetWindowRect(g_hListView, &rcList);
    MapWindowPoints(nullptr, g_hMainWindow, reinterpret_cast<POINT*>(&rcList), 2);
    const RECT rcWanted{0, cyAboveList, cxClient, cyClient - cyStatusbar};
    if (!EqualRect(&rcList, &rcWanted)) {
      MoveWindow(g_hListView, 0, cyAboveList, cxClient, cyClient - cyAboveList - cyStatusbar, TRUE);
    }
  }
  // A toolbar that grew over the status bar leaves its pixels there.
  if (g_hStatusbar && gs_iLastToolbarBottom >= gs_iLastStatusbarTop && gs_iLastStatusbarTop != 0) {
    InvalidateRect(g_hStatusbar, nullptr, TRUE);
  }
  gs_iLastToolbarBottom = cyToolbar;
  gs_iLastStatusbarTop = cyClient - cyStatusbar;
  return 1;
}

int ProcessMainWindowCommands(UINT uId) {
  // A rename still being typed (the toolbar's buttons and the menus leave the focus in its
  // box) is saved first, so that what these commands read is what the user sees.
  if (uId == IDC_NEWSHORTCUT || uId == IDC_PROPERTIES || uId == IDC_DELETESHORTCUT || uId == IDC_UNDO ||
      uId == IDC_REDO || uId == IDC_DUPLICATESHORTCUT || uId == IDC_EXPORTSHORTCUTS || uId == IDC_IMPORTSHORTCUTS) {
    EndLabelEdit();
  }
  switch (uId) {
    case IDC_NEWSHORTCUT: AddNewObject(); return 1;
    case IDC_PROPERTIES: EditObject(); return 1;
    case IDC_DELETESHORTCUT: DeleteShortcut(); return 1;
    case IDC_RENAMESHORTCUT: EditItemText(); return 1;
    case IDC_UNDO: UndoChange(); return 1;
    case IDC_REDO: RedoChange(); return 1;
    case IDC_EXIT: SendMessageA(g_hMainWindow, WM_CLOSE, 0, 0); return 1;
    case IDC_TOOLBARVISIBLE: ToggleToolbar(); return 1;
    case IDC_TOOLBARTEXT: ToggleToolbarText(); return 1;
    case IDC_TOOLBARLARGEICONS: ToggleToolbarIconsSize(); return 1;
    case IDC_STATUSBARVISIBLE: ToggleStatusbar(); return 1;
    case IDC_VIEWLARGEICONS:
    case IDC_VIEWSMALLICONS:
    case IDC_VIEWLIST:
    case IDC_VIEWDETAILS: ChangeListViewMode(uId); return 1;
    case IDC_SORTBYNAME:
    case IDC_SORTBYKEYS:
    case IDC_SORTBYACTION:
    case IDC_UNSORTED: SetListViewSort(uId); return 1;
    case IDC_SHOWENABLEDFIRST: ToggleShowEnabledFirst(); return 1;
    case IDC_REVERSESORT: ToggleReverseSort(); return 1;
    case IDC_REFRESH: ResortListViewItems(); return 1;
    case IDC_FINDSHORTCUT: FocusSearchBox(); return 1;
    case IDC_BACKGROUND: ToggleListViewBackground(); return 1;
    case IDC_SELECTBACKGROUND: SelectBackgroundImageFile(); return 1;
    case IDC_TRAYICON: ToggleTrayIcon(); return 1;
    case IDC_HELPCONTENTS: DisplayHelpContents(); return 1;
    case IDC_ABOUT:
      DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(IDD_ABOUT), g_hMainWindow, AboutDialogProc, 0);
      return 1;
    case IDC_WEBSITE: ShellExecuteOpen(kWebSiteAddress); return 1;
    case IDC_FEEDBACK: ShellExecuteOpen(kFeedbackAddress); return 1;
    case IDC_EXPORTSHORTCUTS: ExportShortcuts(); return 1;
    case IDC_IMPORTSHORTCUTS: ImportShortcuts(nullptr); return 1;
    case IDC_DUPLICATESHORTCUT: DuplicateShortcut(); return 1;
    default: return 0;
  }
}

LRESULT CALLBACK MainWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE:
      g_hMainWindow = hWnd;
      g_hMainMenu = GetMenu(hWnd);
      return 0;
    case WM_CLOSE: MainWindow_WM_CLOSE(hWnd); return 0;
    case WM_DESTROY:
      NotifyExecutorOfAppliedPages();
      // Whatever the pages left behind, the executor holds its keys again.
      ResumeExecutorHotKeys();
      ReadListViewColumnWidths();
      SaveSettings();
      PostQuitMessage(0);
      return 0;
    case WM_ENDSESSION:
      // The session ends with the window still open: it is never destroyed, so the settings
      // are saved now or not at all.
      if (wParam) {
        ReadListViewColumnWidths();
        SaveSettings();
      }
      return 0;
    case WM_MOVE:
      if (g_hMainWindow) RememberWindowPlacement(true, false);
      return 0;
    case WM_SIZE: ResizeMainWindowControls(); return 0;
    case WM_GETMINMAXINFO: MainWindow_WM_GETMINMAXINFO(hWnd, reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
    case WM_SETFOCUS:
      // Back to the search box when it had the focus as the window was left.
      if (gs_bSearchBoxHadFocus && g_hSearchBox) {
        SetFocus(g_hSearchBox);
      } else if (g_hListView) {
        SetFocus(g_hListView);
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) gs_bSearchBoxHadFocus = g_hSearchBox && GetFocus() == g_hSearchBox;
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    case WM_SYSCOLORCHANGE: MainWindow_WM_SYSCOLORCHANGE(uMsg, wParam, lParam); return 0;
    case WM_SETTINGCHANGE:
      if (g_hListView) SendMessageA(g_hListView, uMsg, wParam, lParam);
      if (wParam == SPI_SETNONCLIENTMETRICS) {
        RecreateToolbar();
        ResizeMainWindowControls();
        return 0;
      }
      return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    case WM_NOTIFY: return MainWindow_WM_NOTIFY(hWnd, wParam, lParam);
    case WM_HELP:
      // F1 in the search box explains the box, as in the dialogs; elsewhere the contents.
      if (g_hSearchBox && reinterpret_cast<const HELPINFO*>(lParam)->hItemHandle == g_hSearchBox) {
        ShowContextHelp(g_hSearchBox);
      } else {
        DisplayHelpContents();
      }
      return 1;
    case WM_APP_GETITEMRECORD: {
      const DWORD dwRecord = GetListViewItemRecord(static_cast<int>(wParam));
      return dwRecord == 0xFFFFFFFF ? -1 : static_cast<LRESULT>(dwRecord);
    }
    case WM_CONTEXTMENU: return MainWindowOnWmContextMenu(hWnd, wParam, lParam);
    case WM_COMMAND:
      if (SearchBox_WM_COMMAND(wParam, lParam)) return 0;
      if (!ProcessMainWindowCommands(LOWORD(wParam))) return DefWindowProcA(hWnd, uMsg, wParam, lParam);
      return 0;
    case WM_INITMENU:
      if (reinterpret_cast<HMENU>(wParam) == g_hMainMenu) {
        SetItemMenuItemsState(g_hMainMenu);
        SetEditMenuItems(g_hMainMenu);
      }
      return 0;
    case WM_MENUSELECT: MainWindow_WM_MENUSELECT(wParam); return 0;
    case WM_ENTERMENULOOP:
      SetMenuHint(static_cast<UINT>(wParam));
      if (g_hStatusbar) SendMessageA(g_hStatusbar, SB_SIMPLE, TRUE, 0);
      return 0;
    case WM_EXITMENULOOP:
      if (g_hStatusbar) SendMessageA(g_hStatusbar, SB_SIMPLE, FALSE, 0);
      return 0;
    case WM_DROPFILES: MainWindow_WM_DROPFILES(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_APP_READCOLUMNWIDTHS: ReadListViewColumnWidths(); return 0;
    case WM_APP_NOTIFYEXECUTOR: NotifyExecutorOfAppliedPages(); return 0;
    default: return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
}

int UnInitializeProgram() {
  UninitializeHelp();
  if (gs_bComInitialized) CoUninitialize();
  gs_bComInitialized = false;
  FreeAllObjectsPointers();
  FreeAllGroupsInfo();
  // The history lives for the session: it ends with the program.
  ForgetChanges();
  CloseDataFileAndMapping();
  return 1;
}

int TavrinMain(HINSTANCE hInstance, LPCSTR lpszCmdLine) {
  HWND hRunning = FindWindowA(kMainWindowClass, kMainWindowTitle);
  if (EndsWithUninstallSwitch(lpszCmdLine)) {
    if (hRunning) CloseRunningInstance(hRunning);
    return 0;
  }
  if (hRunning) {
    ActivateRunningInstance(hRunning);
    return 0;
  }
  // Started at the same instant as another one, which has no window yet: that one runs, and
  // this one brings it forward once it is there.
  UniqueKernelHandle hInstanceMutex(CreateMutexA(nullptr, TRUE, kInstanceMutexName));
  if (hInstanceMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    bool bOwned = false;
    hRunning = WaitForFirstInstance(hInstanceMutex.Get(), &bOwned);
    if (!bOwned) {
      if (hRunning) ActivateRunningInstance(hRunning);
      return 0;
    }
  }
  struct MutexRelease {
    HANDLE h;
    ~MutexRelease() {
      if (h) ReleaseMutex(h);
    }
  } stRelease{hInstanceMutex.Get()};
  g_hInstance = hInstance;
  if (!LoadSettings()) return 0;
  if (!CreateMainWindow()) {
    UnInitializeProgram();
    UnregisterClassA(kMainWindowClass, g_hInstance);
    return 0;
  }
  CreateMainWindowControls();
  InitMainMenu();
  // A .json or .tvr file dropped on the window is imported.
  DragAcceptFiles(g_hMainWindow, TRUE);
  // An earlier run that ended while its Keys page held the executor's keys back (a crash, an
  // update's -u) leaves them free no longer.
  ResumeExecutorHotKeys();
  HACCEL hAccel = LoadAcceleratorsA(g_hInstance, MAKEINTRESOURCEA(IDA_MAINACCEL));
  ShowWindow(g_hMainWindow, static_cast<int>(g_stSettings.IsMaximized));
  UpdateWindow(g_hMainWindow);

  MSG stMsg{};
  RunMessageLoop(hAccel, &stMsg);
  UnInitializeProgram();
  // The windows are gone with the main window; a later start in the same process (the
  // tests run the program several times) begins from nothing.
  g_hMainWindow = nullptr;
  g_hMainMenu = nullptr;
  g_hListView = nullptr;
  g_hSearchBox = nullptr;
  gs_bSearchBoxHadFocus = false;
  DestroyListViewModel();
  g_hToolbar = nullptr;
  g_hToolbarTooltip = nullptr;
  g_hStatusbar = nullptr;
  gs_iLastToolbarBottom = 0;
  gs_iLastStatusbarTop = 0;
  gs_bClosePending = false;
  gs_nBusy = 0;
  UnregisterClassA(kMainWindowClass, g_hInstance);
  return static_cast<int>(stMsg.wParam);
}
