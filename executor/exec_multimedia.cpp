// Multimedia actions: the audio CD (through the system CD player's window when it runs,
// else through the media control interface), the speakers' mute and volume and the
// microphone's mute (on the default devices through Core Audio, exec_audio.cpp; where it
// has none, on the first mixer, or, when it has no such line, the first mixer that has
// one), the Winamp and Windows Media Player windows, and the keyboard's media keys.
#include <windows.h>

#include <mmsystem.h>

#include <cstdint>
#include <iterator>
#include <utility>

#include "actions/tools_handle.h"
#include "action_value.h"
#include "exec_audio.h"
#include "exec_keys.h"
#include "execute.h"
#include "store/actiondata.h"

namespace {

// ---- audio CD ------------------------------------------------------------------------

// CD commands (bits 0-3 of the action value).
enum CDCommand : std::uint32_t {
  kCDEjectOrClose = 0,
  kCDEject,
  kCDCloseDoor,
  kCDPlayPause,
  kCDPlay,
  kCDPause,
  kCDStop,
  kCDNext,
  kCDPrevious,
};

// The system CD player and its menu commands.
constexpr char kCDPlayerClass[] = "SJE_CdPlayerClass";
constexpr WPARAM kCDPlayerPlay = 1000;  // also the identifier of its Play button
constexpr WPARAM kCDPlayerPause = 1001;
constexpr WPARAM kCDPlayerStop = 1002;
constexpr WPARAM kCDPlayerPrevious = 1003;
constexpr WPARAM kCDPlayerNext = 1006;
constexpr WPARAM kCDPlayerEject = 1007;
constexpr int kCDPlayerPlayButton = 1000;

// An eject request that is answered this quickly found the door open already.
constexpr DWORD kDoorOpeningMs = 200;

// The open CD device and the track count of its disc; both are touched only on the
// executor's window thread, where every CD command runs.
MCIDEVICEID gs_wCDAudioDeviceID = 0;
DWORD gs_dwNumberOfCDTracks = 0;

MCIERROR SendCDCommand(UINT uMessage, DWORD_PTR dwFlags, void* lpParams) noexcept {
  return ::mciSendCommandA(gs_wCDAudioDeviceID, uMessage, dwFlags, reinterpret_cast<DWORD_PTR>(lpParams));
}

bool OpenCDAudioDevice() noexcept {
  if (gs_wCDAudioDeviceID != 0) return true;
  MCI_OPEN_PARMSA open = {};
  open.lpstrDeviceType = reinterpret_cast<LPCSTR>(static_cast<DWORD_PTR>(MCI_DEVTYPE_CD_AUDIO));
  if (::mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID, reinterpret_cast<DWORD_PTR>(&open)) != 0) {
    return false;
  }
  gs_wCDAudioDeviceID = open.wDeviceID;
  MCI_SET_PARMS set = {};
  set.dwTimeFormat = MCI_FORMAT_TMSF;
  (void)SendCDCommand(MCI_SET, MCI_SET_TIME_FORMAT, &set);
  MCI_STATUS_PARMS status = {};
  status.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
  // A disc whose tracks cannot be counted has no next track; the count of the disc of an
  // earlier open does not carry over to it.
  gs_dwNumberOfCDTracks =
      SendCDCommand(MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &status) == 0 ? static_cast<DWORD>(status.dwReturn) : 0;
  return true;
}

void CloseCDAudioDevice() noexcept {
  MCI_GENERIC_PARMS close = {};
  if (SendCDCommand(MCI_CLOSE, 0, &close) == 0) gs_wCDAudioDeviceID = 0;
}

// The current track, or 0 when the position cannot be read.
DWORD GetCurrentCDTrack() noexcept {
  MCI_STATUS_PARMS status = {};
  status.dwItem = MCI_STATUS_POSITION;
  if (SendCDCommand(MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &status) != 0) return 0;
  return MCI_TMSF_TRACK(status.dwReturn);
}

void SetCDDoor(DWORD_PTR dwFlags) noexcept {
  MCI_SET_PARMS set = {};
  (void)SendCDCommand(MCI_SET, dwFlags, &set);
}

// Plays from the current position.
void PlayCD() noexcept {
  MCI_PLAY_PARMS play = {};
  (void)SendCDCommand(MCI_PLAY, 0, &play);
}

