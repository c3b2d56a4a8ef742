// The display, system and mixer actions inside a test process. The calls that would change
// the machine (ending or suspending Windows, the shutdown privilege, storing a display mode,
// the screen saver, the monitor's power) reach recorders put into the executor's platform
// table; everything else is the system's own. The mixer volume of a Wine process is its
// own, so the mixer actions are called here and the mixer is read back here.
#include <windows.h>

#include <mmsystem.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "coreaudio_standin.h"
#include "execute.h"
#include "executor.h"
#include "peer_window.h"
#include "platform.h"

namespace {

struct PlatformCall {
  std::string function;
  std::uint64_t a = 0, b = 0, c = 0, d = 0;
};

std::vector<PlatformCall> gs_calls;
// False makes the lookup below return null, as on a system that does not offer the function.
bool gs_bHasSetSystemPowerState = true;

BOOL WINAPI RecordExitWindowsEx(UINT uFlags, DWORD dwReason) {
  gs_calls.push_back({"ExitWindowsEx", uFlags, dwReason, 0, 0});
  return TRUE;
}

// The fields b to d are filled only when exactly one privilege is passed. Otherwise they stay 0,
// and the check for SE_PRIVILEGE_ENABLED in ExpectPrivilegeStep fails.
BOOL WINAPI RecordAdjustTokenPrivileges(HANDLE, BOOL bDisableAll, PTOKEN_PRIVILEGES lpNewState, DWORD cbBuffer,
                                        PTOKEN_PRIVILEGES lpPrevious, PDWORD lpcbReturn) {
  PlatformCall call{"AdjustTokenPrivileges", static_cast<std::uintptr_t>(bDisableAll)};
  if (lpNewState != nullptr && lpNewState->PrivilegeCount == 1) {
    call.b = lpNewState->Privileges[0].Luid.LowPart;
    call.c = static_cast<std::uintptr_t>(lpNewState->Privileges[0].Luid.HighPart);
    call.d = lpNewState->Privileges[0].Attributes;
  }
  // No previous state is asked for.
  EXPECT_EQ(cbBuffer, 0u);
  EXPECT_EQ(lpPrevious, nullptr);
  EXPECT_EQ(lpcbReturn, nullptr);
  gs_calls.push_back(call);
  return TRUE;
}

BOOL WINAPI RecordSetSystemPowerState(BOOL bSuspend, BOOL bForce) {
  gs_calls.push_back({"SetSystemPowerState", static_cast<std::uintptr_t>(bSuspend),
                      static_cast<std::uintptr_t>(bForce), 0, 0});
  return TRUE;
}

// The table holds a lookup, not the function itself, so a test can change the answer between two
// runs of the operation without touching the table.
SetSystemPowerStateFn FindRecordingSetSystemPowerState() {
  return gs_bHasSetSystemPowerState ? RecordSetSystemPowerState : nullptr;
}

// A null mode leaves b to d at 0, which the comparison of dmFields in the mode test would reject.
LONG WINAPI RecordChangeDisplaySettings(DEVMODEA* lpDevMode, DWORD dwFlags) {
  PlatformCall call{"ChangeDisplaySettings", dwFlags};
  if (lpDevMode != nullptr) {
    call.b = lpDevMode->dmFields;
    // Two numbers are packed into one field: 1024 x 768 gives 102407680, and 32 bits at 60 Hz give
    // 32060 in d. Different modes stay distinct while the height is below 10000 and the frequency
    // below 1000.
    call.c = lpDevMode->dmPelsWidth * 100000ull + lpDevMode->dmPelsHeight * 10ull;
    call.d = lpDevMode->dmBitsPerPel * 1000ull + lpDevMode->dmDisplayFrequency;
    // The size is not checked: Wine's EnumDisplaySettingsA writes 124 into the DEVMODE it fills.
    EXPECT_EQ(lpDevMode->dmDriverExtra, 0u);
  }
  gs_calls.push_back(call);
  // Success is 0 here, unlike the TRUE of the other recorders.
  return DISP_CHANGE_SUCCESSFUL;
}

LRESULT WINAPI RecordDesktopDefWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  gs_calls.push_back({"DefWindowProc", reinterpret_cast<std::uintptr_t>(hWnd), uMsg, wParam,
                      static_cast<std::uintptr_t>(lParam)});
  return 0;
}

