// The whole road of a shortcut made on one of these pages: created in the wizard with its
// keys, written to the data file, reloaded by the real tavrexec.exe, and run by a press of
// the keys. Winamp is a stand-in window of its class (as in the executor's own tests).
#include <gtest/gtest.h>

#include "pages_executor.h"
#include "pages_loop.h"

namespace groups_test {
namespace {

TEST_F(PagesLoop, WinampStopMadeInTheWizardRunsOnItsKeys) {
  StartWith({});
  StartExecutor();
  PeerWindow winamp("Winamp v1.x");
  ASSERT_NE(winamp.Hwnd(), nullptr);

  HWND hPage = nullptr;
  HWND hWizard = OpenWizardOnType(m_program, "Winamp Control", 3751, &hPage);
  ASSERT_NE(hPage, nullptr);
  Perform(hPage, Op{OpKind::Select, 3751, 3});  // "Stop"
  EXPECT_EQ(FinishWithKeys(hWizard, L"W"), "Winamp - Stop");
  // The list takes the new item once the wizard has gone and the file has it.
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_program.ItemCount() == 1; })) << m_program.ItemCount() << " items";
  EXPECT_EQ(StoredBlock(0), Value(3));
  const HOTKEY_RECORD* lpRecord = GetRecordByNumber(0);
  ASSERT_NE(lpRecord, nullptr);
  EXPECT_EQ(lpRecord->uModifiers, static_cast<std::uint32_t>(MOD_CONTROL | MOD_ALT | MOD_SHIFT));
  EXPECT_EQ(lpRecord->uVirtualKey, static_cast<std::uint32_t>('W'));
  ASSERT_TRUE(WaitUntilKeysAreTaken(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'W')) << "the executor has not taken the keys";

  ASSERT_TRUE(e2e::PressHotKey(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'W'));
  EXPECT_TRUE(WaitForCommand(winamp, 40047)) << winamp.Count() << " messages";  // Winamp's "Stop"
}

}  // namespace
}  // namespace groups_test
