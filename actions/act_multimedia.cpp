// Multimedia actions: the audio CD, speaker mute, master volume, Winamp, Windows Media
// Player, microphone mute and the keyboard's media keys. Every type stores one 4-byte
// action value; the texts name its command (the volume step is part of no text).
#include <windows.h>

#include "actions/act_types.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"

// ---- CDAudio -------------------------------------------------------------------------------

int CDAudio_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // The command sits in the four lowest bits, so 0 to 15 can come out: a value of 0x25 yields 5.
  // The bits above do not affect the text.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 0xF;
  // The number comes from stored data and four bits may hold more than the table has entries, so
  // it goes through CommandOrUnknown and does not index the table directly.
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrCDAudioActions, uCommand));
}

int CDAudio_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // The general name, used when there is no action value to take a command from.
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "CD Audio Control");
  // The mask has to match the one in the action text, or the two would name different commands for
  // the same data.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 0xF;
  // The action text is the bare command; the prefix is added only here, which is why this function
  // does not simply call the other one.
  return WriteJoinedText(lpszText, cbText, "CD Audio - ", CommandOrUnknown(g_arrCDAudioActions, uCommand));
}

int CDAudio_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile, int* piIconIndex) noexcept {
  // One icon for the whole type, whichever command is stored.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 121);
}

int CDAudio_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                  LPCSTR* ppszHeaderSubtitle) noexcept {
  // Template number and dialog procedure form a pair; the procedure has to fit the controls of
  // that template.
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3450,
                                 CDAudio_DialogProc, "CD Audio Control - Settings",
                                 "You can select a CD Audio command to perform.");
}

// ---- SoundOnOff ----------------------------------------------------------------------------

int SoundOnOff_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Two bits are enough for this type, in contrast to the four of the CD commands: a value of 5
  // yields 1.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 3;
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrSoundOnOffActions, uCommand));
}

int SoundOnOff_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // This test has to come before the call below, which goes straight to the stored value.
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Sound On/Off");
  // The command text is complete without a prefix, so the default name and the action text can be
  // the same.
  return SoundOnOff_GetActionText(lpActionData, lpszText, cbText);
}

int SoundOnOff_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                  int* piIconIndex) noexcept {
  // The icon does not show which of the sound commands is stored.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 123);
}

int SoundOnOff_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                     LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3550,
                                 SoundOnOff_DialogProc, "Sound On/Off - Settings",
                                 "You can select an action to perform with sound.");
}

// ---- VolumeControl -------------------------------------------------------------------------

int VolumeControl_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // The value also carries the volume step, so VolumeCommand takes the command out instead of a
  // mask written here. Code that packs the value has to agree with that helper.
  const std::uint32_t uCommand = VolumeCommand(ReadActionValue(lpActionData));
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrVolumeControlActions, uCommand));
}

int VolumeControl_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Null data gives the type's name, as there is neither a command nor a step to read.
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Volume Control");
  // As the action text leaves the step out, two volume actions that differ only in their step get
  // the same default name.
  return VolumeControl_GetActionText(lpActionData, lpszText, cbText);
}

int VolumeControl_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                     int* piIconIndex) noexcept {
  // Raising, lowering or any other stored command makes no difference to the icon.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 124);
}

int VolumeControl_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                        LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3650,
                                 VolumeControl_DialogProc, "Volume Control - Settings",
                                 "You can select a volume command for the new shortcut key.");
}

// ---- WinampControl -------------------------------------------------------------------------

int WinampControl_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Four bits again, 0 to 15: a value of 0x13 yields 3.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 0xF;
  // The prefix is part of the action text itself, so the description below can reuse it whole,
  // which the CD audio type cannot do.
  return WriteJoinedText(lpszText, cbText, "Winamp - ", CommandOrUnknown(g_arrWinampActions, uCommand));
}

int WinampControl_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Needed ahead of the call below, since the action text has no null test of its own.
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Winamp Control");
  // The result already begins with "Winamp - ", so no prefix may be added here.
  return WinampControl_GetActionText(lpActionData, lpszText, cbText);
}

int WinampControl_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                     int* piIconIndex) noexcept {
  // The stored command is not looked at, so all Winamp actions look alike.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 126);
}

int WinampControl_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                        LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3750,
                                 WinampControl_DialogProc, "Winamp Control - Settings",
                                 "You can select a Winamp command to perform.");
}

// ---- WMPControl ----------------------------------------------------------------------------

int WMPControl_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Same layout as the Winamp value, but the number is looked up in a table of its own; the two
  // tables are not interchangeable.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 0xF;
  // The action text uses the short prefix "WMP - ", the default name further down the longer
  // "Media Player - ".
  return WriteJoinedText(lpszText, cbText, "WMP - ", CommandOrUnknown(g_arrWMPActions, uCommand));
}

int WMPControl_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Only this general name spells the player's name out in full.
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Windows Media Player Control");
  // The command is read again because the differing prefix rules out a call to the action text; a
  // change of the mask has to be made in both places.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 0xF;
  return WriteJoinedText(lpszText, cbText, "Media Player - ", CommandOrUnknown(g_arrWMPActions, uCommand));
}

int WMPControl_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                  int* piIconIndex) noexcept {
  // Fixed for the type, so the data parameter stays unnamed.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 135);
}

int WMPControl_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                     LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3850,
                                 WMPControl_DialogProc, "Windows Media Player Control - Settings",
                                 "You can select a Media Player command for the new keyboard shortcut.");
}

// ---- MicOnOff ------------------------------------------------------------------------------

int MicOnOff_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Two bits as for the speaker mute, 0 to 3, but looked up in the microphone's own table.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 3;
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrMicOnOffActions, uCommand));
}

int MicOnOff_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Returns before the action value is read, so null data is allowed for the default name.
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Mic Mute On/Off");
  // Any change to the action text changes the default name of new microphone actions as well.
  return MicOnOff_GetActionText(lpActionData, lpszText, cbText);
}

int MicOnOff_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile, int* piIconIndex) noexcept {
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 140);
}

int MicOnOff_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                   LPCSTR* ppszHeaderSubtitle) noexcept {
  // The title and subtitle are literals, so the caller gets pointers that it must not free or
  // write to.
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 4100,
                                 MicOnOff_DialogProc, "Mic Mute On/Off - Settings",
                                 "You can select an action to perform with mic.");
}

// ---- MediaKeys -----------------------------------------------------------------------------

int MediaKeys_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  const std::uint32_t uCommand = MediaKeyCommand(ReadActionValue(lpActionData));
  return WriteJoinedText(lpszText, cbText, "Media - ", CommandOrUnknown(g_arrMediaKeysActions, uCommand));
}

int MediaKeys_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Media Keys");
  return MediaKeys_GetActionText(lpActionData, lpszText, cbText);
}

int MediaKeys_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile, int* piIconIndex) noexcept {
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 160);
}

int MediaKeys_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                    LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 4300,
                                 MediaKeys_DialogProc, "Media Keys - Settings",
                                 "You can select a media key to send to the player that plays now.");
}
