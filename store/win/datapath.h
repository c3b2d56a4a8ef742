// Where this program's data file is, by one rule for the settings program and the executor, so
// that both always agree on it: the folder of the running program, the user's name (or
// "KeyboardShortcuts"), ".tvr" (store/filename.h). A folder whose path leaves no room for the
// data file and the files kept beside it (PATH.journal, PATH.damaged.N) is refused by both.
#pragma once

#include <windows.h>

// Both programs show this and do nothing else.
inline constexpr char kPathTooLongText[] =
    "Tavrin cannot run from this folder because its path is too long. Move it to a folder with a shorter path.";
inline constexpr char kPathTooLongCaption[] = "Tavrin";

enum class DataFilePath {
  Found,    // in the buffer
  TooLong,  // the program's folder leaves no room for it: show kPathTooLongText
  Unknown,  // the program's own path could not be had
};

// The data file's full path into lpszPath (MAX_PATH bytes); it and every file the store keeps
// beside it fit into MAX_PATH. The program's module path is read into a buffer that cannot
// cut it, so that a long folder is seen as too long rather than as another folder.
[[nodiscard]] DataFilePath FindDataFilePath(char (&lpszPath)[MAX_PATH]);
