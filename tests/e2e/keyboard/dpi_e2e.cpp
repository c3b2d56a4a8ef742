// The real tavrin.exe at 150% (144 DPI) and at 100% (96 DPI): the list's column widths, the
// status bar's parts, the window's size and the Change Icon dialog's cells come to the
// screen's DPI; widths the user drags are stored as they would be at 96 DPI; the "More
// Info" link and the wizard header's title are bold, with the link's underline as long as
// its words and the header's subtitle below its title. The DPI is the one the system gives
// a program that starts while the user's "LogPixels" says so.
#include "keyboard_fixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "store/actiondata.h"
#include "store/actiontypes.h"

namespace keyboard_test {
namespace {

constexpr int kMoreInfo = 2003;
constexpr int kHeaderLine = 0x3027;

int Scaled(int pixels, int dpi) { return (pixels * dpi + 48) / 96; }

// The pixels of a picture that differ from the background by more than a threshold.
struct Ink {
  int cx = 0;
  int cy = 0;
  std::vector<bool> on;
  bool At(int x, int y) const {
    return on[static_cast<std::size_t>(y) * static_cast<std::size_t>(cx) + static_cast<std::size_t>(x)];
  }
  bool RowHasInk(int y) const {
    for (int x = 0; x < cx; ++x) {
      if (At(x, y)) return true;
    }
    return false;
  }
};

// Ink: the pixels at least half as far from the background as the farthest one (text in
// any colour, its smoothed edges counted alike at every size).
Ink InkOf(const ScreenPicture& stPicture, std::uint32_t uBackground) {
  int iFarthest = 0;
  for (std::uint32_t uPixel : stPicture.pixels) iFarthest = std::max(iFarthest, ColourDistance(uPixel, uBackground));
  const int iThreshold = iFarthest / 2;
  Ink stInk;
  stInk.cx = stPicture.cx;
  stInk.cy = stPicture.cy;
  stInk.on.resize(stPicture.pixels.size());
  for (std::size_t i = 0; i < stPicture.pixels.size(); ++i) {
    stInk.on[i] = ColourDistance(stPicture.pixels[i], uBackground) > iThreshold;
  }
  return stInk;
}

// The bands of rows with ink, each as [first row, last row].
std::vector<std::pair<int, int>> InkBands(const Ink& stInk) {
  std::vector<std::pair<int, int>> bands;
  for (int y = 0; y < stInk.cy; ++y) {
    if (!stInk.RowHasInk(y)) continue;
    if (!bands.empty() && bands.back().second == y - 1) {
      bands.back().second = y;
    } else {
      bands.push_back({y, y});
    }
  }
  return bands;
}

// How thick the strokes of a text are: the mean length of the runs of ink along its rows.
double StrokeWidth(const Ink& stInk, int yFirst, int yLast) {
  long lRuns = 0;
  long lPixels = 0;
  for (int y = yFirst; y <= yLast; ++y) {
    for (int x = 0; x < stInk.cx; ++x) {
      if (!stInk.At(x, y)) continue;
      ++lPixels;
      if (x == 0 || !stInk.At(x - 1, y)) ++lRuns;
    }
  }
  return lRuns > 0 ? static_cast<double>(lPixels) / static_cast<double>(lRuns) : 0.0;
}

// The columns of a band with ink, as [first, last]; {-1, -1} without any.
std::pair<int, int> InkColumns(const Ink& stInk, int yFirst, int yLast) {
  int xFirst = -1;
  int xLast = -1;
  for (int y = yFirst; y <= yLast; ++y) {
    for (int x = 0; x < stInk.cx; ++x) {
      if (!stInk.At(x, y)) continue;
      if (xFirst < 0 || x < xFirst) xFirst = x;
      if (x > xLast) xLast = x;
    }
  }
  return {xFirst, xLast};
}

class DpiTest : public RealProgramTest {
 protected:
  // The DPI that programs started from now on get.
  void UseDpi(int dpi) { ASSERT_TRUE(m_logPixels.Use(dpi)); }

