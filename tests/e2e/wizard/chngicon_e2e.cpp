// The Change Icon dialog of the Name and Icon page, opened from the property sheet: the
// action types' icons and a file's icons, its size, its messages and what it returns.
#include <shellapi.h>

#include "wizard_fixture.h"

#include "settings/psheet.h"
#include "settings/settings.h"

namespace wizard_test {
namespace {

// Control ids of the Change Icon dialog. The tests reach its controls only by these numbers, so
// they must match the ids in the dialog's template.
constexpr int kIconList = 1031;
constexpr int kActionsIcons = 1032;
constexpr int kFileIcons = 1033;
constexpr int kFileBox = 1034;
constexpr int kBrowse = 1035;

// The buffer starts zeroed, so if the folder lookup failed the result would be just a backslash
// and the name, not garbage.
std::string SystemFile(const char* lpszName) {
  char szSystem[MAX_PATH] = {};
  GetSystemDirectoryA(szSystem, MAX_PATH);
  return std::string(szSystem) + "\\" + lpszName;
}

// A test first calls StartWithIcon to set up the one shortcut, then OpenDialog, which keeps the
// sheet and its first page in the members for the later checks. The working record is read
// straight from the program's global, so these tests run in the same process as the sheet.
class ChangeIconTest : public WizardTest {
 protected:
  // Opens the sheet of the first shortcut and its Change Icon dialog.
  HWND OpenDialog() {
    m_hSheet = OpenSheet(0, "Iconic");
    if (!m_hSheet) return nullptr;
    m_hGeneral = CurrentPage(m_hSheet);
    Click(m_hGeneral, 2015);
    HWND hDialog = WaitForTopDialog("Change Icon");
    // The list can fill after the window appears. The result of the wait is ignored on purpose of
    // the callers' checks: a list that stays empty still gives the dialog back, and the test's own
    // count comparison reports it.
    if (hDialog) e2e::WaitUntil([&] { return ItemCount(hDialog) > 0; }, 5000);
    return hDialog;
  }
  static int ItemCount(HWND hDialog) {
    return static_cast<int>(SendDlgItemMessageA(hDialog, kIconList, LB_GETCOUNT, 0, 0));
  }
  static int Selected(HWND hDialog) {
    // Gives LB_ERR (-1) when nothing is selected, so a result of 0 really means the first icon.
    return static_cast<int>(SendDlgItemMessageA(hDialog, kIconList, LB_GETCURSEL, 0, 0));
  }
  // An icon is a file and an index. With an empty file name the index is a negated resource
  // number, so -108 means resource 108; with a file name the tests use a zero-based position in
  // that file.
  void StartWithIcon(const std::string& iconFile, int iIconIndex) {
    TestRecord stRecord = StartProgramRecord("Iconic", kNotepad, MOD_CONTROL | MOD_ALT, 'I');
    stRecord.iconFile = iconFile;
    stRecord.iconIndex = iIconIndex;
    StartWith({stRecord});
  }
  std::string WorkingIconFile() const { return g_lpstRecordToEdit ? g_lpstRecordToEdit->szIconFile : "<none>"; }
  int WorkingIconIndex() const { return g_lpstRecordToEdit ? g_lpstRecordToEdit->iIconIndex : 12345; }

