// The record store's crash safety as a user meets it, on the real tavrin.exe under Wine: a
// change that a crash cut short is taken back when the program starts, and a damaged file is
// copied aside (and the user told where) before the first change drops what cannot be read.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datafile_builder.h"
#include "driver.h"
#include "resources/tavrin_ids.h"
#include "store/actiontypes.h"
#include "store/filename.h"
#include "store/journal.h"

namespace {

constexpr char kMainWindowClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kMainWindowTitle[] = "Tavrin";
constexpr char kKey[] = "Software\\Brellic\\Tavrin";

using Bytes = std::vector<std::uint8_t>;

TestRecord Shortcut(const char* name, UINT vk) {
  return {name, 1, MOD_CONTROL | MOD_ALT | MOD_SHIFT, vk, GUID_WINDOWSIZING, {0, 0, 0, 0}};
}

std::string AsString(const Bytes& b) { return {b.begin(), b.end()}; }

// A journal as the settings program writes it: old length, change offset, the old bytes.
Bytes Journal(std::uint32_t oldLength, std::uint32_t newLength, std::uint32_t changeOffset,
              const std::vector<std::pair<std::uint32_t, Bytes>>& entries) {
  Bytes body;
  for (const auto& [offset, bytes] : entries) {
    const std::uint32_t head[2] = {offset, static_cast<std::uint32_t>(bytes.size())};
    const auto* p = reinterpret_cast<const std::uint8_t*>(head);
    body.insert(body.end(), p, p + sizeof head);
    body.insert(body.end(), bytes.begin(), bytes.end());
  }
  JOURNAL_HEADER header{};
  std::memcpy(header.abyMagic, "TAVRJNL1", 8);
  header.dwOldFileLength = oldLength;
  header.dwNewFileLength = newLength;
  header.dwChangeOffset = changeOffset;
  header.dwEntryCount = static_cast<std::uint32_t>(entries.size());
  header.qwJournalLength = sizeof header + body.size();
  header.qwBodyChecksum = ChecksumOf(body.data(), body.size());
  SealJournalHeader(&header);
  const auto* p = reinterpret_cast<const std::uint8_t*>(&header);
  Bytes out(p, p + sizeof header);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::string StaticTextOf(HWND dialog) {
  std::string found;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof cls);
    char text[2048] = {};
    if (lstrcmpiA(cls, "Static") == 0 && GetWindowTextA(child, text, sizeof text) > 0) found = text;
  }
  return found;
}

HWND WaitForBox(const char* title) {
  HWND found = nullptr;
  e2e::WaitUntil([&] {
    found = FindWindowA("#32770", title);
    return found != nullptr && IsWindowVisible(found);
  });
  return found;
}

// Selects and focuses item `item` of another process's list view, as a click would.
bool SelectItem(HWND list, DWORD pid, int item) {
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return false;
  void* remote = VirtualAllocEx(process, nullptr, sizeof(LVITEMA), MEM_COMMIT, PAGE_READWRITE);
  bool done = false;
  if (remote) {
    LVITEMA lvi{};
    lvi.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    lvi.state = LVIS_SELECTED | LVIS_FOCUSED;
    done = WriteProcessMemory(process, remote, &lvi, sizeof lvi, nullptr) &&
           SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(remote));
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return done;
}

void Answer(HWND dialog, int button) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

class StoreProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey));
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = e2e::MakeFreshFolder(std::string("store.") + info->name());
    ASSERT_FALSE(m_folder.empty());
    ASSERT_TRUE(e2e::CopyProductFiles({"tavrin.exe", "Background1.gif"}, m_folder));
    m_exe = m_folder + "tavrin.exe";
    char user[257] = {};
    DWORD cch = sizeof user;
    GetUserNameA(user, &cch);
    char path[MAX_PATH] = {};
    ASSERT_EQ(MakeDataFilePath(m_exe.c_str(), user, path, sizeof path), 1);
    m_data = path;
  }
  void TearDown() override {
    if (m_program.IsRunning()) {
      for (HWND hwnd : e2e::FindTopWindows(kMainWindowClass, kMainWindowTitle, m_program.Pid())) {
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
      }
      if (!m_program.WaitForExit(5000)) m_program.Terminate();
    }
    e2e::DeleteFolder(m_folder);
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  }

  HWND StartProgram() {
    EXPECT_TRUE(m_program.Start(m_exe, {}, m_folder)) << m_program.Error();
    HWND main = e2e::WaitForWindow(kMainWindowClass, kMainWindowTitle, e2e::kDefaultTimeoutMs, m_program.Pid());
    EXPECT_NE(main, nullptr);
    EXPECT_TRUE(m_program.WaitForIdle());
    return main;
  }
  HWND List(HWND main) const { return e2e::FindChild(main, "SysListView32"); }
  Bytes Read(const std::string& path) const {
    std::string text;
    if (!e2e::ReadFileBytes(path, &text)) return {};
    return {text.begin(), text.end()};
  }

  std::string m_folder;
  std::string m_exe;
  std::string m_data;
  e2e::Process m_program;
};

