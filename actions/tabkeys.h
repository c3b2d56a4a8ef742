// Tab in the multi-line boxes of a page hosted in the wizard or the property sheet.
#pragma once

#include <windows.h>

// Makes Tab and Shift+Tab leave every multi-line edit box of the page through the host's
// dialog manager, in the tab order of the page and the host's buttons; Ctrl+Tab types a tab
// character into a box that takes text. Call once the page's controls exist.
void LetTabLeaveMultilineBoxes(HWND hPage);
