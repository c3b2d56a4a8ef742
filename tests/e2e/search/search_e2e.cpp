// The search box of the settings window, on the real tavrin.exe: the user comes to it with
// Ctrl+F or F3 and types; the list shows only the matching shortcuts and the status bar how
// many of all; Esc shows everything again and gives the list the focus; Down goes to the
// list; selection and sort survive; a shortcut changed while searching stays in view.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datafile_builder.h"
#include "driver.h"
#include "executor_fixture.h"
#include "resources/tavrin_ids.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/filename.h"
#include "tooltips.h"

namespace {

constexpr char kMainWindowClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kMainWindowTitle[] = "Tavrin";
constexpr char kKey[] = "Software\\Brellic\\Tavrin";
// The main window tells another process an item's record number (the list holds none).
constexpr UINT kGetItemRecord = WM_APP + 290;

using Names = std::vector<std::string>;

TestRecord Shortcut(const char* name, UINT modifiers, UINT vk, const Guid& type, std::vector<std::uint8_t> data) {
  return {name, 1, modifiers, vk, type, std::move(data)};
}

// Seven shortcuts, each found by one kind of text only.
std::vector<TestRecord> Shortcuts() {
  const std::string_view email[8] = {"Bob Builder", "bob@example.com", "", "", "", "", "Weekly plan", "See you"};
  constexpr UINT kCtrlAlt = MOD_CONTROL | MOD_ALT;
  return {
      Shortcut("Notepad", kCtrlAlt, 'N', GUID_STARTPROGRAM, EncodeStartProgram(0, "notepad.exe", "")),
      Shortcut("Music", kCtrlAlt, 'M', GUID_OPENFOLDER, EncodeOpenFolder(0, "C:\\Music")),
      Shortcut("Report", kCtrlAlt, 'R', GUID_OPENDOCUMENT, EncodeOpenDoc(0, "C:\\Docs\\Quarterly.doc", "")),
      Shortcut("News", kCtrlAlt, 'W', GUID_OPENURL, EncodeOpenURL(0, "https://news.example.com/")),
      Shortcut("Signature", kCtrlAlt, 'S', GUID_PASTETEXT, EncodePasteText("Kind regards, Ann")),
      Shortcut("Mail Bob", kCtrlAlt, 'B', GUID_SENDEMAIL, EncodeSendEmail(email)),
      Shortcut("Biggest", MOD_SHIFT, VK_F12, GUID_WINDOWSIZING, EncodeActionValue(0)),
  };
}

// Text of another process's window through memory allocated in that process.
template <typename Fill>
std::vector<char> ReadRemote(HWND hWnd, std::size_t cbBuffer, Fill fill) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hWnd, &pid);
  std::vector<char> bytes(cbBuffer + 2, 0);
  HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!hProcess) return bytes;
  void* lpRemote = VirtualAllocEx(hProcess, nullptr, cbBuffer + 2, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (lpRemote) {
    WriteProcessMemory(hProcess, lpRemote, bytes.data(), bytes.size(), nullptr);
    fill(lpRemote);
    ReadProcessMemory(hProcess, lpRemote, bytes.data(), cbBuffer, nullptr);
    VirtualFreeEx(hProcess, lpRemote, 0, MEM_RELEASE);
  }
  CloseHandle(hProcess);
  return bytes;
}

std::string StatusText(HWND hStatus, int iPart) {
  const auto bytes = ReadRemote(hStatus, 512, [&](void* lpRemote) {
    SendMessageA(hStatus, SB_GETTEXTA, static_cast<WPARAM>(iPart), reinterpret_cast<LPARAM>(lpRemote));
  });
  return bytes.data();
}

std::string CueBanner(HWND hEdit) {
  constexpr int kChars = 128;
  const auto bytes = ReadRemote(hEdit, kChars * sizeof(WCHAR), [&](void* lpRemote) {
    SendMessageW(hEdit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(lpRemote), kChars);
  });
  char szText[kChars * 2] = {};
  WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const WCHAR*>(bytes.data()), -1, szText, sizeof(szText), nullptr, nullptr);
  return szText;
}

