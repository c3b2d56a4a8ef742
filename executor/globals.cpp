// The executor's process-wide values, kept out of the entry file so that the test and
// benchmark programs that link the executor's core share them instead of defining copies.
#include "executor.h"
#include "exec_common.h"

HINSTANCE g_hExecutorInstance = nullptr;
HWND g_hExecutorWindow = nullptr;
char g_szDataFilePath[MAX_PATH] = {};
UINT g_uTaskbarCreatedMessage = 0;

void SetExecutorErrorMode() noexcept {
  const UINT uErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  (void)SetErrorMode(uErrorMode | SEM_FAILCRITICALERRORS);
}

volatile LONG g_lUnfinishedActions = 0;

void WaitForUnfinishedActions(DWORD dwLimitMs) noexcept {
  // The runs end on threads of their own and signal nothing; a few looks a second is enough
  // for a wait that only happens at the end.
  constexpr DWORD kLookMs = 20;
  const DWORD dwStart = GetTickCount();
  while (InterlockedCompareExchange(&g_lUnfinishedActions, 0, 0) != 0 && GetTickCount() - dwStart < dwLimitMs) {
    Sleep(kLookMs);
  }
}
