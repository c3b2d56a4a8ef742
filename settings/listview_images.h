// The shortcut list's two image lists: one image per distinct icon location (an icon file
// and index; file names compare without regard to case), shared by every item that shows
// it, and an overlay slot. An image no item uses any more stays until the next start.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

struct HOTKEY_RECORD;

// A new list: the image lists are made by the first fill, at the size it needs.
void ListImages_Create();
// The images of all these records: each distinct location loaded once and added in bulk,
// the image lists grown once to their final size. The image index of each record.
std::vector<int> ListImages_Fill(const std::vector<const HOTKEY_RECORD*>& records);
// The image of one record's icon location, added when no item shows it yet; -1 when the
// image lists could not take it.
int ListImages_ImageOf(const HOTKEY_RECORD* lpRecord);
// The image of an icon location, added when new.
int ListImages_ImageOfLocation(int iIconIndex, LPCSTR lpszIconFile);
// Adds a pair of icons as overlay image 1..15 of both lists; false when they did not take it.
bool ListImages_SetOverlay(int iOverlay, HICON hLarge, HICON hSmall);
// Forgets the locations (the image lists go with the list control).
void ListImages_Reset();
