// The page behaviours that are not a row of the table: the Paste Date/Time groups and
// preview, the Dock Window buttons, the trackbar texts, dropped files, the display modes.
#include <gtest/gtest.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "pages_host.h"
#include "resources/tavrin_ids.h"
#include "target_window.h"
#include "settings/psheet.h"
#include "store/data.h"

namespace groups_test {
namespace {

class PagesBehaviour : public settings_test::SettingsTest {
 protected:
  // A new shortcut's settings page of this type, in the wizard.
  HWND OpenNew(const char* lpszTypeText, int nPageCtrlId) {
    HWND hPage = nullptr;
    m_hWizard = OpenWizardOnType(m_program, lpszTypeText, nPageCtrlId, &hPage);
    return hPage;
  }
  void TearDown() override {
    CancelOpenSheets();
    settings_test::SettingsTest::TearDown();
  }
  // The working copy's action value once the page has been left (the wizard's Next).
  std::string LeaveAndReadBlock() {
    PressButton(m_hWizard, PSBTN_NEXT);
    if (WaitForPageWith(m_hWizard, 2001) == nullptr) return "<page not left>";
    if (g_lpObjectDataToEdit == nullptr) return "<no block>";
    return std::string(static_cast<const char*>(g_lpObjectDataToEdit), g_lpstRecordToEdit->dwActionDataSize);
  }
  HWND m_hWizard = nullptr;
};

std::string DateText(DWORD dwFlags) {
  char sz[64] = "";
  GetDateFormatA(LOCALE_USER_DEFAULT, dwFlags, nullptr, nullptr, sz, sizeof sz);
  return sz;
}
std::string TimeText(DWORD dwFlags) {
  char sz[64] = "";
  GetTimeFormatA(LOCALE_USER_DEFAULT, dwFlags, nullptr, nullptr, sz, sizeof sz);
  return sz;
}

// The preview after a click equals `compose()` at the moment before or after it (a second
// may turn between them).
template <typename Compose>
void ExpectPreviewAfterClick(HWND hPage, int nButton, Compose compose) {
  const std::string before = compose();
  SendDlgItemMessageA(hPage, nButton, BM_CLICK, 0, 0);
  const std::string after = compose();
  const std::string preview = e2e::ControlText(hPage, 3814);
  EXPECT_TRUE(preview == before || preview == after)
      << "after clicking " << nButton << ": preview \"" << preview << "\", expected \"" << after << "\"";
}

TEST_F(PagesBehaviour, DateTimeGroupsFollowTheGeneralChoiceAndThePreviewShowsWhatIsPasted) {
  StartWith({});
  HWND hPage = OpenNew("Paste Current Date/Time", 3802);
  ASSERT_NE(hPage, nullptr);
  SavePageScreenshot("behaviour.PasteDateTime");
  // A new shortcut: time with seconds, a line break, the long date.
  const std::string preview = e2e::ControlText(hPage, 3814);
  const std::string expectedNow = TimeText(0) + "\r\n" + DateText(DATE_LONGDATE);
  EXPECT_TRUE(preview == expectedNow || preview.size() == expectedNow.size()) << preview;

  ExpectPreviewAfterClick(hPage, 3803, [] { return DateText(DATE_LONGDATE); });
  for (int id : {3805, 3806, 3807, 3811, 3812}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hPage, id))) << id;
  for (int id : {3808, 3809, 3810}) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hPage, id))) << id;

  // Both again: every group enabled, the other groups' choices kept.
  ExpectPreviewAfterClick(hPage, 3802, [] { return TimeText(0) + "\r\n" + DateText(DATE_LONGDATE); });
  for (int id = 3805; id <= 3812; ++id) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hPage, id))) << id;
  EXPECT_EQ(ControlState(hPage, 3807), "[x]");
  EXPECT_EQ(ControlState(hPage, 3809), "[x]");

  // One line and the short date: the time, one space, the date.
  ExpectPreviewAfterClick(hPage, 3806, [] { return TimeText(0) + " " + DateText(DATE_LONGDATE); });
  ExpectPreviewAfterClick(hPage, 3810, [] { return TimeText(0) + " " + DateText(DATE_SHORTDATE); });

  // Time only without seconds: bit 4 without bits 1 and 3; bits 0 and 2 as last chosen
  // (short date: 0, one line: 0).
  ExpectPreviewAfterClick(hPage, 3804, [] { return TimeText(0); });
  for (int id = 3805; id <= 3810; ++id) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hPage, id))) << id;
  ExpectPreviewAfterClick(hPage, 3812, [] { return TimeText(TIME_NOSECONDS); });
  EXPECT_EQ(LeaveAndReadBlock(), Value(0x10));
}

