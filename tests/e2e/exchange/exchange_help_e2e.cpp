// The new commands and dialogs explain themselves like the others: the status bar's hint of
// each File menu command, and F1 on the controls of the export question and the import
// preview, on the real tavrin.exe.
#include <gtest/gtest.h>

#include "exchange_fixture.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "tooltips.h"

namespace exchange_test {
namespace {

constexpr UINT kCtrlAlt = MOD_CONTROL | MOD_ALT;

class ExchangeHelpTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    if (HasFatalFailure()) return;
    StartWith(BuildDataFile({Rec("Maximize", 1, kCtrlAlt, 'M', GUID_WINDOWSIZING, EncodeActionValue(1)),
                             Rec("Minimize", 1, kCtrlAlt, 'I', GUID_WINDOWSIZING, EncodeActionValue(2))}));
  }
  // F1 on the focused control of a dialog of the program; the popup's text (the popup is ended).
  std::string HelpOnFocusedControl(HWND hDialog) {
    EXPECT_TRUE(e2e::Activate(hDialog));
    EXPECT_TRUE(e2e::PressKey(VK_F1));
    std::vector<std::string> texts;
    e2e::WaitUntil([&] {
      texts = ToolTexts(VisibleTooltipsOf(m_tavrin.Pid()));
      return !texts.empty();
    });
    EXPECT_TRUE(e2e::PressKey(VK_SHIFT));
    e2e::WaitUntil([&] { return VisibleTooltipsOf(m_tavrin.Pid()).empty(); });
    return texts.size() == 1 ? texts[0] : "<" + std::to_string(texts.size()) + " popups>";
  }
};

TEST_F(ExchangeHelpTest, TheStatusBarShowsTheHintOfEachNewCommand) {
  ASSERT_FALSE(HasFatalFailure());
  const struct {
    WORD wId;
    const char* lpszHint;
  } kHints[] = {
      {kExportCommand, "Saves all or the selected shortcuts to a file."},
      {kImportCommand, "Adds the shortcuts of a file, showing first what happens to each."},
      {kDuplicateCommand, "Makes a copy of the selected item."},
  };
  // What the menu loop sends the window while the pointer goes over the items.
  ASSERT_TRUE(e2e::SendWithTimeout(m_hMain, WM_ENTERMENULOOP, FALSE, 0));
  for (const auto& hint : kHints) {
    ASSERT_TRUE(e2e::SendWithTimeout(m_hMain, WM_MENUSELECT, MAKEWPARAM(hint.wId, MF_HILITE), 0));
    EXPECT_EQ(StatusText(0), hint.lpszHint) << hint.wId;
  }
  ASSERT_TRUE(e2e::SendWithTimeout(m_hMain, WM_EXITMENULOOP, FALSE, 0));
}

TEST_F(ExchangeHelpTest, F1OnTheExportQuestionAndTheImportPreviewShowsTheControlsTopics) {
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(SelectItems(m_hList, {0, 1}));
  ASSERT_TRUE(e2e::PostCommand(m_hMain, kExportCommand));
  HWND hQuestion = WaitForDialogWith(kExportTitle, kExportAll);
  ASSERT_NE(hQuestion, nullptr);
  // The focus is on the choice that is made: the selected shortcuts.
  EXPECT_EQ(HelpOnFocusedControl(hQuestion), "Exports only the shortcuts that you selected in the list.");
  Click(hQuestion, IDCANCEL);
  ASSERT_TRUE(e2e::WaitForWindowGone(hQuestion));

  ASSERT_TRUE(e2e::WriteFileBytes(m_folder + "one.json",
                                  R"({"records": [{"name": "Web", "hotKey": "Ctrl + Alt + W", "type": "OpenURL",
                                      "action": {"url": "example.com"}}]})"));
  HWND hPreview = OpenPreview(m_folder + "one.json");
  ASSERT_NE(hPreview, nullptr);
  const std::string text = HelpOnFocusedControl(hPreview);
  EXPECT_EQ(text.rfind("The shortcuts of the file, each with its name, keys and action, and what importing does", 0), 0u)
      << text;
  Click(hPreview, IDCANCEL);
  ASSERT_TRUE(e2e::WaitForWindowGone(hPreview));
}

}  // namespace
}  // namespace exchange_test
