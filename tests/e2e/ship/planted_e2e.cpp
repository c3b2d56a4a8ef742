// A copy run from a download folder loads no planted library: with a library of each name
// the programs load at run time (mapi32.dll, winmm.dll, hhctrl.ocx) dropped beside the real
// programs, and the prefix's DllOverrides asking Wine to prefer a native library (else Wine
// takes its own built-in whatever lies where), pressing an e-mail and a CD shortcut and
// opening the help leave no marker of the planted ones, while the e-mail reaches the
// system's mapi32.dll (the recording stand-in in the system folder) and every library in
// both processes comes from the Windows folder.
//
// version.dll is not planted: Wine's own user32.dll imports it, so under Wine every program
// that uses windows loads it at its start, before any of its code runs (Windows' user32 does
// not). That the programs import no such library at load time is checked on their import
// tables (check_imports.py).
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "executor_fixture.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"

namespace {

using executor_test::kMods;
using executor_test::kWindowName;

constexpr char kSettingsWindow[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kAppDefaults[] = "Software\\Wine\\AppDefaults\\";
// Menu commands of the settings program: "&Contents", "&About Tavrin".
constexpr WORD kHelpContents = 226;
constexpr WORD kAbout = 232;
constexpr const char* kPlantedNames[] = {"mapi32.dll", "winmm.dll", "hhctrl.ocx"};

std::string Lower(std::string s) {
  CharLowerBuffA(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

// The full paths of the libraries loaded in a process, in lower case.
std::vector<std::string> ModulesOf(DWORD dwPid) {
  std::vector<std::string> modules;
  HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, dwPid);
  if (hSnapshot == INVALID_HANDLE_VALUE) return modules;
  MODULEENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL bMore = Module32First(hSnapshot, &entry); bMore; bMore = Module32Next(hSnapshot, &entry)) {
    modules.push_back(Lower(entry.szExePath));
  }
  CloseHandle(hSnapshot);
  return modules;
}

// The path of the loaded library of that file name, or "".
std::string ModuleNamed(DWORD dwPid, const std::string& name) {
  for (const std::string& path : ModulesOf(dwPid)) {
    if (path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), Lower(name)) == 0 &&
        path[path.size() - name.size() - 1] == '\\') {
      return path;
    }
  }
  return {};
}

std::string WindowsFolder() {
  char sz[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryA(sz, MAX_PATH);
  return Lower(std::string(sz, n) + "\\");
}

class PlantedLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FindTopWindows(kWindowName, kWindowName).empty(); }));
    m_folder = e2e::MakeFreshFolder("ship.PlantedLibrary");
    ASSERT_FALSE(m_folder.empty());
    ASSERT_TRUE(e2e::CopyProductFiles({"tavrexec.exe", "tavrin.exe", "Tavrin.chm", "Background1.gif"}, m_folder));
    for (const char* lpszName : kPlantedNames) {
      ASSERT_TRUE(CopyFileA((e2e::TestFolder() + "planted\\tavrin_planted.dll").c_str(), (m_folder + lpszName).c_str(),
                            FALSE));
    }
    for (const char* lpszProgram : {"tavrexec.exe", "tavrin.exe"}) {
      const std::string key = std::string(kAppDefaults) + lpszProgram + "\\DllOverrides";
      for (const char* lpszLibrary : {"mapi32", "winmm", "hhctrl", "hhctrl.ocx"}) {
        ASSERT_TRUE(e2e::RegWriteString(HKEY_CURRENT_USER, key, lpszLibrary, "native,builtin"));
      }
    }
    // The system's mail system is the recording one.
    ASSERT_TRUE(m_mapi.Install(e2e::TestFolder() + "mapi32.dll", "mapi32.dll"));
    m_mapiLog = m_folder + "mapi.log";
    SetEnvironmentVariableA("TAVRIN_MAPI_LOG", m_mapiLog.c_str());

    const std::string_view texts[8] = {"", "ann@example.com", "", "", "", "", "Planted", "text"};
    std::vector<TestRecord> records(2);
    records[0] = {"mail", 1, kMods, VK_F2, GUID_SENDEMAIL, EncodeSendEmail(texts)};
    // "Play": without a CD player window the media control interface of winmm.dll is asked.
    records[1] = {"play", 1, kMods, VK_F3, GUID_CDAUDIO, {4, 0, 0, 0}};
    ASSERT_TRUE(executor_test::WriteDataFileBeside(m_folder + "tavrexec.exe", records));
  }
  void TearDown() override {
    for (e2e::Process* lpProcess : {&m_settings, &m_executor}) {
      if (lpProcess->IsRunning()) lpProcess->Terminate();
    }
    SetEnvironmentVariableA("TAVRIN_MAPI_LOG", nullptr);
    for (const char* lpszProgram : {"tavrexec.exe", "tavrin.exe"}) {
      e2e::RegDeleteTree(HKEY_CURRENT_USER, std::string(kAppDefaults) + lpszProgram);
    }
    m_mapi.Restore();
  }

  std::vector<std::string> Markers() const {
    std::vector<std::string> markers;
    for (const std::string& name : e2e::ListFiles(m_folder)) {
      if (name.size() > 7 && name.compare(name.size() - 7, 7, ".loaded") == 0) markers.push_back(name);
    }
    return markers;
  }
  // Every library of the process lies in the Windows folder, but the program itself.
  void ExpectOnlySystemLibraries(DWORD dwPid, const std::string& program) const {
    const std::vector<std::string> modules = ModulesOf(dwPid);
    ASSERT_FALSE(modules.empty());
    for (const std::string& path : modules) {
      if (path == Lower(m_folder + program)) continue;
      EXPECT_EQ(path.rfind(WindowsFolder(), 0), 0u) << program << " loaded " << path;
    }
  }

  std::string m_folder;
  std::string m_mapiLog;
  e2e::SystemStandIn m_mapi;
  e2e::Process m_executor;
  e2e::Process m_settings;
};

