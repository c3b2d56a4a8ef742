// System actions: shut the computer down or restart it, open a Control Panel application.
#include <windows.h>

#include <iterator>

#include "actions/act_types.h"
#include "store/actiontypes.h"

// ---- Shutdown ------------------------------------------------------------------------------

int Shutdown_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // The command is held in the two lowest bits, 0 to 3; a value of 7 yields 3, the higher bit
  // being dropped.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 3;
  // The lookup takes the table and the number together, so a number without an entry need not be
  // ruled out here first.
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrShutdownActions, uCommand));
}

int Shutdown_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // The general name covers both uses of the type when no command is given.
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Shutdown/Restart");
  // The command text serves unchanged as the default name.
  return Shutdown_GetActionText(lpActionData, lpszText, cbText);
}

int Shutdown_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile, int* piIconIndex) noexcept {
  // Shutting down and restarting share this icon; only the text tells them apart.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 141);
}

int Shutdown_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                   LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 4150,
                                 Shutdown_DialogProc, "Shutdown - Settings", "You can select an action to perform.");
}

// ---- ControlPanel --------------------------------------------------------------------------

namespace {
// Icon resources 143 ("Control Panel") to 158 ("Fonts"), one per application, in table order.
constexpr int kControlPanelFirstIcon = 143;
}  // namespace

int ControlPanel_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Eight bits here, as the list is longer than two or four bits are used for elsewhere: a value
  // of 0x103 yields 3.
  const std::uint32_t uApplication = ReadActionValue(lpActionData) & 0xFF;
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrControlPanelActions, uApplication));
}

int ControlPanel_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // The same words as the first application in the list, whose icon is also used for null data
  // below.
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Control Panel");
  return ControlPanel_GetActionText(lpActionData, lpszText, cbText);
}

int ControlPanel_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                    int* piIconIndex) noexcept {
  // Null data counts as application 0, which leads to the general Control Panel icon.
  std::uint32_t uApplication = lpActionData != nullptr ? ReadActionValue(lpActionData) & 0xFF : 0;
  // An application outside the list has no icon of its own: the Control Panel's stands in.
  if (uApplication >= std::size(g_arrControlPanelActions)) uApplication = 0;
  // Application 0 gives 143 and application 15 gives 158. The icon follows from the position in
  // the table, so adding, removing or moving an entry requires the icon resources to be renumbered
  // to match.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex,
                           kControlPanelFirstIcon + static_cast<int>(uApplication));
}

int ControlPanel_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                       LPCSTR* ppszHeaderSubtitle) noexcept {
  // Like the other types, this only hands out the page's data; no dialog is opened here.
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 4200,
                                 ControlPanel_DialogProc, "Control Panel - Settings",
                                 "You can select Control Panel application to perform.");
}
