// The settings pages of the Windows Shell actions (start a program, open a folder, open a
// document) in a wizard and a property sheet of the system's control: what they show, what
// they store when they are left, browsing, dropped files and shell links, Next and Apply.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "actions/act_types.h"
#include "actions/pages.h"
#include "driver.h"
#include "sheet_host.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/data.h"

using sheet_test::HostedPage;
using sheet_test::SheetHost;

namespace {

// Tests the settings pages by acting on their controls from the test thread while the sheet runs
// on its own. Each fixture starts with a zeroed record and no data block; OpenWizard or OpenSheet
// hands the page the addresses of both pointers. Leaving the page makes it store a block and its
// size there, and the tests compare those bytes with hand-built or encoded ones. Actions are often
// posted, so results are polled for before they are read. The sheet must be closed before a block
// is freed.
constexpr int kBack = 0x3023;
constexpr int kNext = 0x3024;
constexpr int kApply = 0x3021;

struct ShellType {
  const char* name;
  UINT uTemplate;
  DLGPROC pfnProc;
  ActionLayout layout;
  // Where a page has a start-in box, its id is this one plus 2: 3901 gives 3903 and 4051 gives
  // 4053. On the folder page the same sum gives 4003, the run mode list, so that page must not be
  // given a start-in text.
  int nMainBox;
  int nRunList;
};
const ShellType kProgram = {"StartProgram", 3900, StartProgram_DialogProc, ActionLayout::StartProgram, 3901, 3905};
const ShellType kFolder = {"OpenFolder", 4000, OpenFolder_DialogProc, ActionLayout::OpenFolder, 4001, 4003};
const ShellType kDocument = {"OpenDoc", 4050, OpenDoc_DialogProc, ActionLayout::OpenDoc, 4051, 4055};

// The length is passed explicitly because a block contains zero bytes, at which a plain C string
// would end.
std::string Bytes(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }

// A block as the file holds it: dwFlags (4 bytes, little-endian), then each text and a zero.
std::string Expected(std::uint32_t dwFlags, std::initializer_list<std::string> texts) {
  std::string bytes;
  // Lowest byte first, whatever the machine's own order: 6 becomes 06 00 00 00.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((dwFlags >> (8 * i)) & 0xFF);
  for (const std::string& text : texts) {
    bytes += text;
    // An empty text still adds its zero, so the number of texts shows in the length: flags 0 with
    // "C:\My Documents\" make 4 + 16 + 1 = 21 bytes.
    bytes += '\0';
  }
  return bytes;
}

// The wizard's or the sheet's working copy, as the host owns it.
class ShellPageTest : public ::testing::Test {
 public:
  void SetUp() override {
    m_lpRecord = static_cast<HOTKEY_RECORD*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(HOTKEY_RECORD)));
    // Holds the addresses of the two pointers, not their values, so that the page can put a new
    // block in place and the test sees it through m_lpData.
    m_stAddresses = {&m_lpRecord, &m_lpData};
  }
  void TearDown() override {
    // The sheet's thread may still use the record and the block, so it has to end before either is
    // freed.
    m_host.Close();
    if (m_lpData) HeapFree(GetProcessHeap(), 0, m_lpData);
    HeapFree(GetProcessHeap(), 0, m_lpRecord);
  }

  // A new shortcut: the settings page, then an empty page to go on to.
  void OpenWizard(const ShellType& type) {
    // Set before Open, because the page gets its first messages while the sheet is being created.
    sheet_test::SetHostedSettingsProc(type.pfnProc, true);
    // The second page gives Next somewhere to go; without it the settings page could not be left
    // that way.
    ASSERT_TRUE(m_host.Open(true, {HostedPage{type.uTemplate, sheet_test::HostSettingsPageProc,
                                              reinterpret_cast<LPARAM>(&m_stAddresses), "Settings"},
                                   HostedPage{0, nullptr, 0, "Next"}},
                            "Keyboard Shortcut Wizard"));
  }
  // An existing shortcut holding `block`.
  void OpenSheet(const ShellType& type, const std::vector<std::uint8_t>& block) {
    // Taken from the process heap, to which TearDown and the tests free whatever block is current.
    // The old pointer is overwritten without being freed, so a caller that opens several sheets
    // frees it and sets it to null in between.
    m_lpData = HeapAlloc(GetProcessHeap(), 0, block.size());
    std::memcpy(m_lpData, block.data(), block.size());
    m_lpRecord->dwActionDataSize = static_cast<std::uint32_t>(block.size());
    sheet_test::SetHostedSettingsProc(type.pfnProc, false);
    // The empty page comes first, so the settings page is entered by a tab change and can later be
    // left by another.
    ASSERT_TRUE(m_host.Open(false, {HostedPage{0, nullptr, 0}, HostedPage{type.uTemplate, sheet_test::HostSettingsPageProc,
                                                                          reinterpret_cast<LPARAM>(&m_stAddresses)}},
                            "Shortcut"));
    // Page indexes count from 0, so 1 is the settings page. The message is posted, hence the wait
    // that follows.
    PostMessageA(m_host.Sheet(), PSM_SETCURSEL, 1, 0);
    ASSERT_TRUE(m_host.WaitForPage(1));
  }
  // Leaves the settings page with Next: the page writes its block.
  void LeaveWithNext() {
    // Enabling follows from the text typed before; a press on a disabled Next would lead nowhere.
    ASSERT_TRUE(e2e::WaitUntil([&] { return m_host.ButtonEnabled(kNext); }));
    m_host.Press(PSBTN_NEXT);
    // The sheet notifies the page being left before it shows the next one, so once page 1 is
    // current the block has been written and may be read.
    ASSERT_TRUE(m_host.WaitForPage(1));
  }
  // Empty as long as no block is stored, which no stored block can equal, as each has at least its
  // four flag bytes.
  std::string Block() const { return m_lpData ? Bytes(m_lpData, m_lpRecord->dwActionDataSize) : std::string(); }
  void SetBox(int nId, const std::string& text) { ASSERT_TRUE(e2e::SetText(m_host.Control(nId), text)); }
  int RunMode(int nList) const {
    return static_cast<int>(SendMessageA(m_host.Control(nList), CB_GETCURSEL, 0, 0));
  }
  std::string RunModeText(int nList) const {
    char szText[64] = {};
    const LRESULT lSel = SendMessageA(m_host.Control(nList), CB_GETCURSEL, 0, 0);
    // With nothing selected the index is CB_ERR, the call copies nothing, and the zeroed buffer
    // gives an empty string.
    SendMessageA(m_host.Control(nList), CB_GETLBTEXT, static_cast<WPARAM>(lSel), reinterpret_cast<LPARAM>(szText));
    return szText;
  }
  void SelectRunMode(int nList, int iMode) {
    SendMessageA(m_host.Control(nList), CB_SETCURSEL, static_cast<WPARAM>(iMode), 0);
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice would
    // cause is sent by hand. Without it the page would not learn of the change.
    SendMessageA(m_host.CurrentPage(), WM_COMMAND, MAKEWPARAM(nList, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(m_host.Control(nList)));
  }

  HOTKEY_RECORD* m_lpRecord = nullptr;
  // Owned by the fixture, though the page may replace it. It must be null or a live process heap
  // block when TearDown runs.
  void* m_lpData = nullptr;
  OBJECT_ADDRESSES m_stAddresses{};
  SheetHost m_host;
};

