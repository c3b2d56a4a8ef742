// File > Export Shortcuts on the real tavrin.exe: all shortcuts as tavrtool's JSON, the same
// text that `tavrtool dump` writes and that `tavrtool build` turns back into the same records;
// a selection, after the question which, as a data file of exactly those records; and the
// files it refuses to write over.
#include <gtest/gtest.h>

#include "exchange_fixture.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"

namespace exchange_test {
namespace {

constexpr UINT kCtrlAlt = MOD_CONTROL | MOD_ALT;

// Shortcuts of several layouts: a value, texts, e-mail fields, and a block that does not
// decode (it goes through the JSON as bytes).
std::vector<TestRecord> VariedRecords() {
  const std::string_view mail[8] = {"Anna", "anna@example.com", "", "", "", "", "Hello", "Line 1\r\nLine 2"};
  return {
      Rec("Maximize", 1, kCtrlAlt, 'M', GUID_WINDOWSIZING, EncodeActionValue(1)),
      Rec("Notepad", 0, kCtrlAlt, 'N', GUID_STARTPROGRAM, EncodeStartProgram(2, "C:\\windows\\notepad.exe", "C:\\")),
      Rec("Mail Anna", 1, MOD_WIN, 'A', GUID_SENDEMAIL, EncodeSendEmail(mail)),
      Rec("Caf\xE9 text", 1, kCtrlAlt, 'T', GUID_PASTETEXT, EncodePasteText("na\xEFve \x80 text")),
      Rec("Odd dock", 1, kCtrlAlt, 'D', GUID_DOCKWINDOW, {1, 2, 3}),
      Rec("Next track", 1, kCtrlAlt, VK_RIGHT, GUID_MEDIAKEYS, EncodeActionValue(1)),
      Rec("Other monitor", 1, MOD_WIN | MOD_SHIFT, VK_RIGHT, GUID_MOVEWINDOWTOMONITOR, EncodeActionValue(0)),
  };
}

TEST_F(ExchangeTest, ExportAllWritesWhatTavrtoolDumpWritesAndBuildGivesTheRecordsBack) {
  const std::vector<std::uint8_t> file = BuildDataFile(VariedRecords());
  StartWith(file);
  ASSERT_FALSE(HasFatalFailure());
  // One selected item: no question, all of them go.
  ASSERT_TRUE(SelectItems(m_hList, {1}));
  ASSERT_TRUE(e2e::PostCommand(m_hMain, kExportCommand));
  ASSERT_TRUE(ChooseFile(kExportTitle, m_folder + "all.json"));
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::FileExists(m_folder + "all.json"); }));
  WaitIdle();

  ASSERT_TRUE(e2e::WriteFileBytes(m_folder + "copy.tvr", AsString(file)));
  ASSERT_EQ(Tavrtool("dump copy.tvr > dump.json"), 0);
  std::string exported;
  std::string dumped;
  ASSERT_TRUE(e2e::ReadFileBytes(m_folder + "all.json", &exported));
  ASSERT_TRUE(e2e::ReadFileBytes(m_folder + "dump.json", &dumped));
  // tavrtool's standard output is a console stream: its line ends are CR LF.
  std::string dumpedLf;
  for (const char c : dumped) {
    if (c != '\r') dumpedLf.push_back(c);
  }
  EXPECT_EQ(exported, dumpedLf);
  EXPECT_NE(exported.find("\"actionDataHex\": \"010203\""), std::string::npos);
  // The types by their names, their commands by the names the settings pages show.
  EXPECT_NE(exported.find("\"type\": \"MediaKeys\""), std::string::npos);
  EXPECT_NE(exported.find("\"command\": \"Next Track\""), std::string::npos);
  EXPECT_NE(exported.find("\"command\": \"Next Monitor\""), std::string::npos);

  ASSERT_EQ(Tavrtool("build all.json rebuilt.tvr"), 0);
  std::string rebuilt;
  ASSERT_TRUE(e2e::ReadFileBytes(m_folder + "rebuilt.tvr", &rebuilt));
  EXPECT_EQ(rebuilt, AsString(file));
  // Exporting changed nothing and asked the executor for nothing.
  EXPECT_EQ(ReadDataFile(), AsString(file));
  EXPECT_EQ(m_pExecutor->Reloads(), 0);
}

