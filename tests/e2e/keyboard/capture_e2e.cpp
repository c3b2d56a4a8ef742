// The Keys page's capture box takes every key and combination but Tab and Enter while it
// has the focus: Alt with a letter that the wizard or the sheet uses as a mnemonic, Alt+F4,
// F10 and Alt+Space are captured as keys, and none of them acts on the wizard or the sheet.
// Real input (SendInput) into the real tavrin.exe.
#include "keyboard_fixture.h"

#include <cstring>

#include "store/actiontypes.h"

namespace keyboard_test {
namespace {

struct CapturedKey {
  std::vector<WORD> keys;  // pressed in order, released in reverse
  const char* lpszText;    // what the capture box shows then
};

class CaptureBoxTest : public RealProgramTest {
 protected:
  // Presses the keys in the focused capture box and waits until the box shows `text`, then
  // until the program has read everything that the keys left in its queue.
  void PressInBox(HWND hPage, const CapturedKey& key) {
    ASSERT_TRUE(e2e::PressKeys(key.keys));
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ControlText(hPage, kCaptureBox) == key.lpszText; }))
        << key.lpszText << ": the box shows " << e2e::ControlText(hPage, kCaptureBox);
    WaitForProgramLoop();
    WaitForProgramLoop();
  }
  bool IsMenuOpen() {
    for (HWND hWnd : e2e::FindTopWindows("#32768", nullptr, m_program.Pid())) {
      if (IsWindowVisible(hWnd)) return true;
    }
    return false;
  }
};

// Combinations that the wizard's or the sheet's dialog manager or the window manager would
// take for themselves if they saw them.
const CapturedKey kSystemKeys[] = {
    {{VK_MENU, 'N'}, "Alt + N"},          // "&Next >"
    {{VK_MENU, 'B'}, "Alt + B"},          // "< &Back"
    {{VK_MENU, VK_F4}, "Alt + F4"},       // closes a window
    {{VK_F10}, "F10"},                    // the menu key
    {{VK_MENU, VK_SPACE}, "Alt + Spacebar"},  // the window menu
    {{VK_CONTROL, VK_MENU, 'N'}, "Ctrl + Alt + N"},
    {{VK_MENU, VK_SHIFT, 'B'}, "Alt + Shift + B"},
};

TEST_F(CaptureBoxTest, InTheWizardAltWithTheLettersOfNextAndBackIsAKeyAndMovesNothing) {
  Start({});
  HWND hWizard = OpenWizard();
  ASSERT_NE(hWizard, nullptr);
  ASSERT_NE(ChooseType(hWizard, "Start Screen Saver"), nullptr);
  PressButton(hWizard, PSBTN_NEXT);
  HWND hPage = WaitForPageWith(hWizard, kCaptureBox);
  ASSERT_NE(hPage, nullptr);
  HWND hBox = GetDlgItem(hPage, kCaptureBox);
  ASSERT_TRUE(FocusControl(hWizard, hBox));
  WaitForProgramLoop();

  for (const CapturedKey& key : kSystemKeys) {
    PressInBox(hPage, key);
    EXPECT_EQ(CurrentPage(hWizard), hPage) << key.lpszText << " has left the Keys page";
    EXPECT_TRUE(IsWindowVisible(hWizard)) << key.lpszText << " has closed the wizard";
    EXPECT_EQ(FocusOf(hWizard), hBox) << key.lpszText << " has moved the focus";
    EXPECT_FALSE(IsMenuOpen()) << key.lpszText << " has opened a menu";
    if (IsMenuOpen()) e2e::PressKey(VK_ESCAPE);
  }
  // The key list and the check boxes follow the last key pressed.
  EXPECT_EQ(SendMessageA(GetDlgItem(hPage, 2007), BM_GETCHECK, 0, 0), BST_CHECKED) << "Alt";
  EXPECT_EQ(SendMessageA(GetDlgItem(hPage, 2008), BM_GETCHECK, 0, 0), BST_CHECKED) << "Shift";
  EXPECT_EQ(SendMessageA(GetDlgItem(hPage, kKeyList), LB_GETCURSEL, 0, 0), 1) << "B";

  // Away from the box the wizard's mnemonics work again: Alt+B from the key list goes back.
  ASSERT_TRUE(FocusControl(hWizard, GetDlgItem(hPage, kKeyList)));
  WaitForProgramLoop();
  ASSERT_TRUE(e2e::PressKeys({VK_MENU, 'B'}));
  EXPECT_TRUE(e2e::WaitUntil([&] { return CurrentPage(hWizard) != hPage; })) << "Alt+B outside the box is Back";
}

TEST_F(CaptureBoxTest, InThePropertySheetAltAIsAKeyAndAppliesNothing) {
  Start({RecordOfType(kTypeStartScreenSaver, "Screen Saver", MOD_CONTROL | MOD_ALT, 'S')});
  HWND hSheet = OpenSheet(0);
  ASSERT_NE(hSheet, nullptr);
  HWND hPage = ShowTab(hSheet, 1, kCaptureBox);
  ASSERT_NE(hPage, nullptr);
  HWND hBox = GetDlgItem(hPage, kCaptureBox);
  ASSERT_TRUE(FocusControl(hSheet, hBox));
  WaitForProgramLoop();
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(hSheet, kApplyButton))) << "opening the Keys tab marks the sheet changed";
  const std::vector<std::uint8_t> before = DataFileBytes();

  const CapturedKey kSheetKeys[] = {
      {{VK_MENU, 'A'}, "Alt + A"},                     // "&Apply"
      {{VK_CONTROL, VK_NEXT}, "Ctrl + Page Down"},     // the sheet's next tab
      {{VK_CONTROL, VK_PRIOR}, "Ctrl + Page Up"},      // the sheet's previous tab
      {{VK_MENU, VK_F4}, "Alt + F4"},
  };
  for (const CapturedKey& key : kSheetKeys) {
    PressInBox(hPage, key);
    EXPECT_EQ(CurrentPage(hSheet), hPage) << key.lpszText << " has changed the tab";
    EXPECT_TRUE(IsWindowVisible(hSheet)) << key.lpszText << " has closed the sheet";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hSheet, kApplyButton))) << key.lpszText << " has applied";
    EXPECT_EQ(FocusOf(hSheet), hBox) << key.lpszText << " has moved the focus";
  }
  EXPECT_EQ(DataFileBytes(), before) << "nothing written before OK or Apply";

  // Enter alone is still OK: the last key pressed is stored.
  ASSERT_TRUE(e2e::PressKey(VK_RETURN));
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  const std::vector<std::uint8_t> after = DataFileBytes();
  ASSERT_GE(after.size(), sizeof(DATAFILE_HEADER) + sizeof(HOTKEY_RECORD));
  HOTKEY_RECORD stRecord{};
  std::memcpy(&stRecord, after.data() + sizeof(DATAFILE_HEADER), sizeof stRecord);
  EXPECT_EQ(stRecord.uModifiers, static_cast<std::uint32_t>(MOD_ALT));
  EXPECT_EQ(stRecord.uVirtualKey, static_cast<std::uint32_t>(VK_F4));
}

}  // namespace
}  // namespace keyboard_test
