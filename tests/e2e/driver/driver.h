// The end-to-end test driver: starts the real programs under test, finds their windows,
// types at them, reads back what they show and what they wrote, and takes screenshots.
//
// Everything that crosses to another process is asynchronous under Wine (window creation,
// foreground changes, SetWindowPos), so the Wait* functions poll with a timeout instead of
// sleeping a fixed time. Timeouts are limits for a hung program, not measurements.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// Default limit for waits: generous, since CI machines may be slow and busy.
inline constexpr DWORD kDefaultTimeoutMs = 15000;

// ---- Folders and files -------------------------------------------------------------

// Folder of the running test program, with its trailing backslash.
std::string TestFolder();
// The product folder as it ships (build/<preset>/bin\), with its trailing backslash.
std::string ProductFolder();
// Where failed tests leave screenshots: %TAVRIN_TEST_LOG_DIR% (set by the harness) or the
// test program's folder. Trailing backslash.
std::string LogFolder();
// A new, empty folder for one test (any earlier folder of that name is deleted first),
// under %TAVRIN_E2E_WORK_DIR% (the harness's scratch space) or %TEMP%. Trailing backslash.
// `name` should be unique per test, e.g. "swap.BothNewFiles".
std::string MakeFreshFolder(const std::string& name);
// Deletes a folder with everything in it; true when it is gone.
bool DeleteFolder(const std::string& folder);
// Copies every file (not subfolders) of `fromFolder` into `toFolder`.
bool CopyFolderFiles(const std::string& fromFolder, const std::string& toFolder);
// Copies the named product files (e.g. {"tavrswap.exe"}) into `toFolder`.
bool CopyProductFiles(const std::vector<std::string>& names, const std::string& toFolder);

bool FileExists(const std::string& path);
// Whole file as bytes; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string* out);
// Creates or replaces the file.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// Names of the files (not folders) of a folder, sorted.
std::vector<std::string> ListFiles(const std::string& folder);

// The prefix's system folder (C:\windows\system32\), with its trailing backslash.
std::string SystemFolder();

// A stand-in for a system library, put where the programs look for it: the prefix's system
// folder (the programs load system libraries from there only). Wine still loads its own
// built-in unless the program's AppDefaults DllOverrides key asks for the native one. The
// file it replaces comes back when the object goes (end the programs that loaded it first).
class SystemStandIn {
 public:
  SystemStandIn() = default;
  ~SystemStandIn();
  SystemStandIn(const SystemStandIn&) = delete;
  SystemStandIn& operator=(const SystemStandIn&) = delete;
  // Copies `standInPath` to the system folder as `libraryName` (e.g. "mapi32.dll").
  bool Install(const std::string& standInPath, const std::string& libraryName);
  void Restore();

 private:
  std::string m_path;
  std::string m_original;
  bool m_bHadOriginal = false;
};

// ---- Processes ---------------------------------------------------------------------

// A started program. Ended by its own handle when the object goes, if still running:
// tests never end processes by name.
class Process {
 public:
  Process() = default;
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;

  // Starts `exePath` with `arguments` (appended after the quoted path) in `folder` (empty:
  // the program's own folder). false, with GetLastError's code in Error(), on failure.
  bool Start(const std::string& exePath, const std::string& arguments = {},
             const std::string& folder = {}, WORD showWindow = SW_SHOWNORMAL);
  // Waits until the program has ended; false on timeout. `exitCode` may be null.
  bool WaitForExit(DWORD timeoutMs = kDefaultTimeoutMs, DWORD* exitCode = nullptr);
  // Waits until the program waits for input (its message loop runs); false on timeout.
  bool WaitForIdle(DWORD timeoutMs = kDefaultTimeoutMs);
  bool IsRunning() const;
  // Ends the program by its handle and waits for it to be gone.
  void Terminate(UINT exitCode = 1);

  DWORD Pid() const { return m_dwPid; }
  HANDLE Handle() const { return m_hProcess; }
  DWORD Error() const { return m_dwError; }

 private:
  void Close();
  HANDLE m_hProcess = nullptr;
  DWORD m_dwPid = 0;
  DWORD m_dwError = 0;
};

// Runs a program to its end; returns its exit code, or -1 when it could not be started or
// did not end within the timeout (it is then ended).
long RunToExit(const std::string& exePath, const std::string& arguments = {},
               const std::string& folder = {}, DWORD timeoutMs = kDefaultTimeoutMs);

// ---- Windows -----------------------------------------------------------------------

// Polls `condition` every few milliseconds until it holds; false on timeout.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kDefaultTimeoutMs);

// Top-level windows whose class and title match (null or empty: any; titles match whole
// unless `partialTitle`), optionally only those of process `pid` (0: any process).
// Hidden windows are included.
std::vector<HWND> FindTopWindows(const char* className, const char* title, DWORD pid = 0,
                                 bool partialTitle = false);
