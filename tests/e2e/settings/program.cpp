// The in-process settings program and its stand-in peer; see program.h.
#include "program.h"

#include <cstdio>
#include <cstring>

#include "driver.h"
#include "settings/settings.h"
#include "store/filename.h"

namespace settings_test {

namespace {

constexpr char kExecutorName[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
constexpr DWORD kTimeoutMs = 15000;

// An empty path stays empty, so a failed lookup does not turn into "\", the root of the current
// drive.
std::string WithBackslash(std::string path) {
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path;
}

}  // namespace

// Lays out the header, then for each record its fixed part followed directly by its action data.
// Record lengths therefore vary, and a reader finds the next record only through dwActionDataSize.
std::string BuildDataFile(const std::vector<TestRecord>& records) {
  DATAFILE_HEADER stHeader = MakeEmptyHeader();
  // Reserves the header's space. It is copied in last, since the record count and file size are
  // known only after the records have been appended.
  std::string bytes(sizeof(stHeader), '\0');
  for (const TestRecord& stRecord : records) {
    // Zeroed first, and the copies below stop one byte short of the field, so an overlong name or
    // icon path is cut and still ends in a null.
    HOTKEY_RECORD stFixed{};
    std::memcpy(stFixed.szDescription, stRecord.name.data(),
                std::min(stRecord.name.size(), sizeof(stFixed.szDescription) - 1));
    std::memcpy(stFixed.szIconFile, stRecord.iconFile.data(),
                std::min(stRecord.iconFile.size(), sizeof(stFixed.szIconFile) - 1));
    stFixed.bEnabled = stRecord.enabled;
    stFixed.iIconIndex = stRecord.iconIndex;
    stFixed.uModifiers = stRecord.modifiers;
    stFixed.uVirtualKey = stRecord.virtualKey;
    stFixed.guidActionType = stRecord.type;
    stFixed.dwActionDataSize = static_cast<std::uint32_t>(stRecord.actionData.size());
    bytes.append(reinterpret_cast<const char*>(&stFixed), sizeof(stFixed));
    bytes.append(stRecord.actionData.begin(), stRecord.actionData.end());
  }
  stHeader.dwNumberOfRecords = static_cast<std::uint32_t>(records.size());
  // The size counts the header too, because bytes began with its space.
  stHeader.dwFileSize = static_cast<std::uint32_t>(bytes.size());
  std::memcpy(bytes.data(), &stHeader, sizeof(stHeader));
  return bytes;
}

std::string Folder() {
  char szModule[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, szModule, MAX_PATH);
  char szFolder[MAX_PATH] = {};
  if (!GetModuleFolder(szModule, szFolder, sizeof(szFolder))) return {};
  return szFolder;
}

std::string ProductFolder() {
  // This program lives in <build>\tests\settings\, the product in <build>\bin\.
  char szFull[MAX_PATH] = {};
  // Resolves the ".." parts. When the buffer is too small the call returns the length it needs, so
  // n >= MAX_PATH means szFull was not filled.
  const DWORD n = GetFullPathNameA((Folder() + "..\\..\\bin").c_str(), MAX_PATH, szFull, nullptr);
  if (n == 0 || n >= MAX_PATH) return {};
  return WithBackslash(szFull);
}

// Builds the path with the program's own MakeDataFilePath, so test and program agree on the file.
// The user's name is passed as null when it cannot be read, and an empty result means failure.
std::string DataFilePath() {
  char szModule[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, szModule, MAX_PATH);
  char szUser[257] = {};
  // In: the buffer's size; out: the length of the name.
  DWORD cchUser = sizeof(szUser);
  const bool bUser = GetUserNameA(szUser, &cchUser) != FALSE;
  char szPath[MAX_PATH] = {};
  if (!MakeDataFilePath(szModule, bUser ? szUser : nullptr, szPath, sizeof(szPath))) return {};
  return szPath;
}

std::string ReadShared(const std::string& path) {
  // FILE_SHARE_WRITE is required: without it the open fails with a sharing violation while the
  // program has the file open for writing. A failed open returns an empty string, just as an empty
  // file does.
  HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[65536];
  DWORD cbRead = 0;
  while (ReadFile(hFile, buffer, sizeof(buffer), &cbRead, nullptr) && cbRead > 0) bytes.append(buffer, cbRead);
  CloseHandle(hFile);
  return bytes;
}

bool WriteFile(const std::string& path, const std::string& bytes) { return e2e::WriteFileBytes(path, bytes); }

std::vector<FileRecord> FileRecords() {
  const std::string bytes = ReadShared(DataFilePath());
  std::vector<FileRecord> records;
  // The views point into bytes, which must stay alive and unchanged during the walk; what is kept
  // is copied into the FileRecord.
  RecordWalker walker(bytes.data(), bytes.size());
  RecordView view{};
  while (walker.Next(&view)) {
    // strnlen bounds the name by its field, so a description that fills the field without a null
    // does not run into the fields after it.
    records.push_back({std::string(view.lpRecord->szDescription,
                                   strnlen(view.lpRecord->szDescription, sizeof(view.lpRecord->szDescription))),
                       view.lpRecord->bEnabled});
  }
  return records;
}

// ---- Program ------------------------------------------------------------------------------

Program::~Program() {
  // The thread uses this object's command line, so it is asked to end before the members go away.
  if (Running()) Stop();
  if (m_hThread) CloseHandle(m_hThread);
}

DWORD WINAPI Program::ThreadProc(LPVOID lpParam) {
  auto* self = static_cast<Program*>(lpParam);
  // TavrinMain's result becomes the thread's exit code, which is where WaitForEnd gets it.
  return static_cast<DWORD>(TavrinMain(GetModuleHandleA(nullptr), self->m_cmdLine.c_str()));
}

bool Program::StartThread(const char* lpszCmdLine) {
  // Lets one Program be started again after it has ended. Closing a handle does not end a thread,
  // so call this only when the last run is over.
  if (m_hThread) CloseHandle(m_hThread);
  // The copy is made before the thread exists and kept in the object, because the new thread reads
  // the text after this call may have returned.
  m_cmdLine = lpszCmdLine;
  m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
  return m_hThread != nullptr;
}

// The wait stops as soon as the window is visible or the thread has ended, so a failed start does
// not cost the full 15 seconds. Running() at the end tells these two outcomes apart.
bool Program::Start(const char* lpszCmdLine) {
  if (!StartThread(lpszCmdLine)) return false;
  return e2e::WaitUntil(
      [this] {
        HWND hWnd = FindWindowA(kMainWindowClass, kMainWindowTitle);
        return (hWnd && IsWindowVisible(hWnd)) || !Running();
      },
      kTimeoutMs) &&
         Running();
}

// A zero timeout only asks: WAIT_TIMEOUT means the thread has not ended yet. A Program that was
// never started counts as not running.
bool Program::Running() const { return m_hThread && WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT; }

long Program::WaitForEnd(DWORD dwTimeoutMs) {
  if (!m_hThread) return -1;
  if (WaitForSingleObject(m_hThread, dwTimeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD dwCode = 0;
  GetExitCodeThread(m_hThread, &dwCode);
  return static_cast<long>(dwCode);
}

// The close is posted, so a program that does not answer cannot block the caller beyond the
// timeout. Without a main window it just waits for the thread.
long Program::Stop() {
  HWND hWnd = Main();
  if (hWnd) PostMessageA(hWnd, WM_CLOSE, 0, 0);
  return WaitForEnd(kTimeoutMs);
}

HWND Program::Main() const { return FindWindowA(kMainWindowClass, kMainWindowTitle); }
// Reads the program's own global, which is possible because it runs in this process.
HWND Program::List() const { return g_hListView; }

// Returns after the handler has finished, so a test can check the result at once. A command that
// opens a modal box would block the test here; use PostCommand for those.
LRESULT Program::Command(UINT uId) const { return SendMessageA(Main(), WM_COMMAND, uId, 0); }
void Program::PostCommand(UINT uId) const { PostMessageA(Main(), WM_COMMAND, uId, 0); }

int Program::ItemCount() const { return static_cast<int>(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0)); }

std::string Program::ItemText(int iItem, int iSubItem) const {
  char szText[512] = {};
  LVITEMA stItem{};
  stItem.iSubItem = iSubItem;
  stItem.pszText = szText;
  stItem.cchTextMax = sizeof(szText);
  // The item's index travels in wParam and the column in iSubItem; for this message the list does
  // not use the structure's iItem or mask.
  SendMessageA(List(), LVM_GETITEMTEXTA, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stItem));
  return szText;
}

// The list holds no item data (an owner-data list): the main window tells an item's record.
LPARAM Program::ItemParam(int iItem) const {
  return SendMessageA(Main(), WM_APP_GETITEMRECORD, static_cast<WPARAM>(iItem), 0);
}

bool Program::WaitUntilBackInItsLoop() const {
  // The mark is the list's hover time, which the program never sets.
  static DWORD s_dwMark = 5000;
  const DWORD dwMark = ++s_dwMark;
  if (!PostMessageA(List(), LVM_SETHOVERTIME, 0, static_cast<LPARAM>(dwMark))) return false;
  return e2e::WaitUntil([&] { return static_cast<DWORD>(SendMessageA(List(), LVM_GETHOVERTIME, 0, 0)) == dwMark; });
}

int Program::ItemImage(int iItem) const {
  LVITEMA stItem{};
  stItem.mask = LVIF_IMAGE;
  stItem.iItem = iItem;
  SendMessageA(List(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&stItem));
  return stItem.iImage;
}

bool Program::ItemChecked(int iItem) const {
  const UINT uState = static_cast<UINT>(SendMessageA(List(), LVM_GETITEMSTATE, static_cast<WPARAM>(iItem), LVIS_STATEIMAGEMASK));
  // The state image index sits in bits 12 to 15: 1 is an empty box, 2 a checked one. A checked
  // item gives 0x2000, and 0x2000 >> 12 is 2.
  return (uState >> 12) == 2;
}

POINT Program::CheckBoxPoint(int iItem) const {
  SendMessageA(List(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(iItem), FALSE);
  RECT rcBounds{};
  rcBounds.left = LVIR_BOUNDS;
  SendMessageA(List(), LVM_GETITEMRECT, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&rcBounds));
  // The check box is the state image left of the icon: the first point the list says is on it.
  for (int x = rcBounds.left; x < rcBounds.right; ++x) {
    LVHITTESTINFO stHit{};
    stHit.pt = POINT{x, (rcBounds.top + rcBounds.bottom) / 2};
    if (SendMessageA(List(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&stHit)) == iItem &&
        (stHit.flags & LVHT_ONITEMSTATEICON)) {
      return POINT{x + 3, stHit.pt.y};
    }
  }
  return POINT{-1, -1};
}

namespace {
// Where the program's thread last took the pointer to (its mouse messages, as it reads them).
volatile LONG gs_lMouseX = -1;
volatile LONG gs_lMouseY = -1;
LRESULT CALLBACK LastMouseHook(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HC_ACTION && wParam == WM_MOUSEMOVE) {
    const auto* lpMouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    InterlockedExchange(&gs_lMouseX, lpMouse->pt.x);
    InterlockedExchange(&gs_lMouseY, lpMouse->pt.y);
  }
  return CallNextHookEx(nullptr, nCode, wParam, lParam);
}
}  // namespace

bool Program::ClickCheckBox(int iItem) const {
  const POINT pt = CheckBoxPoint(iItem);
  if (pt.x < 0 || !e2e::Activate(Main())) {
    std::printf("no check box point (%ld) or the main window not in front\n", pt.x);
    return false;
  }
  // The pointer is there, and the program has taken the motion, before the button goes
  // down: a motion from elsewhere that the list takes after the press starts a drag, and
  // the click is lost (seen under load).
  POINT ptScreen = pt;
  ClientToScreen(List(), &ptScreen);
  HHOOK hHook = SetWindowsHookExA(WH_MOUSE, LastMouseHook, nullptr, GetWindowThreadProcessId(List(), nullptr));
  // A pointer already on the spot would move nowhere, and no motion would tell that the
  // program is ready: then the click goes a pixel beside (still on the box).
  POINT ptNow{};
  if (GetCursorPos(&ptNow) && ptNow.x == ptScreen.x && ptNow.y == ptScreen.y) ++ptScreen.x;
  gs_lMouseX = -1;
  gs_lMouseY = -1;
  SetCursorPos(ptScreen.x, ptScreen.y);
  // Wine may hand the program a motion to where the pointer just was rather than to the new
  // spot: any fresh motion on the box will do, a drag needs more than that.
  const bool bThere = e2e::WaitUntil([&] {
    return gs_lMouseX >= ptScreen.x - 2 && gs_lMouseX <= ptScreen.x + 2 && gs_lMouseY >= ptScreen.y - 2 &&
           gs_lMouseY <= ptScreen.y + 2;
  });
  if (hHook) UnhookWindowsHookEx(hHook);
  if (!bThere) {
    GetCursorPos(&ptNow);
    std::printf("the program took no motion to %ld,%ld (hook %p, last motion %ld,%ld, the pointer at %ld,%ld)\n",
                ptScreen.x, ptScreen.y, static_cast<void*>(hHook), gs_lMouseX, gs_lMouseY, ptNow.x, ptNow.y);
    return false;
  }
  INPUT arrInputs[2] = {};
  arrInputs[0].type = INPUT_MOUSE;
  arrInputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  arrInputs[1].type = INPUT_MOUSE;
  arrInputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  return SendInput(2, arrInputs, sizeof(INPUT)) == 2;
}

void Program::SetItemChecked(int iItem, bool bChecked) const {
  if (ItemChecked(iItem) == bChecked) return;
  // A real click on the box, as the user toggles it.
  const POINT pt = CheckBoxPoint(iItem);
  if (!ClickCheckBox(iItem)) return;
  if (!e2e::WaitUntil([&] { return ItemChecked(iItem) == bChecked; }, kTimeoutMs)) {
    LVHITTESTINFO stHit{};
    stHit.pt = pt;
    const auto lHit = SendMessageA(List(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&stHit));
    POINT ptCursor{};
    GetCursorPos(&ptCursor);
    ScreenToClient(List(), &ptCursor);
    std::printf("the click on item %d's box at %ld,%ld (now %ld,%ld in the list, hit %ld flags %x) left it as it was;"
                " foreground %p, main %p\n", iItem, pt.x, pt.y, ptCursor.x, ptCursor.y, static_cast<long>(lHit),
                stHit.flags, static_cast<void*>(GetForegroundWindow()), static_cast<void*>(Main()));
  }
}

void Program::Select(const std::vector<int>& items) const {
  LVITEMA stClear{};
  stClear.stateMask = LVIS_SELECTED;
  // Index -1 applies the change to all items, so an earlier selection does not add to the new one.
  SendMessageA(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&stClear));
  for (int iItem : items) {
    LVITEMA stState{};
    // Only one item can hold the focus, so it ends on the last entry of items, while the selection
    // covers all of them.
    stState.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    stState.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&stState));
  }
}

