// The Window Control shortcuts on the real tavrexec.exe, pressed while a window of the test
// program wintarget.exe is in front; each command is judged by the state it leaves.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "extext_fixture.h"
#include "store/actiontypes.h"

namespace {

using extext::Record;
using extext::Value;

// Records and Press share these modifiers, so a record made with other modifiers would not answer
// to Press.
constexpr UINT kMods = MOD_CONTROL | MOD_ALT;

// Long enough for a thread started by a press to have done its work; used only where the
// right result is that nothing changes.
constexpr DWORD kNothingHappensMs = 700;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}
RECT RectOf(HWND hwnd) {
  RECT r = {};
  GetWindowRect(hwnd, &r);
  return r;
}
// The work area of the window's monitor: Wine has one, whose work area is the desktop.
RECT WorkAreaOf(HWND hwnd) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  EXPECT_TRUE(GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor));
  return monitor.rcWork;
}
bool IsTopmost(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
bool InMoveSize(HWND hwnd) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info) && (info.flags & GUI_INMOVESIZE) != 0;
}

// The tests share one course: start the executor with its records, bring a target window to the
// front, press, then poll the window's state. The state is polled because a command does its work
// in another process, some time after the key press.
class Window : public extext::ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    // The file name is appended directly, so both folder strings must end in a separator. FALSE
    // lets the copy replace an existing file.
    ASSERT_TRUE(CopyFileA((e2e::TestFolder() + "wintarget.exe").c_str(), (folder_ + "wintarget.exe").c_str(), FALSE));
  }
  // Starts wintarget.exe in `mode` and brings its window to the front.
  HWND StartTarget(e2e::Process* p, const char* mode, const char* title) {
    // Any step that fails gives nullptr, which the callers catch with ASSERT_NE before they use
    // the handle.
    if (!p->Start(folder_ + "wintarget.exe", mode, folder_)) return nullptr;
    // The search is limited to this process, so another program's window with the same title, such
    // as a real Excel, is not taken.
    HWND hwnd = e2e::WaitForWindow(nullptr, title, e2e::kDefaultTimeoutMs, p->Pid());
    // The target creates its window first and shows it last, after the MDI client and its
    // documents. Waiting until it is visible therefore also ensures that the documents exist.
    if (hwnd == nullptr || !e2e::WaitUntil([&] { return IsWindowVisible(hwnd) != FALSE; })) return nullptr;
    return e2e::Activate(hwnd) ? hwnd : nullptr;
  }
  // A failing ASSERT_TRUE leaves this function but not the test that called it: the failure is
  // recorded and the test goes on to its next check.
  static void Press(UINT key) { ASSERT_TRUE(e2e::PressHotKey(kMods, key)); }
  // This is a system-wide setting of the user, not of one window, so the tests read it before and
  // after the commands that work without animation.
  static ANIMATIONINFO Animation() {
    ANIMATIONINFO info = {};
    info.cbSize = sizeof info;
    SystemParametersInfoA(SPI_GETANIMATION, sizeof info, &info, 0);
    return info;
  }
};

