// The settings program under Wine, run in this process on a thread of its own and driven
// from the test's thread: start-up and settings, damaged files, the list and its sorting,
// renaming, deleting and check boxes, with a stand-in executor window that counts reloads.
#include "fixture.h"
#include "actions/tools.h"
#include "store/win/records_seam.h"

namespace settings_test {
namespace {
// ---- start-up and settings ---------------------------------------------------------------

TEST_F(SettingsTest, FirstStartWithoutRegistryKeyUsesTheDefaults) {
  // SetUp has removed the key, so whatever is checked below comes from the program's built-in
  // defaults.
  StartWith(FourRecords());
  RECT rc{};
  GetWindowRect(m_program.Main(), &rc);
  EXPECT_EQ(rc.left, 132);
  EXPECT_EQ(rc.top, 132);
  EXPECT_EQ(rc.right - rc.left, 530);
  EXPECT_EQ(rc.bottom - rc.top, 330);
  EXPECT_FALSE(IsZoomed(m_program.Main()));
  // The view is held in the style's type bits; the mask strips the other list styles before the
  // comparison.
  EXPECT_EQ(GetWindowLongPtrA(m_program.List(), GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_EQ(m_program.Order(), (std::vector<LPARAM>{0, 1, 2, 3}));  // unsorted
  EXPECT_TRUE(IsWindowVisible(g_hToolbar));
  EXPECT_TRUE(IsWindowVisible(g_hStatusbar));
  EXPECT_EQ(SendMessageA(g_hToolbar, TB_BUTTONCOUNT, 0, 0), 6);
  char szLabel[64] = {};
  SendMessageA(g_hToolbar, TB_GETBUTTONTEXTA, IDC_VIEWSBUTTON, reinterpret_cast<LPARAM>(szLabel));
  EXPECT_STREQ(szLabel, "Views");
  EXPECT_EQ(g_stSettings.IsToolbarLargeIcons, 1u);
  for (int iId : {IDC_VIEWDETAILS, IDC_UNSORTED, IDC_TOOLBARVISIBLE, IDC_TOOLBARTEXT, IDC_TOOLBARLARGEICONS,
                  IDC_STATUSBARVISIBLE, IDC_TRAYICON, IDC_BACKGROUND}) {
    const UINT uId = static_cast<UINT>(iId);
    EXPECT_TRUE(m_program.MenuState(uId) & MF_CHECKED) << uId;
  }
  for (int iId : {IDC_VIEWLARGEICONS, IDC_SORTBYNAME, IDC_SHOWENABLEDFIRST, IDC_REVERSESORT}) {
    const UINT uId = static_cast<UINT>(iId);
    EXPECT_FALSE(m_program.MenuState(uId) & MF_CHECKED) << uId;
  }
  // Closing is what writes the settings, so the registry is read only after Stop has returned.
  EXPECT_EQ(m_program.Stop(), 0);
  EXPECT_EQ(RegDword("PosX"), 132u);
  EXPECT_EQ(RegDword("PosWidth"), 530u);
  // The registry holds a position within the menu group, while g_stSettings holds the command id.
  // Views count 1 for small icons, 2 for list and 3 for details; sort modes use 0 for name and 3
  // for unsorted.
  EXPECT_EQ(RegDword("ViewMode"), 3u);
  EXPECT_EQ(RegDword("SortMode"), 3u);
  EXPECT_EQ(RegDword("IsMaximized"), 0u);
  EXPECT_EQ(RegDword("ColumnShortcutWidth"), 220u);
  EXPECT_EQ(RegDword("Column2"), 2u);
  // Only the user's switch writes it.
  EXPECT_EQ(RegDword("IsTrayIconVisible"), 0xDEADBEEFu);
  std::string background;
  ASSERT_TRUE(e2e::RegReadString(HKEY_CURRENT_USER, kKey, "BackgroundImage", &background));
  EXPECT_EQ(background, settings_test::Folder() + "Background1.gif");
}

TEST_F(SettingsTest, ReadingRulesForOutOfRangeModesAndPartialColumnOrder) {
  // Beyond the last view, 3: the program must fall back to details, and it writes 3 back when it
  // closes.
  SetRegDword("ViewMode", 7);
  SetRegDword("SortMode", 0);
  // Column2 is left out on purpose. An order with a gap is not used even in part, so the columns
  // come up as 0, 1, 2 and not with column 2 in front.
  SetRegDword("Column0", 2);
  SetRegDword("Column1", 0);
  SetRegDword("IsToolbarHaveText", 0);
  SetRegDword("IsStatusbarVisible", 0);
  StartWith(FourRecords());
  EXPECT_EQ(g_stSettings.ViewMode, static_cast<DWORD>(IDC_VIEWDETAILS));
  EXPECT_EQ(GetWindowLongPtrA(m_program.List(), GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_EQ(m_program.Order(), (std::vector<LPARAM>{1, 0, 3, 2}));  // by name
  int arrOrder[3] = {};
  SendMessageA(m_program.List(), LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(arrOrder));
  EXPECT_EQ(std::vector<int>(arrOrder, arrOrder + 3), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(IsWindowVisible(g_hStatusbar));
  char szLabel[64] = {};
  // With toolbar texts off, the button has no label, and the message returns -1 or a length of 0.
  EXPECT_LE(SendMessageA(g_hToolbar, TB_GETBUTTONTEXTA, IDC_NEWSHORTCUT, reinterpret_cast<LPARAM>(szLabel)), 0);
  EXPECT_EQ(m_program.Stop(), 0);
  EXPECT_EQ(RegDword("ViewMode"), 3u);
}

TEST_F(SettingsTest, SavedColumnOrderIsRestored) {
  // The first element spells out the pair type, which the braced ones after it take on. All three
  // positions are present here, so unlike in the test above the order is used.
  for (auto [name, value] : {std::pair{"Column0", 2u}, {"Column1", 0u}, {"Column2", 1u}}) SetRegDword(name, value);
  StartWith(FourRecords());
  int arrOrder[3] = {};
  SendMessageA(m_program.List(), LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(arrOrder));
  EXPECT_EQ(std::vector<int>(arrOrder, arrOrder + 3), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(m_program.Stop(), 0);
  EXPECT_EQ(RegDword("Column0"), 2u);
  EXPECT_EQ(RegDword("Column2"), 1u);
}

// A position saved on a display that is no longer attached would open the window where no
// one can reach it: it opens at the default position instead, with the saved size.
TEST_F(SettingsTest, PositionOffEveryDisplayOpensAtTheDefaultPosition) {
  // Position and size are judged apart: 5000, 4000 is off the screen and gives way to 132, 132,
  // while 600 by 400 is kept.
  SetRegDword("PosX", 5000);
  SetRegDword("PosY", 4000);
  SetRegDword("PosWidth", 600);
  SetRegDword("PosHeight", 400);
  StartWith(FourRecords());
  RECT rc{};
  GetWindowRect(m_program.Main(), &rc);
  EXPECT_EQ(rc.left, 132);
  EXPECT_EQ(rc.top, 132);
  EXPECT_EQ(rc.right - rc.left, 600);
  EXPECT_EQ(rc.bottom - rc.top, 400);
  EXPECT_EQ(m_program.Stop(), 0);
  // The corrected position is saved on closing, so the unreachable one does not come back at the
  // next start.
  EXPECT_EQ(RegDword("PosX"), 132u);
}

// Logging off ends the program without destroying its window: the settings are saved when
// the session ends.
TEST_F(SettingsTest, EndOfTheSessionSavesTheSettings) {
  StartWith(FourRecords());
  // Two settings are moved away from their defaults, so values saved later can be recognised as
  // this session's: list is stored as 2 and by name as 0.
  m_program.Command(IDC_VIEWLIST);
  m_program.Command(IDC_SORTBYNAME);
  SendMessageA(m_program.Main(), WM_ENDSESSION, FALSE, 0);  // the session goes on
  // FALSE means the shutdown was called off. The value is still absent, which shows that neither
  // the commands nor this message saved anything.
  EXPECT_EQ(RegDword("ViewMode"), 0xDEADBEEFu);
  SendMessageA(m_program.Main(), WM_ENDSESSION, TRUE, 0);
  // Read while the program is still running, so the value cannot come from the ordinary save on
  // closing.
  EXPECT_EQ(RegDword("ViewMode"), 2u);
  EXPECT_EQ(RegDword("SortMode"), 0u);
  EXPECT_EQ(RegDword("PosWidth"), 530u);
}

TEST_F(SettingsTest, ClosedMaximizedStartsMaximizedWithTheNormalPlacementKept) {
  SetRegDword("PosX", 40);
  SetRegDword("PosY", 50);
  SetRegDword("PosWidth", 600);
  SetRegDword("PosHeight", 400);
  StartWith(FourRecords());
  SendMessageA(m_program.Main(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsZoomed(m_program.Main()) != FALSE; }));
  EXPECT_EQ(m_program.Stop(), 0);
  EXPECT_EQ(RegDword("IsMaximized"), 1u);
  // The saved rectangle is the one the window returns to when restored. Saving the maximized
  // rectangle would lose the user's own size.
  EXPECT_EQ(RegDword("PosX"), 40u);
  EXPECT_EQ(RegDword("PosY"), 50u);
  EXPECT_EQ(RegDword("PosWidth"), 600u);
  EXPECT_EQ(RegDword("PosHeight"), 400u);

  // The same Program object runs a second time, with the registry and data file the first run
  // left.
  ASSERT_TRUE(m_program.Start());
  EXPECT_TRUE(IsZoomed(m_program.Main()));
  WINDOWPLACEMENT stPlacement{};
  // GetWindowPlacement needs length set before the call.
  stPlacement.length = sizeof(stPlacement);
  GetWindowPlacement(m_program.Main(), &stPlacement);
  // The normal position is in workspace coordinates. These equal screen coordinates as long as no
  // taskbar takes up the left or top edge.
  EXPECT_EQ(stPlacement.rcNormalPosition.left, 40);
  EXPECT_EQ(stPlacement.rcNormalPosition.right - stPlacement.rcNormalPosition.left, 600);
  SendMessageA(m_program.Main(), WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsZoomed(m_program.Main()); }));
  EXPECT_EQ(m_program.Stop(), 0);
  EXPECT_EQ(RegDword("IsMaximized"), 0u);
}

// ---- damaged data files ----------------------------------------------------------------

struct DamagedCase {
  const char* lpszName;
  std::string bytes;
};

// Starts with a valid header and brings the text to exactly size bytes: a smaller size cuts the
// header, a larger one adds 'x' bytes that form no proper record.
std::string WithSignature(std::size_t size) {
  DATAFILE_HEADER stHeader = MakeEmptyHeader();
  std::string bytes(reinterpret_cast<const char*>(&stHeader), sizeof(stHeader));
  bytes.resize(size, 'x');
  return bytes;
}

TEST_F(SettingsTest, DamagedFilesAreRefusedAndLeftUnchanged) {
  std::string wrong = settings_test::BuildDataFile(FourRecords());
  // XOR with a non-zero value changes the byte whatever it held, so the rest of the file stays
  // valid and only this byte can cause the refusal.
  wrong[3] ^= 0x55;
  const DamagedCase arrCases[] = {
      {"100 bytes with the signature", WithSignature(100)},
      {"wrong signature", wrong},
  };
  for (const DamagedCase& stCase : arrCases) {
    SCOPED_TRACE(stCase.lpszName);
    ASSERT_TRUE(settings_test::WriteFile(m_dataPath, stCase.bytes));
    // Each case has a Program of its own. StartThread is used because Start would wait for a main
    // window that must not appear while the message box is open.
    Program program;
    ASSERT_TRUE(program.StartThread());
    HWND hBox = settings_test::WaitForDialog("Datafile can't be created or currupted");
    ASSERT_NE(hBox, nullptr);
    EXPECT_EQ(settings_test::MessageBoxText(hBox), "Datafile can't be created or currupted");
    // The message comes before any main window: the program stops here and does not go on with an
    // empty list.
    EXPECT_EQ(program.Main(), nullptr);
    settings_test::AnswerDialog(hBox, IDOK);
    // A refused file still ends the program with exit code 0, so the message box is the only sign
    // of it.
    EXPECT_EQ(program.WaitForEnd(10000), 0);
    // Compared byte for byte: the user's damaged file must not be replaced by a new, empty one.
    EXPECT_EQ(settings_test::ReadShared(m_dataPath), stCase.bytes);
  }
}

TEST_F(SettingsTest, RecordsThatLieAboutTheirLengthsShowOnlyWholeRecords) {
  std::string bytes = settings_test::BuildDataFile(Numbered(3));
  // The third record claims far more action data than the file holds; the header claims 5.
  const std::size_t third = kHeaderSize + 2 * (kRecordFixedSize + 4);
  const std::uint32_t dwHuge = 100000;
  // Replaces four bytes with four, so the file's length and the offsets after this field stay the
  // same.
  bytes.replace(third + offsetof(HOTKEY_RECORD, dwActionDataSize), 4, reinterpret_cast<const char*>(&dwHuge), 4);
  const std::uint32_t dwCount = 5;
  bytes.replace(offsetof(DATAFILE_HEADER, dwNumberOfRecords), 4, reinterpret_cast<const char*>(&dwCount), 4);
  ASSERT_TRUE(settings_test::WriteFile(m_dataPath, bytes));
  ASSERT_TRUE(m_program.Start());
  // Neither the header's 5 nor the third record's claim is believed: two records are whole, so two
  // items appear, and the status bar counts the same.
  EXPECT_EQ(m_program.ItemCount(), 2);
  EXPECT_EQ(m_program.ItemText(1, 0), "Shortcut 1");
  EXPECT_EQ(m_program.StatusText(0), "2 shortcuts");
}

// ---- the list ----------------------------------------------------------------------------

TEST_F(SettingsTest, ItemsShowTheRecordsInFileOrder) {
  StartWith(FourRecords());
  ASSERT_EQ(m_program.ItemCount(), 4);
  const char* arrNames[] = {"beta", "Alpha", "gamma", "delta"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m_program.ItemText(i, 0), arrNames[i]);
    EXPECT_EQ(m_program.ItemText(i, 1), KeysTextOf(static_cast<DWORD>(i)));
    EXPECT_EQ(m_program.ItemText(i, 2), ActionTextOf(static_cast<DWORD>(i)));
    EXPECT_FALSE(m_program.ItemText(i, 2).empty());
    EXPECT_EQ(m_program.ItemParam(i), i);
    EXPECT_EQ(m_program.ItemImage(i), 0) << "they share the program's item icon";
    EXPECT_EQ(m_program.ItemChecked(i), i == 0 || i == 2);
  }
  EXPECT_EQ(m_program.ItemText(0, 1), "Shift + B");
  // Item 0 has the focus, nothing is selected.
  EXPECT_EQ(SendMessageA(m_program.List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 0);
  EXPECT_EQ(SendMessageA(m_program.List(), LVM_GETSELECTEDCOUNT, 0, 0), 0);
  EXPECT_EQ(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(
                SendMessageA(m_program.List(), LVM_GETIMAGELIST, LVSIL_SMALL, 0))),
            1);
}

// The pixels of one image of an image list, drawn on white.
std::vector<std::uint32_t> ImagePixels(HIMAGELIST hList, int iImage) {
  int cx = 0;
  int cy = 0;
  ImageList_GetIconSize(hList, &cx, &cy);
  HDC hScreen = GetDC(nullptr);
  HDC hDC = CreateCompatibleDC(hScreen);
  BITMAPINFO stInfo{};
  stInfo.bmiHeader.biSize = sizeof(stInfo.bmiHeader);
  stInfo.bmiHeader.biWidth = cx;
  // A negative height makes the bitmap top-down, so the first pixel in memory is the top left one.
  stInfo.bmiHeader.biHeight = -cy;
  stInfo.bmiHeader.biPlanes = 1;
  // With 32 bits per pixel the rows need no padding, so the pixels form one block of cx * cy
  // values.
  stInfo.bmiHeader.biBitCount = 32;
  void* lpBits = nullptr;
  HBITMAP hBitmap = CreateDIBSection(hScreen, &stInfo, DIB_RGB_COLORS, &lpBits, nullptr, 0);
  HGDIOBJ hOld = SelectObject(hDC, hBitmap);
  RECT rc{0, 0, cx, cy};
  // Transparent parts of an icon leave the background as it is, so both images need the same known
  // colour underneath.
  FillRect(hDC, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ImageList_Draw(hList, iImage, hDC, 0, 0, ILD_NORMAL);
  // GDI may queue drawing calls; the bits may be read directly only after the queue has been
  // flushed.
  GdiFlush();
  const auto* lpPixels = static_cast<const std::uint32_t*>(lpBits);
  std::vector<std::uint32_t> pixels(lpPixels, lpPixels + static_cast<std::ptrdiff_t>(cx) * cy);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back in first.
  SelectObject(hDC, hOld);
  DeleteObject(hBitmap);
  DeleteDC(hDC);
  ReleaseDC(nullptr, hScreen);
  return pixels;
}

// What ImageList_AddIcon makes of a record's icon, in an image list of its own.
std::vector<std::uint32_t> ReferencePixels(const TestRecord& stRecord, int iList) {
  HICON hLarge = nullptr;
  HICON hSmall = nullptr;
  LoadItemIcon(stRecord.iconIndex, stRecord.iconFile.c_str(), &hLarge, &hSmall);
  const int cxy = iList == LVSIL_NORMAL ? 32 : 16;
  HIMAGELIST hReference = ImageList_Create(cxy, cxy, ILC_MASK | ILC_COLOR16, 1, 1);
  ImageList_AddIcon(hReference, iList == LVSIL_NORMAL ? hLarge : hSmall);
  DestroyIcon(hLarge);
  DestroyIcon(hSmall);
  auto pixels = ImagePixels(hReference, 0);
  ImageList_Destroy(hReference);
  return pixels;
}

// The start-up fill makes one image per distinct icon location (a file name written in
// other letter case is the same location) and adds them to each image list at once; every
// item shows an image that looks just as its icon added on its own would. A changed icon
// takes the image of that location, added only when no item shows it yet.
TEST_F(SettingsTest, ImagesOfTheFillLookLikeTheIconsAddedOneByOne) {
  std::vector<TestRecord> records = Numbered(40);
  const std::int32_t kIcons[] = {-101, -106, -136, -121, -142};
  for (std::size_t i = 0; i < records.size(); ++i) records[i].iconIndex = kIcons[i % std::size(kIcons)];
  records[7].iconFile = "shell32.dll";
  records[7].iconIndex = 3;
  records[8].iconFile = "SHELL32.DLL";  // the same location written otherwise
  records[8].iconIndex = 3;
  StartWith(records);
  const auto ImageList = [&](int iList) {
    return reinterpret_cast<HIMAGELIST>(SendMessageA(m_program.List(), LVM_GETIMAGELIST, static_cast<WPARAM>(iList), 0));
  };
  for (int iList : {LVSIL_NORMAL, LVSIL_SMALL}) {
    SCOPED_TRACE(iList);
    const HIMAGELIST hList = ImageList(iList);
    ASSERT_NE(hList, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(hList), 6) << "five resource icons and one of shell32.dll";
    for (int i = 0; i < m_program.ItemCount(); ++i) {
      const auto lRecord = static_cast<std::size_t>(m_program.ItemParam(i));
      ASSERT_LT(lRecord, records.size());
      EXPECT_EQ(ImagePixels(hList, m_program.ItemImage(i)), ReferencePixels(records[lRecord], iList)) << lRecord;
    }
  }
  EXPECT_EQ(m_program.ItemImage(m_program.ItemOfRecord(7)), m_program.ItemImage(m_program.ItemOfRecord(8)));
  EXPECT_NE(m_program.ItemImage(m_program.ItemOfRecord(6)), m_program.ItemImage(m_program.ItemOfRecord(7)));

  // Record 10 takes the icon record 1 shows: the same image, none added; its neighbours keep theirs.
  const int iImage9 = m_program.ItemImage(m_program.ItemOfRecord(9));
  const int iImage11 = m_program.ItemImage(m_program.ItemOfRecord(11));
  ChangeListViewItemIcon(-106, "", m_program.ItemOfRecord(10), 10);
  EXPECT_EQ(m_program.ItemImage(m_program.ItemOfRecord(10)), m_program.ItemImage(m_program.ItemOfRecord(1)));
  EXPECT_EQ(ImageList_GetImageCount(ImageList(LVSIL_NORMAL)), 6);
  EXPECT_EQ(m_program.ItemImage(m_program.ItemOfRecord(9)), iImage9);
  EXPECT_EQ(m_program.ItemImage(m_program.ItemOfRecord(11)), iImage11);
  // A location no item shows: one image more in each list, as its icon added on its own.
  TestRecord stNew = records[12];
  stNew.iconFile = "shell32.dll";
  stNew.iconIndex = 5;
  ChangeListViewItemIcon(stNew.iconIndex, stNew.iconFile.c_str(), m_program.ItemOfRecord(12), 12);
  for (int iList : {LVSIL_NORMAL, LVSIL_SMALL}) {
    SCOPED_TRACE(iList);
    EXPECT_EQ(ImageList_GetImageCount(ImageList(iList)), 7);
    EXPECT_EQ(ImagePixels(ImageList(iList), m_program.ItemImage(m_program.ItemOfRecord(12))), ReferencePixels(stNew, iList));
  }
}

TEST_F(SettingsTest, AnIconFileThatCannotBeLoadedShowsTheProgramsItemIcon) {
  // Record 0 keeps the default icon and serves as the pattern, record 1 names a file that does not
  // exist, and record 2 uses another icon of the program.
  auto records = FourRecords();
  records[1].iconFile = "C:\\no such folder\\missing.ico";
  records[1].iconIndex = 0;
  records[2].iconIndex = -106;
  StartWith(records);
  for (int iList : {LVSIL_NORMAL, LVSIL_SMALL}) {
    SCOPED_TRACE(iList);
    const auto hList = reinterpret_cast<HIMAGELIST>(SendMessageA(m_program.List(), LVM_GETIMAGELIST, static_cast<WPARAM>(iList), 0));
    ASSERT_NE(hList, nullptr);
    const auto fallback = ImagePixels(hList, 0);  // icon 101
    EXPECT_EQ(ImagePixels(hList, 1), fallback);
    // Without this check the test would also pass if all images came out the same, for example
    // blank.
    EXPECT_NE(ImagePixels(hList, 2), fallback);  // another icon looks different
  }
}

// order holds record numbers from top to bottom of the list, not positions.
struct SortCase {
  const char* lpszName;
  UINT uSortMode;
  DWORD dwEnabledFirst;
  DWORD dwReverse;
  std::vector<LPARAM> order;
};

TEST_F(SettingsTest, SortKeysWithShowActiveFirstAndReverse) {
  StartWith(FourRecords());
  // Names: beta(0, on) Alpha(1, off) gamma(2, on) delta(3, off); keys Shift+B, Ctrl+A, Alt+C, Win+D.
  const SortCase arrCases[] = {
      {"by name", IDC_SORTBYNAME, 0, 0, {1, 0, 3, 2}},
      {"by name reversed", IDC_SORTBYNAME, 0, 1, {2, 3, 0, 1}},
      {"active first, by name reversed", IDC_SORTBYNAME, 1, 1, {2, 0, 3, 1}},
      {"active first, by name", IDC_SORTBYNAME, 1, 0, {0, 2, 1, 3}},
      {"by keys", IDC_SORTBYKEYS, 0, 0, {2, 1, 0, 3}},
      {"unsorted ignores reverse", IDC_UNSORTED, 0, 1, {0, 1, 2, 3}},
      {"unsorted, active first", IDC_UNSORTED, 1, 1, {0, 2, 1, 3}},
  };
  for (const SortCase& stCase : arrCases) {
    SCOPED_TRACE(stCase.lpszName);
    // These two commands are switches, so they are sent only when the setting differs from the
    // case; sending them every time would flip it away again.
    if (g_stSettings.IsEnabledFirst != stCase.dwEnabledFirst) m_program.Command(IDC_SHOWENABLEDFIRST);
    if (g_stSettings.IsReverseSort != stCase.dwReverse) m_program.Command(IDC_REVERSESORT);
    m_program.Command(stCase.uSortMode);
    EXPECT_EQ(m_program.Order(), stCase.order);
    EXPECT_TRUE(m_program.MenuState(stCase.uSortMode) & MF_CHECKED);
    EXPECT_EQ((m_program.MenuState(IDC_REVERSESORT) & MF_CHECKED) != 0, stCase.dwReverse != 0);
    EXPECT_EQ((m_program.MenuState(IDC_SHOWENABLEDFIRST) & MF_CHECKED) != 0, stCase.dwEnabledFirst != 0);
  }
  EXPECT_EQ(m_program.Stop(), 0);
  // The last case is what gets saved: unsorted, active first and reversed. The reverse flag is
  // kept although unsorted makes no use of it.
  EXPECT_EQ(RegDword("SortMode"), 3u);
  EXPECT_EQ(RegDword("IsEnabledFirst"), 1u);
  EXPECT_EQ(RegDword("IsReverseSort"), 1u);
}

TEST_F(SettingsTest, NamesThatDifferOnlyInCaseCompareEqual) {
  StartWith({Rec("Same Name", 1, MOD_ALT, 'A', GUID_WINDOWSIZING, EncodeActionValue(0)),
             Rec("SAME name", 1, MOD_ALT, 'B', GUID_WINDOWSIZING, EncodeActionValue(0))});
  // The comparison takes record numbers, as the list passes its items' lParams. Equal names give 0
  // and no hidden second key; with keys, A comes before B, and unsorted falls back on the record
  // numbers.
  EXPECT_EQ(ListViewCompareFunc(0, 1, IDC_SORTBYNAME), 0);
  EXPECT_LT(ListViewCompareFunc(0, 1, IDC_SORTBYKEYS), 0);
  EXPECT_LT(ListViewCompareFunc(0, 1, IDC_UNSORTED), 0);
}

TEST_F(SettingsTest, HeaderClicksSelectTheKeyThenReverseIt) {
  StartWith(FourRecords());
  ClickHeader(m_program, 1);
  EXPECT_EQ(g_stSettings.SortMode, static_cast<DWORD>(IDC_SORTBYKEYS));
  EXPECT_EQ(m_program.Order(), (std::vector<LPARAM>{2, 1, 0, 3}));
  // A second click on the same column keeps the key and turns on reverse, so 2, 1, 0, 3 becomes 3,
  // 0, 1, 2.
  ClickHeader(m_program, 1);
  EXPECT_EQ(g_stSettings.IsReverseSort, 1u);
  EXPECT_TRUE(m_program.MenuState(IDC_REVERSESORT) & MF_CHECKED);
  EXPECT_EQ(m_program.Order(), (std::vector<LPARAM>{3, 0, 1, 2}));
  // Another column changes the key but leaves reverse on, so this list starts in descending order.
  ClickHeader(m_program, 2);
  EXPECT_EQ(g_stSettings.SortMode, static_cast<DWORD>(IDC_SORTBYACTION));
  EXPECT_EQ(g_stSettings.IsReverseSort, 1u);
  EXPECT_TRUE(m_program.MenuState(IDC_SORTBYACTION) & MF_CHECKED);
  // Descending by action text.
  const std::vector<LPARAM> order = m_program.Order();
  // Neighbours are compared instead of a fixed order, so the test does not depend on the wording
  // of the action texts; equal texts are allowed.
  for (std::size_t i = 1; i < order.size(); ++i) {
    EXPECT_GE(lstrcmpiA(ActionTextOf(static_cast<DWORD>(order[i - 1])).c_str(),
                        ActionTextOf(static_cast<DWORD>(order[i])).c_str()),
              0);
  }
}

TEST_F(SettingsTest, ViewsSwitchTheListStyleAndTheCheckMark) {
  StartWith(FourRecords());
  const std::pair<UINT, LONG_PTR> arrViews[] = {{IDC_VIEWLARGEICONS, LVS_ICON},
                                               {IDC_VIEWSMALLICONS, LVS_SMALLICON},
                                               {IDC_VIEWLIST, LVS_LIST},
                                               {IDC_VIEWDETAILS, LVS_REPORT}};
  // Labels on, then off: the pass order matters, since the last one leaves the setting at 0 for
  // the registry check at the end.
  for (DWORD dwText : {1u, 0u}) {
    if (g_stSettings.IsToolbarHaveText != dwText) m_program.Command(IDC_TOOLBARTEXT);
    for (auto [uView, lStyle] : arrViews) {
      m_program.Command(uView);
      EXPECT_EQ(GetWindowLongPtrA(m_program.List(), GWL_STYLE) & LVS_TYPEMASK, lStyle);
      // Walks all four views again, so a mark left on the previous view is found as well as a
      // missing one.
      for (auto [uOther, lUnused] : arrViews) {
        EXPECT_EQ((m_program.MenuState(uOther) & MF_CHECKED) != 0, uOther == uView) << uOther;
      }
      // RDW_UPDATENOW paints before the call returns, so the picture does not show a half-drawn
      // window.
      RedrawWindow(m_program.Main(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Sleep(200);  // lets the desktop window catch up before the picture; not a check
      e2e::SaveScreenshot(ScreensFolder() + "view" + std::to_string(uView) + (dwText ? "-labels" : "-nolabels") +
                          ".bmp");
    }
  }
  // The loop ended on details, which is also the default; small icons, stored as 1, shows that the
  // choice itself is saved.
  m_program.Command(IDC_VIEWSMALLICONS);
  EXPECT_EQ(m_program.Stop(), 0);
  EXPECT_EQ(RegDword("ViewMode"), 1u);
  EXPECT_EQ(RegDword("IsToolbarHaveText"), 0u);
}

// ---- renaming --------------------------------------------------------------------------------

class RenameTest : public SettingsTest {
 protected:
  HWND BeginRename() {
    // Simulated keys go to the active window, so the program has to be in front before F2 is
    // pressed.
    EXPECT_TRUE(e2e::Activate(m_program.Main()));
    SetFocus(m_program.List());
    e2e::PressKey(VK_F2);
    HWND hEdit = nullptr;
    // The key is handled later on the program's thread, so the edit box is polled for. The result
    // is null if it did not appear, which callers check.
    e2e::WaitUntil([&] {
      hEdit = reinterpret_cast<HWND>(SendMessageA(m_program.List(), LVM_GETEDITCONTROL, 0, 0));
      return hEdit != nullptr;
    });
    return hEdit;
  }
};

TEST_F(RenameTest, RenameIsStoredTrimmedAndBlankKeepsTheName) {
  StartWith(FourRecords());
  struct {
    const char* lpszTyped;
    const char* lpszExpected;
  } arrCases[] = {{"  New name\t ", "New name"}, {"   ", "New name"}};
  // The cases build on each other: the blank name of the second must leave the "New name" stored
  // by the first.
  for (const auto& stCase : arrCases) {
    SCOPED_TRACE(stCase.lpszTyped);
    HWND hEdit = BeginRename();
    ASSERT_NE(hEdit, nullptr);
    // The edit box starts with the whole name selected: typing replaces it.
    SendMessageA(hEdit, EM_SETSEL, 0, -1);
    SendMessageA(hEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(stCase.lpszTyped));
    e2e::PressKey(VK_RETURN);
    // The list has no edit control once editing is over, so a null answer means the new name has
    // been taken or dropped.
    ASSERT_TRUE(e2e::WaitUntil([&] { return SendMessageA(m_program.List(), LVM_GETEDITCONTROL, 0, 0) == 0; }));
    EXPECT_EQ(m_program.ItemText(0, 0), stCase.lpszExpected);
    // Checks the file as well as the list, since a rename that only changed the item's text would
    // be lost at the next start.
    EXPECT_EQ(FileRecords().at(0).name, stCase.lpszExpected);
  }
}

// The edit box counts characters, the name field holds 255 bytes: a name of double-byte
// characters is cut where a whole character ends (Shift-JIS, code page 932, here).
TEST(RenameCut, LongNamesAreCutOnACharacterBoundary) {
  const std::string kana = "\x82\xa0";  // HIRAGANA LETTER A
  struct Case {
    std::string text;
    UINT uCodePage;
    // Limit 255: 254 letters and a two-byte character make 256 bytes, and cutting at 255 would
    // split it, so 254 remain. With 253 letters the character ends exactly at 255 and stays.
    std::size_t expected;
  } const cases[] = {
      {std::string(254, 'a') + kana, 932, 254},
      {std::string(253, 'a') + kana, 932, 255},
      {std::string(254, 'a') + kana, 1252, 255},  // single-byte: every byte is a character
      {std::string(300, 'a'), 932, 255},
      {"short" + kana, 932, 7},
      {std::string(254, 'a') + "\x82", 932, 255},  // a lone lead byte at the end is a character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharBoundaryLength(c.text.c_str(), 255, c.uCodePage), c.expected) << c.text.size() << " @" << c.uCodePage;
  }
}

TEST_F(RenameTest, DelWhileRenamingEditsTheText) {
  StartWith(FourRecords());
  HWND hEdit = BeginRename();
  ASSERT_NE(hEdit, nullptr);
  // Home drops the selection and puts the caret in front of "beta", so Delete removes just the b
  // and leaves "eta".
  e2e::PressKey(VK_HOME);
  e2e::PressKey(VK_DELETE);
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::TextOf(hEdit) == "eta"; }));
  // Outside the edit box this key deletes the shortcut. The short wait gives a wrongly opened
  // question time to appear.
  EXPECT_EQ(settings_test::WaitForDialog("Confirm Shortcut Delete", 500), nullptr);
  // Escape drops the edit, so the name must be "beta" again.
  e2e::PressKey(VK_ESCAPE);
  ASSERT_TRUE(e2e::WaitUntil([&] { return SendMessageA(m_program.List(), LVM_GETEDITCONTROL, 0, 0) == 0; }));
  EXPECT_EQ(m_program.ItemCount(), 4);
  EXPECT_EQ(m_program.ItemText(0, 0), "beta");
  EXPECT_EQ(FileRecords().size(), 4u);
}

TEST_F(RenameTest, ARenameIsNotSortedInUntilF5) {
  StartWith(FourRecords());
  m_program.Command(IDC_SORTBYNAME);
  ASSERT_EQ(m_program.Order(), (std::vector<LPARAM>{1, 0, 3, 2}));  // Alpha beta delta gamma
  HWND hEdit = BeginRename();  // the focused item: beta, record 0
  ASSERT_NE(hEdit, nullptr);
  SendMessageA(hEdit, EM_SETSEL, 0, -1);
  SendMessageA(hEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("zeta"));
  e2e::PressKey(VK_RETURN);
  ASSERT_TRUE(e2e::WaitUntil([&] { return SendMessageA(m_program.List(), LVM_GETEDITCONTROL, 0, 0) == 0; }));
  // The list still has Alpha, zeta, delta, gamma: the item stays where the user edited it.
  EXPECT_EQ(m_program.Order(), (std::vector<LPARAM>{1, 0, 3, 2}));
  e2e::PressKey(VK_F5);
  // Sorted anew by name: Alpha, delta, gamma, zeta, so record 0 moves from second to last place.
  EXPECT_TRUE(e2e::WaitUntil([&] { return m_program.Order() == std::vector<LPARAM>{1, 3, 2, 0}; }));
}

// ---- deleting ---------------------------------------------------------------------------------

TEST_F(SettingsTest, DeletingThreeAsksOnceAndKeepsNumbersEqualToRecords) {
  StubExecutor executor;
  ASSERT_TRUE(executor.Ok());
  StartWith(Numbered(5));
  m_program.Command(IDC_SORTBYNAME);
  m_program.Command(IDC_REVERSESORT);  // positions differ from record numbers
  m_program.Select({m_program.ItemOfRecord(1), m_program.ItemOfRecord(2), m_program.ItemOfRecord(4)});
  EXPECT_EQ(m_program.StatusText(0), "3 shortcuts selected");
  m_program.PostCommand(IDC_DELETESHORTCUT);
  HWND hBox = settings_test::WaitForDialog("Confirm Shortcut Delete");
  ASSERT_NE(hBox, nullptr);
  EXPECT_EQ(settings_test::MessageBoxText(hBox), "Are you sure you want to delete these 3 shortcuts?");
  settings_test::AnswerDialog(hBox, IDYES);
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_program.ItemCount() == 2 && executor.Reloads() == 1; }));
  // Asked once, and the executor told once, when the whole deletion was on disk.
  EXPECT_EQ(settings_test::WaitForDialog("Confirm Shortcut Delete", 300), nullptr);
  SendMessageA(m_program.Main(), WM_NULL, 0, 0);
  EXPECT_EQ(executor.CountsSeen(), (std::vector<std::size_t>{2}));
  const auto records = FileRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "Shortcut 0");
  EXPECT_EQ(records[1].name, "Shortcut 3");
  for (int i = 0; i < 2; ++i) {
    const LPARAM lRecord = m_program.ItemParam(i);
    EXPECT_EQ(m_program.ItemImage(i), 0);
    EXPECT_EQ(m_program.ItemText(i, 0), records.at(static_cast<std::size_t>(lRecord)).name);
  }
  EXPECT_EQ(m_program.StatusText(0), "2 shortcuts");
  // Nothing is selected any more: the toolbar's item buttons follow.
  EXPECT_EQ(SendMessageA(g_hToolbar, TB_GETSTATE, IDC_DELETESHORTCUT, 0) & TBSTATE_ENABLED, 0);
  EXPECT_EQ(SendMessageA(g_hToolbar, TB_GETSTATE, IDC_PROPERTIES, 0) & TBSTATE_ENABLED, 0);
}

