// The Change Icon dialog of the Name and Icon page.
#pragma once

#include <windows.h>

#include <cstddef>

// Lets the user pick an icon among the action types' own icons or the icons of any file.
// lpszIconFile (cbIconFile bytes, 260 for a record's icon) holds the current icon file and
// receives the chosen one; an empty file with a negative index names one of the program's
// own icons. 1 when the user chose OK; 0 on Cancel (file and index untouched).
int ChangeIconDialog(HWND hOwner, LPSTR lpszIconFile, std::size_t cbIconFile, int* lpiIconIndex);