std::vector<LPARAM> Program::Order() const {
  std::vector<LPARAM> order;
  for (int i = 0; i < ItemCount(); ++i) order.push_back(ItemParam(i));
  return order;
}

int Program::ItemOfRecord(LPARAM lRecord) const {
  for (int i = 0; i < ItemCount(); ++i) {
    if (ItemParam(i) == lRecord) return i;
  }
  return -1;
}

std::string Program::StatusText(int iPart) const {
  const LRESULT lLength = SendMessageA(g_hStatusbar, SB_GETTEXTLENGTHA, static_cast<WPARAM>(iPart), 0);
  // The low word is the length and the high word the part's drawing style. One more byte is added
  // for the null: "2 shortcuts" needs 12, and the resize below brings it back to 11.
  std::string text(static_cast<std::size_t>(LOWORD(lLength)) + 1, '\0');
  SendMessageA(g_hStatusbar, SB_GETTEXTA, static_cast<WPARAM>(iPart), reinterpret_cast<LPARAM>(text.data()));
  text.resize(strlen(text.c_str()));
  return text;
}

// For an id the menu does not have, GetMenuState returns -1, which as a UINT has every flag bit
// set, MF_CHECKED included.
UINT Program::MenuState(UINT uId) const { return GetMenuState(GetMenu(Main()), uId, MF_BYCOMMAND); }

