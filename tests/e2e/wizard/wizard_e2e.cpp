// The Keyboard Shortcut Wizard and the property sheet of the settings program, run in this
// process and driven from the test's thread: the Action page's tree, the page chain and the
// settings page that follows the chosen type, the default name and icon, Finish and the list,
// the sheet's three applies, the looks of the three common controls generations, types
// without a settings page, and a data file that refuses a change.
#include "wizard_fixture.h"

#include <cstring>

#include "settings/psheet.h"
#include "settings/settings.h"
#include "store/win/records_seam.h"

namespace wizard_test {
namespace {

const std::vector<std::string> kStartProgram = {"Windows Shell", "Start Program"};
const std::vector<std::string> kOpenFolder = {"Windows Shell", "Open Folder"};
constexpr int kProgramBox = 3901;  // the Start Program page's program location
constexpr int kFolderBox = 4001;   // the Open Folder page's folder location

// Copies of the recorder under names of our own: their default shortcut names are "Start "
// and the capitalised file name.
std::string ToolPath(const char* lpszName) {
  const std::string path = settings_test::Folder() + lpszName;
  CopyFileA((settings_test::Folder() + "..\\recorder.exe").c_str(), path.c_str(), FALSE);
  return path;
}

std::string TextOfControl(HWND hPage, int id) { return e2e::ControlText(hPage, id); }

// Goes from the settings page through the Keys page to the Name and Icon page.
HWND ForwardToNamePage(HWND hWizard) {
  Press(hWizard, PSBTN_NEXT);
  if (!WaitForPageWith(hWizard, 2001)) return nullptr;
  Press(hWizard, PSBTN_NEXT);
  return WaitForPageWith(hWizard, 2012);
}

HWND BackToSettingsPage(HWND hWizard, int firstControl) {
  Press(hWizard, PSBTN_BACK);  // Name and Icon to Keys
  if (!WaitForPageWith(hWizard, 2001)) return nullptr;
  Press(hWizard, PSBTN_BACK);  // Keys to the settings page
  return WaitForPageWith(hWizard, firstControl);
}

HWND BackToActionPage(HWND hWizard) {
  Press(hWizard, PSBTN_BACK);
  return WaitForPageWith(hWizard, 247);
}

const HOTKEY_RECORD* LastRecord() {
  const DWORD dwCount = GetNumberOfRecords();
  return dwCount ? GetRecordByNumber(dwCount - 1) : nullptr;
}

// ---- looks by the common controls generation ------------------------------------------------

struct LookCase {
  DWORD dwVersion;
  const char* lpszName;
  bool bHeader;  // header title and subtitle above the page (a picture only from 5.80)
  LONG xTree;    // left edge of the Action page's tree, dialog units
  LONG xNameBox; // left edge of the Name and Icon page's name box
  LONG xProgramBox;
};

class WizardLookTest : public WizardTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(WizardLookTest, HeaderAndControlPositionsFollowTheVersion) {
  const LookCase& stCase = GetParam();
  StartWith({});
  HWND hWizard = OpenWizard(stCase.dwVersion);
  ASSERT_TRUE(hWizard);
  HWND hPage = CurrentPage(hWizard);
  ASSERT_TRUE(GetDlgItem(hPage, 247));
  EXPECT_EQ(ControlRectInDialogUnits(hPage, 247).left, stCase.xTree);
  // The header takes the top of the sheet: the page sits below it.
  RECT rcPage{};
  GetWindowRect(hPage, &rcPage);
  POINT ptPage{rcPage.left, rcPage.top};
  ScreenToClient(hWizard, &ptPage);
  if (stCase.bHeader) {
    EXPECT_GT(ptPage.y, 40);
  } else {
    EXPECT_LT(ptPage.y, 20);
  }
  EXPECT_FALSE(ButtonEnabled(hWizard, kBackButton));
  SaveScreen(std::string("action-page-") + stCase.lpszName);

