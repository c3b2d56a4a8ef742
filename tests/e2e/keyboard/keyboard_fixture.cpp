// The real tavrin.exe driven from outside: see keyboard_fixture.h.
#include "keyboard_fixture.h"

#include <cctype>
#include <cstring>

#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/filename.h"

namespace keyboard_test {

TestRecord RecordOfType(int typeIndex, const std::string& name, UINT uModifiers, UINT uKey) {
  const ActionTypeInfo& stType = g_arrActionTypeInfo[typeIndex];
  DecodedAction stAction;
  stAction.layout = stType.layout;
  stAction.dwValue = 0;
  stAction.numberOfTexts = LayoutTextCount(stType.layout);
  for (std::size_t i = 0; i < stAction.numberOfTexts; ++i) stAction.texts[i] = "x";
  TestRecord record;
  record.name = name;
  record.modifiers = uModifiers;
  record.virtualKey = uKey;
  record.type = *stType.guid;
  EXPECT_TRUE(EncodeActionData(stAction, &record.actionData)) << stType.name;
  return record;
}

std::vector<TestRecord> RecordsOfEveryType() {
  std::vector<TestRecord> records;
  for (int i = 0; i < kNumberOfActionTypes; ++i) {
    records.push_back(
        RecordOfType(i, g_arrActionTypeInfo[i].name, MOD_CONTROL | MOD_ALT | MOD_SHIFT, static_cast<UINT>('A' + i)));
  }
  return records;
}

namespace {
constexpr char kDesktopKey[] = "Control Panel\\Desktop";
constexpr char kLogPixels[] = "LogPixels";
}  // namespace

LogPixelsSetting::LogPixelsSetting() {
  m_bHad = e2e::RegReadDword(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, &m_dwValue);
}

LogPixelsSetting::~LogPixelsSetting() {
  if (m_bHad) {
    e2e::RegWriteDword(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, m_dwValue);
    return;
  }
  HKEY hKey = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
    RegDeleteValueA(hKey, kLogPixels);
    RegCloseKey(hKey);
  }
}

bool LogPixelsSetting::Use(int dpi) {
  return e2e::RegWriteDword(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, static_cast<DWORD>(dpi));
}

HWND FocusOf(HWND hWnd) {
  GUITHREADINFO stInfo{};
  stInfo.cbSize = sizeof stInfo;
  return GetGUIThreadInfo(GetWindowThreadProcessId(hWnd, nullptr), &stInfo) ? stInfo.hwndFocus : nullptr;
}

HWND CurrentPage(HWND hSheet) {
  LRESULT lPage = 0;
  e2e::SendWithTimeout(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0, &lPage);
  return reinterpret_cast<HWND>(lPage);
}

HWND WaitForPageWith(HWND hSheet, int id, DWORD timeoutMs) {
  HWND hPage = nullptr;
  e2e::WaitUntil([&] {
    hPage = CurrentPage(hSheet);
    return hPage != nullptr && GetDlgItem(hPage, id) != nullptr && IsWindowVisible(hPage);
  }, timeoutMs);
  return hPage != nullptr && GetDlgItem(hPage, id) != nullptr ? hPage : nullptr;
}

void PressButton(HWND hSheet, int psbtn) {
  PostMessageA(hSheet, PSM_PRESSBUTTON, static_cast<WPARAM>(psbtn), 0);
  PostMessageA(hSheet, WM_NULL, 0, 0);
}

