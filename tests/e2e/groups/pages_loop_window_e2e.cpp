// The whole road for the Text, Window Control and Media Keys actions: a shortcut made in the
// wizard, run by the real tavrexec.exe on the window in front, a window of the test's own, or
// on the keyboard's input, which a hook of the test records.
#include <gtest/gtest.h>

#include "../exmedia/key_recorder.h"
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

TEST_F(PagesLoop, MediaKeyMadeInTheWizardIsTypedPastTheHeldModifiers) {
  StartWith({});
  StartExecutor();
  HWND hPage = nullptr;
  HWND hWizard = OpenWizardOnType(m_program, "Media Keys", 4301, &hPage);
  ASSERT_NE(hPage, nullptr);
  Perform(hPage, Op{OpKind::Select, 4301, 1});  // "Next Track"
  EXPECT_EQ(FinishWithKeys(hWizard, L"N"), "Media - Next Track");
  ASSERT_TRUE(WaitUntilKeysAreTaken(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'N'));

  key_recorder::KeyRecorder recorder;
  ASSERT_TRUE(recorder.IsHooked());
  using key_recorder::MarkedKey;
  // Held as a user holds them, until the executor has typed its keys.
  ASSERT_TRUE(key_recorder::SendMarked({MarkedKey(VK_CONTROL, false), MarkedKey(VK_MENU, false),
                                        MarkedKey(VK_SHIFT, false), MarkedKey('N', false), MarkedKey('N', true)}));
  const std::vector<std::string> expected = {"Ctrl up",   "Ctrl down",  "Ctrl up",   "Alt up",
                                             "Shift up",  "Next Track down (extended)", "Next Track up (extended)",
                                             "Alt down",  "Shift down", "Ctrl down"};
  e2e::WaitUntil([&] { return recorder.Keys().size() >= expected.size(); });
  const std::vector<std::string> typed = recorder.Keys();
  ASSERT_TRUE(key_recorder::SendMarked({MarkedKey(VK_SHIFT, true), MarkedKey(VK_MENU, true),
                                        MarkedKey(VK_CONTROL, true)}));
  EXPECT_EQ(typed, expected);
}

}  // namespace
}  // namespace groups_test
