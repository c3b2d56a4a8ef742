// The settings program's menus, status bar, tool tips, background picture, toolbar and
// pop-up menus, driven in process as in settings_e2e.cpp.
#include "fixture.h"

namespace settings_test {
namespace {
// ---- menus, status bar, tooltips -----------------------------------------------------------------

TEST_F(SettingsTest, StatusBarSummarisesTheSelection) {
  // With nothing selected the first part counts all records and the second stays empty. One
  // selected record fills both parts with its keys and action; several bring back a count, of the
  // selected records alone, so {0, 1, 3} gives 3 and not 4.
  StartWith(FourRecords());
  EXPECT_EQ(m_program.StatusText(0), "4 shortcuts");
  EXPECT_EQ(m_program.StatusText(1), "");
  m_program.Select({2});
  EXPECT_EQ(m_program.StatusText(0), "Keys: Alt + C");
  EXPECT_EQ(m_program.StatusText(1), "Action: " + ActionTextOf(2));
  m_program.Select({0, 1, 3});
  EXPECT_EQ(m_program.StatusText(0), "3 shortcuts selected");
  EXPECT_EQ(m_program.StatusText(1), "");
  EXPECT_EQ(m_program.Stop(), 0);

  // The count has its own wording for one record and for none. Each pass is a complete run,
  // stopped at its end, because the records are handed over at the start.
  for (const auto& [records, expected] :
       {std::pair{Numbered(1), std::string("1 shortcut")}, std::pair{std::vector<TestRecord>{}, std::string("No shortcuts")}}) {
    StartWith(records);
    EXPECT_EQ(m_program.StatusText(0), expected);
    EXPECT_EQ(m_program.Stop(), 0);
  }
}

TEST_F(SettingsTest, MenuHintsInSimpleMode) {
  StartWith(FourRecords());
  // Each wParam is built as WM_MENUSELECT carries it: the command in the low word, the menu flags
  // in the high word. For MF_POPUP the low word is a position instead of a command. The last case
  // has a command id of its own but is a separator, so it must still get the general hint.
  const std::pair<WPARAM, const char*> arrCases[] = {
      {MAKEWPARAM(IDC_NEWSHORTCUT, MF_STRING), "Creates a new keyboard shortcut."},
      {MAKEWPARAM(IDC_TOOLBARVISIBLE, MF_STRING), "Hides the toolbar."},
      {MAKEWPARAM(IDC_WEBSITE, MF_STRING), "Opens Tavrin' web site using the default browser."},
      {MAKEWPARAM(0, MF_POPUP), "Press ESC key to exit menu mode."},
      {MAKEWPARAM(0, MF_SEPARATOR), "Press ESC key to exit menu mode."},
      {MAKEWPARAM(IDC_BACKGROUNDSEPARATOR, MF_SEPARATOR), "Press ESC key to exit menu mode."},
  };
  // The menu loop messages are sent by hand, so no real menu opens and the test is not held up in
  // its modal loop. Entering must put the status bar into simple mode and leaving must take it out
  // again.
  SendMessageA(m_program.Main(), WM_ENTERMENULOOP, FALSE, 0);
  EXPECT_TRUE(SendMessageA(g_hStatusbar, SB_ISSIMPLE, 0, 0));
  char szHint[256] = {};
  GetMenuHintText(0, szHint, sizeof(szHint));
  EXPECT_STREQ(szHint, "Press ESC key to exit menu mode.");
  for (auto [wParam, lpszHint] : arrCases) {
    SendMessageA(m_program.Main(), WM_MENUSELECT, wParam, reinterpret_cast<LPARAM>(GetMenu(m_program.Main())));
    // Wine's status bar answers SB_GETTEXT for SB_SIMPLEID with nothing; in simple mode
    // the first part reads the simple text.
    EXPECT_EQ(m_program.StatusText(0), lpszHint) << LOWORD(wParam);
  }
  SendMessageA(m_program.Main(), WM_EXITMENULOOP, FALSE, 0);
  EXPECT_FALSE(SendMessageA(g_hStatusbar, SB_ISSIMPLE, 0, 0));
  // The hint for this command depends on the toolbar's present state: it said "Hides" in the table
  // above while the toolbar was showing, and must say "Shows" once the command has hidden it.
  m_program.Command(IDC_TOOLBARVISIBLE);
  EXPECT_FALSE(IsWindowVisible(g_hToolbar));
  GetMenuHintText(IDC_TOOLBARVISIBLE, szHint, sizeof(szHint));
  EXPECT_STREQ(szHint, "Shows the toolbar.");
}

TEST_F(SettingsTest, InitMenuGreysItemCommandsBySelection) {
  StartWith(FourRecords());
  // Delete works on one or more records, Properties on exactly one. The third case, two records,
  // is what tells the two rules apart.
  struct {
    std::vector<int> selection;
    bool bDelete, bProperties;
  } arrCases[] = {{{}, false, false}, {{1}, true, true}, {{0, 2}, true, false}};
  for (const auto& stCase : arrCases) {
    SCOPED_TRACE(stCase.selection.size());
    m_program.Select(stCase.selection);
    // WM_INITMENU is what the system sends before a menu bar is used. The greying is read after
    // it, so an update made only at that moment counts too.
    SendMessageA(m_program.Main(), WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(m_program.Main())), 0);
    EXPECT_EQ((m_program.MenuState(IDC_DELETESHORTCUT) & MF_GRAYED) == 0, stCase.bDelete);
    EXPECT_EQ((m_program.MenuState(IDC_PROPERTIES) & MF_GRAYED) == 0, stCase.bProperties);
    EXPECT_EQ(m_program.MenuState(IDC_RENAMESHORTCUT) & MF_GRAYED, 0u);
    EXPECT_EQ((SendMessageA(g_hToolbar, TB_GETSTATE, IDC_DELETESHORTCUT, 0) & TBSTATE_ENABLED) != 0, stCase.bDelete);
    EXPECT_EQ((SendMessageA(g_hToolbar, TB_GETSTATE, IDC_PROPERTIES, 0) & TBSTATE_ENABLED) != 0, stCase.bProperties);
  }
  // FALSE asks for the item's identifier and not its position. GMDI_USEDISABLED is needed because
  // the last case left two records selected and Properties greyed; without the flag a disabled
  // default item would not be reported.
  EXPECT_EQ(GetMenuDefaultItem(GetSubMenu(GetMenu(m_program.Main()), 0), FALSE, GMDI_USEDISABLED), static_cast<UINT>(IDC_PROPERTIES));
}

TEST_F(SettingsTest, InfoTipTextForFoldedAndUnfoldedItems) {
  StartWith(FourRecords());
  const std::string keys = KeysTextOf(2);
  const std::string action = ActionTextOf(2);
  // An item whose label is cut off (no flag) gets its name as the first line, while an unfolded
  // one already shows it. In the third case the size includes the terminator: "gamma", the line
  // break and "Key" make 9 characters, which with the null fill 10.
  struct {
    DWORD dwFlags;
    int cchBuffer;
    std::string expected;
  } arrCases[] = {
      {0, 260, "gamma\nKeys: " + keys + "\nAction: " + action},
      {LVGIT_UNFOLDED, 260, "Keys: " + keys + "\nAction: " + action},
      {0, 10, "gamma\nKey"},
  };
  for (const auto& stCase : arrCases) {
    SCOPED_TRACE(stCase.expected);
    char szBuffer[300];
    // The array is larger than any size passed in cchTextMax, and its filling of '#' makes a write
    // beyond that size visible. The check below reads the first character after it, index 260 or
    // 10.
    std::fill(std::begin(szBuffer), std::end(szBuffer), '#');
    szBuffer[0] = '\0';
    NMLVGETINFOTIPA stTip{};
    stTip.hdr.code = LVN_GETINFOTIPA;
    stTip.dwFlags = stCase.dwFlags;
    stTip.pszText = szBuffer;
    stTip.cchTextMax = stCase.cchBuffer;
    // The notification speaks of list items, not records, so the record's place in the list is
    // looked up.
    stTip.iItem = m_program.ItemOfRecord(2);
    SendListNotify(m_program, &stTip.hdr);
    EXPECT_EQ(std::string(szBuffer), stCase.expected);
    EXPECT_EQ(szBuffer[stCase.cchBuffer], '#');  // nothing written past the buffer
  }
}

// ---- background --------------------------------------------------------------------------------

// Wine's list view takes no background picture (LVM_SETBKIMAGEA answers FALSE): the list then
// keeps its normal colours, with the picture still switched on in the settings and the menu.
TEST_F(SettingsTest, BackgroundPictureTheListCannotShowKeepsTheNormalColours) {
  StartWith(FourRecords());
  EXPECT_EQ(g_stSettings.IsBackgroundImageVisible, 1u);
  EXPECT_TRUE(m_program.MenuState(IDC_BACKGROUND) & MF_CHECKED);
  HWND hList = m_program.List();
  // The 0 stands for no command and checks the state right after the start. The later passes build
  // on each other, as every command leaves its view or order in force for the next.
  for (UINT uCommand : {0u, UINT{IDC_VIEWLIST}, UINT{IDC_SORTBYNAME}, UINT{IDC_VIEWDETAILS}}) {
    if (uCommand != 0) m_program.Command(uCommand);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(hList, LVM_GETBKCOLOR, 0, 0)), GetSysColor(COLOR_WINDOW)) << uCommand;
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(hList, LVM_GETTEXTBKCOLOR, 0, 0)), GetSysColor(COLOR_WINDOW)) << uCommand;
  }
  // A change of system colours makes the program set its colours again, and this path too must end
  // at the window colour.
  SendMessageA(m_program.Main(), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(hList, LVM_GETBKCOLOR, 0, 0)), GetSysColor(COLOR_WINDOW));
}