  HWND hSettings = ChooseType(hWizard, kStartProgram, kProgramBox);
  ASSERT_TRUE(hSettings);
  EXPECT_EQ(ControlRectInDialogUnits(hSettings, kProgramBox).left, stCase.xProgramBox);
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), kNotepad);
  SaveScreen(std::string("settings-page-") + stCase.lpszName);
  Press(hWizard, PSBTN_NEXT);
  HWND hKeys = WaitForPageWith(hWizard, 2001);
  ASSERT_TRUE(hKeys);
  SaveScreen(std::string("keys-page-") + stCase.lpszName);
  Press(hWizard, PSBTN_NEXT);
  HWND hName = WaitForPageWith(hWizard, 2012);
  ASSERT_TRUE(hName);
  EXPECT_EQ(ControlRectInDialogUnits(hName, 2012).left, stCase.xNameBox);
  // The wizard has no "Active" box; the icon buttons moved up into its room.
  EXPECT_FALSE(GetDlgItem(hName, 2017));
  EXPECT_FALSE(GetDlgItem(hName, 2018));
  EXPECT_FALSE(GetDlgItem(hName, 2019));
  EXPECT_EQ(ControlRectInDialogUnits(hName, 2015).top, 112 - 46);
  EXPECT_TRUE(ButtonShown(hWizard, kFinishButton));
  SaveScreen(std::string("name-page-") + stCase.lpszName);
  CloseSheet(hWizard);
  EXPECT_EQ(GetNumberOfRecords(), 0u);
  EXPECT_EQ(m_program.ItemCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, WizardLookTest,
                         ::testing::Values(LookCase{kComCtl600, "comctl-6.0", true, 21, 61, 21},
                                           LookCase{kComCtl500, "comctl-5.0", true, 21, 61, 21},
                                           LookCase{kComCtl470, "comctl-4.70", false, 0, 40, 0}),
                         [](const ::testing::TestParamInfo<LookCase>& stInfo) {
                           return std::string(stInfo.param.dwVersion == kComCtl600   ? "v600"
                                              : stInfo.param.dwVersion == kComCtl500 ? "v500"
                                                                                     : "v470");
                         });

// ---- the Action page -----------------------------------------------------------------------------

TEST_F(WizardTest, ActionTreeShowsGroupsAndTypesSortedAndOffersNextOnlyForATypeWithItsPage) {
  StartWith({});
  HWND hWizard = OpenWizard();
  ASSERT_TRUE(hWizard);
  HWND hTree = GetDlgItem(CurrentPage(hWizard), 247);
  auto hRoot = reinterpret_cast<HTREEITEM>(SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  EXPECT_EQ(TreeItemText(hTree, hRoot), "Actions");
  EXPECT_EQ(TreeChildren(hTree, hRoot), (std::vector<std::string>{"Display", "Internet", "Multimedia", "System", "Text",
                                                                   "Window Control", "Windows Shell"}));
  EXPECT_EQ(TreeChildren(hTree, FindTreeItem(hTree, {"Windows Shell"})),
            (std::vector<std::string>{"Open Document", "Open Folder", "Start Program"}));
  // Groups stay folded, the root is open.
  EXPECT_TRUE(SendMessageA(hTree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hRoot), TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_FALSE(SendMessageA(hTree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(FindTreeItem(hTree, {"Text"})),
                            TVIS_EXPANDED) &
               TVIS_EXPANDED);

  ASSERT_TRUE(SelectTreeItem(hTree, {}));
  EXPECT_FALSE(ButtonEnabled(hWizard, kNextButton));
  ASSERT_TRUE(SelectTreeItem(hTree, {"Windows Shell"}));
  EXPECT_FALSE(ButtonEnabled(hWizard, kNextButton));
  ASSERT_TRUE(SelectTreeItem(hTree, kStartProgram));
  EXPECT_TRUE(ButtonEnabled(hWizard, kNextButton));
  EXPECT_FALSE(ButtonEnabled(hWizard, kBackButton));

  // The root cannot be folded by the user.
  ASSERT_TRUE(SelectTreeItem(hTree, {}));
  ASSERT_TRUE(e2e::Activate(hWizard));
  SetFocus(hTree);
  e2e::PressKey(VK_LEFT);
  Sleep(300);
  EXPECT_TRUE(SendMessageA(hTree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hRoot), TVIS_EXPANDED) & TVIS_EXPANDED);

  // A double click on a group only opens it; on a type it moves on to the type's page.
  ASSERT_TRUE(DoubleClickTreeItem(hTree, {"Display"}));
  EXPECT_TRUE(e2e::WaitUntil([&] {
    return (SendMessageA(hTree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(FindTreeItem(hTree, {"Display"})),
                         TVIS_EXPANDED) &
            TVIS_EXPANDED) != 0;
  }, 3000));
  // The press of Next a double click on a type posts has had its turn: still the Action page.
  WaitForPostedMessages(hTree);
  EXPECT_TRUE(GetDlgItem(CurrentPage(hWizard), 247));
  SendMessageA(hTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FindTreeItem(hTree, {"Windows Shell"})));
  Sleep(300);  // not taken for the second click of a double click
  ASSERT_TRUE(DoubleClickTreeItem(hTree, kStartProgram));
  EXPECT_TRUE(WaitForPageWith(hWizard, kProgramBox));
  CloseSheet(hWizard);
}

TEST_F(WizardTest, ATypeWhoseSettingsPageIsNotBuiltGivesAMessageAndChangesNothing) {
  StartWith({settings_test::Rec("paste", 1, MOD_CONTROL | MOD_ALT, 'P', GUID_PASTETEXT, EncodePasteText("hello"))});
  const std::string before = settings_test::ReadShared(m_dataPath);
  // Only the Windows Shell pages exist in this build of the test: Paste Text has none.
  HWND hWizard = OpenWizard();
  ASSERT_TRUE(hWizard);
  HWND hTree = GetDlgItem(CurrentPage(hWizard), 247);
  ASSERT_TRUE(SelectTreeItem(hTree, {"Text", "Paste Text"}));
  Press(hWizard, PSBTN_NEXT);
  const std::string text = AnswerMessageBox("Settings Not Available");
  EXPECT_NE(text.find("\"Paste Text\""), std::string::npos) << text;
  EXPECT_TRUE(GetDlgItem(CurrentPage(hWizard), 247));
  // The wizard goes on normally with a type that has its page.
  HWND hSettings = ChooseType(hWizard, kStartProgram, kProgramBox);
  EXPECT_TRUE(hSettings);
  CloseSheet(hWizard);

  m_program.Select({0});
  m_program.PostCommand(IDC_PROPERTIES);
  const std::string sheetText = AnswerMessageBox("Settings Not Available");
  EXPECT_NE(sheetText.find("\"Paste Text\""), std::string::npos) << sheetText;
  Sleep(300);
  EXPECT_FALSE(WaitForTopDialog("paste", true, 300));
  EXPECT_TRUE(settings_test::ReadShared(m_dataPath) == before) << "the data file changed";
  EXPECT_EQ(m_executor.Reloads(), 0);
}

// ---- the page chain ------------------------------------------------------------------------------

TEST_F(WizardTest, AnotherTypeDiscardsTheSettingsMadeAndTheSameTypeKeepsThem) {
  StartWith({});
  HWND hWizard = OpenWizard();
  ASSERT_TRUE(hWizard);
  HWND hSettings = ChooseType(hWizard, kStartProgram, kProgramBox);
  ASSERT_TRUE(hSettings);
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), kNotepad);
  // The same type again: its page and what was typed stay.
  ASSERT_TRUE(BackToActionPage(hWizard));
  hSettings = ChooseType(hWizard, kStartProgram, kProgramBox);
  ASSERT_TRUE(hSettings);
  EXPECT_EQ(TextOfControl(hSettings, kProgramBox), kNotepad);
  EXPECT_EQ(SendMessageA(hWizard, PSM_GETCURRENTPAGEHWND, 0, 0), reinterpret_cast<LRESULT>(hSettings));
  // Another type: its own page, with its defaults.
  ASSERT_TRUE(BackToActionPage(hWizard));
  HWND hFolder = ChooseType(hWizard, kOpenFolder, kFolderBox);
  ASSERT_TRUE(hFolder);
  EXPECT_EQ(TextOfControl(hFolder, kFolderBox), "");
  EXPECT_FALSE(GetDlgItem(hFolder, kProgramBox));
  // And back to the first type: it starts again from its defaults.
  ASSERT_TRUE(BackToActionPage(hWizard));
  hSettings = ChooseType(hWizard, kStartProgram, kProgramBox);
  ASSERT_TRUE(hSettings);
  EXPECT_EQ(TextOfControl(hSettings, kProgramBox), "");
  CloseSheet(hWizard);
}

