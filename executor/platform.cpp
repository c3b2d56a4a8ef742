// The platform entry points, filled with the system's own functions.
#include "platform.h"

#include <mmdeviceapi.h>

namespace {

SetSystemPowerStateFn FindSetSystemPowerState() noexcept {
  // Looked up at run time: Windows 95 and NT 4 have no such function.
  HMODULE hKernel = ::GetModuleHandleA("kernel32");
  if (hKernel == nullptr) return nullptr;
  // GetProcAddress hands every function out as FARPROC; void(*)() converts to any type.
  return reinterpret_cast<SetSystemPowerStateFn>(
      reinterpret_cast<void (*)()>(::GetProcAddress(hKernel, "SetSystemPowerState")));
}

HRESULT CreateAudioDeviceEnumerator(IMMDeviceEnumerator** ppEnumerator) noexcept {
  // Windows XP has no such class: the call fails with REGDB_E_CLASSNOTREG.
  return ::CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                            __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(ppEnumerator));
}

}  // namespace

PLATFORM_ENTRY_POINTS SystemPlatformEntryPoints() noexcept {
  // One entry a line, by name: the table grows without a reordering.
  PLATFORM_ENTRY_POINTS stPoints{};
  stPoints.pfnExitWindowsEx = ::ExitWindowsEx;
  stPoints.pfnAdjustTokenPrivileges = ::AdjustTokenPrivileges;
  stPoints.pfnFindSetSystemPowerState = FindSetSystemPowerState;
  stPoints.pfnChangeDisplaySettings = ::ChangeDisplaySettingsA;
  stPoints.pfnDesktopDefWindowProc = ::DefWindowProcA;
  stPoints.pfnSleep = ::Sleep;
  stPoints.pfnMonitorFromWindow = ::MonitorFromWindow;
  stPoints.pfnGetMonitorInfo = ::GetMonitorInfoA;
  stPoints.pfnEnumDisplayMonitors = ::EnumDisplayMonitors;
  stPoints.pfnCreateAudioDeviceEnumerator = CreateAudioDeviceEnumerator;
  stPoints.pfnSystemParametersInfo = ::SystemParametersInfoA;
  return stPoints;
}

PLATFORM_ENTRY_POINTS g_stPlatform = SystemPlatformEntryPoints();
