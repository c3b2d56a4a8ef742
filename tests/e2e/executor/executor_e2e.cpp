// The real tavrexec.exe under Wine: started in a fresh folder with a data file built for
// the test, steered with the settings program's messages, pressed with SendInput, and
// checked by what another program can see: its window, the hot keys it holds, its tray
// icon, the files it leaves and the programs it starts.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datafile_builder.h"
#include "driver.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/filename.h"
#include "store/journal.h"

#include "executor_fixture.h"

namespace {

using namespace executor_test;

// ---- start-up ---------------------------------------------------------------------

TEST_F(ExecutorTest, SecondCopyEndsAndLeavesOneRunning) {
  WriteData(BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}}}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(e2e::RunToExit(m_exe), 0);
  EXPECT_TRUE(m_executor.IsRunning());
  EXPECT_EQ(e2e::FindTopWindows(kWindowName, kWindowName).size(), 1u);
  EXPECT_TRUE(IsTaken(kMods, VK_F5));
  EXPECT_TRUE(HasTrayIcon(hwnd));
  // The window is hidden and nothing of the executor is visible.
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_TRUE(e2e::VisibleWindowsOf(m_executor.Pid()).empty());
}

class UnloadSwitchTest : public ExecutorTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnloadSwitchTest, EndsTheRunningExecutorAndItsHotKeys) {
  WriteData(BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}}}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(HasTrayIcon(hwnd));
  EXPECT_EQ(e2e::RunToExit(m_exe, GetParam()), 0);
  // The switch waits until the running executor has handled WM_CLOSE.
  EXPECT_FALSE(IsWindow(hwnd));
  DWORD code = 99;
  EXPECT_TRUE(m_executor.WaitForExit(e2e::kDefaultTimeoutMs, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(IsTaken(kMods, VK_F5));
  EXPECT_FALSE(HasTrayIcon(hwnd));
}

TEST_P(UnloadSwitchTest, WithNoneRunningStartsNothing) {
  EXPECT_EQ(e2e::RunToExit(m_exe, GetParam()), 0);
  EXPECT_TRUE(e2e::FindTopWindows(kWindowName, kWindowName).empty());
  // It ended before anything else: not even the data file was made.
  EXPECT_FALSE(e2e::FileExists(m_dataPath));
}

INSTANTIATE_TEST_SUITE_P(Switch, UnloadSwitchTest, ::testing::Values("-u", "-U"));

struct SeedCase {
  const char* name;
  bool sample;
  bool dataFile;
};

class SeedTest : public ExecutorTest, public ::testing::WithParamInterface<SeedCase> {};

TEST_P(SeedTest, CopiesTheSampleOnlyForANewUser) {
  const SeedCase& c = GetParam();
  const auto sample = BuildDataFile({{"sample", 1, kMods, VK_F7, GUID_OPENURL, {0, 0, 0, 0}},
                                     {"sample off", 0, kMods, VK_F8, GUID_OPENURL, {0, 0, 0, 0}}});
  const auto own = BuildDataFile({{"own", 1, kMods, VK_F9, GUID_OPENURL, {0, 0, 0, 0}}});
  if (c.sample) {
    ASSERT_TRUE(e2e::WriteFileBytes(m_folder + "Sample.dat", ToString(sample)));
  }
  if (c.dataFile) {
    WriteData(own);
  }
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);

  std::string after;
  ASSERT_TRUE(e2e::ReadFileBytes(m_dataPath, &after));
  if (c.dataFile) {
    EXPECT_EQ(after, ToString(own));
  } else if (c.sample) {
    EXPECT_EQ(after, ToString(sample));
  } else {
    EXPECT_EQ(after.size(), 0u);
  }
  EXPECT_EQ(IsTaken(kMods, VK_F7), c.sample && !c.dataFile);  // the sample's shortcut works at once
  EXPECT_FALSE(IsTaken(kMods, VK_F8));
  EXPECT_EQ(IsTaken(kMods, VK_F9), c.dataFile);
  if (c.sample) {
    std::string stillSample;
    ASSERT_TRUE(e2e::ReadFileBytes(m_folder + "Sample.dat", &stillSample));
    EXPECT_EQ(stillSample, ToString(sample));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SeedTest,
                         ::testing::Values(SeedCase{"SampleNoFile", true, false}, SeedCase{"SampleAndFile", true, true},
                                           SeedCase{"NoSampleNoFile", false, false},
                                           SeedCase{"NoSampleButFile", false, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ExecutorTest, ReadOnlySampleGivesAWritableFile) {
  const auto sample = BuildDataFile({{"sample", 1, kMods, VK_F7, GUID_OPENURL, {0, 0, 0, 0}}});
  const std::string samplePath = m_folder + "Sample.dat";
  ASSERT_TRUE(e2e::WriteFileBytes(samplePath, ToString(sample)));
  ASSERT_TRUE(SetFileAttributesA(samplePath.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_NE(Start(), nullptr);
  const DWORD attributes = GetFileAttributesA(m_dataPath.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_TRUE(IsTaken(kMods, VK_F7));
  SetFileAttributesA(samplePath.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ExecutorTest, ShippedSampleSeedsANewUserWithWorkingShortcuts) {
  ASSERT_TRUE(e2e::CopyProductFiles({"Sample.dat"}, m_folder));
  std::string sample;
  ASSERT_TRUE(e2e::ReadFileBytes(m_folder + "Sample.dat", &sample));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  std::string seeded;
  ASSERT_TRUE(e2e::ReadFileBytes(m_dataPath, &seeded));
  EXPECT_EQ(seeded, sample);
  RecordWalker walker(sample.data(), sample.size());
  RecordView view{};
  int enabled = 0;
  while (walker.Next(&view)) {
    if (view.lpRecord->bEnabled == 0) continue;
    ++enabled;
    EXPECT_TRUE(IsTaken(view.lpRecord->uModifiers, view.lpRecord->uVirtualKey)) << view.lpRecord->szDescription;
  }
  EXPECT_GT(enabled, 0);
}

// ---- registration and the settings program's requests --------------------------------

TEST_F(ExecutorTest, RegistersEnabledRecordsAndFollowsSuspendAndResume) {
  WriteData(BuildDataFile({{"zero", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}},
                           {"one", 0, kMods, VK_F6, GUID_OPENURL, {0, 0, 0, 0}},
                           {"two", 1, kMods, VK_F7, GUID_OPENURL, {0, 0, 0, 0}}}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(IsTaken(kMods, VK_F5));
  EXPECT_FALSE(IsTaken(kMods, VK_F6));
  EXPECT_TRUE(IsTaken(kMods, VK_F7));

  Send(hwnd, WM_UNREGISTERHOTKEYS);
  EXPECT_FALSE(IsTaken(kMods, VK_F5));
  EXPECT_FALSE(IsTaken(kMods, VK_F7));
  // While suspended a reload does not bring the keys back, even for a changed file.
  WriteData(BuildDataFile({{"new", 1, kMods, VK_F8, GUID_OPENURL, {0, 0, 0, 0}}}));
  Send(hwnd, WM_DATAFILEUPDATED);
  EXPECT_FALSE(IsTaken(kMods, VK_F8));
  Send(hwnd, WM_REGISTERHOTKEYS);
  EXPECT_TRUE(IsTaken(kMods, VK_F8));
  EXPECT_FALSE(IsTaken(kMods, VK_F5));
  // A load while holding ignores the file; a reload reads it.
  WriteData(BuildDataFile({{"newer", 1, kMods, VK_F9, GUID_OPENURL, {0, 0, 0, 0}}}));
  Send(hwnd, WM_REGISTERHOTKEYS);
  EXPECT_TRUE(IsTaken(kMods, VK_F8));
  EXPECT_FALSE(IsTaken(kMods, VK_F9));
  Send(hwnd, WM_DATAFILEUPDATED);
  EXPECT_FALSE(IsTaken(kMods, VK_F8));
  EXPECT_TRUE(IsTaken(kMods, VK_F9));
}

// Any nonzero enabled flag means enabled: the settings program writes 1, but other tools
// and older files may hold other values.
TEST_F(ExecutorTest, AnyNonzeroEnabledFlagRegistersTheKey) {
  auto file = [](UINT vk1, UINT vk2, UINT vk3, UINT vk4) {
    return BuildDataFile({{"one", 1, kMods, vk1, GUID_OPENURL, {0, 0, 0, 0}},
                          {"two", 2, kMods, vk2, GUID_OPENURL, {0, 0, 0, 0}},
                          {"high bit", 0x80000000u, kMods, vk3, GUID_OPENURL, {0, 0, 0, 0}},
                          {"zero", 0, kMods, vk4, GUID_OPENURL, {0, 0, 0, 0}}});
  };
  WriteData(file(VK_F5, VK_F6, VK_F7, VK_F8));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(IsTaken(kMods, VK_F5));
  EXPECT_TRUE(IsTaken(kMods, VK_F6));
  EXPECT_TRUE(IsTaken(kMods, VK_F7));
  EXPECT_FALSE(IsTaken(kMods, VK_F8));

  WriteData(file(VK_F9, VK_F10, VK_F11, VK_F12));
  Send(hwnd, WM_DATAFILEUPDATED);
  EXPECT_FALSE(IsTaken(kMods, VK_F5));
  EXPECT_TRUE(IsTaken(kMods, VK_F9));
  EXPECT_TRUE(IsTaken(kMods, VK_F10));
  EXPECT_TRUE(IsTaken(kMods, VK_F11));
  EXPECT_FALSE(IsTaken(kMods, VK_F12));
}

TEST_F(ExecutorTest, ReloadsWhileTheSettingsProgramHoldsTheFileOpen) {
  WriteData(BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}}}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  // As the settings program keeps it: open for reading and writing, others may only read.
  HANDLE hFile = CreateFileA(m_dataPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
  const auto changed = BuildDataFile({{"b", 1, kMods, VK_F6, GUID_OPENURL, {0, 0, 0, 0}},
                                      {"c", 1, kMods, VK_F7, GUID_OPENURL, {0, 0, 0, 0}}});
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(hFile, changed.data(), static_cast<DWORD>(changed.size()), &written, nullptr));
  ASSERT_TRUE(FlushFileBuffers(hFile));
  Send(hwnd, WM_DATAFILEUPDATED);
  EXPECT_FALSE(IsTaken(kMods, VK_F5));
  EXPECT_TRUE(IsTaken(kMods, VK_F6));
  EXPECT_TRUE(IsTaken(kMods, VK_F7));
  CloseHandle(hFile);
}

// An empty file at start holds nothing, but it is not a suspension: the first shortcut the
// settings program (or an import) writes works after the reload it asks for.
TEST_F(ExecutorTest, EmptyFileAtStartTakesItsFirstShortcutAtTheReload) {
  WriteData({});
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  WriteData(BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}}}));
  Send(hwnd, WM_DATAFILEUPDATED);
  EXPECT_TRUE(IsTaken(kMods, VK_F5));
  // Not suspended: a load request changes nothing.
  Send(hwnd, WM_REGISTERHOTKEYS);
  EXPECT_TRUE(IsTaken(kMods, VK_F5));
}

TEST_F(ExecutorTest, PressStartsTheRecordsProgramAndReloadRenumbers) {
  CopyRecorder(m_folder, "recorder.exe");
  const std::string log = m_folder + "recorder.log";
  WriteData(BuildDataFile({RecorderRecord("first", VK_F5), RecorderRecord("second", VK_F6)}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F6));
  ASSERT_TRUE(e2e::WaitUntil([&] { return RecordedCommandLines(log).size() == 1; }));
  EXPECT_NE(RecordedCommandLines(log)[0].find("second"), std::string::npos);

  // Record 0 deleted: the former record 1 is now record 0 and still answers to its keys.
  WriteData(BuildDataFile({RecorderRecord("second", VK_F6)}));
  Send(hwnd, WM_DATAFILEUPDATED);
  EXPECT_FALSE(IsTaken(kMods, VK_F5));
  ASSERT_TRUE(PostHotKey(hwnd, kMods, VK_F6));
  ASSERT_TRUE(e2e::WaitUntil([&] { return RecordedCommandLines(log).size() == 2; }));
  EXPECT_NE(RecordedCommandLines(log)[1].find("second"), std::string::npos);
  ASSERT_TRUE(PostHotKey(hwnd, kMods, VK_F5));  // no record has these keys any more: ignored
  Send(hwnd, WM_NULL);
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F6));
  ASSERT_TRUE(e2e::WaitUntil([&] { return RecordedCommandLines(log).size() == 3; }));
  for (const std::string& line : RecordedCommandLines(log)) EXPECT_EQ(line.find("first"), std::string::npos) << line;
}

