// The property sheet's OK as the user meets it away from the General page: a name and icon
// that are still the proposals follow a change made on the Settings page, and the list shows
// the icon chosen in the Change Icon dialog for the item the sheet was opened on.
#include <cstdint>
#include <cstring>

#include "wizard_fixture.h"

#include "settings/psheet.h"
#include "settings/settings.h"

namespace wizard_test {
namespace {

constexpr int kProgramBox = 3901;  // the Start Program page's program location
constexpr int kDefaultName = 2013;
constexpr int kDefaultIcon = 2016;

std::string Copied(const std::string& from, const char* lpszName) {
  const std::string path = settings_test::Folder() + lpszName;
  CopyFileA(from.c_str(), path.c_str(), FALSE);
  return path;
}

// A program without icons of its own (the recorder), and one with them (this test program).
std::string IconlessProgram(const char* lpszName) { return Copied(settings_test::Folder() + "..\\recorder.exe", lpszName); }
std::string ProgramWithIcons(const char* lpszName) { return Copied(settings_test::Folder() + "wizard_e2e_tests.exe", lpszName); }

std::string IconFileOf(DWORD dwRecord) { return GetRecordByNumber(dwRecord)->szIconFile; }
int IconIndexOf(DWORD dwRecord) { return GetRecordByNumber(dwRecord)->iIconIndex; }

bool SameFile(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

class SheetPagesTest : public WizardTest {
 protected:
  // The sheet of list item 0, moved on from the General page to the Settings page.
  HWND OpenOnTheSettingsPage(const std::string& name, HWND* lphGeneral) {
    HWND hSheet = OpenSheet(0, name);
    if (!hSheet) return nullptr;
    *lphGeneral = CurrentPage(hSheet);
    PostMessageA(hSheet, PSM_SETCURSEL, 2, 0);
    return WaitForPageWith(hSheet, kProgramBox) ? hSheet : nullptr;
  }
};

// Part of the proposal is the program's own icon when it has one: the program itself and
// icon 0; for a program without icons the shell's program icon, shell32.dll's icon 2.
TEST_F(SheetPagesTest, OkOnTheSettingsPageGivesANameAndIconThatWereTheProposalsTheNewProposals) {
  const std::string alpha = IconlessProgram("alpha.exe");
  const std::string beta = ProgramWithIcons("beta.exe");
  const std::string gamma = IconlessProgram("gamma.exe");
  TestRecord stRecord = StartProgramRecord("Start Alpha", alpha, MOD_CONTROL | MOD_ALT, 'A');
  stRecord.iconFile = "shell32.dll";
  stRecord.iconIndex = 2;
  StartWith({stRecord});

  HWND hSheet = OpenSheet(0, "Start Alpha");
  ASSERT_TRUE(hSheet);
  HWND hGeneral = CurrentPage(hSheet);
  // The stored name and icon are what the sheet proposes for alpha.exe.
  ASSERT_FALSE(IsWindowEnabled(GetDlgItem(hGeneral, kDefaultName)));
  ASSERT_FALSE(IsWindowEnabled(GetDlgItem(hGeneral, kDefaultIcon)));
  PostMessageA(hSheet, PSM_SETCURSEL, 2, 0);
  HWND hSettings = WaitForPageWith(hSheet, kProgramBox);
  ASSERT_TRUE(hSettings);
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), beta.c_str());
  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_EQ(settings_test::ActionTextOf(0), "Start " + beta);
  // beta.exe holds icons: its icon 0; its name is the program's description, whatever that
  // is, which the sheet shows as the proposal (Default Name has nothing to restore).
  EXPECT_TRUE(SameFile(IconFileOf(0), beta)) << IconFileOf(0);
  EXPECT_EQ(IconIndexOf(0), 0);
  const std::string betaName = GetRecordByNumber(0)->szDescription;
  EXPECT_NE(betaName, "Start Alpha");
  EXPECT_EQ(betaName.rfind("Start ", 0), 0u) << betaName;
  EXPECT_TRUE(e2e::WaitUntil([&] { return m_program.ItemText(0, 0) == betaName; }, 3000)) << m_program.ItemText(0, 0);
  hSheet = OpenSheet(0, betaName);
  ASSERT_TRUE(hSheet);
  hGeneral = CurrentPage(hSheet);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hGeneral, kDefaultName))) << "the name is not the proposal for beta.exe";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hGeneral, kDefaultIcon))) << "the icon is not the proposal for beta.exe";

  // A name of the user's own stays; the icon, still the proposal, follows.
  SetWindowTextA(GetDlgItem(hGeneral, 2012), "My own name");
  PostMessageA(hSheet, PSM_SETCURSEL, 2, 0);
  hSettings = WaitForPageWith(hSheet, kProgramBox);
  ASSERT_TRUE(hSettings);
  SetWindowTextA(GetDlgItem(hSettings, kProgramBox), gamma.c_str());
  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_STREQ(GetRecordByNumber(0)->szDescription, "My own name");
  EXPECT_TRUE(SameFile(IconFileOf(0), "shell32.dll")) << IconFileOf(0);
  EXPECT_EQ(IconIndexOf(0), 2);
}

