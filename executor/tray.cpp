// The notification-area icon, its menu, and starting the settings program.
#include "executor.h"

#include <shellapi.h>

#include <cstring>

#include "actions/tools_handle.h"
#include "actions/tools_library.h"
#include "actions/tools_settings.h"
#include "store/textutil.h"

namespace {

constexpr char kTrayIconValue[] = "IsTrayIconVisible";
constexpr char kTrayTip[] = "Tavrin";
constexpr char kSuspendedTrayTip[] = "Tavrin - shortcuts suspended";
constexpr char kSettingsProgram[] = "tavrin.exe";
// The settings program's switch that selects the shortcuts that do not work.
constexpr char kShowProblemsSwitch[] = " -notworking";

constexpr char kNotWorkingTitle[] = "Some shortcuts are not working";
constexpr char kCheckedTitle[] = "Tavrin";
constexpr UINT kBalloonTimeoutMs = 15000;

// The first form of the tray data (88 bytes in a 32-bit build): every shell since the
// first one takes it, and the executor needs nothing of the later forms.
constexpr DWORD kNotifyIconDataSize = NOTIFYICONDATAA_V1_SIZE;
#if !defined(_WIN64)
static_assert(kNotifyIconDataSize == 88);
#endif

using ShellNotifyIconProc = BOOL(WINAPI*)(DWORD dwMessage, NOTIFYICONDATAA* lpData);

enum class TrayAnswer { NoTray, Refused, Done };

// shell32 is loaded only for the call: the executor runs from log-on, possibly before
// the shell is there, and must go on without a tray when the entry cannot be found.
TrayAnswer CallShellNotifyIcon(DWORD dwMessage, NOTIFYICONDATAA* lpData) noexcept {
  UniqueLibrary hShell(LoadSystemLibrary("shell32.dll"));
  if (!hShell) return TrayAnswer::NoTray;
  const FARPROC lpProc = GetProcAddress(hShell.Get(), "Shell_NotifyIcon");
  if (lpProc == nullptr) return TrayAnswer::NoTray;
  ShellNotifyIconProc pfnNotify;
  static_assert(sizeof pfnNotify == sizeof lpProc);
  std::memcpy(&pfnNotify, &lpProc, sizeof pfnNotify);
  return pfnNotify(dwMessage, lpData) ? TrayAnswer::Done : TrayAnswer::Refused;
}

// Tries left for the icon while the shell refuses it; 0 when no retry is running.
UINT gs_uTrayTriesLeft = 0;

void StopTrayRetry(HWND hWnd) noexcept {
  if (gs_uTrayTriesLeft != 0) (void)KillTimer(hWnd, kTrayRetryTimer);
  gs_uTrayTriesLeft = 0;
}

const char* CurrentTrayTip() noexcept;
void ShowPendingBalloon(HWND hWnd) noexcept;

// One attempt to put the icon into the notification area: true when it is there now.
bool TryAddTrayIcon(HWND hWnd, bool* lpbNoTray) noexcept {
  UniqueIcon hIcon(static_cast<HICON>(LoadImageA(g_hExecutorInstance, MAKEINTRESOURCEA(IDI_EXECUTOR), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), 0)));
  NOTIFYICONDATAA nid{};
  nid.cbSize = kNotifyIconDataSize;
  nid.hWnd = hWnd;
  nid.uID = 0;
  nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  nid.uCallbackMessage = WM_TRAYNOTIFY;
  nid.hIcon = hIcon.Get();
  // The first form of the structure holds 64 characters of tip.
  (void)SafeCopy(nid.szTip, 64, CurrentTrayTip());
  // The shell keeps its own copy of the icon; ours goes when this function returns.
  const TrayAnswer answer = CallShellNotifyIcon(NIM_ADD, &nid);
  *lpbNoTray = answer == TrayAnswer::NoTray;
  if (answer != TrayAnswer::Refused) return answer == TrayAnswer::Done;
  // The shell also refuses an icon it already shows; then there is nothing to retry.
  nid.uFlags = 0;
  return CallShellNotifyIcon(NIM_MODIFY, &nid) == TrayAnswer::Done;
}

// The balloon waiting for the icon: shortcuts stopped working before the shell took it.
bool gs_bBalloonPending = false;
DWORD gs_dwPendingNotWorking = 0;
// What a click on the balloon shown last opens: the shortcuts that do not work, or the list.
bool gs_bBalloonShowsProblems = false;

