// The installer and the uninstaller as a user clicks through them: their pages read back from
// their windows, their boxes ticked and their buttons pressed as a user does.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "installer_fixture.h"

namespace {

using namespace installer_test;

constexpr char kSetupTitle[] = "Tavrin 1.01 Setup";
constexpr char kUninstallTitle[] = "Tavrin 1.01 Uninstall";
// The wizard's own buttons, and its folder page's folder field (NSIS's ids).
constexpr int kNextButton = IDOK;
constexpr int kCancelButton = IDCANCEL;
constexpr int kFolderField = 1019;

struct Control {
  HWND hwnd;
  std::string className;
  std::string text;
};

BOOL CALLBACK CollectControl(HWND hwnd, LPARAM lParam) {
  if (IsWindowVisible(hwnd)) {
    reinterpret_cast<std::vector<Control>*>(lParam)->push_back({hwnd, e2e::ClassNameOf(hwnd), e2e::TextOf(hwnd)});
  }
  return TRUE;
}

// Every visible control of the wizard: its buttons and the controls of the page it shows.
std::vector<Control> ControlsOf(HWND hWizard) {
  std::vector<Control> controls;
  EnumChildWindows(hWizard, CollectControl, reinterpret_cast<LPARAM>(&controls));
  return controls;
}

HWND ControlWithText(HWND hWizard, const std::string& text) {
  for (const Control& c : ControlsOf(hWizard)) {
    if (c.text == text) return c.hwnd;
  }
  return nullptr;
}

// Waits until the wizard shows a control with this text (its page has come).
HWND WaitForText(HWND hWizard, const std::string& text, DWORD timeoutMs = kSetupTimeoutMs) {
  HWND hControl = nullptr;
  e2e::WaitUntil([&] { return (hControl = ControlWithText(hWizard, text)) != nullptr; }, timeoutMs);
  return hControl;
}

// The text of any control on the page that holds `part`, or "".
std::string TextHolding(HWND hWizard, const std::string& part) {
  for (const Control& c : ControlsOf(hWizard)) {
    if (c.text.find(part) != std::string::npos) return c.text;
  }
  return {};
}

void Press(HWND hWizard, int id) {
  PostMessageA(hWizard, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hWizard, id)));
}

// The picture shown by a static bitmap control of the wizard's current page, or null.
HWND PictureOf(HWND hWizard, int width, int height) {
  for (const Control& c : ControlsOf(hWizard)) {
    if (c.className != "Static" || (GetWindowLongPtrA(c.hwnd, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP) continue;
    RECT rc{};
    GetWindowRect(c.hwnd, &rc);
    if (rc.right - rc.left == width && rc.bottom - rc.top == height) return c.hwnd;
  }
  return nullptr;
}

// Whether the screen under the control shows exactly the pixels of a 24-bit BMP file.
bool ShowsBitmap(HWND hControl, const std::string& bmpPath) {
  std::string file;
  if (!e2e::ReadFileBytes(bmpPath, &file) || file.size() < 54 || file.compare(0, 2, "BM") != 0) return false;
  const auto Number = [&](std::size_t at, std::size_t bytes) {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < bytes; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + i])) << (8 * i);
    return n;
  };
  const std::uint32_t offset = Number(10, 4);
  const auto width = static_cast<int>(Number(18, 4));
  const auto height = static_cast<int>(Number(22, 4));
  if (Number(28, 2) != 24) return false;
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  if (file.size() < offset + stride * static_cast<std::size_t>(height)) return false;
  RECT rc{};
  GetWindowRect(hControl, &rc);
  if (rc.right - rc.left != width || rc.bottom - rc.top != height) return false;
  HDC hScreen = GetDC(nullptr);
  bool bSame = true;
  for (int y = 0; y < height && bSame; y += 3) {
    // Rows are stored bottom up, each pixel blue, green, red.
    const std::size_t row = offset + stride * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width && bSame; x += 3) {
      const std::size_t at = row + static_cast<std::size_t>(x) * 3;
      const COLORREF expected = RGB(static_cast<unsigned char>(file[at + 2]), static_cast<unsigned char>(file[at + 1]),
                                    static_cast<unsigned char>(file[at]));
      bSame = GetPixel(hScreen, rc.left + x, rc.top + y) == expected;
    }
  }
  ReleaseDC(nullptr, hScreen);
  return bSame;
}