TEST_F(PlantedLibraryTest, NoLibraryBesideTheProgramsIsLoadedAndTheSystemOnesStillServe) {
  ASSERT_TRUE(m_executor.Start(m_folder + "tavrexec.exe", {}, m_folder)) << m_executor.Error();
  ASSERT_NE(e2e::WaitForWindow(kWindowName, kWindowName, e2e::kDefaultTimeoutMs, m_executor.Pid()), nullptr);
  ASSERT_TRUE(m_executor.WaitForIdle());
  ASSERT_TRUE(e2e::WaitUntil([] { return executor_test::IsTaken(kMods, VK_F3); }));

  // The e-mail reaches the mail system of the system folder.
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F2));
  std::string log;
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ReadFileBytes(m_mapiLog, &log) && log.find("logoff") != std::string::npos; }));
  EXPECT_NE(log.find("address=\"ann@example.com\""), std::string::npos) << log;
  // The CD command loads the multimedia library, at its first use.
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F3));
  std::string winmm;
  EXPECT_TRUE(e2e::WaitUntil([&] { return !(winmm = ModuleNamed(m_executor.Pid(), "winmm.dll")).empty(); }));
  EXPECT_EQ(winmm, Lower(e2e::SystemFolder() + "winmm.dll"));
  ExpectOnlySystemLibraries(m_executor.Pid(), "tavrexec.exe");

  // The help opens through the help control, the About box reads the program's version.
  ASSERT_TRUE(m_settings.Start(m_folder + "tavrin.exe", {}, m_folder)) << m_settings.Error();
  const HWND hMain = e2e::WaitForWindow(kSettingsWindow, "Tavrin", e2e::kDefaultTimeoutMs, m_settings.Pid());
  ASSERT_NE(hMain, nullptr);
  ASSERT_TRUE(e2e::PostCommand(hMain, kAbout));
  const HWND hAbout = e2e::WaitForWindow("#32770", "About Tavrin", e2e::kDefaultTimeoutMs, m_settings.Pid());
  ASSERT_NE(hAbout, nullptr);
  PostMessageA(hAbout, WM_COMMAND, IDCANCEL, 0);  // its OK button is id 2
  ASSERT_TRUE(e2e::WaitForWindowGone(hAbout));
  ASSERT_TRUE(e2e::PostCommand(hMain, kHelpContents));
  const HWND hHelp = e2e::WaitForWindow("HH Parent", nullptr, e2e::kDefaultTimeoutMs, m_settings.Pid());
  ASSERT_NE(hHelp, nullptr);
  EXPECT_EQ(ModuleNamed(m_settings.Pid(), "hhctrl.ocx"), Lower(e2e::SystemFolder() + "hhctrl.ocx"));
  ExpectOnlySystemLibraries(m_settings.Pid(), "tavrin.exe");
  PostMessageA(hHelp, WM_CLOSE, 0, 0);

  EXPECT_EQ(Markers(), std::vector<std::string>{});
}

}  // namespace