// The file cannot be changed (a full disk): the deletion is one change, so the file, the list
// and the selection stay as they were, and the executor has nothing to reload.
namespace {
// Takes the place of SetEndOfFile and fails as the system does, with the error code set before
// FALSE is returned.
BOOL WINAPI FullDisk(HANDLE) {
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}
int gs_iMessages = 0;
// Answers at once without showing a box, so the error message needs no one to press OK. It runs on
// the program's thread.
int WINAPI CountedMessageBox(HWND, LPCSTR, LPCSTR, UINT) {
  ++gs_iMessages;
  return IDOK;
}
}  // namespace

TEST_F(SettingsTest, DeletionTheFileRefusesLeavesFileListAndExecutorAsTheyWere) {
  StubExecutor executor;
  ASSERT_TRUE(executor.Ok());
  StartWith(Numbered(6));
  m_program.Command(IDC_SORTBYNAME);
  m_program.Command(IDC_REVERSESORT);
  const std::vector<LPARAM> order = m_program.Order();
  m_program.Select({m_program.ItemOfRecord(1), m_program.ItemOfRecord(3), m_program.ItemOfRecord(5)});
  const RecordStoreCalls stSaved = g_stRecordStoreCalls;
  gs_iMessages = 0;
  g_stRecordStoreCalls.pfnSetEndOfFile = FullDisk;
  g_stRecordStoreCalls.pfnMessageBoxA = CountedMessageBox;
  m_program.PostCommand(IDC_DELETESHORTCUT);
  HWND hBox = settings_test::WaitForDialog("Confirm Shortcut Delete");
  ASSERT_NE(hBox, nullptr);
  settings_test::AnswerDialog(hBox, IDYES);
  ASSERT_TRUE(e2e::WaitUntil([&] { return settings_test::WaitForDialog("Confirm Shortcut Delete", 1) == nullptr; }));
  SendMessageA(m_program.Main(), WM_NULL, 0, 0);
  g_stRecordStoreCalls = stSaved;
  EXPECT_EQ(gs_iMessages, 1) << "the user is told once";
  const auto records = FileRecords();
  ASSERT_EQ(records.size(), 6u);
  ASSERT_EQ(m_program.ItemCount(), 6);
  EXPECT_EQ(m_program.Order(), order);
  for (int i = 0; i < m_program.ItemCount(); ++i) {
    const LPARAM lRecord = m_program.ItemParam(i);
    EXPECT_EQ(m_program.ItemImage(i), 0);
    EXPECT_EQ(m_program.ItemText(i, 0), records.at(static_cast<std::size_t>(lRecord)).name);
  }
  EXPECT_EQ(executor.Reloads(), 0);
  EXPECT_EQ(SendMessageA(m_program.List(), LVM_GETSELECTEDCOUNT, 0, 0), 3);
  EXPECT_EQ(m_program.StatusText(0), "3 shortcuts selected");
}

