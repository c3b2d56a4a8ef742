// The fixture of the installer's tests: Tavrin-1.01-setup.exe run in the test run's fresh
// prefix, and what it leaves in the folder, the Start menu and the registry.
#pragma once

#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"

namespace installer_test {

constexpr char kExecutorWindow[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
constexpr char kSettingsWindow[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tavrin";
constexpr char kSettingsKey[] = "Software\\Brellic\\Tavrin";
constexpr DWORD kSetupTimeoutMs = 60000;

const std::vector<std::string> kProgramFiles = {"Background1.gif", "Sample.dat", "Tavrin.chm", "tavrexec.exe",
                                                "tavrin.exe",      "tavrswap.exe", "tavrtool.exe"};

inline std::string KnownFolder(int csidl) {
  char sz[MAX_PATH] = {};
  return SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, sz) == S_OK ? std::string(sz) : std::string();
}

inline std::string InstallFolder() { return KnownFolder(CSIDL_LOCAL_APPDATA) + "\\Programs\\Tavrin\\"; }
inline std::string StartMenuEntry() { return KnownFolder(CSIDL_PROGRAMS) + "\\Tavrin.lnk"; }

inline std::string UserDataFile() {
  char szUser[257] = {};
  DWORD cch = sizeof szUser;
  GetUserNameA(szUser, &cch);
  return InstallFolder() + szUser + ".tvr";
}

inline std::string Lower(std::string s) {
  CharLowerBuffA(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

inline std::string ImagePathOf(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  HANDLE hProcess = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (hProcess == nullptr) return {};
  char sz[MAX_PATH] = {};
  DWORD cch = MAX_PATH;
  std::string path;
  if (QueryFullProcessImageNameA(hProcess, 0, sz, &cch)) path = sz;
  CloseHandle(hProcess);
  return path;
}

inline HWND RunningExecutor() {
  const auto found = e2e::FindTopWindows(kExecutorWindow, kExecutorWindow);
  return found.empty() ? nullptr : found.front();
}

// The uninstaller's copies of itself in the temporary folder (~nsuN.tmp), left or not.
inline std::vector<std::string> UninstallerTemporaryFolders() {
  char szTemp[MAX_PATH] = {};
  const DWORD n = GetTempPathA(MAX_PATH, szTemp);
  std::vector<std::string> folders;
  if (n == 0 || n >= MAX_PATH) return folders;
  WIN32_FIND_DATAA data{};
  HANDLE hFind = FindFirstFileA((std::string(szTemp, n) + "~nsu*").c_str(), &data);
  if (hFind == INVALID_HANDLE_VALUE) return folders;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) folders.push_back(data.cFileName);
  } while (FindNextFileA(hFind, &data));
  FindClose(hFind);
  return folders;
}

class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_setup = e2e::ProductFolder() + "..\\Tavrin-1.01-setup.exe";
    ASSERT_TRUE(e2e::FileExists(m_setup)) << m_setup;
    ASSERT_TRUE(e2e::WaitUntil([] { return RunningExecutor() == nullptr; }));
    Clean();
  }
  void TearDown() override {
    if (e2e::FileExists(InstallFolder() + "tavrexec.exe")) e2e::RunToExit(InstallFolder() + "tavrexec.exe", "-u");
    e2e::WaitUntil([] { return RunningExecutor() == nullptr; });
    Clean();
  }
  static void Clean() {
    e2e::DeleteFolder(InstallFolder());
    // An earlier test's failure leaves no folder that a later one would count as its own.
    char szTemp[MAX_PATH] = {};
    const DWORD n = GetTempPathA(MAX_PATH, szTemp);
    for (const std::string& name : UninstallerTemporaryFolders()) {
      if (n != 0 && n < MAX_PATH) e2e::DeleteFolder(std::string(szTemp, n) + name);
    }
    DeleteFileA(StartMenuEntry().c_str());
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
      RegDeleteValueA(hKey, "Tavrin");
      RegCloseKey(hKey);
    }
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kUninstallKey);
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
  }

  void InstallSilently(const std::string& extra = {}) {
    ASSERT_EQ(e2e::RunToExit(m_setup, "/S" + extra, {}, kSetupTimeoutMs), 0);
    ASSERT_TRUE(e2e::WaitUntil([] { return RunningExecutor() != nullptr; })) << "the installer started no executor";
  }

  // The uninstaller runs on from a copy of itself in the temporary folder: done once its key is gone.
  static void UninstallSilently(const std::string& extra = {}) {
    const std::string uninstaller = InstallFolder() + "uninstall.exe";
    ASSERT_TRUE(e2e::FileExists(uninstaller));
    ASSERT_EQ(e2e::RunToExit(uninstaller, "/S" + extra, {}, kSetupTimeoutMs), 0);
    ASSERT_TRUE(e2e::WaitUntil(
        [] {
          std::string value;
          return !e2e::RegReadString(HKEY_CURRENT_USER, kUninstallKey, "DisplayName", &value) &&
                 !e2e::FileExists(InstallFolder() + "uninstall.exe");
        },
        kSetupTimeoutMs));
    // Its copy goes too, with the folder it ran from, once it has ended.
    EXPECT_TRUE(e2e::WaitUntil([] { return UninstallerTemporaryFolders().empty(); }, kSetupTimeoutMs))
        << "left in the temporary folder: " << testing::PrintToString(UninstallerTemporaryFolders());
  }

  std::string m_setup;
};

}  // namespace installer_test