// A folder of the test's own, with a program in it (a copy of this test program).
std::string MakeProgramIn(const std::string& folder, const std::string& name) {
  char szSelf[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, szSelf, MAX_PATH);
  const std::string path = folder + name;
  // The folder must end in a backslash, since the name is simply appended. FALSE overwrites a copy
  // left by an earlier run, and an empty result tells the caller that copying failed.
  return CopyFileA(szSelf, path.c_str(), FALSE) ? path : std::string();
}

// ---- the new shortcut --------------------------------------------------------------------

TEST_F(ShellPageTest, ANewShortcutStartsEmptyAndNextWaitsForANonBlankMainBox) {
  for (const ShellType* type : {&kProgram, &kFolder, &kDocument}) {
    SCOPED_TRACE(type->name);
    OpenWizard(*type);
    EXPECT_EQ(m_host.Text(type->nMainBox), "");
    EXPECT_EQ(RunModeText(type->nRunList), "Normal Window");
    EXPECT_EQ(e2e::ComboBoxItems(m_host.Control(type->nRunList)),
              (std::vector<std::string>{"Normal Window", "Minimized", "Maximized"}));
    if (type == &kProgram) {
      EXPECT_EQ(m_host.Text(3903), "");
      EXPECT_EQ(SendMessageA(m_host.Control(3906), BM_GETCHECK, 0, 0), BST_UNCHECKED);
      sheet_test::SaveScreen("shellpages", "wizard-start-program");
    }
    EXPECT_TRUE(m_host.ButtonEnabled(kBack));
    EXPECT_FALSE(m_host.ButtonEnabled(kNext));
    // Blanks and tabs count as no text. The "  x " below has one other character, which is enough
    // to enable Next.
    SetBox(type->nMainBox, " \t  ");
    EXPECT_FALSE(m_host.ButtonEnabled(kNext)) << "blank text";
    SetBox(type->nMainBox, "  x ");
    EXPECT_TRUE(e2e::WaitUntil([&] { return m_host.ButtonEnabled(kNext); }));
    SetBox(type->nMainBox, "");
    EXPECT_FALSE(m_host.ButtonEnabled(kNext));
    m_host.Close();
  }
}