TEST_F(PagesBehaviour, DockWindowRadioButtonsChooseTheirList) {
  StartWith({});
  HWND hPage = OpenNew("Dock Current Window", 3151);
  ASSERT_NE(hPage, nullptr);
  EXPECT_EQ(e2e::ComboBoxItems(GetDlgItem(hPage, 3152)),
            (std::vector<std::string>{"Top - Left", "Top - Right", "Bottom - Left", "Bottom - Right"}));
  EXPECT_EQ(e2e::ComboBoxItems(GetDlgItem(hPage, 3154)),
            (std::vector<std::string>{"Left", "Right", "Top", "Bottom"}));
  SendDlgItemMessageA(hPage, 3153, BM_CLICK, 0, 0);
  EXPECT_EQ(ControlState(hPage, 3151), "[ ]");
  EXPECT_EQ(ControlState(hPage, 3153), "[x]");
  EXPECT_EQ(ControlState(hPage, 3152), "Top - Left (disabled)");
  EXPECT_EQ(ControlState(hPage, 3154), "Left");
  Perform(hPage, {OpKind::Select, 3154, 3});
  SendDlgItemMessageA(hPage, 3151, BM_CLICK, 0, 0);
  EXPECT_EQ(ControlState(hPage, 3151), "[x]");
  EXPECT_EQ(ControlState(hPage, 3153), "[ ]");
  EXPECT_EQ(ControlState(hPage, 3152), "Top - Left");
  EXPECT_EQ(ControlState(hPage, 3154), "Bottom (disabled)");
  Perform(hPage, {OpKind::Select, 3152, 3});
  EXPECT_EQ(LeaveAndReadBlock(), Value(3));
}

TEST_F(PagesBehaviour, TrackbarTextsShowSecondsAndPercent) {
  StartWith({});
  HWND hPage = OpenNew("Start Screen Saver", 3352);
  ASSERT_NE(hPage, nullptr);
  const std::pair<int, const char*> delays[] = {{0, "0 sec"},    {5, "0.05 sec"}, {50, "0.5 sec"}, {100, "1 sec"},
                                                {110, "1.1 sec"}, {125, "1.25 sec"}, {200, "2 sec"}};
  for (const auto& [nPosition, lpszText] : delays) {
    Perform(hPage, {OpKind::Track, 3352, nPosition});
    EXPECT_EQ(e2e::ControlText(hPage, 3353), lpszText) << nPosition;
  }
  EXPECT_EQ(SendDlgItemMessageA(hPage, 3352, TBM_GETRANGEMAX, 0, 0), 200);
  EXPECT_EQ(LeaveAndReadBlock(), Value(200));
  PressButton(m_hWizard, PSBTN_CANCEL);
  e2e::WaitForWindowGone(m_hWizard);

  hPage = OpenNew("Volume Control", 3652);
  ASSERT_NE(hPage, nullptr);
  const std::pair<int, const char*> steps[] = {{0, "0%"}, {10, "10%"}, {25, "25%"}, {100, "100%"}};
  for (const auto& [nPosition, lpszText] : steps) {
    Perform(hPage, {OpKind::Track, 3652, nPosition});
    EXPECT_EQ(e2e::ControlText(hPage, 3653), lpszText) << nPosition;
  }
  Perform(hPage, {OpKind::Track, 3652, 0});
  EXPECT_EQ(LeaveAndReadBlock(), Value(0));  // "Raise Volume" by nothing
}

// Drops files on a page as the shell does: a DROPFILES block in a WM_DROPFILES.
void DropFile(HWND hPage, const std::string& path) {
  const std::size_t cbBlock = sizeof(DROPFILES) + path.size() + 2;
  HGLOBAL hDrop = GlobalAlloc(GHND, cbBlock);
  auto* lpDrop = static_cast<DROPFILES*>(GlobalLock(hDrop));
  lpDrop->pFiles = sizeof(DROPFILES);
  lpDrop->fWide = FALSE;
  std::memcpy(reinterpret_cast<char*>(lpDrop) + sizeof(DROPFILES), path.c_str(), path.size());
  GlobalUnlock(hDrop);
  SendMessageA(hPage, WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0);  // the page finishes the drop
}