const char* CurrentTrayTip() noexcept {
  static char szTip[64];
  if (IsUserSuspended()) return kSuspendedTrayTip;
  const DWORD dwNotWorking = CountNotWorking();
  if (dwNotWorking == 0 || AreHotKeysSuspended()) return kTrayTip;
  (void)SafeFormat(szTip, sizeof szTip, "%s - %lu not working", kTrayTip, static_cast<unsigned long>(dwNotWorking));
  return szTip;
}

// The balloon needs the second form of the tray data (Windows 2000 and later); a shell that
// knows only the first refuses it, and the tip still tells.
bool ShowBalloon(HWND hWnd, const char* lpszTitle, const char* lpszText, DWORD dwIcon) noexcept {
  NOTIFYICONDATAA nid{};
  nid.cbSize = NOTIFYICONDATAA_V2_SIZE;
  nid.hWnd = hWnd;
  nid.uID = 0;
  nid.uFlags = NIF_INFO;
  (void)SafeCopy(nid.szInfoTitle, sizeof nid.szInfoTitle, lpszTitle);
  (void)SafeCopy(nid.szInfo, sizeof nid.szInfo, lpszText);
  nid.uTimeout = kBalloonTimeoutMs;
  nid.dwInfoFlags = dwIcon;
  return CallShellNotifyIcon(NIM_MODIFY, &nid) == TrayAnswer::Done;
}

void ComposeNotWorkingText(DWORD dwNotWorking, char* lpszText, std::size_t cbText) noexcept {
  (void)SafeFormat(lpszText, cbText,
                   "%lu %s could not be switched on because their keys are used elsewhere. Click here to see them.",
                   static_cast<unsigned long>(dwNotWorking), dwNotWorking == 1 ? "shortcut" : "shortcuts");
}

void ShowPendingBalloon(HWND hWnd) noexcept {
  if (!gs_bBalloonPending) return;
  gs_bBalloonPending = false;
  char szText[256];
  ComposeNotWorkingText(gs_dwPendingNotWorking, szText, sizeof szText);
  if (ShowBalloon(hWnd, kNotWorkingTitle, szText, NIIF_WARNING)) gs_bBalloonShowsProblems = true;
}

}  // namespace

void UpdateTrayTip(HWND hWnd) noexcept {
  NOTIFYICONDATAA nid{};
  nid.cbSize = kNotifyIconDataSize;
  nid.hWnd = hWnd;
  nid.uID = 0;
  nid.uFlags = NIF_TIP;
  (void)SafeCopy(nid.szTip, 64, CurrentTrayTip());
  // Fails harmlessly when the icon is hidden; AddTrayIcon takes the same tip later.
  (void)CallShellNotifyIcon(NIM_MODIFY, &nid);
}


bool IsTrayIconVisible() noexcept {
  // The settings program writes the value (to the registry, or to Tavrin.ini beside a
  // portable copy); missing or unreadable, the icon is shown.
  DWORD dwValue = 0;
  return !ReadSettingDword(kTrayIconValue, &dwValue) || dwValue != 0;
}

int AddTrayIcon(HWND hWnd) noexcept {
  bool bNoTray = false;
  if (TryAddTrayIcon(hWnd, &bNoTray) || bNoTray) {
    // Without the tray function there is nothing to wait for.
    StopTrayRetry(hWnd);
    if (!bNoTray) ShowPendingBalloon(hWnd);
    return 1;
  }
  // At log-on the shell may not take icons yet: ask again in a moment.
  if (gs_uTrayTriesLeft == 0 && SetTimer(hWnd, kTrayRetryTimer, kTrayRetryIntervalMs, nullptr) != 0) {
    gs_uTrayTriesLeft = kTrayRetryLimit;
  }
  return 1;
}

void RetryTrayIcon(HWND hWnd) noexcept {
  if (gs_uTrayTriesLeft == 0) {
    (void)KillTimer(hWnd, kTrayRetryTimer);
    return;
  }
  --gs_uTrayTriesLeft;
  bool bNoTray = false;
  const bool bDone = TryAddTrayIcon(hWnd, &bNoTray) || bNoTray;
  if (bDone || gs_uTrayTriesLeft == 0) {
    (void)KillTimer(hWnd, kTrayRetryTimer);
    gs_uTrayTriesLeft = 0;
  }
  if (bDone && !bNoTray) ShowPendingBalloon(hWnd);
}

void DeleteTrayIcon(HWND hWnd) noexcept {
  StopTrayRetry(hWnd);
  NOTIFYICONDATAA nid{};
  nid.cbSize = kNotifyIconDataSize;
  nid.hWnd = hWnd;
  nid.uID = 0;
  (void)CallShellNotifyIcon(NIM_DELETE, &nid);
}

