// Window Control actions: maximize, minimize or restore, dock, cascade or tile, move or
// size, keep on top, move to another monitor. Every type stores one 4-byte action value;
// the texts name its command.
#include <windows.h>

#include <iterator>

#include "actions/act_types.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"

// ---- WindowSizing --------------------------------------------------------------------------

int WindowSizing_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // The block must not be null, as its value is read at once. WindowCommand turns the value into
  // the table index, and CommandOrUnknown covers an index beyond the names; the text is then
  // "Unknown Command Window".
  const std::uint32_t uCommand = WindowCommand(ReadActionValue(lpActionData));
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrWindowActions, uCommand), " Window");
}

int WindowSizing_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Has to come before the read below, which would otherwise copy from a null pointer. Null stands
  // for the type without a stored action, so the text lists what the type can do.
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Maximize/Minimize/Restore Current Window");
  // Decoded as in WindowSizing_GetActionText; the two must stay alike so that both texts name the
  // same command for one block.
  const std::uint32_t uCommand = WindowCommand(ReadActionValue(lpActionData));
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrWindowActions, uCommand), " Current Window");
}

int WindowSizing_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                    int* piIconIndex) noexcept {
  // The caller gets an empty file name and index -108. The block parameter has no name because the
  // icon does not depend on the stored command.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 108);
}

int WindowSizing_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                       LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3100,
                                 WindowSizing_DialogProc, "Maximize/Minimize/Restore Current Window - Settings",
                                 "You can select an action to perform with the current window.");
}

// ---- MDIWindowSizing -----------------------------------------------------------------------

int MDIWindowSizing_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Decoded like the value of WindowSizing, but the names come from a table of their own, so a
  // name changed for ordinary windows does not change here.
  const std::uint32_t uCommand = WindowCommand(ReadActionValue(lpActionData));
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrMDIWindowActions, uCommand), " Document Window");
}

int MDIWindowSizing_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText,
                                              std::size_t cbText) noexcept {
  if (lpActionData == nullptr) {
    return WriteJoinedText(lpszText, cbText, "Maximize/Minimize/Restore Document Window in MDI programs");
  }
  const std::uint32_t uCommand = WindowCommand(ReadActionValue(lpActionData));
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrMDIWindowActions, uCommand),
                         " Current Document Window");
}

int MDIWindowSizing_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                       int* piIconIndex) noexcept {
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 134);
}

int MDIWindowSizing_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                          LPCSTR* ppszHeaderSubtitle) noexcept {
  // The adjacent literals form one subtitle, and the blank that ends the first piece keeps "in"
  // and "Multiple" apart.
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3100,
                                 MDIWindowSizing_DialogProc, "Maximize/Minimize/Restore Document Window - Settings",
                                 "You can select an action to perform with the current document window in "
                                 "Multiple Document Interface (MDI) programs.");
}

// ---- DockWindow ----------------------------------------------------------------------------

namespace {

// Positions 0 to 3 are corners, 4 to 7 borders.
const char* DockSuffix(std::uint32_t uPosition) noexcept { return uPosition < 4 ? " Corner" : " Border"; }

// The arrow icon of each position, by position.
constexpr int kDockIcons[] = {114, 117, 113, 116, 112, 115, 118, 111};
// Ties the two tables together: one position selects both the name and the icon, so a position
// added to g_arrDockActions without an icon here stops the build. Only the lengths are compared;
// the order of the icons has to be kept by hand.
static_assert(std::size(kDockIcons) == std::size(g_arrDockActions));

}  // namespace

int DockWindow_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // One decoded position feeds both the name and the suffix, so the two cannot disagree.
  const std::uint32_t uPosition = DockPosition(ReadActionValue(lpActionData));
  // Position 3 gives "Dock Window To ", the name at index 3 and " Corner"; position 4 is the first
  // that ends in " Border". The blanks belong to the parts, since WriteJoinedText puts nothing
  // between them.
  return WriteJoinedText(lpszText, cbText, "Dock Window To ", CommandOrUnknown(g_arrDockActions, uPosition),
                         DockSuffix(uPosition));
}

int DockWindow_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Tested before the position is read; without a block there is no corner or border to name.
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Dock Current Window");
  const std::uint32_t uPosition = DockPosition(ReadActionValue(lpActionData));
  // In a short buffer the end of the text is lost first, so " of Desktop" goes before the position
  // does.
  return WriteJoinedText(lpszText, cbText, "Dock Current Window to the ",
                         CommandOrUnknown(g_arrDockActions, uPosition), DockSuffix(uPosition), " of Desktop");
}

int DockWindow_GetRecommendedIcon(const void* lpActionData, LPSTR lpszIconFile, std::size_t cbIconFile,
                                  int* piIconIndex) noexcept {
  // Null gives 110, which is not among kDockIcons, since no position is chosen yet.
  if (lpActionData == nullptr) return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 110);
  const std::uint32_t uPosition = DockPosition(ReadActionValue(lpActionData));
  // The table is indexed directly, without the fallback that the names have, so this relies on
  // DockPosition giving 0 to 7. Position 2 selects 113, which the caller receives as -113.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, kDockIcons[uPosition]);
}

int DockWindow_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                     LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3150,
                                 DockWindow_DialogProc, "Dock Window to Desktop Border or Corner - Settings",
                                 "You can select position to move current window.");
}