TEST_F(PagesBehaviour, DroppedInternetShortcutFillsTheAddressAndOtherFilesChangeNothing) {
  StartWith({});
  const std::string folder = e2e::MakeFreshFolder("groups.Drops");
  const std::string urlFile = folder + "Example Site.url";
  const std::string textFile = folder + "notes.txt";
  ASSERT_TRUE(e2e::WriteFileBytes(urlFile, "[DEFAULT]\r\nBASEURL=http://wrong.example/\r\n[InternetShortcut]\r\n"
                                           "URL=http://www.example.com/dropped?a=1\r\nIconIndex=0\r\n"));
  ASSERT_TRUE(e2e::WriteFileBytes(textFile, "URL=http://not.an.internet.shortcut/\r\nhello\r\n"));

  HWND hPage = OpenNew("Open Web Document", 3002);
  ASSERT_NE(hPage, nullptr);
  EXPECT_TRUE(GetWindowLongA(hPage, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  DropFile(hPage, textFile);
  EXPECT_EQ(e2e::ControlText(hPage, 3002), "");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_hWizard, kNextButton)));
  DropFile(hPage, urlFile);
  EXPECT_EQ(e2e::ControlText(hPage, 3002), "http://www.example.com/dropped?a=1");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_hWizard, kNextButton)));  // the drop is a change
  DropFile(hPage, textFile);
  EXPECT_EQ(e2e::ControlText(hPage, 3002), "http://www.example.com/dropped?a=1");
  EXPECT_EQ(LeaveAndReadBlock(), Value(0) + Texts({"http://www.example.com/dropped?a=1"}));
  PressButton(m_hWizard, PSBTN_CANCEL);
  e2e::WaitForWindowGone(m_hWizard);

  // The text page puts a dropped address in at the caret; a text file adds nothing.
  hPage = OpenNew("Paste Text", 3501);
  ASSERT_NE(hPage, nullptr);
  SetWindowTextA(GetDlgItem(hPage, 3501), "Visit  today");
  SendDlgItemMessageA(hPage, 3501, EM_SETSEL, 6, 6);
  DropFile(hPage, urlFile);
  DropFile(hPage, textFile);
  EXPECT_EQ(e2e::ControlText(hPage, 3501), "Visit http://www.example.com/dropped?a=1 today");
}

TEST_F(PagesBehaviour, TextBoxesTakeTheStoredLimits) {
  StartWith({});
  HWND hPage = OpenNew("Open Web Document", 3002);
  ASSERT_NE(hPage, nullptr);
  EXPECT_EQ(SendDlgItemMessageA(hPage, 3002, EM_GETLIMITTEXT, 0, 0), 1023);
  // A longer address than the box takes is cut to it.
  SetFocus(GetDlgItem(hPage, 3002));
  SendDlgItemMessageA(hPage, 3002, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(std::string(1100, 'a').c_str()));
  EXPECT_EQ(e2e::ControlText(hPage, 3002).size(), 1023u);
  PressButton(m_hWizard, PSBTN_CANCEL);
  e2e::WaitForWindowGone(m_hWizard);

  hPage = OpenNew("Paste Text", 3501);
  ASSERT_NE(hPage, nullptr);
  EXPECT_EQ(SendDlgItemMessageA(hPage, 3501, EM_GETLIMITTEXT, 0, 0), 0xFFFFF);
  // A text of blanks is a text: Next follows the untrimmed box.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_hWizard, kNextButton)));
  Perform(hPage, {OpKind::Text, 3501, 0, "   "});
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_hWizard, kNextButton)));
  Perform(hPage, {OpKind::Text, 3501, 0, ""});
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_hWizard, kNextButton)));
}

TEST_F(PagesBehaviour, TabbingIntoThePasteTextBoxLeavesTheCaretAtTheStart) {
  StartWith({settings_test::Rec("paste", 1, MOD_CONTROL | MOD_ALT, 'P', GUID_PASTETEXT,
                                EncodePasteText("first\r\nsecond"))});
  HWND hPage = nullptr;
  HWND hSheet = OpenSheetOnSettings(m_program, 3501, &hPage);
  ASSERT_NE(hPage, nullptr);
  EXPECT_EQ(e2e::ControlText(hPage, 3501), "first\r\nsecond");
  // The dialog manager selects a box's whole text when the focus moves to it by Tab.
  SendMessageA(hPage, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hPage, 3501)), TRUE);
  DWORD dwStart = 99, dwEnd = 99;
  SendDlgItemMessageA(hPage, 3501, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
  EXPECT_EQ(dwStart, 0u);
  EXPECT_EQ(dwEnd, 0u);
  EXPECT_FALSE(IsApplyEnabled(hSheet));
  CloseSheet(hSheet);
}

// The window that has the keyboard focus, and whether a window holds the mouse capture,
// on the thread of `hWnd`.
GUITHREADINFO ThreadInfoOf(HWND hWnd) {
  GUITHREADINFO stInfo{};
  stInfo.cbSize = sizeof stInfo;
  GetGUIThreadInfo(GetWindowThreadProcessId(hWnd, nullptr), &stInfo);
  return stInfo;
}

