#include "store/actiontypes.h"

#include <cstring>
#include <iterator>

// Indexed by ActionGroupIndex, so the rows must stay in the order of that enum.
const ActionGroupInfo g_arrActionGroupInfo[kNumberOfActionGroups] = {
    {GUID_INTERNET, "Internet", 103},
    {GUID_WINDOWS, "Window Control", 104},
    {GUID_DISPLAY, "Display", 105},
    {GUID_MULTIMEDIA, "Multimedia", 128},
    {GUID_TEXTGROUP, "Text", 129},
    {GUID_WINDOWSSHELLGROUP, "Windows Shell", 137},
    {GUID_SYSTEMGROUP, "System", 142},
};

const char* const g_arrWindowActions[4] = {"Maximize/Restore", "Maximize", "Minimize", "Restore"};
const char* const g_arrMDIWindowActions[3] = {"Maximize/Restore", "Maximize", "Restore"};
const char* const g_arrDockActions[8] = {"Top - Left", "Top - Right", "Bottom - Left", "Bottom - Right",
                                         "Left",       "Right",       "Top",           "Bottom"};
const char* const g_arrCascadeTileMDIActions[3] = {"Cascade", "Tile Horizontlly", "Tile Vertically"};
const char* const g_arrCascadeTileWindowsActions[3] = {"Cascade", "Tile Horizontlly", "Tile Vertically"};
const char* const g_arrSizeMoveWindowActions[2] = {"Start Moving", "Start Sizing"};
const char* const g_arrMakeWindowTopmostActions[3] = {"Topmost/Non-topmost Toggle", "Make Topmost",
                                                      "Make Non-topmost"};
const char* const g_arrMonitorOnOffActions[3] = {"Monitor Power On/Off Toggle", "Monitor Power On",
                                                 "Monitor Power Off"};
const char* const g_arrCDAudioActions[9] = {"Eject CD/Close CD Door", "Eject CD", "Close CD Door",
                                            "Play/Pause", "Play", "Pause", "Stop", "Next", "Previous"};
const char* const g_arrSoundOnOffActions[3] = {"Sound On/Off Toggle", "Sound On", "Sound Off"};
const char* const g_arrVolumeControlActions[2] = {"Raise Volume", "Lower Volume"};
const char* const g_arrWinampActions[10] = {"Play/Pause", "Play", "Pause", "Stop", "Next", "Previous",
                                            "Stop With Fadeout", "Forward 5 sec", "Back 5 sec",
                                            "Start of List"};
const char* const g_arrWMPActions[6] = {"Play/Pause", "Stop", "Skip Back", "Skip Forward", "Rewind",
                                        "Fast Forward"};
const char* const g_arrMicOnOffActions[3] = {"Mic Mute On/Off Toggle", "Mic Mute Off", "Mic Mute On"};
const char* const g_arrShutdownActions[4] = {"Restart Computer", "Shutdown Computer", "Stand by",
                                             "Show Shut Down Dialog"};
const char* const g_arrControlPanelActions[16] = {
    "Control Panel", "Display",  "Date/Time",  "Power Options",       "Mouse",
    "Keyboard",      "Sounds and Multimedia",  "Add/Remove Programs", "Internet Options",
    "System",        "Telephony", "Regional Settings", "Accessibility Options", "Gaming Options",
    "Printers",      "Fonts"};
const char* const g_arrMoveWindowToMonitorActions[2] = {"Next Monitor", "Previous Monitor"};
const char* const g_arrMediaKeysActions[7] = {"Play/Pause", "Next Track", "Previous Track", "Stop",
                                              "Volume Up",  "Volume Down", "Mute"};
const char* const g_arrStartProgramsModes[3] = {"Normal Window", "Minimized", "Maximized"};
const char* const g_arrOpenFolderModes[3] = {"Normal Window", "Minimized", "Maximized"};
const char* const g_arrOpenDocModes[3] = {"Normal Window", "Minimized", "Maximized"};

