#include "exchange_fixture.h"

#include <cstring>

#include "store/filename.h"

namespace exchange_test {

namespace {

constexpr DWORD kTimeoutMs = 15000;
constexpr int kFileNameCombo = 0x47C;  // cmb13: the name box of the Explorer-style dialog
constexpr int kFileNameEdit = 0x480;   // edt1: the same in the older dialog
constexpr int kFileTypeCombo = 0x470;  // cmb1: the file types

std::string UserName() {
  char szUser[257] = {};
  DWORD cchUser = sizeof(szUser);
  GetUserNameA(szUser, &cchUser);
  return szUser;
}

std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string("exchange.") + info->name();
}

// An LVITEM written into the list's process, sent with `message`, and read back.
bool RemoteItemMessage(HWND hList, UINT message, WPARAM wParam, LVITEMA* lpItem) {
  DWORD dwPid = 0;
  GetWindowThreadProcessId(hList, &dwPid);
  HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
  if (!hProcess) return false;
  void* lpRemote = VirtualAllocEx(hProcess, nullptr, sizeof(LVITEMA), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  bool bOk = false;
  if (lpRemote && WriteProcessMemory(hProcess, lpRemote, lpItem, sizeof(LVITEMA), nullptr)) {
    bOk = e2e::SendWithTimeout(hList, message, wParam, reinterpret_cast<LPARAM>(lpRemote)) &&
          ReadProcessMemory(hProcess, lpRemote, lpItem, sizeof(LVITEMA), nullptr);
  }
  if (lpRemote) VirtualFreeEx(hProcess, lpRemote, 0, MEM_RELEASE);
  CloseHandle(hProcess);
  return bOk;
}

}  // namespace

// ---- the stand-in executor ----------------------------------------------------------------

StubExecutor::StubExecutor(std::string dataFile) : m_dataFile(std::move(dataFile)) {
  InitializeCriticalSection(&m_cs);
  m_hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
  WaitForSingleObject(m_hReady, kTimeoutMs);
}

StubExecutor::~StubExecutor() {
  if (m_hThread) {
    PostThreadMessageA(GetThreadId(m_hThread), WM_QUIT, 0, 0);
    WaitForSingleObject(m_hThread, kTimeoutMs);
    CloseHandle(m_hThread);
  }
  if (m_hReady) CloseHandle(m_hReady);
  DeleteCriticalSection(&m_cs);
}

long StubExecutor::Reloads() const {
  EnterCriticalSection(&m_cs);
  const long lReloads = m_lReloads;
  LeaveCriticalSection(&m_cs);
  return lReloads;
}

// Posted messages are handled in order: once the marker is handled, so is every request before it.
constexpr UINT WM_APP_FLUSHMARKER = WM_APP + 77;

bool StubExecutor::Flush() {
  EnterCriticalSection(&m_cs);
  const long lBefore = m_lFlushes;
  LeaveCriticalSection(&m_cs);
  if (!m_hWnd || !PostMessageA(m_hWnd, WM_APP_FLUSHMARKER, 0, 0)) return false;
  return e2e::WaitUntil([&] {
    EnterCriticalSection(&m_cs);
    const bool bDone = m_lFlushes > lBefore;
    LeaveCriticalSection(&m_cs);
    return bDone;
  });
}

std::vector<std::string> StubExecutor::FilesSeen() const {
  EnterCriticalSection(&m_cs);
  std::vector<std::string> files = m_files;
  LeaveCriticalSection(&m_cs);
  return files;
}

LRESULT CALLBACK StubExecutor::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<StubExecutor*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
  if (uMsg == WM_APP + 1 && self) {
    // Read as the executor reads it: while the settings program holds it open for writing.
    std::string bytes;
    e2e::ReadFileBytes(self->m_dataFile, &bytes);
    EnterCriticalSection(&self->m_cs);
    ++self->m_lReloads;
    self->m_files.push_back(std::move(bytes));
    LeaveCriticalSection(&self->m_cs);
    return 0;
  }
  if (uMsg == WM_APP_FLUSHMARKER && self) {
    EnterCriticalSection(&self->m_cs);
    ++self->m_lFlushes;
    LeaveCriticalSection(&self->m_cs);
    return 0;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

DWORD WINAPI StubExecutor::ThreadProc(LPVOID lpParam) {
  auto* self = static_cast<StubExecutor*>(lpParam);
  WNDCLASSA stClass{};
  stClass.lpfnWndProc = WndProc;
  stClass.hInstance = GetModuleHandleA(nullptr);
  stClass.lpszClassName = kExecutorWindow;
  RegisterClassA(&stClass);
  HWND hWnd = CreateWindowExA(0, kExecutorWindow, kExecutorWindow, 0, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  if (hWnd) SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  self->m_hWnd = hWnd;
  SetEvent(self->m_hReady);
  MSG stMsg{};
  while (GetMessageA(&stMsg, nullptr, 0, 0) > 0) DispatchMessageA(&stMsg);
  if (hWnd) DestroyWindow(hWnd);
  UnregisterClassA(kExecutorWindow, GetModuleHandleA(nullptr));
  return 0;
}

// ---- the fixture ----------------------------------------------------------------------------

void ExchangeTest::SetUp() {
  ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey));
  m_folder = e2e::MakeFreshFolder(TestName());
  ASSERT_TRUE(e2e::CopyProductFiles({"tavrin.exe", "tavrtool.exe"}, m_folder));
  char szPath[MAX_PATH] = {};
  ASSERT_EQ(MakeDataFilePath((m_folder + "tavrin.exe").c_str(), UserName().c_str(), szPath, sizeof(szPath)), 1);
  m_dataFile = szPath;
  m_pExecutor = new StubExecutor(m_dataFile);
  ASSERT_TRUE(m_pExecutor->Ok());
}

void ExchangeTest::TearDown() {
  if (m_tavrin.IsRunning()) {
    e2e::RunToExit(m_folder + "tavrin.exe", "-u", m_folder);
    m_tavrin.WaitForExit(5000);
  }
  delete m_pExecutor;
  m_pExecutor = nullptr;
  e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
}

void ExchangeTest::StartWith(const std::vector<std::uint8_t>& dataFile) {
  ASSERT_TRUE(e2e::WriteFileBytes(m_dataFile, AsString(dataFile)));
  ASSERT_TRUE(m_tavrin.Start(m_folder + "tavrin.exe", "", m_folder));
  m_hMain = e2e::WaitForWindow(kMainClass, "Tavrin", kTimeoutMs, m_tavrin.Pid());
  ASSERT_NE(m_hMain, nullptr);
  ASSERT_TRUE(m_tavrin.WaitForIdle());
  m_hList = e2e::FindChild(m_hMain, WC_LISTVIEWA);
  ASSERT_NE(m_hList, nullptr);
}

std::string ExchangeTest::ReadDataFile() const {
  std::string bytes;
  EXPECT_TRUE(e2e::ReadFileBytes(m_dataFile, &bytes));
  return bytes;
}

HWND ExchangeTest::WaitForDialogWith(const char* lpszTitle, int id, DWORD timeoutMs) const {
  HWND hFound = nullptr;
  e2e::WaitUntil(
      [&] {
        for (HWND hDialog : e2e::FindTopWindows("#32770", lpszTitle, m_tavrin.Pid())) {
          if (IsWindowVisible(hDialog) && GetDlgItem(hDialog, id)) {
            hFound = hDialog;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return hFound;
}

bool ExchangeTest::ChooseFile(const char* lpszTitle, const std::string& path, int fileType, bool bWaitGone) const {
  HWND hDialog = nullptr;
  HWND hName = nullptr;
  e2e::WaitUntil([&] {
    for (HWND hCandidate : e2e::FindTopWindows("#32770", lpszTitle, m_tavrin.Pid())) {
      if (!IsWindowVisible(hCandidate)) continue;
      hName = GetDlgItem(hCandidate, kFileNameCombo);
      if (!hName) hName = GetDlgItem(hCandidate, kFileNameEdit);
      if (hName) {
        hDialog = hCandidate;
        return true;
      }
    }
    return false;
  });
  if (!hDialog) return false;
  if (fileType >= 0) {
    // As a choice in the box would: the selection, then its notifications.
    HWND hType = GetDlgItem(hDialog, kFileTypeCombo);
    if (!hType || !e2e::SendWithTimeout(hType, CB_SETCURSEL, static_cast<WPARAM>(fileType), 0)) return false;
    for (const WORD wCode : {WORD{CBN_SELCHANGE}, WORD{CBN_SELENDOK}}) {
      PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(kFileTypeCombo, wCode), reinterpret_cast<LPARAM>(hType));
    }
  }
  if (!e2e::SetText(hName, path)) return false;
  Click(hDialog, IDOK);
  return !bWaitGone || e2e::WaitForWindowGone(hDialog);
}

std::string ExchangeTest::AnswerMessageBox(const char* lpszCaption, int button) const {
  HWND hBox = WaitForDialogWith(lpszCaption, button);
  if (!hBox) return "<no message box \"" + std::string(lpszCaption) + "\">";
  std::string text;
  for (HWND hChild = GetWindow(hBox, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
    if (e2e::ClassNameOf(hChild) == "Static") {
      const std::string one = e2e::TextOf(hChild);
      if (one.size() > text.size()) text = one;
    }
  }
  Click(hBox, button);
  e2e::WaitForWindowGone(hBox);
  return text;
}

HWND ExchangeTest::OpenPreview(const std::string& path) {
  if (!e2e::PostCommand(m_hMain, kImportCommand)) return nullptr;
  if (!ChooseFile(kImportTitle, path)) return nullptr;
  HWND hPreview = WaitForDialogWith(kImportTitle, kPreviewList);
  if (!hPreview) return nullptr;
  HWND hList = GetDlgItem(hPreview, kPreviewList);
  e2e::WaitUntil([&] { return e2e::ListViewItemCount(hList) > 0; });
  return hPreview;
}

std::vector<std::string> ExchangeTest::Column(HWND hPreview, int column) {
  return e2e::ListViewColumn(GetDlgItem(hPreview, kPreviewList), column);
}

void ExchangeTest::Click(HWND hDialog, int id) {
  PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDialog, id)));
}

bool ExchangeTest::SelectItems(HWND hList, const std::vector<int>& items) {
  LVITEMA stNone{};
  stNone.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  if (!RemoteItemMessage(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), &stNone)) return false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    LVITEMA stItem{};
    stItem.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    stItem.state = i == 0 ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_SELECTED;
    if (!RemoteItemMessage(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(items[i]), &stItem)) return false;
  }
  return true;
}

