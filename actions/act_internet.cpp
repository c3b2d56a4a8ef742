// Internet actions: send an e-mail, open an internet address.
// Texts, default names and icons, and the settings page data of the two types.
#include <windows.h>

#include "actions/act_types.h"
#include "store/actiondata.h"

// ---- SendEmail -------------------------------------------------------------------------------

int SendEmail_GetActionText(const void*, LPSTR lpszText, std::size_t cbText) noexcept {
  // Fixed text: the recipient shows up only in the default name below.
  return WriteJoinedText(lpszText, cbText, "Send E-mail");
}

int SendEmail_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Only the "To:" name makes the default name, never an address.
  const char* lpszToName = lpActionData != nullptr ? ActionDataText(lpActionData, 0, kToName) : "";
  // Null data and a stored e-mail without a "To:" name both arrive here as an empty string, so one
  // test covers them and no name ends in a dangling "to".
  if (lpszToName[0] == '\0') return WriteJoinedText(lpszText, cbText, "Send E-mail");
  // A stored name of "Support" gives "Send E-mail to Support".
  return WriteJoinedText(lpszText, cbText, "Send E-mail to ", lpszToName);
}

int SendEmail_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile, int* piIconIndex) noexcept {
  // The same icon serves every e-mail, since the action data is ignored.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 106);
}

int SendEmail_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                    LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3050,
                                 SendEmail_DialogProc, "Send E-mail - Settings",
                                 "You can enter e-mail data for the new keyboard shortcut.");
}

// ---- OpenURL ---------------------------------------------------------------------------------

namespace {
// Four bytes, so the address starts at byte 4 of the action data; code that writes the block has
// to keep the same layout.
constexpr std::size_t kURLOffset = sizeof(std::uint32_t);  // behind dwFlags
}  // namespace

int OpenURL_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // The address is the first text behind the flags, hence index 0. The e-mail type differs: its
  // texts start at offset 0 and are picked by index.
  return WriteJoinedText(lpszText, cbText, "Open ", ActionDataText(lpActionData, kURLOffset, 0));
}

int OpenURL_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Tested first because the line below reads the stored address.
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Open Web Document");
  // The address exactly as stored: no scheme is added.
  return WriteJoinedText(lpszText, cbText, "Open ", ActionDataText(lpActionData, kURLOffset, 0));
}

int OpenURL_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile, int* piIconIndex) noexcept {
  // Fixed icon: it does not depend on the address or on the program that would open it.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 107);
}

int OpenURL_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                  LPCSTR* ppszHeaderSubtitle) noexcept {
  // The titles are string literals, so the pointers handed out stay valid for the whole run.
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3001,
                                 OpenURL_DialogProc, "Open Web Document - Settings",
                                 "You can enter URL for the new keyboard shortcut.");
}
