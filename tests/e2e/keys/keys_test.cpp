// The Keys page with the settings program's own start-up running in this process (its data
// file open and mapped), hosted in a wizard and a property sheet of the system's control:
// the rating of a combination, who holds a key in use, the capture box, and the executor's
// hot keys let go of exactly while the capture box has the focus.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "program.h"
#include "settings/psheet.h"
#include "settings/settings.h"
#include "sheet_host.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/win/records.h"
#include "store/win/records_seam.h"

using sheet_test::HostedPage;
using sheet_test::SheetHost;

namespace {

constexpr char kKey[] = "Software\\Brellic\\Tavrin";
constexpr char kExecutorName[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
constexpr int kNext = 0x3024;
constexpr int kBack = 0x3023;

constexpr int kCaptureBox = 2001;
constexpr int kStatus = 2002;
constexpr int kMoreInfo = 2003;
constexpr int kWin = 2005, kControl = 2006, kAlt = 2007, kShift = 2008;
constexpr int kKeyList = 2010;

constexpr char kUsable[] = "This shortcut key can be used";
constexpr char kInUse[] = "ALREADY IN USE";
constexpr char kNotRecommended[] = "NOT RECOMMENDED";

settings_test::TestRecord Record(const char* lpszName, std::uint32_t dwEnabled, UINT uMods, UINT uKey) {
  settings_test::TestRecord stRecord;
  stRecord.name = lpszName;
  stRecord.enabled = dwEnabled;
  stRecord.modifiers = uMods;
  stRecord.virtualKey = uKey;
  stRecord.type = GUID_STARTPROGRAM;
  stRecord.actionData = EncodeStartProgram(0, "notepad.exe", "");
  return stRecord;
}

// Two shortcuts: an enabled one and a disabled one.
std::vector<settings_test::TestRecord> TwoRecords() {
  return {Record("Start Notepad", 1, MOD_CONTROL | MOD_ALT, 'N'), Record("Old Backup", 0, MOD_CONTROL | MOD_ALT, 'B')};
}

// True when another program holds this combination. The probe holds the key for a moment
// itself: it is made only once the executor has nothing to do (see Settle), never polled
// while the executor may be registering, which would make the executor's registration fail.
bool IsTaken(UINT uMods, UINT uKey) {
  if (RegisterHotKey(nullptr, 0x7300, uMods, uKey)) {
    UnregisterHotKey(nullptr, 0x7300);
    return false;
  }
  return true;
}

// The number of pixels of a window, as the screen shows it, whose colour is close to `cr`.
int PixelsNear(HWND hWnd, COLORREF cr) {
  RECT rc{};
  GetWindowRect(hWnd, &rc);
  HDC hdc = GetDC(nullptr);
  int n = 0;
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) {
      const COLORREF px = GetPixel(hdc, x, y);
      if (std::abs(GetRValue(px) - GetRValue(cr)) < 60 && std::abs(GetGValue(px) - GetGValue(cr)) < 60 &&
          std::abs(GetBValue(px) - GetBValue(cr)) < 60) {
        ++n;
      }
    }
  }
  ReleaseDC(nullptr, hdc);
  return n;
}

// The weight of the font a control draws with.
LONG FontWeightOf(HWND hWnd) {
  LOGFONTA stFont{};
  HFONT hFont = reinterpret_cast<HFONT>(SendMessageA(hWnd, WM_GETFONT, 0, 0));
  if (hFont == nullptr || GetObjectA(hFont, sizeof stFont, &stFont) == 0) return 0;
  return stFont.lfWeight;
}

HWND FocusOf(HWND hWnd) {
  GUITHREADINFO stInfo{};
  stInfo.cbSize = sizeof stInfo;
  return GetGUIThreadInfo(GetWindowThreadProcessId(hWnd, nullptr), &stInfo) ? stInfo.hwndFocus : nullptr;
}

// One key as the keyboard sends it; bExtended for the separate cursor block.
bool SendKey(WORD vk, bool bExtended) {
  INPUT inputs[2] = {};
  for (int i = 0; i < 2; ++i) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = vk;
    inputs[i].ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    inputs[i].ki.dwFlags = (bExtended ? KEYEVENTF_EXTENDEDKEY : 0u) | (i == 1 ? KEYEVENTF_KEYUP : 0u);
  }
  return SendInput(2, inputs, sizeof(INPUT)) == 2;
}

// A left click at a point of the screen. The point goes with the click itself: a pointer
// moved by SetCursorPos alone can be moved back by a motion the display reports late.
bool ClickAt(int x, int y) {
  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  if (cx < 2 || cy < 2) return false;
  INPUT inputs[2] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(x, 65535, cx - 1);
    input.mi.dy = MulDiv(y, 65535, cy - 1);
  }
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
  return SendInput(2, inputs, sizeof(INPUT)) == 2;
}

class KeysPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey));
    m_dataPath = settings_test::DataFilePath();
    ASSERT_FALSE(m_dataPath.empty());
    ASSERT_TRUE(settings_test::WriteFile(m_dataPath, settings_test::BuildDataFile(TwoRecords())));
    ASSERT_TRUE(m_program.Start());
  }
  void TearDown() override {
    m_host.Close();
    if (m_program.Running()) m_program.Stop();
    StopExecutor();
    if (g_lpstRecordToEdit) HeapFree(GetProcessHeap(), 0, g_lpstRecordToEdit);
    g_lpstRecordToEdit = nullptr;
    DeleteFileA(m_dataPath.c_str());
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  }

  // A new shortcut's wizard at its Keys page (a settings page before it, a page after it).
  void OpenWizard() {
    g_lpstRecordToEdit = static_cast<HOTKEY_RECORD*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(HOTKEY_RECORD)));
    g_bIsWizard = TRUE;
    g_nRecordToEditIndex = -1;
    g_uActionSettingsPage = 0;
    ASSERT_TRUE(m_host.Open(true, {HostedPage{0, nullptr, 0, "Settings"}, HostedPage{246, KeysPageProc, 0, "Keys"},
                                   HostedPage{0, nullptr, 0, "Name"}},
                            "Keyboard Shortcut Wizard"));
    m_host.Press(PSBTN_NEXT);
    ASSERT_TRUE(m_host.WaitForPage(1));
  }
  // The property sheet of record `dwRecord`, at its Keys page.
  void OpenSheet(DWORD dwRecord) {
    g_lpstRecordToEdit = static_cast<HOTKEY_RECORD*>(HeapAlloc(GetProcessHeap(), 0, sizeof(HOTKEY_RECORD)));
    std::memcpy(g_lpstRecordToEdit, GetRecordByNumber(dwRecord), sizeof(HOTKEY_RECORD));
    g_bIsWizard = FALSE;
    g_nRecordToEditIndex = static_cast<int>(dwRecord);
    ASSERT_TRUE(m_host.Open(false, {HostedPage{246, KeysPageProc, 0}, HostedPage{0, nullptr, 0}}, "Shortcut"));
  }

  HWND Page() const { return m_host.CurrentPage(); }
  // Returns once the sheet's thread has finished what it was doing (a focus change with its
  // synchronous requests to the executor). A sent message would not do: the thread handles
  // one while it waits for the executor's answer. A posted one is read only in the sheet's
  // loop: the capture box's text limit, which nothing uses (its text is only ever set), is
  // set by a posted message and read back.
  void Settle() const {
    HWND hBox = GetDlgItem(Page(), kCaptureBox);
    ASSERT_NE(hBox, nullptr);
    const auto uLimit = static_cast<UINT>(SendMessageA(hBox, EM_GETLIMITTEXT, 0, 0));
    const UINT uMark = uLimit == 4321 ? 4322 : 4321;
    PostMessageA(hBox, EM_SETLIMITTEXT, uMark, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return static_cast<UINT>(SendMessageA(hBox, EM_GETLIMITTEXT, 0, 0)) == uMark; }));
  }
  std::string Status() const { return m_host.Text(kStatus); }
  std::string Capture() const { return m_host.Text(kCaptureBox); }
  bool Checked(int nId) const { return SendMessageA(m_host.Control(nId), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  UINT CheckedModifiers() const {
    return (Checked(kWin) ? MOD_WIN : 0u) | (Checked(kControl) ? MOD_CONTROL : 0u) | (Checked(kAlt) ? MOD_ALT : 0u) |
           (Checked(kShift) ? MOD_SHIFT : 0u);
  }
  std::string SelectedKey() const {
    const LRESULT lSel = SendMessageA(m_host.Control(kKeyList), LB_GETCURSEL, 0, 0);
    if (lSel < 0) return {};
    char szText[64] = {};
    SendMessageA(m_host.Control(kKeyList), LB_GETTEXT, static_cast<WPARAM>(lSel), reinterpret_cast<LPARAM>(szText));
    return szText;
  }
  int KeyIndex(const char* lpszName) const {
    return static_cast<int>(
        SendMessageA(m_host.Control(kKeyList), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(lpszName)));
  }

  // Where a control of the page sits, in pixels of the page's client area, and where the
  // dialog units (x, y) of the page are.
  POINT ControlPosition(int nId) const {
    RECT rc{};
    GetWindowRect(m_host.Control(nId), &rc);
    POINT pt{rc.left, rc.top};
    ScreenToClient(Page(), &pt);
    return pt;
  }
  POINT DialogUnits(int x, int y) const {
    RECT rc{x, y, x, y};
    MapDialogRect(Page(), &rc);
    return POINT{rc.left, rc.top};
  }
  // A control's place of the template (x, y) moved by (dx, dy) dialog units, each turned
  // into pixels on its own as the page moves its controls.
  POINT MovedPosition(int x, int y, int dx, int dy) const {
    const POINT pt = DialogUnits(x, y);
    const POINT d = DialogUnits(dx, dy);
    return POINT{pt.x + d.x, pt.y + d.y};
  }

  // Ticks the boxes and picks the key from the list, as the user does with the mouse.
  void Choose(UINT uMods, const char* lpszKey) {
    const std::pair<int, UINT> boxes[] = {{kWin, MOD_WIN}, {kControl, MOD_CONTROL}, {kAlt, MOD_ALT}, {kShift, MOD_SHIFT}};
    for (const auto& [nId, uBit] : boxes) {
      if (Checked(nId) != ((uMods & uBit) != 0)) SendMessageA(m_host.Control(nId), BM_CLICK, 0, 0);
    }
    const int iKey = KeyIndex(lpszKey);
    ASSERT_GE(iKey, 0) << lpszKey;
    SendMessageA(m_host.Control(kKeyList), LB_SETCURSEL, static_cast<WPARAM>(iKey), 0);
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(kKeyList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(m_host.Control(kKeyList)));
  }

  // Gives a control the keyboard focus, with the sheet in front. The sheet may get the
  // activation (and put the focus back where it was) only after it is already in front: the
  // focus is set again until it stays.
  void FocusControl(int nId) {
    ASSERT_TRUE(e2e::Activate(m_host.Sheet()));
    ASSERT_TRUE(e2e::WaitUntil([&] {
      HWND hControl = m_host.Control(nId);
      if (hControl != nullptr && FocusOf(m_host.Sheet()) == hControl) return true;
      SendMessageA(m_host.Sheet(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hControl), TRUE);
      return false;
    })) << "focus on " << e2e::ClassNameOf(FocusOf(m_host.Sheet())) << " " << GetDlgCtrlID(FocusOf(m_host.Sheet()))
        << " control " << m_host.Control(nId) << " focus " << FocusOf(m_host.Sheet()) << " page " << Page();
  }
  void FocusCaptureBox() { FocusControl(kCaptureBox); }
  void FocusKeyList() { FocusControl(kKeyList); }

  // The "More Info" balloon's text, after a click on the link.
  std::string BalloonText() {
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(kMoreInfo, STN_CLICKED), reinterpret_cast<LPARAM>(m_host.Control(kMoreInfo)));
    HWND hTip = nullptr;
    e2e::WaitUntil([&] {
      for (HWND hWnd : e2e::FindTopWindows(TOOLTIPS_CLASSA, nullptr, GetCurrentProcessId())) {
        // A child cannot own a window: the page's sheet owns the balloon.
        if (GetWindow(hWnd, GW_OWNER) == m_host.Sheet() && IsWindowVisible(hWnd)) hTip = hWnd;
      }
      return hTip != nullptr;
    });
    if (hTip == nullptr) return "(no balloon)";
    // Wine hands out at most 80 characters of a tool's text in the ANSI form.
    static wchar_t wszText[2048];
    std::memset(wszText, 0, sizeof wszText);
    TOOLINFOW stTool{};
    stTool.cbSize = TTTOOLINFOW_V1_SIZE;
    stTool.hwnd = Page();
    stTool.uId = reinterpret_cast<UINT_PTR>(m_host.Control(kStatus));
    stTool.lpszText = wszText;
    SendMessageW(hTip, TTM_GETTEXTW, std::size(wszText), reinterpret_cast<LPARAM>(&stTool));
    char szText[2048] = {};
    WideCharToMultiByte(CP_ACP, 0, wszText, -1, szText, sizeof szText, nullptr, nullptr);
    return szText;
  }
  std::string FirstLine(const std::string& text) const { return text.substr(0, text.find('\n')); }

  HWND StartExecutor() {
    const std::string exe = settings_test::Folder() + "tavrexec.exe";
    if (!CopyFileA((settings_test::ProductFolder() + "tavrexec.exe").c_str(), exe.c_str(), FALSE)) return nullptr;
    if (!m_executor.Start(exe)) return nullptr;
    return e2e::WaitForWindow(kExecutorName, kExecutorName, e2e::kDefaultTimeoutMs, m_executor.Pid());
  }
  void StopExecutor() {
    if (!m_executor.IsRunning()) return;
    for (HWND hWnd : e2e::FindTopWindows(kExecutorName, kExecutorName, m_executor.Pid())) PostMessageA(hWnd, WM_CLOSE, 0, 0);
    m_executor.WaitForExit(e2e::kDefaultTimeoutMs, nullptr);
    DeleteFileA((settings_test::Folder() + "tavrexec.exe").c_str());
  }

  settings_test::Program m_program;
  e2e::Process m_executor;
  SheetHost m_host;
  std::string m_dataPath;
};