// The waits are recorded, not made: what is asked for is exact, whatever the machine's load.
void WINAPI RecordSleep(DWORD dwMilliseconds) { gs_calls.push_back({"Sleep", dwMilliseconds}); }

// The calls other than the waits, and the milliseconds waited before the first of them.
std::vector<PlatformCall> CallsBesideSleeps() {
  std::vector<PlatformCall> calls;
  for (const PlatformCall& call : gs_calls) {
    if (call.function != "Sleep") calls.push_back(call);
  }
  return calls;
}
std::uint64_t SleptBeforeTheFirstCall() {
  std::uint64_t ms = 0;
  for (const PlatformCall& call : gs_calls) {
    if (call.function != "Sleep") break;
    ms += call.a;
  }
  return ms;
}

DWORD Invoke(ExecutorOperation operation, std::uint32_t value) {
  // The operations get the executor's zero-padded copy of the action data.
  std::uint32_t block[8] = {value};
  return operation(block);
}

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gs_calls.clear();
    gs_bHasSetSystemPowerState = true;
    m_saved = g_stPlatform;
    g_stPlatform.pfnExitWindowsEx = RecordExitWindowsEx;
    g_stPlatform.pfnAdjustTokenPrivileges = RecordAdjustTokenPrivileges;
    g_stPlatform.pfnFindSetSystemPowerState = FindRecordingSetSystemPowerState;
    g_stPlatform.pfnChangeDisplaySettings = RecordChangeDisplaySettings;
    g_stPlatform.pfnDesktopDefWindowProc = RecordDesktopDefWindowProc;
    g_stPlatform.pfnSleep = RecordSleep;
  }
  void TearDown() override { g_stPlatform = m_saved; }
  PLATFORM_ENTRY_POINTS m_saved{};
};

// ---- display mode -------------------------------------------------------------------------

DWORD CountModes() {
  // Serves as the next index to ask for and as the number of modes found: with three modes, 0 to 2
  // succeed, 3 is refused and 3 is returned. The limit of 1000 ends the loop even if the system
  // never refuses an index.
  DWORD n = 0;
  DEVMODEA dm = {};
  dm.dmSize = sizeof dm;
  while (n < 1000 && EnumDisplaySettingsA(nullptr, n, &dm)) ++n;
  return n;
}

TEST_F(PlatformTest, VideoModeSetsTheEnumeratedModeAndStoresIt) {
  // The system's own list: its last mode, whatever the desktop's size.
  const DWORD count = CountModes();
  ASSERT_GT(count, 0u);
  // The last index has to fit into bits 0-7, so 256 modes, with 255 as the last index, are the
  // most this test can handle.
  ASSERT_LE(count, 256u);
  const int mode = static_cast<int>(count - 1);
  DEVMODEA expected = {};
  expected.dmSize = sizeof expected;
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, count - 1, &expected));
  // The frequency flag is expected only for a mode that reports a frequency; a mode with 0 must be
  // set without it.
  const std::uintptr_t fields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT |
                                (expected.dmDisplayFrequency != 0 ? DM_DISPLAYFREQUENCY : 0);
  // Readers take bits 0-7 of the value only.
  for (const std::uint32_t value : {static_cast<std::uint32_t>(mode), static_cast<std::uint32_t>(mode) | 0x4300u}) {
    // Each value must lead to exactly one call of its own. If the last mode is 5, the second value
    // is 0x4305, whose low byte is 5 again, so both runs expect the same record.
    gs_calls.clear();
    EXPECT_EQ(Invoke(SetVideoMode_Execute, value), 1u) << value;
    ASSERT_EQ(gs_calls.size(), 1u) << value;
    EXPECT_EQ(gs_calls[0].function, "ChangeDisplaySettings");
    EXPECT_EQ(gs_calls[0].a, static_cast<std::uintptr_t>(CDS_UPDATEREGISTRY));
    EXPECT_EQ(gs_calls[0].b, fields);
    // Packed with the same factors as in RecordChangeDisplaySettings; the two places must change
    // together.
    EXPECT_EQ(gs_calls[0].c, expected.dmPelsWidth * 100000ull + expected.dmPelsHeight * 10ull);
    EXPECT_EQ(gs_calls[0].d, expected.dmBitsPerPel * 1000ull + expected.dmDisplayFrequency);
  }
}