TEST_F(SettingsTest, AnsweringNoDeletesNothing) {
  StubExecutor executor;
  StartWith(FourRecords());
  // The list is unsorted, so position 1 is record 1, Alpha. With a single item the question gives
  // its name instead of a count.
  m_program.Select({1});
  m_program.PostCommand(IDC_DELETESHORTCUT);
  HWND hBox = settings_test::WaitForDialog("Confirm Shortcut Delete");
  ASSERT_NE(hBox, nullptr);
  EXPECT_EQ(settings_test::MessageBoxText(hBox), "Are you sure you want to delete 'Alpha'?");
  settings_test::AnswerDialog(hBox, IDNO);
  ASSERT_TRUE(e2e::WaitUntil([&] { return settings_test::WaitForDialog("Confirm Shortcut Delete", 1) == nullptr; }));
  // The box has closed, but its handler may still be running; after this call a wrong deletion
  // would already show.
  SendMessageA(m_program.Main(), WM_NULL, 0, 0);
  EXPECT_EQ(m_program.ItemCount(), 4);
  EXPECT_EQ(FileRecords().size(), 4u);
  EXPECT_EQ(executor.Reloads(), 0);
}

TEST_F(SettingsTest, DelKeyDeletesTheSelectedShortcut) {
  StubExecutor executor;
  StartWith(FourRecords());
  m_program.Select({3});
  // The key is pressed for real and not sent as a command, so the path from keyboard to deletion
  // is covered too; it needs the program in front.
  ASSERT_TRUE(e2e::Activate(m_program.Main()));
  e2e::PressKey(VK_DELETE);
  HWND hBox = settings_test::WaitForDialog("Confirm Shortcut Delete");
  ASSERT_NE(hBox, nullptr);
  settings_test::AnswerDialog(hBox, IDYES);
  // The reload follows the item's removal.
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_program.ItemCount() == 3 && executor.Reloads() == 1; }));
  EXPECT_EQ(FileRecords().size(), 3u);
}

