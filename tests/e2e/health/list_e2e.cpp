// The settings program shows what the executor says about each shortcut: the Status column
// with its texts, sorted like the other columns, the warning overlay on shortcuts that should
// work and do not, the status bar for a selected one; and it follows the executor when a key
// comes free, when the shortcuts are suspended and when no executor runs. The real tavrin.exe
// and tavrexec.exe, with a key this test holds as another program would.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs_fixture.h"

namespace {

using namespace health_test;

constexpr char kActiveText[] = "Active";
constexpr char kInUseText[] = "Key in use elsewhere";
constexpr char kOffText[] = "Off";
constexpr char kSameKeysText[] = "Same keys as \"Free\"";
constexpr char kSuspendedText[] = "Suspended";
constexpr char kNotRunningText[] = "Not running";
constexpr int kStatusColumn = 3;
constexpr WORD kSortByStatus = 300;
constexpr WORD kUnsorted = 218;
constexpr WORD kReverseSort = 220;
constexpr UINT kWarningOverlay = INDEXTOOVERLAYMASK(1);

// The status bar's part, read in the program's own memory.
std::string StatusBarPart(HWND hStatusbar, int iPart) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hStatusbar, &pid);
  HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (hProcess == nullptr) return {};
  constexpr SIZE_T kSize = 512;
  void* lpRemote = VirtualAllocEx(hProcess, nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  std::string text;
  if (lpRemote != nullptr && e2e::SendWithTimeout(hStatusbar, SB_GETTEXTA, static_cast<WPARAM>(iPart),
                                                  reinterpret_cast<LPARAM>(lpRemote))) {
    char szText[kSize] = {};
    if (ReadProcessMemory(hProcess, lpRemote, szText, sizeof szText - 1, nullptr)) text = szText;
  }
  if (lpRemote != nullptr) VirtualFreeEx(hProcess, lpRemote, 0, MEM_RELEASE);
  CloseHandle(hProcess);
  return text;
}

class StatusListTest : public ProgramsTest {
 protected:
  std::vector<TestRecord> Records() override {
    return {{"Free", 1, kCA, VK_F8, GUID_OPENURL, {0, 0, 0, 0}},
            {"Held elsewhere", 1, kCA, VK_F9, GUID_OPENURL, {0, 0, 0, 0}},
            {"Off", 0, kCA, VK_F7, GUID_OPENURL, {0, 0, 0, 0}},
            {"Same keys", 1, kCA, VK_F8, GUID_OPENURL, {0, 0, 0, 0}}};
  }
  void BeforeTheProgramsStart() override {
    m_bHeld = RegisterHotKey(nullptr, 0x7500, kCA, VK_F9) != FALSE;
    // Details, in data file order.
    ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, "ViewMode", 3));
    ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, "SortMode", 3));
  }
  void TearDown() override {
    ReleaseHeldKey();
    ProgramsTest::TearDown();
  }
  void ReleaseHeldKey() {
    if (m_bHeld) UnregisterHotKey(nullptr, 0x7500);
    m_bHeld = false;
  }
  std::vector<std::string> Statuses() { return e2e::ListViewColumn(List(), kStatusColumn); }
  bool WaitForStatuses(const std::vector<std::string>& expected, DWORD timeoutMs = e2e::kDefaultTimeoutMs) {
    return e2e::WaitUntil([&] { return Statuses() == expected; }, timeoutMs);
  }
  static std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) joined += "[" + text + "]";
    return joined;
  }

  bool m_bHeld = false;
};

