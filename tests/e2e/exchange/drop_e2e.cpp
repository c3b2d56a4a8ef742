// Files dropped on the main window. A drop comes from the shell as WM_DROPFILES with a handle
// that only the receiving process can read, so these tests run the settings program inside
// the test process (tests/e2e/settings/program.h) and post the message the shell posts.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>

#include "fixture.h"

namespace {

using settings_test::Program;
using settings_test::Rec;
using settings_test::TestRecord;

constexpr UINT kCtrlAlt = MOD_CONTROL | MOD_ALT;
constexpr int kPreviewList = 2901;
constexpr int kPreviewImport = 2905;
constexpr char kImportTitle[] = "Import Shortcuts";

// What the shell hands the window: DROPFILES and the ANSI names, each with its zero, and one more.
HGLOBAL MakeDrop(const std::vector<std::string>& files) {
  std::string names;
  for (const std::string& file : files) {
    names += file;
    names.push_back('\0');
  }
  names.push_back('\0');
  HGLOBAL hDrop = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
  auto* lpDrop = static_cast<DROPFILES*>(GlobalLock(hDrop));
  lpDrop->pFiles = sizeof(DROPFILES);
  lpDrop->fWide = FALSE;
  std::memcpy(reinterpret_cast<char*>(lpDrop) + sizeof(DROPFILES), names.data(), names.size());
  GlobalUnlock(hDrop);
  return hDrop;
}

// A dialog of this process with the title and the control, shown.
HWND WaitForDialogWith(const char* lpszTitle, int id) {
  HWND hFound = nullptr;
  e2e::WaitUntil([&] {
    for (HWND hDialog : e2e::FindTopWindows("#32770", lpszTitle, GetCurrentProcessId())) {
      if (IsWindowVisible(hDialog) && GetDlgItem(hDialog, id)) hFound = hDialog;
    }
    return hFound != nullptr;
  });
  return hFound;
}

std::string Bytes(const std::vector<TestRecord>& records) { return settings_test::BuildDataFile(records); }

class DropTest : public settings_test::SettingsTest {
 protected:
  std::vector<TestRecord> Existing() const {
    return {Rec("Maximize", 1, kCtrlAlt, 'M', GUID_WINDOWSIZING, EncodeActionValue(1))};
  }
  settings_test::StubExecutor m_executor;
};

TEST_F(DropTest, AShortcutFileDroppedOnTheWindowIsImportedThroughItsPreview) {
  StartWith(Existing());
  ASSERT_FALSE(HasFatalFailure());
  const TestRecord incoming = Rec("Minimize", 0, kCtrlAlt, 'I', GUID_WINDOWSIZING, EncodeActionValue(2));
  const std::string file = settings_test::Folder() + "dropped.tvr";
  ASSERT_TRUE(settings_test::WriteFile(file, Bytes({incoming})));

  ASSERT_TRUE(PostMessageA(m_program.Main(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({file})), 0));
  HWND hPreview = WaitForDialogWith(kImportTitle, kPreviewList);
  ASSERT_NE(hPreview, nullptr);
  EXPECT_EQ(e2e::ListViewColumn(GetDlgItem(hPreview, kPreviewList), 0), std::vector<std::string>{"Minimize"});
  settings_test::AnswerDialog(hPreview, kPreviewImport);
  ASSERT_TRUE(e2e::WaitForWindowGone(hPreview));
  m_program.Command(0);  // the program's thread has finished with the import

  std::vector<TestRecord> expected = Existing();
  expected.push_back(incoming);
  EXPECT_EQ(settings_test::ReadShared(m_dataPath), Bytes(expected));
  // The reload is asked for by a posted message.
  EXPECT_TRUE(e2e::WaitUntil([&] { return m_executor.Reloads() >= 1; }));
  m_program.Command(0);
  EXPECT_EQ(m_executor.Reloads(), 1);
  EXPECT_EQ(m_program.ItemCount(), 2);
  // The Edit menu names the change as it opens.
  SendMessageA(m_program.Main(), WM_INITMENU, reinterpret_cast<WPARAM>(g_hMainMenu), 0);
  char szUndo[64] = {};
  GetMenuStringA(g_hMainMenu, IDC_UNDO, szUndo, sizeof(szUndo), MF_BYCOMMAND);
  EXPECT_STREQ(szUndo, "&Undo Import\tCtrl+Z");
}

TEST_F(DropTest, OfSeveralDroppedFilesEachShortcutFileIsImportedInTurnAndOthersAreNamed) {
  StartWith(Existing());
  ASSERT_FALSE(HasFatalFailure());
  const std::string text = settings_test::Folder() + "notes.txt";
  const std::string json = settings_test::Folder() + "one.json";
  ASSERT_TRUE(settings_test::WriteFile(text, "not shortcuts"));
  ASSERT_TRUE(settings_test::WriteFile(
      json, R"({"records": [{"name": "Web", "hotKey": "Ctrl + Alt + W", "type": "OpenURL", "action": {"url": "x.org"}}]})"));

  ASSERT_TRUE(PostMessageA(m_program.Main(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({text, json})), 0));
  HWND hBox = WaitForDialogWith(kImportTitle, IDOK);
  ASSERT_NE(hBox, nullptr);
  const std::string message = settings_test::MessageBoxText(hBox);
  EXPECT_NE(message.find("notes.txt"), std::string::npos) << message;
  EXPECT_NE(message.find("Tavrin imports .json and .tvr files"), std::string::npos) << message;
  settings_test::AnswerDialog(hBox, IDOK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hBox));
  HWND hPreview = WaitForDialogWith(kImportTitle, kPreviewList);
  ASSERT_NE(hPreview, nullptr);
  EXPECT_EQ(e2e::ListViewColumn(GetDlgItem(hPreview, kPreviewList), 0), std::vector<std::string>{"Web"});
  settings_test::AnswerDialog(hPreview, IDCANCEL);
  ASSERT_TRUE(e2e::WaitForWindowGone(hPreview));
  m_program.Command(0);
  EXPECT_EQ(settings_test::ReadShared(m_dataPath), Bytes(Existing()));
  EXPECT_EQ(m_executor.Reloads(), 0);
}

}  // namespace
