// Small pieces the executor's operations share: a process-wide "one at a time" flag,
// functions taken from a library loaded for one run, and the shell's apartment.
#pragma once

#include <windows.h>

#include <objbase.h>

#include "action_value.h"
#include "actions/tools_handle.h"
#include "actions/tools_library.h"

// Claims a process-wide flag for one run: the test and the set are one interlocked step, so
// two threads never both see it clear; the flag is cleared again however the run ends.
class ProcessFlagClaim {
 public:
  explicit ProcessFlagClaim(volatile LONG* lpFlag) noexcept
      : m_lpFlag(lpFlag), m_bClaimed(::InterlockedCompareExchange(lpFlag, 1, 0) == 0) {}
  ~ProcessFlagClaim() {
    if (m_bClaimed) ::InterlockedExchange(m_lpFlag, 0);
  }
  ProcessFlagClaim(const ProcessFlagClaim&) = delete;
  ProcessFlagClaim& operator=(const ProcessFlagClaim&) = delete;
  [[nodiscard]] bool IsClaimed() const noexcept { return m_bClaimed; }

 private:
  volatile LONG* m_lpFlag;
  bool m_bClaimed;
};

// Marks a run that the executor's end must not cut short (a paste holds the user's
// clipboard, an e-mail composition the message being written): the end waits for it a while.
extern volatile LONG g_lUnfinishedActions;
class UnfinishedActionClaim {
 public:
  UnfinishedActionClaim() noexcept { ::InterlockedIncrement(&g_lUnfinishedActions); }
  ~UnfinishedActionClaim() { ::InterlockedDecrement(&g_lUnfinishedActions); }
  UnfinishedActionClaim(const UnfinishedActionClaim&) = delete;
  UnfinishedActionClaim& operator=(const UnfinishedActionClaim&) = delete;
};

template <typename Function>
Function GetLibraryFunction(HMODULE hLibrary, const char* lpszName) noexcept {
  // GetProcAddress hands every function out as FARPROC; void(*)() converts to any type.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(hLibrary, lpszName)));
}

// ShellExecuteA may hand the work to shell extensions and protocol handlers that are COM
// objects, many of which need a single-threaded apartment on the calling thread. Each
// operation runs on a thread of its own, so it sets one up for its run and leaves it again;
// ole32 is loaded only for that time.
class ShellApartment {
 public:
  ShellApartment() noexcept : m_hOle(LoadSystemLibrary("ole32.dll")) {
    if (!m_hOle) return;
    auto pfnInitialize = GetLibraryFunction<CoInitializeExFn>(m_hOle.Get(), "CoInitializeEx");
    m_pfnUninitialize = GetLibraryFunction<CoUninitializeFn>(m_hOle.Get(), "CoUninitialize");
    if (pfnInitialize == nullptr || m_pfnUninitialize == nullptr) return;
    m_bEntered = SUCCEEDED(pfnInitialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  }
  // The apartment is left before the library goes (members are destroyed after the body).
  ~ShellApartment() {
    if (m_bEntered) m_pfnUninitialize();
  }
  ShellApartment(const ShellApartment&) = delete;
  ShellApartment& operator=(const ShellApartment&) = delete;

 private:
  using CoInitializeExFn = HRESULT(WINAPI*)(LPVOID, DWORD);
  using CoUninitializeFn = void(WINAPI*)();
  UniqueLibrary m_hOle;
  CoUninitializeFn m_pfnUninitialize = nullptr;
  bool m_bEntered = false;
};