// The steps form a chain, each starting from the state the previous one left, so they cannot be
// reordered freely. The values without animation are the plain ones plus 4: Maximize/Restore 0
// becomes 4, Minimize 2 becomes 6.
TEST_F(Window, SizingCommandsOnANormalWindow) {
  StartExecutor({Record("max/restore", kMods, VK_F2, GUID_WINDOWSIZING, Value(0)),
                 Record("maximize", kMods, VK_F3, GUID_WINDOWSIZING, Value(1)),
                 Record("minimize", kMods, VK_F4, GUID_WINDOWSIZING, Value(2)),
                 Record("restore", kMods, VK_F5, GUID_WINDOWSIZING, Value(3)),
                 Record("max/restore, no animation", kMods, VK_F6, GUID_WINDOWSIZING, Value(4)),
                 Record("minimize, no animation", kMods, VK_F7, GUID_WINDOWSIZING, Value(6))});
  e2e::Process p;
  HWND hwnd = StartTarget(&p, "normal", "Tavrin Target Normal");
  ASSERT_NE(nullptr, hwnd);
  const RECT normal = RectOf(hwnd);

  Press(VK_F2);
  EXPECT_TRUE(e2e::WaitUntil([&] { return IsZoomed(hwnd) != FALSE; })) << "Maximize/Restore on a normal window";
  Press(VK_F2);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !IsZoomed(hwnd) && SameRect(RectOf(hwnd), normal); }))
      << "Maximize/Restore on a maximized window: " << Describe(RectOf(hwnd));
  Press(VK_F3);
  EXPECT_TRUE(e2e::WaitUntil([&] { return IsZoomed(hwnd) != FALSE; })) << "Maximize";
  Press(VK_F3);
  // The window is already maximized, so WaitUntil would succeed at once and prove nothing. The
  // full pause gives a wrong restore time to show.
  Sleep(kNothingHappensMs);
  EXPECT_TRUE(IsZoomed(hwnd)) << "Maximize on a maximized window";
  Press(VK_F5);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !IsZoomed(hwnd) && SameRect(RectOf(hwnd), normal); })) << "Restore";
  Press(VK_F4);
  EXPECT_TRUE(e2e::WaitUntil([&] { return IsIconic(hwnd) != FALSE; })) << "Minimize";

  // The minimized window is no longer in front, and the shortcuts act on the window that is. The
  // test restores and activates it itself before going on.
  ShowWindow(hwnd, SW_RESTORE);
  ASSERT_TRUE(e2e::WaitUntil([&] { return !IsIconic(hwnd); }));
  ASSERT_TRUE(e2e::Activate(hwnd));
  const ANIMATIONINFO animation = Animation();
  Press(VK_F6);
  EXPECT_TRUE(e2e::WaitUntil([&] { return IsZoomed(hwnd) != FALSE; })) << "Maximize/Restore without animation";
  Press(VK_F6);
  EXPECT_TRUE(e2e::WaitUntil([&] { return !IsZoomed(hwnd) && SameRect(RectOf(hwnd), normal); }))
      << "Maximize/Restore without animation, back";
  Press(VK_F7);
  EXPECT_TRUE(e2e::WaitUntil([&] { return IsIconic(hwnd) != FALSE; })) << "Minimize without animation";
  // The window may already be iconic before the animation setting has been written back, so the
  // setting is read a little later.
  Sleep(200);
  EXPECT_EQ(animation.iMinAnimate, Animation().iMinAnimate) << "the user's animation setting is put back";
}

TEST_F(Window, AWindowWithoutBoxesIsNeitherMaximizedNorRestoredNorMinimized) {
  StartExecutor({Record("max/restore", kMods, VK_F2, GUID_WINDOWSIZING, Value(0)),
                 Record("maximize", kMods, VK_F3, GUID_WINDOWSIZING, Value(1)),
                 Record("minimize", kMods, VK_F4, GUID_WINDOWSIZING, Value(2)),
                 Record("restore", kMods, VK_F5, GUID_WINDOWSIZING, Value(3))});
  e2e::Process p;
  HWND hwnd = StartTarget(&p, "noboxes", "Tavrin Target Plain");
  ASSERT_NE(nullptr, hwnd);
  // Taken before the first press, as the reference for "nothing changed".
  const RECT normal = RectOf(hwnd);
  for (UINT key : {UINT{VK_F2}, UINT{VK_F3}, UINT{VK_F4}, UINT{VK_F5}}) Press(key);
  Sleep(kNothingHappensMs);
  EXPECT_FALSE(IsZoomed(hwnd));
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_TRUE(SameRect(RectOf(hwnd), normal)) << Describe(RectOf(hwnd));

  // Maximized by its program, it is not restored either.
  ShowWindow(hwnd, SW_MAXIMIZE);
  // ShowWindow maximizes a window even if it has no maximize box, so this state can be reached
  // without the shortcuts.
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsZoomed(hwnd) != FALSE; }));
  ASSERT_TRUE(e2e::Activate(hwnd));
  Press(VK_F2);
  Press(VK_F5);
  // One check is enough for both keys: had Maximize/Restore restored the window, the Restore that
  // follows would not have maximized it again.
  Sleep(kNothingHappensMs);
  EXPECT_TRUE(IsZoomed(hwnd));
}