std::string ArtFile(const char* lpszName) { return e2e::ProductFolder() + "..\\resources\\art\\out\\" + lpszName; }

bool IsChecked(HWND hBox) { return SendMessageA(hBox, BM_GETCHECK, 0, 0) == BST_CHECKED; }

HWND FolderField(HWND hWizard) {
  HWND hField = nullptr;
  e2e::WaitUntil([&] {
    for (const Control& c : ControlsOf(hWizard)) {
      if (GetDlgCtrlID(c.hwnd) == kFolderField) hField = c.hwnd;
    }
    return hField != nullptr;
  });
  return hField;
}

// The folder as users write it: the test's folder without its closing backslash.
std::string FolderAsShown() {
  const std::string folder = InstallFolder();
  return folder.substr(0, folder.size() - 1);
}

class InstallerGuiTest : public InstallerTest {
 protected:
  void TearDown() override {
    if (m_wizard.IsRunning()) m_wizard.Terminate();
    InstallerTest::TearDown();
  }
  HWND StartSetup() {
    if (!m_wizard.Start(m_setup)) return nullptr;
    return e2e::WaitForWindow("#32770", kSetupTitle, kSetupTimeoutMs, m_wizard.Pid());
  }
  // Cancel, and Yes to "Are you sure you want to quit?".
  void CancelSetup(HWND hWizard) {
    Press(hWizard, kCancelButton);
    HWND hYes = nullptr;
    ASSERT_TRUE(e2e::WaitUntil([&] {
      for (HWND hTop : e2e::FindTopWindows("#32770", nullptr, m_wizard.Pid())) {
        if (hTop != hWizard && (hYes = GetDlgItem(hTop, IDYES)) != nullptr) return true;
      }
      return false;
    }));
    PostMessageA(hYes, BM_CLICK, 0, 0);
    EXPECT_TRUE(m_wizard.WaitForExit(kSetupTimeoutMs));
  }

  e2e::Process m_wizard;
};