// A name and an icon that were not the proposals when the General page was left are the
// user's own: a change on the Settings page and OK there keep both.
TEST_F(SheetPagesTest, OkOnTheSettingsPageKeepsANameAndIconThatWereNotTheProposals) {
  const std::string alpha = IconlessProgram("alpha.exe");
  const std::string beta = ProgramWithIcons("beta.exe");
  TestRecord stRecord = StartProgramRecord("Notes", alpha, MOD_CONTROL | MOD_ALT, 'A');
  stRecord.iconFile = "";
  stRecord.iconIndex = -108;
  StartWith({stRecord});
  HWND hGeneral = nullptr;
  HWND hSheet = OpenOnTheSettingsPage("Notes", &hGeneral);
  ASSERT_TRUE(hSheet);
  SetWindowTextA(GetDlgItem(CurrentPage(hSheet), kProgramBox), beta.c_str());
  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_STREQ(GetRecordByNumber(0)->szDescription, "Notes");
  EXPECT_EQ(IconFileOf(0), "");
  EXPECT_EQ(IconIndexOf(0), -108);
  EXPECT_EQ(settings_test::ActionTextOf(0), "Start " + beta);
}

// The action text an apply writes goes to the item the sheet was opened on, also where the list's
// order is not the records' (by name: item 0 is record 1).
TEST_F(SheetPagesTest, OkWritesTheActionTextIntoTheSheetsOwnItem) {
  StartWith({StartProgramRecord("Zeta", kNotepad, MOD_CONTROL | MOD_ALT, 'Z'),
             StartProgramRecord("Alpha", kNotepad, MOD_CONTROL | MOD_ALT, 'A')});
  m_program.Command(IDC_SORTBYNAME);
  ASSERT_EQ(m_program.ItemText(0, 0), "Alpha");
  ASSERT_EQ(m_program.ItemParam(0), 1);
  HWND hGeneral = nullptr;
  HWND hSheet = OpenOnTheSettingsPage("Alpha", &hGeneral);
  ASSERT_TRUE(hSheet);
  SetWindowTextA(GetDlgItem(CurrentPage(hSheet), kProgramBox), kWinhelp);
  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_EQ(settings_test::ActionTextOf(1), std::string("Start ") + kWinhelp);
  EXPECT_TRUE(e2e::WaitUntil([&] { return m_program.ItemText(0, 2) == std::string("Start ") + kWinhelp; }, 3000))
      << m_program.ItemText(0, 2);
  EXPECT_EQ(m_program.ItemText(1, 2), std::string("Start ") + kNotepad) << "the other item's action text changed";
  EXPECT_EQ(m_program.ItemText(1, 0), "Zeta");
}

// ---- the list's picture of the item ------------------------------------------------------------

// The pixels of image i of an image list, drawn on white at the list's size.
std::vector<DWORD> ImagePixels(HIMAGELIST hList, int i) {
  int cx = 0;
  int cy = 0;
  ImageList_GetIconSize(hList, &cx, &cy);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = cx;
  bi.bmiHeader.biHeight = -cy;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* lpBits = nullptr;
  HDC hdc = CreateCompatibleDC(nullptr);
  HBITMAP hBitmap = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &lpBits, nullptr, 0);
  std::vector<DWORD> pixels;
  if (hBitmap && lpBits) {
    HGDIOBJ hOld = SelectObject(hdc, hBitmap);
    PatBlt(hdc, 0, 0, cx, cy, WHITENESS);
    ImageList_Draw(hList, i, hdc, 0, 0, ILD_NORMAL);
    GdiFlush();
    const auto* p = static_cast<const DWORD*>(lpBits);
    pixels.assign(p, p + static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy));
    SelectObject(hdc, hOld);
  }
  if (hBitmap) DeleteObject(hBitmap);
  DeleteDC(hdc);
  return pixels;
}

