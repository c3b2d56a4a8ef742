// The real tavrin.exe and tavrexec.exe, each a process of its own, as the user runs them: a
// shortcut made on a settings page of the wizard is written to the data file on disk and
// runs on its keys. Everything is driven from outside, through window messages.
#include <gtest/gtest.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstring>
#include <tuple>
#include <string>

#include "driver.h"
#include "fixture.h"
#include "pages_executor.h"
#include "pages_host.h"
#include "settings/settings.h"
#include "store/data.h"
#include "store/filename.h"

namespace groups_test {
namespace {

// The text of a tree item of another process: the item and its text buffer live in that
// process while the tree fills them.
std::string RemoteTreeItemText(HWND hTree, HTREEITEM hItem) {
  DWORD dwPid = 0;
  GetWindowThreadProcessId(hTree, &dwPid);
  // The three rights match the steps below: VM_OPERATION to allocate and free, VM_WRITE to put the
  // item there, VM_READ to fetch the text.
  HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
  if (hProcess == nullptr) return {};
  constexpr std::size_t kTextSize = 260;
  // One block holds both parts: the TVITEMA at its start and the text buffer directly behind it.
  void* lpRemote = VirtualAllocEx(hProcess, nullptr, sizeof(TVITEMA) + kTextSize, MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
  std::string text;
  if (lpRemote != nullptr) {
    // An address in the other process: here it is only calculated and passed on, never read
    // through.
    char* lpRemoteText = static_cast<char*>(lpRemote) + sizeof(TVITEMA);
    TVITEMA stItem{};
    stItem.mask = TVIF_TEXT;
    stItem.hItem = hItem;
    stItem.pszText = lpRemoteText;
    stItem.cchTextMax = static_cast<int>(kTextSize);
    char szText[kTextSize] = {};
    // The order matters: the item must be there before the tree is asked, and the text is fetched
    // only after the answer. The system does not carry the memory behind a TVM_GETITEMA pointer
    // across processes, hence the copying by hand. If a step fails, the rest is skipped and the
    // text stays empty.
    if (WriteProcessMemory(hProcess, lpRemote, &stItem, sizeof stItem, nullptr) &&
        e2e::SendWithTimeout(hTree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(lpRemote)) &&
        ReadProcessMemory(hProcess, lpRemoteText, szText, sizeof szText - 1, nullptr)) {
      text = szText;
    }
    // MEM_RELEASE requires the size 0 and frees the whole block.
    VirtualFreeEx(hProcess, lpRemote, 0, MEM_RELEASE);
  }
  CloseHandle(hProcess);
  return text;
}

// The same walk as FindTreeItem in pages_host.cpp. Item handles are plain values that can be
// passed between processes; only the text needs RemoteTreeItemText.
HTREEITEM FindRemoteLeaf(HWND hTree, HTREEITEM hItem, const char* lpszText) {
  for (; hItem != nullptr;
       hItem = reinterpret_cast<HTREEITEM>(SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(hItem)))) {
    auto hChild = reinterpret_cast<HTREEITEM>(SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(hItem)));
    // The child test comes first, so the costly remote read is made for leaves only.
    if (hChild == nullptr && RemoteTreeItemText(hTree, hItem) == lpszText) return hItem;
    if (HTREEITEM hFound = FindRemoteLeaf(hTree, hChild, lpszText)) return hFound;
  }
  return nullptr;
}

// Gives each test its own folder with copies of both programs and a data file built without
// records, and clears the settings' registry key before and after. The programs are started by the
// test itself; TearDown ends whichever still runs.
class RealPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, settings_test::kKey));
    m_folder = e2e::MakeFreshFolder("groups.RealPrograms");
    ASSERT_FALSE(m_folder.empty());
    for (const char* lpszFile : {"tavrin.exe", "tavrexec.exe", "Background1.gif"}) {
      ASSERT_TRUE(CopyFileA((settings_test::ProductFolder() + lpszFile).c_str(), (m_folder + lpszFile).c_str(), FALSE));
    }
    // Room for the longest Windows user name, 256 characters, and its zero byte.
    char szUser[257] = {};
    DWORD cchUser = sizeof szUser;
    GetUserNameA(szUser, &cchUser);
    char szPath[MAX_PATH] = {};
    // The path is worked out from the copied program's path and the user name, so that the test
    // reads the same file the programs use.
    ASSERT_EQ(MakeDataFilePath((m_folder + "tavrin.exe").c_str(), szUser, szPath, sizeof szPath), 1);
    m_dataPath = szPath;
    ASSERT_TRUE(settings_test::WriteFile(m_dataPath, settings_test::BuildDataFile({})));
  }
  void TearDown() override {
    for (auto [lpProcess, lpszClass, lpszTitle] :
         {std::tuple{&m_settings, kMainWindowClass, kMainWindowTitle},
          std::tuple{&m_executor, kExecutorWindow, kExecutorWindow}}) {
      if (!lpProcess->IsRunning()) continue;
      // WM_CLOSE lets the program end in its own way; it is terminated only if it is still running
      // after five seconds.
      for (HWND hWnd : e2e::FindTopWindows(lpszClass, lpszTitle, lpProcess->Pid())) PostMessageA(hWnd, WM_CLOSE, 0, 0);
      if (!lpProcess->WaitForExit(5000)) lpProcess->Terminate();
    }
    // Comes after both programs have been ended, since Windows does not delete the file of a
    // running program.
    e2e::DeleteFolder(m_folder);
    e2e::RegDeleteTree(HKEY_CURRENT_USER, settings_test::kKey);
  }
  // Looks in the settings program's process, where the search in pages_host.cpp, bound to the
  // test's own process, would find nothing.
  HWND WaitForWizard() {
    HWND hFound = nullptr;
    e2e::WaitUntil([&] {
      for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, m_settings.Pid())) {
        if (IsWindowVisible(hWnd) && GetDlgItem(hWnd, 0x3020) != nullptr) hFound = hWnd;
      }
      return hFound != nullptr;
    });
    return hFound;
  }

  // Ends with a backslash, as file names are appended to it directly.
  std::string m_folder;
  std::string m_dataPath;
  e2e::Process m_settings;
  e2e::Process m_executor;
};

