// The tray menu's "Suspend Shortcuts" switch on the real tavrexec.exe: while it is checked
// the executor holds no hot key and says so in its tip; the settings program's own suspend
// and resume around the Keys page neither end the user's suspension nor are ended by it.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "executor_fixture.h"
#include "tooltips.h"
#include "store/actiontypes.h"
#include "store/filename.h"

namespace {

using executor_test::HasTrayIcon;
using executor_test::IsTaken;
using executor_test::kWindowName;
using executor_test::WM_DATAFILEUPDATED;
using executor_test::WM_REGISTERHOTKEYS;
using executor_test::WM_TRAYICONCHANGED;
using executor_test::WM_TRAYNOTIFY;
using executor_test::WM_UNREGISTERHOTKEYS;
constexpr char kSuspendedTip[] = "Tavrin - shortcuts suspended";
constexpr char kNormalTip[] = "Tavrin";

// The combinations of the test's shortcuts: one of each modifier mix, all enabled.
struct Combination {
  UINT mods;
  UINT vk;
};
constexpr Combination kCombinations[] = {
    {MOD_CONTROL | MOD_ALT, VK_F5}, {MOD_WIN | MOD_SHIFT, 'K'}, {MOD_ALT | MOD_SHIFT, VK_HOME}, {MOD_CONTROL, VK_F11}};

int CountTaken() {
  int n = 0;
  for (const Combination& c : kCombinations) n += IsTaken(c.mods, c.vk) ? 1 : 0;
  return n;
}

// Wine's notification area keeps the tools of icons that are gone, so a tip is judged by
// how many tools show it, compared with the count before the change.
int ToolsShowing(const std::string& tip) {
  int n = 0;
  for (const std::string& text : ToolTexts(e2e::FindTopWindows(TOOLTIPS_CLASSA, nullptr))) n += text == tip ? 1 : 0;
  return n;
}

class TraySuspendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e2e::RegDeleteTree(HKEY_CURRENT_USER, "Software\\Brellic\\Tavrin");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = e2e::MakeFreshFolder(std::string("ship.tray.") + info->name());
    ASSERT_FALSE(m_folder.empty());
    ASSERT_TRUE(e2e::CopyProductFiles({"tavrexec.exe"}, m_folder));
    m_exe = m_folder + "tavrexec.exe";
    char szPath[MAX_PATH];
    ASSERT_EQ(MakeDataFilePath(m_exe.c_str(), executor_test::UserName().c_str(), szPath, sizeof szPath), 1);
    std::vector<TestRecord> records;
    for (const Combination& c : kCombinations) {
      records.push_back({"shortcut", 1, c.mods, c.vk, GUID_OPENURL, {0, 0, 0, 0}});
    }
    ASSERT_TRUE(e2e::WriteFileBytes(szPath, executor_test::ToString(BuildDataFile(records))));
    ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FindTopWindows(kWindowName, kWindowName).empty(); }));
    ASSERT_TRUE(m_executor.Start(m_exe, {}, m_folder)) << m_executor.Error();
    m_hwnd = e2e::WaitForWindow(kWindowName, kWindowName, e2e::kDefaultTimeoutMs, m_executor.Pid());
    ASSERT_NE(m_hwnd, nullptr);
    ASSERT_TRUE(m_executor.WaitForIdle());
    ASSERT_EQ(CountTaken(), 4);
  }

  void TearDown() override {
    if (m_executor.IsRunning()) {
      PostMessageA(m_hwnd, WM_CLOSE, 0, 0);
      if (!m_executor.WaitForExit(5000)) m_executor.Terminate();
    }
    e2e::RegDeleteTree(HKEY_CURRENT_USER, "Software\\Brellic\\Tavrin");
  }

  void Send(UINT message) { ASSERT_TRUE(e2e::SendWithTimeout(m_hwnd, message, 0, 0)); }

  // The user's way: a right click on the icon (its callback), then the second item of the
  // menu with the arrow keys and Enter.
  void ChooseSuspendInTheTrayMenu() {
    ASSERT_TRUE(PostMessageA(m_hwnd, WM_TRAYNOTIFY, 0, WM_RBUTTONUP));
    HWND hMenuWnd = nullptr;
    ASSERT_TRUE(e2e::WaitUntil([&] {
      for (HWND h : e2e::FindTopWindows("#32768", nullptr)) {
        if (IsWindowVisible(h)) hMenuWnd = h;
      }
      return hMenuWnd != nullptr;
    }));
    ASSERT_TRUE(e2e::PressKey(VK_DOWN));
    ASSERT_TRUE(e2e::PressKey(VK_DOWN));
    ASSERT_TRUE(e2e::PressKey(VK_RETURN));
    ASSERT_TRUE(e2e::WaitForWindowGone(hMenuWnd));
    // The choice is handled before the window thread takes the next sent message.
    Send(WM_NULL);
  }

  e2e::Process m_executor;
  std::string m_folder;
  std::string m_exe;
  HWND m_hwnd = nullptr;
};

