// The executor's entry: one instance per desktop, the data file's path and seed, the hidden
// window that owns every hot key, and its message loop.
#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "executor.h"
#include "actions/tools_handle.h"
#include "actions/tools_library.h"
#include "store/filename.h"
#include "store/journal.h"
#include "store/textutil.h"
#include "store/win/datapath.h"
#include "store/win/record_journal.h"

namespace {

constexpr char kSampleFileName[] = "Sample.dat";
// Held for the executor's life: two executors started at the same instant both find no
// window, but only one of them can create this. "Local\\": one per logon session.
constexpr char kInstanceMutexName[] = "Local\\{2612899F-4366-4206-9560-7AF745F110B0}";
constexpr char kUnloadSwitch[] = " -u";

// The whole command line (program name included), so that " -u" is found with its space
// however the program was started.
bool CommandLineEndsWithUnloadSwitch() noexcept {
  const char* lpszCommandLine = GetCommandLineA();
  if (lpszCommandLine == nullptr) return false;
  const std::size_t cchLine = std::strlen(lpszCommandLine);
  const std::size_t cchSwitch = sizeof kUnloadSwitch - 1;
  if (cchLine < cchSwitch) return false;
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, lpszCommandLine + cchLine - cchSwitch,
                        static_cast<int>(cchSwitch), kUnloadSwitch,
                        static_cast<int>(cchSwitch)) == CSTR_EQUAL;
}

// The settings program finds its file by the same rule (store/win/datapath.h).
DataFilePath ComputeDataFilePath() noexcept {
  const DataFilePath eFound = FindDataFilePath(g_szDataFilePath);
  if (eFound != DataFilePath::Found) g_szDataFilePath[0] = '\0';
  return eFound;
}

// A change of the settings program that a crash cut short is taken back before the first read
// (the settings program would do it at its next start; until then only the records before the
// change could be trusted). Only while no settings program holds the file: a journal beside a
// file it holds belongs to the change it is making now.
void RollBackInterruptedChange() noexcept {
  char szJournal[MAX_PATH];
  if (g_szDataFilePath[0] == '\0' || !MakeJournalPath(g_szDataFilePath, szJournal, sizeof szJournal)) return;
  if (GetFileAttributesA(szJournal) == INVALID_FILE_ATTRIBUTES) return;
  UniqueFile hFile(CreateFileA(g_szDataFilePath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!hFile) return;
  (void)RecoverFromJournal(hFile.Get(), szJournal);
}

// A new user starts with the sample shortcuts; an existing file is never overwritten.
void SeedDataFile() noexcept {
  if (g_szDataFilePath[0] == '\0') return;
  char szSample[MAX_PATH] = {};
  if (!GetModuleFolder(g_szDataFilePath, szSample, sizeof szSample)) return;
  if (!SafeAppend(szSample, kSampleFileName)) return;
  if (!CopyFileA(szSample, g_szDataFilePath, TRUE)) return;
  // CopyFile carries the sample's attributes over; a read-only sample (as installed from a
  // CD) must not give the user a file the settings program cannot open for writing.
  const DWORD dwAttributes = GetFileAttributesA(g_szDataFilePath);
  if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    (void)SetFileAttributesA(g_szDataFilePath, dwAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  }
}

// How long the executor waits at its end for a paste or an e-mail composition that runs.
constexpr DWORD kUnfinishedActionsLimitMs = 5000;

// WM_WTSSESSION_CHANGE, asked for from wtsapi32 (looked up at run time: systems before XP lack it).
constexpr UINT kWmWtsSessionChange = 0x02B1;
constexpr WPARAM kWtsConsoleConnect = 0x1;
constexpr WPARAM kWtsRemoteConnect = 0x3;
constexpr WPARAM kWtsSessionUnlock = 0x8;
constexpr DWORD kNotifyForThisSession = 0;
HMODULE gs_hWtsApi = nullptr;

void RegisterForSessionChanges(HWND hWnd) noexcept {
  using RegisterFn = BOOL(WINAPI*)(HWND, DWORD);
  gs_hWtsApi = LoadLibraryA("wtsapi32.dll");
  if (gs_hWtsApi == nullptr) return;
  auto pfnRegister = reinterpret_cast<RegisterFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(gs_hWtsApi, "WTSRegisterSessionNotification")));
  if (pfnRegister == nullptr || !pfnRegister(hWnd, kNotifyForThisSession)) {
    FreeLibrary(gs_hWtsApi);
    gs_hWtsApi = nullptr;
  }
}

