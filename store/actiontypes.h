// The catalogue of 27 action types in 7 groups, as both programs know it: GUIDs, groups,
// the layout of each type's action data and the names of its command values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guid.h"

// Action groups, in catalogue order.
inline constexpr Guid GUID_INTERNET = {0x6A5B294E, 0x7255, 0x4C24, {0x9D, 0xDF, 0x12, 0xAB, 0xA5, 0xE0, 0xB6, 0x35}};  // {6A5B294E-7255-4C24-9DDF-12ABA5E0B635}
inline constexpr Guid GUID_WINDOWS = {0x4D7660DC, 0xDC0B, 0x4A28, {0x86, 0x30, 0xEB, 0x0D, 0x06, 0x55, 0x96, 0xD1}};  // {4D7660DC-DC0B-4A28-8630-EB0D065596D1}
inline constexpr Guid GUID_DISPLAY = {0x54B38964, 0x53AB, 0x4AB7, {0x84, 0x59, 0x80, 0x0C, 0x81, 0xD5, 0xD4, 0xA2}};  // {54B38964-53AB-4AB7-8459-800C81D5D4A2}
inline constexpr Guid GUID_MULTIMEDIA = {0x3DC57174, 0x90CA, 0x4A51, {0x8D, 0xA5, 0x5E, 0x28, 0x95, 0x84, 0xD9, 0x8C}};  // {3DC57174-90CA-4A51-8DA5-5E289584D98C}
inline constexpr Guid GUID_TEXTGROUP = {0x0D82B9D7, 0xBC98, 0x4A4B, {0xA2, 0xAE, 0x20, 0xDB, 0x64, 0x39, 0xE4, 0x28}};  // {0D82B9D7-BC98-4A4B-A2AE-20DB6439E428}
inline constexpr Guid GUID_WINDOWSSHELLGROUP = {0xC6DBC219, 0xE6C6, 0x4BBC, {0x89, 0x0E, 0x50, 0x87, 0x8E, 0x39, 0xEB, 0xC6}};  // {C6DBC219-E6C6-4BBC-890E-50878E39EBC6}
inline constexpr Guid GUID_SYSTEMGROUP = {0xCA85D082, 0x8E37, 0x43A1, {0x94, 0x44, 0xA7, 0x77, 0xE1, 0xD0, 0x2C, 0x70}};  // {CA85D082-8E37-43A1-9444-A777E1D02C70}