std::string ExchangeTest::StatusText(int part) const {
  HWND hStatus = e2e::FindChild(m_hMain, STATUSCLASSNAMEA);
  if (!hStatus) return "<no status bar>";
  LRESULT lLength = 0;
  if (!e2e::SendWithTimeout(hStatus, SB_GETTEXTLENGTHA, static_cast<WPARAM>(part), 0, &lLength)) return {};
  DWORD dwPid = 0;
  GetWindowThreadProcessId(hStatus, &dwPid);
  HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwPid);
  if (!hProcess) return {};
  const std::size_t cb = static_cast<std::size_t>(LOWORD(lLength)) + 1;
  void* lpRemote = VirtualAllocEx(hProcess, nullptr, cb, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  std::string text(cb, '\0');
  if (lpRemote && e2e::SendWithTimeout(hStatus, SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(lpRemote))) {
    ReadProcessMemory(hProcess, lpRemote, text.data(), cb, nullptr);
  }
  if (lpRemote) VirtualFreeEx(hProcess, lpRemote, 0, MEM_RELEASE);
  CloseHandle(hProcess);
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::vector<int> ExchangeTest::SelectedItems(HWND hList) {
  std::vector<int> items;
  const int iCount = e2e::ListViewItemCount(hList);
  for (int i = 0; i < iCount; ++i) {
    if (e2e::ListViewItemState(hList, i, LVIS_SELECTED) & LVIS_SELECTED) items.push_back(i);
  }
  return items;
}

std::vector<std::string> ExchangeTest::ListNames() const { return e2e::ListViewColumn(m_hList, 0); }

std::vector<std::string> ExchangeTest::SelectedNames() const {
  std::vector<std::string> names;
  for (const int i : SelectedItems(m_hList)) names.push_back(e2e::ListViewItemText(m_hList, i, 0));
  return names;
}

long ExchangeTest::Tavrtool(const std::string& commandLine) const {
  char szSystem[MAX_PATH] = {};
  const UINT cch = GetSystemDirectoryA(szSystem, MAX_PATH);
  if (cch == 0 || cch >= MAX_PATH) return -1;
  return e2e::RunToExit(std::string(szSystem) + "\\cmd.exe", "/c tavrtool.exe " + commandLine, m_folder);
}

void ExchangeTest::WaitIdle() const {
  // A message answered is a message loop that runs; then the executor's requests it posted
  // until then are handled too.
  e2e::SendWithTimeout(m_hMain, WM_NULL, 0, 0, nullptr, kTimeoutMs);
  if (m_pExecutor) m_pExecutor->Flush();
}

void ExchangeTest::SavePicture(const std::string& name) const {
  WaitIdle();
  const std::string folder = e2e::LogFolder() + "exchange\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  e2e::SaveScreenshot(folder + name + ".bmp");
}

}  // namespace exchange_test