// ---- rating ---------------------------------------------------------------------------------

// The key list: 113 keys in the page's order, each under its name.
std::vector<std::string> ExpectedKeyList() {
  std::vector<std::string> keys;
  for (char c = 'A'; c <= 'Z'; ++c) keys.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
  keys.emplace_back("Esc");
  for (int i = 1; i <= 12; ++i) keys.push_back("F" + std::to_string(i));
  for (const char* name : {"Print Screen", "Scroll Lock", "Pause", "Insert", "Delete", "Home", "End", "Page Up",
                           "Page Down", "Left Arrow", "Up Arrow", "Right Arrow", "Down Arrow"}) {
    keys.emplace_back(name);
  }
  for (int i = 0; i <= 9; ++i) keys.push_back("Num " + std::to_string(i));
  for (const char* name : {"Num Lock", "Num /", "Num *", "Num -", "Num +", "Num .", "`", "Tab", "Caps Lock", "Spacebar",
                           "Applications key", "Enter", "Backspace", "-", "=", "\\", "[", "]", ";", "'", ",", ".", "/",
                           "Browser Back", "Browser Forward", "Browser Refresh", "Browser Stop", "Browser Search",
                           "Browser Favorites", "Browser Start and Home", "Volume Mute", "Volume Down", "Volume Up",
                           "Next Track", "Previous Track", "Stop Media", "Play/Pause Media", "Start Mail",
                           "Select Media", "My Computer", "Calculator"}) {
    keys.emplace_back(name);
  }
  return keys;
}

// Win + A opens Quick Settings on Windows 11: a new shortcut starts with Ctrl + Alt + Shift
// and the first letter, digit or function key that is free and rated usable.
TEST_F(KeysPageTest, ANewShortcutStartsWithFreeUsableKeysAndCanGoOn) {
  OpenWizard();
  EXPECT_FALSE(Checked(kWin));
  EXPECT_EQ(CheckedModifiers(), static_cast<UINT>(MOD_CONTROL | MOD_ALT | MOD_SHIFT));
  EXPECT_EQ(SelectedKey(), "A");
  EXPECT_EQ(Capture(), "Ctrl + Alt + Shift + A");
  EXPECT_EQ(Status(), kUsable);
  EXPECT_EQ(m_host.Text(kMoreInfo), "More Info");
  const std::vector<std::string> expected = ExpectedKeyList();
  ASSERT_EQ(expected.size(), 113u);
  EXPECT_EQ(e2e::ListBoxItems(m_host.Control(kKeyList)), expected);
  // The wizard of these common controls shows the controls where the template has them.
  const POINT ptBox = ControlPosition(kCaptureBox);
  const POINT ptExpected = DialogUnits(28, 22);
  EXPECT_EQ(ptBox.x, ptExpected.x);
  EXPECT_EQ(ptBox.y, ptExpected.y);
  EXPECT_TRUE(m_host.ButtonEnabled(kBack));
  EXPECT_TRUE(m_host.ButtonEnabled(kNext));
  sheet_test::SaveScreen("keys", "wizard-keys");
}

