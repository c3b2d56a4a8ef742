// The real tavrin.exe beside the real tavrexec.exe: neither leaves the other stuck. A
// suspension ends with the settings program that asked for it, a key pressed in the capture
// box costs the executor no reload, and a stuck executor does not freeze the settings window.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "executor_fixture.h"
#include "health_fixture.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/data.h"
#include "store/filename.h"

namespace {

using namespace health_test;

constexpr char kSettingsKey[] = "Software\\Brellic\\Tavrin";
constexpr char kMainClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr UINT kCA = MOD_CONTROL | MOD_ALT;
constexpr int kCaptureBox = 2001;
constexpr int kKeyList = 2010;
constexpr WORD kProperties = 205;

HWND CurrentPage(HWND hSheet) { return reinterpret_cast<HWND>(SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

HWND FocusOf(HWND hWnd) {
  GUITHREADINFO stInfo{};
  stInfo.cbSize = sizeof stInfo;
  return GetGUIThreadInfo(GetWindowThreadProcessId(hWnd, nullptr), &stInfo) ? stInfo.hwndFocus : nullptr;
}

// Every thread of a process stopped, as a debugger or a stuck driver call would hold it.
class FrozenProcess {
 public:
  explicit FrozenProcess(DWORD dwPid) {
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 te{};
    te.dwSize = sizeof te;
    for (BOOL more = Thread32First(hSnapshot, &te); more; more = Thread32Next(hSnapshot, &te)) {
      if (te.th32OwnerProcessID != dwPid) continue;
      HANDLE hThread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, te.th32ThreadID);
      if (hThread != nullptr && SuspendThread(hThread) != static_cast<DWORD>(-1)) {
        m_threads.push_back(hThread);
      } else if (hThread != nullptr) {
        CloseHandle(hThread);
      }
    }
    CloseHandle(hSnapshot);
  }
  ~FrozenProcess() { Thaw(); }
  FrozenProcess(const FrozenProcess&) = delete;
  FrozenProcess& operator=(const FrozenProcess&) = delete;
  bool Frozen() const { return !m_threads.empty(); }
  void Thaw() {
    for (HANDLE hThread : m_threads) {
      ResumeThread(hThread);
      CloseHandle(hThread);
    }
    m_threads.clear();
  }

 private:
  std::vector<HANDLE> m_threads;
};

class TalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey));
    ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FindTopWindows(kExecutorWindowName, kExecutorWindowName).empty(); }));
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = e2e::MakeFreshFolder(std::string("health.Talk.") + info->name());
    ASSERT_TRUE(e2e::CopyProductFiles({"tavrin.exe", "tavrexec.exe"}, m_folder));
    ASSERT_TRUE(executor_test::WriteDataFileBeside(
        m_folder + "tavrexec.exe", {{"Tool", 1, kCA, 'T', GUID_OPENURL, {0, 0, 0, 0}},
                                    {"Backup", 1, kCA, 'B', GUID_OPENURL, {0, 0, 0, 0}}}));
    char szPath[MAX_PATH];
    ASSERT_EQ(MakeDataFilePath((m_folder + "tavrexec.exe").c_str(), executor_test::UserName().c_str(), szPath,
                               sizeof szPath),
              1);
    m_dataPath = szPath;
    ASSERT_TRUE(m_executor.Start(m_folder + "tavrexec.exe", "", m_folder));
    m_hExecutor = e2e::WaitForWindow(kExecutorWindowName, kExecutorWindowName, e2e::kDefaultTimeoutMs, m_executor.Pid());
    ASSERT_NE(m_hExecutor, nullptr);
    ASSERT_TRUE(m_executor.WaitForIdle());
    ASSERT_TRUE(SyncExecutor(m_hExecutor));
    ASSERT_TRUE(StartSettingsProgram());
  }
  void TearDown() override {
    for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, m_program.Pid())) PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
    if (m_program.IsRunning() && m_hMain) PostMessageA(m_hMain, WM_CLOSE, 0, 0);
    if (!m_program.WaitForExit(5000)) m_program.Terminate();
    if (IsWindow(m_hExecutor)) PostMessageA(m_hExecutor, WM_CLOSE, 0, 0);
    if (!m_executor.WaitForExit(5000)) m_executor.Terminate();
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
  }

  bool StartSettingsProgram() {
    if (!m_program.Start(m_folder + "tavrin.exe", "", m_folder)) return false;
    m_hMain = e2e::WaitForWindow(kMainClass, "Tavrin", e2e::kDefaultTimeoutMs, m_program.Pid());
    return m_hMain != nullptr && m_program.WaitForIdle();
  }

  HWND List() const { return e2e::FindChild(m_hMain, WC_LISTVIEWA); }

  // The first shortcut focused in the list, with the settings window in front.
  bool FocusFirstItem() {
    if (!e2e::Activate(m_hMain)) return false;
    HWND hList = List();
    auto focusedOn = [&](int iItem) { return e2e::ListViewItemState(hList, iItem, LVIS_FOCUSED) == LVIS_FOCUSED; };
    e2e::PressKey(VK_END);
    if (!e2e::WaitUntil([&] { return focusedOn(1); })) return false;
    e2e::PressKey(VK_HOME);
    return e2e::WaitUntil([&] { return focusedOn(0); });
  }

  // The first shortcut's property sheet at its Keys page, with the focus in the capture box.
  HWND OpenKeysPageWithTheFocusInTheCaptureBox() {
    if (!FocusFirstItem() || !m_program.WaitForIdle()) return nullptr;
    PostMessageA(m_hMain, WM_COMMAND, kProperties, 0);
    HWND hSheet = nullptr;
    e2e::WaitUntil([&] {
      for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, m_program.Pid())) {
        if (IsWindowVisible(hWnd) && CurrentPage(hWnd) != nullptr) hSheet = hWnd;
      }
      return hSheet != nullptr;
    });
    if (hSheet == nullptr) return nullptr;
    PostMessageA(hSheet, PSM_SETCURSEL, 1, 0);
    if (!e2e::WaitUntil([&] { return GetDlgItem(CurrentPage(hSheet), kCaptureBox) != nullptr; })) return nullptr;
    if (!e2e::Activate(hSheet)) return nullptr;
    HWND hBox = GetDlgItem(CurrentPage(hSheet), kCaptureBox);
    const bool bFocused = e2e::WaitUntil([&] {
      if (FocusOf(hSheet) == hBox) return true;
      SendMessageA(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hBox), TRUE);
      return false;
    });
    // The box has asked the executor to let go once the program waits for input again.
    if (!bFocused || !m_program.WaitForIdle()) return nullptr;
    return hSheet;
  }

  PublishedStates States() { return ReadPublishedStates(); }

  // Whether the program's thread takes posted messages, i.e. runs its message loop. A sent
  // message would not do: a thread that waits in SendMessage still answers those. The list's
  // hover time, which nothing here uses, is set by a posted message and read back.
  bool ProgramLoopRuns() {
    HWND hList = List();
    if (hList == nullptr) return false;
    const auto dwTime = static_cast<DWORD>(SendMessageA(hList, LVM_GETHOVERTIME, 0, 0));
    const DWORD dwMark = dwTime == 4321 ? 4322 : 4321;
    PostMessageA(hList, LVM_SETHOVERTIME, 0, static_cast<LPARAM>(dwMark));
    const bool bRuns =
        e2e::WaitUntil([&] { return static_cast<DWORD>(SendMessageA(hList, LVM_GETHOVERTIME, 0, 0)) == dwMark; });
    SendMessageA(hList, LVM_SETHOVERTIME, 0, static_cast<LPARAM>(dwTime));
    return bRuns;
  }

  std::string m_folder;
  std::string m_dataPath;
  e2e::Process m_executor;
  e2e::Process m_program;
  HWND m_hExecutor = nullptr;
  HWND m_hMain = nullptr;
};