TEST_F(StatusListTest, TheStatusColumnShowsEachShortcutsStateAndFollowsAFreedKey) {
  ASSERT_TRUE(m_bHeld);
  HWND hList = List();
  ASSERT_NE(hList, nullptr);
  EXPECT_EQ(e2e::ListViewColumn(hList, 0),
            (std::vector<std::string>{"Free", "Held elsewhere", "Off", "Same keys"}));
  const std::vector<std::string> expected = {kActiveText, kInUseText, kOffText, kSameKeysText};
  EXPECT_TRUE(WaitForStatuses(expected)) << Joined(Statuses());

  // The shortcuts that should work and do not wear the warning overlay.
  for (int i = 0; i < 4; ++i) {
    const bool bWarned = i == 1 || i == 3;
    EXPECT_EQ(e2e::ListViewItemState(hList, i, LVIS_OVERLAYMASK), bWarned ? kWarningOverlay : 0u) << i;
  }

  // The selected shortcut's status in the status bar's second part, when it is not active.
  ASSERT_TRUE(e2e::Activate(m_hMain));
  e2e::PressKey(VK_HOME);
  e2e::PressKey(VK_DOWN);
  HWND hStatusbar = e2e::FindChild(m_hMain, STATUSCLASSNAMEA);
  EXPECT_TRUE(e2e::WaitUntil([&] { return StatusBarPart(hStatusbar, 1) == std::string("Status: ") + kInUseText; }))
      << StatusBarPart(hStatusbar, 1);
  e2e::PressKey(VK_UP);
  EXPECT_TRUE(e2e::WaitUntil([&] { return StatusBarPart(hStatusbar, 1).rfind("Action: ", 0) == 0; }))
      << StatusBarPart(hStatusbar, 1);

  // The other program lets go: within the executor's next try the list says so.
  ReleaseHeldKey();
  EXPECT_TRUE(WaitForStatuses({kActiveText, kActiveText, kOffText, kSameKeysText}, 35000)) << Joined(Statuses());
  EXPECT_EQ(e2e::ListViewItemState(hList, 1, LVIS_OVERLAYMASK), 0u);
  EXPECT_TRUE(executor_test::IsTaken(kCA, VK_F9)) << "the executor holds the key";
}

TEST_F(StatusListTest, TheListFollowsASuspensionAndAnExecutorThatEnds) {
  ASSERT_TRUE(WaitForStatuses({kActiveText, kInUseText, kOffText, kSameKeysText})) << Joined(Statuses());
  // The settings program's own suspension (its capture box): keys held back, the file's
  // own problems still shown.
  ASSERT_TRUE(e2e::SendWithTimeout(m_hExecutor, WM_UNREGISTERHOTKEYS, 0, 0));
  EXPECT_TRUE(WaitForStatuses({kSuspendedText, kSuspendedText, kOffText, kSameKeysText})) << Joined(Statuses());
  ASSERT_TRUE(e2e::SendWithTimeout(m_hExecutor, WM_REGISTERHOTKEYS, 0, 0));
  EXPECT_TRUE(WaitForStatuses({kActiveText, kInUseText, kOffText, kSameKeysText})) << Joined(Statuses());

  // The executor ends (a crash posts nothing): every shortcut is "Not running".
  m_executor.Terminate();
  EXPECT_TRUE(WaitForStatuses({kNotRunningText, kNotRunningText, kNotRunningText, kNotRunningText}))
      << Joined(Statuses());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(e2e::ListViewItemState(List(), i, LVIS_OVERLAYMASK), 0u) << i;
  // And when it starts again, the list follows.
  ASSERT_TRUE(m_executor.Start(m_folder + "tavrexec.exe", "", m_folder));
  m_hExecutor = e2e::WaitForWindow(kExecutorWindowName, kExecutorWindowName, e2e::kDefaultTimeoutMs, m_executor.Pid());
  EXPECT_TRUE(WaitForStatuses({kActiveText, kInUseText, kOffText, kSameKeysText})) << Joined(Statuses());
}