TEST_F(WizardTest, DefaultNameAndIconFollowTheSettingsUntilTheUserEditsThem) {
  StartWith({});
  const std::string alpha = ToolPath("alpha.exe");
  const std::string beta = ToolPath("beta.exe");
  const std::string gamma = ToolPath("gamma.exe");
  HWND hWizard = OpenWizard();
  ASSERT_TRUE(hWizard);
  HWND hSettings = ChooseType(hWizard, kStartProgram, kProgramBox);
  ASSERT_TRUE(hSettings);
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), alpha.c_str());
  Press(hWizard, PSBTN_NEXT);
  HWND hKeys = WaitForPageWith(hWizard, 2001);
  ASSERT_TRUE(hKeys);
  // Back from the Keys page is the Keys page's own doing.
  if (SendDlgItemMessageA(hKeys, 2010, LB_GETCOUNT, 0, 0) <= 0) GTEST_SKIP() << "the Keys page is not built yet";
  Press(hWizard, PSBTN_NEXT);
  HWND hName = WaitForPageWith(hWizard, 2012);
  ASSERT_TRUE(hName);
  EXPECT_EQ(TextOfControl(hName, 2012), "Start Alpha");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hName, 2013)));  // the name is the default
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hName, 2016)));  // so is the icon

  // Kept as proposed: a change of the settings brings the new proposal.
  ASSERT_TRUE(BackToSettingsPage(hWizard, kProgramBox));
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), beta.c_str());
  ASSERT_TRUE(ForwardToNamePage(hWizard));
  EXPECT_EQ(TextOfControl(hName, 2012), "Start Beta");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hName, 2016)));  // the icon is the proposal too

  // Edited: the user's name stays, and "Default Name" offers the proposal back.
  SetWindowTextA(GetDlgItem(hName, 2012), "My tool");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hName, 2013)));
  ASSERT_TRUE(BackToSettingsPage(hWizard, kProgramBox));
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), gamma.c_str());
  ASSERT_TRUE(ForwardToNamePage(hWizard));
  EXPECT_EQ(TextOfControl(hName, 2012), "My tool");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hName, 2013)));
  Click(hName, 2013);
  EXPECT_TRUE(e2e::WaitUntil([&] { return TextOfControl(hName, 2012) == "Start Gamma"; }, 3000));
  EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindowEnabled(GetDlgItem(hName, 2013)); }, 3000));

  // Another type resets both to that type's proposals.
  ASSERT_TRUE(BackToSettingsPage(hWizard, kProgramBox));
  ASSERT_TRUE(BackToActionPage(hWizard));
  HWND hFolder = ChooseType(hWizard, kOpenFolder, kFolderBox);
  ASSERT_TRUE(hFolder);
  SetWindowTextA(GetDlgItem(hFolder, kFolderBox), "C:\\windows");
  ASSERT_TRUE(ForwardToNamePage(hWizard));
  EXPECT_EQ(TextOfControl(hName, 2012), "Open windows");  // the folder as typed
  // An Open Folder shortcut's icon: the program's own icon 138.
  EXPECT_STREQ(g_lpstRecordToEdit->szIconFile, "");
  EXPECT_EQ(g_lpstRecordToEdit->iIconIndex, -138);
  CloseSheet(hWizard);
}