// ---- check boxes ---------------------------------------------------------------------------------

TEST_F(SettingsTest, UncheckingDisablesTheRecordWithoutResorting) {
  StubExecutor executor;
  StartWith(FourRecords());
  m_program.Command(IDC_SHOWENABLEDFIRST);
  const std::vector<LPARAM> before = m_program.Order();
  const int iItem = m_program.ItemOfRecord(0);
  m_program.SetItemChecked(iItem, false);
  ASSERT_TRUE(e2e::WaitUntil([&] { return executor.Reloads() == 1; }));
  SendMessageA(m_program.Main(), WM_NULL, 0, 0);
  // One click, one change: the box is not toggled back by the list itself.
  EXPECT_FALSE(m_program.ItemChecked(iItem));
  EXPECT_EQ(FileRecords().at(0).enabled, 0u);
  EXPECT_EQ(executor.Reloads(), 1);
  EXPECT_EQ(m_program.Order(), before);
  m_program.SetItemChecked(iItem, true);
  ASSERT_TRUE(e2e::WaitUntil([&] { return executor.Reloads() == 2; }));
  EXPECT_EQ(FileRecords().at(0).enabled, 1u);
}

// Space toggles the focused item's box once; with several selected, all take its new state,
// and the executor reloads once.
TEST_F(SettingsTest, SpaceTogglesTheFocusedBoxAndTheSelectionFollowsIt) {
  StubExecutor executor;
  StartWith(FourRecords());  // enabled: 0 and 2
  m_program.Select({1});
  // The active main window gives the list the focus.
  ASSERT_TRUE(e2e::Activate(m_program.Main()));
  e2e::PressKey(VK_SPACE);
  ASSERT_TRUE(e2e::WaitUntil([&] { return executor.Reloads() == 1; }));
  SendMessageA(m_program.Main(), WM_NULL, 0, 0);
  EXPECT_TRUE(m_program.ItemChecked(1));
  EXPECT_EQ(FileRecords().at(1).enabled, 1u);
  // Items 2 (on) and 3 (off) selected, 3 focused last: Space switches 3 on, and 2 stays on.
  m_program.Select({2, 3});
  e2e::PressKey(VK_SPACE);
  ASSERT_TRUE(e2e::WaitUntil([&] { return executor.Reloads() == 2; }));
  SendMessageA(m_program.Main(), WM_NULL, 0, 0);
  const auto records = FileRecords();
  EXPECT_EQ(records.at(2).enabled, 1u);
  EXPECT_EQ(records.at(3).enabled, 1u);
  EXPECT_EQ(records.at(0).enabled, 1u);
  EXPECT_TRUE(m_program.ItemChecked(3));
}

