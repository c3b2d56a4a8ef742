// The user's changes of the data file. Every action of the user that changes the file (a
// sheet's OK or Apply, Finish in the wizard, a rename, the check box, a delete of one or many,
// an import, a duplicate) is one change: one call of CommitChange with all of its record edits,
// which the store makes as one crash-safe change, and which Undo can take back (Edit menu,
// Ctrl+Z) and Redo make again (Ctrl+Y), in order, back to the start of the session.
//
//   const RECORD_EDIT arrEdits[] = {AppendRecordEdit(&stCopy, lpData)};
//   if (!CommitChange(kChangeDuplicate, arrEdits, 1)) return;  // the user has been told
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
// The change is kept for Undo (and what Redo had kept is dropped).
[[nodiscard]] int CommitChange(LPCSTR lpszLabel, const RECORD_EDIT* lpEdits, DWORD cEdits, bool* lpbChanged = nullptr);

// What Undo and Redo would do now: whether there is a change to take back or to make again, and
// its label ("" when there is none).
[[nodiscard]] bool CanUndoChange();
[[nodiscard]] bool CanRedoChange();
[[nodiscard]] LPCSTR UndoChangeLabel();
[[nodiscard]] LPCSTR RedoChangeLabel();
// Edit > Undo (Ctrl+Z) and Redo (Ctrl+Y): the last change taken back, or the last one taken back
// made again, as one store change; the list then shows the file with the records it touched
// selected, and the executor reloads once. When another program has changed the file since,
// the history is dropped with a message instead. 0 when nothing was done.
int UndoChange();
int RedoChange();
// The history ends (the program closes).
void ForgetChanges();
