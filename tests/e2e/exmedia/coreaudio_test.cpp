// Sound On/Off, Volume Control and Mic Mute On/Off on the default devices through Core Audio,
// with the stand-in of coreaudio_standin.h in the executor's platform table: which device
// each command asks for, what it reads and writes there, what a failing call leaves, and
// that COM is entered and left on the operation's own thread with every object released.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "coreaudio_standin.h"
#include "execute.h"
#include "platform.h"

namespace {

using coreaudio_test::g_calls;
using coreaudio_test::StandInEnumerator;

constexpr std::uint32_t kToggle = 0, kClear = 1, kSet = 2;  // "... On/Off Toggle", "Sound On"/"Mic Mute Off", ...

DWORD Invoke(DWORD(WINAPI* operation)(LPVOID), std::uint32_t value) {
  // The operations get the executor's zero-padded copy of the action data.
  std::uint32_t block[8] = {value};
  return operation(block);
}

// The operation on a thread of its own, as the executor runs it; and whether COM is still
// entered on that thread once the operation has returned: a thread still in the
// multithreaded apartment cannot enter a single-threaded one (another thread of the process
// may keep the multithreaded apartment itself alive, so its mere presence says nothing).
struct ThreadRun {
  DWORD (WINAPI* operation)(LPVOID);
  std::uint32_t block[8];
  DWORD dwResult;
  HRESULT hrEnterAfter;
};

DWORD WINAPI ThreadRun_Main(LPVOID lpParameter) {
  auto* lpRun = static_cast<ThreadRun*>(lpParameter);
  lpRun->dwResult = lpRun->operation(lpRun->block);
  lpRun->hrEnterAfter = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (SUCCEEDED(lpRun->hrEnterAfter)) CoUninitialize();
  return 0;
}

class CoreAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = g_stPlatform;
    g_stPlatform.pfnCreateAudioDeviceEnumerator = coreaudio_test::CreateStandInEnumerator;
    coreaudio_test::g_lpEnumerator = &m_enumerator;
    g_calls.lines.clear();
  }
  void TearDown() override {
    EXPECT_TRUE(AllReleased()) << "references still held: enumerator " << m_enumerator.Outstanding() << ", devices "
                               << m_enumerator.playback.Outstanding() << " and "
                               << m_enumerator.recording.Outstanding() << ", volume controls "
                               << m_enumerator.playback.volume.Outstanding() << " and "
                               << m_enumerator.recording.volume.Outstanding();
    coreaudio_test::g_lpEnumerator = nullptr;
    g_stPlatform = m_saved;
  }
  bool AllReleased() const {
    return m_enumerator.Outstanding() == 0 && m_enumerator.playback.Outstanding() == 0 &&
           m_enumerator.recording.Outstanding() == 0 && m_enumerator.playback.volume.Outstanding() == 0 &&
           m_enumerator.recording.volume.Outstanding() == 0;
  }
  // The calls of one press, and the log emptied for the next.
  static std::vector<std::string> Calls() {
    std::vector<std::string> lines = g_calls.lines;
    g_calls.lines.clear();
    return lines;
  }

  PLATFORM_ENTRY_POINTS m_saved{};
  StandInEnumerator m_enumerator;
};

using Lines = std::vector<std::string>;

TEST_F(CoreAudio, SoundCommandsMuteAndUnmuteTheDefaultPlaybackDevice) {
  auto& speakers = m_enumerator.playback.volume;
  EXPECT_EQ(Invoke(SoundOnOff_Execute, kSet), 1u);
  EXPECT_EQ(Calls(), (Lines{"enumerator", "default render multimedia", "playback Activate IAudioEndpointVolume",
                            "playback SetMute 1"}));
  EXPECT_TRUE(speakers.bMute) << "Sound Off";
  EXPECT_EQ(Invoke(SoundOnOff_Execute, kClear), 1u);
  EXPECT_FALSE(speakers.bMute) << "Sound On";
  Calls();
  // The toggle reads the state first; two toggles restore it.
  EXPECT_EQ(Invoke(SoundOnOff_Execute, kToggle), 1u);
  EXPECT_EQ(Calls(), (Lines{"enumerator", "default render multimedia", "playback Activate IAudioEndpointVolume",
                            "playback GetMute -> 0", "playback SetMute 1"}));
  EXPECT_EQ(Invoke(SoundOnOff_Execute, kToggle), 1u);
  EXPECT_FALSE(speakers.bMute) << "two toggles";
  Calls();
  // 3 writes nothing; bits above 0-1 are not read.
  EXPECT_EQ(Invoke(SoundOnOff_Execute, 3), 1u);
  EXPECT_EQ(Calls(), (Lines{"enumerator", "default render multimedia", "playback Activate IAudioEndpointVolume"}));
  EXPECT_EQ(Invoke(SoundOnOff_Execute, kSet | 0x100), 1u);
  EXPECT_TRUE(speakers.bMute);
  EXPECT_FALSE(m_enumerator.recording.volume.bMute) << "the microphone is not the speakers";
}