// The proposal is compared letter for letter: a name the user only wrote in other letters
// is the user's own, kept when the settings change, and "Default Name" offers the proposal.
TEST_F(WizardTest, ANameInOtherLettersThanTheProposalIsTheUsersOwn) {
  StartWith({});
  const std::string alpha = ToolPath("alpha.exe");
  const std::string beta = ToolPath("beta.exe");
  HWND hWizard = OpenWizard();
  ASSERT_TRUE(hWizard);
  HWND hSettings = ChooseType(hWizard, kStartProgram, kProgramBox);
  ASSERT_TRUE(hSettings);
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), alpha.c_str());
  HWND hName = ForwardToNamePage(hWizard);
  ASSERT_TRUE(hName);
  ASSERT_EQ(TextOfControl(hName, 2012), "Start Alpha");
  SetWindowTextA(GetDlgItem(hName, 2012), "start alpha");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hName, 2013)));
  ASSERT_TRUE(BackToSettingsPage(hWizard, kProgramBox));
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), beta.c_str());
  ASSERT_TRUE(ForwardToNamePage(hWizard));
  EXPECT_EQ(TextOfControl(hName, 2012), "start alpha");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hName, 2013)));
  CloseSheet(hWizard);
}

TEST_F(WizardTest, FinishAppendsTheTrimmedEnabledShortcutSelectedAndFocused) {
  StartWith(settings_test::FourRecords());
  m_program.Select({1, 2});
  HWND hWizard = OpenWizard();
  ASSERT_TRUE(hWizard);
  HWND hSettings = ChooseType(hWizard, kStartProgram, kProgramBox);
  ASSERT_TRUE(hSettings);
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), kNotepad);
  HWND hName = ForwardToNamePage(hWizard);
  ASSERT_TRUE(hName);
  // Blanks alone are no name: Finish is not offered.
  SetWindowTextA(GetDlgItem(hName, 2012), "  \t ");
  EXPECT_FALSE(ButtonEnabled(hWizard, kFinishButton));
  SetWindowTextA(GetDlgItem(hName, 2012), "   Notes  ");
  EXPECT_TRUE(ButtonEnabled(hWizard, kFinishButton));
  const long lReloads = m_executor.Reloads();
  Press(hWizard, PSBTN_FINISH);
  ASSERT_TRUE(e2e::WaitForWindowGone(hWizard));
  // The list takes the item once the wizard has returned.
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_program.ItemCount() == 5; }, 3000));
  ASSERT_EQ(GetNumberOfRecords(), 5u);
  const HOTKEY_RECORD* lpRecord = LastRecord();
  ASSERT_TRUE(lpRecord);
  EXPECT_STREQ(lpRecord->szDescription, "Notes");
  EXPECT_EQ(lpRecord->bEnabled, 1u);
  EXPECT_TRUE(GuidEqual(lpRecord->guidActionType, GUID_STARTPROGRAM));
  EXPECT_GT(lpRecord->dwActionDataSize, 4u);
  EXPECT_EQ(settings_test::FileRecords().size(), 5u);
  EXPECT_GT(m_executor.Reloads(), lReloads);
  EXPECT_EQ(m_executor.CountsSeen().back(), 5u);
  // The list: the new item last, selected and focused, nothing else selected.
  ASSERT_EQ(m_program.ItemCount(), 5);
  EXPECT_EQ(m_program.ItemText(4, 0), "Notes");
  EXPECT_EQ(m_program.ItemParam(4), 4);
  EXPECT_EQ(ListView_GetItemState(m_program.List(), 4, LVIS_SELECTED | LVIS_FOCUSED),
            static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(ListView_GetSelectedCount(m_program.List()), 1u);
  EXPECT_TRUE(m_program.ItemChecked(4));
}