  HWND m_hSheet = nullptr;
  HWND m_hGeneral = nullptr;
};

TEST_F(ChangeIconTest, AProgramIconOpensTheActionsIconsAndReturnsTheChosenTypesIcon) {
  StartWithIcon("", -136);
  HWND hDialog = OpenDialog();
  ASSERT_TRUE(hDialog);
  EXPECT_EQ(IsDlgButtonChecked(hDialog, kActionsIcons), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(hDialog, kFileIcons), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDialog, kFileBox)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDialog, kBrowse)));
  EXPECT_EQ(lstrcmpiA(e2e::ControlText(hDialog, kFileBox).c_str(), SystemFile("shell32.dll").c_str()), 0)
      << e2e::ControlText(hDialog, kFileBox);
  EXPECT_EQ(ItemCount(hDialog), 27);  // one per action type
  EXPECT_TRUE(e2e::WaitUntil([&] { return Selected(hDialog) == 0; }, 3000));
  RECT rcClient{};
  GetClientRect(GetDlgItem(hDialog, kIconList), &rcClient);
  EXPECT_EQ(rcClient.right, 400);
  EXPECT_EQ(rcClient.bottom, 200);
  SaveScreen("change-icon-actions");

  // The third entry is the icon of the third type (Maximize/Minimize/Restore: resource 108).
  SendDlgItemMessageA(hDialog, kIconList, LB_SETCURSEL, 2, 0);
  Click(hDialog, IDOK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hDialog));
  EXPECT_TRUE(e2e::WaitUntil([&] { return WorkingIconIndex() == -108; }, 3000)) << WorkingIconIndex();
  EXPECT_EQ(WorkingIconFile(), "");
  EXPECT_TRUE(e2e::WaitUntil([&] { return ButtonEnabled(m_hSheet, 0x3021); }, 3000));
  Press(m_hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(m_hSheet));
  EXPECT_STREQ(GetRecordByNumber(0)->szIconFile, "");
  EXPECT_EQ(GetRecordByNumber(0)->iIconIndex, -108);
}

TEST_F(ChangeIconTest, AFileIconOpensThatFilesIconsAndSwitchingModesReloadsTheList) {
  const std::string shell32 = SystemFile("shell32.dll");
  const UINT uIcons = ExtractIconExA(shell32.c_str(), -1, nullptr, nullptr, 0);
  ASSERT_GT(uIcons, 3u);
  StartWithIcon(shell32, 3);
  HWND hDialog = OpenDialog();
  ASSERT_TRUE(hDialog);
  EXPECT_EQ(IsDlgButtonChecked(hDialog, kFileIcons), static_cast<UINT>(BST_CHECKED));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hDialog, kFileBox)));
  EXPECT_EQ(ItemCount(hDialog), static_cast<int>(uIcons));
  // The first icon is selected, whatever index the shortcut uses.
  EXPECT_TRUE(e2e::WaitUntil([&] { return Selected(hDialog) == 0; }, 3000));
  SaveScreen("change-icon-file");
  Click(hDialog, kActionsIcons);
  EXPECT_TRUE(e2e::WaitUntil([&] { return ItemCount(hDialog) == 27; }, 3000));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDialog, kFileBox)));
  Click(hDialog, kFileIcons);
  EXPECT_TRUE(e2e::WaitUntil([&] { return ItemCount(hDialog) == static_cast<int>(uIcons); }, 3000));
  // A double click returns the icon under the mouse at once.
  SendDlgItemMessageA(hDialog, kIconList, LB_SETTOPINDEX, 0, 0);
  RECT rcItem{};
  SendDlgItemMessageA(hDialog, kIconList, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rcItem));
  ASSERT_TRUE(e2e::Activate(hDialog));
  DoubleClickAt(GetDlgItem(hDialog, kIconList), POINT{(rcItem.left + rcItem.right) / 2, (rcItem.top + rcItem.bottom) / 2});
  ASSERT_TRUE(e2e::WaitForWindowGone(hDialog));
  // The page takes the icon once the dialog has returned.
  EXPECT_TRUE(e2e::WaitUntil([&] { return WorkingIconIndex() == 1; }, 3000)) << WorkingIconIndex();
  EXPECT_EQ(lstrcmpiA(WorkingIconFile().c_str(), shell32.c_str()), 0);
  CloseSheet(m_hSheet);
}