// The window that has the keyboard focus in the thread of this window.
HWND FocusOf(HWND hWnd) {
  GUITHREADINFO stInfo{};
  stInfo.cbSize = sizeof(stInfo);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(hWnd, nullptr), &stInfo)) return nullptr;
  return stInfo.hwndFocus;
}

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey));
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = e2e::MakeFreshFolder(std::string("search.") + info->name());
    ASSERT_FALSE(m_folder.empty());
    ASSERT_TRUE(e2e::CopyProductFiles({"tavrin.exe", "Background1.gif"}, m_folder));
    m_exe = m_folder + "tavrin.exe";
    ASSERT_TRUE(executor_test::WriteDataFileBeside(m_exe, Shortcuts()));
    char path[MAX_PATH] = {};
    ASSERT_EQ(MakeDataFilePath(m_exe.c_str(), executor_test::UserName().c_str(), path, sizeof path), 1);
    m_data = path;
    ASSERT_TRUE(m_program.Start(m_exe, {}, m_folder)) << m_program.Error();
    m_main = e2e::WaitForWindow(kMainWindowClass, kMainWindowTitle, e2e::kDefaultTimeoutMs, m_program.Pid());
    ASSERT_NE(m_main, nullptr);
    ASSERT_TRUE(m_program.WaitForIdle());
    m_list = e2e::FindChild(m_main, "SysListView32");
    m_box = GetDlgItem(m_main, IDC_SEARCHBOX);
    m_status = e2e::FindChild(m_main, "msctls_statusbar32");
    ASSERT_NE(m_list, nullptr);
    ASSERT_NE(m_box, nullptr);
    ASSERT_NE(m_status, nullptr);
    ASSERT_TRUE(e2e::Activate(m_main));
  }
  void TearDown() override {
    if (m_program.IsRunning()) {
      PostMessageA(m_main, WM_CLOSE, 0, 0);
      if (!m_program.WaitForExit(5000)) m_program.Terminate();
    }
    e2e::DeleteFolder(m_folder);
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  }

  Names Shown() const { return e2e::ListViewColumn(m_list, 0); }
  bool ShowsNow(const Names& expected) const {
    return e2e::WaitUntil([&] { return Shown() == expected; });
  }
  // Ctrl+F, then the text typed key by key.
  void Search(const std::string& text) {
    ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, 'F'}));
    ASSERT_TRUE(e2e::WaitUntil([&] { return FocusOf(m_main) == m_box; }));
    ASSERT_TRUE(e2e::TypeText(text));
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::TextOf(m_box) == text; })) << e2e::TextOf(m_box);
  }
  // Esc: the box empty, every shortcut shown, the list focused.
  void Clear() {
    ASSERT_TRUE(e2e::PressKey(VK_ESCAPE));
    ASSERT_TRUE(e2e::WaitUntil([&] { return FocusOf(m_main) == m_list && e2e::TextOf(m_box).empty(); }));
  }
  long RecordOf(int iItem) const {
    return static_cast<long>(SendMessageA(m_main, kGetItemRecord, static_cast<WPARAM>(iItem), 0));
  }
  std::vector<long> SelectedRecords() const {
    std::vector<long> records;
    for (int i = 0; i < static_cast<int>(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0)); ++i) {
      if (SendMessageA(m_list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) & LVIS_SELECTED) {
        records.push_back(RecordOf(i));
      }
    }
    return records;
  }
  std::string m_folder;
  std::string m_exe;
  std::string m_data;
  e2e::Process m_program;
  HWND m_main = nullptr;
  HWND m_list = nullptr;
  HWND m_box = nullptr;
  HWND m_status = nullptr;
};

