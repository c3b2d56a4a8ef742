// Undo and Redo on the real tavrin.exe, with real keys: every kind of change of the settings
// window taken back with Ctrl+Z gives the data file back byte for byte as it was before, and
// made again with Ctrl+Y gives it back as it was after; 100 changes undone in order; a kill in
// the middle of an undo leaves the file before or after it; a file changed by another program
// drops the history with a message. A window of the executor's class in this process stands in
// for the executor and counts the reloads it is asked for.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "datafile_builder.h"
#include "driver.h"
#include "outside_input.h"
#include "resources/tavrin_ids.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/filename.h"
#include "store/journal.h"

namespace {

constexpr char kMainClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kMainTitle[] = "Tavrin";
constexpr char kExecutorName[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
constexpr char kKey[] = "Software\\Brellic\\Tavrin";
constexpr UINT WM_DATAFILEUPDATED = WM_APP + 1;
constexpr int kNameBox = 2012;
constexpr int kCaptureBox = 2001;
constexpr int kProgramBox = 3901;
constexpr char kHistoryDropped[] =
    "The shortcut file was changed by another program since your last change, so your changes can no "
    "longer be undone or redone.";

// The executor's window, on a thread of its own, answering the settings program's messages.
class StandInExecutor {
 public:
  StandInExecutor() {
    m_hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hThread = CreateThread(nullptr, 0, &ThreadProc, this, 0, nullptr);
    WaitForSingleObject(m_hReady, e2e::kDefaultTimeoutMs);
  }
  ~StandInExecutor() {
    if (m_hWnd) PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
    if (m_hThread) {
      WaitForSingleObject(m_hThread, e2e::kDefaultTimeoutMs);
      CloseHandle(m_hThread);
    }
    if (m_hReady) CloseHandle(m_hReady);
  }
  StandInExecutor(const StandInExecutor&) = delete;
  StandInExecutor& operator=(const StandInExecutor&) = delete;
  [[nodiscard]] long Reloads() const { return InterlockedCompareExchange(&s_lReloads, 0, 0); }

 private:
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_DATAFILEUPDATED) {
      InterlockedIncrement(&s_lReloads);
      return 0;
    }
    if (uMsg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
  static DWORD WINAPI ThreadProc(LPVOID lpParam) {
    auto* lpThis = static_cast<StandInExecutor*>(lpParam);
    WNDCLASSA stClass{};
    stClass.lpfnWndProc = &WndProc;
    stClass.hInstance = GetModuleHandleA(nullptr);
    stClass.lpszClassName = kExecutorName;
    RegisterClassA(&stClass);
    lpThis->m_hWnd = CreateWindowExA(0, kExecutorName, kExecutorName, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     stClass.hInstance, nullptr);
    SetEvent(lpThis->m_hReady);
    MSG stMsg;
    while (GetMessageA(&stMsg, nullptr, 0, 0) > 0) DispatchMessageA(&stMsg);
    UnregisterClassA(kExecutorName, stClass.hInstance);
    return 0;
  }
  static inline volatile long s_lReloads = 0;
  HANDLE m_hThread = nullptr;
  HANDLE m_hReady = nullptr;
  HWND m_hWnd = nullptr;
};

TestRecord Shortcut(int i) {
  return {"Shortcut " + std::to_string(i), 1, MOD_CONTROL | MOD_ALT | MOD_SHIFT, static_cast<std::uint32_t>('A' + i % 26),
          GUID_STARTPROGRAM, EncodeStartProgram(0, "C:\\programs\\program" + std::to_string(i) + ".exe", "")};
}

std::vector<TestRecord> Shortcuts(int n) {
  std::vector<TestRecord> records;
  for (int i = 0; i < n; ++i) records.push_back(Shortcut(i));
  return records;
}

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey));
    const auto* lpInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = e2e::MakeFreshFolder(std::string("undo.") + lpInfo->name());
    ASSERT_FALSE(m_folder.empty());
    ASSERT_TRUE(e2e::CopyProductFiles({"tavrin.exe", "tavrtool.exe"}, m_folder));
    char szUser[257] = {};
    DWORD cchUser = sizeof szUser;
    GetUserNameA(szUser, &cchUser);
    char szPath[MAX_PATH] = {};
    ASSERT_EQ(MakeDataFilePath((m_folder + "tavrin.exe").c_str(), szUser, szPath, sizeof szPath), 1);
    m_dataPath = szPath;
  }
  void TearDown() override {
    if (m_program.IsRunning()) {
      if (m_hMain) PostMessageA(m_hMain, WM_CLOSE, 0, 0);
      if (!m_program.WaitForExit(5000)) m_program.Terminate();
    }
    e2e::DeleteFolder(m_folder);
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  }

  void WriteRecords(const std::vector<TestRecord>& records) {
    const std::vector<std::uint8_t> bytes = BuildDataFile(records);
    ASSERT_TRUE(e2e::WriteFileBytes(m_dataPath, std::string(bytes.begin(), bytes.end())));
  }
  // Starts tavrin.exe and gives its window the keyboard, the list the focus on its first item.
  void StartProgram() {
    ASSERT_TRUE(m_program.Start(m_folder + "tavrin.exe", "", m_folder));
    m_hMain = e2e::WaitForWindow(kMainClass, kMainTitle, e2e::kDefaultTimeoutMs, m_program.Pid());
    ASSERT_TRUE(m_hMain);
    ASSERT_TRUE(m_program.WaitForIdle());
    m_hList = e2e::FindChild(m_hMain, WC_LISTVIEWA);
    ASSERT_TRUE(m_hList);
    ASSERT_TRUE(e2e::Activate(m_hMain));
    // Home alone only moves the focus when the first item has it already: Down, then Home,
    // selects it.
    ASSERT_TRUE(e2e::PressKey(VK_DOWN));
    ASSERT_TRUE(e2e::PressKey(VK_HOME));
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemState(m_hList, 0, LVIS_SELECTED) == LVIS_SELECTED; }));
  }
  std::string File() const {
    std::string bytes;
    e2e::ReadFileBytes(m_dataPath, &bytes);
    return bytes;
  }
  // Presses keys and waits until the file is `expected`; false when it never is.
  ::testing::AssertionResult KeysGive(const std::vector<WORD>& keys, const std::string& expected) {
    if (!e2e::Activate(m_hMain)) return ::testing::AssertionFailure() << "the window did not come forward";
    e2e::PressKeys(keys);
    if (!e2e::WaitUntil([&] { return File() == expected; })) {
      return ::testing::AssertionFailure() << "the file is not the expected one (" << File().size() << " bytes, expected "
                                           << expected.size() << ")";
    }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult UndoGives(const std::string& expected) { return KeysGive({VK_CONTROL, 'Z'}, expected); }
  ::testing::AssertionResult RedoGives(const std::string& expected) { return KeysGive({VK_CONTROL, 'Y'}, expected); }
  // Waits until the file differs from `before` and the change is whole (read while the store
  // writes it, the file can be half of each: its journal is there until the change is made);
  // the file then.
  std::string FileChangedFrom(const std::string& before) {
    std::string now;
    e2e::WaitUntil([&] {
      if (e2e::FileExists(m_dataPath + ".journal")) return false;
      now = File();
      return now != before && IsDataFileSound(now.data(), now.size()) && !e2e::FileExists(m_dataPath + ".journal");
    });
    return now;
  }
  int SelectedCount() const {
    LRESULT lCount = 0;
    e2e::SendWithTimeout(m_hList, LVM_GETSELECTEDCOUNT, 0, 0, &lCount);
    return static_cast<int>(lCount);
  }
  // Sends a command and waits until the program is back in its message loop.
  void Command(UINT uId) {
    PostMessageA(m_hMain, WM_COMMAND, uId, 0);
    m_program.WaitForIdle();
  }

  std::string m_folder;
  std::string m_dataPath;
  e2e::Process m_program;
  HWND m_hMain = nullptr;
  HWND m_hList = nullptr;
  StandInExecutor m_executor;
};