TEST_F(PlatformTest, VideoModeBeyondTheEnumerationChangesNothing) {
  const DWORD count = CountModes();
  ASSERT_GT(count, 0u);
  // The count itself is the first index past the list. With 256 modes it would be cut to its low
  // byte, 0, and name a mode that exists. Below 256, the 255 tried afterwards is past the list as
  // well.
  ASSERT_LT(count, 256u) << "every mode number of bits 0-7 is enumerated here";
  EXPECT_EQ(Invoke(SetVideoMode_Execute, count), 0u);
  EXPECT_EQ(Invoke(SetVideoMode_Execute, 255), 0u);
  EXPECT_TRUE(gs_calls.empty());
}

// ---- screen saver and monitor ---------------------------------------------------------------

TEST_F(PlatformTest, ScreenSaverStartsAfterItsDelayInHundredthsOfASecond) {
  const std::uintptr_t desktop = reinterpret_cast<std::uintptr_t>(GetDesktopWindow());
  struct Case {
    std::uint32_t value;
    std::uint64_t ms;
  };
  // 200 hundredths are 2 seconds; 0x100 is a delay of 0 (readers take bits 0-7), 0x1C8 one of 200.
  for (const Case c : {Case{0, 0}, Case{0x100, 0}, Case{1, 10}, Case{200, 2000}, Case{0x1C8, 2000}}) {
    gs_calls.clear();
    EXPECT_EQ(Invoke(StartScreenSaver_Execute, c.value), 1u);
    const std::vector<PlatformCall> calls = CallsBesideSleeps();
    ASSERT_EQ(calls.size(), 1u) << c.value;
    EXPECT_EQ(gs_calls.back().function, "DefWindowProc") << "nothing waits after the start: " << c.value;
    EXPECT_EQ(SleptBeforeTheFirstCall(), c.ms) << c.value;
    const PlatformCall& call = calls[0];
    EXPECT_EQ(call.function, "DefWindowProc");
    EXPECT_EQ(call.a, desktop);
    EXPECT_EQ(call.b, static_cast<std::uintptr_t>(WM_SYSCOMMAND));
    EXPECT_EQ(call.c, static_cast<std::uintptr_t>(SC_SCREENSAVE));
    EXPECT_EQ(call.d, 0u);
  }
}

// The whole sequence from the executor's start, in one process: the state is process-wide.
TEST_F(PlatformTest, MonitorPowerFollowsWhatWasSentLast) {
  constexpr std::uint32_t kToggle = 0, kOn = 1, kOff = 2;
  struct Step {
    std::uint32_t command;
    LPARAM state;
  };
  const Step steps[] = {
      {kToggle, 2},   // the first toggle after start switches off...
      {kToggle, -1},  // ...the second on again
      {kOn, -1},      // "On" while on sends on again
      {kOff, 2},
      {kToggle, -1},  // a toggle after "Off" switches on
      {kOn | 0x100, -1},
  };
  const std::uintptr_t desktop = reinterpret_cast<std::uintptr_t>(GetDesktopWindow());
  for (const Step& step : steps) {
    gs_calls.clear();
    EXPECT_EQ(Invoke(MonitorOnOff_Execute, step.command), 1u);
    const std::vector<PlatformCall> calls = CallsBesideSleeps();
    ASSERT_EQ(calls.size(), 1u);
    const PlatformCall& call = calls[0];
    EXPECT_EQ(call.a, desktop);
    EXPECT_EQ(call.b, static_cast<std::uintptr_t>(WM_SYSCOMMAND));
    EXPECT_EQ(call.c, static_cast<std::uintptr_t>(SC_MONITORPOWER));
    EXPECT_EQ(static_cast<LPARAM>(call.d), step.state) << "command " << step.command;
    // Off waits 250 ms for the keys to be let go (their release would wake the monitor); on
    // is sent at once.
    EXPECT_EQ(SleptBeforeTheFirstCall(), step.state == 2 ? 250u : 0u) << "command " << step.command;
  }
}

// ---- shutdown -------------------------------------------------------------------------

LUID ShutdownPrivilege() {
  // The system assigns the LUID at run time, so it is looked up by name and not written as a
  // constant.
  LUID luid{};
  EXPECT_TRUE(LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &luid));
  return luid;
}

