// Context help on every control of the Action, Keys and Name and Icon pages and of the Change
// Icon dialog: the help request each control's F1 (WM_HELP) makes names that control's topic,
// and a control without a topic makes none. The help file beside the program is a stand-in and
// WinHelp's window a recorder in this process; Wine's WinHelp takes no control table, so the
// program asks for the control's topic as a popup (HELP_CONTEXTPOPUP).
#include <map>

#include "winhelp_recorder.h"
#include "wizard_fixture.h"

namespace wizard_test {
namespace {

// The topics of these pages' controls; every other control of them has none.
const std::map<int, LONG> kTopics = {
    {247, 1000},                                                              // Action tree
    {2000, 1001}, {2001, 1001}, {2002, 1002}, {2004, 1003}, {2005, 1004},    // Keys page
    {2006, 1005}, {2007, 1006}, {2008, 1007}, {2009, 1008}, {2010, 1008},
    {2014, 1009}, {2012, 1010}, {2013, 1011}, {2018, 1012}, {2017, 1012},    // Name and Icon page
    {2016, 1013}, {2015, 1014},
    {1031, 1015}, {1032, 1016}, {1033, 1017}, {1034, 1018}, {1035, 1019},    // Change Icon dialog
    {1, 1020},    {2, 1021},
};

class HelpTopicsTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(m_winhelp.Ok());
    // Only its being there counts: the program hands the request to WinHelp then.
    ASSERT_TRUE(e2e::WriteFileBytes(HelpFile(), std::string("?_\x03\x00", 4)));
  }
  void TearDown() override {
    WizardTest::TearDown();
    DeleteFileA(HelpFile().c_str());
  }
  static std::string HelpFile() { return settings_test::Folder() + "tavrin_contexthelp.hlp"; }

  // F1 on each control of a page or dialog: the topic asked for, or -1 when none was.
  // WinHelp gets its request by a sent message, so it is there when WM_HELP returns.
  void ExpectTopicsOfEveryControl(HWND hDlg, const char* lpszWhere) {
    int nControls = 0;
    for (HWND hControl = GetWindow(hDlg, GW_CHILD); hControl != nullptr; hControl = GetWindow(hControl, GW_HWNDNEXT)) {
      const int id = GetDlgCtrlID(hControl);
      const auto it = kTopics.find(id);
      const LONG lExpected = it == kTopics.end() ? -1 : it->second;
      m_winhelp.Clear();
      HELPINFO stInfo{};
      stInfo.cbSize = sizeof stInfo;
      stInfo.iContextType = HELPINFO_WINDOW;
      stInfo.iCtrlId = id;
      stInfo.hItemHandle = hControl;
      SendMessageA(hDlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&stInfo));
      const std::vector<e2e::WinHelpRequest> requests = m_winhelp.Requests();
      if (lExpected < 0) {
        EXPECT_TRUE(requests.empty()) << lpszWhere << ": control " << id << " (" << e2e::ClassNameOf(hControl)
                                      << ") has no topic, but topic " << requests[0].data << " was asked for";
      } else {
        ASSERT_EQ(requests.size(), 1u) << lpszWhere << ": control " << id;
        EXPECT_EQ(requests[0].command, HELP_CONTEXTPOPUP) << lpszWhere << ": control " << id;
        EXPECT_EQ(requests[0].data, lExpected) << lpszWhere << ": control " << id;
        EXPECT_EQ(lstrcmpiA(requests[0].file.c_str(), HelpFile().c_str()), 0) << requests[0].file;
        ++nControls;
      }
    }
    EXPECT_GT(nControls, 0) << lpszWhere;
  }

  e2e::WinHelpRecorder m_winhelp;
};

TEST_F(HelpTopicsTest, EveryControlOfTheWizardsAndTheSheetsPagesAndOfChangeIconHasItsTopic) {
  StartWith({StartProgramRecord("Start Notepad", kNotepad, MOD_CONTROL | MOD_ALT, 'N')});
  HWND hWizard = OpenWizard();
  ASSERT_TRUE(hWizard);
  ExpectTopicsOfEveryControl(CurrentPage(hWizard), "Action page");
  CloseSheet(hWizard);

  HWND hSheet = OpenSheet(0, "Start Notepad");
  ASSERT_TRUE(hSheet);
  HWND hGeneral = CurrentPage(hSheet);
  // The property sheet's General page has all of its controls, the check box "Active" too.
  ASSERT_TRUE(GetDlgItem(hGeneral, 2017));
  ExpectTopicsOfEveryControl(hGeneral, "General page");

  Click(hGeneral, 2015);
  HWND hChangeIcon = WaitForTopDialog("Change Icon");
  ASSERT_TRUE(hChangeIcon);
  ExpectTopicsOfEveryControl(hChangeIcon, "Change Icon dialog");
  Click(hChangeIcon, IDCANCEL);
  ASSERT_TRUE(e2e::WaitForWindowGone(hChangeIcon));

  PostMessageA(hSheet, PSM_SETCURSEL, 1, 0);
  HWND hKeys = WaitForPageWith(hSheet, 2001);
  ASSERT_TRUE(hKeys);
  ExpectTopicsOfEveryControl(hKeys, "Keys page");
  CloseSheet(hSheet);
}

}  // namespace
}  // namespace wizard_test
