// The property sheet's OK and Apply as one change of the file: every page's values written
// together (one journal), the executor told once, and a refused change leaving the file byte
// for byte as it was, the sheet open with the user's values and the list showing the file.
#include "wizard_fixture.h"

#include <cstring>

#include "resources/tavrin_ids.h"
#include "settings/psheet.h"
#include "settings/settings.h"
#include "store/win/records.h"
#include "store/win/records_seam.h"

namespace wizard_test {
namespace {

constexpr int kProgramBox = 3901;  // the Start Program page's program location
constexpr int kKeyList = 2010;

// The store's calls, counting its journals and failing the data file's next write on request
// (the disk fills up; writing the old bytes back afterwards, over bytes the file had, works).
long gs_lJournals = 0;
bool gs_bFailDataWrites = false;
std::vector<std::string> gs_vMessages;

bool IsJournal(LPCSTR lpszName) {
  const std::size_t cch = lpszName ? std::strlen(lpszName) : 0;
  return cch > 8 && std::strcmp(lpszName + cch - 8, ".journal") == 0;
}
HANDLE WINAPI CountingCreateFileA(LPCSTR lpszName, DWORD dwAccess, DWORD dwShare, LPSECURITY_ATTRIBUTES lpSa,
                                  DWORD dwDisposition, DWORD dwFlags, HANDLE hTemplate) {
  if (IsJournal(lpszName) && dwDisposition == CREATE_ALWAYS) InterlockedIncrement(&gs_lJournals);
  return CreateFileA(lpszName, dwAccess, dwShare, lpSa, dwDisposition, dwFlags, hTemplate);
}
BOOL WINAPI FailingWriteFile(HANDLE h, LPCVOID lpData, DWORD cb, LPDWORD lpcbWritten, LPOVERLAPPED lpAt) {
  if (gs_bFailDataWrites && h == g_hDataFile) {
    gs_bFailDataWrites = false;
    if (lpcbWritten) *lpcbWritten = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return WriteFile(h, lpData, cb, lpcbWritten, lpAt);
}
int WINAPI RecordingMessageBox(HWND, LPCSTR lpszText, LPCSTR, UINT) {
  gs_vMessages.push_back(lpszText ? lpszText : "");
  return IDOK;
}

class SheetApplyTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    gs_lJournals = 0;
    gs_bFailDataWrites = false;
    gs_vMessages.clear();
    g_stRecordStoreCalls.pfnCreateFileA = CountingCreateFileA;
    g_stRecordStoreCalls.pfnWriteFile = FailingWriteFile;
    g_stRecordStoreCalls.pfnMessageBoxA = RecordingMessageBox;
  }
  void TearDown() override {
    g_stRecordStoreCalls = DefaultRecordStoreCalls();
    WizardTest::TearDown();
  }