// The selection of an edit box as (start, end).
std::pair<DWORD, DWORD> SelectionOf(HWND hBox) {
  DWORD dwStart = 99, dwEnd = 99;
  SendMessageA(hBox, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
  return {dwStart, dwEnd};
}

// The property sheet of a stored Paste Text shortcut, in front, on its text box.
class PasteTextCaret : public PagesBehaviour {
 protected:
  void SetUp() override {
    PagesBehaviour::SetUp();
    StartWith({settings_test::Rec("paste", 1, MOD_CONTROL | MOD_ALT, 'P', GUID_PASTETEXT,
                                  EncodePasteText("first line\r\nsecond line"))});
    HWND hPage = nullptr;
    m_hSheet = OpenSheetOnSettings(m_program, 3501, &hPage);
    ASSERT_NE(hPage, nullptr);
    m_hBox = GetDlgItem(hPage, 3501);
    ASSERT_TRUE(e2e::Activate(m_hSheet));
  }
  // Gives the focus to a control of the sheet as the dialog manager does.
  void FocusOn(HWND hCtrl) {
    SendMessageA(m_hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hCtrl), TRUE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ThreadInfoOf(m_hSheet).hwndFocus == hCtrl; }));
  }
  static constexpr DWORD kInSecond = 15;  // before the "o" of "second"
  HWND m_hSheet = nullptr;
  HWND m_hBox = nullptr;
};

TEST_F(PasteTextCaret, ClickingIntoTheBoxPutsTheCaretWhereClicked) {
  FocusOn(GetDlgItem(m_hSheet, IDOK));  // so that the click brings the focus into the box
  const LRESULT lPos = SendMessageA(m_hBox, EM_POSFROMCHAR, kInSecond, 0);
  const POINT pt = {static_cast<short>(LOWORD(lPos)) + 1, static_cast<short>(HIWORD(lPos)) + 4};
  // The pointer is brought there first and the sheet's thread given time to take the motion:
  // a motion it takes after the press would drag a selection from the click point (seen on a
  // busy machine).
  POINT ptScreen = pt;
  ClientToScreen(m_hBox, &ptScreen);
  SetCursorPos(ptScreen.x, ptScreen.y);
  Sleep(100);
  DWORD_PTR dwResult = 0;
  SendMessageTimeoutA(m_hSheet, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &dwResult);
  ASSERT_TRUE(e2e::ClickAt(m_hBox, pt));
  // The click has been handled once the box has the focus and the button is released.
  ASSERT_TRUE(e2e::WaitUntil([&] {
    const GUITHREADINFO stInfo = ThreadInfoOf(m_hSheet);
    return stInfo.hwndFocus == m_hBox && stInfo.hwndCapture == nullptr;
  }));
  EXPECT_EQ(SelectionOf(m_hBox), std::make_pair(kInSecond, kInSecond));
  EXPECT_FALSE(IsApplyEnabled(m_hSheet));
  CloseSheet(m_hSheet);
}

TEST_F(PasteTextCaret, ComingBackFromAnotherWindowFindsTheCaretWhereItWasLeft) {
  FocusOn(m_hBox);
  SendMessageA(m_hBox, EM_SETSEL, kInSecond, kInSecond);  // the user's caret
  // The user switches to another program (to copy something) and back.
  TargetWindow other;
  ASSERT_TRUE(other.Focus());
  ASSERT_TRUE(e2e::WaitUntil([&] { return ThreadInfoOf(m_hSheet).hwndFocus == nullptr; }));
  ASSERT_TRUE(e2e::Activate(m_hSheet));
  ASSERT_TRUE(e2e::WaitUntil([&] { return ThreadInfoOf(m_hSheet).hwndFocus == m_hBox; }));
  EXPECT_EQ(SelectionOf(m_hBox), std::make_pair(kInSecond, kInSecond));
  CloseSheet(m_hSheet);
}