// Reads the fields as RecordAdjustTokenPrivileges lays them out: a is the disable-all flag, b and
// c are the halves of the LUID, d holds the attributes. Callers pass the first record, which makes
// the order, privilege before ending Windows, part of the check.
void ExpectPrivilegeStep(const PlatformCall& call) {
  const LUID luid = ShutdownPrivilege();
  EXPECT_EQ(call.function, "AdjustTokenPrivileges");
  EXPECT_EQ(call.a, 0u) << "not all privileges disabled";
  EXPECT_EQ(call.b, luid.LowPart);
  EXPECT_EQ(call.c, static_cast<std::uintptr_t>(luid.HighPart));
  EXPECT_EQ(call.d, static_cast<std::uintptr_t>(SE_PRIVILEGE_ENABLED));
}

TEST_F(PlatformTest, RestartAndPowerOffEndWindowsUnforcedAfterTheShutdownPrivilege) {
  struct Case {
    std::uint32_t value;
    std::uintptr_t flags;
  };
  // The value 0x101 differs from 1 only in bit 8 and must power off just the same.
  for (const Case c : {Case{0, EWX_REBOOT}, Case{1, EWX_POWEROFF}, Case{0x101, EWX_POWEROFF}}) {
    gs_calls.clear();
    EXPECT_EQ(Invoke(Shutdown_Execute, c.value), 1u);
    // Fatal, because both records are indexed next.
    ASSERT_EQ(gs_calls.size(), 2u) << c.value;
    ExpectPrivilegeStep(gs_calls[0]);
    EXPECT_EQ(gs_calls[1].function, "ExitWindowsEx");
    // The whole flag word is compared, so any extra flag fails the test.
    EXPECT_EQ(gs_calls[1].a, c.flags) << "EWX_FORCE must not be among them";
    EXPECT_EQ(gs_calls[1].b, 0u);
  }
}

TEST_F(PlatformTest, StandBySuspendsUnforcedAndWithoutTheFunctionDoesNothing) {
  EXPECT_EQ(Invoke(Shutdown_Execute, 2), 1u);
  ASSERT_EQ(gs_calls.size(), 2u);
  ExpectPrivilegeStep(gs_calls[0]);
  EXPECT_EQ(gs_calls[1].function, "SetSystemPowerState");
  EXPECT_EQ(gs_calls[1].a, 1u) << "suspend";
  EXPECT_EQ(gs_calls[1].b, 0u) << "not forced";

  gs_calls.clear();
  gs_bHasSetSystemPowerState = false;
  EXPECT_EQ(Invoke(Shutdown_Execute, 2), 0u);
  // Whether the privilege was requested first is left open here. What counts is that nothing
  // suspends and that the operation does not fall back to ending Windows.
  for (const PlatformCall& call : gs_calls) {
    EXPECT_NE(call.function, "SetSystemPowerState");
    EXPECT_NE(call.function, "ExitWindowsEx");
  }
}

TEST_F(PlatformTest, ShutDownDialogIsTheTaskbarsAndTouchesNoToken) {
  PeerWindow taskbar("Shell_TrayWnd", 0, true);
  ASSERT_NE(taskbar.Hwnd(), nullptr);
  // Has to be settled before the operation runs: if a real taskbar is found first, the close
  // command could reach it and open the system's own dialog.
  if (FindWindowA("Shell_TrayWnd", nullptr) != taskbar.Hwnd()) {
    GTEST_SKIP() << "the system's own taskbar stands in front of the stand-in";
  }
  EXPECT_EQ(Invoke(Shutdown_Execute, 3), 1u);
  EXPECT_EQ(taskbar.Messages(), (std::vector<PeerMessage>{{WM_SYSCOMMAND, SC_CLOSE, -1}}));
  // The streamed text is evaluated only when the check fails, and then the list has a first
  // element.
  EXPECT_TRUE(gs_calls.empty()) << gs_calls.front().function;
}

// ---- audio CD without a CD driver ----------------------------------------------------------