TEST_F(RealPrograms, WinampShortcutMadeInTheWizardIsOnDiskAndRunsOnItsKeys) {
  // The executor starts while the file has no shortcut, so it can get the keys only by taking up
  // the change made later in the wizard.
  ASSERT_TRUE(m_executor.Start(m_folder + "tavrexec.exe"));
  ASSERT_NE(e2e::WaitForWindow(kExecutorWindow, kExecutorWindow, e2e::kDefaultTimeoutMs, m_executor.Pid()), nullptr);
  ASSERT_TRUE(m_settings.Start(m_folder + "tavrin.exe"));
  HWND hMain = e2e::WaitForWindow(kMainWindowClass, kMainWindowTitle, e2e::kDefaultTimeoutMs, m_settings.Pid());
  ASSERT_NE(hMain, nullptr);
  ASSERT_TRUE(m_settings.WaitForIdle());
  // Must exist before the keys are pressed, as it is the window that receives the command.
  PeerWindow winamp("Winamp v1.x");

  e2e::PostCommand(hMain, 202);  // "&New Shortcut..."
  HWND hWizard = WaitForWizard();
  ASSERT_NE(hWizard, nullptr);
  HWND hActionPage = WaitForPageWith(hWizard, 247);
  ASSERT_NE(hActionPage, nullptr);
  HWND hTree = GetDlgItem(hActionPage, 247);
  HTREEITEM hItem = FindRemoteLeaf(hTree, reinterpret_cast<HTREEITEM>(SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0)),
                                   "Winamp Control");
  ASSERT_NE(hItem, nullptr);
  // This message carries only a handle, so it needs no memory in the other process.
  SendMessageA(hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem));
  PressButton(hWizard, PSBTN_NEXT);
  HWND hPage = WaitForPageWith(hWizard, 3751);
  ASSERT_NE(hPage, nullptr);
  EXPECT_EQ(e2e::ComboBoxItems(GetDlgItem(hPage, 3751)).size(), 10u);
  // Item 3 is followed to the end: it gives the proposed name, the stored bytes 03 00 00 00 and
  // the command 40047.
  Perform(hPage, Op{OpKind::Select, 3751, 3});  // "Stop"
  SavePageScreenshot("real.WinampControl");

  PressButton(hWizard, PSBTN_NEXT);
  HWND hKeys = WaitForPageWith(hWizard, 2010);
  ASSERT_NE(hKeys, nullptr);
  ASSERT_TRUE(ChooseKeys(hKeys, true, true, true, L"W"));
  PressButton(hWizard, PSBTN_NEXT);
  HWND hName = WaitForPageWith(hWizard, 2012);
  ASSERT_NE(hName, nullptr);
  EXPECT_EQ(e2e::TextOf(GetDlgItem(hName, 2012)), "Winamp - Stop");
  PressButton(hWizard, PSBTN_FINISH);
  ASSERT_TRUE(e2e::WaitForWindowGone(hWizard));

  // The record on disk: its name, icon, keys and the action value 3 ("Stop").
  std::string file;
  ASSERT_TRUE(e2e::WaitUntil([&] {
    file = settings_test::ReadShared(m_dataPath);
    // Another process writes the file, so the test waits until it is long enough for the header,
    // one record and four bytes of action data.
    return file.size() >= sizeof(DATAFILE_HEADER) + sizeof(HOTKEY_RECORD) + 4;
  }));
  HOTKEY_RECORD stRecord;
  // Copied out rather than read in place, because the record's offset in the string need not suit
  // the alignment of the structure.
  std::memcpy(&stRecord, file.data() + sizeof(DATAFILE_HEADER), sizeof stRecord);
  EXPECT_STREQ(stRecord.szDescription, "Winamp - Stop");
  EXPECT_EQ(stRecord.iIconIndex, -126);
  EXPECT_EQ(stRecord.uModifiers, static_cast<std::uint32_t>(MOD_CONTROL | MOD_ALT | MOD_SHIFT));
  EXPECT_EQ(stRecord.uVirtualKey, static_cast<std::uint32_t>('W'));
  // An ASSERT, because the next line takes exactly four bytes as the action data.
  ASSERT_EQ(stRecord.dwActionDataSize, 4u);
  EXPECT_EQ(file.substr(sizeof(DATAFILE_HEADER) + sizeof(HOTKEY_RECORD), 4), Value(3));

  ASSERT_TRUE(m_executor.WaitForIdle());
  // The press must wait for this: before the executor has registered the keys, they would not
  // reach it as a hot key.
  ASSERT_TRUE(WaitUntilKeysAreTaken(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'W')) << "the executor has not taken the keys";
  ASSERT_TRUE(e2e::PressHotKey(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'W'));
  EXPECT_TRUE(WaitForCommand(winamp, 40047)) << winamp.Count() << " messages";  // Winamp's "Stop"
}

}  // namespace
}  // namespace groups_test
