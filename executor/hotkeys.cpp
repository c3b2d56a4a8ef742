// The held copy of the data file, the settings program's load, reload and unload requests,
// and the dispatch of a press.
#include <cstddef>
#include <cstring>

#include "executor.h"
#include "actions/tools_handle.h"
#include "store/actiontypes.h"
#include "store/data.h"
#include "trust.h"

std::uint8_t* g_lpDataFileCopy = nullptr;
DWORD g_dwDataFileCopySize = 0;
RegisterHotKeyProc g_pfnRegisterHotKey = ::RegisterHotKey;
UnregisterHotKeyProc g_pfnUnregisterHotKey = ::UnregisterHotKey;
EXECUTOR_COUNTERS g_stExecutorCounters = {};

namespace {

// Records 0 .. gs_dwWalkedRecords-1 of the held copy: where each starts, and its state.
DWORD gs_dwWalkedRecords = 0;
DWORD* gs_pdwRecordOffsets = nullptr;
EXECUTOR_RECORD_STATE* gs_pRecordStates = nullptr;

// Whether the keys are meant to be registered (not suspended).
bool gs_bHolding = false;

// Tries left for a reload that found a change of the settings program under way.
UINT gs_uReloadTriesLeft = 0;
constexpr UINT kReloadRetryMs = 250;
constexpr UINT kReloadRetries = 20;  // five seconds: then what is whole is taken

// What one press hands to its thread: the operation and a private copy of the action data,
// padded with zeros. The thread owns the block and frees it when the operation returns, so
// a reload or unload on the window thread never pulls the bytes away from under it.
struct ACTION_RUN {
  ExecutorOperation pfnExecute;
  DWORD dwActionDataSize;
  // The action data starts on a 16-byte boundary behind this header.
};
inline constexpr std::size_t kRunHeaderSize = 16;
static_assert(sizeof(ACTION_RUN) <= kRunHeaderSize);

ACTION_RUN* CreateActionRun(ExecutorOperation pfnExecute, const std::uint8_t* lpActionData,
                            DWORD dwActionDataSize) noexcept {
  const std::size_t cbBlock = kRunHeaderSize + std::size_t{dwActionDataSize} + kActionDataPadding;
  void* lpBlock = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cbBlock);
  if (lpBlock == nullptr) return nullptr;
  auto* lpRun = static_cast<ACTION_RUN*>(lpBlock);
  lpRun->pfnExecute = pfnExecute;
  lpRun->dwActionDataSize = dwActionDataSize;
  if (dwActionDataSize != 0) {
    std::memcpy(static_cast<std::uint8_t*>(lpBlock) + kRunHeaderSize, lpActionData, dwActionDataSize);
  }
  return lpRun;
}

LPVOID ActionRunData(ACTION_RUN* lpRun) noexcept {
  return reinterpret_cast<std::uint8_t*>(lpRun) + kRunHeaderSize;
}

DWORD RunAndFree(ACTION_RUN* lpRun) noexcept {
  const DWORD dwResult = lpRun->pfnExecute(ActionRunData(lpRun));
  HeapFree(GetProcessHeap(), 0, lpRun);
  return dwResult;
}

DWORD WINAPI ActionThread_Main(LPVOID lpParameter) {
  return RunAndFree(static_cast<ACTION_RUN*>(lpParameter));
}

void FreeBlock(void* lpBlock) noexcept {
  if (lpBlock != nullptr) HeapFree(GetProcessHeap(), 0, lpBlock);
}

void FreeDataFileCopy() noexcept {
  FreeBlock(g_lpDataFileCopy);
  FreeBlock(gs_pdwRecordOffsets);
  FreeBlock(gs_pRecordStates);
  g_lpDataFileCopy = nullptr;
  g_dwDataFileCopySize = 0;
  gs_pdwRecordOffsets = nullptr;
  gs_pRecordStates = nullptr;
  gs_dwWalkedRecords = 0;
}