void UnregisterForSessionChanges(HWND hWnd) noexcept {
  if (gs_hWtsApi == nullptr) return;
  using UnregisterFn = BOOL(WINAPI*)(HWND);
  auto pfnUnregister = reinterpret_cast<UnregisterFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(gs_hWtsApi, "WTSUnRegisterSessionNotification")));
  if (pfnUnregister != nullptr) (void)pfnUnregister(hWnd);
  FreeLibrary(gs_hWtsApi);
  gs_hWtsApi = nullptr;
}

// After sleep, an unlock or a new session the system may have dropped registrations, and a
// program that held a key may be gone: every key is registered again.
void RegisterEveryKeyAgain() noexcept {
  RegisterAllAgain();
  PublishShortcutStates(Announce::NewlyNotWorking);
}

LRESULT MainWnd_WM_CREATE(HWND hWnd) noexcept {
  g_hExecutorWindow = hWnd;
  if (IsTrayIconVisible()) (void)AddTrayIcon(hWnd);
  LoadHotKeys();
  RegisterForSessionChanges(hWnd);
  return 0;
}

LRESULT MainWnd_WM_DESTROY(HWND hWnd) noexcept {
  UnregisterForSessionChanges(hWnd);
  ForgetSuspender();
  UnloadHotKeys();
  DeleteTrayIcon(hWnd);
  PublishExecutorEnded();
  // A paste between emptying and restoring the clipboard, or a message being composed, is
  // given a moment to finish: the process's end would kill its thread.
  WaitForUnfinishedActions(kUnfinishedActionsLimitMs);
  PostQuitMessage(0);
  return 0;
}

LRESULT MainWnd_WM_HOTKEY(WPARAM wParam, LPARAM lParam) noexcept {
  ExecuteHotKey(static_cast<std::uint32_t>(wParam), lParam);
  return 0;
}

LRESULT MainWnd_WM_TRAYNOTIFY(HWND hWnd, LPARAM lParam) noexcept {
  switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONDBLCLK:
      StartSettingsProgram();
      break;
    case WM_RBUTTONUP:
      ShowTrayMenu(hWnd);
      break;
    case NIN_BALLOONUSERCLICK:
      TrayBalloonClicked();
      break;
    default:
      break;
  }
  return 0;
}

// Takes the reload requests that wait in the queue; true when there was one.
bool TakeQueuedReloads(HWND hWnd) noexcept {
  MSG msg{};
  bool bAny = false;
  while (PeekMessageA(&msg, hWnd, WM_DATAFILEUPDATED, WM_DATAFILEUPDATED, PM_REMOVE)) bAny = true;
  return bAny;
}

// The settings program's requests (protocol.h). Reloads come posted, one per change: those
// that wait in the queue behind this one are the same request and are taken with it.
LRESULT MainWnd_WM_DATAFILEUPDATED(HWND hWnd) noexcept {
  (void)TakeQueuedReloads(hWnd);
  ReloadRequest();
  return 0;
}

LRESULT MainWnd_WM_EXECUTORSYNC(HWND hWnd) noexcept {
  if (TakeQueuedReloads(hWnd)) ReloadRequest();
  return kExecutorSyncAnswer;
}

LRESULT MainWnd_WM_REGISTERHOTKEYS() noexcept {
  SettingsResumeRequest();
  return 0;
}

LRESULT MainWnd_WM_UNREGISTERHOTKEYS(WPARAM wParam) noexcept {
  SettingsSuspendRequest(reinterpret_cast<HWND>(wParam));
  return 0;
}

LRESULT MainWnd_WM_TESTHOTKEY(WPARAM wParam, LPARAM lParam) noexcept {
  return TestHotKey(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
}

LRESULT MainWnd_WM_POWERBROADCAST(WPARAM wParam) noexcept {
  if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND || wParam == PBT_APMRESUMECRITICAL) {
    RegisterEveryKeyAgain();
  }
  return TRUE;
}

LRESULT MainWnd_WM_WTSSESSION_CHANGE(WPARAM wParam) noexcept {
  if (wParam == kWtsConsoleConnect || wParam == kWtsRemoteConnect || wParam == kWtsSessionUnlock) {
    RegisterEveryKeyAgain();
  }
  return 0;
}

void MainWnd_WM_TIMER(HWND hWnd, WPARAM wParam) noexcept {
  switch (wParam) {
    case kTrayRetryTimer:
      RetryTrayIcon(hWnd);
      break;
    case kRefusedRetryTimer:
      RetryRefusedKeys();
      PublishShortcutStates(Announce::Nothing);
      break;
    case kReloadRetryTimer:
      RetryReload();
      break;
    default:
      break;
  }
}

