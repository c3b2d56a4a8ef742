// The shortcut states the executor publishes (executor/protocol.h), as the settings program
// reads and shows them: the Status column, the warning overlay of shortcuts that should work
// and do not, the status bar. The executor posts a message whenever they change; only then
// is the block read, and only the items whose status changed are drawn again.
#include "settings/exstate.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "executor/protocol.h"
#include "settings/listview_model.h"
#include "settings/settings.h"
#include "store/data.h"
#include "store/textutil.h"
#include "store/win/datapath.h"
#include "store/win/records.h"

namespace {

constexpr int kWarningOverlay = 1;
// More changed items than this are drawn again by one invalidation of the whole list.
constexpr std::size_t kItemRedrawLimit = 64;

UINT gs_uMessage = 0;
HANDLE gs_hHeaderMapping = nullptr;
const EXECUTOR_STATES_HEADER* gs_lpHeader = nullptr;
HANDLE gs_hStatesMapping = nullptr;
const EXECUTOR_RECORD_STATE* gs_lpStates = nullptr;
SIZE_T gs_cbStates = 0;
DWORD gs_dwStatesGeneration = 0;

// What was read last: whether an executor of our file runs, whether it publishes at all, and
// the states by record number.
bool gs_bRunning = false;
bool gs_bPublishing = false;
std::vector<EXECUTOR_RECORD_STATE> gs_states;

// The executor's process, watched so that its end (also a crash, which posts nothing) is
// shown at once.
DWORD gs_dwExecutorId = 0;
HANDLE gs_hExecutor = nullptr;
HANDLE gs_hExecutorWait = nullptr;

char gs_szDataFile[MAX_PATH] = {};

SIZE_T ViewSize(const void* lpView) {
  MEMORY_BASIC_INFORMATION mbi{};
  return VirtualQuery(lpView, &mbi, sizeof mbi) == sizeof mbi ? mbi.RegionSize : 0;
}

template <typename T>
const T* MapForReading(const char* lpszName, HANDLE* lphMapping, SIZE_T* lpcbView) {
  HANDLE hMapping = OpenFileMappingA(FILE_MAP_READ, FALSE, lpszName);
  if (!hMapping) return nullptr;
  const void* lpView = MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, 0);
  if (!lpView) {
    CloseHandle(hMapping);
    return nullptr;
  }
  *lphMapping = hMapping;
  *lpcbView = ViewSize(lpView);
  return static_cast<const T*>(lpView);
}

void CloseStates() {
  if (gs_lpStates) UnmapViewOfFile(gs_lpStates);
  if (gs_hStatesMapping) CloseHandle(gs_hStatesMapping);
  gs_lpStates = nullptr;
  gs_hStatesMapping = nullptr;
  gs_cbStates = 0;
  gs_dwStatesGeneration = 0;
}

void CloseHeader() {
  CloseStates();
  if (gs_lpHeader) UnmapViewOfFile(gs_lpHeader);
  if (gs_hHeaderMapping) CloseHandle(gs_hHeaderMapping);
  gs_lpHeader = nullptr;
  gs_hHeaderMapping = nullptr;
}

bool OpenHeader() {
  if (gs_lpHeader) return true;
  SIZE_T cbView = 0;
  gs_lpHeader = MapForReading<EXECUTOR_STATES_HEADER>(kStatesMappingName, &gs_hHeaderMapping, &cbView);
  if (gs_lpHeader && cbView < sizeof(EXECUTOR_STATES_HEADER)) CloseHeader();
  return gs_lpHeader != nullptr;
}

bool OpenStates(DWORD dwGeneration) {
  if (gs_lpStates && gs_dwStatesGeneration == dwGeneration) return true;
  CloseStates();
  char szName[sizeof kStatesMappingName + 16];
  if (!SafeFormat(szName, sizeof szName, "%s.%lu", kStatesMappingName, static_cast<unsigned long>(dwGeneration))) {
    return false;
  }
  gs_lpStates = MapForReading<EXECUTOR_RECORD_STATE>(szName, &gs_hStatesMapping, &gs_cbStates);
  if (gs_lpStates) gs_dwStatesGeneration = dwGeneration;
  return gs_lpStates != nullptr;
}