TEST_F(KeysPageTest, ANewShortcutSkipsKeysOfTheFileAndKeysAnotherProgramHolds) {
  m_program.Stop();
  ASSERT_TRUE(settings_test::WriteFile(
      m_dataPath, settings_test::BuildDataFile({Record("Has A", 0, MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'A')})));
  ASSERT_TRUE(m_program.Start());
  ASSERT_TRUE(RegisterHotKey(nullptr, 0x7302, MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'B'));
  OpenWizard();
  UnregisterHotKey(nullptr, 0x7302);
  EXPECT_EQ(Capture(), "Ctrl + Alt + Shift + C");
  EXPECT_EQ(Status(), kUsable);
}

// Combinations that current Windows keeps for itself may register and still never arrive:
// they are not recommended, and "More Info" says what Windows does with them.
TEST_F(KeysPageTest, KeysThatWindowsKeepsAreNotRecommendedAndTheBalloonNamesTheirUse) {
  OpenWizard();
  struct Case {
    UINT uMods;
    const char* key;
    const char* firstLine;
  };
  const Case cases[] = {
      {MOD_WIN, "V", "Windows uses Win + V for the clipboard history."},
      {MOD_WIN, "A", "Windows uses Win + A for Quick Settings."},
      {MOD_WIN, "L", "Windows uses Win + L for locking the computer."},
      {MOD_WIN, "7", "Windows uses Win + 7 for the programs pinned to the taskbar."},
      {MOD_WIN, "Tab", "Windows uses Win + Tab for Task View."},
      {MOD_WIN, ".", "Windows uses Win + . for the emoji panel."},
      {MOD_WIN | MOD_SHIFT, "S", "Windows uses Win + Shift + S for taking a screen clipping."},
      {MOD_WIN | MOD_CONTROL, "F4", "Windows uses Win + Ctrl + F4 for closing the virtual desktop."},
      {MOD_WIN | MOD_CONTROL, "Right Arrow", "Windows uses Win + Ctrl + Right Arrow for switching between virtual desktops."},
      {MOD_WIN | MOD_ALT, "R", "Windows uses Win + Alt + R for recording the screen."},
      {MOD_CONTROL | MOD_SHIFT, "Esc", "Windows uses Ctrl + Shift + Esc for Task Manager."},
      {MOD_CONTROL | MOD_ALT, "Delete", "Windows uses Ctrl + Alt + Delete for the security screen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Choose(c.uMods, c.key);
    // Wine reserves none of them, so each one registers: the table alone rates it.
    EXPECT_EQ(Status(), kNotRecommended);
    EXPECT_TRUE(m_host.ButtonEnabled(kNext));
    const std::string text = BalloonText();
    EXPECT_EQ(FirstLine(text), c.firstLine);
    EXPECT_NE(text.find("\"NOT RECOMMENDED\" status means"), std::string::npos) << text;
  }
  // Close relatives that Windows leaves alone.
  for (const Case& c : {Case{MOD_WIN, "F", ""}, Case{MOD_WIN | MOD_SHIFT, "V", ""}, Case{MOD_WIN | MOD_CONTROL, "V", ""},
                        Case{MOD_WIN, "Esc", ""}}) {
    SCOPED_TRACE(c.key);
    Choose(c.uMods, c.key);
    EXPECT_EQ(Status(), kUsable);
  }
  Choose(MOD_WIN, "V");
  sheet_test::SaveScreen("keys", "reserved-by-windows");
}

TEST_F(KeysPageTest, CombinationsThatGetInTheWayAreNotRecommendedButUsable) {
  OpenWizard();
  struct Case {
    UINT uMods;
    const char* key;
    const char* status;
  };
  const Case cases[] = {
      {MOD_ALT, "5", kUsable},
      {MOD_CONTROL, "5", kNotRecommended},
      {MOD_WIN, "Esc", kUsable},
      {MOD_CONTROL | MOD_SHIFT, "Esc", kNotRecommended},
      {MOD_CONTROL | MOD_SHIFT, "Home", kNotRecommended},
      {MOD_ALT, "Home", kUsable},
      {MOD_SHIFT, "Q", kNotRecommended},
      {0, "F1", kNotRecommended},
      {MOD_ALT, "F1", kUsable},
      {MOD_ALT, "Print Screen", kNotRecommended},
      {MOD_SHIFT, "Insert", kNotRecommended},
      {MOD_ALT, "Insert", kUsable},
      {MOD_CONTROL, "Delete", kUsable},
      {MOD_SHIFT, "Page Down", kNotRecommended},
      {MOD_CONTROL | MOD_SHIFT, "Left Arrow", kNotRecommended},
      {MOD_CONTROL | MOD_ALT, "Left Arrow", kUsable},
      {MOD_SHIFT, ";", kNotRecommended},
      {MOD_SHIFT, "`", kNotRecommended},
      {MOD_CONTROL, "`", kUsable},
      {MOD_ALT, "Spacebar", kNotRecommended},
      {MOD_CONTROL, "Spacebar", kUsable},
      {MOD_CONTROL | MOD_SHIFT, "F5", kUsable},
      {MOD_ALT, "Applications key", kNotRecommended},
      {MOD_ALT, "Backspace", kNotRecommended},
      {0, "Num 4", kUsable},
      {0, "Pause", kUsable},
      {MOD_CONTROL | MOD_ALT, "Q", kUsable},
  };
  for (const Case& c : cases) {
    Choose(c.uMods, c.key);
    EXPECT_EQ(Status(), c.status) << "modifiers " << c.uMods << " key " << c.key;
    if (std::strcmp(c.status, kNotRecommended) == 0) {
      EXPECT_TRUE(m_host.ButtonEnabled(kNext)) << "not recommended does not block: " << c.key;
    }
  }
  Choose(MOD_CONTROL, "5");
  sheet_test::SaveScreen("keys", "not-recommended");
}

// The eleven punctuation keys, each under its name on the US layout: alone or with Shift they
// type a character, so those two are not recommended; and Win with comma, period, semicolon
// (and plus, the Magnifier's) are current Windows' own. With any other set of the four
// modifiers the key can be used.
TEST_F(KeysPageTest, PunctuationKeysAreNotRecommendedAloneAndWithShiftOnly) {
  OpenWizard();
  const char* const keys[] = {";", "=", ",", "-", ".", "/", "`", "[", "\\", "]", "'"};
  const std::string windowsOwn = ",.;=";
  for (const char* key : keys) {
    for (UINT uMods = 0; uMods <= (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN); ++uMods) {
      Choose(uMods, key);
      const bool bInTheWay = uMods == 0 || uMods == MOD_SHIFT ||
                             (uMods == MOD_WIN && windowsOwn.find(key[0]) != std::string::npos);
      EXPECT_EQ(Status(), bInTheWay ? kNotRecommended : kUsable) << "modifiers " << uMods << " key " << key;
    }
  }
}

TEST_F(KeysPageTest, InUseIsRedAndBoldNotRecommendedBoldInTheNormalColour) {
  OpenWizard();
  ASSERT_TRUE(e2e::Activate(m_host.Sheet()));
  HWND hStatus = m_host.Control(kStatus);
  const LONG lNormal = FontWeightOf(m_host.Control(kCaptureBox));
  Choose(MOD_CONTROL | MOD_ALT, "N");
  ASSERT_EQ(Status(), kInUse);
  EXPECT_TRUE(e2e::WaitUntil([&] { return PixelsNear(hStatus, RGB(255, 0, 0)) > 20; }));
  EXPECT_GT(FontWeightOf(hStatus), lNormal);
  Choose(MOD_CONTROL, "5");
  ASSERT_EQ(Status(), kNotRecommended);
  EXPECT_TRUE(e2e::WaitUntil([&] { return PixelsNear(hStatus, GetSysColor(COLOR_WINDOWTEXT)) > 20; }));
  EXPECT_EQ(PixelsNear(hStatus, RGB(255, 0, 0)), 0);
  EXPECT_GT(FontWeightOf(hStatus), lNormal);
  Choose(MOD_CONTROL | MOD_ALT, "Q");
  ASSERT_EQ(Status(), kUsable);
  EXPECT_EQ(FontWeightOf(hStatus), lNormal);
  // The link is underlined.
  LOGFONTA stLink{};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(m_host.Control(kMoreInfo), WM_GETFONT, 0, 0)), sizeof stLink, &stLink);
  EXPECT_TRUE(stLink.lfUnderline);
}