TEST_F(Window, DockingToAllEightPlacesAgainstTheWorkAreaOfItsMonitor) {
  const char* names[8] = {"Top - Left", "Top - Right", "Bottom - Left", "Bottom - Right",
                          "Left",       "Right",       "Top",           "Bottom"};
  std::vector<TestRecord> records;
  for (UINT i = 0; i < 8; ++i) records.push_back(Record(names[i], kMods, VK_F2 + i, GUID_DOCKWINDOW, Value(i)));
  StartExecutor(records);
  e2e::Process p;
  HWND hwnd = StartTarget(&p, "normal", "Tavrin Target Normal");
  ASSERT_NE(nullptr, hwnd);
  const RECT work = WorkAreaOf(hwnd);

  constexpr int kX = 130, kY = 140;
  for (UINT i = 0; i < 8; ++i) {
    SetWindowPos(hwnd, nullptr, kX, kY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(e2e::WaitUntil([&] { return RectOf(hwnd).left == kX && RectOf(hwnd).top == kY; }));
    ASSERT_TRUE(e2e::Activate(hwnd)) << names[i];
    const RECT before = RectOf(hwnd);
    const LONG cx = before.right - before.left, cy = before.bottom - before.top;
    // Against the four edges of the work area.
    const LONG left = work.left, top = work.top, right = work.right - cx, bottom = work.bottom - cy;
    const POINT expected[8] = {{left, top}, {right, top}, {left, bottom}, {right, bottom},
                               {left, kY},  {right, kY},  {kX, top},      {kX, bottom}};
    Press(VK_F2 + i);
    EXPECT_TRUE(e2e::WaitUntil([&] {
      const RECT r = RectOf(hwnd);
      return r.left == expected[i].x && r.top == expected[i].y && r.right - r.left == cx && r.bottom - r.top == cy;
    })) << names[i] << ": " << Describe(RectOf(hwnd)) << ", expected corner " << expected[i].x << "," << expected[i].y;
  }

  // A maximized window stays where it is.
  ShowWindow(hwnd, SW_MAXIMIZE);
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsZoomed(hwnd) != FALSE; }));
  ASSERT_TRUE(e2e::Activate(hwnd));
  const RECT maximized = RectOf(hwnd);
  Press(VK_F2 + 3);
  Press(VK_F2 + 0);
  Sleep(kNothingHappensMs);
  EXPECT_TRUE(SameRect(RectOf(hwnd), maximized)) << Describe(RectOf(hwnd));
}