// What the executor holds of the system: committed memory, kernel handles and window
// manager objects (icons, menus). Wine reports 0 for the counts it does not keep.
struct Holdings {
  SIZE_T cbCommitted = 0;
  DWORD dwHandles = 0;
  DWORD dwUserObjects = 0;
  DWORD dwGdiObjects = 0;
};
Holdings HoldingsOf(DWORD pid) {
  Holdings h;
  HANDLE hProcess = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (hProcess == nullptr) return h;
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  if (GetProcessMemoryInfo(hProcess, &pmc, sizeof pmc)) h.cbCommitted = pmc.PagefileUsage;
  GetProcessHandleCount(hProcess, &h.dwHandles);
  h.dwUserObjects = GetGuiResources(hProcess, GR_USEROBJECTS);
  h.dwGdiObjects = GetGuiResources(hProcess, GR_GDIOBJECTS);
  CloseHandle(hProcess);
  return h;
}

TEST_F(ExecutorTest, ReloadsAndTrayChangesLeaveNothingBehind) {
  // About 1.1 MB held: a copy or a file handle lost per reload would show at once.
  std::vector<TestRecord> records;
  for (UINT i = 0; i < 2000; ++i) {
    records.push_back({std::to_string(i), i % 2, kMods, VK_F13 + i % 8, GUID_OPENURL, {0, 0, 0, 0}});
  }
  WriteData(BuildDataFile(records));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  auto cycle = [&] {
    Send(hwnd, WM_DATAFILEUPDATED);
    Send(hwnd, WM_UNREGISTERHOTKEYS);
    Send(hwnd, WM_REGISTERHOTKEYS);
    ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, kTrayValue, 0));
    Send(hwnd, WM_TRAYICONCHANGED);
    ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, kTrayValue, 1));
    Send(hwnd, WM_TRAYICONCHANGED);
    e2e::BroadcastRegisteredMessage("TaskbarCreated", 0, 0, false);
  };
  // The first rounds settle the heap and whatever the system loads once.
  for (int i = 0; i < 3; ++i) cycle();
  const Holdings before = HoldingsOf(m_executor.Pid());
  constexpr int kRounds = 20;
  for (int i = 0; i < kRounds; ++i) cycle();
  const Holdings after = HoldingsOf(m_executor.Pid());
  std::printf("executor holdings before/after %d rounds: committed %zu/%zu KiB, handles %lu/%lu, "
              "user objects %lu/%lu, GDI objects %lu/%lu\n",
              kRounds, static_cast<std::size_t>(before.cbCommitted / 1024),
              static_cast<std::size_t>(after.cbCommitted / 1024), before.dwHandles, after.dwHandles,
              before.dwUserObjects, after.dwUserObjects, before.dwGdiObjects, after.dwGdiObjects);
  ASSERT_NE(before.cbCommitted, 0u);
  // Less than two lost copies of the file over all the rounds.
  EXPECT_LT(after.cbCommitted, before.cbCommitted + 2 * 1024 * 1024);
  EXPECT_LE(after.dwHandles, before.dwHandles + 2);
  EXPECT_LE(after.dwUserObjects, before.dwUserObjects + 2);
  EXPECT_LE(after.dwGdiObjects, before.dwGdiObjects + 2);
  EXPECT_TRUE(HasTrayIcon(hwnd));
  EXPECT_TRUE(IsTaken(kMods, VK_F14));
}