// An update's -u, an uninstall, End Task or a crash: the settings program goes while its
// capture box holds the executor's keys back. Within two seconds the executor has them again.
TEST_F(TalkTest, KillingTheSettingsProgramWhileItsCaptureBoxHasTheFocusGivesTheKeysBack) {
  ASSERT_NE(OpenKeysPageWithTheFocusInTheCaptureBox(), nullptr);
  ASSERT_TRUE(e2e::WaitUntil([&] { return StatusesOf(States()) == std::vector<std::uint8_t>{kSuspended, kSuspended}; }));
  EXPECT_FALSE(executor_test::IsTaken(kCA, 'T'));
  m_program.Terminate();
  EXPECT_TRUE(e2e::WaitUntil([&] { return StatusesOf(States()) == std::vector<std::uint8_t>{kActive, kActive}; }, 2000));
  EXPECT_TRUE(executor_test::IsTaken(kCA, 'T'));
  EXPECT_TRUE(executor_test::IsTaken(kCA, 'B'));
}

// While the capture box has the focus the executor holds no key: a combination pressed there
// is tried without a reload. Focus in and out cost one unload and one load.
TEST_F(TalkTest, AKeyPressedInTheCaptureBoxCostsTheExecutorNoReload) {
  const EXECUTOR_STATES_HEADER before = States().header;
  HWND hSheet = OpenKeysPageWithTheFocusInTheCaptureBox();
  ASSERT_NE(hSheet, nullptr);
  ASSERT_TRUE(SyncExecutor(m_hExecutor));
  const EXECUTOR_STATES_HEADER focused = States().header;
  EXPECT_EQ(focused.dwUnloads - before.dwUnloads, 1u);
  EXPECT_EQ(focused.dwFileReads, before.dwFileReads);

  HWND hPage = CurrentPage(hSheet);
  for (WORD vk : {static_cast<WORD>(VK_F5), static_cast<WORD>('Q'), static_cast<WORD>(VK_F6)}) {
    const std::string expected = vk == 'Q' ? "Ctrl + Alt + Shift + Q" : (vk == VK_F5 ? "Ctrl + Alt + Shift + F5"
                                                                                       : "Ctrl + Alt + Shift + F6");
    ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, VK_MENU, VK_SHIFT, vk}));
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ControlText(hPage, kCaptureBox) == expected; }))
        << e2e::ControlText(hPage, kCaptureBox);
  }
  ASSERT_TRUE(m_program.WaitForIdle());
  ASSERT_TRUE(SyncExecutor(m_hExecutor));
  const EXECUTOR_STATES_HEADER pressed = States().header;
  EXPECT_EQ(pressed.dwFileReads, focused.dwFileReads) << "no reload for a key press";
  EXPECT_EQ(pressed.dwUnloads, focused.dwUnloads);

  // The key list takes the focus: the executor loads once.
  SetForegroundWindow(hSheet);
  HWND hList = GetDlgItem(hPage, kKeyList);
  ASSERT_TRUE(e2e::WaitUntil([&] {
    if (FocusOf(hSheet) == hList) return true;
    SendMessageA(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hList), TRUE);
    return false;
  }));
  ASSERT_TRUE(m_program.WaitForIdle());
  ASSERT_TRUE(SyncExecutor(m_hExecutor));
  const EXECUTOR_STATES_HEADER left = States().header;
  EXPECT_EQ(left.dwFileReads - pressed.dwFileReads, 1u);
  EXPECT_EQ(left.dwUnloads, pressed.dwUnloads);
  EXPECT_EQ(StatusesOf(States()), (std::vector<std::uint8_t>{kActive, kActive}));
}