namespace {

// A named command at bit 0. The number of names is deduced from the table, so the count follows
// when a name is added, but the width is given by hand and must still hold the largest index. A
// width can also admit values without a name: 2 bits with 3 names leave 3 unnamed.
template <std::size_t N>
constexpr ValueField Command(const char* key, std::uint8_t width, const char* const (&names)[N],
                             std::uint8_t readMask = 0) {
  return ValueField{key, 0, width, names, static_cast<std::uint32_t>(N), readMask};
}
// A flag has no names, so the count of 1 is its largest valid value.
constexpr ValueField Flag(const char* key, std::uint8_t bit) { return ValueField{key, bit, 1, nullptr, 1, 0}; }
// The maximum goes into the count member, which means a limit instead of a number of names because
// names is null.
constexpr ValueField Number(const char* key, std::uint8_t shift, std::uint8_t width, std::uint32_t max) {
  return ValueField{key, shift, width, nullptr, max, 0};
}

const ValueField kWindowSizingFields[] = {Command("command", 2, g_arrWindowActions), Flag("noAnimation", 2)};
const ValueField kMDIWindowSizingFields[] = {Command("command", 2, g_arrMDIWindowActions), Flag("noAnimation", 2)};
const ValueField kDockFields[] = {Command("position", 3, g_arrDockActions)};
const ValueField kCascadeTileMDIFields[] = {Command("command", 2, g_arrCascadeTileMDIActions)};
const ValueField kCascadeTileWindowsFields[] = {Command("command", 2, g_arrCascadeTileWindowsActions)};
// The settings program writes the whole mode index (any value is a mode number of some
// machine); readers use the low byte.
const ValueField kSetVideoModeFields[] = {Number("mode", 0, 32, 0xFFFFFFFF)};
const ValueField kScreenSaverFields[] = {Number("delay", 0, 8, 200)};
const ValueField kSizeMoveFields[] = {Command("command", 1, g_arrSizeMoveWindowActions)};
const ValueField kCDAudioFields[] = {Command("command", 4, g_arrCDAudioActions)};
const ValueField kSoundOnOffFields[] = {Command("command", 2, g_arrSoundOnOffActions)};
const ValueField kTopmostFields[] = {Command("command", 2, g_arrMakeWindowTopmostActions)};
// The command byte is written whole; readers take bit 0.
const ValueField kVolumeFields[] = {Command("command", 8, g_arrVolumeControlActions, 1), Number("step", 8, 24, 100)};
const ValueField kMonitorFields[] = {Command("command", 2, g_arrMonitorOnOffActions)};
const ValueField kWinampFields[] = {Command("command", 4, g_arrWinampActions)};
const ValueField kDateTimeFields[] = {Flag("longDate", 0), Flag("seconds", 1), Flag("twoLines", 2),
                                      Flag("date", 3), Flag("time", 4)};
const ValueField kWMPFields[] = {Command("command", 4, g_arrWMPActions)};
const ValueField kStartProgramFields[] = {Command("runMode", 2, g_arrStartProgramsModes), Flag("alwaysNewCopy", 2)};
const ValueField kOpenFolderFields[] = {Command("runMode", 2, g_arrOpenFolderModes)};
const ValueField kOpenDocFields[] = {Command("runMode", 2, g_arrOpenDocModes)};
const ValueField kOpenURLFields[] = {Flag("maximized", 0)};
const ValueField kMicFields[] = {Command("command", 2, g_arrMicOnOffActions)};
const ValueField kShutdownFields[] = {Command("command", 2, g_arrShutdownActions)};
// The page writes the list index as the whole value; readers use the low byte.
const ValueField kControlPanelFields[] = {Command("application", 8, g_arrControlPanelActions)};
// Bits 0-1 give the command; values 2 and 3 do nothing.
const ValueField kMoveWindowToMonitorFields[] = {Command("command", 2, g_arrMoveWindowToMonitorActions)};
// Bits 0-2 give the key; value 7 does nothing.
const ValueField kMediaKeysFields[] = {Command("command", 3, g_arrMediaKeysActions)};

// Stores the addresses of the GUID and the field array, not copies, so both arguments must be
// objects that live as long as the table.
template <std::size_t N>
constexpr ActionTypeInfo Type(const char* name, const Guid& guid, ActionGroupIndex group, ActionLayout layout,
                              const ValueField (&fields)[N]) {
  return ActionTypeInfo{name, &guid, group, layout, fields, static_cast<std::uint32_t>(N)};
}
// For types without named fields: a null pointer with a count of 0, so a loop bounded by
// numberOfFields never touches the pointer.
constexpr ActionTypeInfo Type(const char* name, const Guid& guid, ActionGroupIndex group, ActionLayout layout) {
  return ActionTypeInfo{name, &guid, group, layout, nullptr, 0};
}

}  // namespace

