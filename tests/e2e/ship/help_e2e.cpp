// Help in the real tavrin.exe: the help file's contents topic on F1, the About box and its
// links, and the context help of the dialogs ("What's This?" popups, or the WinHelp file
// where one is installed).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "executor_fixture.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/filename.h"
#include "tooltips.h"
#include "winhelp_recorder.h"

namespace {

constexpr char kMainClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kSettingsKey[] = "Software\\Brellic\\Tavrin";
constexpr WORD kHelpContents = 226;
constexpr WORD kAbout = 232;
constexpr char kOkHelpText[] = "Closes the dialog box without saving any changes you made.";

// A handler for a URL scheme that records what it was asked to open: the scheme's open
// command is the recorder, and the DDE conversation that would go to the browser is removed.
class SchemeRecorder {
 public:
  SchemeRecorder(const std::string& scheme, const std::string& recorderExe) : m_key(scheme + "\\shell\\open") {
    m_hadCommand = e2e::RegReadString(HKEY_CLASSES_ROOT, m_key + "\\command", "", &m_oldCommand);
    e2e::RegDeleteTree(HKEY_CLASSES_ROOT, m_key + "\\ddeexec");
    m_ok = e2e::RegWriteString(HKEY_CLASSES_ROOT, m_key + "\\command", "", "\"" + recorderExe + "\" \"%1\"");
  }
  ~SchemeRecorder() {
    if (m_hadCommand) {
      e2e::RegWriteString(HKEY_CLASSES_ROOT, m_key + "\\command", "", m_oldCommand);
    } else {
      e2e::RegDeleteTree(HKEY_CLASSES_ROOT, m_key + "\\command");
    }
  }
  bool Ok() const { return m_ok; }