// ---- tray icon and menu ---------------------------------------------------------------

TEST_F(ExecutorTest, TrayIconFollowsTheRegistryValue) {
  ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, kTrayValue, 0));
  WriteData(BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}}}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_FALSE(HasTrayIcon(hwnd));
  EXPECT_TRUE(IsTaken(kMods, VK_F5));  // the hot keys work without the icon

  ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, kTrayValue, 1));
  Send(hwnd, WM_TRAYICONCHANGED);
  EXPECT_TRUE(HasTrayIcon(hwnd));
  Send(hwnd, WM_TRAYICONCHANGED);  // asked again while shown: still the one icon
  EXPECT_TRUE(HasTrayIcon(hwnd));
  ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, kTrayValue, 0));
  Send(hwnd, WM_TRAYICONCHANGED);
  EXPECT_FALSE(HasTrayIcon(hwnd));

  // A new taskbar gets no icon while the value is 0...
  e2e::BroadcastRegisteredMessage("TaskbarCreated", 0, 0, false);
  EXPECT_FALSE(HasTrayIcon(hwnd));
  // ...and the icon back once it is nonzero.
  ASSERT_TRUE(e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, kTrayValue, 7));
  e2e::BroadcastRegisteredMessage("TaskbarCreated", 0, 0, false);
  EXPECT_TRUE(HasTrayIcon(hwnd));
}