namespace {
// The function RunOnThread hands to the program's thread, and the message that carries it.
const std::function<void()>* gs_pfnOnThread = nullptr;
constexpr LPARAM kRunOnThreadMark = 0x52554E;

LRESULT CALLBACK RunOnThreadHook(int nCode, WPARAM wParam, LPARAM lParam) {
  auto* lpMsg = reinterpret_cast<MSG*>(lParam);
  if (nCode == HC_ACTION && wParam == PM_REMOVE && lpMsg->message == WM_NULL && lpMsg->lParam == kRunOnThreadMark &&
      gs_pfnOnThread) {
    (*gs_pfnOnThread)();
    gs_pfnOnThread = nullptr;
  }
  return CallNextHookEx(nullptr, nCode, wParam, lParam);
}
}  // namespace

bool Program::RunOnThread(const std::function<void()>& fn) const {
  HWND hMain = Main();
  if (!hMain) return false;
  HHOOK hHook = SetWindowsHookExA(WH_GETMESSAGE, RunOnThreadHook, nullptr, GetWindowThreadProcessId(hMain, nullptr));
  if (!hHook) return false;
  gs_pfnOnThread = &fn;
  PostMessageA(hMain, WM_NULL, 0, kRunOnThreadMark);
  const bool bRan = e2e::WaitUntil([] { return gs_pfnOnThread == nullptr; }, kTimeoutMs);
  UnhookWindowsHookEx(hHook);
  gs_pfnOnThread = nullptr;
  return bRan;
}

