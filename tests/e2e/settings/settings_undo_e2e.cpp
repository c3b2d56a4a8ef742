// The Edit menu of the settings program, in process as in settings_e2e.cpp: Undo and Redo named
// after the change they would take back or make again, greyed when there is none, the same two
// items on the list's background menu, and Ctrl+Z and Ctrl+Y keeping their meaning in a text
// box. Undo and Redo themselves, byte for byte on the real tavrin.exe: tests/e2e/undo.
#include "fixture.h"

#include "settings/changes.h"

namespace settings_test {
namespace {

std::string ItemText(HMENU hMenu, UINT uId) {
  char szText[128] = {};
  GetMenuStringA(hMenu, uId, szText, sizeof szText, MF_BYCOMMAND);
  return szText;
}
bool IsGreyed(HMENU hMenu, UINT uId) { return (GetMenuState(hMenu, uId, MF_BYCOMMAND) & MF_GRAYED) != 0; }

class EditMenuTest : public SettingsTest {
 protected:
  // The menu bar as the user opens it.
  HMENU OpenedMenu() {
    HMENU hMenu = GetMenu(m_program.Main());
    SendMessageA(m_program.Main(), WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
    return hMenu;
  }
  // Space on the focused item, as the list takes it: the shortcut switched on or off.
  void PressSpaceInTheList() {
    NMLVKEYDOWN stKey{};
    stKey.hdr.code = LVN_KEYDOWN;
    stKey.wVKey = VK_SPACE;
    SendListNotify(m_program, &stKey.hdr);
  }
};

TEST_F(EditMenuTest, UndoAndRedoNameTheChangeAndAreGreyedWhenThereIsNone) {
  StartWith(FourRecords());
  HMENU hMenu = OpenedMenu();
  EXPECT_EQ(ItemText(hMenu, IDC_UNDO), "&Undo\tCtrl+Z");
  EXPECT_EQ(ItemText(hMenu, IDC_REDO), "&Redo\tCtrl+Y");
  EXPECT_TRUE(IsGreyed(hMenu, IDC_UNDO));
  EXPECT_TRUE(IsGreyed(hMenu, IDC_REDO));

  m_program.Select({1});
  const bool bEnabledBefore = GetRecordByNumber(1)->bEnabled != 0;
  PressSpaceInTheList();
  ASSERT_NE(GetRecordByNumber(1)->bEnabled != 0, bEnabledBefore);
  const char* lpszSwitch = bEnabledBefore ? "Switch Off" : "Switch On";
  hMenu = OpenedMenu();
  EXPECT_EQ(ItemText(hMenu, IDC_UNDO), std::string("&Undo ") + lpszSwitch + "\tCtrl+Z");
  EXPECT_FALSE(IsGreyed(hMenu, IDC_UNDO));
  EXPECT_TRUE(IsGreyed(hMenu, IDC_REDO));

  m_program.Command(IDC_UNDO);
  EXPECT_EQ(GetRecordByNumber(1)->bEnabled != 0, bEnabledBefore);
  hMenu = OpenedMenu();
  EXPECT_EQ(ItemText(hMenu, IDC_UNDO), "&Undo\tCtrl+Z");
  EXPECT_TRUE(IsGreyed(hMenu, IDC_UNDO));
  EXPECT_EQ(ItemText(hMenu, IDC_REDO), std::string("&Redo ") + lpszSwitch + "\tCtrl+Y");
  EXPECT_FALSE(IsGreyed(hMenu, IDC_REDO));

  m_program.Command(IDC_REDO);
  EXPECT_NE(GetRecordByNumber(1)->bEnabled != 0, bEnabledBefore);
  // A new change clears what Redo had.
  m_program.Command(IDC_UNDO);
  m_program.Select({2});
  PressSpaceInTheList();
  hMenu = OpenedMenu();
  EXPECT_TRUE(IsGreyed(hMenu, IDC_REDO));
  EXPECT_EQ(ItemText(hMenu, IDC_REDO), "&Redo\tCtrl+Y");
  // The hints of the status bar.
  char szHint[256] = {};
  GetMenuHintText(IDC_UNDO, szHint, sizeof szHint);
  EXPECT_STREQ(szHint, "Takes back the last change of your shortcuts.");
  GetMenuHintText(IDC_REDO, szHint, sizeof szHint);
  EXPECT_STREQ(szHint, "Makes the last change you took back again.");
}

// The list's background menu (no item selected) has Undo and Redo too, in the same state.
TEST_F(EditMenuTest, TheListsBackgroundMenuHasUndoAndRedo) {
  StartWith(FourRecords());
  m_program.Select({0});
  PressSpaceInTheList();
  m_program.Select({});
  PostMessageA(m_program.Main(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_program.List()), -1);
  HWND hPopup = nullptr;
  ASSERT_TRUE(e2e::WaitUntil([&] { return (hPopup = FindWindowA("#32768", nullptr)) != nullptr; }));
  HMENU hMenu = reinterpret_cast<HMENU>(SendMessageA(hPopup, MN_GETHMENU, 0, 0));
  ASSERT_TRUE(hMenu);
  EXPECT_EQ(ItemText(hMenu, IDC_UNDO), std::string("&Undo ") + (GetRecordByNumber(0)->bEnabled ? "Switch On" : "Switch Off") +
                                           "\tCtrl+Z");
  EXPECT_FALSE(IsGreyed(hMenu, IDC_UNDO));
  EXPECT_EQ(ItemText(hMenu, IDC_REDO), "&Redo\tCtrl+Y");
  EXPECT_TRUE(IsGreyed(hMenu, IDC_REDO));
  PostMessageA(m_program.Main(), WM_CANCELMODE, 0, 0);
  EXPECT_TRUE(e2e::WaitForWindowGone(hPopup));
}

// In the search box, Ctrl+Z takes back what was typed there, not the last change of the file.
TEST_F(EditMenuTest, CtrlZInTheSearchBoxUndoesTheTyping) {
  StartWith(FourRecords());
  m_program.Select({3});
  PressSpaceInTheList();
  const std::string changed = ReadShared(m_dataPath);
  ASSERT_TRUE(e2e::Activate(m_program.Main()));
  m_program.PostCommand(IDC_FINDSHORTCUT);
  ASSERT_TRUE(e2e::WaitUntil([] {
    GUITHREADINFO stInfo{};
    stInfo.cbSize = sizeof stInfo;
    return GetGUIThreadInfo(GetWindowThreadProcessId(g_hSearchBox, nullptr), &stInfo) && stInfo.hwndFocus == g_hSearchBox;
  }));
  ASSERT_TRUE(e2e::TypeText("gam"));
  ASSERT_TRUE(e2e::WaitUntil([] { return e2e::TextOf(g_hSearchBox) == "gam"; }));
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, 'Z'}));
  EXPECT_TRUE(e2e::WaitUntil([] { return e2e::TextOf(g_hSearchBox).empty(); })) << e2e::TextOf(g_hSearchBox);
  EXPECT_TRUE(ReadShared(m_dataPath) == changed) << "Ctrl+Z in the search box took back the change";
  EXPECT_TRUE(CanUndoChange());
}

}  // namespace
}  // namespace settings_test