void PlayCDTrack(DWORD dwTrack) noexcept {
  MCI_PLAY_PARMS play = {};
  play.dwFrom = MCI_MAKE_TMSF(dwTrack, 0, 0, 0);
  (void)SendCDCommand(MCI_PLAY, MCI_FROM, &play);
}

void PauseCD() noexcept {
  MCI_GENERIC_PARMS pause = {};
  (void)SendCDCommand(MCI_PAUSE, 0, &pause);
}

bool IsCDPlaying() noexcept {
  MCI_STATUS_PARMS status = {};
  status.dwItem = MCI_STATUS_MODE;
  return SendCDCommand(MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &status) == 0 && status.dwReturn == MCI_MODE_PLAY;
}

// The player's command for `dwCommand`, or 0 for none.
WPARAM CDPlayerCommand(HWND hPlayer, std::uint32_t dwCommand) noexcept {
  switch (dwCommand) {
    case kCDEjectOrClose:
    case kCDEject:
    case kCDCloseDoor:
      return kCDPlayerEject;
    case kCDPlayPause:
      return kCDPlayerPause;
    case kCDPlay:
      return kCDPlayerPlay;
    case kCDPause: {
      // The player toggles on its pause command: only while it plays (its Play button is
      // greyed then) does the command pause.
      return ::IsWindowEnabled(::GetDlgItem(hPlayer, kCDPlayerPlayButton)) ? 0 : kCDPlayerPause;
    }
    case kCDStop:
      return kCDPlayerStop;
    case kCDNext:
      return kCDPlayerNext;
    case kCDPrevious:
      return kCDPlayerPrevious;
    default:
      return 0;
  }
}

DWORD ExecuteCDThroughMCI(std::uint32_t dwCommand) noexcept {
  switch (dwCommand) {
    case kCDEjectOrClose: {
      if (!OpenCDAudioDevice()) return 0;
      const DWORD dwStart = ::GetTickCount();
      SetCDDoor(MCI_WAIT | MCI_SET_DOOR_OPEN);
      if (::GetTickCount() - dwStart < kDoorOpeningMs) SetCDDoor(MCI_SET_DOOR_CLOSED);
      CloseCDAudioDevice();
      break;
    }
    case kCDEject:
      if (!OpenCDAudioDevice()) return 0;
      SetCDDoor(MCI_SET_DOOR_OPEN);
      CloseCDAudioDevice();
      break;
    case kCDCloseDoor:
      if (!OpenCDAudioDevice()) return 0;
      SetCDDoor(MCI_SET_DOOR_CLOSED);
      CloseCDAudioDevice();
      break;
    case kCDPlayPause:
      if (!OpenCDAudioDevice()) return 0;
      if (IsCDPlaying()) {
        PauseCD();
      } else {
        PlayCD();
      }
      break;
    case kCDPlay:
      if (!OpenCDAudioDevice()) return 0;
      PlayCD();
      break;
    case kCDPause:
      if (gs_wCDAudioDeviceID == 0) return 0;
      PauseCD();
      break;
    case kCDStop: {
      if (!OpenCDAudioDevice()) return 0;
      MCI_GENERIC_PARMS stop = {};
      (void)SendCDCommand(MCI_STOP, 0, &stop);
      CloseCDAudioDevice();
      break;
    }
    case kCDNext: {
      if (gs_wCDAudioDeviceID == 0) return 0;
      const DWORD dwTrack = GetCurrentCDTrack();
      if (dwTrack == 0 || dwTrack >= gs_dwNumberOfCDTracks) return 0;
      PlayCDTrack(dwTrack + 1);
      break;
    }
    case kCDPrevious: {
      if (gs_wCDAudioDeviceID == 0) return 0;
      const DWORD dwTrack = GetCurrentCDTrack();
      if (dwTrack <= 1) return 0;
      PlayCDTrack(dwTrack - 1);
      break;
    }
    default:
      break;
  }
  return 1;
}

// ---- mixer ---------------------------------------------------------------------------

struct MixerHandleTraits {
  static HMIXER Invalid() noexcept { return nullptr; }
  static void Close(HMIXER h) noexcept { (void)::mixerClose(h); }
};
using UniqueMixer = UniqueHandle<HMIXER, MixerHandleTraits>;