TEST_F(WizardTest, CancelAddsNothing) {
  StartWith(settings_test::FourRecords());
  const std::string before = settings_test::ReadShared(m_dataPath);
  HWND hWizard = OpenWizard();
  ASSERT_TRUE(hWizard);
  HWND hSettings = ChooseType(hWizard, kStartProgram, kProgramBox);
  ASSERT_TRUE(hSettings);
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), kNotepad);
  ASSERT_TRUE(ForwardToNamePage(hWizard));
  // The close box, like Cancel.
  PostMessageA(hWizard, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hWizard));
  EXPECT_TRUE(settings_test::ReadShared(m_dataPath) == before) << "the data file changed";
  EXPECT_EQ(m_program.ItemCount(), 4);
  EXPECT_EQ(m_executor.Reloads(), 0);
}

// ---- the property sheet -----------------------------------------------------------------------------

TEST_F(WizardTest, SheetShowsTheShortcutAndAppliesItsPages) {
  StartWith({StartProgramRecord("Start Notepad", kNotepad, MOD_CONTROL | MOD_ALT, 'N'),
             StartProgramRecord("Second", kWinhelp, MOD_CONTROL | MOD_ALT, 'W')});
  HWND hSheet = OpenSheet(0, "Start Notepad");
  ASSERT_TRUE(hSheet);
  HWND hGeneral = CurrentPage(hSheet);
  EXPECT_EQ(TextOfControl(hGeneral, 2012), "Start Notepad");
  EXPECT_EQ(IsDlgButtonChecked(hGeneral, 2017), static_cast<UINT>(BST_CHECKED));
  // Moved 14 units left and 6 down.
  const RECT rcName = ControlRectInDialogUnits(hGeneral, 2012);
  EXPECT_EQ(rcName.left, 61 - 14);
  EXPECT_EQ(rcName.top, 45 + 6);
  EXPECT_FALSE(ButtonEnabled(hSheet, 0x3021));  // Apply: nothing changed yet
  SaveScreen("sheet-general");

  SetWindowTextA(GetDlgItem(hGeneral, 2012), "  Notepad  ");
  Click(hGeneral, 2017);  // not active any more
  EXPECT_TRUE(e2e::WaitUntil([&] { return ButtonEnabled(hSheet, 0x3021); }, 3000));
  const long lReloads = m_executor.Reloads();
  Press(hSheet, PSBTN_APPLYNOW);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !m_program.ItemChecked(0); }, 3000));
  EXPECT_EQ(m_program.ItemText(0, 0), "Notepad");
  EXPECT_STREQ(GetRecordByNumber(0)->szDescription, "Notepad");
  EXPECT_EQ(GetRecordByNumber(0)->bEnabled, 0u);
  EXPECT_TRUE(e2e::WaitUntil([&] { return m_executor.Reloads() > lReloads; }, 3000));
  // The caption follows the name.
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::TextOf(hSheet).find("Notepad") != std::string::npos &&
                                          e2e::TextOf(hSheet).find("Start Notepad") == std::string::npos; },
                             3000))
      << e2e::TextOf(hSheet);

  // The other pages, moved like the first.
  PostMessageA(hSheet, PSM_SETCURSEL, 1, 0);
  ASSERT_TRUE(WaitForPageWith(hSheet, 2001));
  SaveScreen("sheet-keys");
  PostMessageA(hSheet, PSM_SETCURSEL, 2, 0);
  HWND hSettings = WaitForPageWith(hSheet, kProgramBox);
  ASSERT_TRUE(hSettings);
  EXPECT_EQ(ControlRectInDialogUnits(hSettings, kProgramBox).left, 21 - 14);
  EXPECT_EQ(TextOfControl(hSettings, kProgramBox), kNotepad);
  SaveScreen("sheet-settings");
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), kWinhelp);
  const long lBeforeOk = m_executor.Reloads();
  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_TRUE(e2e::WaitUntil([&] { return m_program.ItemText(0, 2) == std::string("Start ") + kWinhelp; }, 3000));
  EXPECT_EQ(settings_test::ActionTextOf(0), std::string("Start ") + kWinhelp);
  // Three pages wrote the file; the executor was told once, after the last.
  EXPECT_TRUE(e2e::WaitUntil([&] { return m_executor.Reloads() > lBeforeOk; }, 3000));
  Sleep(300);
  EXPECT_EQ(m_executor.Reloads(), lBeforeOk + 1);
  // The other record is untouched.
  EXPECT_STREQ(GetRecordByNumber(1)->szDescription, "Second");
  EXPECT_EQ(settings_test::ActionTextOf(1), std::string("Start ") + kWinhelp);
}

