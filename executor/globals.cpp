// The executor's process-wide values, kept out of the entry file so that the test and
// benchmark programs that link the executor's core share them instead of defining copies.
#include "executor.h"

HINSTANCE g_hExecutorInstance = nullptr;
HWND g_hExecutorWindow = nullptr;
char g_szDataFilePath[MAX_PATH] = {};
UINT g_uTaskbarCreatedMessage = 0;

void SetExecutorErrorMode() noexcept {
  const UINT uErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  (void)SetErrorMode(uErrorMode | SEM_FAILCRITICALERRORS);
}
