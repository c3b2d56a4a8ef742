// Display actions: set a display mode, start the screen saver, switch the monitor off or on.
#include <windows.h>

#include "actions/act_types.h"
#include "actions/objects.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"

// Builds what is shown for three display actions: a text for the stored action, a default name, an
// icon and the data of a settings page. No display mode or monitor state is changed here. For a
// video mode, the stored action value is reduced to a mode number, this function asks Windows for
// that mode and formats it, and the two SetVideoMode text functions put words around the result.
// The monitor texts come from a command table instead, and the screen saver texts are fixed. The
// functions share no state and need no order of calls.
int GetVideoModeString(DWORD dwModeNumber, LPSTR lpszText, std::size_t cbText) noexcept {
  DEVMODEA stMode{};
  // The size of the structure as the system first defined it; newer fields are not asked for.
  static_assert(sizeof(DEVMODEA) == 156);
  // EnumDisplaySettingsA reads dmSize to learn which structure it may fill, so both size fields
  // have to be set before the call; zero extra bytes says that no driver data has room behind it.
  stMode.dmSize = sizeof stMode;
  stMode.dmDriverExtra = 0;
  // A null device name means the display of the calling thread. A number past the last mode fails
  // here and leaves lpszText untouched, so a caller must not read its buffer after a 0 unless it
  // set the buffer itself.
  if (!::EnumDisplaySettingsA(nullptr, dwModeNumber, &stMode)) return 0;
  // The mode exists at this point, so a call without a buffer still gets 1 and serves as a plain
  // test of the number.
  if (lpszText == nullptr || cbText == 0) return 1;

  SafeFormat(lpszText, cbText, "%lux%lu", stMode.dmPelsWidth, stMode.dmPelsHeight);
  // Stays empty for a depth that no branch below names, such as 0, and the append then adds
  // nothing.
  char szPart[64] = "";
  const DWORD dwBits = stMode.dmBitsPerPel;
  switch (dwBits) {
    case 1: SafeCopy(szPart, " Monochrome"); break;
    case 2: SafeCopy(szPart, " 4 colors"); break;
    case 4: SafeCopy(szPart, " 16 colors"); break;
    case 8: SafeCopy(szPart, " 256 colors"); break;
    default:
      // 16 bits gives " High Color (16 bits)" and 32 bits " True Color (32 bits)"; the leading
      // space separates the part from the size before it.
      if (dwBits >= 9 && dwBits <= 23) {
        SafeFormat(szPart, sizeof szPart, " High Color (%lu bits)", dwBits);
      } else if (dwBits >= 24) {
        SafeFormat(szPart, sizeof szPart, " True Color (%lu bits)", dwBits);
      }
      break;
  }
  SafeAppend(lpszText, cbText, szPart);
  // A rate of 0 carries no usable number, so the text then ends with the colour part.
  if (stMode.dmDisplayFrequency != 0) {
    // szPart can be reused because the colour part has already been appended.
    SafeFormat(szPart, sizeof szPart, " %lu Hz", stMode.dmDisplayFrequency);
    SafeAppend(lpszText, cbText, szPart);
  }
  return 1;
}

// ---- SetVideoMode --------------------------------------------------------------------------

namespace {
// Mode texts are well below this ("1024x768 True Color (32 bits) 85 Hz").
constexpr std::size_t kModeTextSize = 256;
}  // namespace

int SetVideoMode_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  char szMode[kModeTextSize];
  // szMode is not initialised, so it is read only after a successful lookup.
  if (!GetVideoModeString(VideoModeNumber(ReadActionValue(lpActionData)), szMode, sizeof szMode)) {
    return WriteJoinedText(lpszText, cbText, "Incorrect Mode");
  }
  return WriteJoinedText(lpszText, cbText, "Set ", szMode, " Mode");
}

int SetVideoMode_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Without action data there is no mode to look up, so the general name of the type is given.
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Set Video Mode");
  char szMode[kModeTextSize] = "";
  // A failed lookup leaves the mode out of the name, whereas the action text reports "Incorrect
  // Mode".
  if (!GetVideoModeString(VideoModeNumber(ReadActionValue(lpActionData)), szMode, sizeof szMode)) szMode[0] = '\0';
  return WriteJoinedText(lpszText, cbText, "Set ", szMode, " Video Mode");
}

int SetVideoMode_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                    int* piIconIndex) noexcept {
  // The action data is not read, so every mode shares this icon.
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 119);
}

int SetVideoMode_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                       LPCSTR* ppszHeaderSubtitle) noexcept {
  // The template number and the dialog procedure belong together and have to be changed as a pair.
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3300,
                                 SetVideoMode_DialogProc, "Set Video Mode - Settings",
                                 "You can select video mode to set.");
}

// ---- StartScreenSaver ----------------------------------------------------------------------

int StartScreenSaver_GetActionText(const void*, LPSTR lpszText, std::size_t cbText) noexcept {
  // The delay offered on the settings page does not appear in this text.
  return WriteJoinedText(lpszText, cbText, "Start Screen Saver");
}

int StartScreenSaver_GetRecommendedDescription(const void*, LPSTR lpszText, std::size_t cbText) noexcept {
  return WriteJoinedText(lpszText, cbText, "Start Screen Saver");
}

int StartScreenSaver_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                        int* piIconIndex) noexcept {
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 120);
}

int StartScreenSaver_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                           LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3350,
                                 StartScreenSaver_DialogProc, "Start Screen Saver - Settings",
                                 "You can select delay before starting screen saver.");
}

// ---- MonitorOnOff --------------------------------------------------------------------------

int MonitorOnOff_GetActionText(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Only the two lowest bits hold the command, giving 0 to 3: a value of 6 yields 2.
  const std::uint32_t uCommand = ReadActionValue(lpActionData) & 3;
  return WriteJoinedText(lpszText, cbText, CommandOrUnknown(g_arrMonitorOnOffActions, uCommand));
}

int MonitorOnOff_GetRecommendedDescription(const void* lpActionData, LPSTR lpszText, std::size_t cbText) noexcept {
  // Null has to be caught before the call below, which reads the action value.
  if (lpActionData == nullptr) return WriteJoinedText(lpszText, cbText, "Monitor Power On/Off");
  // Reusing the action text keeps the default name equal to it for the same data.
  return MonitorOnOff_GetActionText(lpActionData, lpszText, cbText);
}

int MonitorOnOff_GetRecommendedIcon(const void*, LPSTR lpszIconFile, std::size_t cbIconFile,
                                    int* piIconIndex) noexcept {
  return WriteResourceIcon(lpszIconFile, cbIconFile, piIconIndex, 125);
}

int MonitorOnOff_GetSettingsDialogData(UINT* puTemplateId, DLGPROC* ppfnDialogProc, LPCSTR* ppszHeaderTitle,
                                       LPCSTR* ppszHeaderSubtitle) noexcept {
  return WriteSettingsDialogData(puTemplateId, ppfnDialogProc, ppszHeaderTitle, ppszHeaderSubtitle, 3700,
                                 MonitorOnOff_DialogProc, "Monitor Power On/Off - Settings",
                                 "You can select an action to perform with the monitor.");
}