TEST_F(SettingsTest, BackgroundPictureSwitchesOffAndIsOffWhenItsFileIsMissing) {
  StartWith(FourRecords());
  EXPECT_EQ(g_stSettings.IsBackgroundImageVisible, 1u);
  m_program.Command(IDC_BACKGROUND);
  EXPECT_EQ(g_stSettings.IsBackgroundImageVisible, 0u);
  EXPECT_FALSE(m_program.MenuState(IDC_BACKGROUND) & MF_CHECKED);
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(m_program.List(), LVM_GETBKCOLOR, 0, 0)), GetSysColor(COLOR_WINDOW));
  m_program.Command(IDC_BACKGROUND);
  EXPECT_EQ(g_stSettings.IsBackgroundImageVisible, 1u);
  EXPECT_EQ(m_program.Stop(), 0);

  // The path is changed between two runs, since the missing file has to be noticed at the start.
  // Start is called without records, so the run goes on from what the previous one left.
  e2e::RegWriteString(HKEY_CURRENT_USER, kKey, "BackgroundImage", settings_test::Folder() + "missing.gif");
  ASSERT_TRUE(m_program.Start());
  EXPECT_EQ(g_stSettings.IsBackgroundImageVisible, 0u);
  EXPECT_FALSE(m_program.MenuState(IDC_BACKGROUND) & MF_CHECKED);
  EXPECT_EQ(m_program.Stop(), 0);
  // Read after Stop, so this is the value left behind for the next run: the picture stays off
  // there too.
  EXPECT_EQ(RegDword("IsBackgroundImageVisible"), 0u);
}