  // Opens the sheet of item 0 and changes every page: the name and the Active box, the key,
  // and the program (a longer command line: the record grows).
  HWND OpenAndChangeEveryPage() {
    HWND hSheet = OpenSheet(0, "Start Notepad");
    if (!hSheet) return nullptr;
    HWND hGeneral = CurrentPage(hSheet);
    SetWindowTextA(GetDlgItem(hGeneral, 2012), "Renamed");
    Click(hGeneral, 2017);
    PostMessageA(hSheet, PSM_SETCURSEL, 1, 0);
    HWND hKeys = WaitForPageWith(hSheet, kKeyList);
    if (!hKeys) return nullptr;
    // The key list's entry for Q (A is the list's first key).
    SendDlgItemMessageA(hKeys, kKeyList, LB_SETCURSEL, 'Q' - 'A', 0);
    SendMessageA(hKeys, WM_COMMAND, MAKEWPARAM(kKeyList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(hKeys, kKeyList)));
    PostMessageA(hSheet, PSM_SETCURSEL, 2, 0);
    HWND hSettings = WaitForPageWith(hSheet, kProgramBox);
    if (!hSettings) return nullptr;
    SetWindowTextA(GetDlgItem(hSettings, kProgramBox), kWinhelp);
    return hSheet;
  }
};

// OK after changes on all three pages: one journal, one write, one reload, and the record
// holds every new value.
TEST_F(SheetApplyTest, OkWritesEveryPageAsOneChangeAndReloadsOnce) {
  StartWith({StartProgramRecord("Start Notepad", kNotepad, MOD_CONTROL | MOD_ALT, 'N'),
             StartProgramRecord("Second", kNotepad, MOD_CONTROL | MOD_ALT, 'S')});
  HWND hSheet = OpenAndChangeEveryPage();
  ASSERT_TRUE(hSheet);
  const long lReloads = m_executor.Reloads();
  gs_lJournals = 0;
  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_TRUE(e2e::WaitUntil([&] { return m_executor.Reloads() > lReloads; }, 3000));
  // Back in its message loop (this call goes through it), the program has sent all it sends.
  EXPECT_EQ(m_program.ItemText(0, 0), "Renamed");
  EXPECT_EQ(m_executor.Reloads(), lReloads + 1);
  EXPECT_EQ(gs_lJournals, 1);
  const HOTKEY_RECORD* lpRecord = GetRecordByNumber(0);
  ASSERT_TRUE(lpRecord);
  EXPECT_STREQ(lpRecord->szDescription, "Renamed");
  EXPECT_EQ(lpRecord->bEnabled, 0u);
  EXPECT_EQ(lpRecord->uVirtualKey, static_cast<UINT>('Q'));
  EXPECT_EQ(settings_test::ActionTextOf(0), std::string("Start ") + kWinhelp);
  EXPECT_FALSE(m_program.ItemChecked(0));
  EXPECT_EQ(m_program.ItemText(0, 2), std::string("Start ") + kWinhelp);
  EXPECT_STREQ(GetRecordByNumber(1)->szDescription, "Second");
  EXPECT_TRUE(gs_vMessages.empty());
}

// The Active box alone: the list's check box follows the sheet's write and writes nothing of
// its own, so the executor reloads once.
TEST_F(SheetApplyTest, ActiveBoxAloneGivesOneWriteAndOneReload) {
  StartWith({StartProgramRecord("Start Notepad", kNotepad, MOD_CONTROL | MOD_ALT, 'N')});
  HWND hSheet = OpenSheet(0, "Start Notepad");
  ASSERT_TRUE(hSheet);
  Click(CurrentPage(hSheet), 2017);
  ASSERT_TRUE(e2e::WaitUntil([&] { return ButtonEnabled(hSheet, 0x3021); }, 3000));
  const long lReloads = m_executor.Reloads();
  gs_lJournals = 0;
  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_TRUE(e2e::WaitUntil([&] { return m_executor.Reloads() > lReloads; }, 3000));
  EXPECT_FALSE(m_program.ItemChecked(0));
  EXPECT_EQ(m_executor.Reloads(), lReloads + 1);
  EXPECT_EQ(gs_lJournals, 1);
  EXPECT_EQ(GetRecordByNumber(0)->bEnabled, 0u);
}

// The disk refuses the write: nothing of the OK reaches the file (not even the name, which an
// earlier page used to write on its own), the user reads why once, the sheet stays open with
// the user's values, the list keeps what the file holds and the executor has nothing to
// reload. Once the disk takes writes again, the same OK makes the whole change.
TEST_F(SheetApplyTest, RefusedOkLeavesTheFileUnchangedAndTheSheetOpen) {
  StartWith({StartProgramRecord("Start Notepad", kNotepad, MOD_CONTROL | MOD_ALT, 'N')});
  const std::string before = settings_test::ReadShared(m_dataPath);
  HWND hSheet = OpenAndChangeEveryPage();
  ASSERT_TRUE(hSheet);
  const long lReloads = m_executor.Reloads();
  gs_bFailDataWrites = true;
  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitUntil([&] { return !gs_vMessages.empty(); }, 5000));
  // The sheet is still there and answers: its pages keep the user's values.
  HWND hSettings = WaitForPageWith(hSheet, kProgramBox);
  ASSERT_TRUE(hSettings);
  EXPECT_EQ(e2e::ControlText(hSettings, kProgramBox), kWinhelp);
  EXPECT_TRUE(settings_test::ReadShared(m_dataPath) == before) << "the data file changed";
  EXPECT_EQ(gs_vMessages.size(), 1u);
  EXPECT_EQ(gs_vMessages.front(), kDataFileDiskFullText);
  EXPECT_EQ(m_program.ItemText(0, 0), "Start Notepad");
  EXPECT_TRUE(m_program.ItemChecked(0));
  EXPECT_EQ(m_executor.Reloads(), lReloads);

  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_TRUE(e2e::WaitUntil([&] { return m_executor.Reloads() > lReloads; }, 3000));
  EXPECT_EQ(m_program.ItemText(0, 0), "Renamed");
  EXPECT_STREQ(GetRecordByNumber(0)->szDescription, "Renamed");
  EXPECT_EQ(settings_test::ActionTextOf(0), std::string("Start ") + kWinhelp);
  EXPECT_EQ(gs_vMessages.size(), 1u);
}