TEST_F(TraySuspendTest, CheckedFreesEveryCombinationAndUncheckedTakesThemBack) {
  ASSERT_TRUE(HasTrayIcon(m_hwnd));
  ASSERT_TRUE(e2e::WaitUntil([] { return ToolsShowing(kNormalTip) > 0; }));
  const int nNormal = ToolsShowing(kNormalTip);
  const int nSuspended = ToolsShowing(kSuspendedTip);
  ChooseSuspendInTheTrayMenu();
  // A second program can now register every shortcut's combination.
  EXPECT_EQ(CountTaken(), 0);
  EXPECT_TRUE(e2e::WaitUntil([&] { return ToolsShowing(kSuspendedTip) == nSuspended + 1; }));
  EXPECT_EQ(ToolsShowing(kNormalTip), nNormal - 1);
  CreateDirectoryA((e2e::LogFolder() + "ship-screens").c_str(), nullptr);
  e2e::SaveScreenshot(e2e::LogFolder() + "ship-screens\\tray-suspended.bmp");
  // A reload asked for meanwhile does not end the suspension.
  Send(WM_DATAFILEUPDATED);
  EXPECT_EQ(CountTaken(), 0);

  ChooseSuspendInTheTrayMenu();
  EXPECT_EQ(CountTaken(), 4);
  EXPECT_TRUE(e2e::WaitUntil([&] { return ToolsShowing(kNormalTip) == nNormal; }));
  EXPECT_EQ(ToolsShowing(kSuspendedTip), nSuspended);
}

TEST_F(TraySuspendTest, KeysPageCaptureWhileSuspendedDoesNotResume) {
  ChooseSuspendInTheTrayMenu();
  ASSERT_EQ(CountTaken(), 0);
  // The settings program's capture on its Keys page: suspend, then resume.
  Send(WM_UNREGISTERHOTKEYS);
  Send(WM_REGISTERHOTKEYS);
  EXPECT_EQ(CountTaken(), 0);
  Send(WM_DATAFILEUPDATED);
  EXPECT_EQ(CountTaken(), 0);

  // The other way round: the user resumes while the Keys page captures; the keys come back
  // only when the capture ends.
  Send(WM_UNREGISTERHOTKEYS);
  ChooseSuspendInTheTrayMenu();
  EXPECT_EQ(CountTaken(), 0);
  Send(WM_REGISTERHOTKEYS);
  EXPECT_EQ(CountTaken(), 4);
}

TEST_F(TraySuspendTest, HiddenIconComesBackWithTheSuspendedTip) {
  const int nSuspended = ToolsShowing(kSuspendedTip);
  ChooseSuspendInTheTrayMenu();
  ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, "Software\\Brellic\\Tavrin", "IsTrayIconVisible", 0));
  Send(WM_TRAYICONCHANGED);
  ASSERT_FALSE(HasTrayIcon(m_hwnd));
  ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, "Software\\Brellic\\Tavrin", "IsTrayIconVisible", 1));
  Send(WM_TRAYICONCHANGED);
  ASSERT_TRUE(HasTrayIcon(m_hwnd));
  EXPECT_TRUE(e2e::WaitUntil([&] { return ToolsShowing(kSuspendedTip) > nSuspended; }));
  EXPECT_EQ(CountTaken(), 0);
}

// The real settings program beside the executor: its Keys page suspends the executor's keys
// while the capture box has the focus and resumes them when it loses it; neither ends the
// user's suspension.
TEST_F(TraySuspendTest, TheSettingsProgramsKeysPageCaptureDoesNotResumeAUserSuspension) {
  ASSERT_TRUE(e2e::CopyProductFiles({"tavrin.exe"}, m_folder));
  ChooseSuspendInTheTrayMenu();
  ASSERT_EQ(CountTaken(), 0);

  e2e::Process settings;
  ASSERT_TRUE(settings.Start(m_folder + "tavrin.exe", {}, m_folder));
  const HWND hMain = e2e::WaitForWindow("{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}", nullptr, e2e::kDefaultTimeoutMs,
                                        settings.Pid());
  ASSERT_NE(hMain, nullptr);
  ASSERT_TRUE(settings.WaitForIdle());
  ASSERT_TRUE(e2e::Activate(hMain));
  ASSERT_TRUE(e2e::PressKey(VK_HOME));
  const HWND hList = FindWindowExA(hMain, nullptr, "SysListView32", nullptr);
  ASSERT_TRUE(e2e::WaitUntil([&] { return (e2e::ListViewItemState(hList, 0, LVIS_FOCUSED) & LVIS_FOCUSED) != 0; }));
  ASSERT_TRUE(e2e::PostCommand(hMain, 205));  // File > Properties
  const HWND hSheet = e2e::WaitForWindow("#32770", "shortcut", e2e::kDefaultTimeoutMs, settings.Pid(), true);
  ASSERT_NE(hSheet, nullptr);
  PostMessageA(hSheet, PSM_SETCURSEL, 1, 0);  // the Keys page
  HWND hPage = nullptr;
  HWND hBox = nullptr;
  ASSERT_TRUE(e2e::WaitUntil([&] {
    hPage = reinterpret_cast<HWND>(SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    return hPage != nullptr && (hBox = GetDlgItem(hPage, 2001)) != nullptr;
  }));
  ASSERT_TRUE(e2e::Activate(hSheet));

  // Into the capture box, a combination pressed there, and out again.
  SendMessageA(hPage, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hBox), TRUE);
  ASSERT_TRUE(e2e::PressHotKey(MOD_CONTROL | MOD_ALT, VK_F6));
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::TextOf(hBox).find("F6") != std::string::npos; }))
      << e2e::TextOf(hBox);
  SendMessageA(hPage, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hPage, 2005)), TRUE);
  ASSERT_TRUE(e2e::SendWithTimeout(hSheet, WM_NULL, 0, 0));
  Send(WM_NULL);
  EXPECT_EQ(CountTaken(), 0);

  PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  PostMessageA(hMain, WM_CLOSE, 0, 0);
  ASSERT_TRUE(settings.WaitForExit());
  EXPECT_EQ(CountTaken(), 0);
  // The user's resume brings every key back.
  ChooseSuspendInTheTrayMenu();
  EXPECT_EQ(CountTaken(), 4);
}

}  // namespace