// One settled picture of the block: the same even sequence number before and after the copy.
// Everything in it comes from another process and is checked before it is used.
// The block is mapped for reading only: its sequence number is read, never touched (an
// interlocked compare writes even when it changes nothing).
LONG SequenceOf(const EXECUTOR_STATES_HEADER* lpHeader) {
  MemoryBarrier();
  const LONG lSequence = lpHeader->lSequence;
  MemoryBarrier();
  return lSequence;
}

bool ReadBlock(EXECUTOR_STATES_HEADER* lpHeader, std::vector<EXECUTOR_RECORD_STATE>* lpStates) {
  if (!OpenHeader()) return false;
  for (int iTry = 0; iTry < 100; ++iTry) {
    const LONG lBefore = SequenceOf(gs_lpHeader);
    if (lBefore & 1) {
      Sleep(iTry < 10 ? 0 : 1);
      continue;
    }
    std::memcpy(lpHeader, const_cast<const void*>(static_cast<const volatile void*>(gs_lpHeader)), sizeof *lpHeader);
    if (std::memcmp(lpHeader->abySignature, kStatesSignature, sizeof kStatesSignature) != 0 ||
        lpHeader->cbHeader < sizeof(EXECUTOR_STATES_HEADER)) {
      return false;
    }
    lpHeader->szDataFilePath[sizeof lpHeader->szDataFilePath - 1] = '\0';
    const DWORD dwRecords = lpHeader->dwNumberOfRecords;
    lpStates->clear();
    if (dwRecords != 0) {
      if (!OpenStates(lpHeader->dwGeneration)) continue;
      if (gs_cbStates / sizeof(EXECUTOR_RECORD_STATE) < dwRecords) continue;
      lpStates->assign(gs_lpStates, gs_lpStates + dwRecords);
    }
    if (SequenceOf(gs_lpHeader) == lBefore) return true;
  }
  return false;
}

VOID CALLBACK ExecutorEnded(PVOID, BOOLEAN) {
  // A thread of the pool: the window's thread reads the block.
  if (g_hMainWindow && gs_uMessage) PostMessageA(g_hMainWindow, gs_uMessage, 0, 0);
}

void StopWatchingExecutor() {
  if (gs_hExecutorWait) UnregisterWaitEx(gs_hExecutorWait, INVALID_HANDLE_VALUE);
  if (gs_hExecutor) CloseHandle(gs_hExecutor);
  gs_hExecutorWait = nullptr;
  gs_hExecutor = nullptr;
  gs_dwExecutorId = 0;
}

// True while that process runs; it is watched from now on.
bool WatchExecutor(DWORD dwProcessId) {
  if (dwProcessId != gs_dwExecutorId) {
    StopWatchingExecutor();
    gs_hExecutor = dwProcessId ? OpenProcess(SYNCHRONIZE, FALSE, dwProcessId) : nullptr;
    if (gs_hExecutor) {
      gs_dwExecutorId = dwProcessId;
      if (!RegisterWaitForSingleObject(&gs_hExecutorWait, gs_hExecutor, ExecutorEnded, nullptr, INFINITE,
                                       WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD)) {
        gs_hExecutorWait = nullptr;
      }
    }
  }
  return gs_hExecutor && WaitForSingleObject(gs_hExecutor, 0) == WAIT_TIMEOUT;
}

bool SameState(const EXECUTOR_RECORD_STATE& a, const EXECUTOR_RECORD_STATE& b) {
  return a.bStatus == b.bStatus && a.dwDetail == b.dwDetail && a.dwModifiers == b.dwModifiers &&
         a.wVirtualKey == b.wVirtualKey && a.bEnabled == b.bEnabled;
}

// Off and No key are what the record itself says; the rest only the executor can tell.
std::uint8_t StatusOfRecordAlone(const HOTKEY_RECORD* lpRecord) {
  if (lpRecord->bEnabled == 0) return kStatusOff;
  if (lpRecord->uVirtualKey == 0) return kStatusNoKey;
  return kStatusUnknown;
}

