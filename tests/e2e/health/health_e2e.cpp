// Shortcut health on the real tavrexec.exe: the state of every shortcut as the executor
// publishes it, the balloon and the tip in a stand-in notification area, refused keys tried
// again (timer, resume from sleep, session changes, a new taskbar, "Check Shortcuts"),
// reloads that touch only what changed, and a suspension that ends with its process.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "executor_fixture.h"
#include "health_fixture.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"

namespace {

using executor_test::ExecutorTest;
using executor_test::IsTaken;
using executor_test::kMods;
using executor_test::RecordedCommandLines;
using namespace health_test;

constexpr UINT kCA = MOD_CONTROL | MOD_ALT;
constexpr int kTestHotKeyId = 0x7400;
constexpr char kNotWorkingTitle[] = "Some shortcuts are not working";
constexpr UINT kNinBalloonUserClick = WM_USER + 5;

TestRecord Url(const char* name, UINT mods, UINT vk, std::uint32_t enabled = 1) {
  return {name, enabled, mods, vk, GUID_OPENURL, {0, 0, 0, 0}};
}

// A combination that this test holds, as another program would.
class HeldKey {
 public:
  HeldKey(UINT mods, UINT vk) : m_id(kTestHotKeyId + static_cast<int>(vk)) {
    m_held = RegisterHotKey(nullptr, m_id, mods, vk) != FALSE;
  }
  ~HeldKey() { Release(); }
  HeldKey(const HeldKey&) = delete;
  HeldKey& operator=(const HeldKey&) = delete;
  bool Held() const { return m_held; }
  void Release() {
    if (m_held) UnregisterHotKey(nullptr, m_id);
    m_held = false;
  }

 private:
  int m_id;
  bool m_held = false;
};

class HealthTest : public ExecutorTest {
 protected:
  // The user's way through the tray menu: a right click on the icon (its callback), then
  // the keys; returns once the choice has been handled.
  static bool ChooseInTrayMenu(HWND hwnd, const std::vector<WORD>& keys) {
    if (!PostMessageA(hwnd, WM_TRAYNOTIFY, 0, WM_RBUTTONUP)) return false;
    HWND hMenuWnd = nullptr;
    if (!e2e::WaitUntil([&] {
          for (HWND h : e2e::FindTopWindows("#32768", nullptr)) {
            if (IsWindowVisible(h)) hMenuWnd = h;
          }
          return hMenuWnd != nullptr;
        })) {
      return false;
    }
    // The menu takes the keys once its program is in front (asynchronous across programs).
    DWORD dwMenuPid = 0;
    GetWindowThreadProcessId(hMenuWnd, &dwMenuPid);
    if (!e2e::WaitUntil([&] {
          DWORD dwPid = 0;
          GetWindowThreadProcessId(GetForegroundWindow(), &dwPid);
          return dwPid == dwMenuPid;
        })) {
      return false;
    }
    for (WORD vk : keys) {
      if (!e2e::PressKey(vk)) return false;
    }
    return e2e::WaitForWindowGone(hMenuWnd) && e2e::SendWithTimeout(hwnd, WM_NULL, 0, 0);
  }

