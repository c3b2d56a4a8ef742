// Takes the help file's pictures of the real programs: starts tavrexec.exe and tavrin.exe
// with the sample shortcuts in a folder of their own and brings up, one after the other,
// each window the help describes. For each picture it writes a line
//     shot NAME LEFT TOP RIGHT BOTTOM
// on its output, once the window is shown and its program idle, and waits for a line on its
// input: the script that runs it (take-shots.sh) takes the picture from the X screen
// meanwhile. "done" ends the list; a window that does not come ends the run with a line
// "error ..." and exit code 1.
//
//   helpshots.exe PRODUCT_FOLDER WORK_FOLDER
//
// Windows are found by class, title and control id, never by position, so that new controls
// of the programs show up in the pictures by themselves.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver.h"

namespace {

constexpr char kExecutorWindow[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
constexpr char kSettingsClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kSettingsKey[] = "Software\\Brellic\\Tavrin";
constexpr char kWizardTitle[] = "Keyboard Shortcut Wizard";
constexpr UINT WM_TRAYNOTIFY = WM_APP;
// The settings program's commands.
constexpr WORD kNewShortcut = 202;
constexpr WORD kProperties = 205;
constexpr WORD kViewLargeIcons = 211, kViewSmallIcons = 212, kViewList = 213, kViewDetails = 214;
// Controls of the pages.
constexpr int kActionTree = 247;
constexpr int kKeyStatus = 2002;
constexpr int kWinBox = 2005, kControlBox = 2006, kAltBox = 2007, kShiftBox = 2008;
constexpr int kKeyList = 2010;
constexpr int kChangeIconButton = 2015;
constexpr int kIconList = 1031;
// Where the key list holds the letter T and F12.
constexpr int kKeyT = 19;
constexpr int kKeyF12 = 48;
// The main window's place and size in the pictures: room for the sample shortcuts.
constexpr RECT kMainPlace = {40, 40, 680, 440};

[[noreturn]] void Fail(const std::string& what) {
  std::printf("error %s\n", what.c_str());
  std::fflush(stdout);
  std::exit(1);
}

void Check(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

// Has the window painted whole anew and waits until the program has handled everything it
// was given, that painting included.
void Settle(e2e::Process& program, HWND hWnd) {
  RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  for (int i = 0; i < 2; ++i) {
    Check(program.WaitForIdle(), "the program does not come to rest");
    Check(e2e::SendWithTimeout(hWnd, WM_NULL, 0, 0), "the window does not answer");
  }
}

// One picture of a screen rectangle: the script takes it, then the run goes on.
void Shot(const char* lpszName, RECT rc) {
  const int cxScreen = GetSystemMetrics(SM_CXSCREEN);
  const int cyScreen = GetSystemMetrics(SM_CYSCREEN);
  if (rc.left < 0) rc.left = 0;
  if (rc.top < 0) rc.top = 0;
  if (rc.right > cxScreen) rc.right = cxScreen;
  if (rc.bottom > cyScreen) rc.bottom = cyScreen;
  std::printf("shot %s %ld %ld %ld %ld\n", lpszName, rc.left, rc.top, rc.right, rc.bottom);
  std::fflush(stdout);
  char szReply[64];
  Check(std::fgets(szReply, sizeof szReply, stdin) != nullptr, "no answer to a picture");
}

// Puts the keyboard focus on another program's control (a blinking caret would show in the
// picture, half drawn or not).
void FocusOn(HWND hControl) {
  if (hControl == nullptr) return;
  const DWORD dwThread = GetWindowThreadProcessId(hControl, nullptr);
  if (AttachThreadInput(GetCurrentThreadId(), dwThread, TRUE)) {
    SetFocus(hControl);
    AttachThreadInput(GetCurrentThreadId(), dwThread, FALSE);
  }
}

void ShotOf(const char* lpszName, e2e::Process& program, HWND hWnd) {
  Settle(program, hWnd);
  RECT rc{};
  GetWindowRect(hWnd, &rc);
  Shot(lpszName, rc);
}

// ---- another process's tree view ---------------------------------------------------------

std::string TreeItemText(HWND hTree, HTREEITEM hItem) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hTree, &pid);
  HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (hProcess == nullptr) return {};
  constexpr std::size_t kTextSize = 256;
  void* lpRemote = VirtualAllocEx(hProcess, nullptr, sizeof(TVITEMA) + kTextSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  std::string text;
  if (lpRemote != nullptr) {
    char* lpRemoteText = static_cast<char*>(lpRemote) + sizeof(TVITEMA);
    TVITEMA item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = hItem;
    item.pszText = lpRemoteText;
    item.cchTextMax = static_cast<int>(kTextSize);
    char szText[kTextSize] = {};
    if (WriteProcessMemory(hProcess, lpRemote, &item, sizeof item, nullptr) &&
        e2e::SendWithTimeout(hTree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(lpRemote)) &&
        ReadProcessMemory(hProcess, lpRemoteText, szText, sizeof szText - 1, nullptr)) {
      text = szText;
    }
    VirtualFreeEx(hProcess, lpRemote, 0, MEM_RELEASE);
  }
  CloseHandle(hProcess);
  return text;
}

HTREEITEM TreeNext(HWND hTree, UINT uFlag, HTREEITEM hItem) {
  LRESULT lResult = 0;
  e2e::SendWithTimeout(hTree, TVM_GETNEXTITEM, uFlag, reinterpret_cast<LPARAM>(hItem), &lResult);
  return reinterpret_cast<HTREEITEM>(lResult);
}

// The item of that text among the children of `hParent` (the tree's top items when null) and
// their children; null when there is none. Nothing is opened on the way.
HTREEITEM FindTreeItem(HWND hTree, HTREEITEM hParent, const std::string& text, int iDepth = 2) {
  for (HTREEITEM hItem = hParent == nullptr ? TreeNext(hTree, TVGN_ROOT, nullptr) : TreeNext(hTree, TVGN_CHILD, hParent);
       hItem != nullptr; hItem = TreeNext(hTree, TVGN_NEXT, hItem)) {
    if (TreeItemText(hTree, hItem) == text) return hItem;
    if (iDepth > 1) {
      if (HTREEITEM hFound = FindTreeItem(hTree, hItem, text, iDepth - 1)) return hFound;
    }
  }
  return nullptr;
}

// Opens the group and selects the action in it, as a click would; returns the group.
HTREEITEM SelectAction(HWND hTree, const char* lpszGroup, const char* lpszAction) {
  const HTREEITEM hGroup = FindTreeItem(hTree, nullptr, lpszGroup);
  if (hGroup == nullptr) Fail(std::string("no group ") + lpszGroup);
  e2e::SendWithTimeout(hTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(hGroup));
  const HTREEITEM hItem = FindTreeItem(hTree, hGroup, lpszAction, 1);
  if (hItem == nullptr) Fail(std::string("no action ") + lpszGroup + " / " + lpszAction);
  e2e::SendWithTimeout(hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem));
  e2e::SendWithTimeout(hTree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem));
  return hGroup;
}