bool SendWithRemoteBuffer(HWND hWnd, UINT uMsg, WPARAM wParam, void* lpBuffer, std::size_t cb, LRESULT* plResult,
                          bool zeroFails) {
  DWORD dwPid = 0;
  GetWindowThreadProcessId(hWnd, &dwPid);
  HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
  if (hProcess == nullptr) return false;
  void* lpRemote = VirtualAllocEx(hProcess, nullptr, cb, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  bool bOk = false;
  if (lpRemote != nullptr && WriteProcessMemory(hProcess, lpRemote, lpBuffer, cb, nullptr)) {
    LRESULT lResult = 0;
    bOk = e2e::SendWithTimeout(hWnd, uMsg, wParam, reinterpret_cast<LPARAM>(lpRemote), &lResult) &&
          (lResult != 0 || !zeroFails) && ReadProcessMemory(hProcess, lpRemote, lpBuffer, cb, nullptr);
    if (plResult != nullptr) *plResult = lResult;
  }
  if (lpRemote != nullptr) VirtualFreeEx(hProcess, lpRemote, 0, MEM_RELEASE);
  CloseHandle(hProcess);
  return bOk;
}

std::vector<HTREEITEM> TreeChildren(HWND hTree, HTREEITEM hParent) {
  std::vector<HTREEITEM> children;
  LRESULT lItem = 0;
  if (hParent == TVI_ROOT) {
    e2e::SendWithTimeout(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0, &lItem);
  } else {
    e2e::SendWithTimeout(hTree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(hParent), &lItem);
  }
  while (lItem != 0) {
    children.push_back(reinterpret_cast<HTREEITEM>(lItem));
    const LPARAM lPrevious = lItem;
    lItem = 0;
    e2e::SendWithTimeout(hTree, TVM_GETNEXTITEM, TVGN_NEXT, lPrevious, &lItem);
  }
  return children;
}

std::string TreeItemText(HWND hTree, HTREEITEM hItem) {
  // The item and its text buffer in one block of the other process.
  struct Block {
    TVITEMA stItem;
    char szText[260];
  };
  DWORD dwPid = 0;
  GetWindowThreadProcessId(hTree, &dwPid);
  HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
  if (hProcess == nullptr) return {};
  auto* lpRemote = static_cast<Block*>(VirtualAllocEx(hProcess, nullptr, sizeof(Block), MEM_COMMIT | MEM_RESERVE,
                                                      PAGE_READWRITE));
  std::string text;
  if (lpRemote != nullptr) {
    Block stBlock{};
    stBlock.stItem.mask = TVIF_TEXT;
    stBlock.stItem.hItem = hItem;
    stBlock.stItem.pszText = lpRemote->szText;
    stBlock.stItem.cchTextMax = sizeof stBlock.szText;
    LRESULT lResult = 0;
    if (WriteProcessMemory(hProcess, lpRemote, &stBlock, sizeof stBlock, nullptr) &&
        e2e::SendWithTimeout(hTree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(lpRemote), &lResult) && lResult &&
        ReadProcessMemory(hProcess, lpRemote, &stBlock, sizeof stBlock, nullptr)) {
      stBlock.szText[sizeof stBlock.szText - 1] = '\0';
      text = stBlock.szText;
    }
    VirtualFreeEx(hProcess, lpRemote, 0, MEM_RELEASE);
  }
  CloseHandle(hProcess);
  return text;
}

std::vector<HTREEITEM> TreeLeaves(HWND hTree, HTREEITEM hParent) {
  std::vector<HTREEITEM> leaves;
  for (HTREEITEM hChild : TreeChildren(hTree, hParent)) {
    const std::vector<HTREEITEM> below = TreeLeaves(hTree, hChild);
    if (below.empty()) {
      leaves.push_back(hChild);
    } else {
      leaves.insert(leaves.end(), below.begin(), below.end());
    }
  }
  return leaves;
}

HTREEITEM FindTreeLeaf(HWND hTree, const std::string& label) {
  for (HTREEITEM hLeaf : TreeLeaves(hTree, TVI_ROOT)) {
    if (TreeItemText(hTree, hLeaf) == label) return hLeaf;
  }
  return nullptr;
}

char MnemonicOf(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

ScreenPicture CaptureScreen(const RECT& rcScreen) {
  ScreenPicture stPicture;
  const int cx = rcScreen.right - rcScreen.left;
  const int cy = rcScreen.bottom - rcScreen.top;
  if (cx <= 0 || cy <= 0) return stPicture;
  HDC hScreen = GetDC(nullptr);
  HDC hMemory = CreateCompatibleDC(hScreen);
  BITMAPINFO stInfo{};
  stInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  stInfo.bmiHeader.biWidth = cx;
  stInfo.bmiHeader.biHeight = -cy;
  stInfo.bmiHeader.biPlanes = 1;
  stInfo.bmiHeader.biBitCount = 32;
  stInfo.bmiHeader.biCompression = BI_RGB;
  void* lpBits = nullptr;
  HBITMAP hBitmap = CreateDIBSection(hScreen, &stInfo, DIB_RGB_COLORS, &lpBits, nullptr, 0);
  if (hMemory != nullptr && hBitmap != nullptr) {
    HGDIOBJ hOld = SelectObject(hMemory, hBitmap);
    if (BitBlt(hMemory, 0, 0, cx, cy, hScreen, rcScreen.left, rcScreen.top, SRCCOPY)) {
      GdiFlush();
      const auto* lpPixels = static_cast<const std::uint32_t*>(lpBits);
      stPicture.cx = cx;
      stPicture.cy = cy;
      stPicture.pixels.assign(lpPixels, lpPixels + static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy));
      for (std::uint32_t& pixel : stPicture.pixels) pixel &= 0xFFFFFF;
    }
    SelectObject(hMemory, hOld);
  }
  if (hBitmap != nullptr) DeleteObject(hBitmap);
  if (hMemory != nullptr) DeleteDC(hMemory);
  ReleaseDC(nullptr, hScreen);
  return stPicture;
}

RECT ClientRectOnScreen(HWND hWnd) {
  RECT rc{};
  GetClientRect(hWnd, &rc);
  MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

int ColourDistance(std::uint32_t a, std::uint32_t b) {
  int n = 0;
  for (int shift : {0, 8, 16}) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    n += ca > cb ? ca - cb : cb - ca;
  }
  return n;
}

void SavePicture(const std::string& set, const std::string& name) {
  for (HWND hWnd : e2e::FindTopWindows(nullptr, nullptr)) {
    if (IsWindowVisible(hWnd)) RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  // A picture only: the X server shows what was painted a moment later.
  Sleep(300);
  const std::string folder = e2e::LogFolder() + set + "\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  e2e::SaveScreenshot(folder + name + ".bmp");
}

// ---- the fixture ---------------------------------------------------------------------------

void RealProgramTest::SetUp() {
  ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey));
  // The executor of an earlier test is gone before this one's keys are rated.
  ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FindTopWindows(kExecutorName, kExecutorName).empty(); }));
}