// ---- CascadeTileMDI ------------------------------------------------------------------------

int CascadeTileMDI_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // The mask keeps bits 0 and 1, so the index is 0 to 3 whatever else the value holds: 6 becomes
  // 2. CommandOrUnknown still matters if the table has fewer than four names.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 3;
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrCascadeTileMDIActions, uCommand),
                         " Document Windows");
}

int CascadeTileMDI_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  if (lpActionData == nullptr) {
    return WriteJoinedText(lpszText, cbText, "Cascade/Tile Document Windows in MDI programs");
  }
  // The same mask as in the action text; with a different one the two texts could name different
  // commands for one block.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 3;
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrCascadeTileMDIActions, uCommand),
                         " Document Windows in MDI programs");
}

int CascadeTileMDI_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                      int* piIconIndex) noexcept {
  // One icon serves the whole type: the stored command is not looked at, and the caller receives
  // index -133.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 133);
}

int CascadeTileMDI_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                         LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3200,
                                 CascadeTileMDI_DialogProc, "Cascade/Tile Document Windows - Settings",
                                 "You can select an action to perform with document windows in Multiple "
                                 "Document Interface (MDI) programs.");
}

// ---- CascadeTileWindows --------------------------------------------------------------------

int CascadeTileWindows_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Masked like CascadeTileMDI, but looked up in a separate table, so equal values in the two
  // types need not mean the same command.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 3;
  // The name comes last and no part follows it, so a short buffer cuts the command itself.
  return WriteJoinedText(lpszText, cbText, "Windows - ", CommandOrUnknown(g_arrCascadeTileWindowsActions, uCommand));
}

int CascadeTileWindows_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText,
                                                 std::size_t cbText) noexcept {
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Cascade/Tile Windows");
  // The block is known to be non-null here, which the action text requires. Forwarding keeps the
  // two texts identical.
  return CascadeTileWindows_GetActionText(lpActionData, lpszText, cbText);
}

int CascadeTileWindows_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                          int* piIconIndex) noexcept {
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 130);
}

int CascadeTileWindows_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                             LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3250,
                                 CascadeTileWindows_DialogProc, "Cascade/Tile Windows - Settings",
                                 "You can select an action to perform with windows.");
}

// ---- SizeMoveWindow ------------------------------------------------------------------------

int SizeMoveWindow_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Only bit 0 counts, so the command is 0 or 1: a stored 2 gives 0 and a stored 3 gives 1.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 1;
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrSizeMoveWindowActions, uCommand), " Window");
}

int SizeMoveWindow_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Start Moving/Sizing Window");
  // Has to use the same bit as SizeMoveWindow_GetActionText, or the two texts could name different
  // commands.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 1;
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrSizeMoveWindowActions, uCommand),
                         " Current Window");
}

int SizeMoveWindow_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                      int* piIconIndex) noexcept {
  // Both commands share this icon, as the block is ignored.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 132);
}

int SizeMoveWindow_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                         LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3400,
                                 SizeMoveWindow_DialogProc, "Start Moving/Sizing Current Window - Settings",
                                 "You can select an action to perform with the current window.");
}

// ---- MakeWindowTopmost ---------------------------------------------------------------------

int MakeWindowTopmost_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // The mask allows 0 to 3. A masked value beyond the table gives "Unknown Command" by itself,
  // without any words around it.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 3;
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrMakeWindowTopmostActions, uCommand));
}

int MakeWindowTopmost_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText,
                                                std::size_t cbText) noexcept {
  // Answered here because MakeWindowTopmost_GetActionText reads the block without a test.
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Make Current Window Topmost/Non-topmost");
  return MakeWindowTopmost_GetActionText(lpActionData, lpszText, cbText);
}

int MakeWindowTopmost_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                         int* piIconIndex) noexcept {
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 131);
}

int MakeWindowTopmost_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                            LPCSTR* ppszHeaderSubtitle) noexcept {
  // The procedure is passed by name and without a cast, so the compiler checks it against DLGPROC
  // at this call. A cast would hide a wrong signature until the dialog runs.
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3600,
                                 MakeWindowTopmost_DialogProc, "Make Window Topmost/Non-topmost - Settings",
                                 "You can select an action to perform with the current window.");
}

// ---- MoveWindowToMonitor -------------------------------------------------------------------

int MoveWindowToMonitor_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  const std::uint32_t uCommand = MonitorCommand(ReadActionValue(lpActionData));
  return WriteJoinedText(lpszText, cbText, "Move Window To ",
                         CommandOrUnknown(g_arrMoveWindowToMonitorActions, uCommand));
}

int MoveWindowToMonitor_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText,
                                                  std::size_t cbText) noexcept {
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Move Window to Another Monitor");
  const std::uint32_t uCommand = MonitorCommand(ReadActionValue(lpActionData));
  return WriteJoinedText(lpszText, cbText, "Move Current Window to the ",
                         CommandOrUnknown(g_arrMoveWindowToMonitorActions, uCommand));
}

int MoveWindowToMonitor_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                           int* piIconIndex) noexcept {
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 159);
}

int MoveWindowToMonitor_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                              LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 4250,
                                 MoveWindowToMonitor_DialogProc, "Move Window to Another Monitor - Settings",
                                 "You can select the monitor to move the current window to.");
}