TEST_F(SearchTest, TypingShowsTheShortcutsWhoseNameKeysActionOrTargetContainsTheText) {
  EXPECT_EQ(CueBanner(m_box), "Search (Ctrl+F)");
  EXPECT_EQ(StatusText(m_status, 0), "7 shortcuts");
  const struct {
    const char* text;
    Names shown;
  } cases[] = {
      {"bIgG", {"Biggest"}},                     // the name, whatever the case
      {"ctrl + alt + m", {"Music"}},             // the keys text
      {"send e-mail", {"Mail Bob"}},             // the action text
      {"NOTEPAD.EXE", {"Notepad"}},              // the program
      {"c:\\music", {"Music"}},                  // the folder
      {"quarterly", {"Report"}},                 // the document
      {"news.example", {"News"}},                // the address
      {"kind regards", {"Signature"}},           // the text it pastes
      {"bob@example", {"Mail Bob"}},             // the recipient's address
      {"builder", {"Mail Bob"}},                 // and name
      {"weekly", {}},                            // but not the subject
      {"open c:\\", {"Music", "Report"}},        // several, in the list's order
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Search(c.text);
    EXPECT_TRUE(ShowsNow(c.shown)) << ::testing::PrintToString(Shown());
    EXPECT_EQ(StatusText(m_status, 0), std::to_string(c.shown.size()) + " of 7 shortcuts");
    Clear();
    EXPECT_TRUE(ShowsNow({"Notepad", "Music", "Report", "News", "Signature", "Mail Bob", "Biggest"}));
    EXPECT_EQ(StatusText(m_status, 0), "7 shortcuts");
  }
}

TEST_F(SearchTest, KeysOfTheBoxF3DownAndDelStayInIt) {
  // F3 comes to the box as Ctrl+F does; Del deletes a character there, never a shortcut.
  ASSERT_TRUE(e2e::PressKey(VK_F3));
  ASSERT_TRUE(e2e::WaitUntil([&] { return FocusOf(m_main) == m_box; }));
  ASSERT_TRUE(e2e::TypeText("mux"));
  ASSERT_TRUE(ShowsNow({}));
  ASSERT_TRUE(e2e::PressKey(VK_LEFT));
  ASSERT_TRUE(e2e::PressKey(VK_DELETE));
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::TextOf(m_box) == "mu"; })) << e2e::TextOf(m_box);
  EXPECT_TRUE(ShowsNow({"Music"}));
  EXPECT_EQ(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0), 1);
  // Down goes to the list, with the text kept; the first item there gets the keyboard.
  ASSERT_TRUE(e2e::PressKey(VK_DOWN));
  ASSERT_TRUE(e2e::WaitUntil([&] { return FocusOf(m_main) == m_list; }));
  EXPECT_EQ(e2e::TextOf(m_box), "mu");
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemState(m_list, 0, LVIS_FOCUSED) == LVIS_FOCUSED; }));
  // Nothing was deleted: the file still holds all seven.
  std::string bytes;
  ASSERT_TRUE(e2e::ReadFileBytes(m_data, &bytes));
  const auto expected = BuildDataFile(Shortcuts());
  EXPECT_EQ(bytes, std::string(expected.begin(), expected.end()));
}

TEST_F(SearchTest, SelectionAndSortSurviveTheSearch) {
  // Sorted by name; "Music" selected.
  PostMessageA(m_main, WM_COMMAND, IDC_SORTBYNAME, 0);
  const Names byName = {"Biggest", "Mail Bob", "Music", "News", "Notepad", "Report", "Signature"};
  ASSERT_TRUE(ShowsNow(byName));
  // Selected from the keyboard: Home, then Down twice.
  ASSERT_TRUE(e2e::WaitUntil([&] { return FocusOf(m_main) == m_list; }));
  for (int vk : {VK_HOME, VK_DOWN, VK_DOWN}) ASSERT_TRUE(e2e::PressKey(static_cast<WORD>(vk)));
  ASSERT_TRUE(e2e::WaitUntil([&] { return SelectedRecords() == std::vector<long>{1}; }));
  // A text that hides it, then one that shows it again: it is selected again.
  Search("ne");
  EXPECT_TRUE(ShowsNow({"News"}));
  EXPECT_TRUE(SelectedRecords().empty());
  EXPECT_EQ(StatusText(m_status, 0), "1 of 7 shortcuts");
  ASSERT_TRUE(e2e::PressKey(VK_BACK));
  ASSERT_TRUE(e2e::PressKey(VK_BACK));
  ASSERT_TRUE(e2e::TypeText("mu"));
  EXPECT_TRUE(ShowsNow({"Music"}));
  EXPECT_EQ(SelectedRecords(), std::vector<long>{1});
  EXPECT_EQ(StatusText(m_status, 0), "Keys: Ctrl + Alt + M");
  // Cleared: everything in the name order, the selection kept.
  Clear();
  EXPECT_TRUE(ShowsNow(byName));
  EXPECT_EQ(SelectedRecords(), std::vector<long>{1});
}

