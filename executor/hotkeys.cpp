// The held copy of the data file, the hot keys registered for it and the dispatch of a press.
#include <cstring>

#include "executor.h"
#include "actions/tools_handle.h"
#include "store/data.h"

std::uint8_t* g_lpDataFileCopy = nullptr;
DWORD g_dwDataFileCopySize = 0;

namespace {

// Identifiers 0 .. gs_dwWalkedRecords-1 are the only ones LoadHotKeys can have registered.
// Unloading walks these instead of the header's count, which a damaged file may set to
// four billion.
DWORD gs_dwWalkedRecords = 0;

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
  g_lpDataFileCopy = nullptr;
  g_dwDataFileCopySize = 0;
  gs_dwWalkedRecords = 0;
}

}  // namespace

void LoadHotKeys() noexcept {
  if (g_lpDataFileCopy != nullptr) return;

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
  g_dwDataFileCopySize = dwRead;

  RecordWalker walker(g_lpDataFileCopy, g_dwDataFileCopySize);
  RecordView view{};
  while (walker.Next(&view)) {
    gs_dwWalkedRecords = view.dwNumber + 1;
    if (view.lpRecord->bEnabled != 0) {
      // A combination that belongs to another program stays without effect.
      (void)RegisterHotKey(g_hExecutorWindow, static_cast<int>(view.dwNumber),
                           view.lpRecord->uModifiers, view.lpRecord->uVirtualKey);
    }
  }
}

void UnloadHotKeys() noexcept {
  if (g_lpDataFileCopy == nullptr) return;
  for (DWORD i = 0; i < gs_dwWalkedRecords; ++i) {
    (void)UnregisterHotKey(g_hExecutorWindow, static_cast<int>(i));
  }
  FreeDataFileCopy();
}

void ExecuteHotKey(std::uint32_t dwRecordNumber) noexcept {
  if (g_lpDataFileCopy == nullptr) return;
  RecordView view{};
  if (!FindRecord(g_lpDataFileCopy, g_dwDataFileCopySize, dwRecordNumber, &view)) return;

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