// Action types, in catalogue order (the index is the type index of both programs' tables).
inline constexpr Guid GUID_SENDEMAIL = {0xABED449A, 0x5379, 0x44A4, {0xB5, 0x79, 0xB8, 0x43, 0xE3, 0x7F, 0xDA, 0xED}};  // {ABED449A-5379-44A4-B579-B843E37FDAED}
inline constexpr Guid GUID_OPENURL = {0x6D091536, 0x7592, 0x48DC, {0x80, 0xF1, 0x76, 0x03, 0x7C, 0x78, 0xA8, 0xEB}};  // {6D091536-7592-48DC-80F1-76037C78A8EB}
inline constexpr Guid GUID_WINDOWSIZING = {0x83920C20, 0x937D, 0x4815, {0xB6, 0x91, 0x91, 0x41, 0xBB, 0x3B, 0x00, 0xFB}};  // {83920C20-937D-4815-B691-9141BB3B00FB}
inline constexpr Guid GUID_MDIWINDOWSIZING = {0xC9D2201F, 0x79D0, 0x4C94, {0x98, 0x0B, 0xC5, 0x74, 0x0F, 0x09, 0xAD, 0x8E}};  // {C9D2201F-79D0-4C94-980B-C5740F09AD8E}
inline constexpr Guid GUID_DOCKWINDOW = {0x6A6A63A8, 0x483A, 0x4E24, {0x85, 0xAD, 0x6F, 0x78, 0x50, 0x08, 0x0D, 0x9C}};  // {6A6A63A8-483A-4E24-85AD-6F7850080D9C}
inline constexpr Guid GUID_CASCADETILEMDI = {0x73F9F70B, 0x4098, 0x4784, {0xA4, 0xC8, 0xBE, 0x73, 0x21, 0x07, 0x1E, 0xBD}};  // {73F9F70B-4098-4784-A4C8-BE7321071EBD}
inline constexpr Guid GUID_CASCADETILEWINDOWS = {0xE961330F, 0x0745, 0x4C3C, {0x8F, 0xDA, 0x75, 0x9B, 0xAC, 0xCD, 0x60, 0x96}};  // {E961330F-0745-4C3C-8FDA-759BACCD6096}
inline constexpr Guid GUID_SETVIDEOMODE = {0xA4468C2B, 0x7CEB, 0x4223, {0xB2, 0x38, 0x96, 0xA5, 0x53, 0x06, 0x0C, 0x65}};  // {A4468C2B-7CEB-4223-B238-96A553060C65}
inline constexpr Guid GUID_STARTSCREENSAVER = {0x3CD1C23D, 0xF1C5, 0x4B08, {0xAC, 0xD6, 0x6C, 0x0A, 0x27, 0x86, 0x33, 0x16}};  // {3CD1C23D-F1C5-4B08-ACD6-6C0A27863316}
inline constexpr Guid GUID_SIZEMOVEWINDOW = {0x5FE52072, 0x41A9, 0x494C, {0x8E, 0x5A, 0x70, 0xAB, 0x39, 0x42, 0x5A, 0xB3}};  // {5FE52072-41A9-494C-8E5A-70AB39425AB3}
inline constexpr Guid GUID_CDAUDIO = {0x45A27FCC, 0x72B5, 0x497F, {0x9E, 0x75, 0x31, 0x00, 0xD5, 0xDD, 0xF8, 0xED}};  // {45A27FCC-72B5-497F-9E75-3100D5DDF8ED}
inline constexpr Guid GUID_PASTETEXT = {0x11D933E8, 0xCA98, 0x44C3, {0x8B, 0xFE, 0xA4, 0xA9, 0x01, 0x13, 0x59, 0xF2}};  // {11D933E8-CA98-44C3-8BFE-A4A9011359F2}
inline constexpr Guid GUID_SOUNDONOFF = {0xBEB38AE2, 0x03BD, 0x42DB, {0xB3, 0xDE, 0xF5, 0x70, 0x02, 0x3A, 0xC3, 0xA0}};  // {BEB38AE2-03BD-42DB-B3DE-F570023AC3A0}
inline constexpr Guid GUID_MAKEWINDOWTOPMOST = {0x4E110854, 0x15FF, 0x48CF, {0x85, 0xD8, 0xA5, 0x9D, 0x14, 0xE2, 0x10, 0xCF}};  // {4E110854-15FF-48CF-85D8-A59D14E210CF}
inline constexpr Guid GUID_VOLUMECONTROL = {0x45463FEE, 0x0381, 0x4914, {0xB7, 0xD5, 0xE8, 0xBE, 0x75, 0x97, 0x29, 0x16}};  // {45463FEE-0381-4914-B7D5-E8BE75972916}
inline constexpr Guid GUID_MONITORONOFF = {0x07C0D394, 0xF869, 0x4193, {0xAB, 0x9A, 0xC3, 0xAE, 0xF7, 0x79, 0xE9, 0x1F}};  // {07C0D394-F869-4193-AB9A-C3AEF779E91F}
inline constexpr Guid GUID_WINAMP = {0xA3280662, 0x3E03, 0x4B54, {0x9A, 0x6F, 0xA0, 0xDA, 0xAA, 0x14, 0x5B, 0x05}};  // {A3280662-3E03-4B54-9A6F-A0DAAA145B05}
inline constexpr Guid GUID_PASTEDATETIME = {0xA3FE5C51, 0xC776, 0x4B27, {0x9B, 0xAF, 0x12, 0xA4, 0x1A, 0xB9, 0x3F, 0x31}};  // {A3FE5C51-C776-4B27-9BAF-12A41AB93F31}
inline constexpr Guid GUID_WMPCONTROL = {0x7D29FF8C, 0x7C43, 0x4184, {0xAC, 0x1B, 0x8A, 0x84, 0xBF, 0x26, 0x04, 0xFB}};  // {7D29FF8C-7C43-4184-AC1B-8A84BF2604FB}
inline constexpr Guid GUID_STARTPROGRAM = {0xB4BAC3C5, 0xF0D2, 0x48C0, {0xAC, 0x81, 0x0D, 0x67, 0x8B, 0x35, 0x3C, 0xAC}};  // {B4BAC3C5-F0D2-48C0-AC81-0D678B353CAC}
inline constexpr Guid GUID_OPENFOLDER = {0x8557233A, 0xEAA0, 0x425B, {0xB8, 0xCF, 0x3F, 0xA2, 0xE8, 0x74, 0xBF, 0xE5}};  // {8557233A-EAA0-425B-B8CF-3FA2E874BFE5}
inline constexpr Guid GUID_OPENDOCUMENT = {0x7778193D, 0x0FA4, 0x404D, {0x90, 0x73, 0x17, 0x10, 0xFF, 0x18, 0x09, 0xE3}};  // {7778193D-0FA4-404D-9073-1710FF1809E3}
inline constexpr Guid GUID_MUTEONOFFMIC = {0xE4C50985, 0x8CEE, 0x4858, {0xAC, 0x28, 0xE2, 0xDD, 0x6D, 0x28, 0xBE, 0xBC}};  // {E4C50985-8CEE-4858-AC28-E2DD6D28BEBC}
inline constexpr Guid GUID_SHUTDOWN = {0x11202A28, 0x68FF, 0x4E99, {0x97, 0xFE, 0xC8, 0xA0, 0x97, 0xCF, 0xB1, 0x21}};  // {11202A28-68FF-4E99-97FE-C8A097CFB121}
inline constexpr Guid GUID_CONTROLPANEL = {0x1651CF5F, 0xE4C8, 0x4C4F, {0x9D, 0xEE, 0x04, 0xD1, 0x5F, 0xBA, 0x32, 0x53}};  // {1651CF5F-E4C8-4C4F-9DEE-04D15FBA3253}
// Types added after the first 25: older programs register their keys and do nothing.
inline constexpr Guid GUID_MOVEWINDOWTOMONITOR = {0x1F6FDF31, 0x4BE0, 0x4525, {0x82, 0x6C, 0x43, 0x63, 0xF2, 0x74, 0xCA, 0xD5}};  // {1F6FDF31-4BE0-4525-826C-4363F274CAD5}
inline constexpr Guid GUID_MEDIAKEYS = {0xEFC21849, 0xD8F5, 0x4BFD, {0x8D, 0x03, 0xCA, 0x55, 0x83, 0x91, 0x9C, 0x61}};  // {EFC21849-D8F5-4BFD-8D03-CA5583919C61}
enum ActionTypeIndex : int {
  kTypeSendEmail = 0,
  kTypeOpenURL,
  kTypeWindowSizing,
  kTypeMDIWindowSizing,
  kTypeDockWindow,
  kTypeCascadeTileMDI,
  kTypeCascadeTileWindows,
  kTypeSetVideoMode,
  kTypeStartScreenSaver,
  kTypeSizeMoveWindow,
  kTypeCDAudio,
  kTypePasteText,
  kTypeSoundOnOff,
  kTypeMakeWindowTopmost,
  kTypeVolumeControl,
  kTypeMonitorOnOff,
  kTypeWinampControl,
  kTypePasteDateTime,
  kTypeWMPControl,
  kTypeStartProgram,
  kTypeOpenFolder,
  kTypeOpenDoc,
  kTypeMicOnOff,
  kTypeShutdown,
  kTypeControlPanel,
  kTypeMoveWindowToMonitor,
  kTypeMediaKeys,
  kNumberOfActionTypes
};
static_assert(kNumberOfActionTypes == 27);