TEST(CDAudioWithoutDriver, NothingOpensAndNothingIsLeftOpen) {
  ASSERT_EQ(FindWindowA("SJE_CdPlayerClass", nullptr), nullptr);
  MCI_OPEN_PARMSA open = {};
  // With MCI_OPEN_TYPE_ID this member carries a device type number in place of a string pointer,
  // hence the cast.
  open.lpstrDeviceType = reinterpret_cast<LPCSTR>(static_cast<DWORD_PTR>(MCI_DEVTYPE_CD_AUDIO));
  const MCIERROR error = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID, reinterpret_cast<DWORD_PTR>(&open));
  // The probe itself has opened the device, so it must close it again before skipping.
  if (error == 0) {
    MCI_GENERIC_PARMS close = {};
    mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&close));
    GTEST_SKIP() << "this system has a CD audio driver";
  }
  EXPECT_EQ(error, static_cast<MCIERROR>(MCIERR_CANNOT_LOAD_DRIVER));
  constexpr std::uint32_t kPlay = 4, kPause = 5, kNext = 7, kPrevious = 8, kPlayPause = 3, kStop = 6, kEject = 1;
  // Must come before Play to meet the state in which no command has run yet.
  EXPECT_EQ(Invoke(CDAudio_Execute, kPause), 0u) << "Pause before any other command";
  EXPECT_EQ(Invoke(CDAudio_Execute, kPlay), 0u);
  // Play left nothing open: the commands that need an open device find none.
  EXPECT_EQ(Invoke(CDAudio_Execute, kPause), 0u);
  EXPECT_EQ(Invoke(CDAudio_Execute, kNext), 0u);
  EXPECT_EQ(Invoke(CDAudio_Execute, kPrevious), 0u);
  for (const std::uint32_t command : {kPlayPause, kStop, kEject, 0u, 2u}) {
    EXPECT_EQ(Invoke(CDAudio_Execute, command), 0u) << command;
  }
}

// ---- mixer ----------------------------------------------------------------------------------

// A control of the first line of a type on one mixer, read and written as the system offers it.
class SystemControl {
 public:
  // Each step needs the one before it, and an early return leaves the flags telling how far it
  // got: no line, a line without the control, or both. Get and Set are meaningful only after
  // Found(), since the control ID is otherwise still 0.
  SystemControl(UINT mixer, DWORD componentType, DWORD controlType) {
    if (mixerOpen(&m_hMixer, mixer, 0, 0, 0) != MMSYSERR_NOERROR) {
      // Makes sure the destructor does not close a handle that was never opened.
      m_hMixer = nullptr;
      return;
    }
    MIXERLINEA line = {};
    line.cbStruct = sizeof line;
    line.dwComponentType = componentType;
    if (mixerGetLineInfoA(Object(), &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) != 0) return;
    m_bHasLine = true;
    MIXERCONTROLA control = {};
    MIXERLINECONTROLSA controls = {};
    controls.cbStruct = sizeof controls;
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = controlType;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof control;
    controls.pamxctrl = &control;
    if (mixerGetLineControlsA(Object(), &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) != 0) return;
    m_dwControl = control.dwControlID;
    m_bFound = true;
  }
  ~SystemControl() {
    if (m_hMixer != nullptr) mixerClose(m_hMixer);
  }
  // The destructor closes the handle, so a copy would close it a second time.
  SystemControl(const SystemControl&) = delete;
  SystemControl& operator=(const SystemControl&) = delete;
  bool HasLine() const { return m_bHasLine; }
  bool Found() const { return m_bFound; }
  DWORD Get() {
    DWORD values[2] = {};
    MIXERCONTROLDETAILS d = Details(values);
    EXPECT_EQ(mixerGetControlDetailsA(Object(), &d, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE), 0u);
    return values[0];
  }
  void Set(DWORD value) {
    // Details describes a single channel, so the first value is the one passed on and applies to
    // the control as a whole.
    DWORD values[2] = {value, value};
    MIXERCONTROLDETAILS d = Details(values);
    EXPECT_EQ(mixerSetControlDetails(Object(), &d, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE), 0u);
  }

 private:
  // The mixer functions take a handle in this form only together with MIXER_OBJECTF_HMIXER, which
  // every call here passes.
  HMIXEROBJ Object() const { return reinterpret_cast<HMIXEROBJ>(m_hMixer); }
  // The result keeps the caller's pointer, so the array must live until the mixer call has
  // returned.
  MIXERCONTROLDETAILS Details(DWORD* values) const {
    MIXERCONTROLDETAILS d = {};
    d.cbStruct = sizeof d;
    d.dwControlID = m_dwControl;
    d.cChannels = 1;
    d.cbDetails = sizeof(DWORD);
    d.paDetails = values;
    return d;
  }
  HMIXER m_hMixer = nullptr;
  DWORD m_dwControl = 0;
  bool m_bHasLine = false;
  bool m_bFound = false;
};

// The speakers' control of the first mixer.
class Speakers : public SystemControl {
 public:
  explicit Speakers(DWORD controlType) : SystemControl(0, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, controlType) {}
};

