// The held copy of the data file, the hot keys registered for it and the dispatch of a press.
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

namespace {

// Identifiers 0 .. gs_dwWalkedRecords-1 are the only ones LoadHotKeys can have registered.
// Unloading walks these instead of the header's count, which a damaged file may set to
// four billion.
DWORD gs_dwWalkedRecords = 0;

// Where record i starts in the held copy, for i below gs_dwWalkedRecords: a press finds its
// record at once instead of walking the file from its start.
DWORD* gs_pdwRecordOffsets = nullptr;

// The modifier bits a hot key is made of; WM_HOTKEY reports these and no others.
constexpr UINT kHotKeyModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;
static_assert(kHotKeyModifierMask == 0x0F);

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

void FreeDataFileCopy() noexcept {
  if (g_lpDataFileCopy != nullptr) HeapFree(GetProcessHeap(), 0, g_lpDataFileCopy);
  if (gs_pdwRecordOffsets != nullptr) HeapFree(GetProcessHeap(), 0, gs_pdwRecordOffsets);
  g_lpDataFileCopy = nullptr;
  g_dwDataFileCopySize = 0;
  gs_pdwRecordOffsets = nullptr;
  gs_dwWalkedRecords = 0;
}

// The action value of a record whose type stores one: its first four bytes, missing bytes
// read as zero.
std::uint32_t ActionValueOf(const RecordView& view) noexcept {
  std::uint32_t dwValue = 0;
  std::memcpy(&dwValue, view.lpActionData, view.dwActionDataSize < sizeof dwValue ? view.dwActionDataSize : sizeof dwValue);
  return dwValue;
}

// Registers one record's hot key. Held keys repeat; a repeated press of most actions would
// start a program or open a window once per repeat, so those are registered without
// repeats. A system that does not know MOD_NOREPEAT refuses it: the key is then registered
// as it is stored.
void RegisterRecordHotKey(const RecordView& view) noexcept {
  const int iId = static_cast<int>(view.dwNumber);
  const UINT uModifiers = view.lpRecord->uModifiers;
  const UINT uVirtualKey = view.lpRecord->uVirtualKey;
  if (!WantsKeyRepeat(view)) {
    if (g_pfnRegisterHotKey(g_hExecutorWindow, iId, uModifiers | kModNoRepeat, uVirtualKey)) return;
    // Taken by another program: the plain form is refused just the same.
    if (::GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED) return;
  }
  // A combination that belongs to another program stays without effect.
  (void)g_pfnRegisterHotKey(g_hExecutorWindow, iId, uModifiers, uVirtualKey);
}

}  // namespace

void LoadHotKeys() noexcept {
  if (g_lpDataFileCopy != nullptr) return;

  const JournalGlance stJournalBefore = GlanceAtJournal(g_szDataFilePath);
  // Read-only, letting the settings program keep the file open for writing meanwhile;
  // OPEN_ALWAYS leaves an empty file behind for a user who has none.
  UniqueFile hFile(CreateFileA(g_szDataFilePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!hFile) return;

  LARGE_INTEGER liSize{};
  if (!GetFileSizeEx(hFile.Get(), &liSize) || liSize.QuadPart <= 0) return;
  // A data file's sizes are 32-bit; anything larger is not one and is not read.
  if (liSize.QuadPart > 0x7FFFFFFF) return;
  const DWORD dwSize = static_cast<DWORD>(liSize.QuadPart);

  void* lpBlock = HeapAlloc(GetProcessHeap(), 0, dwSize);
  if (lpBlock == nullptr) return;
  DWORD dwRead = 0;
  if (!ReadFile(hFile.Get(), lpBlock, dwSize, &dwRead, nullptr) || dwRead == 0) {
    HeapFree(GetProcessHeap(), 0, lpBlock);
    return;
  }
  g_lpDataFileCopy = static_cast<std::uint8_t*>(lpBlock);
  // The file may have shrunk between the size and the read: only what was read counts.
  // Never acts on a torn file: only the records known to be whole count.
  g_dwDataFileCopySize = TrustedCopySize(stJournalBefore, GlanceAtJournal(g_szDataFilePath), g_lpDataFileCopy, dwRead);

  // Every record takes at least its fixed part, so the held bytes bound the index.
  const std::size_t cMaxRecords = g_dwDataFileCopySize / kRecordFixedSize + 1;
  gs_pdwRecordOffsets = static_cast<DWORD*>(HeapAlloc(GetProcessHeap(), 0, cMaxRecords * sizeof(DWORD)));
  if (gs_pdwRecordOffsets == nullptr) {
    FreeDataFileCopy();
    return;
  }

  RecordWalker walker(g_lpDataFileCopy, g_dwDataFileCopySize);
  RecordView view{};
  while (walker.Next(&view) && view.dwNumber < cMaxRecords) {
    gs_pdwRecordOffsets[view.dwNumber] = static_cast<DWORD>(view.offset);
    gs_dwWalkedRecords = view.dwNumber + 1;
    if (view.lpRecord->bEnabled != 0) RegisterRecordHotKey(view);
  }
}

void UnloadHotKeys() noexcept {
  if (g_lpDataFileCopy == nullptr) return;
  for (DWORD i = 0; i < gs_dwWalkedRecords; ++i) {
    (void)UnregisterHotKey(g_hExecutorWindow, static_cast<int>(i));
  }
  FreeDataFileCopy();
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

void ExecuteHotKey(std::uint32_t dwRecordNumber, LPARAM lCombination) noexcept {
  RecordView view{};
  if (!FindHeldRecord(dwRecordNumber, &view)) return;
  // The identifier is a record number, and a reload renumbers the records: a press that
  // waited in the queue behind a reload may name another record now. It runs only when the
  // keys pressed are the record's own.
  const UINT uPressedModifiers = LOWORD(lCombination) & kHotKeyModifierMask;
  const UINT uPressedKey = HIWORD(lCombination);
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
  if (g_lpDataFileCopy == nullptr) return;
  UnloadHotKeys();
  LoadHotKeys();
}

void LoadRequest() noexcept {
  if (g_lpDataFileCopy == nullptr) LoadHotKeys();
}

void UnloadRequest() noexcept {
  if (g_lpDataFileCopy != nullptr) UnloadHotKeys();
}
