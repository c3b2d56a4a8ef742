// Tab and Shift+Tab go round every control of a page and its host's buttons, from every
// control, in both hosts: pressed for real (SendInput) in the real tavrin.exe, on the
// settings page of every action type and on the program's own pages. A multi-line box
// (Send E-mail's message text, the Paste Date/Time preview) lets Tab go on like any other
// control.
#include "keyboard_fixture.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "store/actiontypes.h"

namespace keyboard_test {
namespace {

bool CanTakeFocus(HWND hWnd) {
  const LONG lStyle = GetWindowLongA(hWnd, GWL_STYLE);
  return (lStyle & WS_TABSTOP) != 0 && IsWindowVisible(hWnd) && IsWindowEnabled(hWnd);
}

bool IsRadioButton(HWND hWnd) {
  if (lstrcmpiA(e2e::ClassNameOf(hWnd).c_str(), "Button") != 0) return false;
  const LONG lType = GetWindowLongA(hWnd, GWL_STYLE) & BS_TYPEMASK;
  return lType == BS_RADIOBUTTON || lType == BS_AUTORADIOBUTTON;
}

// The group a control belongs to: the nearest control at or before it with WS_GROUP.
HWND GroupOf(HWND hControl) {
  for (HWND hWnd = hControl; hWnd != nullptr; hWnd = GetWindow(hWnd, GW_HWNDPREV)) {
    if (GetWindowLongA(hWnd, GWL_STYLE) & WS_GROUP) return hWnd;
  }
  return GetWindow(hControl, GW_HWNDFIRST);
}

std::string Describe(HWND hWnd) {
  std::ostringstream text;
  text << e2e::ClassNameOf(hWnd) << " " << GetDlgCtrlID(hWnd) << " \"" << e2e::TextOf(hWnd).substr(0, 24) << "\"";
  return text.str();
}

class TabOrderTest : public RealProgramTest {
 protected:
  // Presses Tab (or Shift+Tab) and waits until the focus has moved from `hFrom`; the new
  // focus, or null when it stayed.
  HWND PressTab(HWND hSheet, HWND hFrom, bool bBack) {
    e2e::PressKeys(bBack ? std::vector<WORD>{VK_SHIFT, VK_TAB} : std::vector<WORD>{VK_TAB});
    HWND hNow = nullptr;
    if (!e2e::WaitUntil([&] { return (hNow = FocusOf(hSheet)) != hFrom && hNow != nullptr; }, 3000)) return nullptr;
    return hNow;
  }