// Selects and focuses an item of another process's list view, as a click would.
bool SelectListItem(HWND hList, int iItem) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hList, &pid);
  HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (hProcess == nullptr) return false;
  bool bDone = false;
  void* lpRemote = VirtualAllocEx(hProcess, nullptr, sizeof(LVITEMA), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (lpRemote != nullptr) {
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    bDone = WriteProcessMemory(hProcess, lpRemote, &item, sizeof item, nullptr) &&
            e2e::SendWithTimeout(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(lpRemote));
    VirtualFreeEx(hProcess, lpRemote, 0, MEM_RELEASE);
  }
  CloseHandle(hProcess);
  return bDone;
}

// ---- the wizard ----------------------------------------------------------------------------

HWND CurrentPage(HWND hWizard) {
  LRESULT lPage = 0;
  e2e::SendWithTimeout(hWizard, PSM_GETCURRENTPAGEHWND, 0, 0, &lPage);
  return reinterpret_cast<HWND>(lPage);
}

// Presses a wizard button and waits for the page it leads to. (Posted: a sheet pressed by a
// sent message from another process waits for a posted one under Wine.)
HWND PressWizardButton(HWND hWizard, int iButton) {
  const HWND hBefore = CurrentPage(hWizard);
  PostMessageA(hWizard, PSM_PRESSBUTTON, static_cast<WPARAM>(iButton), 0);
  HWND hAfter = nullptr;
  Check(e2e::WaitUntil([&] {
          hAfter = CurrentPage(hWizard);
          return hAfter != nullptr && hAfter != hBefore && IsWindowVisible(hAfter);
        }),
        "the wizard does not turn its page");
  return hAfter;
}