TEST_F(ExecutorTest, TrayIconComesBackWhenTheTaskbarIsCreatedAnew) {
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(HasTrayIcon(hwnd));
  e2e::SaveScreenshot(ScreenshotPath("tray-icon"));
  RemoveTrayIconAsAShellRestartWould(hwnd);
  ASSERT_FALSE(HasTrayIcon(hwnd));
  e2e::BroadcastRegisteredMessage("TaskbarCreated", 0, 0, true);
  EXPECT_TRUE(e2e::WaitUntil([&] { return HasTrayIcon(hwnd); }));
}

TEST_F(ExecutorTest, TrayMenuResourceHasItsFourItems) {
  HMODULE hModule = LoadLibraryExA(m_exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(hModule, nullptr);
  HMENU hMenu = LoadMenuA(hModule, MAKEINTRESOURCEA(1001));
  ASSERT_NE(hMenu, nullptr);
  HMENU hPopup = GetSubMenu(hMenu, 0);
  ASSERT_NE(hPopup, nullptr);
  ASSERT_EQ(GetMenuItemCount(hPopup), 4);
  char szText[64];
  EXPECT_EQ(GetMenuItemID(hPopup, 0), 1002u);
  GetMenuStringA(hPopup, 0, szText, sizeof szText, MF_BYPOSITION);
  EXPECT_STREQ(szText, "&Setup Keyboard Shortcuts...");
  // The user's suspend switch, a check item above "Exit".
  GetMenuStringA(hPopup, 1, szText, sizeof szText, MF_BYPOSITION);
  EXPECT_STREQ(szText, "&Suspend Shortcuts");
  EXPECT_EQ(GetMenuState(hPopup, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
  // "Check Shortcuts" registers every key again at once, right above "Exit".
  EXPECT_EQ(GetMenuItemID(hPopup, 2), 1005u);
  GetMenuStringA(hPopup, 2, szText, sizeof szText, MF_BYPOSITION);
  EXPECT_STREQ(szText, "&Check Shortcuts");
  EXPECT_EQ(GetMenuItemID(hPopup, 3), 1003u);
  GetMenuStringA(hPopup, 3, szText, sizeof szText, MF_BYPOSITION);
  EXPECT_STREQ(szText, "E&xit");
  EXPECT_NE(LoadImageA(hModule, MAKEINTRESOURCEA(101), IMAGE_ICON, 16, 16, 0), nullptr);
  DestroyMenu(hMenu);
  FreeLibrary(hModule);
}

// Clicks with the real mouse where the icon stands: the executor's is the only icon, at the
// right end of the taskbar's notification area.
bool ClickTrayIcon(bool right, int clicks) {
  const HWND hTray = FindWindowA("Shell_TrayWnd", nullptr);
  RECT rc{};
  if (hTray == nullptr || !IsWindowVisible(hTray) || !GetWindowRect(hTray, &rc)) return false;
  const int x = rc.right - 10;
  const int y = (rc.top + rc.bottom) / 2;
  // A window that an earlier test left maximized covers the taskbar in Wine's desktop.
  if (GetAncestor(WindowFromPoint(POINT{x, y}), GA_ROOT) != hTray) {
    std::printf("note: the notification area is covered; the tray callback is posted instead\n");
    return false;
  }
  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  std::vector<INPUT> in;
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dx = (x * 65536 + cx / 2) / cx;
  move.mi.dy = (y * 65536 + cy / 2) / cy;
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in.push_back(move);
  for (int i = 0; i < clicks; ++i) {
    INPUT button{};
    button.type = INPUT_MOUSE;
    button.mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    in.push_back(button);
    button.mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    in.push_back(button);
  }
  return SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)) == in.size();
}

// The menu as the user sees it after a right click on the icon; a key then chooses an item.
HWND OpenTrayMenu(HWND hwnd) {
  if (!HasTrayIcon(hwnd)) return nullptr;
  if (!ClickTrayIcon(true, 1) && !PostMessageA(hwnd, WM_TRAYNOTIFY, 0, WM_RBUTTONUP)) return nullptr;
  HWND hMenuWnd = nullptr;
  e2e::WaitUntil([&] {
    for (HWND h : e2e::FindTopWindows("#32768", nullptr)) {
      if (IsWindowVisible(h)) hMenuWnd = h;
    }
    return hMenuWnd != nullptr;
  });
  return hMenuWnd;
}

TEST_F(ExecutorTest, TrayMenuExitEndsTheExecutor) {
  WriteData(BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}}}));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_NE(OpenTrayMenu(hwnd), nullptr);
  e2e::SaveScreenshot(ScreenshotPath("tray-menu"));
  ASSERT_TRUE(e2e::PressKey('X'));
  DWORD code = 99;
  EXPECT_TRUE(m_executor.WaitForExit(e2e::kDefaultTimeoutMs, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(IsTaken(kMods, VK_F5));
  EXPECT_FALSE(HasTrayIcon(hwnd));
  // The settings program's later messages are simply not delivered.
  EXPECT_FALSE(e2e::SendWithTimeout(hwnd, WM_DATAFILEUPDATED, 0, 0));
}

TEST_F(ExecutorTest, TrayMenuSetupStartsTheSettingsProgram) {
  CopyRecorder(m_folder, "tavrin.exe");
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_NE(OpenTrayMenu(hwnd), nullptr);
  // "&Setup..." and "&Suspend Shortcuts" share their mnemonic: S selects the first, Enter runs it.
  ASSERT_TRUE(e2e::PressKey('S'));
  ASSERT_TRUE(e2e::PressKey(VK_RETURN));
  EXPECT_TRUE(e2e::WaitUntil([&] { return RecordedCommandLines(m_folder + "tavrin.log").size() == 1; }));
  EXPECT_TRUE(m_executor.IsRunning());
}

TEST_F(ExecutorTest, DoubleClickOnTheIconStartsTheSettingsProgram) {
  CopyRecorder(m_folder, "tavrin.exe");
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(HasTrayIcon(hwnd));
  if (!ClickTrayIcon(false, 2)) {
    ASSERT_TRUE(PostMessageA(hwnd, WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK));
  }
  EXPECT_TRUE(e2e::WaitUntil([&] { return RecordedCommandLines(m_folder + "tavrin.log").size() == 1; }));
  // A single click does nothing.
  (void)ClickTrayIcon(false, 1);
  Send(hwnd, WM_NULL);
  EXPECT_EQ(RecordedCommandLines(m_folder + "tavrin.log").size(), 1u);
}

TEST_F(ExecutorTest, DoubleClickStartsTheSettingsProgramFromTheExecutorsFolder) {
  // The executor runs in another current folder that holds a tavrin.exe of its own.
  const std::string elsewhere = e2e::MakeFreshFolder("executor.DoubleClick.cwd");
  CopyRecorder(m_folder, "tavrin.exe");
  CopyRecorder(elsewhere, "tavrin.exe");
  const HWND hwnd = Start(elsewhere);
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(PostMessageA(hwnd, WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK));
  const std::string log = m_folder + "tavrin.log";
  ASSERT_TRUE(e2e::WaitUntil([&] { return RecordedCommandLines(log).size() == 1; }));
  EXPECT_EQ(RecordedCommandLines(log)[0], "tavrin.exe");
  // Started in the executor's own current folder.
  EXPECT_EQ(FolderKey(RecordedValue(log, "cwd")), FolderKey(elsewhere));
  EXPECT_FALSE(e2e::FileExists(elsewhere + "tavrin.log"));
  // Other notifications do nothing.
  ASSERT_TRUE(PostMessageA(hwnd, WM_TRAYNOTIFY, 0, WM_LBUTTONDOWN));
  ASSERT_TRUE(PostMessageA(hwnd, WM_TRAYNOTIFY, 0, WM_MOUSEMOVE));
  Send(hwnd, WM_NULL);
  EXPECT_EQ(RecordedCommandLines(log).size(), 1u);
  e2e::DeleteFolder(elsewhere);
}

// ---- damaged data files ---------------------------------------------------------------

struct DamageCase {
  const char* name;
  std::vector<std::uint8_t> (*build)();
  std::vector<UINT> taken;  // virtual keys (with kMods) the executor must hold
  std::vector<UINT> free;   // and those it must not
};

std::vector<std::uint8_t> TwoRecords() {
  return BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}},
                        {"b", 1, kMods, VK_F6, GUID_WINDOWSIZING, {1, 0, 0, 0}}});
}
constexpr std::size_t kSecondRecord = kHeaderSize + kRecordFixedSize + 4;