// Deleting one shortcut, then three at once: Ctrl+Z gives the file back byte for byte (the
// shortcuts at their old places, with their old numbers), the list shows them selected, the
// executor reloads once; Ctrl+Y gives back the file after the delete.
TEST_F(UndoTest, DeletesOfOneAndOfThreeAreUndoneAndRedoneByteForByte) {
  WriteRecords(Shortcuts(8));
  StartProgram();
  const std::string before = File();
  ASSERT_TRUE(e2e::PressKey(VK_DOWN));
  ASSERT_TRUE(e2e::PressKey(VK_DOWN));
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemState(m_hList, 2, LVIS_SELECTED) == LVIS_SELECTED; }));
  ASSERT_TRUE(e2e::PressKey(VK_DELETE));
  HWND hConfirm = e2e::WaitForWindow("#32770", "Confirm Shortcut Delete", e2e::kDefaultTimeoutMs, m_program.Pid());
  ASSERT_TRUE(hConfirm);
  ASSERT_TRUE(e2e::Activate(hConfirm));
  ASSERT_TRUE(e2e::PressKey('Y'));
  const std::string afterOne = FileChangedFrom(before);
  ASSERT_EQ(e2e::ListViewItemCount(m_hList), 7);
  const long lReloads = m_executor.Reloads();
  EXPECT_TRUE(UndoGives(before));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemCount(m_hList) == 8; }));
  EXPECT_EQ(e2e::ListViewItemText(m_hList, 2, 0), "Shortcut 2");
  EXPECT_EQ(e2e::ListViewItemState(m_hList, 2, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
  EXPECT_EQ(SelectedCount(), 1);
  // The reload may be sent or posted: counted once it has arrived.
  EXPECT_TRUE(e2e::WaitUntil([&] { return m_executor.Reloads() >= lReloads + 1; }));
  EXPECT_TRUE(RedoGives(afterOne));
  EXPECT_TRUE(e2e::WaitUntil([&] { return m_executor.Reloads() >= lReloads + 2; }));
  ASSERT_TRUE(m_program.WaitForIdle());
  EXPECT_EQ(m_executor.Reloads(), lReloads + 2) << "one reload for each undo and redo";

  // Three at once: items 1 to 3 of the seven.
  ASSERT_TRUE(UndoGives(before));
  ASSERT_TRUE(e2e::PressKey(VK_HOME));
  ASSERT_TRUE(e2e::PressKey(VK_DOWN));
  ASSERT_TRUE(e2e::PressKeys({VK_SHIFT, VK_DOWN}));
  ASSERT_TRUE(e2e::PressKeys({VK_SHIFT, VK_DOWN}));
  ASSERT_TRUE(e2e::WaitUntil([&] { return SelectedCount() == 3; }));
  ASSERT_TRUE(e2e::PressKey(VK_DELETE));
  hConfirm = e2e::WaitForWindow("#32770", "Confirm Shortcut Delete", e2e::kDefaultTimeoutMs, m_program.Pid());
  ASSERT_TRUE(hConfirm);
  ASSERT_TRUE(e2e::Activate(hConfirm));
  ASSERT_TRUE(e2e::PressKey('Y'));
  const std::string afterThree = FileChangedFrom(before);
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemCount(m_hList) == 5; }));
  EXPECT_TRUE(UndoGives(before));
  EXPECT_TRUE(e2e::WaitUntil([&] { return SelectedCount() == 3; }));
  EXPECT_TRUE(RedoGives(afterThree));
  EXPECT_TRUE(UndoGives(before));
}

