// Moving shortcuts in and out of the settings program: File > "&Export Shortcuts...",
// "&Import Shortcuts..." (also a file dropped on the main window) and "D&uplicate Shortcut".
// The file forms are tavrtool's: its JSON (json/) and the data file itself.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ImportPlan;

// Writes all shortcuts, or the selected ones when more than one is selected and the user
// chooses so, to a file named in a Save As dialog. 1.
int ExportShortcuts();

// Asks for a file (lpszPath null) or takes the given one, checks it, shows the preview and
// imports the shortcuts as the user chose, as one change of the data file. 1.
int ImportShortcuts(LPCSTR lpszPath);

// The files dropped on the main window: each .json or .tvr file is imported in turn.
void MainWindow_WM_DROPFILES(HDROP hDrop);

// A switched-off copy of the selected shortcut, "Copy of NAME", appended and selected, with
// its property sheet opened. 1.
int DuplicateShortcut();

// ---- shared by the export and import modules -----------------------------------------------

// The record numbers of the list's selected items, in ascending order.
std::vector<DWORD> SelectedRecordNumbers();

// A message box over the main window with the caption and the stop icon.
void ShowExchangeError(LPCSTR lpszCaption, const std::string& text);

// Whether the file at lpszPath is the data file the program holds open.
bool IsOpenDataFile(LPCSTR lpszPath);

// Whether the path's file name ends in the extension (".json"), in any letter case.
bool HasFileExtension(std::string_view path, std::string_view extension);

// An Open or Save As dialog over the main window with the title and the file types (the first
// chosen), for a path of szPath; the caller adds its flags.
OPENFILENAMEA ExchangeFileDialog(LPCSTR lpszTitle, LPCSTR lpszFilter, char (&szPath)[MAX_PATH]);

// What the user saw and chose in the preview: the plan, changed by the choices. True when
// the user clicked Import, false for Cancel (nothing is to change then).
bool RunImportPreview(HWND hOwner, LPCSTR lpszFileName, ImportPlan* lpPlan);

// "Copy of " and the name, cut to the 255 characters of a name where a character of the
// code page ends.
std::string CopyName(const char* lpszName, UINT uCodePage);