// The stored blocks: dwFlags, then each text and its zero byte, trimmed.
TEST_F(ShellPageTest, LeavingThePageStoresTheBlockAsTheFileHoldsIt) {
  {
    SCOPED_TRACE("notepad.exe, Maximized, always a new copy");
    OpenWizard(kProgram);
    SetBox(3901, "notepad.exe");
    SelectRunMode(3905, 2);
    SendMessageA(m_host.Control(3906), BM_CLICK, 0, 0);
    LeaveWithNext();
    // The length is given because the literal holds zeros: 4 flag bytes, 11 characters, their
    // zero, and the zero of the empty start-in text make 17. The flags 6 are 2 for Maximized plus
    // 4 for the check box. The text may follow \x00 directly only because "n" is no hexadecimal
    // digit.
    const std::string expected("\x06\x00\x00\x00notepad.exe\x00\x00", 17);
    EXPECT_EQ(Block(), expected);
    EXPECT_EQ(m_lpRecord->dwActionDataSize, 17u);
    DecodedAction decoded;
    EXPECT_EQ(DecodeActionData(ActionLayout::StartProgram, m_lpData, m_lpRecord->dwActionDataSize, &decoded), 0u);
    m_host.Close();
    // The sheet is closed by now. Setting the pointer to null lets the next wizard start without a
    // block and keeps TearDown from freeing this one twice.
    HeapFree(GetProcessHeap(), 0, m_lpData);
    m_lpData = nullptr;
  }
  struct Case {
    const ShellType* type;
    const char* main;
    const char* startIn;  // null: the page has none
    int iMode;
    std::string expected;
  };
  // The mode is the list index and also the stored flag value: 1 is Minimized and gives flags 1.
  // Blanks and tabs at the ends are trimmed, while quotes and inner blanks stay. The folder block
  // has a single text.
  const Case cases[] = {
      {&kProgram, "  \"C:\\Program Files\\Editor\\edit.exe\" -n\t", " C:\\Work\\ ", 1,
       Expected(1, {"\"C:\\Program Files\\Editor\\edit.exe\" -n", "C:\\Work\\"})},
      {&kFolder, " C:\\My Documents\\ ", nullptr, 0, Expected(0, {"C:\\My Documents\\"})},
      {&kDocument, "\"C:\\My Documents\\a b.txt\"", "C:\\My Documents\\", 2,
       Expected(2, {"\"C:\\My Documents\\a b.txt\"", "C:\\My Documents\\"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main);
    OpenWizard(*c.type);
    SetBox(c.type->nMainBox, c.main);
    if (c.startIn) SetBox(c.type->nMainBox + 2, c.startIn);
    SelectRunMode(c.type->nRunList, c.iMode);
    LeaveWithNext();
    EXPECT_EQ(Block(), c.expected);
    DecodedAction decoded;
    EXPECT_EQ(DecodeActionData(c.type->layout, m_lpData, m_lpRecord->dwActionDataSize, &decoded), 0u);
    // Back and on again: the block is built anew from the same controls.
    m_host.Press(PSBTN_BACK);
    // Waits for the settings page to be current again, as LeaveWithNext looks at its controls and
    // then waits for page 1.
    ASSERT_TRUE(m_host.WaitForPage(0));
    LeaveWithNext();
    EXPECT_EQ(Block(), c.expected);
    m_host.Close();
    HeapFree(GetProcessHeap(), 0, m_lpData);
    m_lpData = nullptr;
  }
}

// ---- browsing ------------------------------------------------------------------------------

// Types a path into the open-file dialog and presses Open.
void ChooseInFileDialog(HWND hDialog, const std::string& path) {
  // The name box differs with the style of the dialog: a combo box in the newer one, a plain edit
  // control in the older one.
  HWND hName = GetDlgItem(hDialog, 0x47C);  // the file name box (cmb13)
  if (hName == nullptr) hName = GetDlgItem(hDialog, 0x480);  // edt1
  ASSERT_NE(hName, nullptr);
  e2e::SetText(hName, path);
  PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDialog, IDOK)));
}