enum ActionGroupIndex : int {
  kGroupInternet = 0,
  kGroupWindowControl,
  kGroupDisplay,
  kGroupMultimedia,
  kGroupText,
  kGroupWindowsShell,
  kGroupSystem,
  kNumberOfActionGroups
};
static_assert(kNumberOfActionGroups == 7);

struct ActionGroupInfo {
  Guid guid;
  const char* name;    // "Internet", "Window Control", ...
  int iconResource;    // the settings program's icon resource (icon index = minus this)
};
extern const ActionGroupInfo g_arrActionGroupInfo[kNumberOfActionGroups];

// How a type's action data is laid out.
enum class ActionLayout : std::uint8_t {
  Value,         // one 32-bit action value, 4 bytes
  StartProgram,  // dwFlags, szCommandLine, szStartIn
  OpenFolder,    // dwFlags, szFolder
  OpenDoc,       // dwFlags, szDocument, szStartIn
  OpenURL,       // dwFlags, szURL
  SendEmail,     // eight texts, no flags
  PasteText,     // one text, no flags
};

// A named bit field of an action value (or of a text type's dwFlags).
struct ValueField {
  const char* key;            // name used by tavrtool's JSON: "command", "noAnimation", ...
  std::uint8_t shift;
  std::uint8_t width;         // in bits
  const char* const* names;   // value names by value, or null for a number or a flag
  std::uint32_t count;        // number of names; for a number without names, the largest valid value
  std::uint8_t readMask;      // for commands whose readers take fewer bits than are written
};

