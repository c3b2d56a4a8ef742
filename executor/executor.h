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
// 1 and the entry filled for index 0 to 24; 0 and nothing filled otherwise.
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

void LoadHotKeys() noexcept;
void UnloadHotKeys() noexcept;
void ExecuteHotKey(std::uint32_t dwRecordNumber) noexcept;
void ReloadRequest() noexcept;
void LoadRequest() noexcept;
void UnloadRequest() noexcept;

// --- tray icon and settings program (tray.cpp) ---
[[nodiscard]] bool IsTrayIconVisible() noexcept;
int AddTrayIcon(HWND hWnd) noexcept;
void DeleteTrayIcon(HWND hWnd) noexcept;
void ShowTrayMenu(HWND hWnd) noexcept;
void ProcessTrayMenuCommand(HWND hWnd, UINT uId) noexcept;
void StartSettingsProgram() noexcept;
// The user's suspension from the tray menu and the settings program's (messages 0x8003 and
// 0x8002) combine: the hot keys are held only while neither is in force.
[[nodiscard]] bool IsUserSuspended() noexcept;
void ToggleUserSuspension(HWND hWnd) noexcept;
void SettingsSuspendRequest() noexcept;
void SettingsResumeRequest() noexcept;