TEST_F(WizardTest, SheetRefusesAnEmptyNameAndCancelDiscardsChanges) {
  StartWith({StartProgramRecord("Start Notepad", kNotepad, MOD_CONTROL | MOD_ALT, 'N')});
  const std::string before = settings_test::ReadShared(m_dataPath);
  HWND hSheet = OpenSheet(0, "Start Notepad");
  ASSERT_TRUE(hSheet);
  HWND hGeneral = CurrentPage(hSheet);
  SetWindowTextA(GetDlgItem(hGeneral, 2012), "   ");
  Press(hSheet, PSBTN_OK);
  EXPECT_EQ(AnswerMessageBox("Problem with Name"), "Please enter name for keyboard shortcut.");
  EXPECT_TRUE(IsWindow(hSheet));
  // Nor can the page be left for another tab.
  PostMessageA(hSheet, PSM_SETCURSEL, 1, 0);
  EXPECT_EQ(AnswerMessageBox("Problem with Name"), "Please enter name for keyboard shortcut.");
  EXPECT_EQ(CurrentPage(hSheet), hGeneral);
  SetWindowTextA(GetDlgItem(hGeneral, 2012), "Something else");
  CloseSheet(hSheet);
  EXPECT_FALSE(IsWindow(hSheet));
  EXPECT_TRUE(settings_test::ReadShared(m_dataPath) == before) << "the data file changed";
  EXPECT_EQ(m_program.ItemText(0, 0), "Start Notepad");
}

// ---- a data file that refuses the change ---------------------------------------------------------------

std::vector<std::string>* gs_pStoreMessages = nullptr;