// The first such window once it exists, or null after the timeout.
HWND WaitForWindow(const char* className, const char* title, DWORD timeoutMs = kDefaultTimeoutMs,
                   DWORD pid = 0, bool partialTitle = false);
// Waits until `hwnd` no longer exists; false on timeout.
bool WaitForWindowGone(HWND hwnd, DWORD timeoutMs = kDefaultTimeoutMs);
// Visible top-level windows of a process (to check that a program shows nothing).
std::vector<HWND> VisibleWindowsOf(DWORD pid);
// A descendant window by class and/or title (null: any), or null.
HWND FindChild(HWND parent, const char* className, const char* title = nullptr);
// A dialog control, waited for (a page may still be being created).
HWND WaitForControl(HWND dialog, int controlId, DWORD timeoutMs = kDefaultTimeoutMs);

std::string ClassNameOf(HWND hwnd);
// Window or control text through WM_GETTEXT, which works across processes (unlike
// GetWindowTextA on another process's edit control).
std::string TextOf(HWND hwnd);
std::string ControlText(HWND dialog, int controlId);
bool SetText(HWND hwnd, const std::string& text);

// Items of another process's list box and combo box. The ANSI messages return only the
// first character across processes under Wine, so these use the wide ones.
std::vector<std::string> ListBoxItems(HWND listBox);
std::vector<std::string> ComboBoxItems(HWND comboBox);
// Another process's list view: item count and texts (column `subItem`), read through
// memory allocated in the target process. Both processes must have the same bitness.
int ListViewItemCount(HWND listView);
std::string ListViewItemText(HWND listView, int item, int subItem = 0);
std::vector<std::string> ListViewColumn(HWND listView, int subItem = 0);
// State bits of an item (LVIS_SELECTED, the check box's state image in LVIS_STATEIMAGEMASK).
UINT ListViewItemState(HWND listView, int item, UINT mask);

// WM_COMMAND with a control id (and notification code), sent (waits) or posted.
LRESULT SendCommand(HWND hwnd, WORD commandId, WORD notifyCode = 0);
bool PostCommand(HWND hwnd, WORD commandId, WORD notifyCode = 0);
// Sends a message with a timeout, so that a hung target does not hang the test. false on
// timeout; `result` may be null.
bool SendWithTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr,
                     DWORD timeoutMs = 5000);
// Registers `name` and broadcasts it (HWND_BROADCAST), posted or sent. Returns the id.
UINT BroadcastRegisteredMessage(const char* name, WPARAM wParam = 0, LPARAM lParam = 0, bool post = true);

// Brings a window to the front and waits until it is the foreground window.
bool Activate(HWND hwnd, DWORD timeoutMs = kDefaultTimeoutMs);

// ---- Keyboard ----------------------------------------------------------------------

// Presses and releases the keys in order (each down, then all up in reverse order), as
// one SendInput call: {VK_CONTROL, 'C'} is Ctrl+C.
bool PressKeys(const std::vector<WORD>& virtualKeys);
// A hot key as RegisterHotKey takes it: MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN and a key.
bool PressHotKey(UINT modifiers, UINT virtualKey);
// One key, pressed and released.
bool PressKey(WORD virtualKey);
// Types text as characters (KEYEVENTF_UNICODE), whatever the keyboard layout.
bool TypeText(const std::string& text);

// ---- Mouse -------------------------------------------------------------------------

// A real left click (SendInput: move, button down, button up) at a point of a window's
// client area. Returns at once; wait for what the click does.
bool ClickAt(HWND hwnd, POINT clientPoint);

// ---- Registry (HKEY_CURRENT_USER and others) ----------------------------------------

bool RegReadString(HKEY root, const std::string& subKey, const std::string& value, std::string* out);
bool RegReadDword(HKEY root, const std::string& subKey, const std::string& value, DWORD* out);
bool RegWriteString(HKEY root, const std::string& subKey, const std::string& value, const std::string& data);
bool RegWriteDword(HKEY root, const std::string& subKey, const std::string& value, DWORD data);
// Deletes a key with all its subkeys; true also when it did not exist.
bool RegDeleteTree(HKEY root, const std::string& subKey);

// ---- Screenshots -------------------------------------------------------------------

// The whole (virtual desktop) screen as a 24-bit .bmp file.
bool SaveScreenshot(const std::string& bmpPath);
// Saves "<LogFolder><suite>.<test>.bmp" for the running test; returns the path or "".
std::string SaveScreenshotOfCurrentTest();
// Makes every failed test of this program save a screenshot (see tavrin_e2e_main, which
// installs it; call this yourself only with your own main()).
void InstallScreenshotOnFailure();

}  // namespace e2e