// Only the presence of the variable counts, not its value. The last test sets it just for the time
// in which it starts its copy.
bool IsChild() { return std::getenv("TAVRIN_EXMEDIA_NO_SOUND_SERVER") != nullptr; }

// Core Audio as Windows XP has it: none. The sound commands then use the mixer.
HRESULT NoCoreAudio(IMMDeviceEnumerator** ppEnumerator) {
  *ppEnumerator = nullptr;
  return REGDB_E_CLASSNOTREG;
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (IsChild()) GTEST_SKIP() << "the run without a sound server checks only that nothing happens";
    if (mixerGetNumDevs() == 0 || !Speakers(MIXERCONTROL_CONTROLTYPE_MUTE).Found()) {
      GTEST_SKIP() << "no mixer with a speakers line here: is the harness's pulseaudio running?";
    }
    m_saved = g_stPlatform;
    g_stPlatform.pfnCreateAudioDeviceEnumerator = NoCoreAudio;
  }
  void TearDown() override { g_stPlatform = m_saved; }
  PLATFORM_ENTRY_POINTS m_saved{};
};

TEST_F(MixerTest, SoundOnOffSetsClearsAndTogglesTheSpeakersMute) {
  Speakers mute(MIXERCONTROL_CONTROLTYPE_MUTE);
  constexpr std::uint32_t kToggle = 0, kSoundOn = 1, kSoundOff = 2;
  // Starting with an explicit command gives a known state, on which the results of the toggles
  // depend.
  EXPECT_EQ(Invoke(SoundOnOff_Execute, kSoundOff), 1u);
  EXPECT_EQ(mute.Get(), 1u) << "Sound Off mutes";
  EXPECT_EQ(Invoke(SoundOnOff_Execute, kSoundOn), 1u);
  EXPECT_EQ(mute.Get(), 0u) << "Sound On clears the mute";
  EXPECT_EQ(Invoke(SoundOnOff_Execute, kToggle), 1u);
  EXPECT_EQ(mute.Get(), 1u);
  EXPECT_EQ(Invoke(SoundOnOff_Execute, kToggle), 1u);
  EXPECT_EQ(mute.Get(), 0u) << "two toggles restore the mute state";
  EXPECT_EQ(Invoke(SoundOnOff_Execute, 3), 1u);
  EXPECT_EQ(mute.Get(), 0u) << "3 writes nothing";
  // The value is 0x102, whose two lowest bits are again 2.
  EXPECT_EQ(Invoke(SoundOnOff_Execute, kSoundOff | 0x100), 1u);
  EXPECT_EQ(mute.Get(), 1u) << "readers take bits 0-1";
  mute.Set(0);
}

TEST_F(MixerTest, VolumeMovesBySteppedPercentsOfTheFullScale) {
  Speakers volume(MIXERCONTROL_CONTROLTYPE_VOLUME);
  ASSERT_TRUE(volume.Found());
  const DWORD before = volume.Get();
  struct Case {
    DWORD from;
    std::uint32_t value;  // command + step x 256
    DWORD to;
  };
  // The low byte is the command and the next byte the percentage: 2561 is 10 x 256 + 1, lower by
  // 10. The step is 65535 x 10 / 100, cut to 6553, so 30000 becomes 23447. Results are held within
  // 0 to 65535: 60000 + 6553 would be 66553 and ends at 65535.
  const Case cases[] = {
      {60000, 0 + 10 * 256, 65535},   // raised by 10 percent from less than 10 percent below the top
      {5000, 1 + 10 * 256, 0},        // lowered by 10 percent (6553) from 5000
      {30000, 2561, 30000 - 6553},    // "Lower Volume" by 10 percent as stored
      {10000, 0x1400, 10000 + 13107}, // "Raise Volume" by 20 percent
      {30000, 0, 30000},              // a step of 0 changes nothing
      {30000, 1, 30000},
      {65535, 0 + 100 * 256, 65535},
      {65535, 1 + 100 * 256, 0},
  };
  for (const Case& c : cases) {
    volume.Set(c.from);
    // Makes sure the mixer keeps the exact start value; one that rounds would make the expected
    // result meaningless.
    ASSERT_EQ(volume.Get(), c.from);
    EXPECT_EQ(Invoke(VolumeControl_Execute, c.value), 1u);
    EXPECT_EQ(volume.Get(), c.to) << "from " << c.from << " with " << c.value;
  }
  volume.Set(before);
}