 private:
  std::string m_key;
  std::string m_oldCommand;
  bool m_hadCommand = false;
  bool m_ok = false;
};

// Moves the mouse as a user's hand would (the window under it gets its mouse messages) and
// waits until the cursor is there.
bool MoveMouseTo(POINT pt) {
  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dx = (pt.x * 65536 + cx / 2) / cx;
  move.mi.dy = (pt.y * 65536 + cy / 2) / cy;
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  if (SendInput(1, &move, sizeof(INPUT)) != 1) return false;
  return e2e::WaitUntil([&] {
    POINT now{};
    return GetCursorPos(&now) && std::abs(now.x - pt.x) <= 1 && std::abs(now.y - pt.y) <= 1;
  });
}

// The mouse is moved first and the click sent once the cursor is there: sent together, Wine
// may deliver the click at the old position. Clicks are kept a double-click time apart, so
// that each one is a single click (Wine pairs two quick clicks into a double click even on
// two different windows).
bool ClickAt(POINT pt, bool right = false) {
  static DWORD s_dwLastClick = 0;
  const DWORD dwGap = GetDoubleClickTime() + 50;
  if (s_dwLastClick != 0 && GetTickCount() - s_dwLastClick < dwGap) Sleep(dwGap - (GetTickCount() - s_dwLastClick));
  if (!MoveMouseTo(pt)) return false;
  INPUT in[2] = {};
  in[0].type = INPUT_MOUSE;
  in[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  in[1].type = INPUT_MOUSE;
  in[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  const bool bSent = SendInput(2, in, sizeof(INPUT)) == 2;
  s_dwLastClick = GetTickCount();
  return bSent;
}

POINT CentreOf(HWND hwnd) {
  RECT rc{};
  GetWindowRect(hwnd, &rc);
  return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// A picture for a person to look at, once the windows of the program have painted.
void SavePicture(const std::string& name, DWORD pid) {
  // Popups last: Wine paints a window that is redrawn over the popups in front of it.
  for (int pass = 0; pass < 2; ++pass) {
    for (HWND h : e2e::FindTopWindows(nullptr, nullptr, pid)) {
      if (IsWindowVisible(h) && (e2e::ClassNameOf(h) == TOOLTIPS_CLASSA) == (pass == 1)) {
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      }
    }
  }
  const std::string folder = e2e::LogFolder() + "ship-screens\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  e2e::SaveScreenshot(folder + name + ".bmp");
}

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_folder = e2e::MakeFreshFolder(std::string("ship.help.") + info->name());
    ASSERT_FALSE(m_folder.empty());
    ASSERT_TRUE(e2e::CopyProductFiles({"tavrin.exe", "Tavrin.chm"}, m_folder));
    ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FindTopWindows(kMainClass, nullptr).empty(); }));
  }
  void TearDown() override {
    if (m_program.IsRunning()) {
      for (HWND h : e2e::FindTopWindows(nullptr, nullptr, m_program.Pid())) PostMessageA(h, WM_CLOSE, 0, 0);
      if (!m_program.WaitForExit(5000)) m_program.Terminate();
    }
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
  }

  HWND StartProgram() {
    EXPECT_TRUE(m_program.Start(m_folder + "tavrin.exe", {}, m_folder)) << m_program.Error();
    HWND hMain = e2e::WaitForWindow(kMainClass, nullptr, e2e::kDefaultTimeoutMs, m_program.Pid());
    EXPECT_NE(hMain, nullptr);
    EXPECT_TRUE(m_program.WaitForIdle());
    return hMain;
  }

  HWND OpenAbout(HWND hMain) {
    EXPECT_TRUE(e2e::PostCommand(hMain, kAbout));
    HWND hAbout = e2e::WaitForWindow("#32770", "About Tavrin", e2e::kDefaultTimeoutMs, m_program.Pid());
    EXPECT_NE(hAbout, nullptr);
    if (hAbout != nullptr) {
      EXPECT_TRUE(e2e::Activate(hAbout));
    }
    return hAbout;
  }

  // The texts of the program's visible popups, once one shows.
  std::vector<std::string> WaitForPopupTexts() {
    std::vector<std::string> texts;
    e2e::WaitUntil([&] {
      texts = ToolTexts(VisibleTooltipsOf(m_program.Pid()));
      return !texts.empty();
    });
    return texts;
  }

  // The right-click menu of a control, once it shows. Under a loaded Wine desktop a right
  // click now and then raises no menu at all (no WM_CONTEXTMENU reaches the dialog); a second
  // click is made then, and noted.
  HWND OpenContextMenuOf(HWND hControl) {
    HWND hMenu = nullptr;
    auto menuShown = [&] {
      for (HWND h : e2e::FindTopWindows("#32768", nullptr, m_program.Pid())) {
        if (IsWindowVisible(h)) hMenu = h;
      }
      return hMenu != nullptr;
    };
    for (int attempt = 0; attempt < 2 && hMenu == nullptr; ++attempt) {
      if (attempt > 0) {
        const POINT pt = CentreOf(hControl);
        std::printf("note: no menu after a right click; window under the mouse: %s\n",
                    e2e::ClassNameOf(WindowFromPoint(pt)).c_str());
      }
      if (!ClickAt(CentreOf(hControl), true)) return nullptr;
      e2e::WaitUntil(menuShown, 5000);
    }
    return hMenu;
  }

  e2e::Process m_program;
  std::string m_folder;
};

TEST_F(HelpTest, F1InTheMainWindowAndHelpContentsOpenTheHelpFile) {
  const HWND hMain = StartProgram();
  ASSERT_NE(hMain, nullptr);
  ASSERT_TRUE(e2e::Activate(hMain));
  ASSERT_TRUE(e2e::PressKey(VK_F1));
  HWND hHelp = e2e::WaitForWindow("HH Parent", nullptr, e2e::kDefaultTimeoutMs, m_program.Pid());
  ASSERT_NE(hHelp, nullptr);
  EXPECT_EQ(e2e::TextOf(hHelp), "Tavrin Help");
  SavePicture("help-viewer", m_program.Pid());
  PostMessageA(hHelp, WM_CLOSE, 0, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hHelp));

  ASSERT_TRUE(e2e::PostCommand(hMain, kHelpContents));
  hHelp = e2e::WaitForWindow("HH Parent", nullptr, e2e::kDefaultTimeoutMs, m_program.Pid());
  ASSERT_NE(hHelp, nullptr);
  EXPECT_EQ(e2e::TextOf(hHelp), "Tavrin Help");
  PostMessageA(hHelp, WM_CLOSE, 0, 0);
}

