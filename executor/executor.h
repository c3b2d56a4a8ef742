// The executor's core: its process-wide values and what its modules call of each other.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "store/guid.h"

// The messages between the settings program and the executor, the settings program's window
// and the shared block of shortcut states: executor/protocol.h describes them all.
#include "protocol.h"

// Resources of tavrexec.exe.
inline constexpr WORD IDI_EXECUTOR = 101;
inline constexpr WORD IDM_TRAYMENU = 1001;
inline constexpr WORD IDM_SETUP = 1002;
inline constexpr WORD IDM_EXIT = 1003;
inline constexpr WORD IDM_SUSPEND = 1004;
inline constexpr WORD IDM_CHECKSHORTCUTS = 1005;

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

// --- hot keys (hotkeys.cpp: the held copy, the requests, the dispatch) ---
// The held copy of the data file, or null; and how many bytes of it are trusted.
extern std::uint8_t* g_lpDataFileCopy;
extern DWORD g_dwDataFileCopySize;

// Zero bytes behind every action data copy handed to an operation: more than the 4-byte
// value plus one terminator for each of the at most eight texts of a layout.
inline constexpr std::size_t kActionDataPadding = 16;

struct RecordView;

// Registers and unregisters hot keys: the system's functions, replaceable so that tests can
// watch what the executor asks of the system.
using RegisterHotKeyProc = BOOL(WINAPI*)(HWND hWnd, int iId, UINT uModifiers, UINT uVirtualKey);
using UnregisterHotKeyProc = BOOL(WINAPI*)(HWND hWnd, int iId);
extern RegisterHotKeyProc g_pfnRegisterHotKey;
extern UnregisterHotKeyProc g_pfnUnregisterHotKey;
// MOD_NOREPEAT (Windows 7 and later): a held key reports one press, not one per repeat.
inline constexpr UINT kModNoRepeat = 0x4000;

// The hot key identifier of a combination: one per modifiers and key, so that a registration
// stays with its keys across reloads that renumber, add or delete records (Windows leaves
// 0x0000-0xBFFF to programs; these take 0x0000-0x0FFF). A press runs the first enabled record
// of the held copy that has the keys.
inline constexpr UINT kHotKeyModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;
inline constexpr UINT kNumberOfHotKeyIds = 0x1000;
[[nodiscard]] constexpr UINT HotKeyIdOf(UINT uModifiers, UINT uVirtualKey) noexcept {
  return ((uModifiers & kHotKeyModifierMask) << 8) | (uVirtualKey & 0xFF);
}
// The executor's own trial registration (WM_TESTHOTKEY), outside the combinations' range.
inline constexpr int kTrialHotKeyId = 0xBFFF;
inline constexpr DWORD kNoRecord = 0xFFFFFFFF;

// Counters published with the states (for the benchmarks and the tests).
struct EXECUTOR_COUNTERS {
  DWORD dwFileReads;
  DWORD dwReloads;
  DWORD dwUnloads;
  DWORD dwRegistrations;
  DWORD dwUnregistrations;
};
extern EXECUTOR_COUNTERS g_stExecutorCounters;

// The window's first load: reads the file and registers every enabled record's keys.
void LoadHotKeys() noexcept;
// Unregisters everything and drops the held copy (the window goes).
void UnloadHotKeys() noexcept;
// Runs the record's action for a WM_HOTKEY: the identifier (wParam) names the combination,
// which must be the one pressed (lParam: modifiers in the low word, virtual key in the high word).
void ExecuteHotKey(std::uint32_t dwHotKeyId, LPARAM lCombination) noexcept;
// Whether a record's action is meant to repeat while its key is held (volume, seeking).
[[nodiscard]] bool WantsKeyRepeat(const RecordView& view) noexcept;
// The record of that number in the held copy; false when there is none.
[[nodiscard]] bool FindHeldRecord(std::uint32_t dwRecordNumber, RecordView* lpView) noexcept;
// The settings program's requests. Reload: read the file again and change the registrations
// of what changed (while suspended, only the states follow). Load: when suspended, read the
// file and register every key; else nothing. Unload: unregister every key (suspended).
void ReloadRequest() noexcept;
void LoadRequest() noexcept;
void UnloadRequest() noexcept;
// A reload that found the settings program in the middle of a change retries on this timer.
inline constexpr UINT_PTR kReloadRetryTimer = 3;
void RetryReload() noexcept;
[[nodiscard]] bool AreHotKeysSuspended() noexcept;
// WM_TESTHOTKEY: kHotKeyFree or kHotKeyTaken.
[[nodiscard]] LRESULT TestHotKey(UINT uModifiers, UINT uVirtualKey) noexcept;

