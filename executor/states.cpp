// The shortcut states published for the settings program: a shared block it reads (layout
// and rules in protocol.h) and a posted message that tells it to. The tray's tip and balloon
// follow the same states.
#include <cstdio>
#include <cstring>

#include "executor.h"
#include "store/textutil.h"

namespace {

HANDLE gs_hHeaderMapping = nullptr;
EXECUTOR_STATES_HEADER* gs_lpHeader = nullptr;
HANDLE gs_hStatesMapping = nullptr;
EXECUTOR_RECORD_STATE* gs_lpStates = nullptr;
DWORD gs_dwCapacity = 0;
DWORD gs_dwGeneration = 0;
bool gs_bBlockFailed = false;

// Which combinations did not work at the last announcement: a balloon is shown only for
// shortcuts that were working (or new) before.
bool gs_abNotWorkingKeys[kNumberOfHotKeyIds];

// The size of the view the system gave: an existing mapping of another size keeps its own.
SIZE_T ViewSize(const void* lpView) noexcept {
  MEMORY_BASIC_INFORMATION mbi{};
  if (VirtualQuery(lpView, &mbi, sizeof mbi) != sizeof mbi) return 0;
  return mbi.RegionSize;
}

void* MapNamed(HANDLE* lphMapping, const char* lpszName, DWORD cbSize) noexcept {
  HANDLE hMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, cbSize, lpszName);
  if (hMapping == nullptr) return nullptr;
  void* lpView = MapViewOfFile(hMapping, FILE_MAP_WRITE, 0, 0, 0);
  // One that someone else made first, smaller than ours, is of no use.
  if (lpView != nullptr && ViewSize(lpView) < cbSize) {
    UnmapViewOfFile(lpView);
    lpView = nullptr;
  }
  if (lpView == nullptr) {
    CloseHandle(hMapping);
    return nullptr;
  }
  *lphMapping = hMapping;
  return lpView;
}

bool OpenHeader() noexcept {
  if (gs_lpHeader != nullptr) return true;
  if (gs_bBlockFailed) return false;
  gs_lpHeader = static_cast<EXECUTOR_STATES_HEADER*>(MapNamed(&gs_hHeaderMapping, kStatesMappingName, kStatesHeaderMappingSize));
  if (gs_lpHeader == nullptr) {
    gs_bBlockFailed = true;
    return false;
  }
  return true;
}

// Room for dwRecords states: a new mapping of the next generation when the held one is too
// small. Generations carry the process id, so that a mapping an ended executor left open in
// a reader is never taken for ours.
bool EnsureCapacity(DWORD dwRecords) noexcept {
  if (gs_lpStates != nullptr && dwRecords <= gs_dwCapacity) return true;
  DWORD dwCapacity = gs_dwCapacity == 0 ? 1024 : gs_dwCapacity;
  while (dwCapacity < dwRecords && dwCapacity < 0x08000000) dwCapacity *= 2;
  if (dwCapacity < dwRecords) return false;
  const DWORD dwGeneration = ((GetCurrentProcessId() & 0xFFFF) << 16) | ((gs_dwGeneration + 1) & 0xFFFF);
  char szName[sizeof kStatesMappingName + 16];
  SafeFormat(szName, sizeof szName, "%s.%lu", kStatesMappingName, static_cast<unsigned long>(dwGeneration));
  HANDLE hMapping = nullptr;
  auto* lpStates = static_cast<EXECUTOR_RECORD_STATE*>(
      MapNamed(&hMapping, szName, dwCapacity * static_cast<DWORD>(sizeof(EXECUTOR_RECORD_STATE))));
  if (lpStates == nullptr) return false;
  // Readers that still have the old one keep it until they look again.
  if (gs_lpStates != nullptr) UnmapViewOfFile(gs_lpStates);
  if (gs_hStatesMapping != nullptr) CloseHandle(gs_hStatesMapping);
  gs_hStatesMapping = hMapping;
  gs_lpStates = lpStates;
  gs_dwCapacity = dwCapacity;
  gs_dwGeneration = dwGeneration;
  return true;
}

void TellSettingsProgram(LONG lSequence) noexcept {
  static const UINT uMessage = RegisterWindowMessageA(kStatesChangedMessageName);
  HWND hSettings = FindWindowA(kSettingsWindowClass, nullptr);
  if (hSettings != nullptr && uMessage != 0) (void)PostMessageA(hSettings, uMessage, static_cast<WPARAM>(lSequence), 0);
}