// The warning sign of the system in the lower left quarter of an icon of cx by cx pixels,
// the rest transparent: the list draws it over the item's own icon.
HICON MakeWarningOverlay(int cx) {
  HICON hWarning = static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(32515), IMAGE_ICON, 0, 0, LR_SHARED));
  if (!hWarning) return nullptr;
  HDC hScreen = GetDC(nullptr);
  HDC hDC = CreateCompatibleDC(hScreen);
  HBITMAP hColor = CreateCompatibleBitmap(hScreen, cx, cx);
  HBITMAP hMask = CreateBitmap(cx, cx, 1, 1, nullptr);
  HICON hOverlay = nullptr;
  if (hDC && hColor && hMask) {
    const int cxSign = cx * 5 / 8;
    const RECT rcAll{0, 0, cx, cx};
    HGDIOBJ hOld = SelectObject(hDC, hColor);
    FillRect(hDC, &rcAll, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DrawIconEx(hDC, 0, cx - cxSign, hWarning, cxSign, cxSign, 0, nullptr, DI_IMAGE);
    SelectObject(hDC, hMask);
    FillRect(hDC, &rcAll, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(hDC, 0, cx - cxSign, hWarning, cxSign, cxSign, 0, nullptr, DI_MASK);
    SelectObject(hDC, hOld);
    ICONINFO stInfo{TRUE, 0, 0, hMask, hColor};
    hOverlay = CreateIconIndirect(&stInfo);
  }
  if (hMask) DeleteObject(hMask);
  if (hColor) DeleteObject(hColor);
  if (hDC) DeleteDC(hDC);
  ReleaseDC(nullptr, hScreen);
  return hOverlay;
}

UINT WarningOverlayOf(DWORD dwRecord) { return IsShortcutNotWorking(dwRecord) ? kWarningOverlay : 0; }

// The overlay's image goes into the image lists when a shortcut first needs it.
bool gs_bOverlayReady = false;

void PrepareWarningOverlay() {
  if (gs_bOverlayReady || !g_hListView) return;
  gs_bOverlayReady = true;
  HICON hLarge = MakeWarningOverlay(32);
  HICON hSmall = MakeWarningOverlay(16);
  if (hLarge && hSmall && SetListViewOverlayImage(kWarningOverlay, hLarge, hSmall)) {
    SetListViewOverlayProvider(WarningOverlayOf);
  }
  if (hLarge) DestroyIcon(hLarge);
  if (hSmall) DestroyIcon(hSmall);
}

}  // namespace

void ExecutorStates_Start() {
  gs_uMessage = RegisterWindowMessageA(kStatesChangedMessageName);
  if (FindDataFilePath(gs_szDataFile) != DataFilePath::Found) gs_szDataFile[0] = '\0';
  ExecutorStates_Refresh();
  // The list was sorted before the states were known.
  if (g_stSettings.SortMode == IDC_SORTBYSTATUS) ResortListViewItems();
}

void ExecutorStates_Stop() {
  StopWatchingExecutor();
  SetListViewOverlayProvider(nullptr);
  gs_bOverlayReady = false;
  CloseHeader();
  gs_states.clear();
  gs_bRunning = false;
  gs_bPublishing = false;
}

UINT ExecutorStates_Message() { return gs_uMessage; }

