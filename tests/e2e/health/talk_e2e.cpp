// The real tavrin.exe beside the real tavrexec.exe: neither leaves the other stuck. A
// suspension ends with the settings program that asked for it, a key pressed in the capture
// box costs the executor no reload, and a stuck executor does not freeze the settings window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs_fixture.h"

namespace {

using namespace health_test;

using TalkTest = ProgramsTest;

// An update's -u, an uninstall, End Task or a crash: the settings program goes while its
// capture box holds the executor's keys back. Within two seconds the executor has them again.
TEST_F(TalkTest, KillingTheSettingsProgramWhileItsCaptureBoxHasTheFocusGivesTheKeysBack) {
  ASSERT_NE(OpenKeysPageWithTheFocusInTheCaptureBox(), nullptr);
  ASSERT_TRUE(e2e::WaitUntil([&] { return StatusesOf(States()) == std::vector<std::uint8_t>{kSuspended, kSuspended}; }));
  EXPECT_FALSE(executor_test::IsTaken(kCA, 'T'));
  m_program.Terminate();
  EXPECT_TRUE(e2e::WaitUntil([&] { return StatusesOf(States()) == std::vector<std::uint8_t>{kActive, kActive}; }, 2000));
  EXPECT_TRUE(executor_test::IsTaken(kCA, 'T'));
  EXPECT_TRUE(executor_test::IsTaken(kCA, 'B'));
}

// While the capture box has the focus the executor holds no key: a combination pressed there
// is tried without a reload. Focus in and out cost one unload and one load.
TEST_F(TalkTest, AKeyPressedInTheCaptureBoxCostsTheExecutorNoReload) {
  const EXECUTOR_STATES_HEADER before = States().header;
  HWND hSheet = OpenKeysPageWithTheFocusInTheCaptureBox();
  ASSERT_NE(hSheet, nullptr);
  ASSERT_TRUE(SyncExecutor(m_hExecutor));
  const EXECUTOR_STATES_HEADER focused = States().header;
  EXPECT_EQ(focused.dwUnloads - before.dwUnloads, 1u);
  EXPECT_EQ(focused.dwFileReads, before.dwFileReads);

  HWND hPage = CurrentPage(hSheet);
  for (WORD vk : {static_cast<WORD>(VK_F5), static_cast<WORD>('Q'), static_cast<WORD>(VK_F6)}) {
    const std::string expected = vk == 'Q' ? "Ctrl + Alt + Shift + Q" : (vk == VK_F5 ? "Ctrl + Alt + Shift + F5"
                                                                                       : "Ctrl + Alt + Shift + F6");
    ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, VK_MENU, VK_SHIFT, vk}));
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ControlText(hPage, kCaptureBox) == expected; }))
        << e2e::ControlText(hPage, kCaptureBox);
  }
  ASSERT_TRUE(m_program.WaitForIdle());
  ASSERT_TRUE(SyncExecutor(m_hExecutor));
  const EXECUTOR_STATES_HEADER pressed = States().header;
  EXPECT_EQ(pressed.dwFileReads, focused.dwFileReads) << "no reload for a key press";
  EXPECT_EQ(pressed.dwUnloads, focused.dwUnloads);

  // The key list takes the focus: the executor loads once.
  SetForegroundWindow(hSheet);
  HWND hList = GetDlgItem(hPage, kKeyList);
  ASSERT_TRUE(e2e::WaitUntil([&] {
    if (FocusOf(hSheet) == hList) return true;
    SendMessageA(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hList), TRUE);
    return false;
  }));
  ASSERT_TRUE(m_program.WaitForIdle());
  ASSERT_TRUE(SyncExecutor(m_hExecutor));
  const EXECUTOR_STATES_HEADER left = States().header;
  EXPECT_EQ(left.dwFileReads - pressed.dwFileReads, 1u);
  EXPECT_EQ(left.dwUnloads, pressed.dwUnloads);
  EXPECT_EQ(StatusesOf(States()), (std::vector<std::uint8_t>{kActive, kActive}));
}

// A busy or hung executor (a CD command runs on its window thread) does not freeze the
// settings window: its changes are saved and the executor takes them when it can.
TEST_F(TalkTest, TheSettingsWindowGoesOnWhileTheExecutorIsStuck) {
  ASSERT_TRUE(FocusFirstItem());
  ASSERT_TRUE(m_program.WaitForIdle());
  const DWORD dwReloadsBefore = States().header.dwReloads;
  FrozenProcess frozen(m_executor.Pid());
  ASSERT_TRUE(frozen.Frozen());
  // Space switches the first shortcut off; the program writes the file and tells the executor.
  ASSERT_TRUE(e2e::PressKey(VK_SPACE));
  ASSERT_TRUE(e2e::WaitUntil([&] {
    std::string bytes;
    if (!e2e::ReadFileBytes(m_dataPath, &bytes) || bytes.size() < 256 + sizeof(HOTKEY_RECORD)) return false;
    std::uint32_t dwEnabled = 1;
    std::memcpy(&dwEnabled, bytes.data() + 256 + offsetof(HOTKEY_RECORD, bEnabled), sizeof dwEnabled);
    return dwEnabled == 0;
  }));
  EXPECT_TRUE(ProgramLoopRuns()) << "the settings window answers";
  // And it closes.
  PostMessageA(m_hMain, WM_CLOSE, 0, 0);
  EXPECT_TRUE(m_program.WaitForExit());

  // Once it runs again the executor takes the reload that waited for it. (Under Wine a
  // message sent right after the thread resumes can be handled before the posted reload is
  // seen in its queue: the test waits for the reload itself.)
  frozen.Thaw();
  ASSERT_TRUE(e2e::WaitUntil([&] { return States().header.dwReloads > dwReloadsBefore; }));
  ASSERT_TRUE(SyncExecutor(m_hExecutor));
  EXPECT_FALSE(executor_test::IsTaken(kCA, 'T'));
  EXPECT_TRUE(executor_test::IsTaken(kCA, 'B'));
}

}  // namespace
