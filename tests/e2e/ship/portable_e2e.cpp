// The portable copy on the real programs: with the zip's Tavrin.ini beside them, tavrin.exe
// and tavrexec.exe keep every setting in that file and write nothing to the registry, read
// back what the other wrote, and leave an installed copy's settings alone.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver.h"
#include "executor_fixture.h"

namespace {

using executor_test::HasTrayIcon;

constexpr char kExecutorWindow[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
constexpr char kSettingsWindow[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kBrellicKey[] = "Software\\Brellic";
constexpr char kSettingsKey[] = "Software\\Brellic\\Tavrin";
// Menu commands of the settings program: "&List", "by &Name", "T&ray Icon".
constexpr WORD kViewList = 213;
constexpr WORD kSortByName = 215;
constexpr WORD kTrayIcon = 225;

bool KeyExists(const char* lpszKey) {
  HKEY hKey = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, lpszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return false;
  RegCloseKey(hKey);
  return true;
}

// The registry key's values as "name=type:bytes", to see that nothing in it changed.
std::vector<std::string> KeyValues(const char* lpszKey) {
  std::vector<std::string> values;
  HKEY hKey = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, lpszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return values;
  for (DWORD i = 0;; ++i) {
    char szName[256];
    DWORD cchName = sizeof szName;
    BYTE data[1024];
    DWORD cbData = sizeof data;
    DWORD dwType = 0;
    if (RegEnumValueA(hKey, i, szName, &cchName, nullptr, &dwType, data, &cbData) != ERROR_SUCCESS) break;
    values.push_back(std::string(szName) + "=" + std::to_string(dwType) + ":" +
                     std::string(reinterpret_cast<char*>(data), cbData));
  }
  RegCloseKey(hKey);
  std::sort(values.begin(), values.end());
  return values;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class PortableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey));
    ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FindTopWindows(kExecutorWindow, kExecutorWindow).empty(); }));
    // As a user unpacks the zip: a folder with a space and an accent in its name.
    m_folder = e2e::MakeFreshFolder("ship.Portable Tavrin \xE9t\xE9");
    ASSERT_FALSE(m_folder.empty());
    ASSERT_TRUE(e2e::CopyFolderFiles(e2e::ProductFolder(), m_folder));
    ASSERT_TRUE(e2e::ReadFileBytes(e2e::TestFolder() + "portable\\Tavrin.ini", &m_shippedIni));
    ASSERT_TRUE(e2e::WriteFileBytes(m_folder + "Tavrin.ini", m_shippedIni));
  }
  void TearDown() override {
    EndSettings();
    EndExecutor();
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
    e2e::DeleteFolder(m_folder);
  }

  HWND StartExecutor() {
    if (!m_executor.Start(m_folder + "tavrexec.exe", {}, m_folder)) return nullptr;
    const HWND hWnd = e2e::WaitForWindow(kExecutorWindow, kExecutorWindow, e2e::kDefaultTimeoutMs, m_executor.Pid());
    return hWnd != nullptr && m_executor.WaitForIdle() ? hWnd : nullptr;
  }
  void EndExecutor() {
    if (!m_executor.IsRunning()) return;
    e2e::RunToExit(m_folder + "tavrexec.exe", "-u", m_folder);
    if (!m_executor.WaitForExit()) m_executor.Terminate();
  }
  HWND StartSettings() {
    if (!m_settings.Start(m_folder + "tavrin.exe", {}, m_folder)) return nullptr;
    const HWND hWnd = e2e::WaitForWindow(kSettingsWindow, "Tavrin", e2e::kDefaultTimeoutMs, m_settings.Pid());
    return hWnd != nullptr && m_settings.WaitForIdle() ? hWnd : nullptr;
  }
  // Closes the settings program as its close box does; it saves its settings on the way.
  void EndSettings() {
    if (!m_settings.IsRunning()) return;
    for (HWND hWnd : e2e::FindTopWindows(kSettingsWindow, "Tavrin", m_settings.Pid())) PostMessageA(hWnd, WM_CLOSE, 0, 0);
    if (!m_settings.WaitForExit()) m_settings.Terminate();
  }
  std::vector<std::string> IniLines() const {
    std::string text;
    EXPECT_TRUE(e2e::ReadFileBytes(m_folder + "Tavrin.ini", &text));
    return Lines(text);
  }

  std::string m_folder;
  std::string m_shippedIni;
  e2e::Process m_executor;
  e2e::Process m_settings;
};

