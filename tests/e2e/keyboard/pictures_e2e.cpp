// Pictures of the real tavrin.exe at 100% and 150% (96 and 144 DPI), for a person to look at:
// the main window, the About box, every page of the wizard (the settings page of every action type the
// Action page lists), the property sheet of one shortcut of each group with its three tabs,
// and the Change Icon dialog. Not part of the test run (the pictures take a while):
// tests/e2e/keyboard/pictures.sh takes them, into <log folder>\dpi-96 and dpi-144.
#include "keyboard_fixture.h"

#include <cstdio>

#include "store/actiondata.h"
#include "store/actiontypes.h"

namespace keyboard_test {
namespace {

std::string FileNameOf(const std::string& text) {
  std::string name;
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      name += c;
    } else if (!name.empty() && name.back() != '-') {
      name += '-';
    }
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  return name;
}

class PicturesTest : public RealProgramTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    ASSERT_TRUE(m_logPixels.Use(GetParam()));
    m_set = "dpi-" + std::to_string(GetParam());
  }
  void Picture(const std::string& name) {
    WaitForProgramLoop();
    SavePicture(m_set, name);
  }

  LogPixelsSetting m_logPixels;
  std::string m_set;
};

TEST_P(PicturesTest, DISABLED_EveryWindowOfTheProgram) {
  // A shortcut of every type, with the look of the sample shortcuts.
  std::vector<TestRecord> records;
  int arrFirstOfGroup[kNumberOfActionGroups];
  for (int& iFirst : arrFirstOfGroup) iFirst = -1;
  for (int i = 0; i < kNumberOfActionTypes; ++i) {
    TestRecord stRecord = RecordOfType(i, g_arrActionTypeInfo[i].name, MOD_WIN | MOD_CONTROL, static_cast<UINT>('A' + i));
    if (i == kTypeStartProgram) stRecord.actionData = EncodeStartProgram(0, "notepad.exe", "");
    records.push_back(stRecord);
    int& iFirst = arrFirstOfGroup[g_arrActionTypeInfo[i].group];
    if (iFirst < 0) iFirst = i;
  }
  Start(records);
  Picture("main-window");
  PostMessageA(m_hMain, WM_COMMAND, 232, 0);  // "&About Tavrin..."
  HWND hAbout = e2e::WaitForWindow("#32770", nullptr, e2e::kDefaultTimeoutMs, m_program.Pid());
  ASSERT_NE(hAbout, nullptr);
  Picture("about");
  PostMessageA(hAbout, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hAbout));

  HWND hWizard = OpenWizard();
  ASSERT_NE(hWizard, nullptr);
  HWND hActionPage = WaitForPageWith(hWizard, kActionTree);
  ASSERT_NE(hActionPage, nullptr);
  HWND hTree = GetDlgItem(hActionPage, kActionTree);
  for (HTREEITEM hGroup : TreeChildren(hTree, TreeChildren(hTree, TVI_ROOT).front())) {
    e2e::SendWithTimeout(hTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(hGroup));
  }
  Picture("wizard-00-action");
  int iPage = 1;
  VisitWizardPages(hWizard, [&](const std::string& name, HWND) {
    if (name.rfind("the ", 0) == 0) {
      Picture("wizard-" + FileNameOf(name.substr(4)));
      return;
    }
    char szNumber[8];
    std::snprintf(szNumber, sizeof szNumber, "%02d", iPage++);
    Picture(std::string("wizard-") + szNumber + "-" + FileNameOf(name));
  });
  PressButton(hWizard, PSBTN_CANCEL);
  ASSERT_TRUE(e2e::WaitForWindowGone(hWizard));

  bool bFirstSheet = true;
  for (int iGroup = 0; iGroup < kNumberOfActionGroups; ++iGroup) {
    const int iType = arrFirstOfGroup[iGroup];
    if (iType < 0) continue;
    HWND hSheet = OpenSheet(iType);
    ASSERT_NE(hSheet, nullptr);
    const std::string name = "sheet-" + FileNameOf(g_arrActionGroupInfo[iGroup].name) + "-" + g_arrActionTypeInfo[iType].name;
    if (bFirstSheet) {
      ASSERT_NE(WaitForPageWith(hSheet, kNameBox), nullptr);
      Picture(name + "-general");
      ASSERT_NE(ShowTabAt(hSheet, 1), nullptr);
      Picture(name + "-keys");
    }
    ASSERT_NE(ShowTabAt(hSheet, 2), nullptr);
    Picture(name + "-settings");
    if (bFirstSheet) {
      ASSERT_NE(ShowTabAt(hSheet, 0), nullptr);
      HWND hGeneral = WaitForPageWith(hSheet, kNameBox);
      ASSERT_NE(hGeneral, nullptr);
      PostMessageA(GetDlgItem(hGeneral, 2015), BM_CLICK, 0, 0);
      HWND hDialog = e2e::WaitForWindow("#32770", "Change Icon", e2e::kDefaultTimeoutMs, m_program.Pid());
      ASSERT_NE(hDialog, nullptr);
      Picture("change-icon");
      PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
      ASSERT_TRUE(e2e::WaitForWindowGone(hDialog));
    }
    bFirstSheet = false;
    PressButton(hSheet, PSBTN_CANCEL);
    ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  }
}

INSTANTIATE_TEST_SUITE_P(AtTwoDpis, PicturesTest, ::testing::Values(96, 144),
                         [](const ::testing::TestParamInfo<int>& stInfo) { return "Dpi" + std::to_string(stInfo.param); });

}  // namespace
}  // namespace keyboard_test