void RealProgramTest::Start(const std::vector<TestRecord>& records, bool withExecutor, const std::string& folderName) {
  const ::testing::TestInfo* lpInfo = ::testing::UnitTest::GetInstance()->current_test_info();
  // A parameterised test's name holds a slash ("Test/Dpi144"), which no folder name may.
  std::string name = folderName.empty() ? std::string("keyboard.") + lpInfo->name() : folderName;
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '.';
  }
  m_folder = e2e::MakeFreshFolder(name);
  ASSERT_FALSE(m_folder.empty()) << "no folder " << name;
  ASSERT_TRUE(e2e::CopyProductFiles({"tavrin.exe", "tavrexec.exe"}, m_folder));
  char szUser[257] = {};
  DWORD cchUser = sizeof szUser;
  GetUserNameA(szUser, &cchUser);
  char szPath[MAX_PATH] = {};
  ASSERT_TRUE(MakeDataFilePath((m_folder + "tavrin.exe").c_str(), szUser, szPath, sizeof szPath));
  m_dataPath = szPath;
  const std::vector<std::uint8_t> bytes = BuildDataFile(records);
  ASSERT_TRUE(e2e::WriteFileBytes(m_dataPath, std::string(bytes.begin(), bytes.end())));
  if (withExecutor) {
    ASSERT_TRUE(m_executor.Start(m_folder + "tavrexec.exe", "", m_folder));
    ASSERT_NE(e2e::WaitForWindow(kExecutorName, kExecutorName, e2e::kDefaultTimeoutMs, m_executor.Pid()), nullptr);
    ASSERT_TRUE(m_executor.WaitForIdle());
  }
  ASSERT_TRUE(m_program.Start(m_folder + "tavrin.exe", "", m_folder));
  m_hMain = e2e::WaitForWindow(kMainClass, "Tavrin", e2e::kDefaultTimeoutMs, m_program.Pid());
  ASSERT_NE(m_hMain, nullptr);
  ASSERT_TRUE(m_program.WaitForIdle());
}

void RealProgramTest::StopProgram() {
  if (!m_program.IsRunning()) return;
  CloseDialogs();
  e2e::RunToExit(m_folder + "tavrin.exe", "-u", m_folder);
  m_program.WaitForExit();
  m_hMain = nullptr;
}

void RealProgramTest::TearDown() {
  if (m_program.IsRunning()) StopProgram();
  if (m_executor.IsRunning()) {
    for (HWND hWnd : e2e::FindTopWindows(kExecutorName, kExecutorName, m_executor.Pid())) {
      PostMessageA(hWnd, WM_CLOSE, 0, 0);
    }
    m_executor.WaitForExit();
  }
  e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
}