struct ActionTypeInfo {
  const char* name;           // "SendEmail", as the type is named in code and in tavrtool's JSON
  const Guid* guid;
  ActionGroupIndex group;
  ActionLayout layout;
  const ValueField* fields;   // the named fields of the action value or of dwFlags
  std::uint32_t numberOfFields;
};
extern const ActionTypeInfo g_arrActionTypeInfo[kNumberOfActionTypes];

// Index of the type with this GUID (all 16 bytes equal), or -1.
[[nodiscard]] int FindActionType(const Guid& guid) noexcept;
// Index of the type with this name ("StartProgram"), or -1.
[[nodiscard]] int FindActionTypeByName(const char* name) noexcept;

// Command names, by stored value.
extern const char* const g_arrWindowActions[4];
extern const char* const g_arrMDIWindowActions[3];
extern const char* const g_arrDockActions[8];
extern const char* const g_arrCascadeTileMDIActions[3];
extern const char* const g_arrCascadeTileWindowsActions[3];
extern const char* const g_arrSizeMoveWindowActions[2];
extern const char* const g_arrMakeWindowTopmostActions[3];
extern const char* const g_arrMonitorOnOffActions[3];
extern const char* const g_arrCDAudioActions[9];
extern const char* const g_arrSoundOnOffActions[3];
extern const char* const g_arrVolumeControlActions[2];
extern const char* const g_arrWinampActions[10];
extern const char* const g_arrWMPActions[6];
extern const char* const g_arrMicOnOffActions[3];
extern const char* const g_arrShutdownActions[4];
extern const char* const g_arrControlPanelActions[16];
extern const char* const g_arrMoveWindowToMonitorActions[2];
extern const char* const g_arrMediaKeysActions[7];
// Run modes of StartProgram, OpenFolder and OpenDoc (bits 0-1 of dwFlags).
extern const char* const g_arrStartProgramsModes[3];
extern const char* const g_arrOpenFolderModes[3];
extern const char* const g_arrOpenDocModes[3];

// The name of entry `index` of a names table, or null when the index lies outside it.
template <std::size_t N>
[[nodiscard]] constexpr const char* CommandName(const char* const (&table)[N], std::uint32_t index) noexcept {
  return index < N ? table[index] : nullptr;
}