// Wine has one monitor: there is no other to move to. "Bottom" docking, pressed after both
// commands, keeps the window's left edge and size, so a move by either shows in the end.
TEST_F(Window, NextAndPreviousMonitorOnWinesOneMonitorLeaveTheWindowWhereItIs) {
  StartExecutor({Record("next monitor", kMods, VK_F2, GUID_MOVEWINDOWTOMONITOR, Value(0)),
                 Record("previous monitor", kMods, VK_F3, GUID_MOVEWINDOWTOMONITOR, Value(1)),
                 Record("bottom", kMods, VK_F4, GUID_DOCKWINDOW, Value(7))});
  e2e::Process p;
  HWND hwnd = StartTarget(&p, "normal", "Tavrin Target Normal");
  ASSERT_NE(hwnd, nullptr);
  SetWindowPos(hwnd, nullptr, 130, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(e2e::WaitUntil([&] { return RectOf(hwnd).left == 130 && RectOf(hwnd).top == 140; }));
  ASSERT_TRUE(e2e::Activate(hwnd));
  const RECT work = WorkAreaOf(hwnd);
  const RECT before = RectOf(hwnd);
  const LONG cx = before.right - before.left, cy = before.bottom - before.top;
  const RECT docked = {before.left, work.bottom - cy, before.right, work.bottom};
  const int iIdleThreads = executor_test::ThreadCountOf(executor_.Pid());
  ASSERT_GT(iIdleThreads, 0);

  Press(VK_F2);
  Press(VK_F3);
  Press(VK_F4);
  EXPECT_TRUE(e2e::WaitUntil([&] { return SameRect(RectOf(hwnd), docked); })) << Describe(RectOf(hwnd));
  // The threads of the two commands were started before the docking one: once all have ended,
  // neither can move the window any more.
  EXPECT_TRUE(e2e::WaitUntil([&] { return executor_test::ThreadCountOf(executor_.Pid()) <= iIdleThreads; }));
  EXPECT_TRUE(SameRect(RectOf(hwnd), docked)) << Describe(RectOf(hwnd)) << ", " << cx << "x" << cy << " docked at "
                                              << Describe(docked);
}

TEST_F(Window, TopmostToggleMakeAndUnmake) {
  StartExecutor({Record("toggle", kMods, VK_F2, GUID_MAKEWINDOWTOPMOST, Value(0)),
                 Record("make", kMods, VK_F3, GUID_MAKEWINDOWTOPMOST, Value(1)),
                 Record("unmake", kMods, VK_F4, GUID_MAKEWINDOWTOPMOST, Value(2))});
  e2e::Process p;
  HWND hwnd = StartTarget(&p, "normal", "Tavrin Target Normal");
  ASSERT_NE(nullptr, hwnd);
  // The first step expects the toggle to switch topmost on, which holds only if it starts off.
  ASSERT_FALSE(IsTopmost(hwnd));
  // Each row gives the state expected after its key, starting from the row before. The repeated
  // rows tell Make and Unmake from a toggle: a second press must change nothing.
  struct Step {
    UINT key;
    bool topmost;
    const char* name;
  } const steps[] = {{VK_F2, true, "toggle on"},  {VK_F2, false, "toggle off"}, {VK_F3, true, "Make Topmost"},
                     {VK_F3, true, "Make Topmost again"}, {VK_F4, false, "Make Non-topmost"},
                     {VK_F4, false, "Make Non-topmost again"}};
  for (const Step& s : steps) {
    Press(s.key);
    // In the repeated rows this is true at once, so the second look after the pause is what tests
    // them.
    EXPECT_TRUE(e2e::WaitUntil([&] { return IsTopmost(hwnd) == s.topmost; })) << s.name;
    Sleep(300);  // a late change would show now
    EXPECT_EQ(s.topmost, IsTopmost(hwnd)) << s.name;
  }
}

TEST_F(Window, StartMovingAndSizingEndedByEsc) {
  StartExecutor({Record("move", kMods, VK_F2, GUID_SIZEMOVEWINDOW, Value(0)),
                 Record("size", kMods, VK_F3, GUID_SIZEMOVEWINDOW, Value(1))});
  e2e::Process p;
  HWND hwnd = StartTarget(&p, "normal", "Tavrin Target Normal");
  ASSERT_NE(nullptr, hwnd);
  const RECT normal = RectOf(hwnd);
  for (UINT key : {UINT{VK_F2}, UINT{VK_F3}}) {
    Press(key);
    // The arrow and Esc have meaning only inside the mode; sent earlier, they would reach the
    // window as ordinary keys.
    ASSERT_TRUE(e2e::WaitUntil([&] { return InMoveSize(hwnd); })) << "the system's move or size mode";
    // Gives Esc something to undo, so the later comparison with normal tests a real cancel.
    ASSERT_TRUE(e2e::PressKey(VK_RIGHT));
    ASSERT_TRUE(e2e::PressKey(VK_ESCAPE));
    EXPECT_TRUE(e2e::WaitUntil([&] { return !InMoveSize(hwnd); }));
    EXPECT_TRUE(e2e::WaitUntil([&] { return SameRect(RectOf(hwnd), normal); })) << Describe(RectOf(hwnd));
  }

  ShowWindow(hwnd, SW_MAXIMIZE);
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsZoomed(hwnd) != FALSE; }));
  ASSERT_TRUE(e2e::Activate(hwnd));
  Press(VK_F2);
  Sleep(kNothingHappensMs);
  EXPECT_FALSE(InMoveSize(hwnd)) << "Start Moving on a maximized window";
  // Leaves the mode if it was entered after all, so that the target is not left in its modal loop.
  if (InMoveSize(hwnd)) e2e::PressKey(VK_ESCAPE);
}

// ---- multiple-document windows ----

