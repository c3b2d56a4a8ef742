// The executor's core: its process-wide values and what its modules call of each other.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "store/guid.h"

// Messages of the settings program and of the tray icon, counted from WM_APP.
inline constexpr UINT WM_TRAYNOTIFY = WM_APP + 0;
inline constexpr UINT WM_DATAFILEUPDATED = WM_APP + 1;
inline constexpr UINT WM_REGISTERHOTKEYS = WM_APP + 2;
inline constexpr UINT WM_UNREGISTERHOTKEYS = WM_APP + 3;
inline constexpr UINT WM_TRAYICONCHANGED = WM_APP + 4;
static_assert(WM_TRAYNOTIFY == 0x8000 && WM_TRAYICONCHANGED == 0x8004);

// Class name and title of the executor's hidden window: the settings program finds it by both.
inline constexpr char kExecutorWindowName[] = "{2612899F-4366-4206-9560-7AF745F110B0}";

// Resources of tavrexec.exe.
inline constexpr WORD IDI_EXECUTOR = 101;
inline constexpr WORD IDM_TRAYMENU = 1001;
inline constexpr WORD IDM_SETUP = 1002;
inline constexpr WORD IDM_EXIT = 1003;
inline constexpr WORD IDM_SUSPEND = 1004;

extern HINSTANCE g_hExecutorInstance;
extern HWND g_hExecutorWindow;
extern char g_szDataFilePath[MAX_PATH];
extern UINT g_uTaskbarCreatedMessage;

// A shortcut to a file on an empty removable drive must not bring up the system's "no disk"
// box, which would wait for the user on an action's thread: the system's critical-error
// boxes are switched off for the whole executor, the other error mode flags kept.
void SetExecutorErrorMode() noexcept;

// --- executors table (executors.cpp) ---
using ExecutorOperation = DWORD(WINAPI*)(LPVOID lpActionData);

struct EXECUTOR_ENTRY {
  Guid guidActionType;
  ExecutorOperation pfnExecute;
};

inline constexpr std::uint32_t kCDAudioExecutorIndex = 10;

extern EXECUTOR_ENTRY* g_pExecutorsTable;
extern UINT g_uNumberOfExecutors;

[[nodiscard]] UINT GetNumberOfExecutors() noexcept;
// 1 and the entry filled for index 0 to 26; 0 and nothing filled otherwise.
[[nodiscard]] int GetExecutorData(EXECUTOR_ENTRY* lpEntry, UINT uIndex) noexcept;
// 1 when the table could be allocated.
int InitExecutorsTable() noexcept;
// Index of the entry with this type GUID, or -1.
[[nodiscard]] int FindExecutorIndex(const Guid& guidActionType) noexcept;

// --- hot keys (hotkeys.cpp) ---
// The held copy of the data file, or null; and how many bytes it holds.
extern std::uint8_t* g_lpDataFileCopy;
extern DWORD g_dwDataFileCopySize;

// Zero bytes behind every action data copy handed to an operation: more than the 4-byte
// value plus one terminator for each of the at most eight texts of a layout.
inline constexpr std::size_t kActionDataPadding = 16;

struct RecordView;

// Registers hot keys: the system's RegisterHotKey, replaceable so that tests can watch what
// the executor asks of the system.
using RegisterHotKeyProc = BOOL(WINAPI*)(HWND hWnd, int iId, UINT uModifiers, UINT uVirtualKey);
extern RegisterHotKeyProc g_pfnRegisterHotKey;
// MOD_NOREPEAT (Windows 7 and later): a held key reports one press, not one per repeat.
inline constexpr UINT kModNoRepeat = 0x4000;

void LoadHotKeys() noexcept;
void UnloadHotKeys() noexcept;
// Runs the record's action for a WM_HOTKEY: the identifier (wParam) is the record number, and
// the combination (lParam: modifiers in the low word, virtual key in the high word) must be
// the record's own.
void ExecuteHotKey(std::uint32_t dwRecordNumber, LPARAM lCombination) noexcept;
// Whether a record's action is meant to repeat while its key is held (volume, seeking).
[[nodiscard]] bool WantsKeyRepeat(const RecordView& view) noexcept;
void ReloadRequest() noexcept;
void LoadRequest() noexcept;
void UnloadRequest() noexcept;

// --- tray icon and settings program (tray.cpp) ---
// The timer on the executor's window that tries the tray icon again while the shell refuses it.
inline constexpr UINT_PTR kTrayRetryTimer = 1;
inline constexpr UINT kTrayRetryIntervalMs = 1000;
inline constexpr UINT kTrayRetryLimit = 180;  // three minutes of log-on

[[nodiscard]] bool IsTrayIconVisible() noexcept;
// Adds the icon; when the shell refuses it (still starting at log-on), tries again on the
// retry timer until it takes the icon or the tries run out. Always 1.
int AddTrayIcon(HWND hWnd) noexcept;
// Deletes the icon and stops any retry.
void DeleteTrayIcon(HWND hWnd) noexcept;
// WM_TIMER of the retry timer.
void RetryTrayIcon(HWND hWnd) noexcept;
void ShowTrayMenu(HWND hWnd) noexcept;
void ProcessTrayMenuCommand(HWND hWnd, UINT uId) noexcept;
void StartSettingsProgram() noexcept;
// The user's suspension from the tray menu and the settings program's (messages 0x8003 and
// 0x8002) combine: the hot keys are held only while neither is in force.
[[nodiscard]] bool IsUserSuspended() noexcept;
void ToggleUserSuspension(HWND hWnd) noexcept;
void SettingsSuspendRequest() noexcept;
void SettingsResumeRequest() noexcept;