TEST_F(SettingsTest, SwitchingTheBackgroundOnWithoutItsFileAsksForOne) {
  e2e::RegWriteString(HKEY_CURRENT_USER, kKey, "BackgroundImage", settings_test::Folder() + "missing.gif");
  StartWith(FourRecords());
  ASSERT_EQ(g_stSettings.IsBackgroundImageVisible, 0u);
  // Cancelled: the background stays off.
  m_program.PostCommand(IDC_BACKGROUND);
  // The command was posted because the dialog is modal: a sent command would not return until the
  // dialog closed, and nobody would be there to answer it.
  HWND hDialog = settings_test::WaitForDialog("Select Background Image");
  ASSERT_NE(hDialog, nullptr);
  settings_test::AnswerDialog(hDialog, IDCANCEL);
  ASSERT_TRUE(e2e::WaitUntil([] { return FindWindowA("#32770", "Select Background Image") == nullptr; }));
  // The dialog window can be gone before the command that showed it has finished. WM_NULL does
  // nothing itself, but sending it returns only after the main window has taken it, so the setting
  // is not read too early.
  SendMessageA(m_program.Main(), WM_NULL, 0, 0);
  EXPECT_EQ(g_stSettings.IsBackgroundImageVisible, 0u);

  // A picture chosen: it becomes the background and the background comes on.
  const std::string picture = settings_test::Folder() + "Background1.gif";
  m_program.PostCommand(IDC_BACKGROUND);
  hDialog = settings_test::WaitForDialog("Select Background Image");
  ASSERT_NE(hDialog, nullptr);
  HWND hName = GetDlgItem(hDialog, 1148);  // the file name box (cmb13)
  if (!hName) hName = GetDlgItem(hDialog, 1152);  // edt1 of the older layout
  ASSERT_NE(hName, nullptr);
  // A full path makes the choice independent of the folder the dialog opens in.
  SetWindowTextA(hName, picture.c_str());
  settings_test::AnswerDialog(hDialog, IDOK);
  // Answering the dialog does not mean the command has run to its end, so the test waits for the
  // setting it changes last of interest here before reading the path.
  ASSERT_TRUE(e2e::WaitUntil([] { return g_stSettings.IsBackgroundImageVisible == 1; }));
  EXPECT_EQ(lstrcmpiA(g_stSettings.BackgroundImage, picture.c_str()), 0);
  EXPECT_TRUE(m_program.MenuState(IDC_BACKGROUND) & MF_CHECKED);
  // The list cannot show it here (see above): normal colours.
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(m_program.List(), LVM_GETBKCOLOR, 0, 0)), GetSysColor(COLOR_WINDOW));
}