TEST_F(KeysPageTest, TheLinkIsMagentaWithoutALinkColourAndShowsTheHandCursor) {
  std::string anchor;
  ASSERT_FALSE(e2e::RegReadString(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\Settings", "Anchor Color",
                                  &anchor))
      << "this test needs a user without a link colour";
  OpenWizard();
  ASSERT_TRUE(e2e::Activate(m_host.Sheet()));
  HWND hLink = m_host.Control(kMoreInfo);
  EXPECT_TRUE(e2e::WaitUntil([&] { return PixelsNear(hLink, RGB(255, 0, 255)) > 20; }));
  RECT rc{};
  GetWindowRect(hLink, &rc);
  SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  SetCursorPos((rc.left + rc.right) / 2 + 1, (rc.top + rc.bottom) / 2);
  EXPECT_TRUE(e2e::WaitUntil([&] {
    CURSORINFO stInfo{};
    stInfo.cbSize = sizeof stInfo;
    return GetCursorInfo(&stInfo) && stInfo.hCursor == LoadHandCursor();
  }));
  SetCursorPos(0, 0);
}

TEST_F(KeysPageTest, AKeyOfAnotherShortcutIsInUseAndTheBalloonNamesIt) {
  OpenWizard();
  struct Case {
    UINT uMods;
    const char* key;
    const char* holder;
  };
  for (const Case& c : {Case{MOD_CONTROL | MOD_ALT, "N", "Start Notepad"}, Case{MOD_CONTROL | MOD_ALT, "B", "Old Backup"}}) {
    SCOPED_TRACE(c.holder);
    Choose(c.uMods, c.key);
    EXPECT_EQ(Status(), kInUse);
    EXPECT_FALSE(m_host.ButtonEnabled(kNext));
    EXPECT_TRUE(m_host.ButtonEnabled(kBack));
    const std::string text = BalloonText();
    EXPECT_EQ(FirstLine(text), std::string("Used by the shortcut \"") + c.holder + "\".");
    EXPECT_NE(text.find("\"ALREADY IN USE\" status means that the selected shortcut key already in use by Tavrin"),
              std::string::npos)
        << text;
    if (c.holder[0] == 'S') sheet_test::SaveScreen("keys", "already-in-use-balloon");
  }
  Choose(MOD_CONTROL | MOD_ALT, "M");
  EXPECT_EQ(Status(), kUsable);
  EXPECT_TRUE(m_host.ButtonEnabled(kNext));
}

TEST_F(KeysPageTest, AKeyAnotherProgramHoldsIsInUseAndTheBalloonSaysSo) {
  ASSERT_TRUE(RegisterHotKey(nullptr, 0x7301, MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'H'));
  OpenWizard();
  Choose(MOD_CONTROL | MOD_ALT | MOD_SHIFT, "H");
  EXPECT_EQ(Status(), kInUse);
  EXPECT_FALSE(m_host.ButtonEnabled(kNext));
  const std::string text = BalloonText();
  EXPECT_EQ(FirstLine(text), "Windows or another program already uses this shortcut key.");
  UnregisterHotKey(nullptr, 0x7301);
  // The same choice again, now that it is free.
  Choose(MOD_CONTROL | MOD_ALT | MOD_SHIFT, "J");
  Choose(MOD_CONTROL | MOD_ALT | MOD_SHIFT, "H");
  EXPECT_EQ(Status(), kUsable);
  EXPECT_EQ(FirstLine(BalloonText()), "\"ALREADY IN USE\" status means that the selected shortcut key already in use "
                                      "by Tavrin, or any other application, and can't be used with this shortcut - you "
                                      "have to choose another key. For example Win + M combination can't be selected "
                                      "because Windows uses this shortcut key for \"Minimize All Windows\" action.");
}