// The action value of a record whose type stores one: its first four bytes, missing bytes
// read as zero.
std::uint32_t ActionValueOf(const RecordView& view) noexcept {
  std::uint32_t dwValue = 0;
  std::memcpy(&dwValue, view.lpActionData, view.dwActionDataSize < sizeof dwValue ? view.dwActionDataSize : sizeof dwValue);
  return dwValue;
}

enum class ReadResult { Read, Unreadable, ChangeUnderWay };

// Reads the data file into a new held copy with the index of its records. A copy that the
// settings program is changing right now is taken only when bTakePartial is set (at the
// first load, where any whole record is better than none); otherwise the held copy stays.
ReadResult ReadDataFile(bool bTakePartial) noexcept {
  const JournalGlance stJournalBefore = GlanceAtJournal(g_szDataFilePath);
  // Read-only, letting the settings program keep the file open for writing meanwhile;
  // OPEN_ALWAYS leaves an empty file behind for a user who has none.
  UniqueFile hFile(CreateFileA(g_szDataFilePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!hFile) return ReadResult::Unreadable;
  ++g_stExecutorCounters.dwFileReads;

  LARGE_INTEGER liSize{};
  if (!GetFileSizeEx(hFile.Get(), &liSize) || liSize.QuadPart < 0) return ReadResult::Unreadable;
  // A data file's sizes are 32-bit; anything larger is not one and is not read.
  if (liSize.QuadPart > 0x7FFFFFFF) return ReadResult::Unreadable;
  const DWORD dwSize = static_cast<DWORD>(liSize.QuadPart);
  if (dwSize == 0) {
    // An empty file holds no shortcut.
    FreeDataFileCopy();
    return ReadResult::Read;
  }

  void* lpBlock = HeapAlloc(GetProcessHeap(), 0, dwSize);
  if (lpBlock == nullptr) return ReadResult::Unreadable;
  DWORD dwRead = 0;
  if (!ReadFile(hFile.Get(), lpBlock, dwSize, &dwRead, nullptr) || dwRead == 0) {
    HeapFree(GetProcessHeap(), 0, lpBlock);
    return ReadResult::Unreadable;
  }
  hFile.Reset();
  // The file may have shrunk between the size and the read: only what was read counts.
  // Never acts on a torn file: only the records known to be whole count.
  const JournalGlance stJournalAfter = GlanceAtJournal(g_szDataFilePath);
  const DWORD dwTrusted =
      TrustedCopySize(stJournalBefore, stJournalAfter, static_cast<std::uint8_t*>(lpBlock), dwRead);
  const bool bChangeUnderWay = (stJournalBefore.bPresent || stJournalAfter.bPresent) && dwTrusted < dwRead;
  if (bChangeUnderWay && !bTakePartial) {
    HeapFree(GetProcessHeap(), 0, lpBlock);
    return ReadResult::ChangeUnderWay;
  }

  // Every record takes at least its fixed part, so the held bytes bound the index.
  const std::size_t cMaxRecords = dwTrusted / kRecordFixedSize + 1;
  auto* pdwOffsets = static_cast<DWORD*>(HeapAlloc(GetProcessHeap(), 0, cMaxRecords * sizeof(DWORD)));
  auto* pStates = static_cast<EXECUTOR_RECORD_STATE*>(
      HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cMaxRecords * sizeof(EXECUTOR_RECORD_STATE)));
  if (pdwOffsets == nullptr || pStates == nullptr) {
    FreeBlock(pdwOffsets);
    FreeBlock(pStates);
    HeapFree(GetProcessHeap(), 0, lpBlock);
    return ReadResult::Unreadable;
  }
  FreeDataFileCopy();
  g_lpDataFileCopy = static_cast<std::uint8_t*>(lpBlock);
  g_dwDataFileCopySize = dwTrusted;
  gs_pdwRecordOffsets = pdwOffsets;
  gs_pRecordStates = pStates;

  RecordWalker walker(g_lpDataFileCopy, g_dwDataFileCopySize);
  RecordView view{};
  while (walker.Next(&view) && view.dwNumber < cMaxRecords) {
    gs_pdwRecordOffsets[view.dwNumber] = static_cast<DWORD>(view.offset);
    gs_dwWalkedRecords = view.dwNumber + 1;
  }
  return bChangeUnderWay ? ReadResult::ChangeUnderWay : ReadResult::Read;
}

