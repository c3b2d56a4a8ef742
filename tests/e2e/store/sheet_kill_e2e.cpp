// The property sheet's OK killed at random moments, on the real tavrin.exe with 5,000
// shortcuts: the OK changes the first shortcut's name and its program (a command line of
// another length, so that every record behind it moves), and tavrin.exe is ended by its handle
// (as kill -9 would end it) 0 to 40 ms after OK was pressed. The program is then started
// again, which takes back a change the kill cut short, and the file must hold both old values
// or both new ones, every other shortcut as it was, no journal beside it, and pass
// `tavrtool check`. TAVRIN_SHEET_KILLS sets the number of kills (scripts/crash-sheet.sh runs
// many; CI a few).
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datafile_builder.h"
#include "driver.h"
#include "resources/tavrin_ids.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/filename.h"

namespace {

constexpr char kMainWindowClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kMainWindowTitle[] = "Tavrin";
constexpr char kKey[] = "Software\\Brellic\\Tavrin";
constexpr int kNameBox = 2012;
constexpr int kProgramBox = 3901;
constexpr DWORD kShortcuts = 5000;

struct Values {
  std::string name;
  std::string program;
};
// Two states the first shortcut goes back and forth between; the programs differ in length.
const Values kStates[2] = {{"Old Name", "C:\\old.exe"},
                           {"New Name", "C:\\Program Files\\Another Program\\a-program-with-a-longer-name.exe"}};

TestRecord StartProgram(const Values& values) {
  return {values.name, 1, MOD_CONTROL | MOD_ALT, 'N', GUID_STARTPROGRAM, EncodeStartProgram(0, values.program, "")};
}

std::vector<std::uint8_t> BuildFile() {
  std::vector<TestRecord> records{StartProgram(kStates[0])};
  for (DWORD i = 1; i < kShortcuts; ++i) {
    records.push_back({"Shortcut " + std::to_string(i), 1, MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'A' + i % 26,
                       GUID_WINDOWSIZING, EncodeActionValue(i % 3)});
  }
  return BuildDataFile(records);
}

// The first record's name and program, and the bytes behind it; false when the file cannot be
// walked.
bool ReadFirst(const std::string& bytes, Values* lpValues, std::string* lpRest) {
  RecordWalker walker(bytes.data(), bytes.size());
  RecordView view;
  if (!walker.Next(&view) || view.dwNumber != 0) return false;
  lpValues->name.assign(view.lpRecord->szDescription, strnlen(view.lpRecord->szDescription, 256));
  DecodedAction action;
  if (DecodeActionData(ActionLayout::StartProgram, view.lpActionData, view.dwActionDataSize, &action) != kDecodeOk ||
      action.numberOfTexts == 0) {
    return false;
  }
  lpValues->program.assign(action.texts[0]);
  *lpRest = bytes.substr(256 + 560 + view.dwActionDataSize);
  return true;
}

class SheetKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey));
    m_folder = e2e::MakeFreshFolder("store.sheetkill");
    ASSERT_FALSE(m_folder.empty());
    ASSERT_TRUE(e2e::CopyProductFiles({"tavrin.exe", "tavrtool.exe"}, m_folder));
    m_exe = m_folder + "tavrin.exe";
    char szUser[257] = {};
    DWORD cchUser = sizeof szUser;
    GetUserNameA(szUser, &cchUser);
    char szPath[MAX_PATH] = {};
    ASSERT_EQ(MakeDataFilePath(m_exe.c_str(), szUser, szPath, sizeof szPath), 1);
    m_dataPath = szPath;
    const std::vector<std::uint8_t> bytes = BuildFile();
    ASSERT_TRUE(e2e::WriteFileBytes(m_dataPath, std::string(bytes.begin(), bytes.end())));
  }
  void TearDown() override {
    if (m_program.IsRunning()) m_program.Terminate();
    e2e::DeleteFolder(m_folder);
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  }

  HWND StartProgram() {
    if (!m_program.Start(m_exe)) return nullptr;
    HWND hMain = e2e::WaitForWindow(kMainWindowClass, kMainWindowTitle, e2e::kDefaultTimeoutMs, m_program.Pid());
    return hMain && m_program.WaitForIdle() ? hMain : nullptr;
  }

  // Opens the first shortcut's sheet and enters the other state's values; the sheet, or null.
  HWND OpenSheetWith(HWND hMain, const Values& values) {
    if (!e2e::Activate(hMain) || !e2e::PressKey(VK_HOME)) return nullptr;
    PostMessageA(hMain, WM_COMMAND, IDC_PROPERTIES, 0);
    HWND hSheet = nullptr;
    if (!e2e::WaitUntil([&] {
          const std::vector<HWND> dialogs = e2e::FindTopWindows("#32770", nullptr, m_program.Pid());
          hSheet = dialogs.empty() ? nullptr : dialogs.front();
          return hSheet != nullptr && IsWindowVisible(hSheet);
        })) {
      return nullptr;
    }
    HWND hGeneral = CurrentPageWith(hSheet, kNameBox);
    if (!hGeneral) return nullptr;
    SetWindowTextA(GetDlgItem(hGeneral, kNameBox), values.name.c_str());
    PostMessageA(hSheet, PSM_SETCURSEL, 2, 0);
    HWND hSettings = CurrentPageWith(hSheet, kProgramBox);
    if (!hSettings) return nullptr;
    SetWindowTextA(GetDlgItem(hSettings, kProgramBox), values.program.c_str());
    return hSheet;
  }

  static HWND CurrentPageWith(HWND hSheet, int id) {
    HWND hPage = nullptr;
    e2e::WaitUntil([&] {
      hPage = reinterpret_cast<HWND>(SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      return hPage && GetDlgItem(hPage, id) && IsWindowVisible(hPage);
    });
    return hPage;
  }

  std::string m_folder;
  std::string m_exe;
  std::string m_dataPath;
  e2e::Process m_program;
};