// ---- the property sheet ---------------------------------------------------------------------------

TEST_F(KeysPageTest, TheSheetShowsTheShortcutsOwnKeyAsUsableAndRefusesAKeyInUse) {
  OpenSheet(0);
  EXPECT_EQ(CheckedModifiers(), static_cast<UINT>(MOD_CONTROL | MOD_ALT));
  EXPECT_EQ(SelectedKey(), "N");
  EXPECT_EQ(Capture(), "Ctrl + Alt + N");
  EXPECT_EQ(Status(), kUsable) << "a shortcut never conflicts with itself";
  // The sheet's pages are wider than tall: every control moves 14 units left and 6 down.
  const POINT ptBox = ControlPosition(kCaptureBox);
  const POINT ptExpected = MovedPosition(28, 22, -14, 6);
  EXPECT_EQ(ptBox.x, ptExpected.x);
  EXPECT_EQ(ptBox.y, ptExpected.y);
  sheet_test::SaveScreen("keys", "sheet-keys");

  Choose(MOD_CONTROL | MOD_ALT, "B");
  EXPECT_EQ(Status(), kInUse) << "the disabled shortcut's key";
  m_host.Press(PSBTN_OK);
  HWND hBox = sheet_test::WaitForDialog("Problem Shortcut Key");
  ASSERT_NE(hBox, nullptr);
  EXPECT_EQ(sheet_test::MessageBoxText(hBox), "Selected shortcut key already in use, please select another keys.");
  sheet_test::SaveScreen("keys", "problem-shortcut-key");
  PostMessageA(hBox, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hBox));
  EXPECT_TRUE(m_host.IsOpen());
  EXPECT_TRUE(e2e::WaitUntil([&] { return FocusOf(m_host.Sheet()) == m_host.Control(kCaptureBox); }));

  // Leaving the tab is refused the same way.
  PostMessageA(m_host.Sheet(), PSM_SETCURSEL, 1, 0);
  hBox = sheet_test::WaitForDialog("Problem Shortcut Key");
  ASSERT_NE(hBox, nullptr);
  PostMessageA(hBox, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(e2e::WaitForWindowGone(hBox));
  EXPECT_EQ(Page(), m_host.Page(0));

  // A free key leaves the working copy with the new keys.
  Choose(MOD_CONTROL | MOD_ALT, "M");
  EXPECT_EQ(Status(), kUsable);
  m_host.Press(PSBTN_APPLYNOW);
  EXPECT_TRUE(e2e::WaitUntil([&] { return g_lpstRecordToEdit->uVirtualKey == 'M'; }));
  EXPECT_EQ(g_lpstRecordToEdit->uModifiers, static_cast<UINT>(MOD_CONTROL | MOD_ALT));
}

// A full disk: nothing can be written, the store's journal included; the store's messages
// are recorded instead of shown.
std::vector<std::string>* gs_pStoreMessages = nullptr;
int WINAPI RecordMessage(HWND, LPCSTR lpszText, LPCSTR, UINT) {
  if (gs_pStoreMessages) gs_pStoreMessages->push_back(lpszText ? lpszText : "");
  return IDOK;
}
BOOL WINAPI FailWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD lpdwWritten, LPOVERLAPPED) {
  if (lpdwWritten != nullptr) *lpdwWritten = 0;
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}
struct FullDisk {
  explicit FullDisk(std::vector<std::string>* pMessages) {
    gs_pStoreMessages = pMessages;
    g_stRecordStoreCalls.pfnWriteFile = FailWriteFile;
    g_stRecordStoreCalls.pfnMessageBoxA = RecordMessage;
  }
  ~FullDisk() { Room(); }
  static void Room() { g_stRecordStoreCalls = DefaultRecordStoreCalls(); }
};

TEST_F(KeysPageTest, KeysTheFileCannotTakeKeepTheSheetOpenWithThem) {
  OpenSheet(0);
  Choose(MOD_CONTROL | MOD_ALT, "M");
  ASSERT_EQ(Status(), kUsable);
  std::vector<std::string> messages;
  {
    FullDisk disk(&messages);
    m_host.Press(PSBTN_OK);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !messages.empty(); }));
    Settle();
    EXPECT_TRUE(m_host.IsOpen()) << "the sheet stays open with the keys";
    EXPECT_EQ(GetRecordByNumber(0)->uVirtualKey, static_cast<UINT>('N')) << "the file keeps its keys";
    EXPECT_EQ(Capture(), "Ctrl + Alt + M");
  }
  // Room again: the same OK writes the keys and closes the sheet.
  m_host.Press(PSBTN_OK);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !m_host.IsOpen(); }));
  EXPECT_EQ(GetRecordByNumber(0)->uVirtualKey, static_cast<UINT>('M'));
  EXPECT_EQ(GetRecordByNumber(0)->uModifiers, static_cast<UINT>(MOD_CONTROL | MOD_ALT));
  gs_pStoreMessages = nullptr;
}

// ---- the capture box ---------------------------------------------------------------------------------