TEST_F(HelpTest, WithoutTheHelpFileNothingOpensAndNothingBlocks) {
  ASSERT_TRUE(DeleteFileA((m_folder + "Tavrin.chm").c_str()));
  const HWND hMain = StartProgram();
  ASSERT_NE(hMain, nullptr);
  ASSERT_TRUE(e2e::Activate(hMain));
  ASSERT_TRUE(e2e::PressKey(VK_F1));
  ASSERT_TRUE(e2e::SendWithTimeout(hMain, WM_NULL, 0, 0));
  EXPECT_TRUE(e2e::FindTopWindows("HH Parent", nullptr, m_program.Pid()).empty());
  EXPECT_EQ(e2e::VisibleWindowsOf(m_program.Pid()).size(), 1u);
}

TEST_F(HelpTest, AboutBoxShowsProductVersionAndMakerAndItsLinksOpenTheAddresses) {
  ASSERT_TRUE(CopyFileA((e2e::TestFolder() + "recorder.exe").c_str(), (m_folder + "browser.exe").c_str(), FALSE));
  SchemeRecorder https("https", m_folder + "browser.exe");
  SchemeRecorder mailto("mailto", m_folder + "browser.exe");
  ASSERT_TRUE(https.Ok() && mailto.Ok());
  const HWND hMain = StartProgram();
  ASSERT_NE(hMain, nullptr);
  const HWND hAbout = OpenAbout(hMain);
  ASSERT_NE(hAbout, nullptr);
  SavePicture("about-box", m_program.Pid());

  // Texts read from the child windows, as another program sees them.
  std::vector<std::string> texts;
  for (HWND h = GetWindow(hAbout, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    texts.push_back(e2e::TextOf(h));
  }
  auto has = [&](const std::string& text) {
    for (const std::string& t : texts) {
      if (t == text) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("Tavrin 1.01"));
  EXPECT_TRUE(has("Brellic"));
  EXPECT_TRUE(has("OK"));
  const HWND hMail = GetDlgItem(hAbout, 241);
  const HWND hWeb = GetDlgItem(hAbout, 242);
  ASSERT_NE(hMail, nullptr);
  ASSERT_NE(hWeb, nullptr);
  EXPECT_EQ(e2e::TextOf(hMail), "support@brellic.com");
  EXPECT_EQ(e2e::TextOf(hWeb), "www.brellic.com/tavrin");
  // The links shrink to their text, so that the hand shows only over the text.
  RECT rcMail{};
  RECT rcFrame{};
  GetWindowRect(hMail, &rcMail);
  GetWindowRect(hAbout, &rcFrame);
  EXPECT_LT(rcMail.right - rcMail.left, (rcFrame.right - rcFrame.left) / 3);
  // The OK button stands in the middle of the box.
  RECT rcOk{};
  GetWindowRect(GetDlgItem(hAbout, 2), &rcOk);
  // (measured, like the box does it, on the window's width: within its border)
  EXPECT_LE(std::abs((rcOk.left + rcOk.right) / 2 - (rcFrame.left + rcFrame.right) / 2),
            GetSystemMetrics(SM_CXDLGFRAME) + 2);

  // Each link opens its own address (a shell may start a handler more than once for one open).
  auto opened = [&](const char* address) {
    for (const std::string& line : executor_test::RecordedCommandLines(m_folder + "browser.log")) {
      if (line.find(address) != std::string::npos) return true;
    }
    return false;
  };
  // Under a loaded Wine desktop a click now and then reaches no window; one more is made
  // then, and noted.
  auto clickUntilOpened = [&](HWND hLink, const char* address) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt > 0) std::printf("note: a click on %s opened nothing; clicked once more\n", address);
      if (!ClickAt(CentreOf(hLink))) return false;
      if (e2e::WaitUntil([&] { return opened(address); }, 7000)) return true;
    }
    return false;
  };
  EXPECT_TRUE(clickUntilOpened(hWeb, "\"https://www.brellic.com/tavrin/\""));
  EXPECT_FALSE(opened("mailto:"));
  EXPECT_TRUE(clickUntilOpened(hMail, "\"mailto:support@brellic.com?subject=Tavrin\""));

  // OK closes the box; a second opening builds it again.
  ASSERT_TRUE(e2e::Activate(hAbout));
  ASSERT_TRUE(e2e::PressKey(VK_RETURN));
  ASSERT_TRUE(e2e::WaitForWindowGone(hAbout));
  const HWND hAgain = OpenAbout(hMain);
  ASSERT_NE(hAgain, nullptr);
  EXPECT_EQ(e2e::TextOf(GetDlgItem(hAgain, 241)), "support@brellic.com");
}