// The program's own icon resource `id` as that image list shows it: added to a copy of the
// list (the same size and colours), then drawn like its images.
std::vector<DWORD> ResourceIconPixels(HIMAGELIST hList, int id) {
  int cx = 0;
  int cy = 0;
  ImageList_GetIconSize(hList, &cx, &cy);
  HIMAGELIST hCopy = ImageList_Duplicate(hList);
  auto hIcon = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, cx, cy, 0));
  std::vector<DWORD> pixels;
  if (hCopy && hIcon) pixels = ImagePixels(hCopy, ImageList_AddIcon(hCopy, hIcon));
  if (hIcon) DestroyIcon(hIcon);
  if (hCopy) ImageList_Destroy(hCopy);
  return pixels;
}

std::size_t DifferingPixels(const std::vector<DWORD>& a, const std::vector<DWORD>& b) {
  if (a.size() != b.size() || a.empty()) return SIZE_MAX;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1u : 0u;
  return n;
}

// Image `iImage` of the list is icon resource `id`, not `otherId`. (An icon replaced in an
// image list can come out a pixel or two apart from the same icon added to it under Wine.)
::testing::AssertionResult ShowsIcon(HIMAGELIST hList, int iImage, int id, int otherId) {
  const std::vector<DWORD> shown = ImagePixels(hList, iImage);
  const std::size_t toIcon = DifferingPixels(shown, ResourceIconPixels(hList, id));
  const std::size_t toOther = DifferingPixels(shown, ResourceIconPixels(hList, otherId));
  if (toIcon != SIZE_MAX && toIcon * 20 < shown.size() && toIcon * 10 < toOther) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "image " << iImage << " differs from icon " << id << " in " << toIcon
                                       << " pixels and from icon " << otherId << " in " << toOther << " of "
                                       << shown.size();
}

// Two shortcuts, listed by name: the sheet's item 0 is record 1, whose image is image 1.
TEST_F(SheetPagesTest, ChangeIconAndOkShowTheChosenIconInTheListForTheFirstItem) {
  TestRecord stOther = StartProgramRecord("Zeta", kNotepad, MOD_CONTROL | MOD_ALT, 'Z');
  stOther.iconFile = "";
  stOther.iconIndex = -139;
  TestRecord stIconic = StartProgramRecord("Iconic", kNotepad, MOD_CONTROL | MOD_ALT, 'I');
  stIconic.iconFile = "";
  stIconic.iconIndex = -136;
  StartWith({stOther, stIconic});
  m_program.Command(IDC_SORTBYNAME);
  ASSERT_EQ(m_program.ItemText(0, 0), "Iconic");
  ASSERT_EQ(m_program.ItemParam(0), 1);
  const auto hSmall = reinterpret_cast<HIMAGELIST>(SendMessageA(m_program.List(), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  const auto hLarge = reinterpret_cast<HIMAGELIST>(SendMessageA(m_program.List(), LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
  ASSERT_TRUE(hSmall && hLarge);
  const int iZeta = m_program.ItemImage(1);
  // The pictures the list starts with: resource 136 for the first item, 139 for the second.
  for (HIMAGELIST hList : {hSmall, hLarge}) {
    ASSERT_TRUE(ShowsIcon(hList, m_program.ItemImage(0), 136, 108));
    ASSERT_TRUE(ShowsIcon(hList, iZeta, 139, 108));
  }

  HWND hSheet = OpenSheet(0, "Iconic");
  ASSERT_TRUE(hSheet);
  Click(CurrentPage(hSheet), 2015);
  HWND hDialog = WaitForTopDialog("Change Icon");
  ASSERT_TRUE(hDialog);
  ASSERT_TRUE(e2e::WaitUntil([&] { return SendDlgItemMessageA(hDialog, 1031, LB_GETCOUNT, 0, 0) > 2; }, 5000));
  // The third of the actions' icons: Maximize/Minimize/Restore's, resource 108.
  SendDlgItemMessageA(hDialog, 1031, LB_SETCURSEL, 2, 0);
  Click(hDialog, IDOK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hDialog));
  EXPECT_TRUE(e2e::WaitUntil([&] { return g_lpstRecordToEdit && g_lpstRecordToEdit->iIconIndex == -108; }, 3000));
  Press(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  EXPECT_EQ(IconIndexOf(1), -108);

  ASSERT_EQ(m_program.ItemParam(0), 1);
  for (HIMAGELIST hList : {hSmall, hLarge}) {
    SCOPED_TRACE(hList == hSmall ? "small icons" : "large icons");
    EXPECT_TRUE(e2e::WaitUntil([&] { return ShowsIcon(hList, m_program.ItemImage(0), 108, 136); }, 3000))
        << ShowsIcon(hList, m_program.ItemImage(0), 108, 136).message();
    EXPECT_TRUE(ShowsIcon(hList, m_program.ItemImage(1), 139, 108)) << "the other item's picture changed";
  }
  EXPECT_EQ(m_program.ItemImage(1), iZeta);
}

}  // namespace
}  // namespace wizard_test
