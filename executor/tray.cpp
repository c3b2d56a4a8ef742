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

// Two reasons to hold no hot key, kept apart so that neither ends the other's: the user's
// "Suspend Shortcuts" in the tray menu, and the settings program's suspension while its Keys
// page captures a key. The keys are held only while neither is in force.
bool gs_bUserSuspended = false;
bool gs_bSettingsSuspended = false;

const char* CurrentTrayTip() noexcept { return gs_bUserSuspended ? kSuspendedTrayTip : kTrayTip; }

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

}  // namespace

bool IsUserSuspended() noexcept { return gs_bUserSuspended; }

void SettingsSuspendRequest() noexcept {
  gs_bSettingsSuspended = true;
  UnloadRequest();
}

void SettingsResumeRequest() noexcept {
  gs_bSettingsSuspended = false;
  if (!gs_bUserSuspended) LoadRequest();
}

void ToggleUserSuspension(HWND hWnd) noexcept {
  gs_bUserSuspended = !gs_bUserSuspended;
  if (gs_bUserSuspended) {
    UnloadRequest();
  } else if (!gs_bSettingsSuspended) {
    // The file is read anew: the settings program may have changed it meanwhile.
    LoadRequest();
  }
  UpdateTrayTip(hWnd);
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
  if (gs_bUserSuspended) (void)CheckMenuItem(hPopup, IDM_SUSPEND, MF_BYCOMMAND | MF_CHECKED);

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
    case IDM_EXIT:
      (void)DestroyWindow(hWnd);
      break;
    default:
      break;
  }
}

void StartSettingsProgram() noexcept {
  // No application name: the system then looks for the program in the executor's own
  // folder first. CreateProcess may write into the command line, so it gets a copy.
  char szCommandLine[sizeof kSettingsProgram];
  (void)SafeCopy(szCommandLine, kSettingsProgram);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (CreateProcessA(nullptr, szCommandLine, nullptr, nullptr, FALSE,
                     CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si, &pi)) {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
}