TEST_F(HelpTest, F1AndWhatsThisOnAControlShowItsTextInAPopupAndAClickEndsIt) {
  const HWND hMain = StartProgram();
  ASSERT_NE(hMain, nullptr);
  const HWND hAbout = OpenAbout(hMain);
  ASSERT_NE(hAbout, nullptr);
  const HWND hOk = GetDlgItem(hAbout, 2);
  ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == hAbout; }));

  // F1 on the focused OK button.
  ASSERT_TRUE(e2e::PressKey(VK_F1));
  auto texts = WaitForPopupTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], kOkHelpText);
  SavePicture("context-help-popup", m_program.Pid());
  // The popup stands at the control and blocks nothing: the box still answers.
  const auto popups = VisibleTooltipsOf(m_program.Pid());
  ASSERT_EQ(popups.size(), 1u);
  RECT rcPopup{};
  RECT rcOk{};
  GetWindowRect(popups[0], &rcPopup);
  GetWindowRect(hOk, &rcOk);
  EXPECT_LT(std::abs(rcPopup.top - rcOk.bottom), 40);
  EXPECT_TRUE(e2e::SendWithTimeout(hAbout, WM_NULL, 0, 0));
  // The next key press ends it.
  ASSERT_TRUE(e2e::PressKey(VK_SHIFT));
  EXPECT_TRUE(e2e::WaitUntil([&] { return VisibleTooltipsOf(m_program.Pid()).empty(); }));

  // The right-click menu of the control: its one item, "What's This?", shows the same text.
  ASSERT_NE(OpenContextMenuOf(hOk), nullptr);
  SavePicture("whats-this-menu", m_program.Pid());
  ASSERT_TRUE(e2e::PressKey('W'));
  texts = WaitForPopupTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], kOkHelpText);
  // A click ends it (on the product name, which does nothing of its own).
  ASSERT_TRUE(ClickAt(CentreOf(FindWindowExA(hAbout, nullptr, "Static", "Tavrin 1.01"))));
  EXPECT_TRUE(e2e::WaitUntil([&] { return VisibleTooltipsOf(m_program.Pid()).empty(); }));
}

TEST_F(HelpTest, AControlWithoutATopicShowsNothing) {
  const HWND hMain = StartProgram();
  ASSERT_NE(hMain, nullptr);
  const HWND hAbout = OpenAbout(hMain);
  ASSERT_NE(hAbout, nullptr);
  // The product name has no topic: neither a menu nor a popup.
  const HWND hName = FindWindowExA(hAbout, nullptr, "Static", "Tavrin 1.01");
  ASSERT_NE(hName, nullptr);
  ASSERT_TRUE(ClickAt(CentreOf(hName), true));
  ASSERT_TRUE(e2e::SendWithTimeout(hAbout, WM_NULL, 0, 0));
  // A menu would be up by now; when nothing comes there is no state to wait for.
  Sleep(300);
  for (HWND h : e2e::FindTopWindows("#32768", nullptr, m_program.Pid())) EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_TRUE(VisibleTooltipsOf(m_program.Pid()).empty());
}

// Windows' WinHelp takes the control table itself (HELP_WM_HELP, HELP_CONTEXTMENU); Wine's
// refuses both, and the program then asks for the control's topic as a popup.
TEST_F(HelpTest, WithTheWinHelpFileTheRequestGoesToWinHelp) {
  ASSERT_TRUE(e2e::WriteFileBytes(m_folder + "tavrin_contexthelp.hlp", std::string("?_\x03\x00", 4)));
  e2e::WinHelpRecorder winhelp;
  ASSERT_TRUE(winhelp.Ok());
  const HWND hMain = StartProgram();
  ASSERT_NE(hMain, nullptr);
  const HWND hAbout = OpenAbout(hMain);
  ASSERT_NE(hAbout, nullptr);
  ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == hAbout; }));
  ASSERT_TRUE(e2e::PressKey(VK_F1));
  ASSERT_TRUE(e2e::WaitUntil([&] { return winhelp.Requests().size() == 1; }));
  // The help window may have taken the front.
  ASSERT_TRUE(e2e::Activate(hAbout));
  ASSERT_NE(OpenContextMenuOf(GetDlgItem(hAbout, 2)), nullptr);
  ASSERT_TRUE(e2e::PressKey('W'));
  ASSERT_TRUE(e2e::WaitUntil([&] { return winhelp.Requests().size() == 2; }));
  // The OK button (id 2) has topic 1021.
  for (const auto& request : winhelp.Requests()) {
    EXPECT_EQ(request.command, HELP_CONTEXTPOPUP);
    EXPECT_EQ(request.data, 1021);
    std::string file = request.file;
    CharLowerBuffA(file.data(), static_cast<DWORD>(file.size()));
    std::string expected = m_folder + "tavrin_contexthelp.hlp";
    CharLowerBuffA(expected.data(), static_cast<DWORD>(expected.size()));
    EXPECT_EQ(file, expected);
  }
  // No popup of the program's own.
  EXPECT_TRUE(VisibleTooltipsOf(m_program.Pid()).empty());
}