TEST_F(StatusListTest, TheStatusColumnSortsLikeTheOthersAndKeepsItsWidth) {
  ASSERT_TRUE(WaitForStatuses({kActiveText, kInUseText, kOffText, kSameKeysText})) << Joined(Statuses());
  // By status, reversed: the texts' order turned round, the names with them.
  ASSERT_TRUE(e2e::PostCommand(m_hMain, kSortByStatus));
  ASSERT_TRUE(e2e::PostCommand(m_hMain, kReverseSort));
  EXPECT_TRUE(WaitForStatuses({kSameKeysText, kOffText, kInUseText, kActiveText})) << Joined(Statuses());
  EXPECT_EQ(e2e::ListViewColumn(List(), 0), (std::vector<std::string>{"Same keys", "Off", "Held elsewhere", "Free"}));
  // Unsorted: the file's order again.
  ASSERT_TRUE(e2e::PostCommand(m_hMain, kUnsorted));
  EXPECT_TRUE(WaitForStatuses({kActiveText, kInUseText, kOffText, kSameKeysText})) << Joined(Statuses());
  ASSERT_TRUE(e2e::PostCommand(m_hMain, kSortByStatus));
  EXPECT_TRUE(WaitForStatuses({kSameKeysText, kOffText, kInUseText, kActiveText})) << Joined(Statuses());

  // The sort and the column's width are kept for the next start.
  ASSERT_TRUE(e2e::SendWithTimeout(List(), LVM_SETCOLUMNWIDTH, kStatusColumn, 123));
  PostMessageA(m_hMain, WM_CLOSE, 0, 0);
  ASSERT_TRUE(m_program.WaitForExit());
  DWORD dwValue = 0;
  ASSERT_TRUE(e2e::RegReadDword(HKEY_CURRENT_USER, kSettingsKey, "SortMode", &dwValue));
  EXPECT_EQ(dwValue, 4u) << "by Status";
  ASSERT_TRUE(e2e::RegReadDword(HKEY_CURRENT_USER, kSettingsKey, "ColumnStatusWidth", &dwValue));
  EXPECT_EQ(dwValue, 123u);
  ASSERT_TRUE(StartSettingsProgram());
  LRESULT lWidth = 0;
  ASSERT_TRUE(e2e::SendWithTimeout(List(), LVM_GETCOLUMNWIDTH, kStatusColumn, 0, &lWidth));
  EXPECT_EQ(lWidth, 123);
  EXPECT_TRUE(WaitForStatuses({kSameKeysText, kOffText, kInUseText, kActiveText})) << Joined(Statuses());
}

// A click on the executor's balloon opens the settings program with the shortcuts that do
// not work selected: the running one, or a new one.
TEST_F(StatusListTest, TheBalloonOpensTheSettingsWindowWithTheShortcutsThatDoNotWorkSelected) {
  ASSERT_TRUE(WaitForStatuses({kActiveText, kInUseText, kOffText, kSameKeysText})) << Joined(Statuses());
  auto selected = [&] {
    std::vector<int> items;
    for (int i = 0; i < 4; ++i) {
      if (e2e::ListViewItemState(List(), i, LVIS_SELECTED) == LVIS_SELECTED) items.push_back(i);
    }
    return items;
  };
  ASSERT_NE(selected(), (std::vector<int>{1, 3}));
  // The balloon the executor showed at its start; a click on it (the tray's notification).
  constexpr UINT kNinBalloonUserClick = WM_USER + 5;
  ASSERT_TRUE(PostMessageA(m_hExecutor, WM_TRAYNOTIFY, 0, kNinBalloonUserClick));
  EXPECT_TRUE(e2e::WaitUntil([&] { return selected() == std::vector<int>{1, 3}; }));

  // With no settings program running, the one the click starts selects them.
  PostMessageA(m_hMain, WM_CLOSE, 0, 0);
  ASSERT_TRUE(m_program.WaitForExit());
  ASSERT_TRUE(m_program.Start(m_folder + "tavrin.exe", "-notworking", m_folder));
  m_hMain = e2e::WaitForWindow(kMainClass, "Tavrin", e2e::kDefaultTimeoutMs, m_program.Pid());
  ASSERT_NE(m_hMain, nullptr);
  EXPECT_TRUE(e2e::WaitUntil([&] { return selected() == std::vector<int>{1, 3}; }));
}

}  // namespace