const DamageCase kDamageCases[] = {
    {"CountPastTheRecords",
     [] {
       auto f = TwoRecords();
       SetHeaderField(&f, kCountOffset, 5);
       return f;
     },
     {VK_F5, VK_F6}, {}},
    {"CountOfFourBillion",
     [] {
       auto f = TwoRecords();
       SetHeaderField(&f, kCountOffset, 0xFFFFFFFFu);
       SetHeaderField(&f, kFileSizeOffset, 0xFFFFFFFFu);
       return f;
     },
     {VK_F5, VK_F6}, {}},
    {"ActionDataPastTheEnd",
     [] {
       auto f = TwoRecords();
       SetHeaderField(&f, kSecondRecord + kActionSizeOffset, 0x7FFFFFF0u);
       return f;
     },
     {VK_F5}, {VK_F6}},
    {"FirstActionDataPastTheEnd",
     [] {
       auto f = TwoRecords();
       SetHeaderField(&f, kHeaderSize + kActionSizeOffset, 0xFFFFFFFFu);
       return f;
     },
     {}, {VK_F5, VK_F6}},
    {"FileSizeShorterThanTheRecords",
     [] {
       auto f = TwoRecords();
       SetHeaderField(&f, kFileSizeOffset, static_cast<std::uint32_t>(kSecondRecord));
       return f;
     },
     {VK_F5}, {VK_F6}},
    {"FixedPartCut",
     [] {
       auto f = TwoRecords();
       f.resize(kSecondRecord + 300);
       return f;
     },
     {VK_F5}, {VK_F6}},
    {"ShortHeader",
     [] {
       auto f = TwoRecords();
       f.resize(100);
       return f;
     },
     {}, {VK_F5, VK_F6}},
    {"ZeroLength", [] { return std::vector<std::uint8_t>{}; }, {}, {VK_F5, VK_F6}},
    // Records behind a tear: the header no longer matches, and from the first record that
    // no settings program wrote (reserved bytes set, an enabled flag of 7) nothing is taken,
    // not even a sound-looking record behind it.
    {"GarbageRecordInATornFile",
     [] {
       auto f = BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}},
                               {"b", 1, kMods, VK_F6, GUID_WINDOWSIZING, {1, 0, 0, 0}},
                               {"c", 1, kMods, VK_F7, GUID_WINDOWSIZING, {1, 0, 0, 0}},
                               {"d", 1, kMods, VK_F8, GUID_WINDOWSIZING, {1, 0, 0, 0}}});
       const std::size_t third = kSecondRecord + kRecordFixedSize + 4;
       SetHeaderField(&f, third + offsetof(HOTKEY_RECORD, bEnabled), 7);
       SetHeaderField(&f, third + offsetof(HOTKEY_RECORD, dwReserved), 0x00FF00FFu);
       SetHeaderField(&f, kFileSizeOffset, static_cast<std::uint32_t>(f.size() - 3));
       return f;
     },
     {VK_F5, VK_F6}, {VK_F7, VK_F8}},
    // The same odd record in a sound file is taken as it is.
    {"OddRecordInASoundFile",
     [] {
       auto f = BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}},
                               {"c", 1, kMods, VK_F7, GUID_WINDOWSIZING, {1, 0, 0, 0}}});
       SetHeaderField(&f, kSecondRecord + offsetof(HOTKEY_RECORD, dwReserved), 0x00FF00FFu);
       return f;
     },
     {VK_F5, VK_F7}, {}},
    {"RandomBytes",
     [] {
       std::vector<std::uint8_t> f(8192);
       std::uint32_t x = 2463534242u;
       for (auto& b : f) {
         x ^= x << 13;
         x ^= x >> 17;
         x ^= x << 5;
         b = static_cast<std::uint8_t>(x);
       }
       return f;
     },
     {}, {}},
};