// The text of a help topic as the program holds it: string 20000 + topic of tavrin.exe.
std::string TopicText(const std::string& exe, int topic) {
  HMODULE hModule = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (hModule == nullptr) return {};
  char sz[1024] = {};
  const int n = LoadStringA(hModule, static_cast<UINT>(20000 + topic), sz, sizeof sz);
  FreeLibrary(hModule);
  return n > 0 ? std::string(sz, static_cast<std::size_t>(n)) : std::string();
}

TEST_F(HelpTest, EveryTopicOfTheDialogsAndPagesHasAText) {
  // The topics of the wizard's and the sheet's pages, the Change Icon dialog (1000 to 1021)
  // and the action types' settings pages (1022 to 1083).
  for (int topic = 1000; topic <= 1083; ++topic) {
    EXPECT_GT(TopicText(m_folder + "tavrin.exe", topic).size(), 20u) << "topic " << topic;
  }
}

// Help on controls of the real pages: F1 on a wizard page, on a property sheet page and in the
// Change Icon dialog shows that control's topic; a control without a topic shows nothing.
class PageHelpTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    if (HasFatalFailure()) return;
    char szPath[MAX_PATH] = {};
    ASSERT_EQ(MakeDataFilePath((m_folder + "tavrin.exe").c_str(), executor_test::UserName().c_str(), szPath,
                               sizeof szPath),
              1);
    const auto bytes = BuildDataFile({{"Notepad", 1, MOD_CONTROL | MOD_ALT, 'N', GUID_STARTPROGRAM,
                                       EncodeStartProgram(0, "C:\\windows\\notepad.exe", "")}});
    ASSERT_TRUE(e2e::WriteFileBytes(szPath, std::string(bytes.begin(), bytes.end())));
    m_hMain = StartProgram();
    ASSERT_NE(m_hMain, nullptr);
  }

  // F1 on a control given the focus, and the popup's text once it shows.
  std::string HelpOnFocusedControl(HWND hControl, const char* lpszPicture = nullptr) {
    HWND hRoot = GetAncestor(hControl, GA_ROOT);
    EXPECT_TRUE(e2e::Activate(hRoot));
    // The focus moves within the dialog as the Tab key would move it.
    SendMessageA(GetParent(hControl), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hControl), TRUE);
    e2e::WaitUntil([&] {
      GUITHREADINFO gti{};
      gti.cbSize = sizeof gti;
      return GetGUIThreadInfo(GetWindowThreadProcessId(hRoot, nullptr), &gti) && gti.hwndFocus == hControl;
    });
    EXPECT_TRUE(e2e::PressKey(VK_F1));
    const auto texts = WaitForPopupTexts();
    // The popup stands in front of the dialog it explains.
    for (HWND hPopup : VisibleTooltipsOf(m_program.Pid())) {
      bool bAbove = false;
      for (HWND h = GetWindow(hPopup, GW_HWNDNEXT); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h == hRoot) bAbove = true;
      }
      EXPECT_TRUE(bAbove) << "the popup is behind its dialog";
    }
    if (lpszPicture != nullptr) SavePicture(lpszPicture, m_program.Pid());
    // Ends the popup for the next step.
    EXPECT_TRUE(e2e::PressKey(VK_SHIFT));
    e2e::WaitUntil([&] { return VisibleTooltipsOf(m_program.Pid()).empty(); });
    return texts.size() == 1 ? texts[0] : std::string("<") + std::to_string(texts.size()) + " popups>";
  }

  static HWND Page(HWND hSheet) { return reinterpret_cast<HWND>(SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

  std::string Topic(int topic) { return TopicText(m_folder + "tavrin.exe", topic); }

  HWND m_hMain = nullptr;
};

TEST_F(PageHelpTest, WizardPageSheetPageAndChangeIconDialogShowTheirControlsTopics) {
  // The wizard's Action page: the tree of actions (control 247, topic 1000).
  ASSERT_TRUE(e2e::PostCommand(m_hMain, 202));
  HWND hWizard = e2e::WaitForWindow("#32770", "Keyboard Shortcut Wizard", e2e::kDefaultTimeoutMs, m_program.Pid());
  ASSERT_NE(hWizard, nullptr);
  HWND hTree = nullptr;
  ASSERT_TRUE(e2e::WaitUntil([&] { return (hTree = GetDlgItem(Page(hWizard), 247)) != nullptr; }));
  EXPECT_EQ(HelpOnFocusedControl(hTree, "context-help-wizard"), Topic(1000));
  PostMessageA(hWizard, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hWizard));

  // The property sheet of the shortcut: the name box of its General page (2012, topic 1010).
  ASSERT_TRUE(e2e::Activate(m_hMain));
  // The first item focused (Home), then File > Properties.
  ASSERT_TRUE(e2e::PressKey(VK_HOME));
  ASSERT_TRUE(e2e::WaitUntil([&] {
    return (e2e::ListViewItemState(FindWindowExA(m_hMain, nullptr, "SysListView32", nullptr), 0, LVIS_FOCUSED) &
            LVIS_FOCUSED) != 0;
  }));
  ASSERT_TRUE(e2e::PostCommand(m_hMain, 205));
  HWND hSheet = e2e::WaitForWindow("#32770", "Notepad", e2e::kDefaultTimeoutMs, m_program.Pid(), true);
  ASSERT_NE(hSheet, nullptr);
  HWND hName = nullptr;
  ASSERT_TRUE(e2e::WaitUntil([&] { return (hName = GetDlgItem(Page(hSheet), 2012)) != nullptr; }));
  EXPECT_EQ(HelpOnFocusedControl(hName), Topic(1010));

  // The Keys page's "More Info" link has no topic (-1): neither a menu nor a popup.
  PostMessageA(hSheet, PSM_SETCURSEL, 1, 0);
  HWND hMoreInfo = nullptr;
  ASSERT_TRUE(e2e::WaitUntil([&] { return (hMoreInfo = GetDlgItem(Page(hSheet), 2003)) != nullptr; }));
  ASSERT_TRUE(e2e::Activate(hSheet));
  ASSERT_TRUE(ClickAt(CentreOf(hMoreInfo), true));
  ASSERT_TRUE(e2e::SendWithTimeout(hSheet, WM_NULL, 0, 0));
  Sleep(300);  // a menu would be up by now
  for (HWND h : e2e::FindTopWindows("#32768", nullptr, m_program.Pid())) EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_TRUE(VisibleTooltipsOf(m_program.Pid()).empty());

  // The Change Icon dialog from the General page: the icon list (1031, topic 1015).
  PostMessageA(hSheet, PSM_SETCURSEL, 0, 0);
  HWND hGeneral = nullptr;
  ASSERT_TRUE(e2e::WaitUntil([&] { return (hGeneral = Page(hSheet)) != nullptr && GetDlgItem(hGeneral, 2015) != nullptr; }));
  PostMessageA(GetDlgItem(hGeneral, 2015), BM_CLICK, 0, 0);
  HWND hChangeIcon = e2e::WaitForWindow("#32770", "Change Icon", e2e::kDefaultTimeoutMs, m_program.Pid());
  ASSERT_NE(hChangeIcon, nullptr);
  HWND hList = GetDlgItem(hChangeIcon, 1031);
  ASSERT_NE(hList, nullptr);
  EXPECT_EQ(HelpOnFocusedControl(hList, "context-help-change-icon"), Topic(1015));
  // Its OK button has the shared topic of OK (1, topic 1020).
  EXPECT_EQ(HelpOnFocusedControl(GetDlgItem(hChangeIcon, IDOK)), Topic(1020));
  PostMessageA(hChangeIcon, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hChangeIcon));
  PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
}

}  // namespace