TEST_F(SettingsTest, ToolbarTogglesRecreateItAndTheStatusBarHides) {
  StartWith(FourRecords());
  m_program.Command(IDC_TOOLBARLARGEICONS);
  EXPECT_EQ(g_stSettings.IsToolbarLargeIcons, 0u);
  EXPECT_FALSE(m_program.MenuState(IDC_TOOLBARLARGEICONS) & MF_CHECKED);
  // g_hToolbar is read anew after the command, as the toolbar with the other icon size is a new
  // window; it must have all its buttons again.
  EXPECT_EQ(SendMessageA(g_hToolbar, TB_BUTTONCOUNT, 0, 0), 6);
  RECT rcList{};
  GetWindowRect(m_program.List(), &rcList);
  m_program.Command(IDC_STATUSBARVISIBLE);
  EXPECT_FALSE(IsWindowVisible(g_hStatusbar));
  RECT rcTaller{};
  GetWindowRect(m_program.List(), &rcTaller);
  // Screen coordinates grow downwards. Without the status bar the list's bottom edge moves down,
  // and without the toolbar its top edge moves up.
  EXPECT_GT(rcTaller.bottom, rcList.bottom);
  m_program.Command(IDC_TOOLBARVISIBLE);
  RECT rcTop{};
  GetWindowRect(m_program.List(), &rcTop);
  EXPECT_LT(rcTop.top, rcList.top);
  EXPECT_EQ(m_program.Stop(), 0);
  EXPECT_EQ(RegDword("IsToolbarLargeIcons"), 0u);
  EXPECT_EQ(RegDword("IsStatusbarVisible"), 0u);
  EXPECT_EQ(RegDword("IsToolbarVisible"), 0u);
}

// ---- toolbar and pop-up menus ---------------------------------------------------------------

// The tracked pop-up menu, once it is shown.
HWND WaitForPopupMenu() {
  HWND hMenu = nullptr;
  e2e::WaitUntil([&] {
    // "#32768" is the system's window class for menus. Visibility is awaited as well, because the
    // callers go on to compare the window's position.
    hMenu = FindWindowA("#32768", nullptr);
    return hMenu != nullptr && IsWindowVisible(hMenu);
  });
  return hMenu;
}

TEST_F(SettingsTest, ToolTipsOnlyWithoutLabels) {
  StartWith(FourRecords());
  for (DWORD dwText : {1u, 0u}) {
    // The command toggles, so it is sent only when the setting differs from the wanted one; the
    // test then holds for either starting value.
    if (g_stSettings.IsToolbarHaveText != dwText) m_program.Command(IDC_TOOLBARTEXT);
    // Zeroed for each pass, so szText stays empty unless the program fills it in. With labels on,
    // that empty text is the expected answer.
    NMTTDISPINFOA stInfo{};
    stInfo.hdr.hwndFrom = g_hToolbarTooltip;
    stInfo.hdr.idFrom = IDC_DELETESHORTCUT;
    stInfo.hdr.code = TTN_GETDISPINFOA;
    SendMessageA(m_program.Main(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&stInfo));
    EXPECT_STREQ(stInfo.szText, dwText ? "" : "Delete");
  }
}

