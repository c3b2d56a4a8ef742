#include "health_fixture.h"

#include <cstdio>

namespace health_test {
namespace {

CRITICAL_SECTION* CallsLock() {
  static CRITICAL_SECTION cs = [] {
    CRITICAL_SECTION c;
    InitializeCriticalSection(&c);
    return c;
  }();
  return &cs;
}

std::vector<TrayCall> gs_calls;

constexpr std::size_t kWineTrayDataSize = 960;
constexpr std::size_t kTipOffset = 16, kTipChars = 128;
constexpr std::size_t kInfoOffset = 280, kInfoChars = 256;
constexpr std::size_t kInfoTitleOffset = 796, kInfoTitleChars = 64;
constexpr std::size_t kInfoFlagsOffset = 924;

std::string WideField(const std::uint8_t* lpData, std::size_t offset, std::size_t cch) {
  std::wstring wide(cch, L'\0');
  std::memcpy(wide.data(), lpData + offset, cch * sizeof(wchar_t));
  wide.resize(wcsnlen(wide.c_str(), cch));
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
  return text;
}

}  // namespace

StandInTray::StandInTray() {
  m_hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EnterCriticalSection(CallsLock());
  gs_calls.clear();
  LeaveCriticalSection(CallsLock());
  m_hThread = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
  WaitForSingleObject(m_hReady, 10000);
}

StandInTray::~StandInTray() {
  if (m_hwnd != nullptr) PostMessageA(m_hwnd, WM_CLOSE, 0, 0);
  WaitForSingleObject(m_hThread, 10000);
  CloseHandle(m_hThread);
  CloseHandle(m_hReady);
}

DWORD WINAPI StandInTray::ThreadMain(LPVOID p) {
  auto* self = static_cast<StandInTray*>(p);
  WNDCLASSA wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "Shell_TrayWnd";
  RegisterClassA(&wc);
  self->m_hwnd = CreateWindowExA(0, "Shell_TrayWnd", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  // It must be the one the shell finds.
  if (self->m_hwnd != nullptr && FindWindowA("Shell_TrayWnd", nullptr) != self->m_hwnd) {
    DestroyWindow(self->m_hwnd);
    self->m_hwnd = nullptr;
  }
  SetEvent(self->m_hReady);
  MSG msg{};
  while (self->m_hwnd != nullptr && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  UnregisterClassA("Shell_TrayWnd", GetModuleHandleA(nullptr));
  return 0;
}

LRESULT CALLBACK StandInTray::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (cds->cbData < kWineTrayDataSize) return FALSE;
    const auto* p = static_cast<const std::uint8_t*>(cds->lpData);
    TrayCall call;
    call.message = static_cast<DWORD>(cds->dwData);
    std::memcpy(&call.hwnd, p, 4);
    std::memcpy(&call.flags, p + 8, 4);
    if (call.flags & NIF_TIP) call.tip = WideField(p, kTipOffset, kTipChars);
    if (call.flags & NIF_INFO) {
      call.info = WideField(p, kInfoOffset, kInfoChars);
      call.infoTitle = WideField(p, kInfoTitleOffset, kInfoTitleChars);
      std::memcpy(&call.infoFlags, p + kInfoFlagsOffset, 4);
    }
    EnterCriticalSection(CallsLock());
    gs_calls.push_back(call);
    LeaveCriticalSection(CallsLock());
    return TRUE;
  }
  if (msg == WM_CLOSE) {
    DestroyWindow(hwnd);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

std::vector<TrayCall> StandInTray::Calls() const {
  EnterCriticalSection(CallsLock());
  std::vector<TrayCall> copy = gs_calls;
  LeaveCriticalSection(CallsLock());
  return copy;
}

std::vector<TrayCall> StandInTray::Balloons() const {
  std::vector<TrayCall> balloons;
  for (const TrayCall& call : Calls()) {
    if (call.flags & NIF_INFO) balloons.push_back(call);
  }
  return balloons;
}

std::string StandInTray::LastTip() const {
  std::string tip;
  for (const TrayCall& call : Calls()) {
    if (call.flags & NIF_TIP) tip = call.tip;
  }
  return tip;
}

PublishedStates ReadPublishedStates() {
  PublishedStates result;
  HANDLE hHeader = OpenFileMappingA(FILE_MAP_READ, FALSE, kStatesMappingName);
  if (hHeader == nullptr) return result;
  const auto* lpHeader = static_cast<const EXECUTOR_STATES_HEADER*>(MapViewOfFile(hHeader, FILE_MAP_READ, 0, 0, 0));
  if (lpHeader == nullptr) {
    CloseHandle(hHeader);
    return result;
  }
  for (int attempt = 0; attempt < 100 && !result.ok; ++attempt) {
    const LONG lBefore = lpHeader->lSequence;
    if (lBefore & 1) {
      Sleep(1);
      continue;
    }
    MemoryBarrier();
    EXECUTOR_STATES_HEADER header;
    std::memcpy(&header, const_cast<const void*>(static_cast<const volatile void*>(lpHeader)), sizeof header);
    std::vector<EXECUTOR_RECORD_STATE> states;
    if (header.dwNumberOfRecords != 0) {
      char szName[128];
      std::snprintf(szName, sizeof szName, "%s.%lu", kStatesMappingName, static_cast<unsigned long>(header.dwGeneration));
      HANDLE hStates = OpenFileMappingA(FILE_MAP_READ, FALSE, szName);
      if (hStates == nullptr) continue;
      const void* lpStates = MapViewOfFile(hStates, FILE_MAP_READ, 0, 0, 0);
      if (lpStates != nullptr) {
        states.resize(header.dwNumberOfRecords);
        std::memcpy(states.data(), lpStates, states.size() * sizeof(EXECUTOR_RECORD_STATE));
        UnmapViewOfFile(lpStates);
      }
      CloseHandle(hStates);
    }
    MemoryBarrier();
    if (lpHeader->lSequence != lBefore) continue;
    result.ok = std::memcmp(header.abySignature, kStatesSignature, sizeof kStatesSignature) == 0;
    result.header = header;
    result.states = states;
  }
  UnmapViewOfFile(lpHeader);
  CloseHandle(hHeader);
  return result;
}

std::vector<std::uint8_t> StatusesOf(const PublishedStates& published) {
  std::vector<std::uint8_t> statuses;
  for (const EXECUTOR_RECORD_STATE& state : published.states) statuses.push_back(state.bStatus);
  return statuses;
}

bool SyncExecutor(HWND hExecutor) {
  LRESULT lAnswer = 0;
  return e2e::SendWithTimeout(hExecutor, WM_EXECUTORSYNC, 0, 0, &lAnswer) && lAnswer == kExecutorSyncAnswer;
}

}  // namespace health_test