TEST_F(MixerTest, MicrophoneWithoutItsLineChangesNothing) {
  Speakers mute(MIXERCONTROL_CONTROLTYPE_MUTE);
  MIXERLINEA line = {};
  line.cbStruct = sizeof line;
  line.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
  HMIXER hMixer = nullptr;
  ASSERT_EQ(mixerOpen(&hMixer, 0, 0, 0, 0), 0u);
  const MMRESULT lineResult =
      mixerGetLineInfoA(reinterpret_cast<HMIXEROBJ>(hMixer), &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE);
  // The result is kept in a variable so that the mixer can be closed before a possible skip leaves
  // the test.
  mixerClose(hMixer);
  if (lineResult == 0) GTEST_SKIP() << "this mixer has a microphone line";
  mute.Set(0);
  // Checked after every command: a toggle, a clear, a set and a toggle on the speakers would
  // end where they started.
  for (const std::uint32_t command : {0u, 1u, 2u, 0u}) {
    EXPECT_EQ(Invoke(MicOnOff_Execute, command), 1u);
    EXPECT_EQ(mute.Get(), 0u) << "command " << command << ": the speakers are not the microphone";
  }
}

// On current systems every audio device is a mixer of its own, and the first is the playback
// device: the microphone's mute is the one of the first mixer that has a microphone line.
TEST_F(MixerTest, MicrophoneCommandsChangeTheMuteOfTheFirstMixerWithAMicrophoneLine) {
  UINT mixer = 0;
  // The search asks only for the line, so control type 0 will do and Found() is not consulted.
  // Ending with mixer equal to mixers means that none has one.
  const UINT mixers = mixerGetNumDevs();
  while (mixer < mixers && !SystemControl(mixer, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 0).HasLine()) ++mixer;
  if (mixer == mixers) GTEST_SKIP() << "no mixer here has a microphone line";
  SystemControl mic(mixer, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, MIXERCONTROL_CONTROLTYPE_MUTE);
  if (!mic.Found()) GTEST_SKIP() << "the microphone line of mixer " << mixer << " has no mute";
  mic.Set(1);
  // A mute that ignores writes cannot show what the commands do, so a written 1 must read back as
  // 1 first.
  const bool keepsValue = mic.Get() == 1;
  // Comes before the skip so that the microphone is not left muted, and also sets the state from
  // which the steps start.
  mic.Set(0);
  if (!keepsValue) GTEST_SKIP() << "the microphone's mute of mixer " << mixer << " keeps no value here (Wine's do not)";
  Speakers speakers(MIXERCONTROL_CONTROLTYPE_MUTE);
  speakers.Set(0);
  constexpr std::uint32_t kToggle = 0, kMuteOff = 1, kMuteOn = 2;
  // Each result builds on the step before. Command 3 occurs once with the mute clear and once with
  // it set, which shows that it neither sets nor clears; 0x102 counts as 2.
  const struct {
    std::uint32_t command;
    DWORD mute;  // afterwards
  } steps[] = {{kMuteOn, 1}, {kToggle, 0}, {kToggle, 1}, {kMuteOff, 0}, {3, 0}, {kMuteOn | 0x100, 1}, {3, 1}};
  for (const auto& step : steps) {
    EXPECT_EQ(Invoke(MicOnOff_Execute, step.command), 1u);
    EXPECT_EQ(mic.Get(), step.mute) << "command " << step.command << " on mixer " << mixer;
    EXPECT_EQ(speakers.Get(), 0u) << "command " << step.command << ": the speakers are not the microphone";
  }
  mic.Set(0);
}