// A rename typed in the list (F2, the name, Enter) and a shortcut switched off with Space.
TEST_F(UndoTest, RenameAndActiveBoxAreUndoneAndRedone) {
  WriteRecords(Shortcuts(4));
  StartProgram();
  const std::string before = File();
  ASSERT_TRUE(e2e::PressKey(VK_F2));
  ASSERT_TRUE(e2e::WaitUntil([&] { return SendMessageA(m_hList, LVM_GETEDITCONTROL, 0, 0) != 0; }));
  ASSERT_TRUE(e2e::TypeText("Renamed"));
  ASSERT_TRUE(e2e::PressKey(VK_RETURN));
  const std::string renamed = FileChangedFrom(before);
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemText(m_hList, 0, 0) == "Renamed"; }));
  EXPECT_TRUE(UndoGives(before));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemText(m_hList, 0, 0) == "Shortcut 0"; }));
  EXPECT_TRUE(RedoGives(renamed));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemText(m_hList, 0, 0) == "Renamed"; }));

  ASSERT_TRUE(e2e::PressKey(VK_SPACE));
  const std::string switchedOff = FileChangedFrom(renamed);
  EXPECT_TRUE(UndoGives(renamed));
  EXPECT_TRUE(RedoGives(switchedOff));
  // Both, in order, back to the start.
  EXPECT_TRUE(UndoGives(renamed));
  EXPECT_TRUE(UndoGives(before));
}