TEST_F(ShellPageTest, BrowsingFillsTheQuotedPathAndItsFolder) {
  // The blank in the path makes the quotes necessary in the main box.
  const std::string folder = "C:\\Program Files\\Editor\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string program = MakeProgramIn(folder, "edit.exe");
  ASSERT_FALSE(program.empty());
  const std::string document = folder + "read me.txt";
  ASSERT_TRUE(e2e::WriteFileBytes(document, "text"));

  struct Case {
    const ShellType* type;
    int nBrowse;
    const char* title;
    std::string path;
  };
  for (const Case& c : {Case{&kProgram, 3902, "Browse for Executable File", program},
                        Case{&kDocument, 4052, "Browse for Document File", document}}) {
    SCOPED_TRACE(c.title);
    OpenWizard(*c.type);
    // Old values, arguments included, must be gone after browsing; text merely added to them would
    // fail the comparison.
    SetBox(c.type->nMainBox, "old.exe -x");
    SetBox(c.type->nMainBox + 2, "C:\\Old\\");
    // Posted, because the page shows a modal dialog while handling it; a sent message would not
    // return until that dialog closed.
    PostMessageA(m_host.CurrentPage(), WM_COMMAND, MAKEWPARAM(c.nBrowse, BN_CLICKED),
                 reinterpret_cast<LPARAM>(m_host.Control(c.nBrowse)));
    HWND hDialog = sheet_test::WaitForDialog(c.title);
    ASSERT_NE(hDialog, nullptr);
    if (c.type == &kProgram) sheet_test::SaveScreen("shellpages", "browse-for-executable");
    ChooseInFileDialog(hDialog, c.path);
    ASSERT_TRUE(e2e::WaitForWindowGone(hDialog));
    // The page fills its boxes after the dialog has returned, so the text can arrive a little
    // after the window is gone.
    EXPECT_TRUE(e2e::WaitUntil([&] { return m_host.Text(c.type->nMainBox) == "\"" + c.path + "\""; }))
        << m_host.Text(c.type->nMainBox);
    EXPECT_EQ(m_host.Text(c.type->nMainBox + 2), "C:\\Program Files\\Editor\\");
    m_host.Close();
  }
  // RemoveDirectoryA needs an empty folder, so both files go first.
  DeleteFileA(program.c_str());
  DeleteFileA(document.c_str());
  RemoveDirectoryA(folder.c_str());
}

// ---- dropping -------------------------------------------------------------------------------

class ShellDropTest : public ShellPageTest {
 protected:
  void SetUp() override {
    ShellPageTest::SetUp();
    // For the shell link functions, which the tests call on this thread.
    CoInitialize(nullptr);
    m_folder = e2e::MakeFreshFolder("shellpages.Drop");
    m_program = MakeProgramIn(m_folder, "Tool.exe");
    // If this fails the test body is skipped, but TearDown still runs.
    ASSERT_FALSE(m_program.empty());
    CreateDirectoryA((m_folder + "Work Folder").c_str(), nullptr);
  }
  void TearDown() override {
    // Closes the sheet first; COM on the test thread is released last.
    ShellPageTest::TearDown();
    CoUninitialize();
  }
  // Drops the file on the page and waits until the box shows something else than before or
  // a message box is up.
  void Drop(const std::string& path) { ASSERT_TRUE(sheet_test::PostDroppedFile(m_host.CurrentPage(), path)); }

  // Ends in a backslash, as file names are appended to it directly.
  std::string m_folder;
  std::string m_program;
};