void WriteHeader(DWORD dwRecords, DWORD dwNotWorking, DWORD dwFlags) noexcept {
  EXECUTOR_STATES_HEADER& h = *gs_lpHeader;
  std::memcpy(h.abySignature, kStatesSignature, sizeof h.abySignature);
  h.cbHeader = sizeof h;
  h.dwProcessId = GetCurrentProcessId();
  h.dwFlags = dwFlags;
  h.dwGeneration = gs_dwGeneration;
  h.dwCapacity = gs_dwCapacity;
  h.dwNumberOfRecords = dwRecords;
  h.dwNotWorking = dwNotWorking;
  h.dwFileReads = g_stExecutorCounters.dwFileReads;
  h.dwReloads = g_stExecutorCounters.dwReloads;
  h.dwUnloads = g_stExecutorCounters.dwUnloads;
  h.dwRegistrations = g_stExecutorCounters.dwRegistrations;
  h.dwUnregistrations = g_stExecutorCounters.dwUnregistrations;
  (void)SafeCopy(h.szDataFilePath, sizeof h.szDataFilePath, g_szDataFilePath);
}

// True when some combination does not work now that worked (or was not there) at the last
// announcement; the set is kept for the next time.
bool TakeNewlyNotWorking() noexcept {
  bool abNow[kNumberOfHotKeyIds] = {};
  const EXECUTOR_RECORD_STATE* pStates = HeldRecordStates();
  const DWORD dwRecords = HeldRecordCount();
  for (DWORD i = 0; i < dwRecords; ++i) {
    if (IsNotWorkingStatus(pStates[i].bStatus)) abNow[HotKeyIdOf(pStates[i].dwModifiers, pStates[i].wVirtualKey)] = true;
  }
  bool bNew = false;
  for (UINT uId = 0; uId < kNumberOfHotKeyIds; ++uId) {
    if (abNow[uId] && !gs_abNotWorkingKeys[uId]) bNew = true;
    gs_abNotWorkingKeys[uId] = abNow[uId];
  }
  return bNew;
}

}  // namespace

void PublishShortcutStates(Announce announce) noexcept {
  const DWORD dwRecords = HeldRecordCount();
  const DWORD dwNotWorking = CountNotWorking();
  DWORD dwFlags = kStatesRunning;
  if (IsUserSuspended()) dwFlags |= kStatesUserSuspended;
  if (IsSettingsSuspended()) dwFlags |= kStatesSettingsSuspended;

  if (OpenHeader()) {
    const bool bRoom = EnsureCapacity(dwRecords);
    const LONG lWriting = InterlockedIncrement(&gs_lpHeader->lSequence);
    // An odd number: a reader that sees it, or sees it change, reads again.
    if ((lWriting & 1) == 0) (void)InterlockedIncrement(&gs_lpHeader->lSequence);
    const DWORD dwPublished = bRoom ? dwRecords : 0;
    if (dwPublished != 0) std::memcpy(gs_lpStates, HeldRecordStates(), dwPublished * sizeof(EXECUTOR_RECORD_STATE));
    WriteHeader(dwPublished, dwNotWorking, dwFlags);
    const LONG lDone = InterlockedIncrement(&gs_lpHeader->lSequence);
    TellSettingsProgram(lDone);
  }

  if (g_hExecutorWindow == nullptr) return;
  UpdateTrayTip(g_hExecutorWindow);
  // While suspended nothing is registered, so nothing can be said about the keys.
  if (announce == Announce::Nothing || AreHotKeysSuspended()) return;
  const bool bNew = TakeNewlyNotWorking();
  if (announce == Announce::CheckResult) {
    DWORD dwWorking = 0;
    const EXECUTOR_RECORD_STATE* pStates = HeldRecordStates();
    for (DWORD i = 0; i < dwRecords; ++i) {
      if (pStates[i].bStatus == kStatusActive) ++dwWorking;
    }
    ShowCheckResultBalloon(g_hExecutorWindow, dwWorking, dwNotWorking);
  } else if (bNew) {
    ShowNotWorkingBalloon(g_hExecutorWindow, dwNotWorking);
  }
}

void PublishExecutorEnded() noexcept {
  if (gs_lpHeader == nullptr) return;
  const LONG lWriting = InterlockedIncrement(&gs_lpHeader->lSequence);
  if ((lWriting & 1) == 0) (void)InterlockedIncrement(&gs_lpHeader->lSequence);
  gs_lpHeader->dwFlags = 0;
  gs_lpHeader->dwNumberOfRecords = 0;
  gs_lpHeader->dwNotWorking = 0;
  gs_lpHeader->dwProcessId = 0;
  const LONG lDone = InterlockedIncrement(&gs_lpHeader->lSequence);
  TellSettingsProgram(lDone);
}
