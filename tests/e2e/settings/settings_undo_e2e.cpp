// The Edit menu of the settings program, in process as in settings_e2e.cpp: Undo and Redo named
// after the change they would take back or make again, greyed when there is none, the same two
// items on the list's background menu, and Ctrl+Z and Ctrl+Y keeping their meaning in a text
// box. Undo and Redo themselves, byte for byte on the real tavrin.exe: tests/e2e/undo.
#include "fixture.h"

#include "settings/changes.h"
#include "store/win/records_seam.h"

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

// The same in a name being edited in the list: Ctrl+Z takes back the typing, the rename that is
// then finished is the change, and Ctrl+Z after it takes the rename back.
TEST_F(EditMenuTest, CtrlZInANameBeingEditedUndoesTheTyping) {
  StartWith(FourRecords());
  m_program.Select({0});
  PressSpaceInTheList();
  const std::string switched = ReadShared(m_dataPath);
  const std::string oldName = GetRecordByNumber(0)->szDescription;
  ASSERT_TRUE(e2e::Activate(m_program.Main()));
  m_program.PostCommand(IDC_RENAMESHORTCUT);
  HWND hEdit = nullptr;
  ASSERT_TRUE(e2e::WaitUntil([&] {
    return (hEdit = reinterpret_cast<HWND>(SendMessageA(m_program.List(), LVM_GETEDITCONTROL, 0, 0))) != nullptr;
  }));
  ASSERT_TRUE(e2e::WaitUntil([&] {
    GUITHREADINFO stInfo{};
    stInfo.cbSize = sizeof stInfo;
    return GetGUIThreadInfo(GetWindowThreadProcessId(hEdit, nullptr), &stInfo) && stInfo.hwndFocus == hEdit;
  }));
  ASSERT_TRUE(e2e::PressKey(VK_END));
  ASSERT_TRUE(e2e::TypeText("xyz"));
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::TextOf(hEdit) == oldName + "xyz"; })) << e2e::TextOf(hEdit);
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, 'Z'}));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::TextOf(hEdit) == oldName; })) << e2e::TextOf(hEdit);
  EXPECT_TRUE(ReadShared(m_dataPath) == switched) << "Ctrl+Z in the name box took back the change";
  ASSERT_TRUE(e2e::TypeText("2"));
  ASSERT_TRUE(e2e::PressKey(VK_RETURN));
  ASSERT_TRUE(e2e::WaitUntil([&] { return std::string(GetRecordByNumber(0)->szDescription) == oldName + "2"; }));
  EXPECT_STREQ(UndoChangeLabel(), "Rename");
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, 'Z'}));
  EXPECT_TRUE(e2e::WaitUntil([&] { return ReadShared(m_dataPath) == switched; }));
}

// An undo the disk refuses: the user is told once, the file stays as it is, the change can
// still be undone, and is once the disk takes writes again.
std::vector<std::string>* gs_pMessages = nullptr;
int WINAPI RecordStoreMessage(HWND, LPCSTR lpszText, LPCSTR, UINT) {
  if (gs_pMessages) gs_pMessages->push_back(lpszText ? lpszText : "");
  return IDOK;
}
bool gs_bFailNextWrite = false;
BOOL WINAPI FailNextDataWrite(HANDLE h, LPCVOID lpData, DWORD cb, LPDWORD lpcbWritten, LPOVERLAPPED lpAt) {
  if (gs_bFailNextWrite && h == g_hDataFile) {
    gs_bFailNextWrite = false;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return WriteFile(h, lpData, cb, lpcbWritten, lpAt);
}

TEST_F(EditMenuTest, RefusedUndoKeepsTheChangeToUndo) {
  StartWith(FourRecords());
  const std::string before = ReadShared(m_dataPath);
  m_program.Select({1});
  PressSpaceInTheList();
  const std::string after = ReadShared(m_dataPath);
  ASSERT_FALSE(after == before);
  std::vector<std::string> messages;
  gs_pMessages = &messages;
  g_stRecordStoreCalls.pfnMessageBoxA = &RecordStoreMessage;
  g_stRecordStoreCalls.pfnWriteFile = &FailNextDataWrite;
  gs_bFailNextWrite = true;
  m_program.Command(IDC_UNDO);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(ReadShared(m_dataPath) == after);
  EXPECT_TRUE(CanUndoChange());
  EXPECT_FALSE(CanRedoChange());
  m_program.Command(IDC_UNDO);
  EXPECT_TRUE(ReadShared(m_dataPath) == before);
  EXPECT_EQ(messages.size(), 1u);
  g_stRecordStoreCalls = DefaultRecordStoreCalls();
  gs_pMessages = nullptr;
}

}  // namespace
}  // namespace settings_test