TEST_F(PagesBehaviour, DisplayModesListTheEnumerationAndAStoredModeBeyondItIsKept) {
  DWORD dwModes = 0;
  DEVMODEA stMode{};
  stMode.dmSize = sizeof stMode;
  while (EnumDisplaySettingsA(nullptr, dwModes, &stMode)) ++dwModes;
  ASSERT_GT(dwModes, 1u);
  ASSERT_LT(dwModes, 200u);
  StartWith({settings_test::Rec("Old mode", 1, MOD_CONTROL, 'M', GUID_SETVIDEOMODE, EncodeActionValue(200))});
  EXPECT_EQ(settings_test::ActionTextOf(0), "Incorrect Mode");

  HWND hPage = nullptr;
  HWND hSheet = OpenSheetOnSettings(m_program, 3301, &hPage);
  ASSERT_NE(hPage, nullptr);
  const std::vector<std::string> items = e2e::ComboBoxItems(GetDlgItem(hPage, 3301));
  ASSERT_EQ(items.size(), dwModes + 1);
  EXPECT_EQ(items.back(), "Incorrect Mode");
  EXPECT_EQ(ControlState(hPage, 3301), "Incorrect Mode");
  SavePageScreenshot("behaviour.SetVideoModeBeyond");
  // OK writes the page back: the stored mode is kept as it was.
  PressButton(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_EQ(StoredBlock(0), Value(200));

  hSheet = OpenSheetOnSettings(m_program, 3301, &hPage);
  ASSERT_NE(hPage, nullptr);
  Perform(hPage, {OpKind::Select, 3301, 2});
  EXPECT_TRUE(IsApplyEnabled(hSheet));
  ASSERT_TRUE(Apply(hSheet));
  EXPECT_EQ(StoredBlock(0), Value(2));
  CloseSheet(hSheet);
  EXPECT_NE(settings_test::ActionTextOf(0), "Incorrect Mode");
}

// Bits of the stored flags that no layout names (here all of them set) are written back as 0:
// OK on the page keeps the five named bits as they were and clears the rest.
TEST_F(PagesBehaviour, DateTimeFlagsKeepTheirNamedBitsAndClearTheOthers) {
  StartWith({settings_test::Rec("All bits", 1, MOD_CONTROL, 'D', GUID_PASTEDATETIME, EncodeActionValue(0xFFFFFFFF))});
  HWND hPage = nullptr;
  HWND hSheet = OpenSheetOnSettings(m_program, 3802, &hPage);
  ASSERT_NE(hPage, nullptr);
  EXPECT_EQ(ControlState(hPage, 3802), "[x]");
  EXPECT_EQ(ControlState(hPage, 3807), "[x]");
  EXPECT_EQ(ControlState(hPage, 3809), "[x]");
  EXPECT_EQ(ControlState(hPage, 3812), "[x]");
  PressButton(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_EQ(StoredBlock(0), Value(0x1F));
}

}  // namespace
}  // namespace groups_test

namespace groups_test {
namespace {

// The help topic of every control of these pages, as F1 and "What's This?" look it up.
TEST(PagesHelp, EveryControlOfThePagesHasItsTopic) {
  const std::pair<DWORD, DWORD> topics[] = {
      {3002, 1022}, {3003, 1023}, {3101, 1024}, {3102, 1025}, {3151, 1026}, {3153, 1027}, {3152, 1028},
      {3154, 1029}, {3201, 1030}, {3301, 1031}, {3051, 1032}, {3052, 1033}, {3053, 1034}, {3054, 1035},
      {3055, 1036}, {3056, 1037}, {3057, 1038}, {3058, 1039}, {3352, 1040}, {3353, 1041}, {3401, 1042},
      {3451, 1043}, {3501, 1044}, {3551, 1045}, {3601, 1046}, {3651, 1047}, {3652, 1048}, {3653, 1049},
      {3701, 1050}, {3751, 1051}, {3801, 1052}, {3802, 1053}, {3803, 1054}, {3804, 1055}, {3805, 1056},
      {3806, 1057}, {3807, 1058}, {3808, 1059}, {3809, 1060}, {3810, 1061}, {3811, 1062}, {3812, 1063},
      {3813, 1064}, {3814, 1065}, {3851, 1066}, {4101, 1081}, {4151, 1082}, {4201, 1083},
      {4251, 1084}, {4301, 1085},
  };
  for (const auto& [dwControl, dwTopic] : topics) {
    DWORD dwFound = 0;
    int nRows = 0;
    for (const DWORD* p = g_arrContextHelpIDs; p[0] != 0 || p[1] != 0; p += 2) {
      if (p[0] == dwControl) {
        dwFound = p[1];
        ++nRows;
      }
    }
    EXPECT_EQ(dwFound, dwTopic) << "control " << dwControl;
    EXPECT_EQ(nRows, 1) << "control " << dwControl;
    // What's This? shows the topic's text.
    char szText[512] = {};
    EXPECT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_CONTEXTHELP_FIRST + dwTopic, szText, sizeof szText), 0)
        << "topic " << dwTopic << " has no text";
  }
}

}  // namespace
}  // namespace groups_test