TEST_F(SheetKillTest, OkKilledAtAnyMomentLeavesBothOldOrBothNewValues) {
  const char* lpszKills = std::getenv("TAVRIN_SHEET_KILLS");
  const int iKills = lpszKills && std::atoi(lpszKills) > 0 ? std::atoi(lpszKills) : 3;
  std::string rest;
  {
    std::string bytes;
    ASSERT_TRUE(e2e::ReadFileBytes(m_dataPath, &bytes));
    Values first;
    ASSERT_TRUE(ReadFirst(bytes, &first, &rest));
  }
  std::srand(static_cast<unsigned>(GetTickCount()));
  int iState = 0;
  int iOld = 0;
  int iNew = 0;
  int iDone = 0;
  for (int iKill = 0; iKill < iKills; ++iKill) {
    SCOPED_TRACE(iKill);
    HWND hMain = StartProgram();
    ASSERT_TRUE(hMain);
    HWND hSheet = OpenSheetWith(hMain, kStates[1 - iState]);
    ASSERT_TRUE(hSheet);
    const DWORD dwDelay = static_cast<DWORD>(std::rand() % 41);
    PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    // The moment of the kill is what this test varies; nothing is waited for here.
    Sleep(dwDelay);
    m_program.Terminate(9);

    // The next start takes back what the kill cut short.
    hMain = StartProgram();
    ASSERT_TRUE(hMain);
    PostMessageA(hMain, WM_CLOSE, 0, 0);
    ASSERT_TRUE(m_program.WaitForExit());
    std::string bytes;
    ASSERT_TRUE(e2e::ReadFileBytes(m_dataPath, &bytes));
    Values first;
    std::string restNow;
    ASSERT_TRUE(ReadFirst(bytes, &first, &restNow));
    const bool bOld = first.name == kStates[iState].name && first.program == kStates[iState].program;
    const bool bNew = first.name == kStates[1 - iState].name && first.program == kStates[1 - iState].program;
    EXPECT_TRUE(bOld || bNew) << "mixed after a kill at " << dwDelay << " ms: \"" << first.name << "\", \""
                              << first.program << "\"";
    EXPECT_TRUE(restNow == rest) << "the other shortcuts changed";
    EXPECT_FALSE(e2e::FileExists(m_dataPath + ".journal"));
    EXPECT_EQ(e2e::RunToExit(m_folder + "tavrtool.exe", "check \"" + m_dataPath + "\""), 0);
    std::printf("kill %d at %2lu ms after OK: %s\n", iKill + 1, dwDelay, bNew ? "new" : bOld ? "old" : "MIXED");
    ++iDone;
    if (bNew) {
      ++iNew;
      iState = 1 - iState;
    } else if (bOld) {
      ++iOld;
    }
    if (HasFatalFailure() || (!bOld && !bNew)) break;
  }
  std::printf("sheet kill test, %lu shortcuts: %d kills, %d found the old values, %d the new, %d mixed\n", kShortcuts,
              iDone, iOld, iNew, iDone - iOld - iNew);
}

}  // namespace
