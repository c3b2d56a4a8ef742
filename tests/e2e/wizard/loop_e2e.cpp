// The whole road of a shortcut on the real programs: tavrin.exe and tavrexec.exe run from a
// folder of their own, driven from outside with the keyboard like a user would. The wizard
// creates a Start Program shortcut for the recorder (the stand-in for the user's program),
// the file is checked with tavrtool, the new hot key starts the recorder; then the property
// sheet changes the key and the name, and only the new key starts it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datafile_builder.h"
#include "driver.h"
#include "outside_input.h"
#include "recorder_log.h"
#include "store/filename.h"

namespace {

using wizard_input::CenterOf;
using wizard_input::ClickAt;
using wizard_input::RemoteRect;
using wizard_input::SwitchTab;

constexpr char kExecutorWindow[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
constexpr char kMainClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kWizardTitle[] = "Keyboard Shortcut Wizard";
constexpr int kProgramBox = 3901;
constexpr int kCaptureBox = 2001;
constexpr int kNameBox = 2012;

std::string DataFileOf(const std::string& folder) {
  char szUser[257] = {};
  DWORD cchUser = sizeof(szUser);
  GetUserNameA(szUser, &cchUser);
  char szPath[MAX_PATH] = {};
  if (!MakeDataFilePath((folder + "tavrin.exe").c_str(), szUser, szPath, sizeof(szPath))) return {};
  return szPath;
}

HWND CurrentPage(HWND hSheet) {
  LRESULT lPage = 0;
  e2e::SendWithTimeout(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0, &lPage);
  return reinterpret_cast<HWND>(lPage);
}

HWND WaitForPageWith(HWND hSheet, int id) {
  HWND hPage = nullptr;
  e2e::WaitUntil([&] {
    hPage = CurrentPage(hSheet);
    return hPage && GetDlgItem(hPage, id) && IsWindowVisible(hPage);
  });
  return hPage && GetDlgItem(hPage, id) ? hPage : nullptr;
}

// A real double click (SendInput) on the label of a tree item of another process.
bool DoubleClickTreeItem(HWND hTree, HTREEITEM hItem) {
  RECT rc{};
  std::memcpy(&rc, &hItem, sizeof(hItem));  // TVM_GETITEMRECT takes the item in the rectangle
  if (!RemoteRect(hTree, TVM_GETITEMRECT, TRUE, &rc)) return false;
  POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ClientToScreen(hTree, &pt);
  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  INPUT arrInput[5] = {};
  arrInput[0].type = INPUT_MOUSE;
  arrInput[0].mi.dx = (pt.x * 65536 + cx / 2) / cx;
  arrInput[0].mi.dy = (pt.y * 65536 + cy / 2) / cy;
  arrInput[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  const DWORD arrFlags[4] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
  for (int i = 0; i < 4; ++i) {
    arrInput[i + 1].type = INPUT_MOUSE;
    arrInput[i + 1].mi.dwFlags = arrFlags[i];
  }
  return SendInput(5, arrInput, sizeof(INPUT)) == 5;
}

void Shot(const std::string& name) {
  const std::string folder = e2e::LogFolder() + "wizard-screens\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  Sleep(300);
  e2e::SaveScreenshot(folder + "loop-" + name + ".bmp");
}

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = e2e::MakeFreshFolder("wizard.Loop");
    ASSERT_TRUE(e2e::CopyProductFiles({"tavrin.exe", "tavrexec.exe", "tavrtool.exe"}, m_folder));
    m_recorder = m_folder + "Recorder.exe";
    ASSERT_TRUE(CopyFileA((e2e::TestFolder() + "recorder.exe").c_str(), m_recorder.c_str(), FALSE));
    m_log = m_folder + "Recorder.log";
    // A file of its own, empty: the executor seeds nothing.
    const std::vector<std::uint8_t> bytes = BuildDataFile({});
    ASSERT_TRUE(e2e::WriteFileBytes(DataFileOf(m_folder), std::string(bytes.begin(), bytes.end())));
    ASSERT_TRUE(m_executor.Start(m_folder + "tavrexec.exe", "", m_folder));
    ASSERT_TRUE(e2e::WaitForWindow(kExecutorWindow, kExecutorWindow, 15000, m_executor.Pid()));
    ASSERT_TRUE(m_settings.Start(m_folder + "tavrin.exe", "", m_folder));
    m_hMain = e2e::WaitForWindow(kMainClass, "Tavrin", 15000, m_settings.Pid());
    ASSERT_TRUE(m_hMain);
    ASSERT_TRUE(m_settings.WaitForIdle());
    m_hList = e2e::FindChild(m_hMain, WC_LISTVIEWA);
    ASSERT_TRUE(m_hList);
  }
  void TearDown() override {
    EndRecordedProcesses(m_log);
    if (m_settings.IsRunning()) {
      e2e::RunToExit(m_folder + "tavrin.exe", "-u", m_folder);
      m_settings.WaitForExit(5000);
    }
    if (m_executor.IsRunning()) {
      HWND hExecutor = FindWindowA(kExecutorWindow, kExecutorWindow);
      if (hExecutor) PostMessageA(hExecutor, WM_CLOSE, 0, 0);
      m_executor.WaitForExit(5000);
    }
  }

  // Presses the keys and waits for the recorder's start number `expected`; its starts then.
  std::size_t StartsAfterPress(UINT uModifiers, UINT uKey, std::size_t expected) {
    e2e::PressHotKey(uModifiers, uKey);
    WaitForStarts(m_log, expected);
    return ReadRecorderLog(m_log).starts.size();
  }
  // Presses keys that must start nothing; the starts a moment later.
  std::size_t StartsAfterIdlePress(UINT uModifiers, UINT uKey) {
    e2e::PressHotKey(uModifiers, uKey);
    Sleep(1500);
    return ReadRecorderLog(m_log).starts.size();
  }

  std::string m_folder;
  std::string m_recorder;
  std::string m_log;
  e2e::Process m_executor;
  e2e::Process m_settings;
  HWND m_hMain = nullptr;
  HWND m_hList = nullptr;
};

TEST_F(LoopTest, ANewShortcutWorksAtOnceAndItsChangedKeyAndNameToo) {
  // ---- the wizard, by keyboard ----
  ASSERT_TRUE(e2e::Activate(m_hMain));
  e2e::PressKeys({VK_CONTROL, 'N'});
  HWND hWizard = e2e::WaitForWindow("#32770", kWizardTitle, 10000, m_settings.Pid());
  ASSERT_TRUE(hWizard);
  ASSERT_TRUE(WaitForPageWith(hWizard, 247));
  Shot("1-action");
  // The tree has the focus: the last group is Windows Shell, its last type Start Program.
  e2e::PressKey(VK_END);
  e2e::PressKey(VK_RIGHT);
  e2e::PressKey(VK_END);
  e2e::PressKey(VK_RETURN);
  HWND hSettings = WaitForPageWith(hWizard, kProgramBox);
  ASSERT_TRUE(hSettings);
  // The program box has the focus; then the run mode, chosen by its label's mnemonic.
  const std::string commandLine = "\"" + m_recorder + "\" --rec-from-loop";
  e2e::TypeText(commandLine);
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ControlText(hSettings, kProgramBox) == commandLine; }))
      << e2e::ControlText(hSettings, kProgramBox);
  e2e::PressKeys({VK_MENU, 'R'});
  e2e::PressKey(VK_DOWN);  // "Minimized"
  Shot("2-settings");
  e2e::PressKeys({VK_MENU, 'N'});
  HWND hKeys = WaitForPageWith(hWizard, kCaptureBox);
  ASSERT_TRUE(hKeys);
  // The capture box has the focus: the combination goes into it.
  e2e::PressKeys({VK_CONTROL, VK_MENU, VK_F7});
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ControlText(hKeys, kCaptureBox) == "Ctrl + Alt + F7"; }))
      << e2e::ControlText(hKeys, kCaptureBox);
  Shot("3-keys");
  e2e::PressKey(VK_RETURN);  // Enter alone in the capture box: Next
  HWND hName = WaitForPageWith(hWizard, kNameBox);
  ASSERT_TRUE(hName);
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ControlText(hName, kNameBox) == "Start Recorder"; }))
      << e2e::ControlText(hName, kNameBox);
  Shot("4-name");
  e2e::PressKey(VK_RETURN);  // Finish, keeping the proposed name
  ASSERT_TRUE(e2e::WaitForWindowGone(hWizard));

  // ---- the list and the file ----
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemCount(m_hList) == 1; }));
  EXPECT_EQ(e2e::ListViewItemText(m_hList, 0, 0), "Start Recorder");
  EXPECT_EQ(e2e::ListViewItemText(m_hList, 0, 1), "Ctrl + Alt + F7");
  EXPECT_EQ(e2e::ListViewItemText(m_hList, 0, 2), "Start " + commandLine);
  EXPECT_EQ(e2e::ListViewItemState(m_hList, 0, LVIS_SELECTED | LVIS_FOCUSED),
            static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
  Shot("5-list");
  const std::string dataFile = DataFileOf(m_folder);
  EXPECT_EQ(e2e::RunToExit(m_folder + "tavrtool.exe", "check \"" + dataFile + "\"", m_folder), 0);
  char szSystem[MAX_PATH] = {};
  GetSystemDirectoryA(szSystem, MAX_PATH);
  ASSERT_EQ(e2e::RunToExit(std::string(szSystem) + "\\cmd.exe",
                           "/c tavrtool.exe dump \"" + dataFile + "\" > dump.json", m_folder),
            0);
  std::string dump;
  ASSERT_TRUE(e2e::ReadFileBytes(m_folder + "dump.json", &dump));
  for (const std::string& part : {std::string("Start Recorder"), std::string("--rec-from-loop"),
                                  std::string("{B4BAC3C5-F0D2-48C0-AC81-0D678B353CAC}")}) {
    EXPECT_NE(dump.find(part), std::string::npos) << part << " not in\n" << dump;
  }

  // ---- the hot key ----
  ASSERT_EQ(StartsAfterPress(MOD_CONTROL | MOD_ALT, VK_F7, 1), 1u);
  RecorderLog log = ReadRecorderLog(m_log);
  EXPECT_NE(log.starts[0]["cmdline"].find("--rec-from-loop"), std::string::npos) << log.starts[0]["cmdline"];
  EXPECT_EQ(log.starts[0]["show"], "7");  // Minimized: SW_SHOWMINNOACTIVE

  // ---- the property sheet: a new key and a new name ----
  ASSERT_TRUE(e2e::Activate(m_hMain));
  e2e::PressKeys({VK_MENU, VK_RETURN});
  HWND hSheet = e2e::WaitForWindow("#32770", "Start Recorder", 10000, m_settings.Pid(), true);
  ASSERT_TRUE(hSheet);
  HWND hGeneral = WaitForPageWith(hSheet, kNameBox);
  ASSERT_TRUE(hGeneral);
  Shot("6-sheet-general");
  e2e::SetText(GetDlgItem(hGeneral, kNameBox), "Recorder by F8");
  ASSERT_TRUE(e2e::Activate(hSheet));
  // Wine's sheet takes Ctrl+Tab for a plain Tab: the tab is clicked.
  HWND hSheetKeys = SwitchTab(hSheet, 1, kCaptureBox);
  ASSERT_TRUE(hSheetKeys);
  HWND hCapture = GetDlgItem(hSheetKeys, kCaptureBox);
  // The keys go into the box once it has the focus.
  ASSERT_TRUE(wizard_input::TabTo(hSheet, hCapture));
  e2e::PressKeys({VK_CONTROL, VK_MENU, VK_F8});
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::ControlText(hSheetKeys, kCaptureBox) == "Ctrl + Alt + F8"; }))
      << e2e::ControlText(hSheetKeys, kCaptureBox);
  Shot("7-sheet-keys");
  ASSERT_TRUE(SwitchTab(hSheet, 2, kProgramBox));
  Shot("8-sheet-settings");
  PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));

  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ListViewItemText(m_hList, 0, 0) == "Recorder by F8"; }));
  EXPECT_EQ(e2e::ListViewItemText(m_hList, 0, 1), "Ctrl + Alt + F8");
  EXPECT_EQ(e2e::ListViewItemText(m_hList, 0, 2), "Start " + commandLine);
  EXPECT_EQ(e2e::RunToExit(m_folder + "tavrtool.exe", "check \"" + dataFile + "\"", m_folder), 0);
  // The old combination is free, the new one starts the recorder.
  EXPECT_EQ(StartsAfterIdlePress(MOD_CONTROL | MOD_ALT, VK_F7), 1u);
  EXPECT_EQ(StartsAfterPress(MOD_CONTROL | MOD_ALT, VK_F8, 2), 2u);

  // ---- the wizard again, the type picked by a double click ----
  ASSERT_TRUE(e2e::Activate(m_hMain));
  e2e::PressKeys({VK_CONTROL, 'N'});
  hWizard = e2e::WaitForWindow("#32770", kWizardTitle, 10000, m_settings.Pid());
  ASSERT_TRUE(hWizard);
  HWND hAction = WaitForPageWith(hWizard, 247);
  ASSERT_TRUE(hAction);
  HWND hTree = GetDlgItem(hAction, 247);
  e2e::PressKey(VK_END);
  e2e::PressKey(VK_RIGHT);  // Windows Shell open: its last type, Start Program, is the last row
  LRESULT lLast = 0;
  ASSERT_TRUE(e2e::WaitUntil([&] {
    LRESULT lChild = 1;
    return e2e::SendWithTimeout(hTree, TVM_GETNEXTITEM, TVGN_LASTVISIBLE, 0, &lLast) && lLast &&
           e2e::SendWithTimeout(hTree, TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(lLast), &lChild) &&
           lChild == 0;  // a type, not a group
  }, 3000));
  // Wine now and then takes the second click of a synthesized double click for a single one:
  // the double click is made again then, as a user would.
  bool bOnSettings = false;
  for (int nTry = 0; nTry < 3 && !bOnSettings; ++nTry) {
    Sleep(GetDoubleClickTime() + 50);
    ASSERT_TRUE(DoubleClickTreeItem(hTree, reinterpret_cast<HTREEITEM>(lLast)));
    bOnSettings = e2e::WaitUntil([&] {
      HWND hPage = CurrentPage(hWizard);
      return hPage && GetDlgItem(hPage, kProgramBox) && IsWindowVisible(hPage);
    }, 2000);
    if (!bOnSettings) std::printf("note: the double click was taken for single clicks; made again\n");
  }
  EXPECT_TRUE(bOnSettings);
  PostMessageA(hWizard, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hWizard));
  EXPECT_EQ(e2e::ListViewItemCount(m_hList), 1);
}

}  // namespace
