// The downloads as a user meets them: Tavrin-1.01-setup.exe run silently in the test run's
// fresh prefix (install, upgrade over a running Tavrin, uninstall with and without the
// user's shortcuts), and the portable zip's contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "installer_fixture.h"

namespace {

using namespace installer_test;

TEST_F(InstallerTest, SilentInstallPutsEverythingInPlaceAndStartsTheExecutor) {
  InstallSilently();
  const std::string folder = InstallFolder();
  for (const std::string& name : kProgramFiles) EXPECT_TRUE(e2e::FileExists(folder + name)) << name;
  EXPECT_TRUE(e2e::FileExists(folder + "uninstall.exe"));
  // An installed copy keeps its settings in the registry: no portable settings file.
  EXPECT_FALSE(e2e::FileExists(folder + "Tavrin.ini"));
  EXPECT_TRUE(e2e::FileExists(StartMenuEntry()));

  std::string value;
  ASSERT_TRUE(e2e::RegReadString(HKEY_CURRENT_USER, kRunKey, "Tavrin", &value));
  EXPECT_EQ(Lower(value), Lower("\"" + folder + "tavrexec.exe\""));
  ASSERT_TRUE(e2e::RegReadString(HKEY_CURRENT_USER, kUninstallKey, "DisplayName", &value));
  EXPECT_EQ(value, "Tavrin");
  ASSERT_TRUE(e2e::RegReadString(HKEY_CURRENT_USER, kUninstallKey, "DisplayVersion", &value));
  EXPECT_EQ(value, "1.01");
  ASSERT_TRUE(e2e::RegReadString(HKEY_CURRENT_USER, kUninstallKey, "UninstallString", &value));
  EXPECT_EQ(Lower(value), Lower("\"" + folder + "uninstall.exe\""));
  ASSERT_TRUE(e2e::RegReadString(HKEY_CURRENT_USER, kUninstallKey, "QuietUninstallString", &value));
  EXPECT_EQ(Lower(value), Lower("\"" + folder + "uninstall.exe\" /S"));
  ASSERT_TRUE(e2e::RegReadString(HKEY_CURRENT_USER, kUninstallKey, "Publisher", &value));
  EXPECT_EQ(value, "Brellic");

  // The executor runs from the installed folder and has seeded the user's shortcuts.
  const HWND hExecutor = RunningExecutor();
  ASSERT_NE(hExecutor, nullptr);
  EXPECT_EQ(Lower(ImagePathOf(hExecutor)), Lower(folder + "tavrexec.exe"));
  EXPECT_TRUE(e2e::WaitUntil([] { return e2e::FileExists(UserDataFile()); }));
  // The installed shipped files are the build's.
  for (const char* name : {"tavrin.exe", "Tavrin.chm"}) {
    std::string installed;
    std::string built;
    ASSERT_TRUE(e2e::ReadFileBytes(folder + name, &installed));
    ASSERT_TRUE(e2e::ReadFileBytes(e2e::ProductFolder() + name, &built));
    EXPECT_TRUE(installed == built) << name;
  }
}

TEST_F(InstallerTest, UpgradeOverRunningProgramsKeepsTheShortcutsAndSettings) {
  InstallSilently();
  const std::string folder = InstallFolder();
  // The user's own shortcuts and settings, and both programs running.
  std::string shortcuts;
  ASSERT_TRUE(e2e::ReadFileBytes(folder + "Sample.dat", &shortcuts));
  // Flipping one bit always changes the byte, for example 0x41 to 0x61. The file then differs from
  // the installed Sample.dat, so a fresh copy of that sample put in its place would be noticed.
  shortcuts[300] = static_cast<char>(shortcuts[300] ^ 0x20);
  // The installer's executor ends (" -u"), and its process is gone before a new one starts.
  DWORD dwInstalledPid = 0;
  GetWindowThreadProcessId(RunningExecutor(), &dwInstalledPid);
  // The handle is opened while the process still runs; after its end the id might no longer open,
  // or might name another process. The window disappears before the process does, so the wait on
  // this handle is the one that proves the end.
  HANDLE hInstalled = OpenProcess(SYNCHRONIZE, FALSE, dwInstalledPid);
  ASSERT_TRUE(e2e::RunToExit(folder + "tavrexec.exe", "-u") == 0);
  ASSERT_TRUE(e2e::WaitUntil([] { return RunningExecutor() == nullptr; }));
  if (hInstalled != nullptr) {
    EXPECT_EQ(WaitForSingleObject(hInstalled, e2e::kDefaultTimeoutMs), WAIT_OBJECT_0);
    CloseHandle(hInstalled);
  }
  // Written while no executor runs, so that the one started below finds this file from the
  // beginning.
  ASSERT_TRUE(e2e::WriteFileBytes(UserDataFile(), shortcuts));
  ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, "IsTrayIconVisible", 0));
  e2e::Process executor;
  ASSERT_TRUE(executor.Start(folder + "tavrexec.exe", {}, folder)) << "error " << executor.Error();
  ASSERT_NE(e2e::WaitForWindow(kExecutorWindow, kExecutorWindow, e2e::kDefaultTimeoutMs, executor.Pid()), nullptr);
  e2e::Process settings;
  ASSERT_TRUE(settings.Start(folder + "tavrin.exe", {}, folder)) << "error " << settings.Error();
  ASSERT_NE(e2e::WaitForWindow(kSettingsWindow, nullptr, e2e::kDefaultTimeoutMs, settings.Pid()), nullptr);
  ASSERT_TRUE(settings.WaitForIdle());

  ASSERT_EQ(e2e::RunToExit(m_setup, "/S", {}, kSetupTimeoutMs), 0);
  // Both were ended with " -u" before their files were replaced; a new executor runs.
  EXPECT_TRUE(executor.WaitForExit(e2e::kDefaultTimeoutMs));
  EXPECT_TRUE(settings.WaitForExit(e2e::kDefaultTimeoutMs));
  // A window alone proves nothing, as it could still be the old executor's. Only one owned by a
  // different process id counts as the restarted program.
  ASSERT_TRUE(e2e::WaitUntil([&] {
    const HWND h = RunningExecutor();
    DWORD pid = 0;
    if (h != nullptr) GetWindowThreadProcessId(h, &pid);
    return h != nullptr && pid != executor.Pid();
  }));
  std::string after;
  ASSERT_TRUE(e2e::ReadFileBytes(UserDataFile(), &after));
  EXPECT_TRUE(after == shortcuts) << "the user's shortcut file changed";
  // Starts at the opposite of the expected 0, so the check passes only if the stored value was
  // really read.
  DWORD dwTray = 1;
  ASSERT_TRUE(e2e::RegReadDword(HKEY_CURRENT_USER, kSettingsKey, "IsTrayIconVisible", &dwTray));
  EXPECT_EQ(dwTray, 0u);
  for (const std::string& name : kProgramFiles) EXPECT_TRUE(e2e::FileExists(folder + name)) << name;
}