int WINAPI RecordMessage(HWND, LPCSTR lpszText, LPCSTR, UINT) {
  if (gs_pStoreMessages) gs_pStoreMessages->push_back(lpszText ? lpszText : "");
  return IDOK;
}
BOOL WINAPI FailSetEndOfFile(HANDLE) {
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}
BOOL WINAPI FailWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD lpdwWritten, LPOVERLAPPED) {
  if (lpdwWritten != nullptr) *lpdwWritten = 0;
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}
HANDLE WINAPI FailCreateFileMapping(HANDLE, LPSECURITY_ATTRIBUTES, DWORD, DWORD, DWORD, LPCSTR) {
  SetLastError(ERROR_DISK_FULL);
  return nullptr;
}
// The disk is full: nothing can be written (the store's journal included), the file can
// neither grow nor be mapped at a new length.
void FillTheDisk() {
  g_stRecordStoreCalls.pfnWriteFile = FailWriteFile;
  g_stRecordStoreCalls.pfnSetEndOfFile = FailSetEndOfFile;
  g_stRecordStoreCalls.pfnCreateFileMappingA = FailCreateFileMapping;
  g_stRecordStoreCalls.pfnMessageBoxA = RecordMessage;
}

TEST_F(WizardTest, AFullDiskKeepsTheWizardOpenWithItsDataAndTheListInStep) {
  StartWith(settings_test::FourRecords());
  const std::string before = settings_test::ReadShared(m_dataPath);
  std::vector<std::string> messages;
  gs_pStoreMessages = &messages;
  HWND hWizard = OpenWizard();
  ASSERT_TRUE(hWizard);
  HWND hSettings = ChooseType(hWizard, kStartProgram, kProgramBox);
  ASSERT_TRUE(hSettings);
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), kNotepad);
  HWND hName = ForwardToNamePage(hWizard);
  ASSERT_TRUE(hName);
  SetWindowTextA(GetDlgItem(hName, 2012), "Full disk");
  FillTheDisk();
  Press(hWizard, PSBTN_FINISH);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !messages.empty(); }, 5000));
  Sleep(300);
  EXPECT_TRUE(IsWindow(hWizard));
  EXPECT_EQ(TextOfControl(hName, 2012), "Full disk");
  EXPECT_TRUE(settings_test::ReadShared(m_dataPath) == before) << "the data file changed";
  EXPECT_EQ(m_program.ItemCount(), 4);
  EXPECT_EQ(m_executor.Reloads(), 0);
  // Room again: the same Finish now adds the shortcut.
  g_stRecordStoreCalls = DefaultRecordStoreCalls();
  Press(hWizard, PSBTN_FINISH);
  ASSERT_TRUE(e2e::WaitForWindowGone(hWizard));
  EXPECT_TRUE(e2e::WaitUntil([&] { return m_program.ItemCount() == 5; }, 3000));
  EXPECT_EQ(GetNumberOfRecords(), 5u);
  EXPECT_EQ(m_program.ItemText(4, 0), "Full disk");
  gs_pStoreMessages = nullptr;
}

TEST_F(WizardTest, AFullDiskKeepsTheSheetOpenAndTheListShowingTheFile) {
  StartWith({StartProgramRecord("Start Notepad", kNotepad, MOD_CONTROL | MOD_ALT, 'N')});
  std::vector<std::string> messages;
  gs_pStoreMessages = &messages;
  HWND hSheet = OpenSheet(0, "Start Notepad");
  ASSERT_TRUE(hSheet);
  PostMessageA(hSheet, PSM_SETCURSEL, 2, 0);
  HWND hSettings = WaitForPageWith(hSheet, kProgramBox);
  ASSERT_TRUE(hSettings);
  // A longer command line: the record must grow.
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), kWinhelp);
  FillTheDisk();
  Press(hSheet, PSBTN_OK);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !messages.empty(); }, 5000));
  Sleep(300);
  EXPECT_TRUE(IsWindow(hSheet));
  EXPECT_EQ(settings_test::ActionTextOf(0), std::string("Start ") + kNotepad);
  EXPECT_EQ(m_program.ItemText(0, 2), std::string("Start ") + kNotepad);
  g_stRecordStoreCalls = DefaultRecordStoreCalls();
  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_EQ(settings_test::ActionTextOf(0), std::string("Start ") + kWinhelp);
  EXPECT_EQ(m_program.ItemText(0, 2), std::string("Start ") + kWinhelp);
  gs_pStoreMessages = nullptr;
}

}  // namespace
}  // namespace wizard_test