void Click(HWND hPage, int iId) {
  const HWND hControl = GetDlgItem(hPage, iId);
  Check(hControl != nullptr, "no control " + std::to_string(iId));
  e2e::SendWithTimeout(hControl, BM_CLICK, 0, 0);
}

void SelectKey(HWND hPage, int iIndex) {
  const HWND hList = GetDlgItem(hPage, kKeyList);
  Check(hList != nullptr, "no key list");
  e2e::SendWithTimeout(hList, LB_SETCURSEL, static_cast<WPARAM>(iIndex), 0);
  e2e::SendWithTimeout(hPage, WM_COMMAND, MAKEWPARAM(kKeyList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hList));
}

void WaitForStatus(HWND hPage, const char* lpszStatus) {
  Check(e2e::WaitUntil([&] { return e2e::ControlText(hPage, kKeyStatus) == lpszStatus; }),
        std::string("the Keys page does not say ") + lpszStatus + " but " + e2e::ControlText(hPage, kKeyStatus));
}

bool IsBoxChecked(HWND hPage, int iId) {
  LRESULT lState = 0;
  e2e::SendWithTimeout(GetDlgItem(hPage, iId), BM_GETCHECK, 0, 0, &lState);
  return lState == BST_CHECKED;
}

void SetBox(HWND hPage, int iId, bool bChecked) {
  if (IsBoxChecked(hPage, iId) != bChecked) Click(hPage, iId);
}

struct SettingsPageShot {
  const char* lpszGroup;
  const char* lpszAction;
  const char* lpszName;
  const char* lpszExample;  // put into the page's first box, or null
};
// One settings page of each group, with what a user might enter.
constexpr SettingsPageShot kSettingsPages[] = {
    {"Internet", "Open Web Document", "page-openurl", "www.wikipedia.org"},
    {"Text", "Paste Text", "page-pastetext", "Kind regards,\r\nAnna"},
    {"Window Control", "Dock Current Window", "page-dock", nullptr},
    {"Display", "Set Video Mode", "page-videomode", nullptr},
    {"Multimedia", "Volume Control", "page-volume", nullptr},
    {"System", "Shutdown/Restart", "page-shutdown", nullptr},
    {"Windows Shell", "Start Program", "page-startprogram", nullptr},
};

// The wizard's Next button (the property sheet's id for it).
constexpr int kWizardNext = 0x3024;

void WizardShotOf(const char* lpszName, e2e::Process& settings, HWND hWizard) {
  // The first of Next, Finish, Back that can take the focus.
  for (int iId : {kWizardNext, kWizardNext + 1, kWizardNext - 1}) {
    const HWND hButton = GetDlgItem(hWizard, iId);
    if (hButton != nullptr && IsWindowVisible(hButton) && IsWindowEnabled(hButton)) {
      FocusOn(hButton);
      break;
    }
  }
  ShotOf(lpszName, settings, hWizard);
}