TEST_F(CoreAudio, MicrophoneCommandsUseTheDefaultRecordingDeviceForCallsElseTheDefaultOne) {
  auto& mic = m_enumerator.recording.volume;
  EXPECT_EQ(Invoke(MicOnOff_Execute, kSet), 1u);  // "Mic Mute On"
  EXPECT_EQ(Calls(), (Lines{"enumerator", "default capture communications", "recording Activate IAudioEndpointVolume",
                            "recording SetMute 1"}));
  EXPECT_TRUE(mic.bMute);
  EXPECT_EQ(Invoke(MicOnOff_Execute, kToggle), 1u);
  EXPECT_FALSE(mic.bMute);
  EXPECT_EQ(Invoke(MicOnOff_Execute, kToggle), 1u);
  EXPECT_TRUE(mic.bMute) << "the toggle reads the state each time";
  EXPECT_EQ(Invoke(MicOnOff_Execute, kClear), 1u);  // "Mic Mute Off"
  EXPECT_FALSE(mic.bMute);
  Calls();

  // A machine without a device for calls: the default recording device.
  m_enumerator.desk.bCommunications = false;
  EXPECT_EQ(Invoke(MicOnOff_Execute, kSet), 1u);
  EXPECT_EQ(Calls(), (Lines{"enumerator", "default capture communications -> none", "default capture console",
                            "recording Activate IAudioEndpointVolume", "recording SetMute 1"}));
  EXPECT_TRUE(mic.bMute);
  EXPECT_FALSE(m_enumerator.playback.volume.bMute) << "the speakers are not the microphone";
}

TEST_F(CoreAudio, VolumeMovesTheScalarByTheStepAndStaysWithinTheScale) {
  auto& speakers = m_enumerator.playback.volume;
  const struct {
    float from;
    std::uint32_t value;  // command + step x 256
    float to;
  } cases[] = {
      {0.95f, 0 + 10 * 256, 1.0f},   // "Raise Volume" by 10 percent, near the top
      {0.05f, 1 + 10 * 256, 0.0f},   // "Lower Volume" by 10 percent, near the bottom
      {0.50f, 0x1400, 0.70f},        // "Raise Volume" by 20 percent
      {0.30f, 2561, 0.20f},          // "Lower Volume" by 10 percent as stored
      {0.40f, 0, 0.40f},             // a step of 0 changes nothing
      {1.00f, 0 + 100 * 256, 1.0f},
      {1.00f, 1 + 100 * 256, 0.0f},
      {0.50f, 0xFFFFFF00u, 0.49f},   // a step of -1 written by hand raises by minus one
  };
  for (const auto& c : cases) {
    speakers.fLevel = c.from;
    EXPECT_EQ(Invoke(VolumeControl_Execute, c.value), 1u) << c.value;
    EXPECT_NEAR(speakers.fLevel, c.to, 1e-6) << "from " << c.from << " with " << c.value;
  }
  const Lines calls = Calls();
  ASSERT_GE(calls.size(), 5u);
  EXPECT_EQ(Lines(calls.begin(), calls.begin() + 5),
            (Lines{"enumerator", "default render multimedia", "playback Activate IAudioEndpointVolume",
                   "playback GetMasterVolumeLevelScalar -> 0.95", "playback SetMasterVolumeLevelScalar 1.00"}));
  EXPECT_FLOAT_EQ(m_enumerator.recording.volume.fLevel, 0.5f) << "the microphone's level is not the volume";
}