// The toolbar draws a label that does not fit cut short with an ellipsis ("Propert..."):
// every label must fit its button, with both icon sizes.
TEST_F(SettingsTest, ToolbarLabelsFitTheirButtons) {
  StartWith(FourRecords());
  for (DWORD dwLarge : {1u, 0u}) {
    if (g_stSettings.IsToolbarLargeIcons != dwLarge) m_program.Command(IDC_TOOLBARLARGEICONS);
    const auto hFont = reinterpret_cast<HFONT>(SendMessageA(g_hToolbar, WM_GETFONT, 0, 0));
    HDC hDC = GetDC(g_hToolbar);
    // A null font means the control draws in the system font, which a fresh device context already
    // has selected, so nothing is selected or put back then.
    HGDIOBJ hOldFont = hFont ? SelectObject(hDC, hFont) : nullptr;
    int cxWidest = 0;
    for (auto [iId, lpszLabel] : {std::pair{IDC_NEWSHORTCUT, "New"}, {IDC_DELETESHORTCUT, "Delete"},
                                  {IDC_PROPERTIES, "Properties"}, {IDC_VIEWSBUTTON, "Views"}}) {
      SIZE stText{};
      GetTextExtentPoint32A(hDC, lpszLabel, static_cast<int>(strlen(lpszLabel)), &stText);
      RECT rcButton{};
      SendMessageA(g_hToolbar, TB_GETRECT, static_cast<WPARAM>(iId), reinterpret_cast<LPARAM>(&rcButton));
      // A label needs its own width plus an edge on both sides: with 2 pixel edges, a text of 50
      // pixels needs a button of at least 54.
      EXPECT_GE(rcButton.right - rcButton.left, stText.cx + 2 * GetSystemMetrics(SM_CXEDGE))
          << lpszLabel << " large " << dwLarge;
      cxWidest = std::max(cxWidest, static_cast<int>(rcButton.right - rcButton.left));
    }
    if (hOldFont) SelectObject(hDC, hOldFont);
    ReleaseDC(g_hToolbar, hDC);
    // Not wider than the fixed width needs to be: a short label keeps the usual button.
    EXPECT_LE(GetToolbarButtonWidth(), cxWidest);
  }
}

