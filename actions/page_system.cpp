// The settings pages of the System actions: the shut-down command and the Control Panel
// application.
#include <windows.h>

#include <iterator>

#include "actions/act_types.h"
#include "actions/page_value.h"
#include "resources/pages_groups.h"
#include "store/actiontypes.h"

namespace {

constexpr VALUE_PAGE kShutdownPage = {IDC_SHUTDOWNCOMMAND, g_arrShutdownActions, std::size(g_arrShutdownActions), 3,
                                      0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr VALUE_PAGE kControlPanelPage = {IDC_CONTROLPANELAPP, g_arrControlPanelActions,
                                          std::size(g_arrControlPanelActions), 0xFF, 0, 0,
                                          nullptr, nullptr, nullptr, nullptr};

}  // namespace

TAVRIN_VALUE_PAGE(Shutdown, kShutdownPage)
TAVRIN_VALUE_PAGE(ControlPanel, kControlPanelPage)
