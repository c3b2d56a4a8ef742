// The executors table: which operation runs a record of which action type.
#include <cstddef>
#include <iterator>

#include "execute.h"
#include "executor.h"
#include "store/actiontypes.h"

// Pairs each action type's GUID with the function that runs it, and answers lookups by GUID. The
// rows are compile-time constants whose order and count are checked by static_assert;
// InitExecutorsTable copies them into a heap block that the two globals describe. WinMain does
// this before it creates the window, because a hot key press goes through FindExecutorIndex and
// then reads the entry from that block.
EXECUTOR_ENTRY* g_pExecutorsTable = nullptr;
UINT g_uNumberOfExecutors = 0;

namespace {

struct ExecutorRow {
  // Serves the compile-time checks only; GetExecutorData does not copy it into the run-time table.
  ActionTypeIndex index;
  const Guid* guid;
  ExecutorOperation pfnExecute;
};

// In the order of the settings program's action type registry: entry i is type i there.
constexpr ExecutorRow gs_arrExecutors[] = {
    {kTypeSendEmail, &GUID_SENDEMAIL, SendEmail_Execute},
    {kTypeOpenURL, &GUID_OPENURL, OpenURL_Execute},
    {kTypeWindowSizing, &GUID_WINDOWSIZING, WindowSizing_Execute},
    {kTypeMDIWindowSizing, &GUID_MDIWINDOWSIZING, MDIWindowSizing_Execute},
    {kTypeDockWindow, &GUID_DOCKWINDOW, DockWindow_Execute},
    {kTypeCascadeTileMDI, &GUID_CASCADETILEMDI, CascadeTileMDI_Execute},
    {kTypeCascadeTileWindows, &GUID_CASCADETILEWINDOWS, CascadeTileWindows_Execute},
    {kTypeSetVideoMode, &GUID_SETVIDEOMODE, SetVideoMode_Execute},
    {kTypeStartScreenSaver, &GUID_STARTSCREENSAVER, StartScreenSaver_Execute},
    {kTypeSizeMoveWindow, &GUID_SIZEMOVEWINDOW, SizeMoveWindow_Execute},
    {kTypeCDAudio, &GUID_CDAUDIO, CDAudio_Execute},
    {kTypePasteText, &GUID_PASTETEXT, PasteText_Execute},
    {kTypeSoundOnOff, &GUID_SOUNDONOFF, SoundOnOff_Execute},
    {kTypeMakeWindowTopmost, &GUID_MAKEWINDOWTOPMOST, MakeWindowTopmost_Execute},
    {kTypeVolumeControl, &GUID_VOLUMECONTROL, VolumeControl_Execute},
    {kTypeMonitorOnOff, &GUID_MONITORONOFF, MonitorOnOff_Execute},
    {kTypeWinampControl, &GUID_WINAMP, WinampControl_Execute},
    {kTypePasteDateTime, &GUID_PASTEDATETIME, PasteDateTime_Execute},
    {kTypeWMPControl, &GUID_WMPCONTROL, WMPControl_Execute},
    {kTypeStartProgram, &GUID_STARTPROGRAM, StartProgram_Execute},
    {kTypeOpenFolder, &GUID_OPENFOLDER, OpenFolder_Execute},
    {kTypeOpenDoc, &GUID_OPENDOCUMENT, OpenDoc_Execute},
    {kTypeMicOnOff, &GUID_MUTEONOFFMIC, MicOnOff_Execute},
    {kTypeShutdown, &GUID_SHUTDOWN, Shutdown_Execute},
    {kTypeControlPanel, &GUID_CONTROLPANEL, ControlPanel_Execute},
    {kTypeMoveWindowToMonitor, &GUID_MOVEWINDOWTOMONITOR, MoveWindowToMonitor_Execute},
    {kTypeMediaKeys, &GUID_MEDIAKEYS, MediaKeys_Execute},
};
static_assert(std::size(gs_arrExecutors) == kNumberOfActionTypes);
static_assert(std::size(gs_arrExecutors) == 27);

// Compares each row's type number with its position. Swapping the first two rows would fail at i =
// 0, where kTypeOpenURL is 1, and stop the build.
constexpr bool RowsFollowTypeOrder() {
  for (std::size_t i = 0; i < std::size(gs_arrExecutors); ++i) {
    if (static_cast<std::size_t>(gs_arrExecutors[i].index) != i) return false;
  }
  return true;
}
static_assert(RowsFollowTypeOrder(), "executors must stand in the order of the action types");
// ExecuteHotKey compares the found index with this constant to keep CD commands on the window
// thread, so the constant must move with the row, now 10.
static_assert(gs_arrExecutors[kCDAudioExecutorIndex].index == kTypeCDAudio);

}  // namespace

UINT GetNumberOfExecutors() noexcept {
  return static_cast<UINT>(std::size(gs_arrExecutors));
}

// Returns 0 and leaves the entry untouched for a null pointer or an index of 25 and up.
int GetExecutorData(EXECUTOR_ENTRY* lpEntry, UINT uIndex) noexcept {
  if (lpEntry == nullptr || uIndex >= std::size(gs_arrExecutors)) return 0;
  lpEntry->guidActionType = *gs_arrExecutors[uIndex].guid;
  lpEntry->pfnExecute = gs_arrExecutors[uIndex].pfnExecute;
  return 1;
}

int InitExecutorsTable() noexcept {
  const UINT uCount = GetNumberOfExecutors();
  void* lpBlock = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(EXECUTOR_ENTRY) * uCount);
  if (lpBlock == nullptr) return 0;
  // The globals are set only once the block exists, so a failed allocation leaves them as they
  // were and WinMain quits.
  g_pExecutorsTable = static_cast<EXECUTOR_ENTRY*>(lpBlock);
  g_uNumberOfExecutors = uCount;
  for (UINT i = 0; i < uCount; ++i) {
    (void)GetExecutorData(&g_pExecutorsTable[i], i);
  }
  return 1;
}

// Searches from the front and returns -1 for an unknown type or before the table is built;
// ExecuteHotKey then drops the press.
int FindExecutorIndex(const Guid& guidActionType) noexcept {
  if (g_pExecutorsTable == nullptr) return -1;
  for (UINT i = 0; i < g_uNumberOfExecutors; ++i) {
    if (GuidEqual(g_pExecutorsTable[i].guidActionType, guidActionType)) return static_cast<int>(i);
  }
  return -1;
}