TEST_F(InstallerTest, UninstallKeepsOnlyTheShortcutsUnlessAskedToRemoveThem) {
  InstallSilently();
  const std::string folder = InstallFolder();
  ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FileExists(UserDataFile()); }));
  std::string shortcuts;
  ASSERT_TRUE(e2e::ReadFileBytes(UserDataFile(), &shortcuts));
  ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, "IsTrayIconVisible", 1));
  // What the record store keeps beside a file: its journal after a crash, and the copies of a
  // damaged file. They belong to the shortcuts.
  const std::vector<std::string> companions = {".journal", ".damaged", ".damaged.2"};
  for (const std::string& suffix : companions) ASSERT_TRUE(e2e::WriteFileBytes(UserDataFile() + suffix, "x"));

  UninstallSilently();
  EXPECT_TRUE(e2e::WaitUntil([] { return RunningExecutor() == nullptr; }));
  // Only the user's shortcuts are left, unchanged.
  std::vector<std::string> left = e2e::ListFiles(folder);
  for (std::string& name : left) name = Lower(folder + name);
  std::vector<std::string> expected = {Lower(UserDataFile())};
  for (const std::string& suffix : companions) expected.push_back(Lower(UserDataFile() + suffix));
  std::sort(left.begin(), left.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  std::string after;
  ASSERT_TRUE(e2e::ReadFileBytes(UserDataFile(), &after));
  EXPECT_TRUE(after == shortcuts);
  EXPECT_FALSE(e2e::FileExists(StartMenuEntry()));
  std::string value;
  EXPECT_FALSE(e2e::RegReadString(HKEY_CURRENT_USER, kRunKey, "Tavrin", &value));
  DWORD dw = 0;
  EXPECT_FALSE(e2e::RegReadDword(HKEY_CURRENT_USER, kSettingsKey, "IsTrayIconVisible", &dw));

  // A new installation finds them; an uninstallation with the option removes them, their
  // journal and damaged copies too, and so the folder.
  InstallSilently();
  ASSERT_TRUE(e2e::ReadFileBytes(UserDataFile(), &after));
  EXPECT_TRUE(after == shortcuts);
  UninstallSilently(" /REMOVESHORTCUTS");
  EXPECT_TRUE(e2e::WaitUntil([&] { return GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES; }))
      << testing::PrintToString(e2e::ListFiles(folder));
}