// --- registrations and states (keyslots.cpp) ---
// Refused keys are tried again on this timer, every kRefusedRetryIntervalMs.
inline constexpr UINT_PTR kRefusedRetryTimer = 2;
inline constexpr UINT kRefusedRetryIntervalMs = 30000;

// Makes the registrations those of the held records (none when bHold is false) and sets
// every record's state; only combinations whose holder or form changed are touched.
void SyncRegistrations(bool bHold) noexcept;
// Unregisters every combination.
void ReleaseAllRegistrations() noexcept;
// Registers every key again (after sleep, a session change, or "Check Shortcuts"): what the
// system dropped meanwhile comes back, and refused keys are tried once more.
void RegisterAllAgain() noexcept;
// The refused keys once more (the retry timer, a new taskbar).
void RetryRefusedKeys() noexcept;
// The record whose press a registered identifier runs, or kNoRecord.
[[nodiscard]] DWORD RegisteredHolder(UINT uHotKeyId) noexcept;
[[nodiscard]] bool IsCombinationRegistered(UINT uModifiers, UINT uVirtualKey) noexcept;
// The states of the held records, one per record number, and how many there are.
[[nodiscard]] EXECUTOR_RECORD_STATE* HeldRecordStates() noexcept;
[[nodiscard]] DWORD HeldRecordCount() noexcept;
// Records that should work and do not.
[[nodiscard]] DWORD CountNotWorking() noexcept;

// --- published states (states.cpp) ---
// Writes the states and counters into the shared block and tells the settings program; and
// tells the user by balloon when shortcuts stopped working that worked before (NewlyNotWorking)
// or how every shortcut is doing (CheckResult).
enum class Announce { Nothing, NewlyNotWorking, CheckResult };
void PublishShortcutStates(Announce announce) noexcept;
// The block says that no executor runs any more; the settings program is told.
void PublishExecutorEnded() noexcept;

// --- suspensions (suspend.cpp) ---
// The user's suspension from the tray menu and the settings program's (messages 0x8003 and
// 0x8002) combine: the hot keys are held only while neither is in force. The settings
// program's is tied to the process that asked for it and ends with it.
[[nodiscard]] bool IsUserSuspended() noexcept;
[[nodiscard]] bool IsSettingsSuspended() noexcept;
void ToggleUserSuspension(HWND hWnd) noexcept;
// hSender: a window of the process that suspends (null: the settings window's, if any).
void SettingsSuspendRequest(HWND hSender) noexcept;
void SettingsResumeRequest() noexcept;
// WM_SUSPENDERENDED: resumes when the suspending process is gone.
void CheckSuspender() noexcept;
// Stops watching (the window goes).
void ForgetSuspender() noexcept;

// --- actions that must finish (exec_common.h) ---
// Pastes and e-mail compositions hold the user's clipboard or a message being written: the
// executor waits for them at exit, at most dwLimitMs.
void WaitForUnfinishedActions(DWORD dwLimitMs) noexcept;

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
// bShowProblems: the settings program selects the shortcuts that do not work.
void StartSettingsProgram(bool bShowProblems = false) noexcept;
// The tip follows the suspension and the shortcuts that do not work.
void UpdateTrayTip(HWND hWnd) noexcept;
// The balloon for shortcuts that stopped working (dwNotWorking of them), and the result of
// "Check Shortcuts" (dwWorking active, dwNotWorking not).
void ShowNotWorkingBalloon(HWND hWnd, DWORD dwNotWorking) noexcept;
void ShowCheckResultBalloon(HWND hWnd, DWORD dwWorking, DWORD dwNotWorking) noexcept;
// A click on the balloon (NIN_BALLOONUSERCLICK).
void TrayBalloonClicked() noexcept;