// A rename typed in the list and not yet ended (the toolbar's Properties button leaves the
// focus in its box): the command ends it first, so the sheet shows the new name and its OK
// keeps it.
TEST_F(SheetApplyTest, PropertiesDuringARenameKeepsTheTypedName) {
  StartWith({StartProgramRecord("Old Name", kNotepad, MOD_CONTROL | MOD_ALT, 'N')});
  m_program.Select({0});
  m_program.PostCommand(IDC_RENAMESHORTCUT);
  HWND hEdit = nullptr;
  ASSERT_TRUE(e2e::WaitUntil(
      [&] { return (hEdit = reinterpret_cast<HWND>(SendMessageA(m_program.List(), LVM_GETEDITCONTROL, 0, 0))) != nullptr; },
      3000));
  SetWindowTextA(hEdit, "New Name");
  m_program.PostCommand(IDC_PROPERTIES);
  HWND hSheet = WaitForTopDialog("New Name", true);
  ASSERT_TRUE(hSheet) << "the sheet shows the old name";
  HWND hGeneral = WaitForPageWith(hSheet, 2012);
  ASSERT_TRUE(hGeneral);
  EXPECT_EQ(e2e::ControlText(hGeneral, 2012), "New Name");
  EXPECT_STREQ(GetRecordByNumber(0)->szDescription, "New Name");
  Click(hGeneral, 2017);
  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_STREQ(GetRecordByNumber(0)->szDescription, "New Name");
  EXPECT_EQ(m_program.ItemText(0, 0), "New Name");
}

// A stored key that the key list does not hold (Ctrl+Alt+F13, which tavrtool and the executor
// take): looking at the Keys tab and pressing OK, or clicking a modifier box, keeps the key.
TEST_F(SheetApplyTest, StoredKeyTheListDoesNotHoldIsKept) {
  StartWith({StartProgramRecord("Start Notepad", kNotepad, MOD_CONTROL | MOD_ALT, VK_F13)});
  HWND hSheet = OpenSheet(0, "Start Notepad");
  ASSERT_TRUE(hSheet);
  PostMessageA(hSheet, PSM_SETCURSEL, 1, 0);
  HWND hKeys = WaitForPageWith(hSheet, kKeyList);
  ASSERT_TRUE(hKeys);
  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_EQ(GetRecordByNumber(0)->uVirtualKey, static_cast<UINT>(VK_F13));
  EXPECT_EQ(GetRecordByNumber(0)->uModifiers, static_cast<UINT>(MOD_CONTROL | MOD_ALT));

  hSheet = OpenSheet(0, "Start Notepad");
  ASSERT_TRUE(hSheet);
  PostMessageA(hSheet, PSM_SETCURSEL, 1, 0);
  hKeys = WaitForPageWith(hSheet, kKeyList);
  ASSERT_TRUE(hKeys);
  Click(hKeys, 2008);  // Shift as well
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsDlgButtonChecked(hKeys, 2008) == BST_CHECKED; }, 3000));
  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_EQ(GetRecordByNumber(0)->uVirtualKey, static_cast<UINT>(VK_F13));
  EXPECT_EQ(GetRecordByNumber(0)->uModifiers, static_cast<UINT>(MOD_CONTROL | MOD_ALT | MOD_SHIFT));
}

