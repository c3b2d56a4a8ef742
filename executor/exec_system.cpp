// System actions: restart, shut down or suspend the computer, the shell's shut-down dialog,
// and the Control Panel and its applications.
#include <windows.h>

#include <cstdint>
#include <iterator>

#include "actions/tools_handle.h"
#include "action_value.h"
#include "execute.h"
#include "platform.h"
#include "store/textutil.h"

const char* const g_arrControlPanelApplets[16] = {
    "",              // Control Panel
    "DESKTOP",       // Display
    "DATE/TIME",     // Date/Time
    "powercfg.cpl",  // Power Options
    "MOUSE",         // Mouse
    "KEYBOARD",      // Keyboard
    "mmsys.cpl",     // Sounds and Multimedia
    "appwiz.cpl",    // Add/Remove Programs
    "inetcpl.cpl",   // Internet Options
    "sysdm.cpl",     // System
    "telephon.cpl",  // Telephony
    "INTERNATIONAL", // Regional Settings
    "access.cpl",    // Accessibility Options
    "joy.cpl",       // Gaming Options
    "PRINTERS",      // Printers
    "FONTS",         // Fonts
};

namespace {

// Shutdown commands (bits 0-1 of the action value).
constexpr std::uint32_t kPowerOff = 1;
constexpr std::uint32_t kStandBy = 2;
constexpr std::uint32_t kShutDownDialog = 3;

constexpr DWORD kVersionInfoSize = 148;
static_assert(sizeof(OSVERSIONINFOA) == kVersionInfoSize);

// "control.exe " and the longest argument, "INTERNATIONAL", with the terminator.
constexpr std::size_t kControlCommandLineSize = 32;
constexpr char kControlProgram[] = "control.exe ";

bool IsNTPlatform() noexcept {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = kVersionInfoSize;
  return ::GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// The system refuses to end or suspend Windows for a process whose token does not hold the
// shutdown privilege enabled. A step that fails is passed over: the request itself then
// fails, which is all that can happen.
void EnableShutdownPrivilege() noexcept {
  HANDLE hToken = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &hToken)) return;
  const UniqueKernelHandle token(hToken);
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  (void)::LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid);
  (void)g_stPlatform.pfnAdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr);
}

}  // namespace

DWORD WINAPI Shutdown_Execute(LPVOID lpActionData) {
  const std::uint32_t dwCommand = ReadActionValue(lpActionData) & 3;
  if (dwCommand == kShutDownDialog) {
    // The taskbar shows the shell's own dialog; without a taskbar nothing happens.
    if (HWND hTaskbar = ::FindWindowA("Shell_TrayWnd", nullptr)) {
      (void)::SendMessageA(hTaskbar, WM_SYSCOMMAND, SC_CLOSE, static_cast<LPARAM>(-1));
    }
    return 1;
  }
  if (IsNTPlatform()) EnableShutdownPrivilege();
  if (dwCommand == kStandBy) {
    const SetSystemPowerStateFn pfnSetSystemPowerState = g_stPlatform.pfnFindSetSystemPowerState();
    if (pfnSetSystemPowerState == nullptr) return 0;
    (void)pfnSetSystemPowerState(TRUE, FALSE);
    return 1;
  }
  // Not forced: a program with unsaved work may still ask the user and refuse.
  (void)g_stPlatform.pfnExitWindowsEx(dwCommand == kPowerOff ? EWX_POWEROFF : EWX_REBOOT, 0);
  return 1;
}

DWORD WINAPI ControlPanel_Execute(LPVOID lpActionData) {
  const std::uint32_t dwIndex = ReadActionValue(lpActionData) & 0xFF;
  if (dwIndex >= std::size(g_arrControlPanelApplets)) return 1;
  char szCommandLine[kControlCommandLineSize];
  if (!SafeCopy(szCommandLine, kControlProgram) || !SafeAppend(szCommandLine, g_arrControlPanelApplets[dwIndex])) {
    return 1;
  }
  (void)::WinExec(szCommandLine, SW_SHOWNORMAL);
  return 1;
}
