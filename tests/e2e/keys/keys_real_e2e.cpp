// The Keys page and the Start Program page in the real tavrin.exe, with the real
// tavrexec.exe beside it: driven from this process as a user would, read back from the
// windows, the data file and the system's hot key registration.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/data.h"
#include "store/filename.h"

namespace {

// Pictures kept for a person to look at, apart from the screenshots of failed tests.
std::string KeptScreenshot(const char* lpszName) {
  const std::string folder = e2e::LogFolder() + "keys-real-screens\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder + lpszName + ".bmp";
}

constexpr char kKey[] = "Software\\Brellic\\Tavrin";
constexpr char kMainClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kExecutorName[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
constexpr int kApply = 0x3021;
constexpr int kNext = 0x3024;

constexpr int kCaptureBox = 2001, kStatus = 2002, kKeyList = 2010;
constexpr int kWin = 2005, kControl = 2006, kAlt = 2007, kShift = 2008;

constexpr UINT kMods = MOD_CONTROL | MOD_ALT;

struct FileRecord {
  HOTKEY_RECORD fixed;
  std::string data;
};

std::string Fixed(const char* lpszName, std::uint32_t dwEnabled, UINT uMods, UINT uKey, const Guid& type,
                  const std::vector<std::uint8_t>& data) {
  HOTKEY_RECORD stRecord{};
  std::strncpy(stRecord.szDescription, lpszName, sizeof stRecord.szDescription - 1);
  stRecord.bEnabled = dwEnabled;
  stRecord.iIconIndex = -136;
  stRecord.uModifiers = uMods;
  stRecord.uVirtualKey = uKey;
  stRecord.guidActionType = type;
  stRecord.dwActionDataSize = static_cast<std::uint32_t>(data.size());
  return std::string(reinterpret_cast<const char*>(&stRecord), sizeof stRecord) +
         std::string(data.begin(), data.end());
}

std::string DataFile(const std::vector<std::string>& records) {
  DATAFILE_HEADER stHeader = MakeEmptyHeader();
  std::string bytes(sizeof stHeader, '\0');
  for (const std::string& record : records) bytes += record;
  stHeader.dwNumberOfRecords = static_cast<std::uint32_t>(records.size());
  stHeader.dwFileSize = static_cast<std::uint32_t>(bytes.size());
  std::memcpy(bytes.data(), &stHeader, sizeof stHeader);
  return bytes;
}

std::vector<FileRecord> ReadRecords(const std::string& path) {
  std::string bytes;
  HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return {};
  char buffer[65536];
  DWORD cbRead = 0;
  while (ReadFile(hFile, buffer, sizeof buffer, &cbRead, nullptr) && cbRead > 0) bytes.append(buffer, cbRead);
  CloseHandle(hFile);
  std::vector<FileRecord> records;
  RecordWalker walker(bytes.data(), bytes.size());
  RecordView view{};
  while (walker.Next(&view)) {
    FileRecord record;
    std::memcpy(&record.fixed, view.lpRecord, sizeof record.fixed);
    record.data.assign(reinterpret_cast<const char*>(view.lpActionData), view.dwActionDataSize);
    records.push_back(record);
  }
  return records;
}

// True when another program holds this combination. The probe holds the key for a moment
// itself: it is made only once the programs have nothing to do, never polled while the
// executor may be registering (its registration would fail).
bool IsTaken(UINT uMods, UINT uKey) {
  if (RegisterHotKey(nullptr, 0x7400, uMods, uKey)) {
    UnregisterHotKey(nullptr, 0x7400);
    return false;
  }
  return true;
}

HWND CurrentPage(HWND hSheet) {
  return reinterpret_cast<HWND>(SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

HWND FocusOf(HWND hWnd) {
  GUITHREADINFO stInfo{};
  stInfo.cbSize = sizeof stInfo;
  return GetGUIThreadInfo(GetWindowThreadProcessId(hWnd, nullptr), &stInfo) ? stInfo.hwndFocus : nullptr;
}

class RealProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey));
    ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FindTopWindows(kExecutorName, kExecutorName).empty(); }));
    m_folder = e2e::MakeFreshFolder("keys.Real");
    ASSERT_TRUE(e2e::CopyProductFiles({"tavrin.exe", "tavrexec.exe"}, m_folder));
    char szPath[MAX_PATH] = {};
    char szUser[257] = {};
    DWORD cchUser = sizeof szUser;
    GetUserNameA(szUser, &cchUser);
    ASSERT_TRUE(MakeDataFilePath((m_folder + "tavrin.exe").c_str(), szUser, szPath, sizeof szPath));
    m_dataPath = szPath;
    ASSERT_TRUE(e2e::WriteFileBytes(
        m_dataPath, DataFile({Fixed("Start Tool", 1, kMods, 'T', GUID_STARTPROGRAM,
                                    EncodeStartProgram(0, "\"C:\\Tools\\tool.exe\" /x", "C:\\Tools\\")),
                              Fixed("Old Backup", 0, kMods, 'B', GUID_STARTPROGRAM, EncodeStartProgram(0, "backup.exe", ""))})));
    ASSERT_TRUE(m_executor.Start(m_folder + "tavrexec.exe", "", m_folder));
    ASSERT_NE(e2e::WaitForWindow(kExecutorName, kExecutorName, e2e::kDefaultTimeoutMs, m_executor.Pid()), nullptr);
    ASSERT_TRUE(m_executor.WaitForIdle());
    ASSERT_TRUE(IsTaken(kMods, 'T'));
    ASSERT_TRUE(m_program.Start(m_folder + "tavrin.exe", "", m_folder));
    m_hMain = e2e::WaitForWindow(kMainClass, "Tavrin", e2e::kDefaultTimeoutMs, m_program.Pid());
    ASSERT_NE(m_hMain, nullptr);
  }
  void TearDown() override {
    for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, m_program.Pid())) PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
    if (m_hMain) PostMessageA(m_hMain, WM_CLOSE, 0, 0);
    m_program.WaitForExit();
    for (HWND hWnd : e2e::FindTopWindows(kExecutorName, kExecutorName, m_executor.Pid())) PostMessageA(hWnd, WM_CLOSE, 0, 0);
    m_executor.WaitForExit();
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  }

  HWND List() const { return e2e::FindChild(m_hMain, WC_LISTVIEWA); }
  // The properties of the first shortcut: the list's first item focused, then Properties,
  // which takes the focused item. No Space to select it: the list's Space ticks or clears the
  // item's check box (the shortcut would be disabled). And Properties is posted only once the
  // keys have been read: a posted command is read before waiting input, and a key read after
  // it types into the sheet.
  HWND OpenSheetOfFirst() {
    if (!e2e::Activate(m_hMain)) return nullptr;
    HWND hList = List();
    if (hList == nullptr) return nullptr;
    // End, then Home: each shows in the list, so no key is left over for the sheet.
    auto focusedOn = [&](int iItem) { return e2e::ListViewItemState(hList, iItem, LVIS_FOCUSED) == LVIS_FOCUSED; };
    e2e::PressKey(VK_END);
    if (!e2e::WaitUntil([&] { return focusedOn(1); })) return nullptr;
    e2e::PressKey(VK_HOME);
    if (!e2e::WaitUntil([&] { return focusedOn(0); })) return nullptr;
    WaitForProgramLoop();
    PostMessageA(m_hMain, WM_COMMAND, 205, 0);
    return WaitForSheet();
  }
  // Returns once the program's thread is back in a message loop, with every request it sent
  // to the executor answered. A sent message would not do: the program handles one while it
  // waits for the executor's answer. A posted one is read only in a loop: the list's hover
  // time, which nothing here uses, is set by a posted message and read back.
  void WaitForProgramLoop() {
    HWND hList = List();
    ASSERT_NE(hList, nullptr);
    const auto dwTime = static_cast<DWORD>(SendMessageA(hList, LVM_GETHOVERTIME, 0, 0));
    const DWORD dwMark = dwTime == 4321 ? 4322 : 4321;
    PostMessageA(hList, LVM_SETHOVERTIME, 0, static_cast<LPARAM>(dwMark));
    ASSERT_TRUE(e2e::WaitUntil([&] { return static_cast<DWORD>(SendMessageA(hList, LVM_GETHOVERTIME, 0, 0)) == dwMark; }));
    SendMessageA(hList, LVM_SETHOVERTIME, 0, static_cast<LPARAM>(dwTime));
    // Reloads are posted to the executor: it has handled them once it answers WM_EXECUTORSYNC.
    for (HWND hExecutor : e2e::FindTopWindows(kExecutorName, kExecutorName, m_executor.Pid())) {
      ASSERT_TRUE(e2e::SendWithTimeout(hExecutor, WM_APP + 5, 0, 0));
    }
  }
  // The program's sheet or wizard, once it shows a page.
  HWND WaitForSheet() {
    HWND hSheet = nullptr;
    e2e::WaitUntil([&] {
      for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, m_program.Pid())) {
        if (IsWindowVisible(hWnd) && CurrentPage(hWnd) != nullptr) hSheet = hWnd;
      }
      return hSheet != nullptr;
    });
    return hSheet;
  }
  bool ShowTab(HWND hSheet, int iIndex, int nId) {
    PostMessageA(hSheet, PSM_SETCURSEL, static_cast<WPARAM>(iIndex), 0);
    return e2e::WaitUntil([&] { return GetDlgItem(CurrentPage(hSheet), nId) != nullptr; });
  }
  HWND MessageBoxOf(const char* lpszCaption) {
    return e2e::WaitForWindow("#32770", lpszCaption, e2e::kDefaultTimeoutMs, m_program.Pid());
  }
  static std::string StaticText(HWND hBox) {
    std::string found;
    for (HWND hChild = GetWindow(hBox, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
      if (lstrcmpiA(e2e::ClassNameOf(hChild).c_str(), "Static") == 0 && !e2e::TextOf(hChild).empty()) {
        found = e2e::TextOf(hChild);
      }
    }
    return found;
  }
  void ChooseKey(HWND hPage, UINT uMods, const std::string& key) {
    const std::pair<int, UINT> boxes[] = {{kWin, MOD_WIN}, {kControl, MOD_CONTROL}, {kAlt, MOD_ALT}, {kShift, MOD_SHIFT}};
    for (const auto& [nId, uBit] : boxes) {
      const bool bChecked = SendMessageA(GetDlgItem(hPage, nId), BM_GETCHECK, 0, 0) == BST_CHECKED;
      if (bChecked != ((uMods & uBit) != 0)) SendMessageA(GetDlgItem(hPage, nId), BM_CLICK, 0, 0);
    }
    const std::vector<std::string> keys = e2e::ListBoxItems(GetDlgItem(hPage, kKeyList));
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] != key) continue;
      SendMessageA(GetDlgItem(hPage, kKeyList), LB_SETCURSEL, i, 0);
      SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(kKeyList, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(GetDlgItem(hPage, kKeyList)));
      return;
    }
    ADD_FAILURE() << "no key " << key;
  }

  std::string m_folder;
  std::string m_dataPath;
  e2e::Process m_executor;
  e2e::Process m_program;
  HWND m_hMain = nullptr;
};