LRESULT MainWnd_WM_TRAYICONCHANGED(HWND hWnd) noexcept {
  if (IsTrayIconVisible()) {
    (void)AddTrayIcon(hWnd);
  } else {
    DeleteTrayIcon(hWnd);
  }
  return 0;
}

// The shell has restarted: its new taskbar knows no icons yet, and a program that held one
// of our keys may have been part of it.
void MainWnd_TaskbarCreated(HWND hWnd) noexcept {
  if (IsTrayIconVisible()) (void)AddTrayIcon(hWnd);
  RetryRefusedKeys();
  PublishShortcutStates(Announce::Nothing);
}

LRESULT CALLBACK MainWnd_WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE:
      return MainWnd_WM_CREATE(hWnd);
    case WM_DESTROY:
      return MainWnd_WM_DESTROY(hWnd);
    case WM_HOTKEY:
      return MainWnd_WM_HOTKEY(wParam, lParam);
    case WM_TRAYNOTIFY:
      return MainWnd_WM_TRAYNOTIFY(hWnd, lParam);
    case WM_DATAFILEUPDATED:
      return MainWnd_WM_DATAFILEUPDATED(hWnd);
    case WM_REGISTERHOTKEYS:
      return MainWnd_WM_REGISTERHOTKEYS();
    case WM_UNREGISTERHOTKEYS:
      return MainWnd_WM_UNREGISTERHOTKEYS(wParam);
    case WM_TRAYICONCHANGED:
      return MainWnd_WM_TRAYICONCHANGED(hWnd);
    case WM_EXECUTORSYNC:
      return MainWnd_WM_EXECUTORSYNC(hWnd);
    case WM_TESTHOTKEY:
      return MainWnd_WM_TESTHOTKEY(wParam, lParam);
    case WM_SUSPENDERENDED:
      CheckSuspender();
      return 0;
    case WM_POWERBROADCAST:
      return MainWnd_WM_POWERBROADCAST(wParam);
    case kWmWtsSessionChange:
      return MainWnd_WM_WTSSESSION_CHANGE(wParam);
    case WM_TIMER:
      MainWnd_WM_TIMER(hWnd, wParam);
      return 0;
    default:
      break;
  }
  // The registered message's identifier is not a constant, so it cannot be a case label.
  if (uMsg == g_uTaskbarCreatedMessage && g_uTaskbarCreatedMessage != 0) MainWnd_TaskbarCreated(hWnd);
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

bool CreateExecutorWindow(HINSTANCE hInstance) noexcept {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = MainWnd_WndProc;
  wc.hInstance = hInstance;
  wc.lpszClassName = kExecutorWindowName;
  if (RegisterClassExA(&wc) == 0) return false;
  HWND hWnd = CreateWindowExA(0, kExecutorWindowName, kExecutorWindowName, 0, 0, 0, 0, 0, nullptr, nullptr,
                              hInstance, nullptr);
  if (hWnd == nullptr) return false;
  (void)ShowWindow(hWnd, SW_HIDE);
  return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPSTR /*lpCmdLine*/, int /*nCmdShow*/) {
  // Before anything can load a library: none may come from the program's folder.
  LoadLibrariesFromSystemFolderOnly();
  HWND hRunning = FindWindowA(kExecutorWindowName, kExecutorWindowName);
  if (CommandLineEndsWithUnloadSwitch()) {
    // SendMessage returns once the running executor has destroyed its window.
    if (hRunning != nullptr) (void)SendMessageA(hRunning, WM_CLOSE, 0, 0);
    return 0;
  }
  if (hRunning != nullptr) return 0;
  // The window search leaves a moment between the search and the window; the mutex closes it.
  // (A mutex that cannot be made for another reason leaves the window search on guard.)
  UniqueKernelHandle hInstanceMutex(CreateMutexA(nullptr, FALSE, kInstanceMutexName));
  const DWORD dwMutexError = GetLastError();
  if (dwMutexError == ERROR_ALREADY_EXISTS || (!hInstanceMutex && dwMutexError == ERROR_ACCESS_DENIED)) return 0;
  SetExecutorErrorMode();

  g_hExecutorInstance = hInstance;
  if (!InitExecutorsTable()) return 0;
  if (ComputeDataFilePath() == DataFilePath::TooLong) {
    // Without a data file it could register nothing, while the settings program refuses the
    // folder just the same: one message, nothing else.
    MessageBoxA(nullptr, kPathTooLongText, kPathTooLongCaption, MB_OK | MB_ICONSTOP);
    return 0;
  }
  RollBackInterruptedChange();
  SeedDataFile();
  if (!CreateExecutorWindow(hInstance)) return 0;
  g_uTaskbarCreatedMessage = RegisterWindowMessageA("TaskbarCreated");

  MSG msg{};
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