TEST_F(KeysPageTest, TheCaptureBoxTakesPressedCombinations) {
  OpenWizard();
  FocusCaptureBox();
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, VK_SHIFT, VK_F5}));
  EXPECT_TRUE(e2e::WaitUntil([&] { return Capture() == "Ctrl + Shift + F5"; })) << Capture();
  EXPECT_EQ(CheckedModifiers(), static_cast<UINT>(MOD_CONTROL | MOD_SHIFT));
  EXPECT_EQ(SelectedKey(), "F5");
  EXPECT_EQ(Status(), kUsable);

  // Shift alone changes nothing.
  ASSERT_TRUE(e2e::PressKey(VK_SHIFT));
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, VK_MENU}));
  Sleep(200);  // nothing to wait for: nothing may happen
  EXPECT_EQ(Capture(), "Ctrl + Shift + F5");
  EXPECT_EQ(SelectedKey(), "F5");

  // The keypad's 4 with Num Lock off sends Left without the extended flag.
  ASSERT_TRUE(SendKey(VK_LEFT, false));
  EXPECT_TRUE(e2e::WaitUntil([&] { return Capture() == "Num 4"; })) << Capture();
  EXPECT_EQ(SelectedKey(), "Num 4");
  EXPECT_EQ(CheckedModifiers(), 0u);
  ASSERT_TRUE(SendKey(VK_LEFT, true));
  EXPECT_TRUE(e2e::WaitUntil([&] { return Capture() == "Left Arrow"; })) << Capture();
  ASSERT_TRUE(SendKey(VK_DELETE, false));
  EXPECT_TRUE(e2e::WaitUntil([&] { return Capture() == "Num ."; })) << Capture();
  ASSERT_TRUE(SendKey(VK_CLEAR, false));
  EXPECT_TRUE(e2e::WaitUntil([&] { return Capture() == "Num 5"; })) << Capture();
  ASSERT_TRUE(SendKey(VK_HOME, true));
  EXPECT_TRUE(e2e::WaitUntil([&] { return Capture() == "Home"; })) << Capture();

  // Ctrl+Enter is captured; a letter is taken as its key, never typed into the box.
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, VK_RETURN}));
  EXPECT_TRUE(e2e::WaitUntil([&] { return Capture() == "Ctrl + Enter"; })) << Capture();
  ASSERT_TRUE(e2e::PressKey('X'));
  ASSERT_TRUE(e2e::PressKey('Y'));
  EXPECT_TRUE(e2e::WaitUntil([&] { return Capture() == "Y"; })) << Capture();

  // Tab moves on; Enter alone presses Next.
  FocusCaptureBox();
  ASSERT_TRUE(e2e::PressKey(VK_TAB));
  EXPECT_TRUE(e2e::WaitUntil([&] { return FocusOf(m_host.Sheet()) != m_host.Control(kCaptureBox); }));
  EXPECT_EQ(Capture(), "Y");
  FocusCaptureBox();
  ASSERT_TRUE(e2e::PressKey(VK_RETURN));
  EXPECT_TRUE(m_host.WaitForPage(2));
  EXPECT_EQ(g_lpstRecordToEdit->uVirtualKey, static_cast<UINT>('Y'));
  EXPECT_EQ(g_lpstRecordToEdit->uModifiers, 0u);
}

// The numeric keypad with Num Lock off sends the cursor block's codes without the extended
// flag: each is taken as its keypad key; the separate cursor block keeps its codes. The
// right Win key is Win as the left one is.
TEST_F(KeysPageTest, KeypadKeysWithNumLockOffAndTheRightWinKeyAreCapturedAsTheKeysPressed) {
  OpenWizard();
  FocusCaptureBox();
  struct Case {
    WORD vk;
    bool bExtended;
    const char* name;
  };
  const Case cases[] = {
      {VK_CLEAR, false, "Num 5"},     {VK_PRIOR, false, "Num 9"},   {VK_PRIOR, true, "Page Up"},
      {VK_NEXT, false, "Num 3"},      {VK_NEXT, true, "Page Down"}, {VK_END, false, "Num 1"},
      {VK_END, true, "End"},          {VK_HOME, false, "Num 7"},    {VK_HOME, true, "Home"},
      {VK_LEFT, false, "Num 4"},      {VK_LEFT, true, "Left Arrow"}, {VK_UP, false, "Num 8"},
      {VK_UP, true, "Up Arrow"},      {VK_RIGHT, false, "Num 6"},   {VK_RIGHT, true, "Right Arrow"},
      {VK_DOWN, false, "Num 2"},      {VK_DOWN, true, "Down Arrow"}, {VK_INSERT, false, "Num 0"},
      {VK_INSERT, true, "Insert"},    {VK_DELETE, false, "Num ."},  {VK_DELETE, true, "Delete"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SendKey(c.vk, c.bExtended));
    EXPECT_TRUE(e2e::WaitUntil([&] { return Capture() == c.name; })) << c.name << ": " << Capture();
    EXPECT_EQ(SelectedKey(), c.name);
  }

  ASSERT_TRUE(e2e::PressKeys({VK_RWIN, 'J'}));
  EXPECT_TRUE(e2e::WaitUntil([&] { return Capture() == "Win + J"; })) << Capture();
  EXPECT_EQ(CheckedModifiers(), static_cast<UINT>(MOD_WIN));
}

// Tab and Shift+Tab in the capture box go on to the next control and back to the one before.
TEST_F(KeysPageTest, ShiftTabInTheCaptureBoxGoesBackAndTabForward) {
  OpenWizard();
  FocusCaptureBox();
  HWND hBox = m_host.Control(kCaptureBox);
  const std::string proposed = Capture();
  ASSERT_TRUE(e2e::PressKey(VK_TAB));
  HWND hAfter = nullptr;
  ASSERT_TRUE(e2e::WaitUntil([&] { return (hAfter = FocusOf(m_host.Sheet())) != hBox; }));
  FocusCaptureBox();
  ASSERT_TRUE(e2e::PressKeys({VK_SHIFT, VK_TAB}));
  HWND hBefore = nullptr;
  ASSERT_TRUE(e2e::WaitUntil([&] { return (hBefore = FocusOf(m_host.Sheet())) != hBox; }));
  EXPECT_NE(hBefore, hAfter) << "Shift+Tab went forward too";
  // From the control before it, Tab comes back to the box.
  ASSERT_TRUE(e2e::PressKey(VK_TAB));
  EXPECT_TRUE(e2e::WaitUntil([&] { return FocusOf(m_host.Sheet()) == hBox; }))
      << e2e::ClassNameOf(FocusOf(m_host.Sheet())) << " " << GetDlgCtrlID(FocusOf(m_host.Sheet()));
  EXPECT_EQ(Capture(), proposed) << "the keys are never captured";
}