TEST_F(PortableTest, BothProgramsKeepTheirSettingsInTavrinIniAndWriteNoRegistryKey) {
  ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kBrellicKey));
  HWND hExecutor = StartExecutor();
  ASSERT_NE(hExecutor, nullptr);
  EXPECT_TRUE(e2e::WaitUntil([&] { return HasTrayIcon(hExecutor); }));

  HWND hMain = StartSettings();
  ASSERT_NE(hMain, nullptr);
  const HWND hList = e2e::FindChild(hMain, WC_LISTVIEWA);
  ASSERT_NE(hList, nullptr);
  e2e::SendCommand(hMain, kViewList);
  e2e::SendCommand(hMain, kSortByName);
  // The switch is written at once, and the executor reads it from the file.
  e2e::SendCommand(hMain, kTrayIcon);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !HasTrayIcon(hExecutor); }));
  EXPECT_TRUE(HasLine(IniLines(), "IsTrayIconVisible=0"));
  SetWindowPos(hMain, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(e2e::WaitUntil([&] {
    RECT rc{};
    return GetWindowRect(hMain, &rc) && rc.left == 200 && rc.top == 150;
  }));
  ASSERT_TRUE(m_settings.WaitForIdle());
  EndSettings();

  EXPECT_FALSE(KeyExists(kBrellicKey)) << "a registry key was written";
  const std::vector<std::string> lines = IniLines();
  // The shipped explanation stays on top; every value has the name the registry would hold.
  const std::vector<std::string> shipped = Lines(m_shippedIni);
  ASSERT_GE(lines.size(), shipped.size());
  EXPECT_TRUE(std::equal(shipped.begin(), shipped.end(), lines.begin()));
  for (const char* line :
       {"ViewMode=2", "SortMode=0", "IsTrayIconVisible=0", "PosX=200", "PosY=150", "PosWidth=530", "PosHeight=330",
        "IsMaximized=0", "IsToolbarVisible=1", "IsToolbarHaveText=1", "IsToolbarLargeIcons=1", "IsStatusbarVisible=1",
        "IsEnabledFirst=0", "IsReverseSort=0", "ColumnShortcutWidth=220", "ColumnKeysWidth=130",
        "ColumnActionWidth=160", "Column0=0", "Column1=1", "Column2=2"}) {
    EXPECT_TRUE(HasLine(lines, line)) << line;
  }
  EXPECT_TRUE(HasLine(lines, "BackgroundImage=" + m_folder + "Background1.gif"));

  // Both programs start from what the file holds.
  EndExecutor();
  hExecutor = StartExecutor();
  ASSERT_NE(hExecutor, nullptr);
  EXPECT_FALSE(HasTrayIcon(hExecutor));
  hMain = StartSettings();
  ASSERT_NE(hMain, nullptr);
  RECT rc{};
  GetWindowRect(hMain, &rc);
  EXPECT_EQ(rc.left, 200);
  EXPECT_EQ(rc.top, 150);
  EXPECT_EQ(GetWindowLongPtrA(e2e::FindChild(hMain, WC_LISTVIEWA), GWL_STYLE) & LVS_TYPEMASK, LVS_LIST);
  EndSettings();
  EndExecutor();

  // Nothing but the programs, the user's shortcuts and the settings file is in the folder.
  EXPECT_FALSE(KeyExists(kBrellicKey));
  std::vector<std::string> files = e2e::ListFiles(m_folder);
  std::vector<std::string> expected = e2e::ListFiles(e2e::ProductFolder());
  expected.push_back("Tavrin.ini");
  expected.push_back(executor_test::UserName() + ".tvr");
  std::sort(files.begin(), files.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
}

TEST_F(PortableTest, AnInstalledCopysSettingsAreNeitherReadNorChanged) {
  // The installed copy's settings: another view, no tray icon, its own background picture.
  ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, "ViewMode", 0));
  ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, "IsTrayIconVisible", 0));
  ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, "PosX", 300));
  ASSERT_TRUE(e2e::RegWriteString(HKEY_CURRENT_USER, kSettingsKey, "BackgroundImage", "C:\\Installed\\Background1.gif"));
  const std::vector<std::string> before = KeyValues(kSettingsKey);

  const HWND hExecutor = StartExecutor();
  ASSERT_NE(hExecutor, nullptr);
  EXPECT_TRUE(e2e::WaitUntil([&] { return HasTrayIcon(hExecutor); }));
  const HWND hMain = StartSettings();
  ASSERT_NE(hMain, nullptr);
  RECT rc{};
  GetWindowRect(hMain, &rc);
  EXPECT_EQ(rc.left, 132);
  EXPECT_EQ(GetWindowLongPtrA(e2e::FindChild(hMain, WC_LISTVIEWA), GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
  e2e::SendCommand(hMain, kTrayIcon);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !HasTrayIcon(hExecutor); }));
  EndSettings();

  EXPECT_EQ(KeyValues(kSettingsKey), before);
  const std::vector<std::string> lines = IniLines();
  EXPECT_TRUE(HasLine(lines, "BackgroundImage=" + m_folder + "Background1.gif"));
  EXPECT_TRUE(HasLine(lines, "IsTrayIconVisible=0"));
}

// A settings file that is not one of ours (here saved as UTF-16) is read as holding nothing,
// and kept as it is: the programs run with their defaults and write nowhere.
TEST_F(PortableTest, ASettingsFileThatCannotBeReadIsKeptAndNothingIsWritten) {
  ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kBrellicKey));
  const std::string utf16("\xFF\xFE[\0S\0e\0t\0t\0i\0n\0g\0s\0]\0\r\0\n\0V\0i\0e\0w\0M\0o\0d\0e\0=\0\x30\0\r\0\n\0", 46);
  ASSERT_TRUE(e2e::WriteFileBytes(m_folder + "Tavrin.ini", utf16));
  const HWND hExecutor = StartExecutor();
  ASSERT_NE(hExecutor, nullptr);
  const HWND hMain = StartSettings();
  ASSERT_NE(hMain, nullptr);
  EXPECT_EQ(GetWindowLongPtrA(e2e::FindChild(hMain, WC_LISTVIEWA), GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
  e2e::SendCommand(hMain, kTrayIcon);
  EndSettings();
  EXPECT_TRUE(HasTrayIcon(hExecutor));

  std::string after;
  ASSERT_TRUE(e2e::ReadFileBytes(m_folder + "Tavrin.ini", &after));
  EXPECT_TRUE(after == utf16);
  EXPECT_FALSE(e2e::FileExists(m_folder + "Tavrin.ini.tmp"));
  EXPECT_FALSE(KeyExists(kBrellicKey));
}

}  // namespace