class DamagedFileTest : public ExecutorTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, RegistersOnlyWhatLiesInsideAndKeepsRunning) {
  const DamageCase& c = GetParam();
  const auto bytes = c.build();
  WriteData(bytes);
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  for (UINT vk : c.taken) EXPECT_TRUE(IsTaken(kMods, vk)) << vk;
  for (UINT vk : c.free) EXPECT_FALSE(IsTaken(kMods, vk)) << vk;
  for (UINT vk : {UINT{VK_F5}, UINT{VK_F6}}) ASSERT_TRUE(e2e::PressHotKey(kMods, vk));
  // Every identifier a damaged file could name, pressed or not.
  for (WPARAM id : {WPARAM{0}, WPARAM{1}, WPARAM{2}, WPARAM{4}, WPARAM{0xFFFFFFFF}}) {
    PostMessageA(hwnd, WM_HOTKEY, id, 0);
  }
  Send(hwnd, WM_NULL);
  Send(hwnd, WM_DATAFILEUPDATED);
  Send(hwnd, WM_UNREGISTERHOTKEYS);
  for (UINT vk : {UINT{VK_F5}, UINT{VK_F6}}) EXPECT_FALSE(IsTaken(kMods, vk)) << vk;
  Send(hwnd, WM_REGISTERHOTKEYS);
  for (UINT vk : c.taken) EXPECT_TRUE(IsTaken(kMods, vk)) << vk;
  EXPECT_TRUE(m_executor.IsRunning());
  // The executor never writes the file.
  std::string after;
  ASSERT_TRUE(e2e::ReadFileBytes(m_dataPath, &after));
  EXPECT_EQ(after, ToString(bytes));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A journal beside the data file: the settings program is in the middle of a change there,
// or was ended in it. Only the records before the change are registered; the executor
// touches neither file; once the journal is gone a reload takes every record again.
TEST_F(ExecutorTest, JournalBesideTheFileLimitsTheKeysToTheRecordsBeforeTheChange) {
  const auto bytes = BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}},
                                    {"b", 1, kMods, VK_F6, GUID_WINDOWSIZING, {1, 0, 0, 0}},
                                    {"c", 1, kMods, VK_F7, GUID_WINDOWSIZING, {1, 0, 0, 0}}});
  WriteData(bytes);
  // A whole journal header saying the change begins at record 1.
  JOURNAL_HEADER header{};
  std::memcpy(header.abyMagic, "TAVRJNL1", 8);
  header.dwOldFileLength = static_cast<std::uint32_t>(bytes.size());
  header.dwChangeOffset = static_cast<std::uint32_t>(kSecondRecord);
  header.qwJournalLength = sizeof header;
  SealJournalHeader(&header);
  const std::string journal = m_dataPath + ".journal";
  const std::string journalBytes(reinterpret_cast<const char*>(&header), sizeof header);
  ASSERT_TRUE(e2e::WriteFileBytes(journal, journalBytes));
  // The settings program holds the file while it changes it.
  HANDLE hSettings = CreateFileA(m_dataPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(hSettings, INVALID_HANDLE_VALUE);
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(IsTaken(kMods, VK_F5));
  EXPECT_FALSE(IsTaken(kMods, VK_F6));
  EXPECT_FALSE(IsTaken(kMods, VK_F7));
  // A stray press of an identifier behind the change does nothing (and does not crash).
  ASSERT_TRUE(PostHotKey(hwnd, kMods, VK_F6));
  Send(hwnd, WM_NULL);
  std::string now;
  ASSERT_TRUE(e2e::ReadFileBytes(journal, &now));
  EXPECT_EQ(now, journalBytes);
  ASSERT_TRUE(e2e::ReadFileBytes(m_dataPath, &now));
  EXPECT_EQ(now, ToString(bytes));
  CloseHandle(hSettings);

  // A journal torn before its header was written, lying there unchanged: its change never
  // began, so the file is whole.
  ASSERT_TRUE(e2e::WriteFileBytes(journal, std::string(30, '\0')));
  Send(hwnd, WM_DATAFILEUPDATED);
  for (UINT vk : {UINT{VK_F5}, UINT{VK_F6}, UINT{VK_F7}}) EXPECT_TRUE(IsTaken(kMods, vk)) << vk;
  ASSERT_TRUE(DeleteFileA(journal.c_str()));
  Send(hwnd, WM_DATAFILEUPDATED);
  for (UINT vk : {UINT{VK_F5}, UINT{VK_F6}, UINT{VK_F7}}) EXPECT_TRUE(IsTaken(kMods, vk)) << vk;
}