// OK on a sheet that changed all three pages (name, key, program): one change, taken back whole.
TEST_F(UndoTest, SheetOkOfAllThreePagesIsUndoneAndRedone) {
  WriteRecords(Shortcuts(3));
  StartProgram();
  const std::string before = File();
  ASSERT_TRUE(e2e::PressKeys({VK_MENU, VK_RETURN}));
  HWND hSheet = e2e::WaitForWindow("#32770", "Shortcut 0", e2e::kDefaultTimeoutMs, m_program.Pid(), true);
  ASSERT_TRUE(hSheet);
  HWND hGeneral = nullptr;
  ASSERT_TRUE(e2e::WaitUntil([&] {
    LRESULT lPage = 0;
    e2e::SendWithTimeout(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0, &lPage);
    hGeneral = reinterpret_cast<HWND>(lPage);
    return hGeneral && GetDlgItem(hGeneral, kNameBox);
  }));
  ASSERT_TRUE(e2e::SetText(GetDlgItem(hGeneral, kNameBox), "Changed on every page"));
  ASSERT_TRUE(e2e::Activate(hSheet));
  HWND hKeys = wizard_input::SwitchTab(hSheet, 1, kCaptureBox);
  ASSERT_TRUE(hKeys);
  HWND hCapture = GetDlgItem(hKeys, kCaptureBox);
  ASSERT_TRUE(wizard_input::ClickAt(hCapture, wizard_input::CenterOf(hCapture)));
  ASSERT_TRUE(e2e::WaitUntil([&] {
    GUITHREADINFO stInfo{};
    stInfo.cbSize = sizeof stInfo;
    return GetGUIThreadInfo(GetWindowThreadProcessId(hSheet, nullptr), &stInfo) && stInfo.hwndFocus == hCapture;
  }));
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, VK_MENU, VK_F9}));
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ControlText(hKeys, kCaptureBox) == "Ctrl + Alt + F9"; }))
      << e2e::ControlText(hKeys, kCaptureBox);
  HWND hSettings = wizard_input::SwitchTab(hSheet, 2, kProgramBox);
  ASSERT_TRUE(hSettings);
  ASSERT_TRUE(e2e::SetText(GetDlgItem(hSettings, kProgramBox), "C:\\a\\much\\longer\\path\\than\\before\\program.exe"));
  PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  const std::string after = FileChangedFrom(before);
  ASSERT_TRUE(m_program.WaitForIdle());
  EXPECT_TRUE(UndoGives(before));
  EXPECT_EQ(e2e::ListViewItemText(m_hList, 0, 0), "Shortcut 0");
  EXPECT_TRUE(RedoGives(after));
  EXPECT_EQ(e2e::ListViewItemText(m_hList, 0, 0), "Changed on every page");
}

// Finish in the wizard (Ctrl+N and the keyboard through every page): the new shortcut goes
// again with Ctrl+Z and comes back with Ctrl+Y.
TEST_F(UndoTest, WizardFinishIsUndoneAndRedone) {
  WriteRecords(Shortcuts(2));
  StartProgram();
  const std::string before = File();
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, 'N'}));
  HWND hWizard = e2e::WaitForWindow("#32770", "Keyboard Shortcut Wizard", e2e::kDefaultTimeoutMs, m_program.Pid());
  ASSERT_TRUE(hWizard);
  auto WaitForPage = [&](int id) {
    HWND hPage = nullptr;
    e2e::WaitUntil([&] {
      LRESULT lPage = 0;
      e2e::SendWithTimeout(hWizard, PSM_GETCURRENTPAGEHWND, 0, 0, &lPage);
      hPage = reinterpret_cast<HWND>(lPage);
      return hPage && GetDlgItem(hPage, id) && IsWindowVisible(hPage);
    });
    return hPage && GetDlgItem(hPage, id) ? hPage : nullptr;
  };
  ASSERT_TRUE(WaitForPage(247));
  // The tree has the focus: the last group is Windows Shell, its last type Start Program.
  e2e::PressKey(VK_END);
  e2e::PressKey(VK_RIGHT);
  e2e::PressKey(VK_END);
  e2e::PressKey(VK_RETURN);
  HWND hSettings = WaitForPage(kProgramBox);
  ASSERT_TRUE(hSettings);
  e2e::TypeText("C:\\new\\program.exe");
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ControlText(hSettings, kProgramBox) == "C:\\new\\program.exe"; }));
  e2e::PressKeys({VK_MENU, 'N'});
  ASSERT_TRUE(WaitForPage(kCaptureBox));
  e2e::PressKeys({VK_CONTROL, VK_MENU, VK_F8});
  e2e::PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForPage(kNameBox));
  e2e::PressKey(VK_RETURN);
  ASSERT_TRUE(e2e::WaitForWindowGone(hWizard));
  const std::string after = FileChangedFrom(before);
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemCount(m_hList) == 3; }));
  EXPECT_TRUE(UndoGives(before));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemCount(m_hList) == 2; }));
  EXPECT_TRUE(RedoGives(after));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemCount(m_hList) == 3; }));
}

