// The settings pages of the Window Control actions: six command lists (one with the
// "No Animation" box) and the Dock Window page with its two radio buttons and lists.
#include <windows.h>

#include <iterator>

#include "actions/act_types.h"
#include "actions/page_value.h"
#include "resources/pages_groups.h"
#include "store/actiontypes.h"

namespace {

constexpr std::uint32_t kNoAnimationBit = 4;

constexpr VALUE_PAGE kWindowSizingPage = {IDC_WINDOWCOMMAND, g_arrWindowActions, std::size(g_arrWindowActions), 3,
                                          IDC_NOANIMATION, kNoAnimationBit, nullptr, nullptr, nullptr, nullptr};
constexpr VALUE_PAGE kMDIWindowSizingPage = {IDC_WINDOWCOMMAND, g_arrMDIWindowActions,
                                             std::size(g_arrMDIWindowActions), 3, IDC_NOANIMATION, kNoAnimationBit,
                                             nullptr, nullptr, nullptr, nullptr};
constexpr VALUE_PAGE kCascadeTileMDIPage = {IDC_CASCADETILECOMMAND, g_arrCascadeTileMDIActions,
                                            std::size(g_arrCascadeTileMDIActions), 3, 0, 0,
                                            nullptr, nullptr, nullptr, nullptr};
constexpr VALUE_PAGE kCascadeTileWindowsPage = {IDC_CASCADETILECOMMAND, g_arrCascadeTileWindowsActions,
                                                std::size(g_arrCascadeTileWindowsActions), 3, 0, 0,
                                                nullptr, nullptr, nullptr, nullptr};
constexpr VALUE_PAGE kSizeMoveWindowPage = {IDC_SIZEMOVECOMMAND, g_arrSizeMoveWindowActions,
                                            std::size(g_arrSizeMoveWindowActions), 3, 0, 0,
                                            nullptr, nullptr, nullptr, nullptr};
constexpr VALUE_PAGE kMakeWindowTopmostPage = {IDC_TOPMOSTCOMMAND, g_arrMakeWindowTopmostActions,
                                               std::size(g_arrMakeWindowTopmostActions), 3, 0, 0,
                                               nullptr, nullptr, nullptr, nullptr};
constexpr VALUE_PAGE kMoveWindowToMonitorPage = {IDC_MONITORMOVECOMMAND, g_arrMoveWindowToMonitorActions,
                                                 std::size(g_arrMoveWindowToMonitorActions), 3, 0, 0,
                                                 nullptr, nullptr, nullptr, nullptr};

// ---- Dock Window -----------------------------------------------------------------------------

// Positions 0 to 3 are the corners, 4 to 7 the borders; each list shows four of them.
constexpr std::uint32_t kDockListSize = 4;
static_assert(std::size(g_arrDockActions) == 2 * kDockListSize);

// A click of one of the two radio buttons: it alone is checked, and only its list is
// enabled. The page sets both buttons itself: the corner list between them starts a
// dialog group of its own, so the system's automatic unchecking would miss the other one.
void DockPage_Choose(HWND hPage, int nRadioId) noexcept {
  const BOOL bCorner = nRadioId == IDC_DOCKCORNER;
  ::CheckDlgButton(hPage, IDC_DOCKCORNER, bCorner ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(hPage, IDC_DOCKBORDER, bCorner ? BST_UNCHECKED : BST_CHECKED);
  ::EnableWindow(::GetDlgItem(hPage, IDC_CORNERLIST), bCorner);
  ::EnableWindow(::GetDlgItem(hPage, IDC_BORDERLIST), !bCorner);
}

void DockPage_Init(HWND hPage, const std::uint32_t* lpValue) {
  const std::uint32_t uPosition = lpValue != nullptr ? (*lpValue & 7) : 0;
  const BOOL bBorder = uPosition >= kDockListSize;
  FillNameList(hPage, IDC_CORNERLIST, g_arrDockActions, kDockListSize, bBorder ? 0 : uPosition);
  FillNameList(hPage, IDC_BORDERLIST, g_arrDockActions + kDockListSize, kDockListSize,
               bBorder ? uPosition - kDockListSize : 0);
  // The same path as the user's click, so the property sheet's Apply follows it too.
  const int nRadioId = bBorder ? IDC_DOCKBORDER : IDC_DOCKCORNER;
  ::SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(nRadioId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(hPage, nRadioId)));
}

BOOL DockPage_Command(HWND hPage, int nCtrlId, UINT uNotifyCode) {
  if (uNotifyCode == BN_CLICKED && (nCtrlId == IDC_DOCKCORNER || nCtrlId == IDC_DOCKBORDER)) {
    DockPage_Choose(hPage, nCtrlId);
    return TRUE;
  }
  return uNotifyCode == CBN_SELCHANGE && (nCtrlId == IDC_CORNERLIST || nCtrlId == IDC_BORDERLIST);
}

std::uint32_t DockPage_GetValue(HWND hPage) {
  if (IsChecked(hPage, IDC_DOCKCORNER)) return GetListSelection(hPage, IDC_CORNERLIST);
  return kDockListSize + GetListSelection(hPage, IDC_BORDERLIST);
}

constexpr VALUE_PAGE kDockWindowPage = {0, nullptr, 0, 0, 0, 0,
                                        DockPage_Init, DockPage_GetValue, DockPage_Command, nullptr};

}  // namespace

TAVRIN_VALUE_PAGE(WindowSizing, kWindowSizingPage)
TAVRIN_VALUE_PAGE(MDIWindowSizing, kMDIWindowSizingPage)
TAVRIN_VALUE_PAGE(DockWindow, kDockWindowPage)
TAVRIN_VALUE_PAGE(CascadeTileMDI, kCascadeTileMDIPage)
TAVRIN_VALUE_PAGE(CascadeTileWindows, kCascadeTileWindowsPage)
TAVRIN_VALUE_PAGE(SizeMoveWindow, kSizeMoveWindowPage)
TAVRIN_VALUE_PAGE(MakeWindowTopmost, kMakeWindowTopmostPage)
TAVRIN_VALUE_PAGE(MoveWindowToMonitor, kMoveWindowToMonitorPage)