TEST_F(InstallerTest, SilentSwitchLeavesOutTheStartAtLogOn) {
  std::string value;
  InstallSilently(" /NOAUTOSTART");
  EXPECT_FALSE(e2e::RegReadString(HKEY_CURRENT_USER, kRunKey, "Tavrin", &value));
  // A silent installation still starts the executor (InstallSilently waited for it).
  ASSERT_EQ(e2e::RunToExit(m_setup, "/S", {}, kSetupTimeoutMs), 0);
  ASSERT_TRUE(e2e::RegReadString(HKEY_CURRENT_USER, kRunKey, "Tavrin", &value));
  EXPECT_EQ(Lower(value), Lower("\"" + InstallFolder() + "tavrexec.exe\""));
  // Over an installation that starts at log-on, the switch takes that start away.
  ASSERT_EQ(e2e::RunToExit(m_setup, "/S /NOAUTOSTART", {}, kSetupTimeoutMs), 0);
  EXPECT_FALSE(e2e::RegReadString(HKEY_CURRENT_USER, kRunKey, "Tavrin", &value));
  EXPECT_TRUE(e2e::WaitUntil([] { return RunningExecutor() != nullptr; }));
}

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(PortableZip, HoldsTheShippedFilesAndTheSettingsFileAtItsTopLevel) {
  std::string zip;
  ASSERT_TRUE(e2e::ReadFileBytes(e2e::ProductFolder() + "..\\Tavrin-1.01-portable.zip", &zip));
  // Each entry has a central directory record: signature PK\1\2, its CRC-32 at offset 16,
  // its name at offset 46.
  std::vector<std::string> names;
  std::uint32_t iniCrc = 0;
  for (std::size_t pos = zip.find("PK\x01\x02"); pos != std::string::npos && pos + 46 <= zip.size();
       pos = zip.find("PK\x01\x02", pos + 4)) {
    const auto Byte = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(zip[pos + at])); };
    const std::size_t nameLength = Byte(28) | (Byte(29) << 8);
    names.push_back(zip.substr(pos + 46, nameLength));
    if (names.back() == "Tavrin.ini") iniCrc = Byte(16) | (Byte(17) << 8) | (Byte(18) << 16) | (Byte(19) << 24);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = kProgramFiles;
  expected.push_back("Tavrin.ini");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  std::string ini;
  ASSERT_TRUE(e2e::ReadFileBytes(e2e::TestFolder() + "portable\\Tavrin.ini", &ini));
  EXPECT_EQ(iniCrc, Crc32(ini));
}

}  // namespace
