// The action type registry of the settings program: the 27 action types and the 7 groups
// they are shown in, their lookups by GUID, and the record-level operations that describe a
// shortcut through its type (the Action column text, the default name and icon).
//
// Both tables are built once at start-up (GetAllObjectsPointers, GetAllGroupsInfo) on the
// process heap and stay unchanged until FreeAllObjectsPointers / FreeAllGroupsInfo at the end.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "store/data.h"
#include "store/guid.h"

// ---- per-type operations, as the table entries hold them ------------------------------

// Writes the text of the Action column (also used by the tooltip, the status bar and the
// sort by action). `lpActionData` is never null. Writes at most cbText bytes, terminator
// included. Returns 1.
using PFN_GETACTIONTEXT = int (*)(const void* lpActionData, LPSTR lpszText, std::size_t cbText);

// Writes the icon location a new shortcut of the type gets: an icon file (empty for the
// settings program's own icon resources) and a signed index. With null action data, the
// type's own icon. Returns 1.
using PFN_GETRECOMMENDEDICON = int (*)(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                       int* piIconIndex);

// Writes the default name of a shortcut; with null action data the type's generic name.
// Returns 1.
using PFN_GETRECOMMENDEDDESCRIPTION = int (*)(const void* lpActionData, LPSTR lpszText, std::size_t cbText);

// Gives the settings page: its dialog template id, its dialog procedure and the wizard's
// header title and subtitle (constant texts that live as long as the program). Returns 1.
using PFN_GETSETTINGSDIALOGDATA = int (*)(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                          LPCSTR* ppszHeaderSubtitle);

// ---- the two tables --------------------------------------------------------------------

inline constexpr std::size_t kGroupNameSize = 64;

struct HOTKEY_OBJECT {
  Guid guidObject;  // the type GUID records name
  Guid guidGroup;   // the type's group
  PFN_GETACTIONTEXT pfnGetActionText;
  PFN_GETRECOMMENDEDICON pfnGetRecommendedIcon;
  PFN_GETRECOMMENDEDDESCRIPTION pfnGetRecommendedDescription;
  PFN_GETSETTINGSDIALOGDATA pfnGetSettingsDialogData;
};

struct ACTION_GROUP {
  Guid guidGroup;
  Guid guidParent;                   // all zero: every group stands at the top of the tree
  char szName[kGroupNameSize];
  char szIconFile[kIconFileSize];    // empty: the icon is one of the program's resources
  std::int32_t iIconIndex;           // minus the icon resource id
};

// Type entries (g_uNumberOfObjects of them) and group entries (g_dwNumberOfGroups), in
// catalogue order; an entry's position is the type or group index of the Action page.
extern HOTKEY_OBJECT* g_pHotKeyObjectsTable;
extern UINT g_uNumberOfObjects;
extern ACTION_GROUP* g_arrGroups;
extern DWORD g_dwNumberOfGroups;

// ---- registry operations ---------------------------------------------------------------

// 27.
[[nodiscard]] UINT GetNumberOfObjects() noexcept;
// Fills the type entry of index 0 to 26; 0 and nothing written for any other index.
int GetObjectData(HOTKEY_OBJECT* lpObject, UINT uIndex) noexcept;
// 7.
[[nodiscard]] DWORD GetNumberOfGroups() noexcept;
// Fills the group entry of index 0 to 6; 0 and nothing written for any other index.
int GetGroupData(ACTION_GROUP* lpGroup, DWORD dwIndex) noexcept;

// Builds g_pHotKeyObjectsTable / g_arrGroups on the process heap. 1; 0 when the heap has no
// room (the table pointer then stays null and its count 0). Calling again replaces the table.
int GetAllObjectsPointers() noexcept;
int GetAllGroupsInfo() noexcept;
// Frees the tables at the end of the run (null and 0 afterwards); safe to call twice.
void FreeAllObjectsPointers() noexcept;
void FreeAllGroupsInfo() noexcept;

// Index of the first type entry / group entry whose GUID equals all 16 bytes, or -1 (also
// while the table has not been built).
[[nodiscard]] int FindObjectPointers(const Guid& guidObject) noexcept;
[[nodiscard]] int FindGroupIndex(const Guid& guidGroup) noexcept;

// ---- record-level operations -------------------------------------------------------------
//
// Each finds the record's guidActionType in the table; for a type that is not there it
// returns 0 and writes nothing. Otherwise it returns the type's operation's result.
// A record's own action data is the dwActionDataSize bytes behind its 560-byte fixed part
// (the mapped file); the Ex forms take a separate block (the wizard's and property sheet's
// working copy) whose length is the record's dwActionDataSize. Texts inside the block that
// are cut short (a damaged file) are read only up to the block's end.

int GetActionText(const HOTKEY_RECORD* lpRecord, LPSTR lpszText, std::size_t cbText) noexcept;
int GetRecommendedIconEx(const HOTKEY_RECORD* lpRecord, const void* lpActionData, LPSTR lpszIconFile,
                         std::size_t cbIconFile, int* piIconIndex) noexcept;
int GetRecommendedIcon(const HOTKEY_RECORD* lpRecord, LPSTR lpszIconFile, std::size_t cbIconFile,
                       int* piIconIndex) noexcept;
int GetRecommendedDescriptionEx(const HOTKEY_RECORD* lpRecord, const void* lpActionData, LPSTR lpszText,
                                std::size_t cbText) noexcept;
int GetRecommendedDescription(const HOTKEY_RECORD* lpRecord, LPSTR lpszText, std::size_t cbText) noexcept;

// ---- display modes -------------------------------------------------------------------------

// The text of display mode `dwModeNumber` of the primary display ("1024x768 True Color
// (32 bits) 85 Hz"), cut to cbText; 0 and nothing written when the system has no such mode.
int GetVideoModeString(DWORD dwModeNumber, LPSTR lpszText, std::size_t cbText) noexcept;