std::vector<std::uint8_t> RealProgramTest::DataFileBytes() const {
  std::string bytes;
  HANDLE hFile = CreateFileA(m_dataPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return {};
  char buffer[65536];
  DWORD cbRead = 0;
  while (ReadFile(hFile, buffer, sizeof buffer, &cbRead, nullptr) && cbRead > 0) bytes.append(buffer, cbRead);
  CloseHandle(hFile);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void RealProgramTest::WaitForProgramLoop() {
  // A posted message is read only in a message loop (the main one or a dialog's): the list's
  // hover time, which nothing here uses, is set by a posted message and read back.
  HWND hList = List();
  ASSERT_NE(hList, nullptr);
  LRESULT lTime = 0;
  ASSERT_TRUE(e2e::SendWithTimeout(hList, LVM_GETHOVERTIME, 0, 0, &lTime));
  const LPARAM lMark = lTime == 4321 ? 4322 : 4321;
  PostMessageA(hList, LVM_SETHOVERTIME, 0, lMark);
  ASSERT_TRUE(e2e::WaitUntil([&] {
    LRESULT lNow = 0;
    return e2e::SendWithTimeout(hList, LVM_GETHOVERTIME, 0, 0, &lNow) && lNow == lMark;
  }));
  e2e::SendWithTimeout(hList, LVM_SETHOVERTIME, 0, lTime);
}

HWND RealProgramTest::WaitForSheet() {
  HWND hSheet = nullptr;
  e2e::WaitUntil([&] {
    for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, m_program.Pid())) {
      if (IsWindowVisible(hWnd) && CurrentPage(hWnd) != nullptr) hSheet = hWnd;
    }
    return hSheet != nullptr;
  });
  return hSheet;
}

HWND RealProgramTest::OpenWizard() {
  if (!e2e::Activate(m_hMain)) return nullptr;
  PostMessageA(m_hMain, WM_COMMAND, 202, 0);  // "&New Shortcut..."
  HWND hWizard = WaitForSheet();
  if (hWizard == nullptr || WaitForPageWith(hWizard, kActionTree) == nullptr) return nullptr;
  return e2e::Activate(hWizard) ? hWizard : nullptr;
}

HWND RealProgramTest::ChooseType(HWND hWizard, HTREEITEM hLeaf) {
  HWND hActionPage = WaitForPageWith(hWizard, kActionTree);
  if (hActionPage == nullptr || hLeaf == nullptr) return nullptr;
  HWND hTree = GetDlgItem(hActionPage, kActionTree);
  e2e::SendWithTimeout(hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hLeaf));
  if (!e2e::WaitUntil([&] { return IsWindowEnabled(GetDlgItem(hWizard, kNextButton)) != FALSE; })) return nullptr;
  PressButton(hWizard, PSBTN_NEXT);
  HWND hPage = nullptr;
  e2e::WaitUntil([&] {
    hPage = CurrentPage(hWizard);
    return hPage != nullptr && hPage != hActionPage && IsWindowVisible(hPage);
  });
  return hPage != hActionPage ? hPage : nullptr;
}

HWND RealProgramTest::ChooseType(HWND hWizard, const std::string& label) {
  HWND hActionPage = WaitForPageWith(hWizard, kActionTree);
  if (hActionPage == nullptr) return nullptr;
  HTREEITEM hLeaf = FindTreeLeaf(GetDlgItem(hActionPage, kActionTree), label);
  EXPECT_NE(hLeaf, nullptr) << "no action type " << label;
  return ChooseType(hWizard, hLeaf);
}

HWND RealProgramTest::OpenSheet(int iItem) {
  if (!e2e::Activate(m_hMain)) return nullptr;
  HWND hList = List();
  if (hList == nullptr) return nullptr;
  // The item focused with the keyboard (Home, then Down), each key seen by the list before
  // the next; no Space, which would tick or clear the item's check box.
  auto focusedOn = [&](int i) { return e2e::ListViewItemState(hList, i, LVIS_FOCUSED) == LVIS_FOCUSED; };
  e2e::PressKey(VK_HOME);
  if (!e2e::WaitUntil([&] { return focusedOn(0); })) return nullptr;
  for (int i = 1; i <= iItem; ++i) {
    e2e::PressKey(VK_DOWN);
    if (!e2e::WaitUntil([&] { return focusedOn(i); })) return nullptr;
  }
  WaitForProgramLoop();
  PostMessageA(m_hMain, WM_COMMAND, 205, 0);  // "P&roperties"
  HWND hSheet = WaitForSheet();
  return hSheet != nullptr && e2e::Activate(hSheet) ? hSheet : nullptr;
}

