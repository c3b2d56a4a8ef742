// File > Import Shortcuts on the real tavrin.exe: the preview proposes for each shortcut of
// the file what the conflicts call for, the user changes a row with the keyboard, and Import
// makes exactly the file a model of those choices says, with one reload of the executor; Cancel
// and files that are damaged or no shortcut files change nothing.
#include <gtest/gtest.h>

#include "exchange_fixture.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"

namespace exchange_test {
namespace {

constexpr UINT kCtrlAlt = MOD_CONTROL | MOD_ALT;

std::vector<TestRecord> ExistingRecords() {
  return {
      Rec("Notepad", 1, kCtrlAlt, 'N', GUID_STARTPROGRAM, EncodeStartProgram(0, "notepad.exe", "")),
      Rec("Maximize", 1, kCtrlAlt, 'M', GUID_WINDOWSIZING, EncodeActionValue(1)),
      Rec("Dock left", 1, kCtrlAlt, 'L', GUID_DOCKWINDOW, EncodeActionValue(4)),
  };
}

// One of each kind: new, the keys of "Notepad", identical to "Maximize" (but switched off),
// and the name of "Dock left" with another position.
constexpr char kIncomingJson[] = R"({"records": [
  {"name": "Web", "iconFile": "", "iconIndex": -101, "hotKey": "Ctrl + Alt + W", "type": "OpenURL",
   "action": {"url": "example.com"}},
  {"name": "Other notepad", "iconFile": "", "iconIndex": -101, "hotKey": "Ctrl + Alt + N", "type": "StartProgram",
   "action": {"commandLine": "wordpad.exe"}},
  {"name": "Maximize", "enabled": false, "iconFile": "", "iconIndex": -101, "hotKey": "Ctrl + Alt + M",
   "type": "WindowSizing", "action": {"command": "Maximize"}},
  {"name": "Dock left", "iconFile": "", "iconIndex": -101, "hotKey": "Win + Shift + L", "type": "DockWindow",
   "action": {"position": "Right"}}
]}
)";

const std::vector<std::string> kProposed = {"Add", "Add switched off", "Skip", "Replace \"Dock left\""};
const std::vector<std::string> kNotes = {"", "same keys as \"Notepad\"", "identical to \"Maximize\"", ""};

class ImportTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    if (HasFatalFailure()) return;
    m_before = AsString(BuildDataFile(ExistingRecords()));
    ASSERT_TRUE(e2e::WriteFileBytes(m_folder + "incoming.json", kIncomingJson));
    StartWith(BuildDataFile(ExistingRecords()));
  }
  std::string m_before;
};