// The journal of a change as the settings program writes it: the old bytes of each entry
// (offset, length) taken from `before`.
std::string JournalOf(const std::vector<std::uint8_t>& before, std::size_t newLength, std::uint32_t changeOffset,
                      const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries) {
  std::string body;
  for (const auto& [offset, length] : entries) {
    const JOURNAL_ENTRY entry{offset, length};
    body.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    body.append(reinterpret_cast<const char*>(before.data()) + offset, length);
  }
  JOURNAL_HEADER header{};
  std::memcpy(header.abyMagic, "TAVRJNL1", 8);
  header.dwOldFileLength = static_cast<std::uint32_t>(before.size());
  header.dwChangeOffset = changeOffset;
  header.dwEntryCount = static_cast<std::uint32_t>(entries.size());
  header.dwNewFileLength = static_cast<std::uint32_t>(newLength);
  header.qwJournalLength = sizeof header + body.size();
  header.qwBodyChecksum = ChecksumOf(body.data(), body.size());
  SealJournalHeader(&header);
  return std::string(reinterpret_cast<const char*>(&header), sizeof header) + body;
}

// A whole journal left beside the file by a crash of the settings program (a delete of the first
// shortcut, cut short once the file was written): the executor takes the change back as it
// starts, so that every shortcut works at once, not only those before the change, and the file
// is again byte for byte what it was before the change, with no journal beside it.
TEST_F(ExecutorTest, WholeJournalLeftByACrashIsTakenBackAtStart) {
  const std::vector<TestRecord> three = {{"a", 1, kMods, VK_F5, GUID_WINDOWSIZING, {1, 0, 0, 0}},
                                         {"b", 1, kMods, VK_F6, GUID_WINDOWSIZING, {1, 0, 0, 0}},
                                         {"c", 1, kMods, VK_F7, GUID_WINDOWSIZING, {1, 0, 0, 0}}};
  const auto before = BuildDataFile(three);
  const auto after = BuildDataFile({three[1], three[2]});
  WriteData(after);
  const std::string journal = m_dataPath + ".journal";
  ASSERT_TRUE(e2e::WriteFileBytes(journal, JournalOf(before, after.size(), 256,
                                                     {{20, 8}, {256, static_cast<std::uint32_t>(before.size() - 256)}})));
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(WaitUntilHoldsHotKeys(m_executor, hwnd, three));
  std::string now;
  ASSERT_TRUE(e2e::ReadFileBytes(m_dataPath, &now));
  EXPECT_EQ(now, ToString(before));
  EXPECT_FALSE(e2e::FileExists(journal));
}

TEST_F(ExecutorTest, UnterminatedTextEndsAtTheEndOfItsActionData) {
  CopyRecorder(m_folder, "recorder.exe");
  // The last record's command line lacks its terminator and there is no start-in text.
  auto data = EncodeStartProgram(0, "\"" + m_folder + "recorder.exe\" cut-here", "");
  data.resize(data.size() - 2);  // drop both terminators
  std::vector<std::uint8_t> file = BuildDataFile({{"p", 1, kMods, VK_F5, GUID_STARTPROGRAM, data}});
  WriteData(file);
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F5));
  const std::string log = m_folder + "recorder.log";
  ASSERT_TRUE(e2e::WaitUntil([&] { return RecordedCommandLines(log).size() == 1; }));
  const std::string line = RecordedCommandLines(log)[0];
  EXPECT_EQ(line.substr(line.size() - 8), "cut-here") << line;
  EXPECT_TRUE(m_executor.IsRunning());
}

}  // namespace