  // Walks the round from the page's first control and back; a report of what went wrong,
  // empty when Tab and Shift+Tab each went round every control of the page and the host's
  // buttons, the one the reverse of the other.
  std::string CheckRound(const std::string& where, HWND hSheet, HWND hPage) {
    std::vector<HWND> expected;  // the page's focusable controls (one per radio group), then the host's
    std::set<HWND> radioGroups;
    for (HWND hChild = GetWindow(hPage, GW_CHILD); hChild != nullptr; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
      if (!CanTakeFocus(hChild)) continue;
      if (IsRadioButton(hChild) && !radioGroups.insert(GroupOf(hChild)).second) continue;
      expected.push_back(hChild);
    }
    if (expected.empty()) return {};
    for (HWND hChild = GetWindow(hSheet, GW_CHILD); hChild != nullptr; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
      if (hChild != hPage && CanTakeFocus(hChild)) expected.push_back(hChild);
    }
    HWND hStart = expected.front();
    if (!FocusControl(hSheet, hStart)) return where + ": the first control takes no focus\n";
    WaitForProgramLoop();

    std::ostringstream report;
    std::vector<HWND> forward{hStart};
    for (std::size_t n = 0; n < expected.size() + 4; ++n) {
      HWND hNext = PressTab(hSheet, forward.back(), false);
      if (hNext == nullptr) {
        report << where << ": Tab from " << Describe(forward.back()) << " moves no focus\n";
        return report.str();
      }
      if (hNext == hStart) break;
      forward.push_back(hNext);
    }
    auto reached = [&](HWND hWnd) {
      if (std::find(forward.begin(), forward.end(), hWnd) != forward.end()) return true;
      // A radio group is reached through whichever of its buttons takes the focus.
      if (!IsRadioButton(hWnd)) return false;
      return std::any_of(forward.begin(), forward.end(),
                         [&](HWND hSeen) { return IsRadioButton(hSeen) && GroupOf(hSeen) == GroupOf(hWnd); });
    };
    for (HWND hWnd : expected) {
      if (!reached(hWnd)) report << where << ": Tab never reaches " << Describe(hWnd) << "\n";
    }
    if (FocusOf(hSheet) != hStart) {
      report << where << ": Tab does not come round to the first control\n";
      return report.str();
    }
    // Shift+Tab: the same round backwards.
    std::vector<HWND> backward{hStart};
    for (std::size_t n = 0; n + 1 < forward.size(); ++n) {
      HWND hPrevious = PressTab(hSheet, backward.back(), true);
      if (hPrevious == nullptr) {
        report << where << ": Shift+Tab from " << Describe(backward.back()) << " moves no focus\n";
        return report.str();
      }
      backward.push_back(hPrevious);
    }
    std::reverse(backward.begin() + 1, backward.end());
    if (backward != forward) report << where << ": Shift+Tab does not go the way back of Tab\n";
    return report.str();
  }
};

TEST_F(TabOrderTest, InTheWizardTabGoesRoundEveryPageAndTheWizardsButtons) {
  Start({});
  HWND hWizard = OpenWizard();
  ASSERT_NE(hWizard, nullptr);
  HWND hActionPage = WaitForPageWith(hWizard, kActionTree);
  ASSERT_NE(hActionPage, nullptr);
  HWND hTree = GetDlgItem(hActionPage, kActionTree);
  const std::vector<HTREEITEM> leaves = TreeLeaves(hTree, TVI_ROOT);
  ASSERT_GE(leaves.size(), static_cast<std::size_t>(kNumberOfActionTypes));
  // With a type chosen, Next is enabled and takes part in the round.
  e2e::SendWithTimeout(hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(leaves.front()));
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowEnabled(GetDlgItem(hWizard, kNextButton)) != FALSE; }));
  std::string report = CheckRound("the Action page", hWizard, hActionPage);

  VisitWizardPages(hWizard, [&](const std::string& name, HWND hPage) {
    // Next is enabled once a page has what it needs: the round with every button.
    if (!IsWindowEnabled(GetDlgItem(hWizard, kNextButton)) && GetDlgItem(hPage, kCaptureBox) == nullptr &&
        GetDlgItem(hPage, kNameBox) == nullptr) {
      for (HWND hChild = GetWindow(hPage, GW_CHILD); hChild != nullptr; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
        if (lstrcmpiA(e2e::ClassNameOf(hChild).c_str(), "Edit") != 0 || !IsWindowEnabled(hChild)) continue;
        // WM_SETTEXT reports no change of a multi-line box: the page hears of it as of typing.
        e2e::SetText(hChild, "C:\\windows\\notepad.exe");
        e2e::SendWithTimeout(hPage, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hChild), EN_CHANGE),
                             reinterpret_cast<LPARAM>(hChild));
        break;
      }
    }
    report += CheckRound(name + " in the wizard", hWizard, hPage);
  });
  EXPECT_EQ(report, "");
}

TEST_F(TabOrderTest, CtrlTabTypesATabIntoTheTextToPasteAndTabLeavesIt) {
  Start({});
  HWND hWizard = OpenWizard();
  ASSERT_NE(hWizard, nullptr);
  HWND hPage = ChooseType(hWizard, "Paste Text");
  ASSERT_NE(hPage, nullptr);
  HWND hBox = GetDlgItem(hPage, 3501);
  ASSERT_TRUE(FocusControl(hWizard, hBox));
  WaitForProgramLoop();
  ASSERT_TRUE(e2e::TypeText("a"));
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, VK_TAB}));
  ASSERT_TRUE(e2e::TypeText("b"));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::TextOf(hBox) == "a\tb"; })) << e2e::TextOf(hBox);
  EXPECT_EQ(FocusOf(hWizard), hBox);
  ASSERT_TRUE(e2e::PressKey(VK_TAB));
  EXPECT_TRUE(e2e::WaitUntil([&] { return FocusOf(hWizard) == GetDlgItem(hWizard, kBackButton); }))
      << "Tab from the box goes to Back";
  EXPECT_EQ(e2e::TextOf(hBox), "a\tb");
}

TEST_F(TabOrderTest, InThePropertySheetTabGoesRoundEveryPageAndTheSheetsButtons) {
  Start(RecordsOfEveryType());
  std::string report;
  for (int i = 0; i < kNumberOfActionTypes; ++i) {
    const std::string type = g_arrActionTypeInfo[i].name;
    HWND hSheet = OpenSheet(i);
    ASSERT_NE(hSheet, nullptr) << type;
    // The program's own pages are the same for every type: tabbed round with the first.
    const char* const kTabs[] = {"the General tab", "the Keys tab", "'s Settings tab"};
    for (int iTab = i == 0 ? 0 : 2; iTab < 3; ++iTab) {
      HWND hPage = ShowTabAt(hSheet, iTab);
      ASSERT_NE(hPage, nullptr) << type << " " << kTabs[iTab];
      report += CheckRound(iTab == 2 ? type + kTabs[iTab] : std::string(kTabs[iTab]), hSheet, hPage);
    }
    PressButton(hSheet, PSBTN_CANCEL);
    ASSERT_TRUE(e2e::WaitForWindowGone(hSheet)) << type;
  }
  EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace keyboard_test