TEST_F(InstallerGuiTest, FinishPageOffersBothStartsAndTheRunValueFollowsTheFirst) {
  HWND hWizard = StartSetup();
  ASSERT_NE(hWizard, nullptr);
  ASSERT_NE(WaitForText(hWizard, "Welcome to Tavrin 1.01 Setup"), nullptr);
  // Tavrin's own picture, at the size of the page's picture.
  const HWND hPicture = PictureOf(hWizard, 164, 314);
  ASSERT_NE(hPicture, nullptr);
  EXPECT_TRUE(e2e::WaitUntil([&] { return ShowsBitmap(hPicture, ArtFile("installer-welcome.bmp")); }));
  Press(hWizard, kNextButton);
  const HWND hField = FolderField(hWizard);
  ASSERT_NE(hField, nullptr);
  EXPECT_EQ(e2e::TextOf(hField), FolderAsShown());
  EXPECT_EQ(e2e::ControlText(hWizard, kNextButton), "&Install");
  const HWND hHeader = PictureOf(hWizard, 150, 57);
  ASSERT_NE(hHeader, nullptr);
  EXPECT_TRUE(e2e::WaitUntil([&] { return ShowsBitmap(hHeader, ArtFile("installer-header.bmp")); }));
  Press(hWizard, kNextButton);

  ASSERT_NE(WaitForText(hWizard, "Tavrin 1.01 has been installed"), nullptr);
  EXPECT_TRUE(e2e::WaitUntil([&] {
    const HWND hFinishPicture = PictureOf(hWizard, 164, 314);
    return hFinishPicture != nullptr && ShowsBitmap(hFinishPicture, ArtFile("installer-welcome.bmp"));
  }));
  const HWND hAtLogOn = ControlWithText(hWizard, "Start Tavrin when I log on");
  const HWND hNow = ControlWithText(hWizard, "Start Tavrin now");
  ASSERT_NE(hAtLogOn, nullptr);
  ASSERT_NE(hNow, nullptr);
  EXPECT_TRUE(IsChecked(hAtLogOn));
  EXPECT_TRUE(IsChecked(hNow));
  SendMessageA(hAtLogOn, BM_CLICK, 0, 0);
  ASSERT_FALSE(IsChecked(hAtLogOn));
  Press(hWizard, kNextButton);  // Finish
  DWORD dwCode = 1;
  ASSERT_TRUE(m_wizard.WaitForExit(kSetupTimeoutMs, &dwCode));
  EXPECT_EQ(dwCode, 0u);
  EXPECT_TRUE(e2e::WaitUntil([] { return RunningExecutor() != nullptr; })) << "not started now";
  std::string value;
  EXPECT_FALSE(e2e::RegReadString(HKEY_CURRENT_USER, kRunKey, "Tavrin", &value)) << value;

  // A second run of the same version repairs, in the installed folder; it remembers that the
  // user does not want the start at log-on, and writes it once asked for.
  hWizard = StartSetup();
  ASSERT_NE(hWizard, nullptr);
  ASSERT_NE(WaitForText(hWizard, "Repair Tavrin 1.01"), nullptr);
  EXPECT_NE(TextHolding(hWizard, "Setup will repair it"), "");
  Press(hWizard, kNextButton);
  ASSERT_NE(FolderField(hWizard), nullptr);
  EXPECT_EQ(e2e::TextOf(FolderField(hWizard)), FolderAsShown());
  EXPECT_EQ(e2e::ControlText(hWizard, kNextButton), "&Repair");
  Press(hWizard, kNextButton);
  ASSERT_NE(WaitForText(hWizard, "Tavrin 1.01 has been repaired"), nullptr);
  const HWND hAtLogOnAgain = ControlWithText(hWizard, "Start Tavrin when I log on");
  ASSERT_NE(hAtLogOnAgain, nullptr);
  EXPECT_FALSE(IsChecked(hAtLogOnAgain));
  SendMessageA(hAtLogOnAgain, BM_CLICK, 0, 0);
  SendMessageA(ControlWithText(hWizard, "Start Tavrin now"), BM_CLICK, 0, 0);
  Press(hWizard, kNextButton);
  ASSERT_TRUE(m_wizard.WaitForExit(kSetupTimeoutMs));
  ASSERT_TRUE(e2e::RegReadString(HKEY_CURRENT_USER, kRunKey, "Tavrin", &value));
  EXPECT_EQ(Lower(value), Lower("\"" + InstallFolder() + "tavrexec.exe\""));
  // The executor the repair ended was not started again.
  EXPECT_TRUE(e2e::WaitUntil([] { return RunningExecutor() == nullptr; }));
}

TEST_F(InstallerGuiTest, ARunOverAnotherVersionSaysWhatItWillDo) {
  InstallSilently();
  struct Case {
    const char* installed;
    const char* title;
    const char* says;
    const char* button;
  } const cases[] = {
      {"1.01", "Repair Tavrin 1.01", "Setup will repair it", "&Repair"},
      {"1.00", "Update Tavrin to 1.01", "Tavrin 1.00 is installed", "&Update"},
      {"1.02", "Reinstall Tavrin 1.01", "A newer version of Tavrin, 1.02, is installed", "&Reinstall"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installed);
    ASSERT_TRUE(e2e::RegWriteString(HKEY_CURRENT_USER, kUninstallKey, "DisplayVersion", c.installed));
    const HWND hWizard = StartSetup();
    ASSERT_NE(hWizard, nullptr);
    EXPECT_NE(WaitForText(hWizard, c.title), nullptr);
    EXPECT_NE(TextHolding(hWizard, c.says), "");
    Press(hWizard, kNextButton);
    ASSERT_NE(FolderField(hWizard), nullptr);
    EXPECT_EQ(e2e::TextOf(FolderField(hWizard)), FolderAsShown());
    EXPECT_EQ(e2e::ControlText(hWizard, kNextButton), c.button);
    CancelSetup(hWizard);
  }
}

