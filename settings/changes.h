// The user's changes of the data file. Every action of the user that changes the file (a
// sheet's OK or Apply, Finish in the wizard, a rename, the check box, a delete of one or many,
// an import, a duplicate) is one change: one call of CommitChange with all of its record edits,
// which the store makes as one crash-safe change.
#pragma once

#include <windows.h>

#include "store/win/records.h"

// What the Edit menu calls a change ("&Undo Delete").
inline constexpr char kChangeDelete[] = "Delete";
inline constexpr char kChangeRename[] = "Rename";
inline constexpr char kChangeProperties[] = "Properties";
inline constexpr char kChangeNewShortcut[] = "New Shortcut";
inline constexpr char kChangeImport[] = "Import";
inline constexpr char kChangeSwitchOff[] = "Switch Off";
inline constexpr char kChangeSwitchOn[] = "Switch On";
inline constexpr char kChangeDuplicate[] = "Duplicate";

// Makes the edits as one change of the file (ApplyRecordEdits). lpszLabel names it, one of the
// texts above. 1 when the file holds the change; 0 when the store refused it (the user has been
// told and the file is as it was). *lpbChanged (when given) says whether any byte of the file
// changed: edits that give records their own bytes again change nothing, and the caller then
// has nothing to show or to tell the executor.
[[nodiscard]] int CommitChange(LPCSTR lpszLabel, const RECORD_EDIT* lpEdits, DWORD cEdits, bool* lpbChanged = nullptr);
