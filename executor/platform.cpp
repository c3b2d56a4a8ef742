// The platform entry points, filled with the system's own functions.
#include "platform.h"

namespace {

SetSystemPowerStateFn FindSetSystemPowerState() noexcept {
  // Looked up at run time: Windows 95 and NT 4 have no such function.
  HMODULE hKernel = ::GetModuleHandleA("kernel32");
  if (hKernel == nullptr) return nullptr;
  // GetProcAddress hands every function out as FARPROC; void(*)() converts to any type.
  return reinterpret_cast<SetSystemPowerStateFn>(
      reinterpret_cast<void (*)()>(::GetProcAddress(hKernel, "SetSystemPowerState")));
}

}  // namespace

PLATFORM_ENTRY_POINTS SystemPlatformEntryPoints() noexcept {
  return {::ExitWindowsEx, ::AdjustTokenPrivileges, FindSetSystemPowerState, ::ChangeDisplaySettingsA,
          ::DefWindowProcA, ::Sleep};
}

PLATFORM_ENTRY_POINTS g_stPlatform = SystemPlatformEntryPoints();