void StopReloadRetry() noexcept {
  if (gs_uReloadTriesLeft != 0 && g_hExecutorWindow != nullptr) (void)KillTimer(g_hExecutorWindow, kReloadRetryTimer);
  gs_uReloadTriesLeft = 0;
}

// Reads the file again and brings registrations and states in line with it. A change of the
// settings program that is under way leaves everything as it is and is looked at again in a
// moment (the settings program asks for a reload once it is done, too); bTakePartial takes
// the records that are whole instead.
void ReadAndSync(bool bTakePartial) noexcept {
  const ReadResult result = ReadDataFile(bTakePartial || g_lpDataFileCopy == nullptr);
  if (result == ReadResult::ChangeUnderWay && !bTakePartial && g_lpDataFileCopy != nullptr) {
    if (gs_uReloadTriesLeft == 0 && g_hExecutorWindow != nullptr &&
        SetTimer(g_hExecutorWindow, kReloadRetryTimer, kReloadRetryMs, nullptr) != 0) {
      gs_uReloadTriesLeft = kReloadRetries;
    }
  } else {
    StopReloadRetry();
  }
  // An unreadable file (gone for a moment, locked) leaves the held copy and its keys; so does
  // a change under way. Either way the registrations follow the suspension.
  SyncRegistrations(gs_bHolding);
  PublishShortcutStates(Announce::NewlyNotWorking);
}

}  // namespace

EXECUTOR_RECORD_STATE* HeldRecordStates() noexcept { return gs_pRecordStates; }
DWORD HeldRecordCount() noexcept { return gs_dwWalkedRecords; }
bool AreHotKeysSuspended() noexcept { return !gs_bHolding; }

bool FindHeldRecord(std::uint32_t dwRecordNumber, RecordView* lpView) noexcept {
  if (g_lpDataFileCopy == nullptr || gs_pdwRecordOffsets == nullptr || dwRecordNumber >= gs_dwWalkedRecords) {
    return false;
  }
  // The walk at load has checked that the record and its action data lie inside the copy.
  const DWORD dwOffset = gs_pdwRecordOffsets[dwRecordNumber];
  lpView->dwNumber = dwRecordNumber;
  lpView->offset = dwOffset;
  lpView->lpRecord = reinterpret_cast<const HOTKEY_RECORD*>(g_lpDataFileCopy + dwOffset);
  lpView->lpActionData = g_lpDataFileCopy + dwOffset + kRecordFixedSize;
  std::memcpy(&lpView->dwActionDataSize, g_lpDataFileCopy + dwOffset + offsetof(HOTKEY_RECORD, dwActionDataSize),
              sizeof lpView->dwActionDataSize);
  return true;
}

void LoadHotKeys() noexcept {
  gs_bHolding = true;
  ReadAndSync(false);
}

void UnloadHotKeys() noexcept {
  StopReloadRetry();
  ReleaseAllRegistrations();
  FreeDataFileCopy();
  gs_bHolding = false;
}

bool WantsKeyRepeat(const RecordView& view) noexcept {
  Guid guidType{};
  std::memcpy(&guidType, &view.lpRecord->guidActionType, sizeof guidType);
  // Raising or lowering the volume, and the players' seeking, go on while the key is held.
  if (GuidEqual(guidType, GUID_VOLUMECONTROL)) return true;
  const std::uint32_t dwCommand = ActionValueOf(view) & 0x0F;
  if (GuidEqual(guidType, GUID_MEDIAKEYS)) return (dwCommand & 7) == 4 || (dwCommand & 7) == 5;  // Volume Up/Down
  if (GuidEqual(guidType, GUID_WINAMP)) return dwCommand == 7 || dwCommand == 8;  // Forward/Back 5 sec
  if (GuidEqual(guidType, GUID_WMPCONTROL)) return dwCommand == 4 || dwCommand == 5;  // Rewind, Fast Forward
  return false;
}

