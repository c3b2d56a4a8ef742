// The whole road for the Text and Window Control actions: a shortcut made in the wizard, run
// by the real tavrexec.exe on the window in front, a window of the test's own.
#include <gtest/gtest.h>

#include "pages_loop.h"
#include "target_window.h"

namespace groups_test {
namespace {

TEST_F(PagesLoop, PasteTextMadeInTheWizardIsTypedIntoTheWindowInFront) {
  StartWith({});
  StartExecutor();
  HWND hPage = nullptr;
  HWND hWizard = OpenWizardOnType(m_program, "Paste Text", 3501, &hPage);
  ASSERT_NE(hPage, nullptr);
  Perform(hPage, Op{OpKind::Text, 3501, 0, "Dear team,\r\n  see you at 10."});
  EXPECT_EQ(FinishWithKeys(hWizard, L"T"), "Paste Text");
  // The list takes the new item once the wizard has gone and the file has it.
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_program.ItemCount() == 1; })) << m_program.ItemCount() << " items";
  ASSERT_TRUE(WaitUntilKeysAreTaken(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'T'));

  TargetWindow target;
  ASSERT_TRUE(target.Focus());
  ASSERT_TRUE(e2e::PressHotKey(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'T'));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::TextOf(target.Edit()) == "Dear team,\r\n  see you at 10."; }))
      << "\"" << e2e::TextOf(target.Edit()) << "\"";
}

TEST_F(PagesLoop, MaximizeRestoreMadeInTheWizardActsOnTheWindowInFront) {
  StartWith({});
  StartExecutor();
  HWND hPage = nullptr;
  HWND hWizard = OpenWizardOnType(m_program, "Maximize/Minimize/Restore Current Window", 3101, &hPage);
  ASSERT_NE(hPage, nullptr);
  EXPECT_EQ(FinishWithKeys(hWizard, L"X"), "Maximize/Restore Current Window");
  ASSERT_TRUE(WaitUntilKeysAreTaken(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'X'));

  TargetWindow target;
  ASSERT_TRUE(e2e::Activate(target.Hwnd()));
  ASSERT_FALSE(IsZoomed(target.Hwnd()));
  ASSERT_TRUE(e2e::PressHotKey(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'X'));
  EXPECT_TRUE(e2e::WaitUntil([&] { return IsZoomed(target.Hwnd()) != FALSE; })) << "maximized";
  ASSERT_TRUE(e2e::PressHotKey(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'X'));
  EXPECT_TRUE(e2e::WaitUntil([&] { return IsZoomed(target.Hwnd()) == FALSE; })) << "restored";
}

}  // namespace
}  // namespace groups_test