// A hundred changes of every kind the list makes by keys (renames, switches, deletes), taken
// back one by one in order: after each Ctrl+Z the file is what it was before that change.
TEST_F(UndoTest, HundredChangesAreUndoneInOrder) {
  WriteRecords(Shortcuts(40));
  StartProgram();
  std::vector<std::string> states{File()};
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(e2e::Activate(m_hMain));
    switch (i % 4) {
      case 0:
      case 2:
        ASSERT_TRUE(e2e::PressKey(VK_SPACE));
        break;
      case 1:
        ASSERT_TRUE(e2e::PressKey(VK_F2));
        ASSERT_TRUE(e2e::WaitUntil([&] { return SendMessageA(m_hList, LVM_GETEDITCONTROL, 0, 0) != 0; }));
        ASSERT_TRUE(e2e::TypeText("Name " + std::to_string(i)));
        ASSERT_TRUE(e2e::PressKey(VK_RETURN));
        break;
      case 3: {
        // Every other time a delete, else the next item.
        if (i % 8 == 3) {
          ASSERT_TRUE(e2e::PressKey(VK_DELETE));
          HWND hConfirm = e2e::WaitForWindow("#32770", "Confirm Shortcut Delete", e2e::kDefaultTimeoutMs, m_program.Pid());
          ASSERT_TRUE(hConfirm);
          ASSERT_TRUE(e2e::Activate(hConfirm));
          ASSERT_TRUE(e2e::PressKey('Y'));
        } else {
          ASSERT_TRUE(e2e::PressKey(VK_DOWN));
          ASSERT_TRUE(e2e::PressKey(VK_SPACE));
        }
        break;
      }
    }
    states.push_back(FileChangedFrom(states.back()));
    ASSERT_NE(states.back(), states[states.size() - 2]);
    ASSERT_TRUE(m_program.WaitForIdle());
  }
  for (int i = 100; i > 0; --i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(UndoGives(states[static_cast<std::size_t>(i - 1)]));
  }
  // Nothing older: Ctrl+Z does nothing more.
  e2e::PressKeys({VK_CONTROL, 'Z'});
  ASSERT_TRUE(m_program.WaitForIdle());
  EXPECT_EQ(File(), states.front());
}

// A kill while an undo writes a large file (the first of 5,000 shortcuts put back, so that every
// record behind it moves): the next start finds the file before the undo or after it.
TEST_F(UndoTest, KillDuringAnUndoLeavesTheFileBeforeOrAfterIt) {
  const char* lpszKills = std::getenv("TAVRIN_UNDO_KILLS");
  const int iKills = lpszKills && std::atoi(lpszKills) > 0 ? std::atoi(lpszKills) : 3;
  WriteRecords(Shortcuts(5000));
  std::srand(static_cast<unsigned>(GetTickCount()));
  int iBefore = 0;
  int iAfter = 0;
  for (int iKill = 0; iKill < iKills; ++iKill) {
    SCOPED_TRACE(iKill);
    StartProgram();
    const std::string withFirst = File();
    ASSERT_TRUE(e2e::PressKey(VK_DELETE));
    HWND hConfirm = e2e::WaitForWindow("#32770", "Confirm Shortcut Delete", e2e::kDefaultTimeoutMs, m_program.Pid());
    ASSERT_TRUE(hConfirm);
    ASSERT_TRUE(e2e::Activate(hConfirm));
    ASSERT_TRUE(e2e::PressKey('Y'));
    const std::string withoutFirst = FileChangedFrom(withFirst);
    ASSERT_TRUE(m_program.WaitForIdle());
    ASSERT_TRUE(e2e::Activate(m_hMain));
    const DWORD dwDelay = static_cast<DWORD>(std::rand() % 26);
    e2e::PressKeys({VK_CONTROL, 'Z'});
    // The moment of the kill is what this test varies.
    Sleep(dwDelay);
    m_program.Terminate(9);
    // The next start takes back what the kill cut short.
    StartProgram();
    PostMessageA(m_hMain, WM_CLOSE, 0, 0);
    ASSERT_TRUE(m_program.WaitForExit());
    const std::string now = File();
    EXPECT_TRUE(now == withFirst || now == withoutFirst)
        << "a kill " << dwDelay << " ms into the undo: " << now.size() << " bytes, before it " << withoutFirst.size()
        << ", after it " << withFirst.size() << ", first difference from before at "
        << std::mismatch(now.begin(), now.end(), withoutFirst.begin(), withoutFirst.end()).first - now.begin();
    EXPECT_FALSE(e2e::FileExists(m_dataPath + ".journal"));
    if (now == withFirst) ++iAfter;
    if (now == withoutFirst) ++iBefore;
    std::printf("kill %d at %2lu ms into the undo: %s\n", iKill + 1, dwDelay,
                now == withFirst ? "undone" : now == withoutFirst ? "not undone" : "NEITHER");
    if (now != withFirst) WriteRecords(Shortcuts(5000));
  }
  std::printf("undo kill test, 5000 shortcuts: %d kills, %d undone, %d not undone\n", iKills, iAfter, iBefore);
}