HWND RealProgramTest::ShowTab(HWND hSheet, int iIndex, int idOnPage) {
  PostMessageA(hSheet, PSM_SETCURSEL, static_cast<WPARAM>(iIndex), 0);
  return WaitForPageWith(hSheet, idOnPage);
}

HWND RealProgramTest::ShowTabAt(HWND hSheet, int iIndex) {
  PostMessageA(hSheet, PSM_SETCURSEL, static_cast<WPARAM>(iIndex), 0);
  HWND hPage = nullptr;
  e2e::WaitUntil([&] {
    hPage = CurrentPage(hSheet);
    LRESULT lIndex = -1;
    return hPage != nullptr && IsWindowVisible(hPage) &&
           e2e::SendWithTimeout(hSheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(hPage), 0, &lIndex) &&
           lIndex == iIndex;
  });
  return hPage;
}

bool RealProgramTest::BackToActionPage(HWND hWizard) {
  // The settings page's Back jumps to the Action page; the Keys page's to the settings page.
  for (int nStep = 0; nStep < 2; ++nStep) {
    HWND hFrom = CurrentPage(hWizard);
    PressButton(hWizard, PSBTN_BACK);
    if (!e2e::WaitUntil([&] { return CurrentPage(hWizard) != hFrom; })) return false;
    if (WaitForPageWith(hWizard, kActionTree, 2000) != nullptr) return true;
  }
  return false;
}

int RealProgramTest::VisitWizardPages(HWND hWizard, const std::function<void(const std::string&, HWND)>& visit) {
  HWND hActionPage = WaitForPageWith(hWizard, kActionTree);
  if (hActionPage == nullptr) return 0;
  HWND hTree = GetDlgItem(hActionPage, kActionTree);
  int nShown = 0;
  for (HTREEITEM hLeaf : TreeLeaves(hTree, TVI_ROOT)) {
    const std::string type = TreeItemText(hTree, hLeaf);
    HWND hPage = ChooseType(hWizard, hLeaf);
    if (hPage == nullptr) {
      ADD_FAILURE() << "no settings page for " << type;
      if (WaitForPageWith(hWizard, kActionTree, 1000) == nullptr && !BackToActionPage(hWizard)) return nShown;
      continue;
    }
    visit(type, hPage);
    if (nShown++ == 0) {
      PressButton(hWizard, PSBTN_NEXT);
      HWND hKeys = WaitForPageWith(hWizard, kCaptureBox);
      EXPECT_NE(hKeys, nullptr);
      if (hKeys != nullptr) visit("the Keys page", hKeys);
      PressButton(hWizard, PSBTN_NEXT);
      HWND hName = WaitForPageWith(hWizard, kNameBox);
      EXPECT_NE(hName, nullptr);
      // The last page shows Finish in the place of Next.
      EXPECT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(GetDlgItem(hWizard, kFinishButton)) != FALSE; }));
      if (hName != nullptr) visit("the Name and Icon page", hName);
      PressButton(hWizard, PSBTN_BACK);
      EXPECT_NE(WaitForPageWith(hWizard, kCaptureBox), nullptr);
    }
    if (!BackToActionPage(hWizard)) {
      ADD_FAILURE() << "no way back to the Action page from " << type;
      return nShown;
    }
  }
  return nShown;
}

void RealProgramTest::CloseDialogs() {
  for (int nRound = 0; nRound < 4; ++nRound) {
    bool bAny = false;
    for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, m_program.Pid())) {
      if (!IsWindowVisible(hWnd)) continue;
      bAny = true;
      PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
      PostMessageA(hWnd, WM_NULL, 0, 0);
      e2e::WaitForWindowGone(hWnd, 5000);
    }
    if (!bAny) return;
  }
}

bool RealProgramTest::FocusControl(HWND hSheet, HWND hControl) {
  return e2e::WaitUntil([&] {
    if (FocusOf(hSheet) == hControl) return true;
    e2e::SendWithTimeout(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hControl), TRUE);
    return false;
  });
}

}  // namespace keyboard_test