// ---- reloading from the file ------------------------------------------------------------------

// After a change of the file made elsewhere (undo, an import), the list is read again: the
// sort, the search and the view stay, the records asked for are selected, the first focused,
// and they are shown although the search would hide them.
TEST_F(SettingsTest, RefreshReadsTheFileAgainAndKeepsSortSearchAndView) {
  StartWith(Numbered(6));
  m_program.Command(IDC_VIEWLIST);
  m_program.Command(IDC_SORTBYNAME);
  m_program.Command(IDC_REVERSESORT);
  SendMessageA(g_hSearchBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("shortcut"));
  ASSERT_EQ(m_program.ItemCount(), 6);
  DWORD arrNew[2] = {};
  ASSERT_TRUE(m_program.RunOnThread([&] {
    // Record 0 goes, two come: numbers 5 and 6 of the new file.
    const DWORD dwFirst = 0;
    ASSERT_EQ(DeleteRecords(&dwFirst, 1), 1u);
    for (const char* lpszName : {"Other B", "Other A"}) {
      HOTKEY_RECORD stRecord{};
      std::memcpy(stRecord.szDescription, lpszName, std::strlen(lpszName));
      stRecord.bEnabled = 1;
      stRecord.iIconIndex = -101;
      stRecord.guidActionType = GUID_STARTSCREENSAVER;
      stRecord.dwActionDataSize = 4;
      const std::uint32_t dwValue = 0;
      ASSERT_NE(AddNewObjectToFile(&stRecord, &dwValue), nullptr);
    }
    arrNew[0] = 6;  // "Other A"
    arrNew[1] = 5;
    RefreshListView(arrNew, 2);
  }));
  // The five left that match, in reversed name order, and the two new ones, sorted in too.
  std::vector<std::string> names;
  for (int i = 0; i < m_program.ItemCount(); ++i) names.push_back(m_program.ItemText(i, 0));
  EXPECT_EQ(names, (std::vector<std::string>{"Shortcut 5", "Shortcut 4", "Shortcut 3", "Shortcut 2", "Shortcut 1",
                                             "Other B", "Other A"}));
  EXPECT_EQ(m_program.ItemParam(6), 6);
  EXPECT_EQ(SendMessageA(m_program.List(), LVM_GETSELECTEDCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(m_program.List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 6);
  EXPECT_EQ(GetWindowLongPtrA(m_program.List(), GWL_STYLE) & LVS_TYPEMASK, LVS_LIST);
  EXPECT_EQ(m_program.StatusText(0), "2 shortcuts selected");
  // A new text forgets what was kept in view: "shortcut" again leaves the two out.
  SendMessageA(g_hSearchBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("shortcut "));
  EXPECT_EQ(m_program.ItemCount(), 5);
  EXPECT_EQ(m_program.StatusText(0), "5 of 7 shortcuts");
}

// A shortcut made while a search is active (the wizard's Finish) is shown last, selected and
// focused, although the search would hide it; it goes when the text changes.
TEST_F(SettingsTest, ANewShortcutIsShownWhileSearchingUntilTheTextChanges) {
  StartWith(Numbered(4));
  SendMessageA(g_hSearchBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("shortcut 2"));
  ASSERT_EQ(m_program.ItemCount(), 1);
  ASSERT_TRUE(m_program.RunOnThread([] {
    HOTKEY_RECORD stRecord{};
    std::memcpy(stRecord.szDescription, "Made now", 8);
    stRecord.bEnabled = 1;
    stRecord.iIconIndex = -101;
    stRecord.guidActionType = GUID_STARTSCREENSAVER;
    stRecord.dwActionDataSize = 4;
    const std::uint32_t dwValue = 0;
    HOTKEY_RECORD* lpNew = AddNewObjectToFile(&stRecord, &dwValue);
    ASSERT_NE(lpNew, nullptr);
    ASSERT_EQ(ShowNewRecordInListView(lpNew), 1);
  }));
  ASSERT_EQ(m_program.ItemCount(), 2);
  EXPECT_EQ(m_program.ItemText(1, 0), "Made now");
  EXPECT_EQ(m_program.ItemParam(1), 4);
  EXPECT_EQ(SendMessageA(m_program.List(), LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(m_program.List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
  SendMessageA(g_hSearchBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("shortcut"));
  EXPECT_EQ(m_program.ItemCount(), 4);
  EXPECT_EQ(m_program.StatusText(0), "4 of 5 shortcuts");
  SendMessageA(g_hSearchBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  ASSERT_EQ(m_program.ItemCount(), 5);
  // Still the selection, once it is shown again.
  EXPECT_EQ(SendMessageA(m_program.List(), LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(m_program.ItemParam(static_cast<int>(
                SendMessageA(m_program.List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED))),
            4);
}

}  // namespace
}  // namespace settings_test