// Another program changes the file behind the settings program's back (here a program of the
// system under Wine, which no sharing stops): Ctrl+Z then says that the history is gone and
// changes nothing; a second Ctrl+Z has nothing left to do.
TEST_F(UndoTest, FileChangedFromOutsideDropsTheHistory) {
  WriteRecords(Shortcuts(4));
  StartProgram();
  const std::string before = File();
  ASSERT_TRUE(e2e::PressKey(VK_SPACE));
  const std::string switched = FileChangedFrom(before);
  ASSERT_TRUE(m_program.WaitForIdle());
  // A Windows program cannot open the file for writing while tavrin.exe holds it.
  HANDLE hWriter = CreateFileA(m_dataPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(hWriter, INVALID_HANDLE_VALUE);
  if (hWriter != INVALID_HANDLE_VALUE) CloseHandle(hWriter);
  // A Unix program can: one byte of the last shortcut's name ("Shortcut 3" becomes "Shortcut X").
  ASSERT_EQ(m_dataPath.rfind("Z:", 0), 0u) << "the test folder is not on the Unix file system";
  std::string unixPath = m_dataPath.substr(2);
  for (char& c : unixPath) {
    if (c == '\\') c = '/';
  }
  const std::size_t at = switched.rfind("Shortcut 3") + 9;
  const std::string script = m_folder + "poke.sh";
  ASSERT_TRUE(e2e::WriteFileBytes(script, "printf X | dd of='" + unixPath + "' bs=1 seek=" + std::to_string(at) +
                                              " conv=notrunc 2>/dev/null\n"));
  std::string unixScript = script.substr(2);
  for (char& c : unixScript) {
    if (c == '\\') c = '/';
  }
  char szSystem[MAX_PATH] = {};
  GetSystemDirectoryA(szSystem, MAX_PATH);
  ASSERT_EQ(e2e::RunToExit(std::string(szSystem) + "\\start.exe", "/wait /unix /bin/sh " + unixScript), 0);
  std::string poked = switched;
  poked[at] = 'X';
  ASSERT_TRUE(e2e::WaitUntil([&] { return File() == poked; })) << "the Unix program did not change the file";

  ASSERT_TRUE(e2e::Activate(m_hMain));
  e2e::PressKeys({VK_CONTROL, 'Z'});
  HWND hMessage = e2e::WaitForWindow("#32770", "Tavrin", e2e::kDefaultTimeoutMs, m_program.Pid());
  ASSERT_TRUE(hMessage);
  std::string text;
  for (HWND hChild = GetWindow(hMessage, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
    char szText[512] = {};
    GetWindowTextA(hChild, szText, sizeof szText);
    if (std::string(szText).find("changed by another program") != std::string::npos) text = szText;
  }
  EXPECT_EQ(text, kHistoryDropped);
  PostMessageA(hMessage, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hMessage));
  EXPECT_EQ(File(), poked);
  // Nothing left to undo: no message, no change.
  ASSERT_TRUE(e2e::Activate(m_hMain));
  e2e::PressKeys({VK_CONTROL, 'Z'});
  ASSERT_TRUE(m_program.WaitForIdle());
  EXPECT_TRUE(e2e::FindTopWindows("#32770", "Tavrin", m_program.Pid()).empty());
  EXPECT_EQ(File(), poked);
}

}  // namespace