TEST_F(KeysPageTest, EnterInTheCaptureBoxDoesNotTakeAKeyInUseToTheNextPage) {
  OpenWizard();
  Choose(MOD_CONTROL | MOD_ALT, "N");
  ASSERT_EQ(Status(), kInUse);
  ASSERT_FALSE(m_host.ButtonEnabled(kNext));
  FocusCaptureBox();
  ASSERT_TRUE(e2e::PressKey(VK_RETURN));
  // Keys reach the box in the order pressed: once the next one is shown, Enter has been handled.
  ASSERT_TRUE(e2e::PressKey('Q'));
  EXPECT_TRUE(e2e::WaitUntil([&] { return Page() != m_host.Page(1) || Capture() == "Q"; })) << Capture();
  EXPECT_EQ(Page(), m_host.Page(1)) << "a key in use is not taken to the next page";
  EXPECT_EQ(g_lpstRecordToEdit->uVirtualKey, 0u);
  EXPECT_EQ(g_lpstRecordToEdit->uModifiers, 0u);
  EXPECT_TRUE(m_host.ButtonEnabled(kNext)) << "Q alone does not block Next";
}

TEST_F(KeysPageTest, TheBalloonGoesAtTheNextKeyReleaseAndEnterInTheSheetIsOK) {
  OpenSheet(0);
  ASSERT_TRUE(e2e::Activate(m_host.Sheet()));
  ASSERT_NE(BalloonText(), "(no balloon)");
  auto balloonShown = [&] {
    for (HWND hWnd : e2e::FindTopWindows(TOOLTIPS_CLASSA, nullptr, GetCurrentProcessId())) {
      if (GetWindow(hWnd, GW_OWNER) == m_host.Sheet() && IsWindowVisible(hWnd)) return true;
    }
    return false;
  };
  ASSERT_TRUE(balloonShown());
  ASSERT_TRUE(e2e::PressKey(VK_SHIFT));
  EXPECT_TRUE(e2e::WaitUntil([&] { return !balloonShown(); }));

  FocusCaptureBox();
  ASSERT_TRUE(e2e::PressKey(VK_RETURN));
  EXPECT_TRUE(e2e::WaitUntil([&] { return !m_host.IsOpen(); })) << "Enter alone is the sheet's OK";
}

TEST_F(KeysPageTest, OldCommonControlsHaveNoMoreInfoLinkAndTheControls21UnitsFurtherLeft) {
  const DWORD dwVersion = g_ComCtl32Version;
  g_ComCtl32Version = 0x40000;  // 4.0
  OpenWizard();
  EXPECT_EQ(m_host.Control(kMoreInfo), nullptr);
  EXPECT_EQ(Capture(), "Ctrl + Alt + Shift + A");
  // The old wizard's pages are narrower: every control sits 21 units further left.
  const POINT ptBox = ControlPosition(kCaptureBox);
  const POINT ptList = ControlPosition(kKeyList);
  const POINT ptBoxExpected = MovedPosition(28, 22, -21, 0);
  const POINT ptListExpected = MovedPosition(189, 12, -21, 0);
  g_ComCtl32Version = dwVersion;
  EXPECT_EQ(ptBox.x, ptBoxExpected.x);
  EXPECT_EQ(ptBox.y, ptBoxExpected.y);
  EXPECT_EQ(ptList.x, ptListExpected.x);
  EXPECT_EQ(ptList.y, ptListExpected.y);
}

// ---- the executor ------------------------------------------------------------------------------------

TEST_F(KeysPageTest, TheExecutorLetsGoOfItsKeysExactlyWhileTheCaptureBoxHasTheFocus) {
  ASSERT_NE(StartExecutor(), nullptr);
  const UINT uMods = MOD_CONTROL | MOD_ALT;
  ASSERT_TRUE(m_executor.WaitForIdle());
  ASSERT_TRUE(IsTaken(uMods, 'N')) << "the executor holds the enabled shortcut's key";
  OpenWizard();
  FocusCaptureBox();
  Settle();
  EXPECT_FALSE(IsTaken(uMods, 'N')) << "released while the capture box has the focus";
  // A captured key rates the combination and leaves the keys released.
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, VK_MENU, 'N'}));
  EXPECT_TRUE(e2e::WaitUntil([&] { return Capture() == "Ctrl + Alt + N"; })) << Capture();
  EXPECT_EQ(Status(), kInUse);
  Settle();
  EXPECT_FALSE(IsTaken(uMods, 'N'));
  // Tab leaves the box: the keys are taken back; Shift+Tab returns to it.
  ASSERT_TRUE(e2e::PressKey(VK_TAB));
  EXPECT_TRUE(e2e::WaitUntil([&] { return FocusOf(m_host.Sheet()) != m_host.Control(kCaptureBox); }));
  Settle();
  EXPECT_TRUE(IsTaken(uMods, 'N')) << "taken back when the box loses the focus";
  ASSERT_TRUE(e2e::PressKeys({VK_SHIFT, VK_TAB}));
  EXPECT_TRUE(e2e::WaitUntil([&] { return FocusOf(m_host.Sheet()) == m_host.Control(kCaptureBox); }));
  Settle();
  EXPECT_FALSE(IsTaken(uMods, 'N'));
  // A click into the key list takes the focus away too.
  RECT rcList{};
  GetWindowRect(m_host.Control(kKeyList), &rcList);
  ASSERT_TRUE(ClickAt((rcList.left + rcList.right) / 2, rcList.top + 8));
  EXPECT_TRUE(e2e::WaitUntil([&] { return FocusOf(m_host.Sheet()) == m_host.Control(kKeyList); }));
  Settle();
  EXPECT_TRUE(IsTaken(uMods, 'N'));
  // The availability test of a choice made elsewhere leaves them registered.
  Choose(uMods, "K");
  EXPECT_TRUE(IsTaken(uMods, 'N'));
}

}  // namespace
