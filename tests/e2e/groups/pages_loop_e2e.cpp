// The whole road of a shortcut made on one of these pages: created in the wizard with its
// keys, written to the data file, reloaded by the real tavrexec.exe, and run by a press of
// the keys. Winamp is a stand-in window of its class (as in the executor's own tests).
#include <gtest/gtest.h>

#include "../exmedia/peer_window.h"
#include "pages_host.h"

namespace groups_test {
namespace {

constexpr char kExecutorWindow[] = "{2612899F-4366-4206-9560-7AF745F110B0}";

class PagesLoop : public settings_test::SettingsTest {
 protected:
  void TearDown() override {
    if (m_executor.IsRunning()) {
      const auto found = e2e::FindTopWindows(kExecutorWindow, kExecutorWindow, m_executor.Pid());
      if (!found.empty()) PostMessageA(found.front(), WM_CLOSE, 0, 0);
      if (!m_executor.WaitForExit(5000)) m_executor.Terminate();
    }
    settings_test::SettingsTest::TearDown();
  }
  // The executor beside the program, on the program's data file.
  void StartExecutor() {
    ASSERT_TRUE(CopyFileA((settings_test::ProductFolder() + "tavrexec.exe").c_str(),
                          (settings_test::Folder() + "tavrexec.exe").c_str(), FALSE));
    ASSERT_TRUE(m_executor.Start(settings_test::Folder() + "tavrexec.exe")) << m_executor.Error();
    ASSERT_NE(e2e::WaitForWindow(kExecutorWindow, kExecutorWindow, e2e::kDefaultTimeoutMs, m_executor.Pid()),
              nullptr);
    ASSERT_TRUE(m_executor.WaitForIdle());
  }
  e2e::Process m_executor;
};

// On the Keys page: the modifier boxes (no Win) and the key of the list, as a user chooses them.
bool ChooseKeys(HWND hKeysPage, bool bControl, bool bAlt, bool bShift, const char* lpszKey) {
  const std::pair<int, bool> boxes[] = {{2005, false}, {2006, bControl}, {2007, bAlt}, {2008, bShift}};
  for (const auto& [nId, bWanted] : boxes) {
    if ((SendDlgItemMessageA(hKeysPage, nId, BM_GETCHECK, 0, 0) == BST_CHECKED) != bWanted) {
      SendDlgItemMessageA(hKeysPage, nId, BM_CLICK, 0, 0);
    }
  }
  HWND hList = GetDlgItem(hKeysPage, 2010);
  const LRESULT lItem = SendMessageA(hList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(lpszKey));
  if (lItem < 0) return false;
  SendMessageA(hList, LB_SETCURSEL, static_cast<WPARAM>(lItem), 0);
  SendMessageA(hKeysPage, WM_COMMAND, MAKEWPARAM(2010, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hList));
  return true;
}

TEST_F(PagesLoop, WinampStopMadeInTheWizardRunsOnItsKeys) {
  StartWith({});
  StartExecutor();
  PeerWindow winamp("Winamp v1.x");
  ASSERT_NE(winamp.Hwnd(), nullptr);

  HWND hPage = nullptr;
  HWND hWizard = OpenWizardOnType(m_program, "Winamp Control", 3751, &hPage);
  ASSERT_NE(hPage, nullptr);
  Perform(hPage, Op{OpKind::Select, 3751, 3});  // "Stop"
  PressButton(hWizard, PSBTN_NEXT);
  HWND hKeys = WaitForPageWith(hWizard, 2010);
  ASSERT_NE(hKeys, nullptr);
  ASSERT_TRUE(ChooseKeys(hKeys, true, true, true, "W"));
  PressButton(hWizard, PSBTN_NEXT);
  HWND hName = WaitForPageWith(hWizard, 2012);
  ASSERT_NE(hName, nullptr);
  EXPECT_EQ(e2e::TextOf(GetDlgItem(hName, 2012)), "Winamp - Stop");
  PressButton(hWizard, PSBTN_FINISH);
  ASSERT_TRUE(e2e::WaitForWindowGone(hWizard));
  ASSERT_EQ(m_program.ItemCount(), 1);
  EXPECT_EQ(StoredBlock(0), Value(3));
  ASSERT_TRUE(m_executor.WaitForIdle());
  const HOTKEY_RECORD* lpRecord = GetRecordByNumber(0);
  ASSERT_NE(lpRecord, nullptr);
  EXPECT_EQ(lpRecord->uModifiers, static_cast<std::uint32_t>(MOD_CONTROL | MOD_ALT | MOD_SHIFT));
  EXPECT_EQ(lpRecord->uVirtualKey, static_cast<std::uint32_t>('W'));
  // The executor has reloaded the file: the keys are its own now.
  EXPECT_TRUE(e2e::WaitUntil([] {
    if (RegisterHotKey(nullptr, 0x7001, MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'W')) {
      UnregisterHotKey(nullptr, 0x7001);
      return false;
    }
    return true;
  })) << "the executor holds no hot key Ctrl+Alt+Shift+W";

  ASSERT_TRUE(e2e::PressHotKey(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'W'));
  // Winamp's "Stop" command.
  EXPECT_TRUE(e2e::WaitUntil([&] {
    for (const PeerMessage& m : winamp.Messages()) {
      if (m.message == WM_COMMAND && m.wParam == 40047) return true;
    }
    return false;
  })) << winamp.Count() << " messages";
}

}  // namespace
}  // namespace groups_test
