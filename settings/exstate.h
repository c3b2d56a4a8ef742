// What the executor says about each shortcut (executor/protocol.h): the states it publishes
// in a shared block, read when it posts the news, and the texts the list shows for them.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct HOTKEY_RECORD;

// Statuses beyond the executor's own (SHORTCUT_STATUS).
inline constexpr std::uint8_t kStatusNotRunning = 0x80;  // no executor runs, or one of another file

// Opens the block (when an executor runs) and reads it; watches the executor's end.
void ExecutorStates_Start();
void ExecutorStates_Stop();
// The registered message by which the executor tells the settings window.
[[nodiscard]] UINT ExecutorStates_Message();
// Reads the block again; the items whose status changed are drawn again, and the status bar
// follows. Cheap: one copy of the states and a comparison.
void ExecutorStates_Refresh();
// The status of a record of the data file: SHORTCUT_STATUS, kStatusNotRunning, or
// kStatusUnknown while the executor has not read the record as it is now.
[[nodiscard]] std::uint8_t ShortcutStatusOf(DWORD dwRecord, DWORD* lpdwDetail = nullptr);
// The Status column's text of a record.
void ShortcutStatusText(DWORD dwRecord, char* lpszText, std::size_t cbText);
// Whether the record should work and does not (its icon gets the warning overlay).
[[nodiscard]] bool IsShortcutNotWorking(DWORD dwRecord);
// The records that should work and do not, in record order.
[[nodiscard]] std::vector<DWORD> NotWorkingShortcuts();