void ShowTrayMenu(HWND hWnd) noexcept {
  UniqueMenu hMenu(LoadMenuA(g_hExecutorInstance, MAKEINTRESOURCEA(IDM_TRAYMENU)));
  if (!hMenu) return;
  HMENU hPopup = GetSubMenu(hMenu.Get(), 0);
  if (hPopup == nullptr) return;

  MENUITEMINFOA mii{};
  mii.cbSize = sizeof mii;
  mii.fMask = MIIM_STATE;
  mii.fState = MFS_DEFAULT;
  (void)SetMenuItemInfoA(hPopup, IDM_SETUP, FALSE, &mii);
  if (IsUserSuspended()) (void)CheckMenuItem(hPopup, IDM_SUSPEND, MF_BYCOMMAND | MF_CHECKED);
  // Suspended shortcuts have no keys to check.
  if (AreHotKeysSuspended()) (void)EnableMenuItem(hPopup, IDM_CHECKSHORTCUTS, MF_BYCOMMAND | MF_GRAYED);

  POINT pt{};
  (void)GetCursorPos(&pt);
  // Without the foreground the menu would not close when the user clicks elsewhere.
  (void)SetForegroundWindow(hWnd);
  const UINT uId = static_cast<UINT>(
      TrackPopupMenu(hPopup, TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, 0, hWnd, nullptr));
  // The posted message makes the menu go away properly on the next click (a known shell quirk).
  (void)PostMessageA(hWnd, WM_NULL, 0, 0);
  if (uId != 0) ProcessTrayMenuCommand(hWnd, uId);
}

void ProcessTrayMenuCommand(HWND hWnd, UINT uId) noexcept {
  switch (uId) {
    case IDM_SETUP:
      StartSettingsProgram();
      break;
    case IDM_SUSPEND:
      ToggleUserSuspension(hWnd);
      break;
    case IDM_CHECKSHORTCUTS:
      // Every key once more, at once; the balloon tells how they all do.
      if (AreHotKeysSuspended()) break;
      RegisterAllAgain();
      PublishShortcutStates(Announce::CheckResult);
      break;
    case IDM_EXIT:
      (void)DestroyWindow(hWnd);
      break;
    default:
      break;
  }
}

void StartSettingsProgram(bool bShowProblems) noexcept {
  // No application name: the system then looks for the program in the executor's own
  // folder first. CreateProcess may write into the command line, so it gets a copy.
  char szCommandLine[sizeof kSettingsProgram + sizeof kShowProblemsSwitch];
  (void)SafeCopy(szCommandLine, kSettingsProgram);
  if (bShowProblems) (void)SafeAppend(szCommandLine, kShowProblemsSwitch);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (CreateProcessA(nullptr, szCommandLine, nullptr, nullptr, FALSE,
                     CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si, &pi)) {
    // The user clicked our icon or balloon: the settings window may come to the front.
    (void)AllowSetForegroundWindow(pi.dwProcessId);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
}

void ShowNotWorkingBalloon(HWND hWnd, DWORD dwNotWorking) noexcept {
  if (dwNotWorking == 0) return;
  gs_bBalloonPending = true;
  gs_dwPendingNotWorking = dwNotWorking;
  // The shell may not have the icon yet (log-on): the balloon then waits for it.
  if (IsTrayIconVisible()) ShowPendingBalloon(hWnd);
}

void ShowCheckResultBalloon(HWND hWnd, DWORD dwWorking, DWORD dwNotWorking) noexcept {
  gs_bBalloonPending = false;
  if (dwNotWorking != 0) {
    char szText[256];
    ComposeNotWorkingText(dwNotWorking, szText, sizeof szText);
    gs_bBalloonShowsProblems = ShowBalloon(hWnd, kNotWorkingTitle, szText, NIIF_WARNING);
    return;
  }
  char szText[128];
  if (dwWorking == 1) {
    (void)SafeCopy(szText, "The shortcut is working.");
  } else if (dwWorking == 0) {
    (void)SafeCopy(szText, "No shortcut is switched on.");
  } else {
    (void)SafeFormat(szText, sizeof szText, "All %lu shortcuts are working.", static_cast<unsigned long>(dwWorking));
  }
  (void)ShowBalloon(hWnd, kCheckedTitle, szText, NIIF_INFO);
  gs_bBalloonShowsProblems = false;
}

void TrayBalloonClicked() noexcept { StartSettingsProgram(gs_bBalloonShowsProblems); }