  // The states once the executor has published those of `records` records.
  PublishedStates WaitForStates(std::size_t records, DWORD timeoutMs = e2e::kDefaultTimeoutMs) {
    PublishedStates published;
    e2e::WaitUntil(
        [&] {
          published = ReadPublishedStates();
          return published.ok && published.header.dwProcessId == m_executor.Pid() &&
                 published.states.size() == records;
        },
        timeoutMs);
    return published;
  }
  bool WaitForStatus(std::size_t record, std::uint8_t status, DWORD timeoutMs = e2e::kDefaultTimeoutMs) {
    return e2e::WaitUntil(
        [&] {
          const PublishedStates published = ReadPublishedStates();
          return published.ok && record < published.states.size() && published.states[record].bStatus == status;
        },
        timeoutMs);
  }
};

// The four shortcuts: one free, one on keys another program holds, one off, one with
// the same keys as the first.
TEST_F(HealthTest, EachShortcutsStateTheBalloonAndTheTipAndAFreedKeyIsTakenWithinTheRetry) {
  StandInTray tray;
  ASSERT_TRUE(tray.Ok());
  HeldKey held(kCA, VK_F9);
  ASSERT_TRUE(held.Held());
  WriteData(BuildDataFile({Url("Free", kCA, VK_F8), Url("Held elsewhere", kCA, VK_F9), Url("Off", kCA, VK_F7, 0),
                           Url("Same keys", kCA, VK_F8)}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);

  PublishedStates published = WaitForStates(4);
  ASSERT_TRUE(published.ok);
  EXPECT_EQ(StatusesOf(published), (std::vector<std::uint8_t>{kActive, kKeyInUse, kOff, kSameKeys}));
  EXPECT_EQ(published.states[1].dwDetail, static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
  EXPECT_EQ(published.states[3].dwDetail, 0u) << "the earlier shortcut that holds the keys";
  EXPECT_EQ(published.header.dwNotWorking, 2u);

  ASSERT_TRUE(e2e::WaitUntil([&] { return tray.Balloons().size() == 1; }));
  const TrayCall balloon = tray.Balloons()[0];
  EXPECT_EQ(balloon.message, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(balloon.hwnd, static_cast<DWORD>(reinterpret_cast<UINT_PTR>(hwnd)));
  EXPECT_EQ(balloon.infoTitle, kNotWorkingTitle);
  EXPECT_EQ(balloon.info,
            "2 shortcuts could not be switched on because their keys are used elsewhere. Click here to see them.");
  EXPECT_EQ(balloon.infoFlags & 3u, static_cast<DWORD>(NIIF_WARNING));
  EXPECT_TRUE(e2e::WaitUntil([&] { return tray.LastTip() == "Tavrin - 2 not working"; })) << tray.LastTip();

  // The other program lets go: the executor's next try, at most 30 seconds later, takes it.
  held.Release();
  ASSERT_TRUE(WaitForStatus(1, kActive, 35000));
  EXPECT_TRUE(IsTaken(kCA, VK_F9));
  EXPECT_TRUE(e2e::WaitUntil([&] { return tray.LastTip() == "Tavrin - 1 not working"; })) << tray.LastTip();
  // A key that starts working is no news.
  EXPECT_EQ(tray.Balloons().size(), 1u);
}

TEST_F(HealthTest, OneShortcutThatDoesNotWorkIsOneShortcutInTheBalloonAndNoneNoBalloon) {
  StandInTray tray;
  ASSERT_TRUE(tray.Ok());
  HeldKey held(kCA, VK_F9);
  WriteData(BuildDataFile({Url("Held elsewhere", kCA, VK_F9), Url("Off and held", kCA, VK_F9, 0)}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(e2e::WaitUntil([&] { return tray.Balloons().size() == 1; }));
  EXPECT_EQ(tray.Balloons()[0].info,
            "1 shortcut could not be switched on because their keys are used elsewhere. Click here to see them.");

  // A reload that leaves the same shortcut refused says nothing again; nor does one whose new
  // shortcut works, nor one that switches a refused shortcut off.
  WriteData(BuildDataFile({Url("New", kCA, VK_F8), Url("Held elsewhere", kCA, VK_F9)}));
  Send(hwnd, WM_DATAFILEUPDATED);
  WriteData(BuildDataFile({Url("New", kCA, VK_F8), Url("Held elsewhere", kCA, VK_F9, 0)}));
  Send(hwnd, WM_DATAFILEUPDATED);
  EXPECT_EQ(StatusesOf(ReadPublishedStates()), (std::vector<std::uint8_t>{kActive, kOff}));
  EXPECT_EQ(tray.LastTip(), "Tavrin");
  // Switched on again, it is news again.
  WriteData(BuildDataFile({Url("New", kCA, VK_F8), Url("Held elsewhere", kCA, VK_F9)}));
  Send(hwnd, WM_DATAFILEUPDATED);
  EXPECT_EQ(tray.Balloons().size(), 2u);
}

struct WakeCase {
  const char* name;
  UINT message;  // 0: the registered "TaskbarCreated"
  WPARAM wParam;
  bool registersAll;  // every key again, or only the refused ones
};

class WakeTest : public HealthTest, public ::testing::WithParamInterface<WakeCase> {};

// After sleep, an unlock or a new session every key is registered again (the system may
// have dropped one); a new taskbar tries the refused ones. A key another program let go of
// meanwhile is taken at once.
TEST_P(WakeTest, TheEventRegistersTheKeysAgainAndTakesAFreedOne) {
  const WakeCase& c = GetParam();
  HeldKey held(kCA, VK_F9);
  WriteData(BuildDataFile({Url("a", kCA, VK_F7), Url("b", kCA, VK_F8), Url("held", kCA, VK_F9)}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  PublishedStates before = WaitForStates(3);
  ASSERT_EQ(StatusesOf(before), (std::vector<std::uint8_t>{kActive, kActive, kKeyInUse}));
  held.Release();
  const UINT message = c.message != 0 ? c.message : RegisterWindowMessageA("TaskbarCreated");
  ASSERT_TRUE(e2e::SendWithTimeout(hwnd, message, c.wParam, 0));
  const PublishedStates after = ReadPublishedStates();
  EXPECT_EQ(StatusesOf(after), (std::vector<std::uint8_t>{kActive, kActive, kActive}));
  EXPECT_TRUE(IsTaken(kCA, VK_F9));
  // One registration per key: all three, or the one refused.
  EXPECT_EQ(after.header.dwRegistrations - before.header.dwRegistrations, c.registersAll ? 3u : 1u);
  EXPECT_EQ(after.header.dwUnregistrations - before.header.dwUnregistrations, c.registersAll ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Events, WakeTest,
                         ::testing::Values(WakeCase{"ResumeAutomatic", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, true},
                                           WakeCase{"ResumeSuspend", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, true},
                                           WakeCase{"SessionUnlock", WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, true},
                                           WakeCase{"RemoteConnect", WM_WTSSESSION_CHANGE, WTS_REMOTE_CONNECT, true},
                                           WakeCase{"ConsoleConnect", WM_WTSSESSION_CHANGE, WTS_CONSOLE_CONNECT, true},
                                           WakeCase{"TaskbarCreated", 0, 0, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(HealthTest, GoingToSleepOrLockingRegistersNothing) {
  WriteData(BuildDataFile({Url("a", kCA, VK_F7)}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  const PublishedStates before = WaitForStates(1);
  ASSERT_TRUE(e2e::SendWithTimeout(hwnd, WM_POWERBROADCAST, PBT_APMSUSPEND, 0));
  ASSERT_TRUE(e2e::SendWithTimeout(hwnd, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0));
  EXPECT_EQ(ReadPublishedStates().header.dwRegistrations, before.header.dwRegistrations);
}

// "Check Shortcuts" in the tray menu registers every key at once and tells the result.
TEST_F(HealthTest, CheckShortcutsTellsTheResultAndTheBalloonOpensTheSettingsProgramAtTheProblems) {
  StandInTray tray;
  ASSERT_TRUE(tray.Ok());
  CopyRecorder(m_folder, "tavrin.exe");
  HeldKey held(kCA, VK_F9);
  WriteData(BuildDataFile({Url("a", kCA, VK_F8), Url("held", kCA, VK_F9)}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(e2e::WaitUntil([&] { return tray.Balloons().size() == 1; }));
  const DWORD dwBefore = WaitForStates(2).header.dwRegistrations;

  auto check = [&](std::size_t balloons) {
    return ChooseInTrayMenu(hwnd, {'C'}) && e2e::WaitUntil([&] { return tray.Balloons().size() == balloons; });
  };
  ASSERT_TRUE(check(2));
  EXPECT_EQ(tray.Balloons()[1].infoTitle, kNotWorkingTitle);
  EXPECT_EQ(tray.Balloons()[1].info,
            "1 shortcut could not be switched on because their keys are used elsewhere. Click here to see them.");
  EXPECT_EQ(ReadPublishedStates().header.dwRegistrations - dwBefore, 2u) << "both keys, at once";

  // A click on that balloon opens the settings program with the shortcuts that do not work.
  ASSERT_TRUE(PostMessageA(hwnd, WM_TRAYNOTIFY, 0, kNinBalloonUserClick));
  const std::string log = m_folder + "tavrin.log";
  ASSERT_TRUE(e2e::WaitUntil([&] { return RecordedCommandLines(log).size() == 1; }));
  EXPECT_EQ(RecordedCommandLines(log)[0], "tavrin.exe -notworking");

  held.Release();
  ASSERT_TRUE(check(3));
  EXPECT_EQ(tray.Balloons()[2].infoTitle, "Tavrin");
  EXPECT_EQ(tray.Balloons()[2].info, "All 2 shortcuts are working.");
  EXPECT_EQ(tray.Balloons()[2].infoFlags & 3u, static_cast<DWORD>(NIIF_INFO));
  EXPECT_TRUE(IsTaken(kCA, VK_F9));
  // That balloon opens the settings program as it is.
  ASSERT_TRUE(PostMessageA(hwnd, WM_TRAYNOTIFY, 0, kNinBalloonUserClick));
  ASSERT_TRUE(e2e::WaitUntil([&] { return RecordedCommandLines(log).size() == 2; }));
  EXPECT_EQ(RecordedCommandLines(log)[1], "tavrin.exe");
}

// A reload registers and unregisters only what changed; the keys of every other shortcut
// stay registered, also when records before them were deleted.
TEST_F(HealthTest, AReloadTouchesOnlyTheShortcutsThatChanged) {
  std::vector<TestRecord> records;
  for (UINT vk = 'A'; vk <= 'Z'; ++vk) records.push_back(Url("letter", kCA | MOD_SHIFT, vk));
  WriteData(BuildDataFile(records));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  const PublishedStates before = WaitForStates(records.size());
  ASSERT_EQ(before.header.dwRegistrations, 26u);

  // The first record goes (everything behind it is renumbered), M gets other keys, Q is
  // switched off.
  records.erase(records.begin());
  records['M' - 'B'].virtualKey = VK_F8;
  records['Q' - 'B'].enabled = 0;
  WriteData(BuildDataFile(records));
  Send(hwnd, WM_DATAFILEUPDATED);
  const PublishedStates after = ReadPublishedStates();
  ASSERT_EQ(after.states.size(), 25u);
  EXPECT_EQ(after.header.dwRegistrations - before.header.dwRegistrations, 1u) << "F8";
  EXPECT_EQ(after.header.dwUnregistrations - before.header.dwUnregistrations, 3u) << "A, M and Q";
  for (UINT vk = 'B'; vk <= 'Z'; ++vk) {
    EXPECT_EQ(IsTaken(kCA | MOD_SHIFT, vk), vk != 'M' && vk != 'Q') << static_cast<char>(vk);
  }
  EXPECT_TRUE(IsTaken(kCA | MOD_SHIFT, VK_F8));
  EXPECT_FALSE(IsTaken(kCA | MOD_SHIFT, 'A'));
}

// Windows leaves hot key identifiers 0x0000-0xBFFF to programs; a file of more shortcuts
// than that still works, and a press runs the shortcut whose keys it carries.
TEST_F(HealthTest, AFileOfMoreShortcutsThanIdentifiersWorksToItsLastRecord) {
  CopyRecorder(m_folder, "recorder.exe");
  std::vector<TestRecord> records(50000, Url("off", kCA, VK_F7, 0));
  records.back() = RecorderRecord("last", VK_F6);
  records[49000] = Url("same keys as the last", kMods, VK_F6);
  records[49000].name = "earlier twin";
  WriteData(BuildDataFile(records));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  const PublishedStates published = WaitForStates(records.size());
  ASSERT_EQ(published.states.size(), records.size());
  // The earlier record with the same keys holds them; the last one is its twin.
  EXPECT_EQ(published.states[49000].bStatus, kActive);
  EXPECT_EQ(published.states.back().bStatus, kSameKeys);
  EXPECT_EQ(published.states.back().dwDetail, 49000u);
  EXPECT_EQ(published.states[0].bStatus, kOff);

  // Now the twin goes off: the press runs record 49,999.
  records[49000].enabled = 0;
  WriteData(BuildDataFile(records));
  Send(hwnd, WM_DATAFILEUPDATED);
  EXPECT_EQ(ReadPublishedStates().states.back().bStatus, kActive);
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F6));
  const std::string log = m_folder + "recorder.log";
  ASSERT_TRUE(e2e::WaitUntil([&] { return RecordedCommandLines(log).size() == 1; }));
  EXPECT_NE(RecordedCommandLines(log)[0].find("last"), std::string::npos);
}

// The settings program's suspension ends with the process that asked for it; the user's own
// suspension from the tray does not.
TEST_F(HealthTest, ASuspensionEndsWhenTheProcessThatAskedEnds) {
  WriteData(BuildDataFile({Url("a", kCA, VK_F8)}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  WaitForStates(1);
  CopyRecorder(m_folder, "asker.exe");

  for (bool userSuspendsToo : {false, true}) {
    SCOPED_TRACE(userSuspendsToo ? "with the user's suspension" : "alone");
    // "Suspend Shortcuts", the menu's second item.
    if (userSuspendsToo) {
      ASSERT_TRUE(ChooseInTrayMenu(hwnd, {VK_DOWN, VK_DOWN, VK_RETURN}));
    }
    e2e::Process asker;
    ASSERT_TRUE(asker.Start(m_folder + "asker.exe", "--rec-window", m_folder));
    const HWND hAsker = e2e::WaitForWindow("TavrinRecorder", nullptr, e2e::kDefaultTimeoutMs, asker.Pid());
    ASSERT_NE(hAsker, nullptr);
    // The request names a window of the process it comes from.
    ASSERT_TRUE(e2e::SendWithTimeout(hwnd, WM_UNREGISTERHOTKEYS, reinterpret_cast<WPARAM>(hAsker), 0));
    EXPECT_FALSE(IsTaken(kCA, VK_F8));
    EXPECT_EQ(ReadPublishedStates().states.at(0).bStatus, kSuspended);
    asker.Terminate();
    if (!userSuspendsToo) {
      // Within two seconds of its end the executor holds its keys again.
      EXPECT_TRUE(WaitForStatus(0, kActive, 2000));
      EXPECT_TRUE(IsTaken(kCA, VK_F8));
    } else {
      ASSERT_TRUE(e2e::WaitUntil([&] {
        const PublishedStates p = ReadPublishedStates();
        return p.ok && (p.header.dwFlags & kStatesSettingsSuspended) == 0;
      }));
      EXPECT_EQ(ReadPublishedStates().states.at(0).bStatus, kSuspended);
      EXPECT_FALSE(IsTaken(kCA, VK_F8));
    }
  }
}

}  // namespace