// A busy or hung executor (a CD command runs on its window thread) does not freeze the
// settings window: its changes are saved and the executor takes them when it can.
TEST_F(TalkTest, TheSettingsWindowGoesOnWhileTheExecutorIsStuck) {
  ASSERT_TRUE(FocusFirstItem());
  ASSERT_TRUE(m_program.WaitForIdle());
  const DWORD dwReloadsBefore = States().header.dwReloads;
  FrozenProcess frozen(m_executor.Pid());
  ASSERT_TRUE(frozen.Frozen());
  // Space switches the first shortcut off; the program writes the file and tells the executor.
  ASSERT_TRUE(e2e::PressKey(VK_SPACE));
  ASSERT_TRUE(e2e::WaitUntil([&] {
    std::string bytes;
    if (!e2e::ReadFileBytes(m_dataPath, &bytes) || bytes.size() < 256 + sizeof(HOTKEY_RECORD)) return false;
    std::uint32_t dwEnabled = 1;
    std::memcpy(&dwEnabled, bytes.data() + 256 + offsetof(HOTKEY_RECORD, bEnabled), sizeof dwEnabled);
    return dwEnabled == 0;
  }));
  EXPECT_TRUE(ProgramLoopRuns()) << "the settings window answers";
  // And it closes.
  PostMessageA(m_hMain, WM_CLOSE, 0, 0);
  EXPECT_TRUE(m_program.WaitForExit());

  // Once it runs again the executor takes the reload that waited for it. (Under Wine a
  // message sent right after the thread resumes can be handled before the posted reload is
  // seen in its queue: the test waits for the reload itself.)
  frozen.Thaw();
  ASSERT_TRUE(e2e::WaitUntil([&] { return States().header.dwReloads > dwReloadsBefore; }));
  ASSERT_TRUE(SyncExecutor(m_hExecutor));
  EXPECT_FALSE(executor_test::IsTaken(kCA, 'T'));
  EXPECT_TRUE(executor_test::IsTaken(kCA, 'B'));
}

}  // namespace