// A call the device refuses changes nothing, and the operation says so; the mixer is not
// tried instead (Core Audio has the device, and the mixer is the same device on these systems).
TEST_F(CoreAudio, AFailingCallChangesNothingAndReturnsZero) {
  auto& speakers = m_enumerator.playback.volume;
  const struct {
    const char* what;
    unsigned failing;
    DWORD (WINAPI* operation)(LPVOID);
    std::uint32_t value;
  } cases[] = {
      {"the state cannot be read for a toggle", coreaudio_test::kFailGetMute, SoundOnOff_Execute, kToggle},
      {"the mute is refused", coreaudio_test::kFailSetMute, SoundOnOff_Execute, kSet},
      {"the level cannot be read", coreaudio_test::kFailGetLevel, VolumeControl_Execute, 0x1400},
      {"the level is refused (as Wine does)", coreaudio_test::kFailSetLevel, VolumeControl_Execute, 0x1400},
      {"the device has no volume control", coreaudio_test::kFailActivate, SoundOnOff_Execute, kSet},
      {"the device has no volume control", coreaudio_test::kFailActivate, VolumeControl_Execute, 0x1400},
  };
  for (const auto& c : cases) {
    speakers.failing = c.failing;
    speakers.bMute = FALSE;
    speakers.fLevel = 0.25f;
    EXPECT_EQ(Invoke(c.operation, c.value), 0u) << c.what;
    EXPECT_FALSE(speakers.bMute) << c.what;
    EXPECT_FLOAT_EQ(speakers.fLevel, 0.25f) << c.what;
    EXPECT_TRUE(AllReleased()) << c.what;
  }
  // GetMute failed: no SetMute follows.
  speakers.failing = coreaudio_test::kFailGetMute;
  Calls();
  EXPECT_EQ(Invoke(SoundOnOff_Execute, kToggle), 0u);
  EXPECT_EQ(Calls(), (Lines{"enumerator", "default render multimedia", "playback Activate IAudioEndpointVolume",
                            "playback GetMute -> failed"}));
  m_enumerator.recording.volume.failing = coreaudio_test::kFailSetMute;
  EXPECT_EQ(Invoke(MicOnOff_Execute, kSet), 0u);
  EXPECT_FALSE(m_enumerator.recording.volume.bMute);
}

TEST_F(CoreAudio, ComIsEnteredAndLeftOnTheOperationsOwnThread) {
  for (const auto operation : {SoundOnOff_Execute, VolumeControl_Execute, MicOnOff_Execute}) {
    ThreadRun run{operation, {kToggle + 10 * 256}, 99, S_OK};
    HANDLE hThread = CreateThread(nullptr, 0, ThreadRun_Main, &run, 0, nullptr);
    ASSERT_NE(hThread, nullptr);
    ASSERT_EQ(WaitForSingleObject(hThread, 10000), WAIT_OBJECT_0);
    CloseHandle(hThread);
    EXPECT_EQ(run.dwResult, 1u);
    // The stand-in was asked for on a thread that had entered the multithreaded apartment...
    EXPECT_EQ(coreaudio_test::g_hrApartmentAtCreation, S_OK);
    EXPECT_EQ(coreaudio_test::g_aptAtCreation, APTTYPE_MTA);
    EXPECT_NE(coreaudio_test::g_qualifierAtCreation, APTTYPEQUALIFIER_IMPLICIT_MTA);
    // ... which the thread has left again when the operation returns.
    EXPECT_EQ(run.hrEnterAfter, S_OK);
    EXPECT_TRUE(AllReleased());
  }
}

TEST_F(CoreAudio, AThreadInASingleThreadedApartmentKeepsIt) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  EXPECT_EQ(Invoke(SoundOnOff_Execute, kSet), 1u);
  EXPECT_TRUE(m_enumerator.playback.volume.bMute);
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  EXPECT_EQ(CoGetApartmentType(&type, &qualifier), S_OK);
  EXPECT_TRUE(type == APTTYPE_MAINSTA || type == APTTYPE_STA) << type;
  CoUninitialize();
}

}  // namespace