TEST_F(ShellDropTest, AProgramLinkGivesTargetArgumentsWorkingFolderAndRunMode) {
  const std::string link = m_folder + "Tool.lnk";
  const std::string work = m_folder + "Work Folder";
  ASSERT_TRUE(sheet_test::WriteShellLink(link, m_program, "-n", work, SW_SHOWMINNOACTIVE));
  OpenWizard(kProgram);
  Drop(link);
  // Quotes are expected only for a path with a blank, and the arguments stay outside them. The
  // parentheses matter: without them " -n" would be added to the unquoted choice only.
  const std::string expected = (m_program.find(' ') != std::string::npos ? "\"" + m_program + "\"" : m_program) + " -n";
  // Drop returns once the message is posted, so the result is polled for.
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_host.Text(3901) == expected; })) << m_host.Text(3901);
  // The link's working folder is shown as stored, without a final backslash.
  EXPECT_EQ(m_host.Text(3903), work);
  // Wine reads every link back with show command 1 (the file holds 7); Windows keeps it.
  if (sheet_test::ReadShellLinkShowCmd(link) == SW_SHOWMINNOACTIVE) {
    EXPECT_EQ(RunModeText(3905), "Minimized");
  } else {
    std::printf("note: this system reads the link's show command back as %d, not 7\n",
                sheet_test::ReadShellLinkShowCmd(link));
    EXPECT_EQ(RunModeText(3905), "Normal Window");
  }
  EXPECT_TRUE(m_host.ButtonEnabled(kNext));
}

TEST_F(ShellDropTest, ADroppedProgramWithoutLinkTakesItsOwnFolder) {
  OpenWizard(kProgram);
  // Chosen beforehand, so that a run mode left alone can be told from one reset to the default,
  // Normal Window.
  SelectRunMode(3905, 2);
  Drop(m_program);
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_host.Text(3901) == m_program; })) << m_host.Text(3901);
  // Taken from the path itself, so it keeps the final backslash, unlike a working folder read from
  // a link.
  EXPECT_EQ(m_host.Text(3903), m_folder);
  EXPECT_EQ(RunModeText(3905), "Maximized") << "a plain file says nothing about the run mode";
}

TEST_F(ShellDropTest, ADocumentOnTheProgramPageIsRefusedAndChangesNothing) {
  const std::string text = m_folder + "notes.txt";
  ASSERT_TRUE(e2e::WriteFileBytes(text, "x"));
  OpenWizard(kProgram);
  // Both boxes get known texts, so that a refused drop which still changed one of them would show.
  SetBox(3901, "keep.exe");
  SetBox(3903, "C:\\Keep\\");
  Drop(text);
  HWND hBox = sheet_test::WaitForDialog("Executable File Required");
  ASSERT_NE(hBox, nullptr);
  EXPECT_EQ(sheet_test::MessageBoxText(hBox), "The selected file is not executable. Choose executable file.");
  sheet_test::SaveScreen("shellpages", "executable-file-required");
  PostMessageA(hBox, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hBox));
  EXPECT_EQ(m_host.Text(3901), "keep.exe");
  EXPECT_EQ(m_host.Text(3903), "C:\\Keep\\");
}

TEST_F(ShellDropTest, TheFolderPageTakesFoldersAndLinksToThemOnly) {
  const std::string work = m_folder + "Work Folder";
  const std::string link = m_folder + "Work.lnk";
  ASSERT_TRUE(sheet_test::WriteShellLink(link, work, "", "", SW_SHOWMAXIMIZED));
  OpenWizard(kFolder);
  Drop(link);
  // No quotes here although the path has a blank: the folder page holds a bare path, not a command
  // line.
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_host.Text(4001) == work; })) << m_host.Text(4001);
  if (sheet_test::ReadShellLinkShowCmd(link) == SW_SHOWMAXIMIZED) {
    EXPECT_EQ(RunModeText(4003), "Maximized");
  }

  Drop(m_program);
  HWND hBox = sheet_test::WaitForDialog("Folder Required");
  ASSERT_NE(hBox, nullptr);
  EXPECT_EQ(sheet_test::MessageBoxText(hBox), "This is not a folder. Please choose folder or shortcut to folder.");
  PostMessageA(hBox, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hBox));
  // The refused program must leave the folder from the earlier drop in place.
  EXPECT_EQ(m_host.Text(4001), work);
}

TEST_F(ShellDropTest, TheDocumentPageQuotesThePathAndTakesItsFolder) {
  const std::string document = m_folder + "Work Folder\\my notes.txt";
  ASSERT_TRUE(e2e::WriteFileBytes(document, "x"));
  OpenWizard(kDocument);
  Drop(document);
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_host.Text(4051) == "\"" + document + "\""; })) << m_host.Text(4051);
  // The main box is quoted but the start-in box is not, even though its folder has a blank too.
  EXPECT_EQ(m_host.Text(4053), m_folder + "Work Folder\\");
}

