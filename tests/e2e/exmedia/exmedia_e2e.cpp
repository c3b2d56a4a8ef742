// The display, multimedia and system actions on the real tavrexec.exe under Wine: pressed
// with SendInput, and checked by what the user or the driven program sees: the desktop's
// size and the stored display mode, the messages that stand-in windows of the CD player,
// Winamp, Windows Media Player and the taskbar receive, the commands that a stand-in CD
// driver receives, and the command lines of a stand-in control.exe.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "executor_fixture.h"
#include "peer_window.h"

namespace {

using executor_test::kMods;

// Shortcut i of a test answers to Ctrl+Alt+Shift and the i-th letter.
constexpr UINT KeyOf(std::size_t i) { return static_cast<UINT>('A' + i); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class ExMediaTest : public executor_test::ExecutorTest {
 protected:
  // Starts the executor with one shortcut of `type` per value, shortcut i on KeyOf(i).
  void StartWith(const Guid& type, const std::vector<std::uint32_t>& values) {
    std::vector<std::pair<Guid, std::uint32_t>> actions;
    for (const std::uint32_t value : values) actions.emplace_back(type, value);
    StartWith(actions);
  }
  // The same with a type for each shortcut.
  void StartWith(const std::vector<std::pair<Guid, std::uint32_t>>& actions) {
    std::vector<TestRecord> records;
    for (std::size_t i = 0; i < actions.size(); ++i) {
      std::string name = "key ";
      name.push_back(static_cast<char>(KeyOf(i)));
      records.push_back({name, 1, kMods, KeyOf(i), actions[i].first, EncodeActionValue(actions[i].second)});
    }
    WriteData(BuildDataFile(records));
    ASSERT_NE(Start(), nullptr);
  }

  static void Press(std::size_t i) { ASSERT_TRUE(e2e::PressHotKey(kMods, KeyOf(i))); }
};

// ---- display mode ----------------------------------------------------------------------

DEVMODEA DisplaySettings(DWORD which) {
  DEVMODEA dm = {};
  dm.dmSize = sizeof dm;
  EnumDisplaySettingsA(nullptr, which, &dm);
  return dm;
}

class VideoModeTest : public ExMediaTest {
 protected:
  void SetUp() override {
    m_original = DisplaySettings(ENUM_CURRENT_SETTINGS);
    ExMediaTest::SetUp();
  }
  void TearDown() override {
    ExMediaTest::TearDown();
    DEVMODEA dm = m_original;
    dm.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    ChangeDisplaySettingsA(&dm, CDS_UPDATEREGISTRY);
    EXPECT_TRUE(e2e::WaitUntil([&] { return GetSystemMetrics(SM_CXSCREEN) == static_cast<int>(m_original.dmPelsWidth); }));
  }
  DEVMODEA m_original{};
};

TEST_F(VideoModeTest, ModeOfTheEnumerationResizesTheDesktopAndIsStored) {
  // The system's own list: the number of its 800x600 mode in the current depth, or of any
  // other size in that depth.
  int mode = -1;
  DEVMODEA wanted = {};
  for (DWORD i = 0; i < 256; ++i) {
    DEVMODEA dm = {};
    dm.dmSize = sizeof dm;
    if (!EnumDisplaySettingsA(nullptr, i, &dm)) break;
    if (dm.dmBitsPerPel != m_original.dmBitsPerPel || dm.dmPelsWidth == m_original.dmPelsWidth) continue;
    if (mode < 0 || (dm.dmPelsWidth == 800 && dm.dmPelsHeight == 600)) {
      mode = static_cast<int>(i);
      wanted = dm;
    }
  }
  if (mode < 0) GTEST_SKIP() << "the display lists no other size in " << m_original.dmBitsPerPel << " bits";
  const int width = static_cast<int>(wanted.dmPelsWidth);
  const int height = static_cast<int>(wanted.dmPelsHeight);
  StartWith(GUID_SETVIDEOMODE, {static_cast<std::uint32_t>(mode)});
  Press(0);
  ASSERT_TRUE(e2e::WaitUntil([&] { return GetSystemMetrics(SM_CXSCREEN) == width && GetSystemMetrics(SM_CYSCREEN) == height; }))
      << GetSystemMetrics(SM_CXSCREEN) << " wide, " << width << " wanted";
  const DEVMODEA current = DisplaySettings(ENUM_CURRENT_SETTINGS);
  EXPECT_EQ(current.dmPelsWidth, wanted.dmPelsWidth);
  EXPECT_EQ(current.dmPelsHeight, wanted.dmPelsHeight);
  EXPECT_EQ(current.dmBitsPerPel, m_original.dmBitsPerPel);
  // Stored as the display's setting, for the next start of Windows.
  const DEVMODEA stored = DisplaySettings(ENUM_REGISTRY_SETTINGS);
  EXPECT_EQ(stored.dmPelsWidth, wanted.dmPelsWidth);
  EXPECT_EQ(stored.dmPelsHeight, wanted.dmPelsHeight);
  e2e::SaveScreenshot(executor_test::ScreenshotPath("display-mode-changed"));
}

// ---- audio CD through the system CD player -------------------------------------------------

PeerMessage Command(WPARAM id) { return {WM_COMMAND, id, 0}; }

TEST_F(ExMediaTest, CDPlayerWindowGetsItsCommands) {
  PeerWindow player("SJE_CdPlayerClass", 1000);
  ASSERT_NE(player.Child(), nullptr);
  StartWith(GUID_CDAUDIO, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  std::vector<PeerMessage> expected;
  auto pressAndExpect = [&](std::size_t command, WPARAM id) {
    Press(command);
    expected.push_back(Command(id));
    ASSERT_TRUE(e2e::WaitUntil([&] { return player.Count() >= expected.size(); })) << "command " << command;
    EXPECT_EQ(player.Messages(), expected) << "command " << command;
  };
  // The three eject commands are the player's one eject.
  pressAndExpect(0, 1007);
  pressAndExpect(1, 1007);
  pressAndExpect(2, 1007);
  pressAndExpect(3, 1001);
  pressAndExpect(4, 1000);
  // "Pause" while the Play button is enabled (the player is not playing) sends nothing:
  // the next command's message is the next one the player gets.
  Press(5);
  pressAndExpect(6, 1002);
  EnableWindow(player.Child(), FALSE);
  pressAndExpect(5, 1001);
  pressAndExpect(7, 1006);
  pressAndExpect(8, 1003);
}

// ---- audio CD through the media control interface, with a stand-in CD driver ------------

// A stand-in that logs what it is asked, one line each, to a file in the test folder.
class StandInLogTest : public ExMediaTest {
 protected:
  std::vector<std::string> Log() {
    std::string text;
    e2e::ReadFileBytes(m_log, &text);
    return Lines(text);
  }

  // Presses shortcut `command` and waits until the stand-in has logged `lines` more.
  void PressAndExpect(std::size_t command, const std::vector<std::string>& lines) {
    m_expected.insert(m_expected.end(), lines.begin(), lines.end());
    Press(command);
    const bool done = e2e::WaitUntil([&] { return Log().size() >= m_expected.size(); });
    EXPECT_EQ(Join(Log()), Join(m_expected)) << "after command " << command;
    ASSERT_TRUE(done);
  }

  std::string m_log;
  std::vector<std::string> m_expected;
};

class CDDriverTest : public StandInLogTest {
 protected:
  void SetUp() override {
    StandInLogTest::SetUp();
    if (HasFatalFailure()) return;
    m_driver = m_folder + "tavrin_cdstub.dll";
    ASSERT_TRUE(CopyFileA((e2e::TestFolder() + "tavrin_cdstub.dll").c_str(), m_driver.c_str(), FALSE));
    m_log = m_folder + "tavrin_cdstub.log";
    char saved[MAX_PATH] = {};
    m_hadDriver = GetPrivateProfileStringA("mci", "cdaudio", "", saved, MAX_PATH, "system.ini") > 0;
    m_savedDriver = saved;
    // Wine's media control interface finds its drivers in system.ini's [mci] section.
    ASSERT_TRUE(WritePrivateProfileStringA("mci", "cdaudio", m_driver.c_str(), "system.ini"));
  }
  void TearDown() override {
    StandInLogTest::TearDown();
    WritePrivateProfileStringA("mci", "cdaudio", m_hadDriver ? m_savedDriver.c_str() : nullptr, "system.ini");
  }

  std::string m_driver;
  bool m_hadDriver = false;
  std::string m_savedDriver;
};

enum : std::size_t { kEjectOrClose, kEject, kCloseDoor, kPlayPause, kPlay, kPause, kStop, kNext, kPrevious };

const std::vector<std::string> kOpened = {
    "open flags=0x3000 type=516",          // MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID, MCI_DEVTYPE_CD_AUDIO
    "set timeformat=10",                   // MCI_FORMAT_TMSF
    "status item=3 wait=1 -> 0x3",         // MCI_STATUS_NUMBER_OF_TRACKS: the disc has 3
};
std::vector<std::string> Then(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}
std::string PositionOnTrack(int track) {
  char line[64];
  std::snprintf(line, sizeof line, "status item=2 wait=1 -> 0xc00%02x", track);  // MCI_STATUS_POSITION in TMSF
  return line;
}
std::string PlayFromTrack(int track) {
  char line[64];
  std::snprintf(line, sizeof line, "play flags=0x4 from=0x%x", track);  // MCI_FROM
  return line;
}

TEST_F(CDDriverTest, PlayNextPreviousPauseStopThroughTheDevice) {
  ASSERT_EQ(FindWindowA("SJE_CdPlayerClass", nullptr), nullptr);
  StartWith(GUID_CDAUDIO, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  Press(kPause);  // before any other command: nothing is open, nothing is sent
  PressAndExpect(kPlay, Then(kOpened, {"play flags=0x0 from=0x0"}));  // from the current position
  PressAndExpect(kNext, {PositionOnTrack(1), PlayFromTrack(2)});
  PressAndExpect(kNext, {PositionOnTrack(2), PlayFromTrack(3)});
  PressAndExpect(kNext, {PositionOnTrack(3)});  // the last track: nothing played
  PressAndExpect(kPrevious, {PositionOnTrack(3), PlayFromTrack(2)});
  PressAndExpect(kPrevious, {PositionOnTrack(2), PlayFromTrack(1)});
  PressAndExpect(kPrevious, {PositionOnTrack(1)});  // track 1: nothing played
  PressAndExpect(kPlayPause, {"status item=4 wait=1 -> 0x20e", "pause"});  // playing: pause
  PressAndExpect(kPause, {"pause"});
  PressAndExpect(kPlayPause, {"status item=4 wait=1 -> 0x20d", "play flags=0x0 from=0x0"});  // stopped: play
  PressAndExpect(kStop, {"stop", "close"});
  Press(kNext);  // the device is closed: nothing
  PressAndExpect(kPlay, Then(kOpened, {"play flags=0x0 from=0x0"}));
  PressAndExpect(kStop, {"stop", "close"});
}

TEST_F(CDDriverTest, ADiscWhoseTracksCannotBeCountedHasNoNextTrack) {
  StartWith(GUID_CDAUDIO, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  PressAndExpect(kPlay, Then(kOpened, {"play flags=0x0 from=0x0"}));  // a disc of 3 tracks
  PressAndExpect(kStop, {"stop", "close"});
  // Another disc, whose table of contents cannot be read: the count of the first one is gone.
  ASSERT_TRUE(e2e::WriteFileBytes(m_folder + "tavrin_cdstub.notoc", ""));
  PressAndExpect(kPlay, {"open flags=0x3000 type=516", "set timeformat=10", "status item=3 wait=1 -> error",
                         "play flags=0x0 from=0x0"});
  PressAndExpect(kNext, {PositionOnTrack(1)});  // no track is known to follow: nothing played
  PressAndExpect(kStop, {"stop", "close"});
}

TEST_F(CDDriverTest, EjectCommandsOpenAndCloseTheDoorAndTheDevice) {
  StartWith(GUID_CDAUDIO, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  // A closed door takes longer than 200 ms to open: the toggle leaves it open.
  PressAndExpect(kEjectOrClose, Then(kOpened, {"set door-open wait=1", "close"}));
  // An open door answers at once: the toggle closes it, without waiting.
  PressAndExpect(kEjectOrClose, Then(kOpened, {"set door-open wait=1", "set door-closed wait=0", "close"}));
  PressAndExpect(kEject, Then(kOpened, {"set door-open wait=0", "close"}));
  PressAndExpect(kCloseDoor, Then(kOpened, {"set door-closed wait=0", "close"}));
}

// ---- mixers, with a stand-in multimedia library ---------------------------------------------

// The executor loads the stand-in winmm.dll from the system folder, where the test puts it
// (the stand-in reads its layout and logs beside itself, there too); the test lays out the
// mixers it offers (see mixerstub_winmm.cpp) and reads back what each press opened, read,
// wrote and closed.
class MixerStandInTest : public StandInLogTest {
 protected:
  static constexpr char kAppDefaults[] = "Software\\Wine\\AppDefaults\\tavrexec.exe";

  void SetUp() override {
    StandInLogTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string stub = e2e::TestFolder() + "mixerstub\\winmm.dll";
    if (GetFileAttributesA(stub.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no stand-in mixers in this build";
    ASSERT_TRUE(m_winmm.Install(stub, "winmm.dll"));
    // Wine loads its own library unless the native one is asked for.
    ASSERT_TRUE(e2e::RegWriteString(HKEY_CURRENT_USER, std::string(kAppDefaults) + "\\DllOverrides", "winmm", "native"));
    m_log = e2e::SystemFolder() + "winmm.log";
    DeleteFileA(m_log.c_str());
    // Core Audio comes first and would find Wine's own devices: Wine without audio drivers
    // has none, so the sound commands go to the mixers, as on a machine whose Core Audio
    // names no default device.
    m_hadAudio = e2e::RegReadString(HKEY_CURRENT_USER, kWineDrivers, "Audio", &m_savedAudio);
    ASSERT_TRUE(e2e::RegWriteString(HKEY_CURRENT_USER, kWineDrivers, "Audio", ""));
  }
  void TearDown() override {
    StandInLogTest::TearDown();
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kAppDefaults);
    m_winmm.Restore();
    DeleteFileA(m_log.c_str());
    DeleteFileA((e2e::SystemFolder() + "winmm.mixers").c_str());
    if (m_hadAudio) {
      e2e::RegWriteString(HKEY_CURRENT_USER, kWineDrivers, "Audio", m_savedAudio);
    } else {
      HKEY hKey = nullptr;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, kWineDrivers, 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
        RegDeleteValueA(hKey, "Audio");
        RegCloseKey(hKey);
      }
    }
  }
  static constexpr char kWineDrivers[] = "Software\\Wine\\Drivers";
  bool m_hadAudio = false;
  std::string m_savedAudio;

  void LayOut(const std::string& mixers) {
    ASSERT_TRUE(e2e::WriteFileBytes(e2e::SystemFolder() + "winmm.mixers", mixers));
  }
  e2e::SystemStandIn m_winmm;
};

constexpr std::uint32_t kMuteToggle = 0, kMuteOff = 1, kMuteOn = 2;  // "... On/Off Toggle", "... Off", "... On"
constexpr std::uint32_t kRaiseByTen = 0 + 10 * 256;                     // "Raise Volume" by 10 percent

TEST_F(MixerStandInTest, MicrophoneCommandsChangeTheMuteOfTheFirstMixerWithAMicrophoneLine) {
  // As on current Windows: each device a mixer of its own, the playback devices first.
  LayOut("S|S|WM|WM");
  StartWith({{GUID_MUTEONOFFMIC, kMuteToggle}, {GUID_MUTEONOFFMIC, kMuteOff}, {GUID_MUTEONOFFMIC, kMuteOn},
             {GUID_MUTEONOFFMIC, 3}, {GUID_SOUNDONOFF, kMuteToggle}});
  // The first mixer, then the second, have no microphone line: the third has, and the fourth
  // is never asked.
  const std::vector<std::string> found = {"open 0", "close 0", "open 1", "close 1", "open 2"};
  PressAndExpect(2, Then(found, {"set 2 microphone mute 1", "close 2"}));
  PressAndExpect(0, Then(found, {"get 2 microphone mute -> 1", "set 2 microphone mute 0", "close 2"}));
  PressAndExpect(0, Then(found, {"get 2 microphone mute -> 0", "set 2 microphone mute 1", "close 2"}));
  PressAndExpect(1, Then(found, {"set 2 microphone mute 0", "close 2"}));
  PressAndExpect(3, Then(found, {"close 2"}));  // 3 writes nothing
  // The speakers' mute of the first mixer is still as it began.
  PressAndExpect(4, {"open 0", "get 0 speakers mute -> 0", "set 0 speakers mute 1", "close 0"});
}

TEST_F(MixerStandInTest, EachLayoutOfMixersGivesTheControlOfItsFirstMixerWithTheLine) {
  StartWith({{GUID_MUTEONOFFMIC, kMuteOn}, {GUID_SOUNDONOFF, kMuteOn}, {GUID_VOLUMECONTROL, kRaiseByTen}});
  constexpr std::size_t kMic = 0, kSound = 1, kVolume = 2;
  struct Case {
    const char* layout;
    std::size_t command;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // The first mixer holds a microphone line: it is the one changed, no other is opened.
      {"SM|WM", kMic, {"open 0", "set 0 microphone mute 1", "close 0"}},
      // Its microphone line has no mute: nothing changes anywhere.
      {"Sm|WM", kMic, {"open 0", "close 0"}},
      // A later mixer whose microphone line has no mute is passed over, as is one that does
      // not open; the first one with the control ends the search.
      {"S|Wm|WM|WM", kMic, {"open 0", "close 0", "open 1", "close 1", "open 2", "set 2 microphone mute 1", "close 2"}},
      {"S|x|WM", kMic, {"open 0", "close 0", "open 1 -> error", "open 2", "set 2 microphone mute 1", "close 2"}},
      // No microphone line on any mixer: every one is looked at and nothing is written.
      {"S|S|W", kMic, {"open 0", "close 0", "open 1", "close 1", "open 2", "close 2"}},
      // No first mixer: nothing.
      {"x|WM", kMic, {"open 0 -> error"}},
      // The speakers stay on the first mixer that has them, and they are looked for the same way.
      {"S|S|WM", kSound, {"open 0", "set 0 speakers mute 1", "close 0"}},
      {"S|S|WM", kVolume, {"open 0", "get 0 speakers volume -> 30000", "set 0 speakers volume 36553", "close 0"}},
      {"W|S", kSound, {"open 0", "close 0", "open 1", "set 1 speakers mute 1", "close 1"}},
      {"sM|S", kSound, {"open 0", "close 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    LayOut(c.layout);
    PressAndExpect(c.command, c.lines);
    if (HasFatalFailure()) return;
  }
}

// ---- Winamp and Windows Media Player -------------------------------------------------------

constexpr PeerMessage kPlayingQuery = {WM_USER, 0, 104};

std::vector<PeerMessage> KeysOf(WPARAM key) {
  return {{WM_KEYUP, VK_LWIN, 0}, {WM_KEYUP, VK_RWIN, 0}, {WM_KEYUP, VK_SHIFT, 0}, {WM_KEYUP, VK_CONTROL, 0},
          {WM_KEYUP, VK_MENU, 0}, {WM_KEYDOWN, key, 0}, {WM_KEYUP, key, 0}};
}

// Presses each command and waits for the window's messages to reach `expected`.
void PressAll(PeerWindow& window, const std::vector<std::pair<std::size_t, std::vector<PeerMessage>>>& steps) {
  std::vector<PeerMessage> expected = window.Messages();
  for (const auto& [command, messages] : steps) {
    expected.insert(expected.end(), messages.begin(), messages.end());
    ASSERT_TRUE(e2e::PressHotKey(kMods, KeyOf(command)));
    if (messages.empty()) continue;  // shown by the next command's messages
    ASSERT_TRUE(e2e::WaitUntil([&] { return window.Count() >= expected.size(); })) << "command " << command;
    EXPECT_EQ(window.Messages(), expected) << "command " << command;
  }
}

TEST_F(ExMediaTest, ClassicWinampGetsEveryCommand) {
  PeerWindow winamp("Winamp v1.x");
  PeerWindow newer("BaseWindow_RootWnd");  // with the classic one present it gets nothing
  StartWith(GUID_WINAMP, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  winamp.SetUserAnswer(0);  // not playing
  PressAll(winamp, {{0, {kPlayingQuery, Command(40045)}},
                    {1, {Command(40045)}},
                    {2, {kPlayingQuery, Command(0)}},
                    {3, {Command(40047)}},
                    {4, {Command(40048)}},
                    {5, {Command(40044)}},
                    {6, {Command(40147)}},
                    {7, {Command(40060)}},
                    {8, {Command(40061)}},
                    {9, {Command(40154)}}});
  winamp.SetUserAnswer(1);  // playing
  PressAll(winamp, {{0, {kPlayingQuery, Command(40046)}}, {2, {kPlayingQuery, Command(40046)}}});
  EXPECT_TRUE(newer.Messages().empty());
}

TEST_F(ExMediaTest, NewerWinampAloneGetsTheKeysOfTheCommandsThatHaveOne) {
  PeerWindow newer("BaseWindow_RootWnd");
  StartWith(GUID_WINAMP, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  PressAll(newer, {{4, KeysOf('B')},
                   {6, {}},  // "Stop With Fadeout" has no key
                   {9, {}},  // nor has "Start of List"
                   {0, KeysOf('X')},
                   {1, KeysOf('X')},
                   {2, KeysOf('C')},
                   {3, KeysOf('V')},
                   {5, KeysOf('Z')},
                   {7, KeysOf(VK_RIGHT)},
                   {8, KeysOf(VK_LEFT)}});
}

TEST_F(ExMediaTest, MediaPlayerCommandsGoToTheNewerPlayerOnly) {
  StartWith(GUID_WMPCONTROL, {0, 1, 2, 3, 4, 5});
  PeerWindow older("Media Player 2");
  {
    PeerWindow newer("WMPlayerApp");
    PressAll(newer, {{0, {Command(32808)}}, {1, {Command(32809)}}, {2, {Command(32810)}},
                     {3, {Command(32811)}}, {4, {Command(32812)}}, {5, {Command(32813)}}});
    EXPECT_TRUE(older.Messages().empty());
  }
  ASSERT_EQ(FindWindowA("WMPlayerApp", nullptr), nullptr);
  PressAll(older, {{0, {Command(3047)}}, {1, {Command(3048)}}, {2, {Command(3049)}},
                   {3, {Command(3050)}}, {4, {Command(3051)}}, {5, {Command(3052)}}});
}

// ---- System ---------------------------------------------------------------------------------

TEST_F(ExMediaTest, ShutDownDialogIsAskedOfTheTaskbar) {
  PeerWindow taskbar("Shell_TrayWnd", 0, true);
  StartWith(GUID_SHUTDOWN, {3});
  if (FindWindowA("Shell_TrayWnd", nullptr) != taskbar.Hwnd()) {
    GTEST_SKIP() << "Wine's own taskbar stands in front of the stand-in";
  }
  PressAll(taskbar, {{0, {{WM_SYSCOMMAND, SC_CLOSE, -1}}}});
}

TEST_F(ExMediaTest, ControlPanelRunsControlExeWithEachApplicationsArgument) {
  // WinExec looks in the starting program's folder first.
  CopyRecorder(m_folder, "control.exe");
  const std::string log = m_folder + "control.log";
  const std::vector<std::string> expected = {
      "control.exe ",           "control.exe DESKTOP",       "control.exe DATE/TIME",   "control.exe powercfg.cpl",
      "control.exe MOUSE",      "control.exe KEYBOARD",      "control.exe mmsys.cpl",   "control.exe appwiz.cpl",
      "control.exe inetcpl.cpl", "control.exe sysdm.cpl",    "control.exe telephon.cpl", "control.exe INTERNATIONAL",
      "control.exe access.cpl", "control.exe joy.cpl",       "control.exe PRINTERS",    "control.exe FONTS"};
  std::vector<std::uint32_t> values;
  for (std::uint32_t i = 0; i < 16; ++i) values.push_back(i);
  values.push_back(16);     // beyond the applications: nothing
  values.push_back(255);
  values.push_back(0x10F);  // bits 0-7 only: "Fonts"
  StartWith(GUID_CONTROLPANEL, values);
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < values.size(); ++i) {
    Press(i);
    if (values[i] >= 16 && values[i] <= 255) continue;  // shown by the next one
    const std::size_t count = seen.size() + 1;
    ASSERT_TRUE(e2e::WaitUntil([&] { return executor_test::RecordedCommandLines(log).size() >= count; })) << "application " << values[i];
    seen.push_back(expected[values[i] & 0xFF]);
    EXPECT_EQ(executor_test::RecordedCommandLines(log), seen);
  }
  // Each in a normal window: STARTF_USESHOWWINDOW with SW_SHOWNORMAL.
  std::string text;
  ASSERT_TRUE(e2e::ReadFileBytes(log, &text));
  std::size_t starts = 0;
  for (std::size_t pos = 0; (pos = text.find("startflags=", pos)) != std::string::npos; ++starts) {
    const std::size_t end = text.find("[end]", pos);
    const std::string entry = text.substr(pos, end - pos);
    EXPECT_NE(entry.find("startflags=0x1\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nshow=1\n"), std::string::npos) << entry;
    pos = end;
  }
  EXPECT_EQ(starts, seen.size());
}

}  // namespace