TEST_F(RealProgramTest, TheSheetStoresTheProgramPageAndTheKeysAndTheExecutorFollows) {
  HWND hSheet = OpenSheetOfFirst();
  ASSERT_NE(hSheet, nullptr);
  ASSERT_TRUE(ShowTab(hSheet, 2, 3901));
  HWND hPage = CurrentPage(hSheet);
  EXPECT_EQ(e2e::ControlText(hPage, 3901), "\"C:\\Tools\\tool.exe\" /x");
  EXPECT_EQ(e2e::ControlText(hPage, 3903), "C:\\Tools\\");
  // notepad.exe, no start-in folder, Maximized, always a new copy.
  e2e::SetText(GetDlgItem(hPage, 3901), "notepad.exe");
  e2e::SetText(GetDlgItem(hPage, 3903), "");
  SendMessageA(GetDlgItem(hPage, 3905), CB_SETCURSEL, 2, 0);
  SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(3905, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(hPage, 3905)));
  SendMessageA(GetDlgItem(hPage, 3906), BM_CLICK, 0, 0);
  EXPECT_TRUE(e2e::WaitUntil([&] { return IsWindowEnabled(GetDlgItem(hSheet, kApply)) != FALSE; }));

  // Keys: Ctrl+Alt+Shift+F5 pressed in the capture box.
  ASSERT_TRUE(ShowTab(hSheet, 1, kCaptureBox));
  hPage = CurrentPage(hSheet);
  EXPECT_EQ(e2e::ControlText(hPage, kCaptureBox), "Ctrl + Alt + T");
  EXPECT_EQ(e2e::ControlText(hPage, kStatus), "This shortcut key can be used");
  ASSERT_TRUE(e2e::Activate(hSheet));
  HWND hBox = GetDlgItem(hPage, kCaptureBox);
  ASSERT_TRUE(e2e::WaitUntil([&] {
    if (FocusOf(hSheet) == hBox) return true;
    SendMessageA(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hBox), TRUE);
    return false;
  }));
  WaitForProgramLoop();
  EXPECT_FALSE(IsTaken(kMods, 'T')) << "the executor lets go while the capture box has the focus";
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F5}));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ControlText(hPage, kCaptureBox) == "Ctrl + Alt + Shift + F5"; }))
      << e2e::ControlText(hPage, kCaptureBox);
  e2e::SaveScreenshot(KeptScreenshot("sheet"));

  PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  PostMessageA(hSheet, WM_NULL, 0, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));

  const std::vector<FileRecord> records = ReadRecords(m_dataPath);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].data, std::string("\x06\x00\x00\x00notepad.exe\x00\x00", 17));
  EXPECT_EQ(records[0].fixed.dwActionDataSize, 17u);
  EXPECT_EQ(records[0].fixed.uModifiers, static_cast<UINT>(MOD_CONTROL | MOD_ALT | MOD_SHIFT));
  EXPECT_EQ(records[0].fixed.uVirtualKey, static_cast<UINT>(VK_F5));
  // The program is back in its loop once its last request to the executor has been answered.
  WaitForProgramLoop();
  EXPECT_TRUE(IsTaken(MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F5)) << "the new key works";
  EXPECT_FALSE(IsTaken(kMods, 'T')) << "the old key is free";
}