TEST_F(InstallerGuiTest, UninstallerAsksFirstOnAPageThatHoldsItAndRemovesWhatItSays) {
  InstallSilently();
  ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FileExists(UserDataFile()); }));
  for (const char* suffix : {".journal", ".damaged", ".damaged.2"}) {
    ASSERT_TRUE(e2e::WriteFileBytes(UserDataFile() + suffix, "x"));
  }
  // A file of the user's own stays, and keeps the folder.
  ASSERT_TRUE(e2e::WriteFileBytes(InstallFolder() + "notes.txt", "mine"));

  // The uninstaller goes on in a copy of itself: its window belongs to that copy.
  ASSERT_TRUE(m_wizard.Start(InstallFolder() + "uninstall.exe"));
  const HWND hWizard = e2e::WaitForWindow("#32770", kUninstallTitle, kSetupTimeoutMs);
  ASSERT_NE(hWizard, nullptr);
  // Its first page asks the question and is the confirmation: its button uninstalls.
  const HWND hBox = WaitForText(hWizard, "Also remove my shortcuts");
  ASSERT_NE(hBox, nullptr);
  EXPECT_EQ(e2e::ControlText(hWizard, kNextButton), "&Uninstall");
  EXPECT_NE(TextHolding(hWizard, "Tavrin's settings"), "") << "the page does not say the settings go";
  EXPECT_FALSE(IsChecked(hBox));
  // Nothing but the question: no list of components to scroll, no space it would need.
  RECT rcPage{};
  GetWindowRect(GetParent(hBox), &rcPage);
  for (const Control& c : ControlsOf(hWizard)) {
    EXPECT_NE(c.className, "SysTreeView32");
    EXPECT_EQ(c.text.find("Space required"), std::string::npos) << c.text;
    if (GetParent(c.hwnd) != GetParent(hBox)) continue;
    RECT rc{};
    GetWindowRect(c.hwnd, &rc);
    EXPECT_TRUE(rc.left >= rcPage.left && rc.right <= rcPage.right && rc.top >= rcPage.top && rc.bottom <= rcPage.bottom)
        << "\"" << c.text << "\" reaches out of its page";
    EXPECT_EQ(GetWindowLongPtrA(c.hwnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0) << c.text;
  }

  SendMessageA(hBox, BM_CLICK, 0, 0);
  ASSERT_TRUE(IsChecked(hBox));
  Press(hWizard, kNextButton);
  ASSERT_TRUE(e2e::WaitUntil(
      [] {
        std::string value;
        return !e2e::RegReadString(HKEY_CURRENT_USER, kUninstallKey, "DisplayName", &value) &&
               !e2e::FileExists(InstallFolder() + "uninstall.exe");
      },
      kSetupTimeoutMs));
  // The last page: Close.
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowEnabled(GetDlgItem(hWizard, kNextButton)) != FALSE; }));
  Press(hWizard, kNextButton);
  ASSERT_TRUE(e2e::WaitForWindowGone(hWizard, kSetupTimeoutMs));

  EXPECT_EQ(e2e::ListFiles(InstallFolder()), std::vector<std::string>{"notes.txt"});
  std::string value;
  EXPECT_FALSE(e2e::RegReadString(HKEY_CURRENT_USER, kRunKey, "Tavrin", &value));
  DWORD dw = 0;
  EXPECT_FALSE(e2e::RegReadDword(HKEY_CURRENT_USER, kSettingsKey, "IsTrayIconVisible", &dw));
  EXPECT_FALSE(e2e::FileExists(StartMenuEntry()));
  EXPECT_TRUE(e2e::WaitUntil([] { return UninstallerTemporaryFolders().empty(); }, kSetupTimeoutMs))
      << "left in the temporary folder: " << testing::PrintToString(UninstallerTemporaryFolders());
}

}  // namespace