TEST_F(SettingsTest, WindowCannotBeMadeTooSmallForItsList) {
  StartWith(FourRecords());
  // The message is sent by hand with a zeroed structure, without the defaults the system would
  // supply, so the minimum checked below comes from the program.
  MINMAXINFO stInfo{};
  SendMessageA(m_program.Main(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&stInfo));
  EXPECT_GT(stInfo.ptMinTrackSize.x, 300);
  EXPECT_LT(stInfo.ptMinTrackSize.x, 530);
  EXPECT_LT(stInfo.ptMinTrackSize.y, 330);
  // A window of exactly that size still shows a list between the bars, and the status bar's
  // first part (200 pixels short of the right edge) does not start behind its left end.
  SetWindowPos(m_program.Main(), nullptr, 0, 0, stInfo.ptMinTrackSize.x, stInfo.ptMinTrackSize.y,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT rcList{};
  GetClientRect(m_program.List(), &rcList);
  EXPECT_GE(rcList.bottom, 32);
  int arrParts[2] = {};
  SendMessageA(g_hStatusbar, SB_GETPARTS, 2, reinterpret_cast<LPARAM>(arrParts));
  // SB_GETPARTS gives right edges. As the first part ends 200 pixels before the bar does, an edge
  // of 100 or more means a bar at least 300 pixels wide.
  EXPECT_GE(arrParts[0], 100);
}

TEST_F(SettingsTest, ColourChangeRecreatesTheToolbar) {
  StartWith(FourRecords());
  HWND hOld = g_hToolbar;
  SendMessageA(m_program.Main(), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_NE(g_hToolbar, hOld);
  EXPECT_FALSE(IsWindow(hOld));
  EXPECT_EQ(SendMessageA(g_hToolbar, TB_BUTTONCOUNT, 0, 0), 6);
  EXPECT_EQ(SendMessageA(g_hToolbar, TB_GETTOOLTIPS, 0, 0), reinterpret_cast<LRESULT>(g_hToolbarTooltip));
  // Nothing is selected, so Delete has to be disabled on the new toolbar as well; the state must
  // be applied again after the buttons are created.
  EXPECT_EQ(SendMessageA(g_hToolbar, TB_GETSTATE, IDC_DELETESHORTCUT, 0) & TBSTATE_ENABLED, 0);
}

TEST_F(SettingsTest, ViewsDropDownOpensBelowTheButtonAndSwitchesTheView) {
  StartWith(FourRecords());
  ASSERT_TRUE(e2e::Activate(m_program.Main()));
  // Static, because the posted message carries only a pointer to it: it must still be there if an
  // ASSERT leaves the test early. Posting lets the test go on while the menu is tracked.
  static NMTOOLBARA stNotify{};
  stNotify.hdr.hwndFrom = g_hToolbar;
  stNotify.hdr.code = TBN_DROPDOWN;
  stNotify.iItem = IDC_VIEWSBUTTON;
  PostMessageA(m_program.Main(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&stNotify));
  HWND hMenu = WaitForPopupMenu();
  ASSERT_NE(hMenu, nullptr);
  RECT rcButton{};
  SendMessageA(g_hToolbar, TB_GETRECT, IDC_VIEWSBUTTON, reinterpret_cast<LPARAM>(&rcButton));
  POINT pt{rcButton.left, rcButton.bottom};
  ClientToScreen(g_hToolbar, &pt);
  RECT rcMenu{};
  GetWindowRect(hMenu, &rcMenu);
  EXPECT_EQ(rcMenu.left, pt.x);
  EXPECT_EQ(rcMenu.top, pt.y);
  // The key goes to whichever window is in front, which is why the main window was activated
  // first. It is handled later, hence the wait for the setting.
  e2e::PressKey('L');  // "&List"
  ASSERT_TRUE(e2e::WaitUntil([] { return g_stSettings.ViewMode == IDC_VIEWLIST; }));
  EXPECT_EQ(GetWindowLongPtrA(m_program.List(), GWL_STYLE) & LVS_TYPEMASK, LVS_LIST);
}

TEST_F(SettingsTest, KeyboardItemMenuOpensAtTheFirstSelectedIcon) {
  StartWith(FourRecords());
  ASSERT_TRUE(e2e::Activate(m_program.Main()));
  m_program.Select({2});
  // An lParam of -1 marks a context menu asked for by keyboard, so there is no mouse position and
  // the program has to choose one itself.
  PostMessageA(m_program.Main(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_program.List()), -1);
  HWND hMenu = WaitForPopupMenu();
  ASSERT_NE(hMenu, nullptr);
  RECT rcIcon{};
  // LVM_GETITEMRECT reads from the left member which part of the item is wanted, then overwrites
  // the structure with that rectangle. The menu is expected at its centre: an icon from 4 to 20
  // gives 12.
  rcIcon.left = LVIR_ICON;
  SendMessageA(m_program.List(), LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rcIcon));
  POINT pt{(rcIcon.left + rcIcon.right) / 2, (rcIcon.top + rcIcon.bottom) / 2};
  ClientToScreen(m_program.List(), &pt);
  RECT rcMenu{};
  GetWindowRect(hMenu, &rcMenu);
  EXPECT_EQ(rcMenu.left, pt.x);
  EXPECT_EQ(rcMenu.top, pt.y);
  e2e::PressKey(VK_ESCAPE);
  // The first menu must be gone or hidden before the second is asked for, or WaitForPopupMenu
  // could return the old one.
  ASSERT_TRUE(e2e::WaitUntil([] { return FindWindowA("#32768", nullptr) == nullptr || !IsWindowVisible(FindWindowA("#32768", nullptr)); }));
  // Without a selection the background menu opens at the list's corner.
  m_program.Select({});
  PostMessageA(m_program.Main(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_program.List()), -1);
  hMenu = WaitForPopupMenu();
  ASSERT_NE(hMenu, nullptr);
  POINT ptCorner{0, 0};
  ClientToScreen(m_program.List(), &ptCorner);
  GetWindowRect(hMenu, &rcMenu);
  EXPECT_EQ(rcMenu.left, ptCorner.x);
  EXPECT_EQ(rcMenu.top, ptCorner.y);
  e2e::PressKey(VK_ESCAPE);
  ASSERT_TRUE(e2e::WaitUntil([] { return FindWindowA("#32768", nullptr) == nullptr || !IsWindowVisible(FindWindowA("#32768", nullptr)); }));
}

}  // namespace
}  // namespace settings_test