TEST_F(ExchangeTest, ExportOfASelectionAsksWhichAndWritesADataFileOfThoseRecords) {
  const std::vector<TestRecord> records = VariedRecords();
  StartWith(BuildDataFile(records));
  ASSERT_FALSE(HasFatalFailure());
  // The list is unsorted: items are the records in their order.
  ASSERT_TRUE(SelectItems(m_hList, {3, 1}));
  ASSERT_TRUE(e2e::PostCommand(m_hMain, kExportCommand));
  HWND hQuestion = WaitForDialogWith(kExportTitle, kExportAll);
  ASSERT_NE(hQuestion, nullptr);
  EXPECT_EQ(e2e::ControlText(hQuestion, kExportAll), "&All shortcuts (7)");
  EXPECT_EQ(e2e::ControlText(hQuestion, kExportSelected), "Only the &selected shortcuts (2)");
  LRESULT lChecked = 0;
  ASSERT_TRUE(e2e::SendWithTimeout(GetDlgItem(hQuestion, kExportSelected), BM_GETCHECK, 0, 0, &lChecked));
  EXPECT_EQ(lChecked, BST_CHECKED);
  Click(hQuestion, kExportContinue);
  ASSERT_TRUE(e2e::WaitForWindowGone(hQuestion));
  // A name without an extension, with the data file type chosen, is a data file.
  ASSERT_TRUE(ChooseFile(kExportTitle, m_folder + "two", 1));
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::FileExists(m_folder + "two.tvr"); }));
  WaitIdle();
  std::string two;
  ASSERT_TRUE(e2e::ReadFileBytes(m_folder + "two.tvr", &two));
  // In the order of the file, whatever the order of selecting.
  EXPECT_EQ(two, AsString(BuildDataFile({records[1], records[3]})));
  EXPECT_EQ(Tavrtool("check two.tvr"), 0);

  // The same selection, all of them this time.
  ASSERT_TRUE(e2e::PostCommand(m_hMain, kExportCommand));
  hQuestion = WaitForDialogWith(kExportTitle, kExportAll);
  ASSERT_NE(hQuestion, nullptr);
  e2e::SendWithTimeout(GetDlgItem(hQuestion, kExportAll), BM_CLICK, 0, 0);
  Click(hQuestion, kExportContinue);
  ASSERT_TRUE(ChooseFile(kExportTitle, m_folder + "all.tvr"));
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::FileExists(m_folder + "all.tvr"); }));
  WaitIdle();
  std::string all;
  ASSERT_TRUE(e2e::ReadFileBytes(m_folder + "all.tvr", &all));
  EXPECT_EQ(all, AsString(BuildDataFile(records)));

  // Cancel in the question: nothing is written, no file dialog opens.
  ASSERT_TRUE(e2e::PostCommand(m_hMain, kExportCommand));
  hQuestion = WaitForDialogWith(kExportTitle, kExportAll);
  ASSERT_NE(hQuestion, nullptr);
  Click(hQuestion, IDCANCEL);
  ASSERT_TRUE(e2e::WaitForWindowGone(hQuestion));
  WaitIdle();
  EXPECT_TRUE(e2e::FindTopWindows("#32770", kExportTitle, m_tavrin.Pid()).empty());
}

TEST_F(ExchangeTest, ExportRefusesTheOpenDataFileAndLeavesIt) {
  const std::vector<std::uint8_t> file = BuildDataFile(VariedRecords());
  StartWith(file);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(e2e::PostCommand(m_hMain, kExportCommand));
  ASSERT_TRUE(ChooseFile(kExportTitle, m_dataFile, 1, false));
  // The dialog asks before it writes over a file: yes.
  EXPECT_NE(AnswerMessageBox(kExportTitle, IDYES).find("exists"), std::string::npos);
  const std::string text = AnswerMessageBox(kExportTitle);
  EXPECT_NE(text.find("is the file Tavrin keeps your shortcuts in"), std::string::npos) << text;
  EXPECT_EQ(ReadDataFile(), AsString(file));
}

}  // namespace
}  // namespace exchange_test
