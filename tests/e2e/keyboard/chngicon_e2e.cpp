// The Change Icon dialog of the real tavrin.exe shows every icon of a file: with the system's
// shell32.dll, whose icons one bulk ExtractIconEx call does not all hand out here, every
// cell of the list has its icon drawn, the last one too.
#include "keyboard_fixture.h"

#include <shellapi.h>

#include "store/actiontypes.h"

namespace keyboard_test {
namespace {

constexpr int kChangeIconButton = 2015;
constexpr int kIconList = 1031;
constexpr int kFileIconsRadio = 1033;

// True when the cell shows more than its background: a pixel of the icon's area (the
// cell's 32-pixel square at 4 pixels from its corner, or larger at a higher DPI) has
// another colour than the cell's corner.
bool CellShowsAnIcon(HWND hList, int iItem) {
  RECT rc{};
  // The system carries the rectangle of this list box message across processes itself.
  LRESULT lResult = LB_ERR;
  if (!e2e::SendWithTimeout(hList, LB_GETITEMRECT, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&rc),
                            &lResult) ||
      lResult == LB_ERR) {
    return false;
  }
  POINT ptTopLeft{rc.left, rc.top};
  ClientToScreen(hList, &ptTopLeft);
  const int cx = rc.right - rc.left;
  const int cy = rc.bottom - rc.top;
  const ScreenPicture stCell = CaptureScreen(RECT{ptTopLeft.x, ptTopLeft.y, ptTopLeft.x + cx, ptTopLeft.y + cy});
  if (stCell.pixels.empty()) return false;
  const std::uint32_t uBackground = stCell.At(1, 1);
  int nOther = 0;
  for (int y = cy / 10; y < cy - cy / 10; ++y) {
    for (int x = cx / 10; x < cx - cx / 10; ++x) {
      if (stCell.At(x, y) != uBackground) ++nOther;
    }
  }
  return nOther > 10;
}

using ChangeIconTest = RealProgramTest;

TEST_F(ChangeIconTest, EveryIconOfShell32IsShownAndNotOnlyTheFirst) {
  char szShell32[MAX_PATH] = {};
  GetSystemDirectoryA(szShell32, MAX_PATH);
  lstrcatA(szShell32, "\\shell32.dll");
  const UINT uIcons = ExtractIconExA(szShell32, -1, nullptr, nullptr, 0);
  ASSERT_GT(uIcons, 100u) << "shell32.dll holds many icons";

  Start({RecordOfType(kTypeStartScreenSaver, "Screen Saver", MOD_CONTROL | MOD_ALT, 'S')});
  HWND hSheet = OpenSheet(0);
  ASSERT_NE(hSheet, nullptr);
  HWND hGeneral = WaitForPageWith(hSheet, kNameBox);
  ASSERT_NE(hGeneral, nullptr);
  PostMessageA(GetDlgItem(hGeneral, kChangeIconButton), BM_CLICK, 0, 0);
  HWND hDialog = e2e::WaitForWindow("#32770", "Change Icon", e2e::kDefaultTimeoutMs, m_program.Pid());
  ASSERT_NE(hDialog, nullptr);
  // The program's own icon opens the actions' icons; the file's icons are one click away,
  // the system's shell32.dll in the file box.
  HWND hList = e2e::WaitForControl(hDialog, kIconList);
  ASSERT_NE(hList, nullptr);
  PostMessageA(GetDlgItem(hDialog, kFileIconsRadio), BM_CLICK, 0, 0);
  ASSERT_TRUE(e2e::WaitUntil([&] {
    LRESULT lCount = 0;
    return e2e::SendWithTimeout(hList, LB_GETCOUNT, 0, 0, &lCount) && lCount == static_cast<LRESULT>(uIcons);
  })) << "one item per icon of the file";
  ASSERT_TRUE(e2e::Activate(hDialog));

  const int arrItems[] = {0, 1, 2, 17, 90, static_cast<int>(uIcons) - 2, static_cast<int>(uIcons) - 1};
  for (int iItem : arrItems) {
    e2e::SendWithTimeout(hList, LB_SETTOPINDEX, static_cast<WPARAM>(iItem), 0);
    RedrawWindow(hList, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(e2e::WaitUntil([&] { return CellShowsAnIcon(hList, iItem); }, 5000)) << "no icon in cell " << iItem;
  }
  SavePicture("keyboard-screens", "change-icon-shell32");
}

}  // namespace
}  // namespace keyboard_test