// One control of a line of a mixer, open for one press. Without a mixer, the line or the
// control, reading gives 0 and writing does nothing.
//
// On current Windows each audio endpoint is a mixer of its own, and the first is the default
// playback device, which has no microphone line. So when the first mixer has no line of the
// type asked for, the other mixers are tried in order, and the first that has such a line
// with the control asked for is used. When the first mixer does not open, or has the line
// but not the control, nothing else is tried.
class MixerControl {
 public:
  MixerControl(DWORD dwComponentType, DWORD dwControlType) noexcept {
    if (Find(0, dwComponentType, dwControlType) != kNoLine) return;
    const UINT uMixers = ::mixerGetNumDevs();
    for (UINT uMixer = 1; uMixer < uMixers && !m_bFound; ++uMixer) {
      (void)Find(uMixer, dwComponentType, dwControlType);
    }
  }

  // Mute is a MIXERCONTROLDETAILS_BOOLEAN and volume a MIXERCONTROLDETAILS_UNSIGNED: both
  // are one 32-bit value, and one channel sets every channel alike.
  [[nodiscard]] DWORD Read() const noexcept {
    DWORD dwValue = 0;
    if (m_bFound) {
      MIXERCONTROLDETAILS details = Details(&dwValue);
      if (::mixerGetControlDetailsA(Object(), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
          MMSYSERR_NOERROR) {
        dwValue = 0;
      }
    }
    return dwValue;
  }
  void Write(DWORD dwValue) const noexcept {
    if (!m_bFound) return;
    MIXERCONTROLDETAILS details = Details(&dwValue);
    (void)::mixerSetControlDetails(Object(), &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
  }

 private:
  enum FindResult { kFound, kNoMixer, kNoLine, kNoControl };

  // Opens mixer `uMixer` and looks up the control there; the mixer stays open only when the
  // control is found.
  FindResult Find(UINT uMixer, DWORD dwComponentType, DWORD dwControlType) noexcept {
    HMIXER hMixer = nullptr;
    if (::mixerOpen(&hMixer, uMixer, 0, 0, 0) != MMSYSERR_NOERROR) return kNoMixer;
    UniqueMixer mixer(hMixer);
    const HMIXEROBJ hObject = reinterpret_cast<HMIXEROBJ>(hMixer);
    MIXERLINEA line = {};
    line.cbStruct = sizeof line;
    line.dwComponentType = dwComponentType;
    if (::mixerGetLineInfoA(hObject, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) !=
        MMSYSERR_NOERROR) {
      return kNoLine;
    }
    MIXERCONTROLA control = {};
    MIXERLINECONTROLSA controls = {};
    controls.cbStruct = sizeof controls;
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = dwControlType;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof control;
    controls.pamxctrl = &control;
    if (::mixerGetLineControlsA(hObject, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) !=
        MMSYSERR_NOERROR) {
      return kNoControl;
    }
    m_hMixer = std::move(mixer);
    m_dwControlID = control.dwControlID;
    m_bFound = true;
    return kFound;
  }

  [[nodiscard]] HMIXEROBJ Object() const noexcept { return reinterpret_cast<HMIXEROBJ>(m_hMixer.Get()); }
  [[nodiscard]] MIXERCONTROLDETAILS Details(DWORD* lpValue) const noexcept {
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof details;
    details.dwControlID = m_dwControlID;
    details.cChannels = 1;
    details.cMultipleItems = 0;
    details.cbDetails = sizeof(DWORD);
    details.paDetails = lpValue;
    return details;
  }

  UniqueMixer m_hMixer;
  DWORD m_dwControlID = 0;
  bool m_bFound = false;
};
static_assert(sizeof(MIXERCONTROLDETAILS_BOOLEAN) == sizeof(DWORD));
static_assert(sizeof(MIXERCONTROLDETAILS_UNSIGNED) == sizeof(DWORD));

// Mute commands (bits 0-1) of the speakers and the microphone.
constexpr std::uint32_t kMuteToggle = 0;
constexpr std::uint32_t kMuteClear = 1;  // "Sound On", "Mic Mute Off"
constexpr std::uint32_t kMuteSet = 2;    // "Sound Off", "Mic Mute On"

DWORD SetMute(DWORD dwComponentType, std::uint32_t dwCommand) noexcept {
  const MixerControl mute(dwComponentType, MIXERCONTROL_CONTROLTYPE_MUTE);
  switch (dwCommand) {
    case kMuteToggle:
      mute.Write(mute.Read() == 0 ? 1 : 0);
      break;
    case kMuteClear:
      mute.Write(0);
      break;
    case kMuteSet:
      mute.Write(1);
      break;
    default:
      break;
  }
  return 1;
}

constexpr DWORD kFullVolume = 65535;

// The volume after one press: the scale is taken as 0 to 65535 whatever bounds the control
// reports. The settings program stores steps of 0 to 100 percent; a larger or negative one
// written by hand still gives a volume inside the scale.
constexpr DWORD ChangedVolume(DWORD dwVolume, std::uint32_t dwValue) noexcept {
  const std::int64_t step = std::int64_t{static_cast<std::int32_t>(dwValue) >> 8} * kFullVolume / 100;
  const std::int64_t volume = std::int64_t{dwVolume} + (VolumeCommand(dwValue) == 0 ? step : -step);
  if (volume < 0) return 0;
  return volume > kFullVolume ? kFullVolume : static_cast<DWORD>(volume);
}
static_assert(ChangedVolume(60000, MakeVolumeValue(0, 10)) == kFullVolume);
static_assert(ChangedVolume(5000, MakeVolumeValue(1, 10)) == 0);
static_assert(ChangedVolume(30000, MakeVolumeValue(0, 10)) == 30000 + 6553);
static_assert(ChangedVolume(30000, MakeVolumeValue(1, 0)) == 30000);
static_assert(ChangedVolume(30000, 0xFFFFFF00u) == 30000 - 655);  // -1 percent raises by minus one
static_assert(ChangedVolume(30000, 0x7FFFFF01u) == 0);

// ---- players -------------------------------------------------------------------------

struct WinampCommand {
  WPARAM wCommand;     // for the classic player's window
  WPARAM wKey;         // for the newer player's window; 0 for none
  bool bAsksPlaying;   // the command depends on whether the player plays
};

constexpr WPARAM kWinampPlay = 40045;
constexpr WPARAM kWinampPause = 40046;
constexpr WinampCommand gs_arrWinampCommands[] = {
    {kWinampPlay, 'X', true},      // Play/Pause: pauses while playing
    {kWinampPlay, 'X', false},     // Play
    {0, 'C', true},                // Pause: only while playing
    {40047, 'V', false},           // Stop
    {40048, 'B', false},           // Next
    {40044, 'Z', false},           // Previous
    {40147, 0, false},             // Stop With Fadeout
    {40060, VK_RIGHT, false},      // Forward 5 sec
    {40061, VK_LEFT, false},       // Back 5 sec
    {40154, 0, false},             // Start of List
};
static_assert(std::size(gs_arrWinampCommands) == 10);

constexpr LPARAM kWinampIsPlaying = 104;  // the WM_USER query; the player answers 1 while it plays

struct WMPCommand {
  WPARAM wNewer;  // "WMPlayerApp"
  WPARAM wOlder;  // "Media Player 2"
};
constexpr WMPCommand gs_arrWMPCommands[] = {
    {32808, 3047}, {32809, 3048}, {32810, 3049}, {32811, 3050}, {32812, 3051}, {32813, 3052},
};
static_assert(std::size(gs_arrWMPCommands) == 6);

// The media key of each MediaKeys command, in command order. The system routes them to
// whatever player has asked for them (a player, a browser, a streaming program).
constexpr WORD gs_arrMediaKeys[] = {VK_MEDIA_PLAY_PAUSE, VK_MEDIA_NEXT_TRACK, VK_MEDIA_PREV_TRACK, VK_MEDIA_STOP,
                                    VK_VOLUME_UP,        VK_VOLUME_DOWN,      VK_VOLUME_MUTE};
static_assert(std::size(gs_arrMediaKeys) == 7);

}  // namespace

DWORD WINAPI CDAudio_Execute(LPVOID lpActionData) {
  const std::uint32_t dwCommand = ReadActionValue(lpActionData) & 0xF;
  if (HWND hPlayer = ::FindWindowA(kCDPlayerClass, nullptr)) {
    const WPARAM wCommand = CDPlayerCommand(hPlayer, dwCommand);
    if (wCommand != 0) (void)::SendMessageA(hPlayer, WM_COMMAND, wCommand, 0);
    return 1;
  }
  return ExecuteCDThroughMCI(dwCommand);
}

DWORD WINAPI SoundOnOff_Execute(LPVOID lpActionData) {
  const std::uint32_t dwCommand = ReadActionValue(lpActionData) & 3;
  const int iResult = SetEndpointMute(AudioDevice::kPlayback, dwCommand);
  if (iResult != kNoAudioEndpoint) return static_cast<DWORD>(iResult);
  return SetMute(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, dwCommand);
}

DWORD WINAPI MicOnOff_Execute(LPVOID lpActionData) {
  const std::uint32_t dwCommand = ReadActionValue(lpActionData) & 3;
  const int iResult = SetEndpointMute(AudioDevice::kRecording, dwCommand);
  if (iResult != kNoAudioEndpoint) return static_cast<DWORD>(iResult);
  return SetMute(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, dwCommand);
}

DWORD WINAPI VolumeControl_Execute(LPVOID lpActionData) {
  const std::uint32_t dwValue = ReadActionValue(lpActionData);
  const int iResult = ChangeEndpointVolume(dwValue);
  if (iResult != kNoAudioEndpoint) return static_cast<DWORD>(iResult);
  const MixerControl volume(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, MIXERCONTROL_CONTROLTYPE_VOLUME);
  volume.Write(ChangedVolume(volume.Read(), dwValue));
  return 1;
}

DWORD WINAPI WinampControl_Execute(LPVOID lpActionData) {
  const std::uint32_t dwCommand = ReadActionValue(lpActionData) & 0xF;
  if (dwCommand >= std::size(gs_arrWinampCommands)) return 0;
  const WinampCommand& command = gs_arrWinampCommands[dwCommand];

  if (HWND hWinamp = ::FindWindowA("Winamp v1.x", nullptr)) {
    WPARAM wCommand = command.wCommand;
    if (command.bAsksPlaying && ::SendMessageA(hWinamp, WM_USER, 0, kWinampIsPlaying) == 1) {
      wCommand = kWinampPause;
    }
    (void)::SendMessageA(hWinamp, WM_COMMAND, wCommand, 0);
    return 1;
  }
  HWND hNewer = ::FindWindowA("BaseWindow_RootWnd", nullptr);
  if (hNewer == nullptr || command.wKey == 0) return 0;
  // The newer player reads its shortcut keys with the modifiers' state: release them all
  // first, so that the hot key's own modifiers do not turn the key into another command.
  for (const int iModifier : {VK_LWIN, VK_RWIN, VK_SHIFT, VK_CONTROL, VK_MENU}) {
    (void)::SendMessageA(hNewer, WM_KEYUP, static_cast<WPARAM>(iModifier), 0);
  }
  (void)::SendMessageA(hNewer, WM_KEYDOWN, command.wKey, 0);
  (void)::SendMessageA(hNewer, WM_KEYUP, command.wKey, 0);
  return 1;
}

DWORD WINAPI WMPControl_Execute(LPVOID lpActionData) {
  const std::uint32_t dwCommand = ReadActionValue(lpActionData) & 0xF;
  if (dwCommand >= std::size(gs_arrWMPCommands)) return 0;
  if (HWND hNewer = ::FindWindowA("WMPlayerApp", nullptr)) {
    (void)::SendMessageA(hNewer, WM_COMMAND, gs_arrWMPCommands[dwCommand].wNewer, 0);
    return 1;
  }
  if (HWND hOlder = ::FindWindowA("Media Player 2", nullptr)) {
    (void)::SendMessageA(hOlder, WM_COMMAND, gs_arrWMPCommands[dwCommand].wOlder, 0);
    return 1;
  }
  return 0;
}

DWORD WINAPI MediaKeys_Execute(LPVOID lpActionData) {
  const std::uint32_t dwCommand = MediaKeyCommand(ReadActionValue(lpActionData));
  if (dwCommand >= std::size(gs_arrMediaKeys)) return 0;
  // The media keys are extended keys: they carry the E0 prefix of the keyboard's codes.
  return static_cast<DWORD>(TapKeyPastHeldModifiers(gs_arrMediaKeys[dwCommand], true));
}