HWND ActiveChild(HWND client, BOOL* maximized = nullptr) {
  LRESULT r = 0;
  BOOL m = FALSE;
  // The client belongs to another process. WM_MDIGETACTIVE is a system message, so Windows carries
  // the BOOL behind lParam across. Without an answer, r and m keep their zeros: no active
  // document, not maximized.
  e2e::SendWithTimeout(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&m), &r);
  if (maximized) *maximized = m;
  return reinterpret_cast<HWND>(r);
}

std::vector<HWND> Children(HWND client) {
  std::vector<HWND> children;
  // Walks from the top of the Z order down, so the order depends on which document was activated
  // last, not on creation. Callers must not read positions from it.
  for (HWND h = GetWindow(client, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    if (IsWindowVisible(h)) children.push_back(h);
  }
  return children;
}

RECT ClientRectOf(HWND child, HWND client) {
  RECT r = RectOf(child);
  // The RECT is passed as two points, its upper left and lower right corner. A null source window
  // means screen coordinates.
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Puts the three document windows on top of each other, as nothing arranges them.
void Pile(HWND client) {
  // All at 5,5, the documents are neither cascaded nor tiled, so a result left by an earlier
  // command cannot pass for the next one's. The flags keep the Z order and the active document
  // unchanged.
  for (HWND child : Children(client)) SetWindowPos(child, nullptr, 5, 5, 150, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  e2e::WaitUntil([&] {
    for (HWND child : Children(client)) {
      if (ClientRectOf(child, client).left != 5) return false;
    }
    return true;
  });
}

bool Overlaps(const RECT& a, const RECT& b) {
  RECT i;
  // Right and bottom edges are exclusive, so tiles that merely touch do not overlap: 0 to 100
  // beside 100 to 200 is fine.
  return IntersectRect(&i, &a, &b) != FALSE;
}

// Cascaded: each one further right and down than the one before, all of one size.
bool IsCascaded(HWND client) {
  std::vector<RECT> rects;
  for (HWND child : Children(client)) rects.push_back(ClientRectOf(child, client));
  if (rects.size() != 3) return false;
  // Children gives Z order, so the windows are sorted by left edge before neighbours are compared.
  std::sort(rects.begin(), rects.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
  for (std::size_t i = 1; i < rects.size(); ++i) {
    // Equal edges fail too, which rules out the pile, where every left edge is 5.
    if (rects[i].left <= rects[i - 1].left || rects[i].top <= rects[i - 1].top) return false;
    if (rects[i].right - rects[i].left != rects[0].right - rects[0].left) return false;
  }
  return true;
}

// Tiled: no two overlap; with kHorizontal all have the client's full width (one above the
// other), otherwise all its full height (side by side).
bool IsTiled(HWND client, bool horizontal) {
  RECT area = {};
  GetClientRect(client, &area);
  std::vector<RECT> rects;
  for (HWND child : Children(client)) rects.push_back(ClientRectOf(child, client));
  if (rects.size() != 3) return false;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    // Starting at i + 1 looks at each pair once: 0-1, 0-2 and 1-2.
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      if (Overlaps(rects[i], rects[j])) return false;
    }
    const LONG extent = horizontal ? rects[i].right - rects[i].left : rects[i].bottom - rects[i].top;
    const LONG full = horizontal ? area.right : area.bottom;
    // Up to 8 pixels may be missing from the full extent: in a client 500 wide, 492 passes and 491
    // does not. A client rectangle starts at 0,0, so area.right is its width and area.bottom its
    // height.
    if (extent < full - 8) return false;
  }
  return true;
}

class MdiWindow : public Window {
 protected:
  // The same course for both kinds of frame; mode picks the target's window and the class name of
  // its MDI client. The documents are sized first and arranged afterwards, once the last step has
  // left the active one restored.
  void RunMdiCommands(const char* mode, const char* title) {
    StartExecutor({Record("doc max/restore", kMods, VK_F2, GUID_MDIWINDOWSIZING, Value(0)),
                   Record("doc maximize", kMods, VK_F3, GUID_MDIWINDOWSIZING, Value(1)),
                   Record("doc restore", kMods, VK_F4, GUID_MDIWINDOWSIZING, Value(2)),
                   Record("doc max/restore, no animation", kMods, VK_F5, GUID_MDIWINDOWSIZING, Value(4)),
                   Record("cascade", kMods, VK_F6, GUID_CASCADETILEMDI, Value(0)),
                   Record("tile horizontally", kMods, VK_F7, GUID_CASCADETILEMDI, Value(1)),
                   Record("tile vertically", kMods, VK_F8, GUID_CASCADETILEMDI, Value(2))});
    e2e::Process p;
    HWND frame = StartTarget(&p, mode, title);
    ASSERT_NE(nullptr, frame);
    // In the target, "XLDESK" is registered with the window procedure of "MDIClient", so it
    // answers the same MDI messages and only the search by class name differs.
    HWND client = e2e::FindChild(frame, std::string(mode) == "excel" ? "XLDESK" : "MDIClient");
    ASSERT_NE(nullptr, client);
    HWND active = ActiveChild(client);
    ASSERT_NE(nullptr, active);
    // IsCascaded and IsTiled accept exactly three documents; another number would make them fail
    // whatever the command did.
    ASSERT_EQ(3u, Children(client).size());

    struct Step {
      UINT key;
      bool maximized;
      const char* name;
    } const steps[] = {{VK_F2, true, "Maximize/Restore of a normal document"},
                       {VK_F2, false, "Maximize/Restore of a maximized document"},
                       {VK_F3, true, "Maximize"},
                       {VK_F4, false, "Restore"},
                       {VK_F5, true, "Maximize/Restore without animation"},
                       {VK_F5, false, "Maximize/Restore without animation, back"}};
    const ANIMATIONINFO animation = Animation();
    for (const Step& s : steps) {
      Press(s.key);
      BOOL maximized = !s.maximized;
      EXPECT_TRUE(e2e::WaitUntil([&] {
        // ActiveChild fills maximized before the next operand reads it, so the order of these
        // conditions matters. The client's answer and the document's own state must agree.
        return ActiveChild(client, &maximized) == active && (maximized != FALSE) == s.maximized &&
               (IsZoomed(active) != FALSE) == s.maximized;
      })) << title << ": " << s.name;
    }
    EXPECT_EQ(animation.iMinAnimate, Animation().iMinAnimate);

    Pile(client);
    Press(VK_F6);
    EXPECT_TRUE(e2e::WaitUntil([&] { return IsCascaded(client); })) << title << ": Cascade";
    Pile(client);
    Press(VK_F7);
    EXPECT_TRUE(e2e::WaitUntil([&] { return IsTiled(client, true); })) << title << ": Tile Horizontlly";
    Pile(client);
    Press(VK_F8);
    EXPECT_TRUE(e2e::WaitUntil([&] { return IsTiled(client, false); })) << title << ": Tile Vertically";
    EXPECT_EQ(active, ActiveChild(client)) << "the active document stays active";
    // Taken while the target process object is still in scope, so the windows can still be on the
    // screen.
    if (HasFailure()) e2e::SaveScreenshotOfCurrentTest();
  }
};

TEST_F(MdiWindow, DocumentCommandsInAnMdiFrame) { RunMdiCommands("mdi", "Tavrin MDI Frame"); }

TEST_F(MdiWindow, DocumentCommandsGoToExcelsDesk) { RunMdiCommands("excel", "Microsoft Excel - Book1"); }

// The plain target has no MDI client for these commands to act on. The window must stay as it was,
// and the executor must still be running after the presses.
TEST_F(Window, DocumentCommandsInAWindowWithoutDocumentsChangeNothing) {
  StartExecutor({Record("doc maximize", kMods, VK_F2, GUID_MDIWINDOWSIZING, Value(1)),
                 Record("cascade", kMods, VK_F3, GUID_CASCADETILEMDI, Value(0))});
  e2e::Process p;
  HWND hwnd = StartTarget(&p, "normal", "Tavrin Target Normal");
  ASSERT_NE(nullptr, hwnd);
  const RECT normal = RectOf(hwnd);
  Press(VK_F2);
  Press(VK_F3);
  Sleep(kNothingHappensMs);
  EXPECT_FALSE(IsZoomed(hwnd));
  EXPECT_TRUE(SameRect(RectOf(hwnd), normal));
  EXPECT_TRUE(executor_.IsRunning());
}

}  // namespace
