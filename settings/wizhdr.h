// The header of the wizard's pages: the title in bold and the subtitle below it, drawn by the
// settings program itself at the screen's DPI.
#pragma once

#include <windows.h>

// The texts of the page with this index (0 to 3); the texts must outlive the wizard.
void SetWizardHeaderText(int iPage, LPCSTR lpszTitle, LPCSTR lpszSubtitle);
// Takes over the drawing of the texts of the header of this wizard (whose pages carry empty
// header texts for the sheet to draw): once the sheet exists (PSCB_INITIALIZED).
void InstallWizardHeader(HWND hWizard);