// A shortcut without a key conflicts with nothing: with one such shortcut in the file, the
// wizard's Keys page rates a second one usable and lets the user go on.
TEST_F(SheetApplyTest, NoKeyIsNotInUseWhenAnotherShortcutHasNone) {
  StartWith({StartProgramRecord("Keyless", kNotepad, 0, 0)});
  HWND hWizard = OpenWizard();
  ASSERT_TRUE(hWizard);
  HWND hSettings = ChooseType(hWizard, {"Windows Shell", "Start Program"}, kProgramBox);
  ASSERT_TRUE(hSettings);
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), kNotepad);
  Press(hWizard, PSBTN_NEXT);
  HWND hKeys = WaitForPageWith(hWizard, kKeyList);
  ASSERT_TRUE(hKeys);
  Click(hKeys, 2005);  // Win off: no modifier
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsDlgButtonChecked(hKeys, 2005) == BST_UNCHECKED; }, 3000));
  // No key, as the capture box leaves it for a key the list does not hold.
  SendDlgItemMessageA(hKeys, kKeyList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageA(hKeys, WM_COMMAND, MAKEWPARAM(kKeyList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(hKeys, kKeyList)));
  EXPECT_NE(e2e::ControlText(hKeys, 2002), "ALREADY IN USE");
  EXPECT_TRUE(ButtonEnabled(hWizard, kNextButton));
  CloseSheet(hWizard);
}

}  // namespace
}  // namespace wizard_test

namespace wizard_test {
namespace {

// The program is asked to close (the taskbar's Close) while its sheet's refused OK still shows
// the store's message: nothing is torn down under the sheet; once the message is answered the
// sheet goes as Cancel ends it, then the program ends, and the file is as it was.
TEST_F(SheetApplyTest, CloseWhileARefusedOkIsExplainedEndsTheProgramCleanly) {
  StartWith({StartProgramRecord("Start Notepad", kNotepad, MOD_CONTROL | MOD_ALT, 'N')});
  const std::string before = settings_test::ReadShared(m_dataPath);
  g_stRecordStoreCalls.pfnMessageBoxA = &::MessageBoxA;
  HWND hSheet = OpenAndChangeEveryPage();
  ASSERT_TRUE(hSheet);
  gs_bFailDataWrites = true;
  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(WaitForTopDialog(kDataFileChangeFailedCaption));
  PostMessageA(m_program.Main(), WM_CLOSE, 0, 0);
  EXPECT_EQ(AnswerMessageBox(kDataFileChangeFailedCaption), kDataFileDiskFullText);
  EXPECT_NE(m_program.WaitForEnd(10000), -1) << "the program did not end";
  EXPECT_TRUE(settings_test::ReadShared(m_dataPath) == before) << "the data file changed";
}

// The same after the message was answered, with the sheet still open.
TEST_F(SheetApplyTest, CloseWithTheSheetOpenAfterARefusedOkEndsTheProgram) {
  StartWith({StartProgramRecord("Start Notepad", kNotepad, MOD_CONTROL | MOD_ALT, 'N')});
  g_stRecordStoreCalls.pfnMessageBoxA = &::MessageBoxA;
  HWND hSheet = OpenAndChangeEveryPage();
  ASSERT_TRUE(hSheet);
  gs_bFailDataWrites = true;
  Press(hSheet, PSBTN_OK);
  EXPECT_EQ(AnswerMessageBox(kDataFileChangeFailedCaption), kDataFileDiskFullText);
  EXPECT_TRUE(IsWindow(hSheet));
  PostMessageA(m_program.Main(), WM_CLOSE, 0, 0);
  EXPECT_NE(m_program.WaitForEnd(10000), -1) << "the program did not end";
  EXPECT_FALSE(IsWindow(hSheet));
}

}  // namespace
}  // namespace wizard_test
