/*
 * Starts a program and keeps its process handle, through which the later waits, queries and
 * termination go. The handle has one owner: a move empties the source, and an object that is
 * destroyed, assigned to or started again first ends a program it still runs. An object without a
 * handle counts as not running, and its waits fail at once.
 */
#include <utility>

#include "driver.h"
#include "internal.h"

namespace e2e {

Process::~Process() {
  if (IsRunning()) Terminate();
  Close();
}

Process::Process(Process&& other) noexcept
    : m_hProcess(std::exchange(other.m_hProcess, nullptr)),
      m_dwPid(std::exchange(other.m_dwPid, 0)),
      m_dwError(other.m_dwError) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // Overwriting the handle first would leave the old program running with nothing left to end
    // it.
    if (IsRunning()) Terminate();
    Close();
    m_hProcess = std::exchange(other.m_hProcess, nullptr);
    m_dwPid = std::exchange(other.m_dwPid, 0);
    m_dwError = other.m_dwError;
  }
  return *this;
}

void Process::Close() {
  if (m_hProcess != nullptr) CloseHandle(m_hProcess);
  m_hProcess = nullptr;
}

bool Process::Start(const std::string& exePath, const std::string& arguments, const std::string& folder,
                    WORD showWindow) {
  if (IsRunning()) Terminate();
  Close();
  m_dwPid = 0;
  // The quotes keep a path with spaces together as the program's first argument.
  std::string commandLine = "\"" + exePath + "\"";
  if (!arguments.empty()) commandLine += " " + arguments;
  std::string workFolder = folder;
  // "C:\w\a.exe" gives "C:\w\". Without a backslash, npos + 1 wraps to 0 and the folder stays
  // empty, so the child inherits the current one.
  if (workFolder.empty()) workFolder = exePath.substr(0, exePath.rfind('\\') + 1);

  STARTUPINFOA si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = showWindow;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workFolder.empty() ? nullptr : workFolder.c_str(), &si, &pi)) {
    m_dwError = GetLastError();
    return false;
  }
  // Only the process handle is used later; an unclosed thread handle would leak.
  CloseHandle(pi.hThread);
  m_hProcess = pi.hProcess;
  m_dwPid = pi.dwProcessId;
  m_dwError = 0;
  return true;
}

bool Process::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
  if (m_hProcess == nullptr) return false;
  if (WaitForSingleObject(m_hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
  if (exitCode != nullptr && !GetExitCodeProcess(m_hProcess, exitCode)) return false;
  return true;
}

bool Process::WaitForIdle(DWORD timeoutMs) {
  // Zero means idle; a timeout and a failure, such as for a console program, both give false.
  return m_hProcess != nullptr && WaitForInputIdle(m_hProcess, timeoutMs) == 0;
}

bool Process::IsRunning() const {
  // A process handle becomes signaled when the process ends, so a zero wait that times out means
  // it still runs.
  return m_hProcess != nullptr && WaitForSingleObject(m_hProcess, 0) == WAIT_TIMEOUT;
}

void Process::Terminate(UINT exitCode) {
  if (m_hProcess == nullptr) return;
  TerminateProcess(m_hProcess, exitCode);
  // TerminateProcess returns before the process is gone, and until then its files may still be
  // locked.
  WaitForSingleObject(m_hProcess, 5000);
}

long RunToExit(const std::string& exePath, const std::string& arguments, const std::string& folder,
               DWORD timeoutMs) {
  Process process;
  if (!process.Start(exePath, arguments, folder)) return -1;
  DWORD exitCode = 0;
  if (!process.WaitForExit(timeoutMs, &exitCode)) {
    process.Terminate();
    return -1;
  }
  return static_cast<long>(exitCode);
}

}  // namespace e2e