TEST_F(ImportTest, ThePreviewProposesForEachConflictAndImportMakesTheChosenFileWithOneReload) {
  ASSERT_FALSE(HasFatalFailure());
  HWND hPreview = OpenPreview(m_folder + "incoming.json");
  ASSERT_NE(hPreview, nullptr);
  EXPECT_EQ(Column(hPreview, kNameColumn), (std::vector<std::string>{"Web", "Other notepad", "Maximize", "Dock left"}));
  EXPECT_EQ(Column(hPreview, 1),
            (std::vector<std::string>{"Ctrl + Alt + W", "Ctrl + Alt + N", "Ctrl + Alt + M", "Win + Shift + L"}));
  EXPECT_EQ(Column(hPreview, kWhatColumn), kProposed);
  EXPECT_EQ(Column(hPreview, kNoteColumn), kNotes);
  EXPECT_EQ(e2e::ControlText(hPreview, kPreviewSummary), "Add: 1     Add switched off: 1     Replace: 1     Skip: 1");
  SavePicture("import-preview");

  // The second row, then "Add" from the box below (its label's mnemonic, then the key A).
  HWND hRows = GetDlgItem(hPreview, kPreviewList);
  ASSERT_TRUE(e2e::Activate(hPreview));
  ASSERT_TRUE(e2e::PressKey(VK_DOWN));
  ASSERT_TRUE(e2e::WaitUntil([&] { return SelectedItems(hRows) == std::vector<int>{1}; }));
  ASSERT_TRUE(e2e::PressKeys({VK_MENU, 'W'}));
  ASSERT_TRUE(e2e::PressKey(VK_HOME));
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemText(hRows, 1, kWhatColumn) == "Add"; }))
      << e2e::ListViewItemText(hRows, 1, kWhatColumn);
  EXPECT_EQ(e2e::ControlText(hPreview, kPreviewSummary), "Add: 2     Add switched off: 0     Replace: 1     Skip: 1");
  EXPECT_EQ(m_pExecutor->Reloads(), 0);
  EXPECT_EQ(ReadDataFile(), m_before);

  ASSERT_TRUE(e2e::PressKeys({VK_MENU, 'I'}));
  ASSERT_TRUE(e2e::WaitForWindowGone(hPreview));
  WaitIdle();

  // The model: "Dock left" in its place with the file's record, the two added behind.
  std::vector<TestRecord> expected = ExistingRecords();
  expected[2] = Rec("Dock left", 1, MOD_WIN | MOD_SHIFT, 'L', GUID_DOCKWINDOW, EncodeActionValue(5));
  expected.push_back(Rec("Web", 1, kCtrlAlt, 'W', GUID_OPENURL, EncodeOpenURL(0, "example.com")));
  expected.push_back(Rec("Other notepad", 1, kCtrlAlt, 'N', GUID_STARTPROGRAM, EncodeStartProgram(0, "wordpad.exe", "")));
  const std::string after = AsString(BuildDataFile(expected));
  EXPECT_EQ(ReadDataFile(), after);
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_pExecutor->Reloads() >= 1; }));
  WaitIdle();
  EXPECT_EQ(m_pExecutor->Reloads(), 1);
  // The executor read the whole change.
  EXPECT_EQ(m_pExecutor->FilesSeen().back(), after);

  // The imported shortcuts are the selection (the list is unsorted: the file's order).
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemCount(m_hList) == 5; }));
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"Notepad", "Maximize", "Dock left", "Web", "Other notepad"}));
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Dock left", "Web", "Other notepad"}));
  EXPECT_EQ(e2e::ListViewItemText(m_hList, 2, 1), "Win + Shift + L");

  // Undo takes the whole import back in one step, Redo makes it again.
  ASSERT_TRUE(e2e::Activate(m_hMain));
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, 'Z'}));
  EXPECT_TRUE(e2e::WaitUntil([&] { return ReadDataFile() == m_before && e2e::ListViewItemCount(m_hList) == 3; }));
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, 'Y'}));
  EXPECT_TRUE(e2e::WaitUntil([&] { return ReadDataFile() == after && e2e::ListViewItemCount(m_hList) == 5; }));
}

TEST_F(ImportTest, CancelInThePreviewChangesNothing) {
  ASSERT_FALSE(HasFatalFailure());
  HWND hPreview = OpenPreview(m_folder + "incoming.json");
  ASSERT_NE(hPreview, nullptr);
  Click(hPreview, IDCANCEL);
  ASSERT_TRUE(e2e::WaitForWindowGone(hPreview));
  WaitIdle();
  EXPECT_EQ(ReadDataFile(), m_before);
  EXPECT_EQ(m_pExecutor->Reloads(), 0);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"Notepad", "Maximize", "Dock left"}));
}

TEST_F(ImportTest, ADataFileImportsLikeItsJsonAndAFileOfTheSameShortcutsHasNothingToImport) {
  ASSERT_FALSE(HasFatalFailure());
  // The program's own shortcuts, as a data file of another user: all identical, all skipped.
  ASSERT_TRUE(e2e::WriteFileBytes(m_folder + "same.tvr", m_before));
  HWND hPreview = OpenPreview(m_folder + "same.tvr");
  ASSERT_NE(hPreview, nullptr);
  EXPECT_EQ(Column(hPreview, kWhatColumn), (std::vector<std::string>{"Skip", "Skip", "Skip"}));
  // Nothing to do: Import is greyed.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hPreview, kPreviewImport)));
  Click(hPreview, IDCANCEL);
  ASSERT_TRUE(e2e::WaitForWindowGone(hPreview));
  WaitIdle();
  EXPECT_EQ(ReadDataFile(), m_before);
  EXPECT_EQ(m_pExecutor->Reloads(), 0);
}

struct RefusedFile {
  const char* lpszName;
  std::string bytes;
  const char* lpszProblem;  // a part of the message
};

std::vector<RefusedFile> RefusedFiles() {
  std::string cut = AsString(BuildDataFile(ExistingRecords()));
  cut.resize(cut.size() - 2);
  std::string foreign(300, 'x');
  return {
      {"foreign.tvr", foreign, "not a data file"},
      {"cut.tvr", cut, "record 2: action data runs past the end of the file"},
      {"short.tvr", cut.substr(0, 100), "shorter than the 256-byte header"},
      {"unknown.json", R"({"records": [{"name": "x", "hotKey": "Ctrl + Alt + X", "type": "Teleport"}]})",
       "\"type\": \"Teleport\" is not an action type"},
      {"badguid.json",
       R"({"records": [{"name": "x", "iconIndex": 0, "hotKey": "Ctrl + Alt + X", "typeGuid": "{01020304-0506-0708-090A-0B0C0D0E0F10}", "actionDataHex": "00"}]})",
       "record 0: unknown action type {01020304-0506-0708-090A-0B0C0D0E0F10}"},
      {"syntax.json", "{\"records\": [ {\"name\": \"x\",, } ]}", "parse error at line 1, column"},
      {"text.txt", "just some words", "neither a Tavrin data file"},
      {"empty.json", "", "it is empty"},
  };
}