void ExecuteHotKey(std::uint32_t dwHotKeyId, LPARAM lCombination) noexcept {
  // The identifier names a combination; a message whose keys are not that combination (a
  // stray or forged one) runs nothing.
  const UINT uPressedModifiers = LOWORD(lCombination) & kHotKeyModifierMask;
  const UINT uPressedKey = HIWORD(lCombination);
  if (dwHotKeyId >= kNumberOfHotKeyIds || uPressedKey > 0xFF ||
      HotKeyIdOf(uPressedModifiers, uPressedKey) != dwHotKeyId) {
    return;
  }
  // A press that waited in the queue behind a reload runs the record that holds its keys now,
  // and nothing when none does.
  RecordView view{};
  if (!FindHeldRecord(RegisteredHolder(dwHotKeyId), &view)) return;
  if ((view.lpRecord->uModifiers & kHotKeyModifierMask) != uPressedModifiers ||
      view.lpRecord->uVirtualKey != uPressedKey) {
    return;
  }

  Guid guidType{};
  std::memcpy(&guidType, &view.lpRecord->guidActionType, sizeof guidType);
  const int iIndex = FindExecutorIndex(guidType);
  if (iIndex < 0) return;
  const EXECUTOR_ENTRY& entry = g_pExecutorsTable[iIndex];

  ACTION_RUN* lpRun = CreateActionRun(entry.pfnExecute, view.lpActionData, view.dwActionDataSize);
  if (lpRun == nullptr) return;

  if (static_cast<std::uint32_t>(iIndex) == kCDAudioExecutorIndex) {
    // CD commands run one after the other on the window thread.
    (void)RunAndFree(lpRun);
    return;
  }
  UniqueKernelHandle hThread(CreateThread(nullptr, 0, ActionThread_Main, lpRun, 0, nullptr));
  if (!hThread) HeapFree(GetProcessHeap(), 0, lpRun);
}

void ReloadRequest() noexcept {
  ++g_stExecutorCounters.dwReloads;
  ReadAndSync(false);
}

void RetryReload() noexcept {
  if (gs_uReloadTriesLeft == 0) {
    if (g_hExecutorWindow != nullptr) (void)KillTimer(g_hExecutorWindow, kReloadRetryTimer);
    return;
  }
  --gs_uReloadTriesLeft;
  const bool bLastTry = gs_uReloadTriesLeft == 0;
  if (bLastTry) gs_uReloadTriesLeft = 1;  // so that the timer is stopped below
  ReadAndSync(bLastTry);
}

void LoadRequest() noexcept {
  if (gs_bHolding) return;
  gs_bHolding = true;
  // The file is read anew: the settings program may have changed it meanwhile.
  ReadAndSync(false);
}

void UnloadRequest() noexcept {
  if (!gs_bHolding) return;
  gs_bHolding = false;
  ++g_stExecutorCounters.dwUnloads;
  SyncRegistrations(false);
  PublishShortcutStates(Announce::Nothing);
}

LRESULT TestHotKey(UINT uModifiers, UINT uVirtualKey) noexcept {
  // A combination the executor holds is one of the user's own: no other program has it.
  if (IsCombinationRegistered(uModifiers, uVirtualKey)) return kHotKeyFree;
  ++g_stExecutorCounters.dwRegistrations;
  if (!g_pfnRegisterHotKey(g_hExecutorWindow, kTrialHotKeyId, uModifiers & kHotKeyModifierMask, uVirtualKey)) {
    return kHotKeyTaken;
  }
  ++g_stExecutorCounters.dwUnregistrations;
  (void)g_pfnUnregisterHotKey(g_hExecutorWindow, kTrialHotKeyId);
  return kHotKeyFree;
}