// The program was ended half-way through deleting the first of three shortcuts: the file holds
// a torn mix, the journal the bytes as they were. The next start shows the three shortcuts and
// the file is as before the deletion, with no journal left.
TEST_F(StoreProgramTest, AChangeCutShortByACrashIsTakenBackAtStart) {
  const Bytes before = BuildDataFile({Shortcut("First", VK_F5), Shortcut("Second", VK_F6), Shortcut("Third", VK_F7)});
  const std::uint32_t record = static_cast<std::uint32_t>(kHeaderSize + kRecordFixedSize + 4);
  // The second record already moved down over the first, the third not yet; the header as it was.
  Bytes torn(before.begin(), before.begin() + kHeaderSize);
  torn.insert(torn.end(), before.begin() + record, before.begin() + 2 * record - kHeaderSize);
  torn.insert(torn.end(), before.begin() + record, before.end());
  ASSERT_TRUE(e2e::WriteFileBytes(m_data, AsString(torn)));
  const Bytes old(before.begin() + 20, before.begin() + 28);
  const Bytes oldTail(before.begin() + kHeaderSize, before.end());
  ASSERT_TRUE(e2e::WriteFileBytes(
      m_data + ".journal",
      AsString(Journal(static_cast<std::uint32_t>(before.size()), static_cast<std::uint32_t>(before.size()) - (record - 256),
                       256, {{20, old}, {256, oldTail}}))));

  const HWND main = StartProgram();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(e2e::ListViewColumn(List(main)), (std::vector<std::string>{"First", "Second", "Third"}));
  EXPECT_EQ(Read(m_data), before);
  EXPECT_FALSE(e2e::FileExists(m_data + ".journal"));
}

// Three shortcuts, the last one's action data running past the end of the file: the program
// shows the two it can read. The first change (deleting one) would drop the unreadable bytes:
// the whole file is kept as USER.tvr.damaged first, and the user is told once, by name.
TEST_F(StoreProgramTest, ADamagedFileIsKeptAsideBeforeItsFirstChangeAndTheUserTold) {
  Bytes damaged = BuildDataFile({Shortcut("First", VK_F5), Shortcut("Second", VK_F6), Shortcut("Third", VK_F7)});
  const std::size_t third = kHeaderSize + 2 * (kRecordFixedSize + 4);
  SetHeaderField(&damaged, third + kActionSizeOffset, 5000);
  ASSERT_TRUE(e2e::WriteFileBytes(m_data, AsString(damaged)));

  const HWND main = StartProgram();
  ASSERT_NE(main, nullptr);
  const HWND list = List(main);
  EXPECT_EQ(e2e::ListViewColumn(list), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(Read(m_data), damaged) << "opening changes nothing";

  ASSERT_TRUE(SelectItem(list, m_program.Pid(), 0));
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemState(list, 0, LVIS_SELECTED) != 0; }));
  PostMessageA(main, WM_COMMAND, IDC_DELETESHORTCUT, 0);
  const HWND confirm = WaitForBox("Confirm Shortcut Delete");
  ASSERT_NE(confirm, nullptr);
  Answer(confirm, IDYES);

  const HWND told = WaitForBox("Datafile is damaged");
  ASSERT_NE(told, nullptr);
  const std::string text = StaticTextOf(told);
  EXPECT_NE(text.find("Only the first 2 shortcuts could be read"), std::string::npos) << text;
  EXPECT_NE(text.find(".tvr.damaged"), std::string::npos) << text;
  // Kept for a person to look at, in a folder of its own beside the logs.
  const std::string screens = e2e::LogFolder() + "store-screens\\";
  CreateDirectoryA(screens.c_str(), nullptr);
  e2e::SaveScreenshot(screens + "damaged-message.bmp");
  Answer(told, IDOK);
  ASSERT_TRUE(e2e::WaitForWindowGone(told));

  // The copy holds every byte of the damaged file; the file itself now holds the one that stayed.
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemCount(list) == 1; }));
  EXPECT_EQ(Read(m_data + ".damaged"), damaged);
  EXPECT_EQ(Read(m_data), BuildDataFile({Shortcut("Second", VK_F6)}));
  EXPECT_FALSE(e2e::FileExists(m_data + ".journal"));

  // Told once: the next change says nothing.
  ASSERT_TRUE(SelectItem(list, m_program.Pid(), 0));
  PostMessageA(main, WM_COMMAND, IDC_DELETESHORTCUT, 0);
  const HWND again = WaitForBox("Confirm Shortcut Delete");
  ASSERT_NE(again, nullptr);
  Answer(again, IDYES);
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemCount(list) == 0; }));
  EXPECT_EQ(FindWindowA("#32770", "Datafile is damaged"), nullptr);
  EXPECT_EQ(Read(m_data), BuildDataFile({}));
}

}  // namespace
