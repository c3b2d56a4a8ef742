// The settings pages of the Multimedia actions: six command lists and the volume page
// with its step trackbar.
#include <windows.h>
#include <commctrl.h>

#include <iterator>

#include "actions/act_types.h"
#include "actions/page_value.h"
#include "resources/pages_groups.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"

namespace {

constexpr VALUE_PAGE kCDAudioPage = {IDC_CDCOMMAND, g_arrCDAudioActions, std::size(g_arrCDAudioActions), 0xF,
                                     0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr VALUE_PAGE kSoundOnOffPage = {IDC_SOUNDCOMMAND, g_arrSoundOnOffActions, std::size(g_arrSoundOnOffActions),
                                        3, 0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr VALUE_PAGE kWinampControlPage = {IDC_WINAMPCOMMAND, g_arrWinampActions, std::size(g_arrWinampActions), 0xF,
                                           0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr VALUE_PAGE kWMPControlPage = {IDC_WMPCOMMAND, g_arrWMPActions, std::size(g_arrWMPActions), 0xF,
                                        0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr VALUE_PAGE kMicOnOffPage = {IDC_MICCOMMAND, g_arrMicOnOffActions, std::size(g_arrMicOnOffActions), 3,
                                      0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr VALUE_PAGE kMediaKeysPage = {IDC_MEDIAKEYCOMMAND, g_arrMediaKeysActions, std::size(g_arrMediaKeysActions), 7,
                                       0, 0, nullptr, nullptr, nullptr, nullptr};

// ---- Volume Control ------------------------------------------------------------------------

constexpr int kMaxStep = 100;  // percent of the maximum volume
constexpr int kStepPageSize = 10;
constexpr int kDefaultStep = 10;

void VolumePage_Init(HWND hPage, const std::uint32_t* lpValue) {
  // A stored step above the trackbar's range is pulled back to its end: 150 is shown as 100, while
  // 35 stays 35. Without a stored value the step is 10.
  const int nStep = lpValue != nullptr ? static_cast<int>(VolumeStep(*lpValue) > kMaxStep ? kMaxStep : VolumeStep(*lpValue))
                                       : kDefaultStep;
  SetUpTrackbar(hPage, IDC_VOLUMESTEP, kMaxStep, kStepPageSize, nStep);
  // Must follow SetUpTrackbar, because the label is printed from the trackbar's current position.
  PrintStepSize(hPage);
}

std::uint32_t VolumePage_GetValue(HWND hPage) {
  // Two controls feed one stored value, which is why this page needs its own function.
  // VolumePage_Init takes the step out again with VolumeStep.
  return MakeVolumeValue(GetListSelection(hPage, IDC_VOLUMECOMMAND), GetTrackbarPosition(hPage, IDC_VOLUMESTEP));
}

// VolumePage_Init sets only the trackbar and its label; the command list is described by the id,
// array and count given here.
constexpr VALUE_PAGE kVolumeControlPage = {IDC_VOLUMECOMMAND, g_arrVolumeControlActions,
                                           std::size(g_arrVolumeControlActions), 1, 0, 0,
                                           VolumePage_Init, VolumePage_GetValue, nullptr, PrintStepSize};

}  // namespace

void PrintStepSize(HWND hPage) {
  // Room for any 32-bit number: ten digits, the percent sign and the terminating zero take 12
  // bytes.
  char szText[16];
  SafeFormat(szText, sizeof szText, "%u%%", GetTrackbarPosition(hPage, IDC_VOLUMESTEP));
  ::SetDlgItemTextA(hPage, IDC_VOLUMESTEPTEXT, szText);
}

TAVRIN_VALUE_PAGE(CDAudio, kCDAudioPage)
TAVRIN_VALUE_PAGE(SoundOnOff, kSoundOnOffPage)
TAVRIN_VALUE_PAGE(VolumeControl, kVolumeControlPage)
TAVRIN_VALUE_PAGE(WinampControl, kWinampControlPage)
TAVRIN_VALUE_PAGE(WMPControl, kWMPControlPage)
TAVRIN_VALUE_PAGE(MicOnOff, kMicOnOffPage)
TAVRIN_VALUE_PAGE(MediaKeys, kMediaKeysPage)
