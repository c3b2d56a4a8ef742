// The executor's entry: one instance per desktop, the data file's path and seed, the hidden
// window that owns every hot key, and its message loop.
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

LRESULT MainWnd_WM_CREATE(HWND hWnd) noexcept {
  g_hExecutorWindow = hWnd;
  if (IsTrayIconVisible()) (void)AddTrayIcon(hWnd);
  LoadHotKeys();
  return 0;
}

LRESULT MainWnd_WM_DESTROY(HWND hWnd) noexcept {
  UnloadHotKeys();
  DeleteTrayIcon(hWnd);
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
    default:
      break;
  }
  return 0;
}

// The settings program's requests; it sends them, so it waits until each one is done.
LRESULT MainWnd_WM_DATAFILEUPDATED() noexcept {
  ReloadRequest();
  return 0;
}

LRESULT MainWnd_WM_REGISTERHOTKEYS() noexcept {
  SettingsResumeRequest();
  return 0;
}

LRESULT MainWnd_WM_UNREGISTERHOTKEYS() noexcept {
  SettingsSuspendRequest();
  return 0;
}

LRESULT MainWnd_WM_TRAYICONCHANGED(HWND hWnd) noexcept {
  if (IsTrayIconVisible()) {
    (void)AddTrayIcon(hWnd);
  } else {
    DeleteTrayIcon(hWnd);
  }
  return 0;
}

// The shell has restarted: its new taskbar knows no icons yet.
void MainWnd_TaskbarCreated(HWND hWnd) noexcept {
  if (IsTrayIconVisible()) (void)AddTrayIcon(hWnd);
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
      return MainWnd_WM_DATAFILEUPDATED();
    case WM_REGISTERHOTKEYS:
      return MainWnd_WM_REGISTERHOTKEYS();
    case WM_UNREGISTERHOTKEYS:
      return MainWnd_WM_UNREGISTERHOTKEYS();
    case WM_TRAYICONCHANGED:
      return MainWnd_WM_TRAYICONCHANGED(hWnd);
    case WM_TIMER:
      if (wParam == kTrayRetryTimer) {
        RetryTrayIcon(hWnd);
        return 0;
      }
      break;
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
