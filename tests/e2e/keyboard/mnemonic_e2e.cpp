// No page of the wizard or the property sheet gives a control the mnemonic of one of its
// host's buttons ("< &Back", "&Next >", "&Apply"), and no page gives one letter to two of its
// controls: read from the windows of the real tavrin.exe, for the settings page of every
// action type in the Action page's tree and in the property sheet, and for the program's own
// pages in both hosts.
#include "keyboard_fixture.h"

#include <algorithm>
#include <sstream>

#include "store/actiontypes.h"

namespace keyboard_test {
namespace {

struct Labelled {
  char cMnemonic;
  std::string text;
};

// The controls that a mnemonic reaches: buttons (also group boxes, whose letter moves to
// the next control) and statics that show their '&'.
bool TakesMnemonic(HWND hWnd) {
  const std::string className = e2e::ClassNameOf(hWnd);
  const LONG lStyle = GetWindowLongA(hWnd, GWL_STYLE);
  if (lstrcmpiA(className.c_str(), "Button") == 0) return true;
  if (lstrcmpiA(className.c_str(), "Static") == 0) return (lStyle & SS_NOPREFIX) == 0;
  return false;
}

std::vector<Labelled> MnemonicsOfChildren(HWND hParent, bool onlyVisible) {
  std::vector<Labelled> found;
  for (HWND hChild = GetWindow(hParent, GW_CHILD); hChild != nullptr; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
    if (onlyVisible && !IsWindowVisible(hChild)) continue;
    if (!TakesMnemonic(hChild)) continue;
    const std::string text = e2e::TextOf(hChild);
    const char c = MnemonicOf(text);
    if (c != 0) found.push_back({c, text});
  }
  return found;
}

// The clashes of one page in its host, as lines of a report; empty when there are none.
std::string Clashes(const std::string& where, HWND hSheet, HWND hPage) {
  // The page's controls count whether they show at the moment or not (a page enables and
  // shows its controls as the user chooses); the host's buttons count as far as they show
  // with this page (the wizard's Finish replaces Next on the last page).
  const std::vector<Labelled> page = MnemonicsOfChildren(hPage, false);
  const std::vector<Labelled> host = MnemonicsOfChildren(hSheet, true);
  std::ostringstream report;
  for (const Labelled& control : page) {
    for (const Labelled& button : host) {
      if (control.cMnemonic == button.cMnemonic) {
        report << where << ": \"" << control.text << "\" and the host's \"" << button.text << "\" share "
               << control.cMnemonic << "\n";
      }
    }
  }
  for (std::size_t i = 0; i < page.size(); ++i) {
    for (std::size_t j = i + 1; j < page.size(); ++j) {
      if (page[i].cMnemonic == page[j].cMnemonic) {
        report << where << ": \"" << page[i].text << "\" and \"" << page[j].text << "\" share " << page[i].cMnemonic
               << "\n";
      }
    }
  }
  return report.str();
}

using MnemonicTest = RealProgramTest;

TEST_F(MnemonicTest, NoPageOfTheWizardSharesALetterWithTheWizardsButtonsOrWithItself) {
  Start({});
  HWND hWizard = OpenWizard();
  ASSERT_NE(hWizard, nullptr);
  HWND hActionPage = WaitForPageWith(hWizard, kActionTree);
  ASSERT_NE(hActionPage, nullptr);
  std::string report = Clashes("the Action page", hWizard, hActionPage);
  // The host's buttons are what the test compares with: they must be there to be read.
  const std::vector<Labelled> buttons = MnemonicsOfChildren(hWizard, true);
  std::string letters;
  for (const Labelled& button : buttons) letters += button.cMnemonic;
  EXPECT_NE(letters.find('B'), std::string::npos) << "no \"< &Back\" read";
  EXPECT_NE(letters.find('N'), std::string::npos) << "no \"&Next >\" read";

  const std::size_t nTypes = TreeLeaves(GetDlgItem(hActionPage, kActionTree), TVI_ROOT).size();
  EXPECT_GE(nTypes, static_cast<std::size_t>(kNumberOfActionTypes));
  const int nShown = VisitWizardPages(hWizard, [&](const std::string& name, HWND hPage) {
    report += Clashes(name + " in the wizard", hWizard, hPage);
  });
  EXPECT_EQ(nShown, static_cast<int>(nTypes));
  EXPECT_EQ(report, "");
}

TEST_F(MnemonicTest, OnTheStartProgramPageAltBGoesBackAndAltOBrowses) {
  Start({});
  HWND hWizard = OpenWizard();
  ASSERT_NE(hWizard, nullptr);
  HWND hPage = ChooseType(hWizard, "Start Program");
  ASSERT_NE(hPage, nullptr);
  ASSERT_TRUE(FocusControl(hWizard, GetDlgItem(hPage, 3901)));
  WaitForProgramLoop();
  // "Br&owse..." opens the file dialog.
  const std::vector<HWND> before = e2e::FindTopWindows("#32770", nullptr, m_program.Pid());
  ASSERT_TRUE(e2e::PressKeys({VK_MENU, 'O'}));
  HWND hBrowse = nullptr;
  ASSERT_TRUE(e2e::WaitUntil([&] {
    for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, m_program.Pid())) {
      if (IsWindowVisible(hWnd) && hWnd != hWizard && std::find(before.begin(), before.end(), hWnd) == before.end()) {
        hBrowse = hWnd;
      }
    }
    return hBrowse != nullptr;
  })) << "Alt+O opens no file dialog";
  PostMessageA(hBrowse, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hBrowse));
  ASSERT_TRUE(e2e::Activate(hWizard));
  ASSERT_TRUE(FocusControl(hWizard, GetDlgItem(hPage, 3901)));
  WaitForProgramLoop();
  // "< &Back" goes back to the Action page.
  ASSERT_TRUE(e2e::PressKeys({VK_MENU, 'B'}));
  EXPECT_NE(WaitForPageWith(hWizard, kActionTree), nullptr) << "Alt+B does not go back";
}

TEST_F(MnemonicTest, NoPageOfThePropertySheetSharesALetterWithTheSheetsButtonsOrWithItself) {
  Start(RecordsOfEveryType());
  std::string report;
  for (int i = 0; i < kNumberOfActionTypes; ++i) {
    const std::string type = g_arrActionTypeInfo[i].name;
    HWND hSheet = OpenSheet(i);
    ASSERT_NE(hSheet, nullptr) << type;
    if (i == 0) {
      std::string letters;
      for (const Labelled& button : MnemonicsOfChildren(hSheet, true)) letters += button.cMnemonic;
      EXPECT_NE(letters.find('A'), std::string::npos) << "no \"&Apply\" read";
    }
    // The program's own pages are the same for every type: read them with the first.
    const char* const kTabs[] = {"General", "Keys", "Settings"};
    for (int iTab = i == 0 ? 0 : 2; iTab < 3; ++iTab) {
      HWND hPage = ShowTabAt(hSheet, iTab);
      if (hPage == nullptr) {
        ADD_FAILURE() << "no " << kTabs[iTab] << " tab for " << type;
        continue;
      }
      report += Clashes(type + "'s " + kTabs[iTab] + " tab", hSheet, hPage);
    }
    PressButton(hSheet, PSBTN_CANCEL);
    ASSERT_TRUE(e2e::WaitForWindowGone(hSheet)) << type;
  }
  EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace keyboard_test
