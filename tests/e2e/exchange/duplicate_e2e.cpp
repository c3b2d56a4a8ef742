// File > Duplicate Shortcut (Ctrl+D) on the real tavrin.exe: a switched-off copy named "Copy of
// NAME", cut to 255 characters, appended and selected, with its property sheet open.
#include <gtest/gtest.h>

#include <prsht.h>

#include "exchange_fixture.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"

namespace exchange_test {
namespace {

constexpr UINT kCtrlAlt = MOD_CONTROL | MOD_ALT;

class DuplicateTest : public ExchangeTest {
 protected:
  // Ctrl+D on the main window, or the item's menu (Shift+F10, then its mnemonic); the copy's
  // property sheet, which the test closes again.
  void DuplicateWithKeys(const std::string& copyName, bool bFromMenu = false) {
    ASSERT_TRUE(e2e::Activate(m_hMain));
    if (bFromMenu) {
      ASSERT_TRUE(e2e::PressKeys({VK_SHIFT, VK_F10}));
      ASSERT_TRUE(e2e::WaitUntil([&] {
        for (HWND hMenu : e2e::FindTopWindows("#32768", nullptr, m_tavrin.Pid())) {
          if (IsWindowVisible(hMenu)) return true;
        }
        return false;
      }));
      // The menu takes keys once its loop runs: the loop answers a sent message.
      ASSERT_TRUE(e2e::SendWithTimeout(m_hMain, WM_NULL, 0, 0));
      ASSERT_TRUE(e2e::PressKey('U'));
    } else {
      ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, 'D'}));
    }
    HWND hSheet = e2e::WaitForWindow("#32770", copyName.c_str(), e2e::kDefaultTimeoutMs, m_tavrin.Pid(), true);
    ASSERT_NE(hSheet, nullptr) << "no property sheet of \"" << copyName << "\"";
    PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
    WaitIdle();
  }
};

TEST_F(DuplicateTest, CtrlDAndTheItemsMenuAppendASwitchedOffCopyAndOpenItsSheet) {
  const std::string longName(250, 'L');
  std::vector<TestRecord> records = {
      Rec("Notepad", 1, kCtrlAlt, 'N', GUID_STARTPROGRAM, EncodeStartProgram(1, "notepad.exe", "C:\\")),
      Rec(longName, 1, MOD_WIN, 'L', GUID_WINDOWSIZING, EncodeActionValue(2)),
  };
  StartWith(BuildDataFile(records));
  ASSERT_FALSE(HasFatalFailure());

  ASSERT_TRUE(SelectItems(m_hList, {0}));
  DuplicateWithKeys("Copy of Notepad");
  ASSERT_FALSE(HasFatalFailure());
  TestRecord copy = records[0];
  copy.name = "Copy of Notepad";
  copy.enabled = 0;
  records.push_back(copy);
  EXPECT_EQ(ReadDataFile(), AsString(BuildDataFile(records)));
  EXPECT_EQ(m_pExecutor->Reloads(), 1);
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{"Copy of Notepad"});
  EXPECT_EQ(e2e::ListViewItemState(m_hList, 2, LVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1)));

  // "Copy of " and the 250 characters make 258: the name is cut to 255. From the item's menu.
  ASSERT_TRUE(SelectItems(m_hList, {1}));
  const std::string cutName = "Copy of " + longName.substr(0, 247);
  DuplicateWithKeys("Copy of LLLL", true);
  ASSERT_FALSE(HasFatalFailure());
  copy = records[1];
  copy.name = cutName;
  copy.enabled = 0;
  records.push_back(copy);
  EXPECT_EQ(ReadDataFile(), AsString(BuildDataFile(records)));
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{cutName});

  // Two selected: nothing to duplicate.
  ASSERT_TRUE(SelectItems(m_hList, {0, 1}));
  ASSERT_TRUE(e2e::Activate(m_hMain));
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, 'D'}));
  // Keys are taken in turn: once End has moved the focus, Ctrl+D has been handled.
  ASSERT_TRUE(e2e::PressKey(VK_END));
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemState(m_hList, 3, LVIS_FOCUSED) != 0; }));
  WaitIdle();
  EXPECT_EQ(e2e::ListViewItemCount(m_hList), 4);
  EXPECT_TRUE(e2e::FindTopWindows("#32770", nullptr, m_tavrin.Pid()).empty());
  EXPECT_EQ(ReadDataFile(), AsString(BuildDataFile(records)));
  EXPECT_EQ(m_pExecutor->Reloads(), 2);

  // Undo takes the last copy back.
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, 'Z'}));
  records.pop_back();
  EXPECT_TRUE(e2e::WaitUntil([&] { return ReadDataFile() == AsString(BuildDataFile(records)); }));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemCount(m_hList) == 3; }));
}

}  // namespace
}  // namespace exchange_test
