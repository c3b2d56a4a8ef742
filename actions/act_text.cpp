// Text actions: paste a fixed text, paste the current date and time.
// Neither type's texts or icon depend on the action data.
#include <windows.h>

#include "actions/act_types.h"

// ---- PasteText -------------------------------------------------------------------------------

int PasteText_GetActionText(const void*, LPSTR lpszText, std::size_t cbText) noexcept {
  // The text to be pasted is not shown: the data parameter is unnamed and never read, so all
  // actions of this type read the same.
  return WriteJoinedText(lpszText, cbText, "Paste Text");
}

int PasteText_GetRecommendedDescription(const void*, LPSTR lpszText, std::size_t cbText) noexcept {
  // Null data needs no test, because nothing is read from it.
  return WriteJoinedText(lpszText, cbText, "Paste Text");
}

int PasteText_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile, int* piIconIndex) noexcept {
  // Fixed icon, independent of the stored text.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 122);
}

int PasteText_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                    LPCSTR* ppszHeaderSubtitle) noexcept {
  // The template number and PasteText_DialogProc have to be changed together.
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3500,
                                 PasteText_DialogProc, "Paste Text - Settings", "You can enter text to paste.");
}

// ---- PasteDateTime ---------------------------------------------------------------------------

int PasteDateTime_GetActionText(const void*, LPSTR lpszText, std::size_t cbText) noexcept {
  // Names the action only; the format chosen on the settings page is not shown, nor is the current
  // time.
  return WriteJoinedText(lpszText, cbText, "Paste Current Date/Time");
}

int PasteDateTime_GetRecommendedDescription(const void*, LPSTR lpszText, std::size_t cbText) noexcept {
  // A literal of its own, equal to the action text; a new wording has to be entered in both
  // functions.
  return WriteJoinedText(lpszText, cbText, "Paste Current Date/Time");
}

int PasteDateTime_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                     int* piIconIndex) noexcept {
  // The same icon for every date and time format.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 127);
}

int PasteDateTime_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                        LPCSTR* ppszHeaderSubtitle) noexcept {
  // The page title says "Date/Time" without "Current", so it is not built from the action text.
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3800,
                                 PasteDateTime_DialogProc, "Paste Date/Time - Settings",
                                 "You can select how the date/time must be pasted.");
}