void TakeWizardPictures(e2e::Process& settings, HWND hMain) {
  Check(e2e::PostCommand(hMain, kNewShortcut), "no New Shortcut");
  const HWND hWizard = e2e::WaitForWindow("#32770", kWizardTitle, e2e::kDefaultTimeoutMs, settings.Pid());
  Check(hWizard != nullptr, "no wizard");
  SetWindowPos(hWizard, nullptr, 120, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND hActionPage = nullptr;
  Check(e2e::WaitUntil([&] { return (hActionPage = CurrentPage(hWizard)) != nullptr; }), "no action page");
  const HWND hTree = e2e::WaitForControl(hActionPage, kActionTree);
  Check(hTree != nullptr, "no action tree");

  HWND hPage = nullptr;
  for (const SettingsPageShot& page : kSettingsPages) {
    const bool bLast = std::strcmp(page.lpszName, "page-startprogram") == 0;
    const HTREEITEM hGroup = SelectAction(hTree, page.lpszGroup, page.lpszAction);
    if (bLast) ShotOf("wizard-action", settings, hWizard);  // the tree keeps the focus: no caret
    hPage = PressWizardButton(hWizard, PSBTN_NEXT);
    if (page.lpszExample != nullptr) {
      const HWND hBox = e2e::FindChild(hPage, "Edit");
      Check(hBox != nullptr, std::string("no box on ") + page.lpszName);
      e2e::SendWithTimeout(hBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(page.lpszExample));
    }
    WizardShotOf(page.lpszName, settings, hWizard);
    if (bLast) break;
    PressWizardButton(hWizard, PSBTN_BACK);
    // The tree as a user finds it: only the last group chosen open.
    e2e::SendWithTimeout(hTree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(hGroup));
  }

  // Start Program, filled in: the program the sample would start.
  const HWND hProgramBox = e2e::FindChild(hPage, "Edit");
  Check(hProgramBox != nullptr, "no program box");
  char szNotepad[MAX_PATH] = {};
  Check(GetWindowsDirectoryA(szNotepad, MAX_PATH) != 0, "no Windows folder");
  std::strncat(szNotepad, "\\notepad.exe", sizeof szNotepad - std::strlen(szNotepad) - 1);
  e2e::SendWithTimeout(hProgramBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(szNotepad));
  WizardShotOf("wizard-settings", settings, hWizard);

  // The Keys page in its three states. The test's own hot key stands for a program that
  // holds one.
  const HWND hKeysPage = PressWizardButton(hWizard, PSBTN_NEXT);
  Check(GetDlgItem(hKeysPage, kKeyList) != nullptr, "no Keys page after the settings page");
  const bool bHeld = RegisterHotKey(nullptr, 0x4242, MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F12) != FALSE;
  Check(bHeld, "cannot hold Ctrl+Alt+Shift+F12");
  SetBox(hKeysPage, kWinBox, false);
  SetBox(hKeysPage, kControlBox, true);
  SetBox(hKeysPage, kAltBox, true);
  SetBox(hKeysPage, kShiftBox, false);
  SelectKey(hKeysPage, kKeyT);
  WaitForStatus(hKeysPage, "This shortcut key can be used");
  WizardShotOf("keys-usable", settings, hWizard);
  SetBox(hKeysPage, kAltBox, false);
  WaitForStatus(hKeysPage, "NOT RECOMMENDED");
  WizardShotOf("keys-notrecommended", settings, hWizard);
  SetBox(hKeysPage, kAltBox, true);
  SetBox(hKeysPage, kShiftBox, true);
  SelectKey(hKeysPage, kKeyF12);
  WaitForStatus(hKeysPage, "ALREADY IN USE");
  WizardShotOf("keys-inuse", settings, hWizard);
  SetBox(hKeysPage, kShiftBox, false);
  WaitForStatus(hKeysPage, "This shortcut key can be used");
  UnregisterHotKey(nullptr, 0x4242);

  const HWND hNamePage = PressWizardButton(hWizard, PSBTN_NEXT);
  Check(GetDlgItem(hNamePage, kChangeIconButton) != nullptr, "no Name and Icon page after the Keys page");
  WizardShotOf("wizard-name", settings, hWizard);

  PostMessageA(GetDlgItem(hNamePage, kChangeIconButton), BM_CLICK, 0, 0);
  const HWND hChangeIcon = e2e::WaitForWindow("#32770", "Change Icon", e2e::kDefaultTimeoutMs, settings.Pid());
  Check(hChangeIcon != nullptr, "no Change Icon dialog");
  const HWND hIcons = e2e::WaitForControl(hChangeIcon, kIconList);
  Check(hIcons != nullptr && e2e::WaitUntil([&] {
          LRESULT lCount = 0;
          return e2e::SendWithTimeout(hIcons, LB_GETCOUNT, 0, 0, &lCount) && lCount > 0;
        }),
        "no icons");
  ShotOf("changeicon", settings, hChangeIcon);
  PostMessageA(hChangeIcon, WM_COMMAND, IDCANCEL, 0);
  Check(e2e::WaitForWindowGone(hChangeIcon), "the Change Icon dialog stays");

  PostMessageA(hWizard, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  Check(e2e::WaitForWindowGone(hWizard), "the wizard stays");
}

void TakeSheetPicture(e2e::Process& settings, HWND hMain) {
  const HWND hList = e2e::FindChild(hMain, WC_LISTVIEWA);
  Check(hList != nullptr && SelectListItem(hList, 0), "no list to choose from");
  Check(e2e::WaitUntil([&] { return e2e::ListViewItemState(hList, 0, LVIS_SELECTED) != 0; }), "no shortcut selected");
  Check(e2e::PostCommand(hMain, kProperties), "no Properties");
  HWND hSheet = nullptr;
  Check(e2e::WaitUntil([&] {
          for (HWND hTop : e2e::FindTopWindows("#32770", nullptr, settings.Pid())) {
            if (hTop != hMain && IsWindowVisible(hTop)) hSheet = hTop;
          }
          return hSheet != nullptr && CurrentPage(hSheet) != nullptr;
        }),
        "no property sheet");
  SetWindowPos(hSheet, nullptr, 120, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShotOf("sheet", settings, hSheet);
  PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  Check(e2e::WaitForWindowGone(hSheet), "the property sheet stays");
}

void TakeTrayMenuPicture(e2e::Process& executor, HWND hExecutor) {
  // The menu opens at the pointer, as after a right click on the icon in the corner.
  const int cxScreen = GetSystemMetrics(SM_CXSCREEN);
  const int cyScreen = GetSystemMetrics(SM_CYSCREEN);
  SetCursorPos(cxScreen - 40, cyScreen - 10);
  PostMessageA(hExecutor, WM_TRAYNOTIFY, 0, WM_RBUTTONUP);
  HWND hMenu = nullptr;
  Check(e2e::WaitUntil([&] {
          for (HWND hTop : e2e::FindTopWindows("#32768", nullptr, executor.Pid())) {
            if (IsWindowVisible(hTop)) hMenu = hTop;
          }
          return hMenu != nullptr;
        }),
        "no tray menu");
  Check(executor.WaitForIdle(), "the executor does not come to rest");
  RECT rc{};
  GetWindowRect(hMenu, &rc);
  // The menu with the corner of the taskbar it belongs to.
  const HWND hTaskbar = FindWindowA("Shell_TrayWnd", nullptr);
  RECT rcBar{};
  if (hTaskbar != nullptr && GetWindowRect(hTaskbar, &rcBar) && rcBar.bottom > rcBar.top) {
    rc.right = rcBar.right;
    rc.bottom = rcBar.bottom;
  }
  rc.left -= 8;
  rc.top -= 8;
  Shot("tray-menu", rc);
  e2e::PressKey(VK_ESCAPE);
  Check(e2e::WaitForWindowGone(hMenu), "the tray menu stays");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Fail("usage: helpshots.exe PRODUCT_FOLDER WORK_FOLDER");
  std::string product = argv[1];
  std::string folder = argv[2];
  if (product.back() != '\\') product += '\\';
  if (folder.back() != '\\') folder += '\\';
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const char* lpszFile : {"tavrexec.exe", "tavrin.exe", "Sample.dat", "Background1.gif"}) {
    Check(CopyFileA((product + lpszFile).c_str(), (folder + lpszFile).c_str(), FALSE), std::string("cannot copy ") + lpszFile);
  }
  // A first start: the settings program's defaults.
  e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);

  e2e::Process executor;
  Check(executor.Start(folder + "tavrexec.exe", {}, folder), "cannot start tavrexec.exe");
  const HWND hExecutor = e2e::WaitForWindow(kExecutorWindow, kExecutorWindow, e2e::kDefaultTimeoutMs, executor.Pid());
  Check(hExecutor != nullptr && executor.WaitForIdle(), "no executor");

  e2e::Process settings;
  Check(settings.Start(folder + "tavrin.exe", {}, folder), "cannot start tavrin.exe");
  const HWND hMain = e2e::WaitForWindow(kSettingsClass, "Tavrin", e2e::kDefaultTimeoutMs, settings.Pid());
  Check(hMain != nullptr, "no settings window");
  SetWindowPos(hMain, nullptr, kMainPlace.left, kMainPlace.top, kMainPlace.right - kMainPlace.left,
               kMainPlace.bottom - kMainPlace.top, SWP_NOZORDER);
  Check(e2e::Activate(hMain), "the settings window does not come to the front");

  struct View {
    WORD wCommand;
    const char* lpszName;
  };
  for (const View& view : {View{kViewLargeIcons, "main-largeicons"}, View{kViewSmallIcons, "main-smallicons"},
                           View{kViewList, "main-list"}, View{kViewDetails, "main-details"}}) {
    e2e::SendCommand(hMain, view.wCommand);
    ShotOf(view.lpszName, settings, hMain);
  }

  TakeTrayMenuPicture(executor, hExecutor);
  TakeWizardPictures(settings, hMain);
  TakeSheetPicture(settings, hMain);

  PostMessageA(hMain, WM_CLOSE, 0, 0);
  if (!settings.WaitForExit()) settings.Terminate();
  e2e::RunToExit(folder + "tavrexec.exe", "-u", folder);
  if (!executor.WaitForExit()) executor.Terminate();
  e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
  std::printf("done\n");
  std::fflush(stdout);
  return 0;
}