TEST_F(SearchTest, AShortcutRenamedWhileSearchingStaysInViewUntilTheTextChanges) {
  Search("bigg");
  ASSERT_TRUE(ShowsNow({"Biggest"}));
  // Renamed in place (Down to the list, F2) to a name that no longer matches...
  ASSERT_TRUE(e2e::PressKey(VK_DOWN));
  ASSERT_TRUE(e2e::WaitUntil([&] { return FocusOf(m_main) == m_list; }));
  ASSERT_TRUE(e2e::PressKey(VK_F2));
  HWND hEdit = nullptr;
  ASSERT_TRUE(e2e::WaitUntil([&] {
    hEdit = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETEDITCONTROL, 0, 0));
    return hEdit != nullptr && FocusOf(m_main) == hEdit;
  }));
  ASSERT_TRUE(e2e::TypeText("Large"));
  ASSERT_TRUE(e2e::PressKey(VK_RETURN));
  ASSERT_TRUE(e2e::WaitUntil([&] { return SendMessageA(m_list, LVM_GETEDITCONTROL, 0, 0) == 0; }));
  // ...it stays in view, as what the user just changed.
  EXPECT_TRUE(ShowsNow({"Large"}));
  EXPECT_EQ(StatusText(m_status, 0), "Keys: Shift + F12");
  EXPECT_EQ(RecordOf(0), 6);
  // A new text matches afresh: Ctrl+F selects the text, and what is typed replaces it.
  Search("f12");
  EXPECT_TRUE(ShowsNow({"Large"}));
  ASSERT_TRUE(e2e::TypeText("x"));
  EXPECT_TRUE(ShowsNow({}));
  Clear();
  Search("large");
  EXPECT_TRUE(ShowsNow({"Large"}));
}

// Typing in the list itself goes to the shortcut whose name starts so, as in any list; the
// search box is not involved.
TEST_F(SearchTest, TypingInTheListGoesToTheShortcutOfThatName) {
  ASSERT_TRUE(e2e::WaitUntil([&] { return FocusOf(m_main) == m_list; }));
  ASSERT_TRUE(e2e::TypeText("re"));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemState(m_list, 2, LVIS_FOCUSED) == LVIS_FOCUSED; }));
  EXPECT_EQ(RecordOf(2), 2) << "Report";
  EXPECT_TRUE(e2e::TextOf(m_box).empty());
  EXPECT_EQ(Shown().size(), 7u);
}

TEST_F(SearchTest, F1InTheBoxExplainsIt) {
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, 'F'}));
  ASSERT_TRUE(e2e::WaitUntil([&] { return FocusOf(m_main) == m_box; }));
  ASSERT_TRUE(e2e::PressKey(VK_F1));
  std::vector<std::string> texts;
  ASSERT_TRUE(e2e::WaitUntil([&] {
    texts = ToolTexts(VisibleTooltipsOf(m_program.Pid()));
    return !texts.empty();
  }));
  EXPECT_NE(texts.front().find("Type here to show only the shortcuts"), std::string::npos) << texts.front();
}

}  // namespace