// ---- the property sheet -----------------------------------------------------------------------

TEST_F(ShellPageTest, TheSheetShowsTheStoredValuesAndEveryChangeMakesApplyAvailable) {
  // 2 selects Maximized and 4 ticks the check box, as checked below.
  const std::vector<std::uint8_t> block = EncodeStartProgram(2 | 4, "\"C:\\Tools\\t.exe\" /x", "C:\\Tools\\");
  struct Change {
    const char* what;
    // A plain function pointer, so the lambdas below can capture nothing and receive the fixture
    // as an argument.
    void (*act)(ShellPageTest*);
  };
  const Change changes[] = {
      {"typing in the program box", [](ShellPageTest* t) { t->SetBox(3901, "other.exe"); }},
      {"typing in the start-in box", [](ShellPageTest* t) { t->SetBox(3903, "C:\\"); }},
      {"another run mode", [](ShellPageTest* t) { t->SelectRunMode(3905, 0); }},
      {"the check box", [](ShellPageTest* t) { SendMessageA(t->m_host.Control(3906), BM_CLICK, 0, 0); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // A fresh sheet for each change: once Apply is enabled, a second change on the same sheet
    // would prove nothing.
    OpenSheet(kProgram, block);
    EXPECT_EQ(m_host.Text(3901), "\"C:\\Tools\\t.exe\" /x");
    EXPECT_EQ(m_host.Text(3903), "C:\\Tools\\");
    EXPECT_EQ(RunModeText(3905), "Maximized");
    EXPECT_EQ(SendMessageA(m_host.Control(3906), BM_GETCHECK, 0, 0), BST_CHECKED);
    // Setting texts from code also raises change notifications; the page must not take its own
    // filling for an edit.
    EXPECT_FALSE(m_host.ButtonEnabled(kApply)) << "filling the page is no change";
    change.act(this);
    EXPECT_TRUE(e2e::WaitUntil([&] { return m_host.ButtonEnabled(kApply); }));
    // Comparing the function pointers picks the first change, so the picture is taken once.
    if (change.act == changes[0].act) sheet_test::SaveScreen("shellpages", "sheet-start-program");
    m_host.Close();
    HeapFree(GetProcessHeap(), 0, m_lpData);
    m_lpData = nullptr;
  }
}

TEST_F(ShellPageTest, TheSheetWritesTheBlockBackWhenItsTabIsLeft) {
  OpenSheet(kDocument, EncodeOpenDoc(0, "C:\\a.txt", ""));
  // Kept for comparison only; it must not be read after the page has replaced the block.
  const void* lpOld = m_lpData;
  SetBox(4051, "C:\\b.txt ");
  // Changing to tab 0 makes the sheet ask the settings page to give up the focus, and that is when
  // the block is stored.
  PostMessageA(m_host.Sheet(), PSM_SETCURSEL, 0, 0);
  ASSERT_TRUE(m_host.WaitForPage(0));
  // The typed blank at the end is trimmed. The block has 4 + 8 + 1 + 1 = 14 bytes, as many as the
  // one before.
  const std::vector<std::uint8_t> expected = EncodeOpenDoc(0, "C:\\b.txt", "");
  EXPECT_EQ(Block(), Bytes(expected.data(), expected.size()));
  EXPECT_NE(m_lpData, lpOld) << "a new block of the new length";
}

// Every control of the three pages has the help topic the help file is written for.
TEST(ShellPageHelp, EveryControlHasItsTopic) {
  const std::pair<DWORD, DWORD> expected[] = {
      {3901, 1067}, {3902, 1068}, {3903, 1069}, {3904, 1070}, {3905, 1071}, {3906, 1072}, {4001, 1073},
      {4002, 1074}, {4003, 1075}, {4051, 1076}, {4052, 1077}, {4053, 1078}, {4054, 1079}, {4055, 1080},
  };
  for (const auto& [control, topic] : expected) {
    DWORD found = 0;
    // The table is a run of control and topic pairs ended by two zeros. The loop stops only when
    // both are zero, so that end pair must stay in place. The first entry for a control counts.
    for (const DWORD* p = g_arrContextHelpIDs; p[0] != 0 || p[1] != 0; p += 2) {
      if (p[0] == control) {
        found = p[1];
        break;
      }
    }
    // A control without an entry leaves 0, which is none of the expected topics, so it fails here
    // with its id.
    EXPECT_EQ(found, topic) << "control " << control;
  }
}

}  // namespace