const ActionTypeInfo g_arrActionTypeInfo[kNumberOfActionTypes] = {
    Type("SendEmail", GUID_SENDEMAIL, kGroupInternet, ActionLayout::SendEmail),
    Type("OpenURL", GUID_OPENURL, kGroupInternet, ActionLayout::OpenURL, kOpenURLFields),
    Type("WindowSizing", GUID_WINDOWSIZING, kGroupWindowControl, ActionLayout::Value, kWindowSizingFields),
    Type("MDIWindowSizing", GUID_MDIWINDOWSIZING, kGroupWindowControl, ActionLayout::Value, kMDIWindowSizingFields),
    Type("DockWindow", GUID_DOCKWINDOW, kGroupWindowControl, ActionLayout::Value, kDockFields),
    Type("CascadeTileMDI", GUID_CASCADETILEMDI, kGroupWindowControl, ActionLayout::Value, kCascadeTileMDIFields),
    Type("CascadeTileWindows", GUID_CASCADETILEWINDOWS, kGroupWindowControl, ActionLayout::Value,
         kCascadeTileWindowsFields),
    Type("SetVideoMode", GUID_SETVIDEOMODE, kGroupDisplay, ActionLayout::Value, kSetVideoModeFields),
    Type("StartScreenSaver", GUID_STARTSCREENSAVER, kGroupDisplay, ActionLayout::Value, kScreenSaverFields),
    Type("SizeMoveWindow", GUID_SIZEMOVEWINDOW, kGroupWindowControl, ActionLayout::Value, kSizeMoveFields),
    Type("CDAudio", GUID_CDAUDIO, kGroupMultimedia, ActionLayout::Value, kCDAudioFields),
    Type("PasteText", GUID_PASTETEXT, kGroupText, ActionLayout::PasteText),
    Type("SoundOnOff", GUID_SOUNDONOFF, kGroupMultimedia, ActionLayout::Value, kSoundOnOffFields),
    Type("MakeWindowTopmost", GUID_MAKEWINDOWTOPMOST, kGroupWindowControl, ActionLayout::Value, kTopmostFields),
    Type("VolumeControl", GUID_VOLUMECONTROL, kGroupMultimedia, ActionLayout::Value, kVolumeFields),
    Type("MonitorOnOff", GUID_MONITORONOFF, kGroupDisplay, ActionLayout::Value, kMonitorFields),
    Type("WinampControl", GUID_WINAMP, kGroupMultimedia, ActionLayout::Value, kWinampFields),
    Type("PasteDateTime", GUID_PASTEDATETIME, kGroupText, ActionLayout::Value, kDateTimeFields),
    Type("WMPControl", GUID_WMPCONTROL, kGroupMultimedia, ActionLayout::Value, kWMPFields),
    Type("StartProgram", GUID_STARTPROGRAM, kGroupWindowsShell, ActionLayout::StartProgram, kStartProgramFields),
    Type("OpenFolder", GUID_OPENFOLDER, kGroupWindowsShell, ActionLayout::OpenFolder, kOpenFolderFields),
    Type("OpenDoc", GUID_OPENDOCUMENT, kGroupWindowsShell, ActionLayout::OpenDoc, kOpenDocFields),
    Type("MicOnOff", GUID_MUTEONOFFMIC, kGroupMultimedia, ActionLayout::Value, kMicFields),
    Type("Shutdown", GUID_SHUTDOWN, kGroupSystem, ActionLayout::Value, kShutdownFields),
    Type("ControlPanel", GUID_CONTROLPANEL, kGroupSystem, ActionLayout::Value, kControlPanelFields),
    Type("MoveWindowToMonitor", GUID_MOVEWINDOWTOMONITOR, kGroupWindowControl, ActionLayout::Value,
         kMoveWindowToMonitorFields),
    Type("MediaKeys", GUID_MEDIAKEYS, kGroupMultimedia, ActionLayout::Value, kMediaKeysFields),
};

// Linear search over the table. Check for -1 before using the result as an index.
int FindActionType(const Guid& guid) noexcept {
  for (int i = 0; i < kNumberOfActionTypes; ++i) {
    if (GuidEqual(*g_arrActionTypeInfo[i].guid, guid)) return i;
  }
  return -1;
}

// The match is exact and case-sensitive: "OpenURL" gives 1, "openurl" gives -1.
int FindActionTypeByName(const char* name) noexcept {
  // strcmp must not be given a null pointer, so null counts as an unknown name.
  if (name == nullptr) return -1;
  for (int i = 0; i < kNumberOfActionTypes; ++i) {
    if (std::strcmp(g_arrActionTypeInfo[i].name, name) == 0) return i;
  }
  return -1;
}