void ExecutorStates_Refresh() {
  EXECUTOR_STATES_HEADER stHeader{};
  std::vector<EXECUTOR_RECORD_STATE> states;
  const bool bWindow = FindWindowA(kExecutorWindowName, kExecutorWindowName) != nullptr;
  const bool bRead = bWindow && ReadBlock(&stHeader, &states);
  // An executor of another copy of the programs (another folder) says nothing about ours.
  const bool bOurs = bRead && (stHeader.dwFlags & kStatesRunning) != 0 && gs_szDataFile[0] != '\0' &&
                     lstrcmpiA(stHeader.szDataFilePath, gs_szDataFile) == 0;
  const bool bRunning = bOurs && WatchExecutor(stHeader.dwProcessId);
  if (!bRunning) {
    states.clear();
    if (!bRead || (stHeader.dwFlags & kStatesRunning) == 0) StopWatchingExecutor();
  }
  // An executor whose window is there but that publishes nothing (an older one): nothing is known.
  const bool bPublishing = !bWindow || bRead;

  const bool bAll = bRunning != gs_bRunning || bPublishing != gs_bPublishing;
  std::vector<DWORD> changed;
  if (!bAll) {
    const std::size_t cMax = std::max(states.size(), gs_states.size());
    for (std::size_t i = 0; i < cMax && changed.size() <= kItemRedrawLimit; ++i) {
      const bool bOld = i < gs_states.size();
      const bool bNew = i < states.size();
      if (bOld != bNew || (bOld && !SameState(gs_states[i], states[i]))) changed.push_back(static_cast<DWORD>(i));
    }
  }
  gs_states = std::move(states);
  gs_bRunning = bRunning;
  gs_bPublishing = bPublishing;
  if (!g_hListView) return;
  if (!gs_bOverlayReady &&
      std::any_of(gs_states.begin(), gs_states.end(), [](const EXECUTOR_RECORD_STATE& s) { return IsNotWorkingStatus(s.bStatus); })) {
    PrepareWarningOverlay();
  }
  if (bAll || changed.size() > kItemRedrawLimit) {
    InvalidateRect(g_hListView, nullptr, TRUE);
  } else {
    for (DWORD dwRecord : changed) {
      const int iItem = GetListViewRecordItem(dwRecord);
      if (iItem >= 0) SendMessageA(g_hListView, LVM_REDRAWITEMS, static_cast<WPARAM>(iItem), iItem);
    }
  }
  if (bAll || !changed.empty()) SetItemStatusbarText();
}

std::uint8_t ShortcutStatusOf(DWORD dwRecord, DWORD* lpdwDetail) {
  if (lpdwDetail) *lpdwDetail = 0;
  const HOTKEY_RECORD* lpRecord = ListModel_Record(dwRecord);
  if (!lpRecord) return kStatusUnknown;
  if (!gs_bPublishing) return kStatusUnknown;
  if (!gs_bRunning) return kStatusNotRunning;
  if (dwRecord >= gs_states.size()) return StatusOfRecordAlone(lpRecord);
  const EXECUTOR_RECORD_STATE& stState = gs_states[dwRecord];
  const DWORD dwKey = lpRecord->uVirtualKey > 0xFFFF ? 0xFFFF : lpRecord->uVirtualKey;
  // A record the executor has not read as it is now (the reload is on its way).
  if (stState.dwModifiers != lpRecord->uModifiers || stState.wVirtualKey != dwKey ||
      stState.bEnabled != (lpRecord->bEnabled != 0 ? 1 : 0)) {
    return StatusOfRecordAlone(lpRecord);
  }
  if (lpdwDetail) *lpdwDetail = stState.dwDetail;
  return stState.bStatus;
}

void ShortcutStatusText(DWORD dwRecord, char* lpszText, std::size_t cbText) {
  if (!lpszText || cbText == 0) return;
  lpszText[0] = '\0';
  DWORD dwDetail = 0;
  switch (ShortcutStatusOf(dwRecord, &dwDetail)) {
    case kStatusActive: SafeCopy(lpszText, cbText, "Active"); break;
    case kStatusOff: SafeCopy(lpszText, cbText, "Off"); break;
    case kStatusKeyInUse: SafeCopy(lpszText, cbText, "Key in use elsewhere"); break;
    case kStatusNoKey: SafeCopy(lpszText, cbText, "No key"); break;
    case kStatusSuspended: SafeCopy(lpszText, cbText, "Suspended"); break;
    case kStatusNotRunning: SafeCopy(lpszText, cbText, "Not running"); break;
    case kStatusSameKeys: {
      char szName[kDescriptionSize] = {};
      const HOTKEY_RECORD* lpHolder = dwDetail != dwRecord ? ListModel_Record(dwDetail) : nullptr;
      if (lpHolder && GetDescription(lpHolder, szName, sizeof szName)) {
        SafeFormat(lpszText, cbText, "Same keys as \"%s\"", szName);
      } else {
        SafeCopy(lpszText, cbText, "Same keys as another shortcut");
      }
      break;
    }
    default: break;
  }
}

bool IsShortcutNotWorking(DWORD dwRecord) { return IsNotWorkingStatus(ShortcutStatusOf(dwRecord)); }

std::vector<DWORD> NotWorkingShortcuts() {
  std::vector<DWORD> records;
  for (DWORD i = 0; i < ListModel_RecordCount(); ++i) {
    if (IsShortcutNotWorking(i)) records.push_back(i);
  }
  return records;
}