TEST_F(ImportTest, DamagedAndForeignFilesAreRefusedNamingTheProblemAndNothingChanges) {
  ASSERT_FALSE(HasFatalFailure());
  for (const RefusedFile& file : RefusedFiles()) {
    SCOPED_TRACE(file.lpszName);
    ASSERT_TRUE(e2e::WriteFileBytes(m_folder + file.lpszName, file.bytes));
    ASSERT_TRUE(e2e::PostCommand(m_hMain, kImportCommand));
    ASSERT_TRUE(ChooseFile(kImportTitle, m_folder + file.lpszName, 3));
    const std::string text = AnswerMessageBox(kImportTitle);
    EXPECT_NE(text.find(file.lpszProblem), std::string::npos) << text;
    EXPECT_NE(text.find("Nothing was changed."), std::string::npos) << text;
    WaitIdle();
    EXPECT_EQ(WaitForDialogWith(kImportTitle, kPreviewList, 0), nullptr);
  }
  EXPECT_EQ(ReadDataFile(), m_before);
  EXPECT_EQ(m_pExecutor->Reloads(), 0);
}

TEST_F(ImportTest, AFileWithoutShortcutsSaysSoAndChangesNothing) {
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(e2e::WriteFileBytes(m_folder + "none.json", R"({"records": []})"));
  ASSERT_TRUE(e2e::PostCommand(m_hMain, kImportCommand));
  ASSERT_TRUE(ChooseFile(kImportTitle, m_folder + "none.json"));
  const std::string text = AnswerMessageBox(kImportTitle);
  EXPECT_NE(text.find("holds no shortcuts"), std::string::npos) << text;
  WaitIdle();
  EXPECT_EQ(ReadDataFile(), m_before);
  EXPECT_EQ(m_pExecutor->Reloads(), 0);
}

}  // namespace
}  // namespace exchange_test

namespace exchange_test {
namespace {

TEST_F(ImportTest, TheRowsMenuSetsTheChoiceOfEverySelectedRow) {
  ASSERT_FALSE(HasFatalFailure());
  HWND hPreview = OpenPreview(m_folder + "incoming.json");
  ASSERT_NE(hPreview, nullptr);
  HWND hRows = GetDlgItem(hPreview, kPreviewList);
  ASSERT_TRUE(SelectItems(hRows, {0, 1}));
  ASSERT_TRUE(e2e::Activate(hPreview));
  // The rows' menu from the keyboard (a right click under Wine now and then lands where the
  // pointer was before); "Skip" by its mnemonic.
  ASSERT_TRUE(e2e::PressKeys({VK_SHIFT, VK_F10}));
  ASSERT_TRUE(e2e::WaitUntil([&] {
    for (HWND hMenu : e2e::FindTopWindows("#32768", nullptr, m_tavrin.Pid())) {
      if (IsWindowVisible(hMenu)) return true;
    }
    return false;
  }));
  // The menu takes keys once its loop runs: the loop answers a sent message. (Wine's
  // GetGUIThreadInfo does not tell a popup menu's tracking.)
  ASSERT_TRUE(e2e::SendWithTimeout(hPreview, WM_NULL, 0, 0));
  ASSERT_TRUE(e2e::PressKey('S'));
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemText(hRows, 0, kWhatColumn) == "Skip"; }));
  EXPECT_EQ(Column(hPreview, kWhatColumn), (std::vector<std::string>{"Skip", "Skip", "Skip", "Replace \"Dock left\""}));
  EXPECT_EQ(e2e::ControlText(hPreview, kPreviewSummary), "Add: 0     Add switched off: 0     Replace: 1     Skip: 3");

  // Only the replacement is left: it is the whole import.
  Click(hPreview, kPreviewImport);
  ASSERT_TRUE(e2e::WaitForWindowGone(hPreview));
  WaitIdle();
  std::vector<TestRecord> expected = ExistingRecords();
  expected[2] = Rec("Dock left", 1, MOD_WIN | MOD_SHIFT, 'L', GUID_DOCKWINDOW, EncodeActionValue(5));
  EXPECT_EQ(ReadDataFile(), AsString(BuildDataFile(expected)));
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_pExecutor->Reloads() == 1; }));
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{"Dock left"});
}

}  // namespace
}  // namespace exchange_test