// Core Audio with no default device at all (a machine whose sound devices are all switched
// off): the mixer's speakers are muted and their volume moved, as where Core Audio is missing.
TEST_F(MixerTest, WithoutADefaultDeviceTheMixerIsUsed) {
  coreaudio_test::StandInEnumerator enumerator;
  enumerator.desk = {false, false, false};
  coreaudio_test::g_lpEnumerator = &enumerator;
  coreaudio_test::g_calls.lines.clear();
  g_stPlatform.pfnCreateAudioDeviceEnumerator = coreaudio_test::CreateStandInEnumerator;
  Speakers mute(MIXERCONTROL_CONTROLTYPE_MUTE);
  Speakers volume(MIXERCONTROL_CONTROLTYPE_VOLUME);
  mute.Set(0);
  volume.Set(30000);
  EXPECT_EQ(Invoke(SoundOnOff_Execute, 2), 1u);
  EXPECT_EQ(mute.Get(), 1u) << "Sound Off on the mixer";
  EXPECT_EQ(Invoke(VolumeControl_Execute, 0 + 10 * 256), 1u);
  EXPECT_EQ(volume.Get(), 30000u + 6553u) << "Raise Volume on the mixer";
  EXPECT_EQ(Invoke(MicOnOff_Execute, 2), 1u);  // no microphone line on the first mixer here: nothing to see
  EXPECT_EQ(coreaudio_test::g_calls.lines,
            (std::vector<std::string>{"enumerator", "default render multimedia -> none", "enumerator",
                                      "default render multimedia -> none", "enumerator",
                                      "default capture communications -> none", "default capture console -> none"}));
  EXPECT_EQ(enumerator.Outstanding(), 0);
  coreaudio_test::g_lpEnumerator = nullptr;
  coreaudio_test::g_calls.lines.clear();
  mute.Set(0);
}

// Without a sound server Wine has no mixer: every mixer action does nothing and returns.
// Run in a second copy of this program, started with a sound server that does not exist.
TEST(MixerWithoutServer, EveryMixerActionDoesNothing) {
  // This branch is the copy's whole job. Its failures reach the first process through the exit
  // code, which gtest makes nonzero when a check fails.
  if (IsChild()) {
    if (mixerGetNumDevs() != 0) GTEST_SKIP() << "this system has a mixer without the sound server";
    for (const std::uint32_t value : {0u, 1u, 2u, 3u}) {
      EXPECT_EQ(Invoke(SoundOnOff_Execute, value), 1u);
      EXPECT_EQ(Invoke(MicOnOff_Execute, value), 1u);
    }
    EXPECT_EQ(Invoke(VolumeControl_Execute, 0x1400), 1u);
    EXPECT_EQ(Invoke(VolumeControl_Execute, 2561), 1u);
    return;
  }
  char exe[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, exe, MAX_PATH), 0u);
  // The quotes keep a path with spaces in one piece. The filter limits the copy to this test, and
  // the variable set next keeps it from starting a further copy.
  std::string commandLine = std::string("\"") + exe + "\" --gtest_filter=MixerWithoutServer.*";
  SetEnvironmentVariableA("TAVRIN_EXMEDIA_NO_SOUND_SERVER", "1");
  char savedServer[MAX_PATH] = {};
  const bool hadServer = GetEnvironmentVariableA("PULSE_SERVER", savedServer, MAX_PATH) > 0;
  // Wine's audio drivers for new processes, set to none ("None" in its configuration).
  HKEY hDrivers = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Drivers", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                            nullptr, &hDrivers, nullptr), ERROR_SUCCESS);
  char savedAudio[256] = {};
  // One byte is held back so that the zeroed buffer stays terminated. After the query this is the
  // stored size, which is used again when the value is written back.
  DWORD cbAudio = sizeof savedAudio - 1;
  const bool hadAudio = RegQueryValueExA(hDrivers, "Audio", nullptr, nullptr, reinterpret_cast<BYTE*>(savedAudio), &cbAudio) == ERROR_SUCCESS;
  RegSetValueExA(hDrivers, "Audio", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
  SetEnvironmentVariableA("PULSE_SERVER", "unix:/nonexistent/tavrin/native");
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // A null environment hands over this process's current variables, so both had to be set before
  // this call and can be put back right after it.
  const BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableA("TAVRIN_EXMEDIA_NO_SOUND_SERVER", nullptr);
  SetEnvironmentVariableA("PULSE_SERVER", hadServer ? savedServer : nullptr);

  ASSERT_TRUE(started);
  // The registry value must stay changed until the copy has ended, because it is read by that
  // process; only then is it put back.
  const DWORD waited = WaitForSingleObject(pi.hProcess, 60000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  // Starts as a failure, so an exit code that cannot be read does not pass for success.
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (hadAudio) {
    RegSetValueExA(hDrivers, "Audio", 0, REG_SZ, reinterpret_cast<const BYTE*>(savedAudio), cbAudio);
  } else {
    RegDeleteValueA(hDrivers, "Audio");
  }
  RegCloseKey(hDrivers);
  EXPECT_EQ(waited, WAIT_OBJECT_0);
  EXPECT_EQ(code, 0u) << "the mixer actions failed without a sound server";
}

}  // namespace
