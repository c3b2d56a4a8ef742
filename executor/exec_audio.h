// The default audio devices through Core Audio (Windows Vista and later): the speakers'
// and the microphone's mute and the master volume of the devices the user has chosen in
// Windows, instead of whichever device happens to be the first mixer.
//
// Each call enters COM on the calling thread (the operation's own) for its run, and leaves
// it again; every interface it takes is released before it returns.
#pragma once

#include <windows.h>

#include <cstdint>

enum class AudioDevice {
  kPlayback,   // the default playback device for multimedia (eRender, eMultimedia)
  kRecording,  // the default recording device for communications, else the default one
               // for the console (eCapture, eCommunications, then eConsole)
};

// The result of the calls below when Core Audio is missing (Windows XP) or has no such
// device: the caller then uses the mixer.
inline constexpr int kNoAudioEndpoint = -1;

// A mute command as SoundOnOff and MicOnOff store it (bits 0-1): 0 toggles (the state is
// read first), 1 clears the mute, 2 sets it, 3 does nothing. 1 when done; 0 when a call of
// the device failed, which leaves its state as it was; or kNoAudioEndpoint.
int SetEndpointMute(AudioDevice device, std::uint32_t dwCommand) noexcept;

// A VolumeControl value (command in bit 0, step in percent in bits 8-31) applied to the
// playback device's master volume: the volume scalar moved by the step, in hundredths of
// the full scale, and kept within 0 to 1. Results as above.
int ChangeEndpointVolume(std::uint32_t dwValue) noexcept;