// ---- StubExecutor -----------------------------------------------------------------------

namespace {
// These belong to the process, not to one object, because the window procedure is static. Just one
// StubExecutor may therefore exist at a time. The counts are written on the stub's thread and read
// on the test's, hence the interlocked calls and the lock.
LONG gs_lReloads = 0;
LONG gs_lTrayChanges = 0;
CRITICAL_SECTION gs_csCounts;
std::vector<std::size_t>* gs_pCounts = nullptr;
}  // namespace

LRESULT CALLBACK StubExecutor::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_APP + 1) {
    InterlockedIncrement(&gs_lReloads);
    // The file is read before the lock is taken, so a reader of the counts does not wait for disk
    // access.
    const std::size_t count = FileRecords().size();
    EnterCriticalSection(&gs_csCounts);
    if (gs_pCounts) gs_pCounts->push_back(count);
    LeaveCriticalSection(&gs_csCounts);
    return 0;
  }
  if (uMsg == WM_APP + 4) {
    InterlockedIncrement(&gs_lTrayChanges);
    return 0;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

DWORD WINAPI StubExecutor::ThreadProc(LPVOID lpParam) {
  auto* self = static_cast<StubExecutor*>(lpParam);
  WNDCLASSA stClass{};
  stClass.lpfnWndProc = WndProc;
  stClass.hInstance = GetModuleHandleA(nullptr);
  stClass.lpszClassName = kExecutorName;
  RegisterClassA(&stClass);
  // A window's messages go to the thread that created it, so it is made here, next to the loop
  // that dispatches them. It has no visible style or size, as it is only there to be found and
  // messaged.
  self->m_hWnd = CreateWindowExA(0, kExecutorName, kExecutorName, 0, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
  // Set even when the window could not be created, so the constructor does not wait for its
  // timeout; Ok() reports the failure.
  SetEvent(self->m_hReady);
  MSG stMsg{};
  while (GetMessageA(&stMsg, nullptr, 0, 0) > 0) DispatchMessageA(&stMsg);
  UnregisterClassA(kExecutorName, GetModuleHandleA(nullptr));
  return 0;
}

StubExecutor::StubExecutor() {
  static bool bInit = false;
  // The lock is set up once per process and kept, since later stubs use it again.
  if (!bInit) {
    InitializeCriticalSection(&gs_csCounts);
    bInit = true;
  }
  // Counters and list are reset before the thread starts, as a reload may arrive as soon as the
  // window exists.
  gs_lReloads = 0;
  gs_lTrayChanges = 0;
  EnterCriticalSection(&gs_csCounts);
  gs_pCounts = new std::vector<std::size_t>();
  LeaveCriticalSection(&gs_csCounts);
  m_hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
  WaitForSingleObject(m_hReady, kTimeoutMs);
}

StubExecutor::~StubExecutor() {
  if (m_hWnd) PostMessageA(m_hWnd, WM_QUIT, 0, 0);
  if (m_hThread) {
    // WM_QUIT posted to a window reaches the thread's queue all the same.
    PostThreadMessageA(GetThreadId(m_hThread), WM_QUIT, 0, 0);
    // The thread has to be out of its loop before the list it writes to is deleted.
    WaitForSingleObject(m_hThread, kTimeoutMs);
    CloseHandle(m_hThread);
  }
  if (m_hReady) CloseHandle(m_hReady);
  EnterCriticalSection(&gs_csCounts);
  delete gs_pCounts;
  gs_pCounts = nullptr;
  LeaveCriticalSection(&gs_csCounts);
}

long StubExecutor::Reloads() const { return gs_lReloads; }
long StubExecutor::TrayChanges() const { return gs_lTrayChanges; }

std::vector<std::size_t> StubExecutor::CountsSeen() const {
  EnterCriticalSection(&gs_csCounts);
  std::vector<std::size_t> counts = gs_pCounts ? *gs_pCounts : std::vector<std::size_t>();
  LeaveCriticalSection(&gs_csCounts);
  return counts;
}

// ---- dialogs ------------------------------------------------------------------------------

HWND WaitForDialog(const char* lpszTitle, DWORD dwTimeoutMs) {
  HWND hFound = nullptr;
  e2e::WaitUntil(
      [&] {
        // "#32770" is the system's window class for dialogs, message boxes included.
        hFound = FindWindowA("#32770", lpszTitle);
        return hFound != nullptr && IsWindowVisible(hFound);
      },
      dwTimeoutMs);
  return hFound;
}

std::string MessageBoxText(HWND hDialog) {
  std::string found;
  for (HWND hChild = GetWindow(hDialog, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
    char szClass[32] = {};
    GetClassNameA(hChild, szClass, sizeof(szClass));
    // Buttons are passed over. A static control without text, such as the one holding the icon,
    // does not replace text already found.
    if (lstrcmpiA(szClass, "Static") != 0) continue;
    char szText[1024] = {};
    GetWindowTextA(hChild, szText, sizeof(szText));
    if (szText[0]) found = szText;
  }
  return found;
}

void AnswerDialog(HWND hDialog, int iButton) {
  // Posted in the form a real click would take. It returns before the dialog has closed, so
  // callers wait for the effect themselves.
  PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(iButton, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(hDialog, iButton)));
}

}  // namespace settings_test