  int ColumnWidth(int iColumn) {
    LRESULT lWidth = 0;
    e2e::SendWithTimeout(List(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(iColumn), 0, &lWidth);
    return static_cast<int>(lWidth);
  }
  DWORD StoredSetting(const char* lpszName) {
    DWORD dwValue = 0;
    EXPECT_TRUE(e2e::RegReadDword(HKEY_CURRENT_USER, kSettingsKey, lpszName, &dwValue)) << lpszName;
    return dwValue;
  }
  // A real drag of the header's divider behind column iColumn by dx pixels.
  bool DragColumnDivider(int iColumn, int dx) {
    HWND hHeader = e2e::FindChild(List(), WC_HEADERA);
    RECT rcItem{};
    if (hHeader == nullptr) {
      ADD_FAILURE() << "no header";
      return false;
    }
    if (!SendWithRemoteBuffer(hHeader, HDM_GETITEMRECT, static_cast<WPARAM>(iColumn), &rcItem, sizeof rcItem)) {
      ADD_FAILURE() << "no rectangle of the header's item " << iColumn;
      return false;
    }
    POINT pt{rcItem.right - 1, (rcItem.top + rcItem.bottom) / 2};
    ClientToScreen(hHeader, &pt);
    auto moveTo = [](POINT ptTo) {
      INPUT stInput{};
      stInput.type = INPUT_MOUSE;
      stInput.mi.dx = (ptTo.x * 65536 + GetSystemMetrics(SM_CXSCREEN) / 2) / GetSystemMetrics(SM_CXSCREEN);
      stInput.mi.dy = (ptTo.y * 65536 + GetSystemMetrics(SM_CYSCREEN) / 2) / GetSystemMetrics(SM_CYSCREEN);
      stInput.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
      SendInput(1, &stInput, sizeof stInput);
      // The absolute coordinates of the input may land a pixel off.
      return e2e::WaitUntil([&] {
        POINT ptNow{};
        return GetCursorPos(&ptNow) && std::abs(ptNow.x - ptTo.x) <= 1 && std::abs(ptNow.y - ptTo.y) <= 1;
      });
    };
    auto button = [](DWORD dwFlag) {
      INPUT stInput{};
      stInput.type = INPUT_MOUSE;
      stInput.mi.dwFlags = dwFlag;
      return SendInput(1, &stInput, sizeof stInput) == 1;
    };
    const int cxBefore = ColumnWidth(iColumn);
    bool bDragged = false;
    // A press that the program takes before the motion that brought the pointer onto the
    // divider lands beside it (Wine hands the program motions late at times): then the
    // width stays as it was, and the drag is made again.
    for (int nTry = 0; nTry < 3 && !bDragged; ++nTry) {
      if (!moveTo(POINT{pt.x, pt.y + (rcItem.bottom - rcItem.top)}) || !moveTo(pt)) return false;
      WaitForProgramLoop();
      if (!button(MOUSEEVENTF_LEFTDOWN)) return false;
      WaitForProgramLoop();
      for (int i = 1; i <= 4; ++i) {
        if (!moveTo(POINT{pt.x + dx * i / 4, pt.y})) break;
        WaitForProgramLoop();
      }
      button(MOUSEEVENTF_LEFTUP);
      WaitForProgramLoop();
      bDragged = e2e::WaitUntil([&] { return ColumnWidth(iColumn) != cxBefore; }, 2000);
    }
    return bDragged;
  }
  // The wizard on its Keys page (through Start Screen Saver's page).
  HWND OpenKeysPage(HWND* phWizard) {
    HWND hWizard = OpenWizard();
    *phWizard = hWizard;
    if (hWizard == nullptr || ChooseType(hWizard, "Start Screen Saver") == nullptr) return nullptr;
    PressButton(hWizard, PSBTN_NEXT);
    return WaitForPageWith(hWizard, kCaptureBox);
  }

  LogPixelsSetting m_logPixels;
};

TEST_F(DpiTest, At144DpiTheSizesOfTheMainWindowAreScaledAndDraggedWidthsAreStoredAt96) {
  TestRecord stRecord = RecordOfType(kTypeStartProgram, "Start Notepad", MOD_CONTROL | MOD_ALT, 'N');
  stRecord.actionData = EncodeStartProgram(0, "notepad.exe", "");
  UseDpi(144);
  Start({stRecord});
  // The columns' 220, 130 and 160 pixels, the window's 530 by 330, at 150%.
  EXPECT_EQ(ColumnWidth(0), 330);
  EXPECT_EQ(ColumnWidth(1), 195);
  EXPECT_EQ(ColumnWidth(2), 240);
  RECT rcWindow{};
  GetWindowRect(m_hMain, &rcWindow);
  EXPECT_EQ(rcWindow.right - rcWindow.left, 795);
  EXPECT_EQ(rcWindow.bottom - rcWindow.top, 495);
  // The status bar's second part is 300 pixels wide (200 at 96 DPI).
  HWND hStatusbar = e2e::FindChild(m_hMain, STATUSCLASSNAMEA);
  ASSERT_NE(hStatusbar, nullptr);
  int arrParts[2] = {};
  ASSERT_TRUE(SendWithRemoteBuffer(hStatusbar, SB_GETPARTS, 2, arrParts, sizeof arrParts));
  RECT rcClient{};
  GetClientRect(m_hMain, &rcClient);
  EXPECT_EQ(arrParts[0], rcClient.right - 300);
  SavePicture("keyboard-screens", "main-window-144");

  // The user widens "Keys" by 60 pixels: about 255 on the screen (the pointer may land a
  // pixel beside), two thirds of that at 96 DPI.
  ASSERT_TRUE(e2e::Activate(m_hMain));
  ASSERT_TRUE(DragColumnDivider(1, 60));
  const int cxDragged = ColumnWidth(1);
  EXPECT_NEAR(cxDragged, 255, 2);
  const auto dwStored = static_cast<DWORD>((cxDragged * 96 + 72) / 144);
  WaitForProgramLoop();
  StopProgram();
  EXPECT_EQ(StoredSetting("ColumnShortcutWidth"), 220u);
  EXPECT_EQ(StoredSetting("ColumnKeysWidth"), dwStored);
  EXPECT_EQ(StoredSetting("ColumnActionWidth"), 160u);
  EXPECT_EQ(StoredSetting("PosWidth"), 530u);
  EXPECT_EQ(StoredSetting("PosHeight"), 330u);

  // The same settings at 150% and at 100%.
  Start({stRecord}, false, "keyboard.DpiAgain144");
  EXPECT_EQ(ColumnWidth(1), Scaled(static_cast<int>(dwStored), 144));
  StopProgram();
  EXPECT_EQ(StoredSetting("ColumnKeysWidth"), dwStored) << "stored again as it was";
  UseDpi(96);
  Start({stRecord}, false, "keyboard.DpiAgain96");
  EXPECT_EQ(ColumnWidth(0), 220);
  EXPECT_EQ(ColumnWidth(1), static_cast<int>(dwStored));
  GetWindowRect(m_hMain, &rcWindow);
  EXPECT_EQ(rcWindow.right - rcWindow.left, 530);
}

TEST_F(DpiTest, At144DpiTheChangeIconDialogHasCellsOf60Pixels) {
  UseDpi(144);
  Start({RecordOfType(kTypeStartScreenSaver, "Screen Saver", MOD_CONTROL | MOD_ALT, 'S')});
  HWND hSheet = OpenSheet(0);
  ASSERT_NE(hSheet, nullptr);
  HWND hGeneral = WaitForPageWith(hSheet, kNameBox);
  ASSERT_NE(hGeneral, nullptr);
  PostMessageA(GetDlgItem(hGeneral, 2015), BM_CLICK, 0, 0);
  HWND hDialog = e2e::WaitForWindow("#32770", "Change Icon", e2e::kDefaultTimeoutMs, m_program.Pid());
  ASSERT_NE(hDialog, nullptr);
  HWND hList = e2e::WaitForControl(hDialog, 1031);
  ASSERT_NE(hList, nullptr);
  RECT rcItem{};
  ASSERT_TRUE(e2e::WaitUntil([&] {
    LRESULT lResult = LB_ERR;
    return e2e::SendWithTimeout(hList, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rcItem), &lResult) &&
           lResult != LB_ERR;
  }));
  EXPECT_EQ(rcItem.right - rcItem.left, 60);
  EXPECT_EQ(rcItem.bottom - rcItem.top, 60);
  RECT rcClient{};
  GetClientRect(hList, &rcClient);
  EXPECT_EQ(rcClient.right, 600) << "ten columns";
  EXPECT_EQ(rcClient.bottom, 300) << "five rows";
  SavePicture("keyboard-screens", "change-icon-144");
}

// At both DPIs: the link's words are as wide as the control that was shrunk to them (its
// underline runs no further than they do), and their strokes are bolder than those of the
// page's regular text; the wizard header's title is bolder than its subtitle, which lies
// below it with room between the two.
class DpiFontTest : public DpiTest, public ::testing::WithParamInterface<int> {};

TEST_P(DpiFontTest, TheMoreInfoLinkAndTheWizardHeaderTitleAreBold) {
  const int dpi = GetParam();
  UseDpi(dpi);
  Start({});
  HWND hWizard = nullptr;
  HWND hPage = OpenKeysPage(&hWizard);
  ASSERT_NE(hPage, nullptr);
  HWND hLink = GetDlgItem(hPage, kMoreInfo);
  // The link shrinks to its words when it is first painted.
  RECT rcPage{};
  GetClientRect(hPage, &rcPage);
  ASSERT_TRUE(e2e::WaitUntil([&] {
    RECT rc{};
    GetWindowRect(hLink, &rc);
    return rc.right - rc.left < rcPage.right / 4;
  }));
  WaitForProgramLoop();
  RedrawWindow(hWizard, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  WaitForProgramLoop();
  SavePicture("keyboard-screens", "keys-page-" + std::to_string(dpi));

  RECT rcLink = ClientRectOnScreen(hLink);
  const int cxLink = rcLink.right - rcLink.left;
  // A little room around the control: a text drawn past it would show there too.
  const int iMargin = Scaled(6, dpi);
  const ScreenPicture stLinkPicture =
      CaptureScreen(RECT{rcLink.left - iMargin, rcLink.top, rcLink.right + iMargin, rcLink.bottom});
  ASSERT_FALSE(stLinkPicture.pixels.empty());
  const Ink stLink = InkOf(stLinkPicture, stLinkPicture.At(0, 0));
  const std::vector<std::pair<int, int>> linkBands = InkBands(stLink);
  ASSERT_FALSE(linkBands.empty());
  // The underline is the last row with ink; the words are the rows above it.
  const int yUnderline = linkBands.back().second;
  const std::pair<int, int> words = InkColumns(stLink, linkBands.front().first, yUnderline - Scaled(2, dpi));
  const std::pair<int, int> underline = InkColumns(stLink, yUnderline, yUnderline);
  ASSERT_GE(words.first, 0);
  EXPECT_LE(underline.second - words.second, Scaled(2, dpi)) << "the underline runs past the words";
  EXPECT_GE(words.second - words.first + 1, cxLink - Scaled(3, dpi)) << "the words are narrower than their font says";

  // The link's strokes against the regular ones of "You can enter shortcut key here:".
  HWND hLabel = nullptr;
  for (HWND hChild = GetWindow(hPage, GW_CHILD); hChild != nullptr; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
    if (e2e::TextOf(hChild) == "You can enter shortcut key here:") hLabel = hChild;
  }
  ASSERT_NE(hLabel, nullptr);
  const ScreenPicture stLabelPicture = CaptureScreen(ClientRectOnScreen(hLabel));
  const Ink stLabel = InkOf(stLabelPicture, stLabelPicture.At(0, 0));
  const std::vector<std::pair<int, int>> labelBands = InkBands(stLabel);
  ASSERT_FALSE(labelBands.empty());
  const double dLinkStroke = StrokeWidth(stLink, linkBands.front().first, yUnderline - Scaled(2, dpi));
  const double dLabelStroke = StrokeWidth(stLabel, labelBands.front().first, labelBands.back().second);
  EXPECT_GT(dLinkStroke, dLabelStroke * 1.25) << "the link is not bold: " << dLinkStroke << " against " << dLabelStroke;

  // The header: its title and its subtitle, left of the header's picture, above its line.
  RECT rcClient = ClientRectOnScreen(hWizard);
  RECT rcLine = ClientRectOnScreen(GetDlgItem(hWizard, kHeaderLine));
  const ScreenPicture stHeader =
      CaptureScreen(RECT{rcClient.left, rcClient.top, rcClient.right - Scaled(70, dpi), rcLine.top - 1});
  ASSERT_FALSE(stHeader.pixels.empty());
  const Ink stHeaderInk = InkOf(stHeader, stHeader.At(1, 1));
  const std::vector<std::pair<int, int>> headerBands = InkBands(stHeaderInk);
  ASSERT_GE(headerBands.size(), 2u) << "the subtitle touches the title";
  const double dTitleStroke = StrokeWidth(stHeaderInk, headerBands[0].first, headerBands[0].second);
  const double dSubtitleStroke = StrokeWidth(stHeaderInk, headerBands[1].first, headerBands[1].second);
  EXPECT_GT(dTitleStroke, dSubtitleStroke * 1.25)
      << "the title is not bold: " << dTitleStroke << " against " << dSubtitleStroke;
}

INSTANTIATE_TEST_SUITE_P(AtTwoDpis, DpiFontTest, ::testing::Values(96, 144),
                         [](const ::testing::TestParamInfo<int>& stInfo) { return "Dpi" + std::to_string(stInfo.param); });

}  // namespace
}  // namespace keyboard_test