TEST_F(RealProgramTest, AKeyOfAnotherShortcutIsRefusedWithProblemShortcutKey) {
  HWND hSheet = OpenSheetOfFirst();
  ASSERT_NE(hSheet, nullptr);
  ASSERT_TRUE(ShowTab(hSheet, 1, kCaptureBox));
  HWND hPage = CurrentPage(hSheet);
  ChooseKey(hPage, kMods, "B");
  EXPECT_EQ(e2e::ControlText(hPage, kStatus), "ALREADY IN USE") << "the disabled shortcut's key";
  PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  PostMessageA(hSheet, WM_NULL, 0, 0);
  HWND hBox = MessageBoxOf("Problem Shortcut Key");
  ASSERT_NE(hBox, nullptr);
  EXPECT_EQ(StaticText(hBox), "Selected shortcut key already in use, please select another keys.");
  e2e::SaveScreenshot(KeptScreenshot("problem"));
  PostMessageA(hBox, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hBox));
  EXPECT_TRUE(IsWindow(hSheet));
  const std::vector<FileRecord> records = ReadRecords(m_dataPath);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].fixed.uVirtualKey, static_cast<UINT>('T')) << "nothing written";
}

TEST_F(RealProgramTest, TheWizardsProgramAndKeysPagesMakeAShortcutThatWorks) {
  ASSERT_TRUE(e2e::Activate(m_hMain));
  PostMessageA(m_hMain, WM_COMMAND, 202, 0);
  HWND hWizard = WaitForSheet();
  ASSERT_NE(hWizard, nullptr);
  ASSERT_TRUE(e2e::WaitUntil([&] { return GetDlgItem(CurrentPage(hWizard), 247) != nullptr; }));
  // Start Program, chosen in the tree with the keyboard.
  ASSERT_TRUE(e2e::Activate(hWizard));
  HWND hTree = GetDlgItem(CurrentPage(hWizard), 247);
  ASSERT_TRUE(e2e::WaitUntil([&] {
    if (FocusOf(hWizard) == hTree) return true;
    SendMessageA(hWizard, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hTree), TRUE);
    return false;
  }));
  e2e::TypeText("Windows S");
  e2e::PressKey(VK_RIGHT);
  // The tree reads keys in order: once the chosen group is open, the whole name was read.
  ASSERT_TRUE(e2e::WaitUntil([&] {
    const LPARAM hCaret = SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    return hCaret != 0 && (SendMessageA(hTree, TVM_GETITEMSTATE, static_cast<WPARAM>(hCaret), TVIS_EXPANDED) &
                           TVIS_EXPANDED) != 0;
  }));
  Sleep(1200);  // the tree's own pause that starts a new incremental search
  // From the open group, the next item starting with S is its Start Program.
  e2e::TypeText("S");
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowEnabled(GetDlgItem(hWizard, kNext)) != FALSE; }));
  PostMessageA(hWizard, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
  PostMessageA(hWizard, WM_NULL, 0, 0);
  ASSERT_TRUE(e2e::WaitUntil([&] { return GetDlgItem(CurrentPage(hWizard), 3901) != nullptr; }));
  HWND hPage = CurrentPage(hWizard);

  // Next waits for a program location that is not blank.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hWizard, kNext)));
  e2e::SetText(GetDlgItem(hPage, 3901), "   ");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hWizard, kNext)));
  e2e::SetText(GetDlgItem(hPage, 3901), " C:\\windows\\notepad.exe ");
  EXPECT_TRUE(e2e::WaitUntil([&] { return IsWindowEnabled(GetDlgItem(hWizard, kNext)) != FALSE; }));
  e2e::SaveScreenshot(KeptScreenshot("wizard-program"));
  PostMessageA(hWizard, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
  PostMessageA(hWizard, WM_NULL, 0, 0);
  ASSERT_TRUE(e2e::WaitUntil([&] { return GetDlgItem(CurrentPage(hWizard), kCaptureBox) != nullptr; }));
  hPage = CurrentPage(hWizard);
  EXPECT_EQ(e2e::ControlText(hPage, kCaptureBox), "Ctrl + Alt + Shift + A");

  // Back returns to the program page, which kept its text.
  PostMessageA(hWizard, PSM_PRESSBUTTON, PSBTN_BACK, 0);
  PostMessageA(hWizard, WM_NULL, 0, 0);
  ASSERT_TRUE(e2e::WaitUntil([&] { return GetDlgItem(CurrentPage(hWizard), 3901) != nullptr; }));
  EXPECT_EQ(e2e::ControlText(CurrentPage(hWizard), 3901), " C:\\windows\\notepad.exe ");
  PostMessageA(hWizard, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
  PostMessageA(hWizard, WM_NULL, 0, 0);
  ASSERT_TRUE(e2e::WaitUntil([&] { return CurrentPage(hWizard) == hPage; }));

  // The key of another shortcut keeps Next off; a pressed free one is taken.
  ChooseKey(hPage, kMods, "T");
  EXPECT_EQ(e2e::ControlText(hPage, kStatus), "ALREADY IN USE");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hWizard, kNext)));
  ASSERT_TRUE(e2e::Activate(hWizard));
  HWND hBox = GetDlgItem(hPage, kCaptureBox);
  ASSERT_TRUE(e2e::WaitUntil([&] {
    if (FocusOf(hWizard) == hBox) return true;
    SendMessageA(hWizard, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hBox), TRUE);
    return false;
  }));
  WaitForProgramLoop();
  EXPECT_FALSE(IsTaken(kMods, 'T'));
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, VK_MENU, VK_SHIFT, VK_F7}));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ControlText(hPage, kCaptureBox) == "Ctrl + Alt + Shift + F7"; }));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hWizard, kNext)));
  e2e::SaveScreenshot(KeptScreenshot("wizard-keys"));
  // Enter alone in the capture box is Next.
  ASSERT_TRUE(e2e::PressKey(VK_RETURN));
  ASSERT_TRUE(e2e::WaitUntil([&] { return CurrentPage(hWizard) != hPage; }));
  PostMessageA(hWizard, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
  PostMessageA(hWizard, WM_NULL, 0, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hWizard));

  const std::vector<FileRecord> records = ReadRecords(m_dataPath);
  ASSERT_EQ(records.size(), 3u);
  const std::string location = "C:\\windows\\notepad.exe";
  EXPECT_EQ(records[2].data, std::string("\0\0\0\0", 4) + location + std::string("\0\0", 2));
  EXPECT_EQ(records[2].fixed.uModifiers, static_cast<UINT>(MOD_CONTROL | MOD_ALT | MOD_SHIFT));
  EXPECT_EQ(records[2].fixed.uVirtualKey, static_cast<UINT>(VK_F7));
  WaitForProgramLoop();
  EXPECT_TRUE(IsTaken(MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F7));
  EXPECT_TRUE(IsTaken(kMods, 'T')) << "the executor has its keys back";
}

}  // namespace