TEST_F(ChangeIconTest, WrongFilesAreReportedAndATypedFileIsListedBeforeItCanBeChosen) {
  const std::string shell32 = SystemFile("shell32.dll");
  StartWithIcon(shell32, 0);
  const std::string textFile = settings_test::Folder() + "no-icons.txt";
  // This file exists but holds no icons, which must give a different message from the path that
  // does not exist.
  ASSERT_TRUE(e2e::WriteFileBytes(textFile, "plain text"));
  HWND hDialog = OpenDialog();
  ASSERT_TRUE(hDialog);
  const int nShellIcons = ItemCount(hDialog);

  SetWindowTextA(GetDlgItem(hDialog, kFileBox), "C:\\no\\such\\file.ico");
  Click(hDialog, IDOK);
  EXPECT_EQ(AnswerMessageBox("Incorrect Filename"),
            "The specified file is not valid. Make sure the path and filename are correct.");
  EXPECT_TRUE(IsWindow(hDialog));

  SetWindowTextA(GetDlgItem(hDialog, kFileBox), textFile.c_str());
  Click(hDialog, IDOK);
  EXPECT_EQ(AnswerMessageBox("No icons in the file"),
            "The selected file contains no icons.\n\nChoose an icon from the list or specify a different file.");
  EXPECT_EQ(ItemCount(hDialog), nShellIcons);  // the previous icons stay

  // Another file with icons: the first OK lists them, the second returns the choice.
  const std::string program = settings_test::Folder() + "wizard_e2e_tests.exe";
  const int nProgramIcons = static_cast<int>(ExtractIconExA(program.c_str(), -1, nullptr, nullptr, 0));
  ASSERT_GT(nProgramIcons, 1);
  SetWindowTextA(GetDlgItem(hDialog, kFileBox), program.c_str());
  Click(hDialog, IDOK);
  EXPECT_TRUE(e2e::WaitUntil([&] { return ItemCount(hDialog) == nProgramIcons; }, 3000));
  // Leaves time for a dialog that wrongly closes on the first OK to disappear before the next
  // check looks.
  Sleep(200);
  EXPECT_TRUE(IsWindow(hDialog));
  SendDlgItemMessageA(hDialog, kIconList, LB_SETCURSEL, 1, 0);
  Click(hDialog, IDOK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hDialog));
  EXPECT_TRUE(e2e::WaitUntil([&] { return WorkingIconIndex() == 1; }, 3000)) << WorkingIconIndex();
  EXPECT_EQ(lstrcmpiA(WorkingIconFile().c_str(), program.c_str()), 0);
  CloseSheet(m_hSheet);
  DeleteFileA(textFile.c_str());
}

// The file name in the box compared with the listed file ignoring letter case: the same file
// typed in other letters is no new file, and OK returns the selected icon at once.
TEST_F(ChangeIconTest, TheListedFileTypedInOtherLettersIsNoNewFile) {
  const std::string shell32 = SystemFile("shell32.dll");
  StartWithIcon(shell32, 0);
  HWND hDialog = OpenDialog();
  ASSERT_TRUE(hDialog);
  std::string otherCase = e2e::ControlText(hDialog, kFileBox);
  ASSERT_EQ(lstrcmpiA(otherCase.c_str(), shell32.c_str()), 0) << otherCase;
  for (char& c : otherCase) {
    char sz[2] = {c, '\0'};
    if (IsCharUpperA(c)) {
      CharLowerBuffA(sz, 1);
    } else {
      CharUpperBuffA(sz, 1);
    }
    c = sz[0];
  }
  ASSERT_NE(otherCase, e2e::ControlText(hDialog, kFileBox));
  SetWindowTextA(GetDlgItem(hDialog, kFileBox), otherCase.c_str());
  SendDlgItemMessageA(hDialog, kIconList, LB_SETCURSEL, 2, 0);
  Click(hDialog, IDOK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hDialog, 5000)) << "OK listed the same file again";
  EXPECT_TRUE(e2e::WaitUntil([&] { return WorkingIconIndex() == 2; }, 3000)) << WorkingIconIndex();
  CloseSheet(m_hSheet);
}

TEST_F(ChangeIconTest, CancelLeavesTheIconAndTheSheetUnchanged) {
  StartWithIcon("", -136);
  HWND hDialog = OpenDialog();
  ASSERT_TRUE(hDialog);
  // A different entry is selected first, so the unchanged -136 below shows that Cancel dropped a
  // real choice.
  SendDlgItemMessageA(hDialog, kIconList, LB_SETCURSEL, 4, 0);
  Click(hDialog, IDCANCEL);
  ASSERT_TRUE(e2e::WaitForWindowGone(hDialog));
  EXPECT_EQ(WorkingIconFile(), "");
  EXPECT_EQ(WorkingIconIndex(), -136);
  // Nothing can be waited for when no change is expected, so the pause gives a late one time to
  // enable the button.
  Sleep(200);
  EXPECT_FALSE(ButtonEnabled(m_hSheet, 0x3021));
  CloseSheet(m_hSheet);
}

}  // namespace
}  // namespace wizard_test
