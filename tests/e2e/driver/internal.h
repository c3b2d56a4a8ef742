// Helpers shared by the driver's sources.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

namespace e2e::internal {

// Closes a kernel handle at the end of its scope.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE h = nullptr) : m_h(h) {}
  ~ScopedHandle() {
    if (m_h != nullptr && m_h != INVALID_HANDLE_VALUE) CloseHandle(m_h);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE Get() const { return m_h; }
  bool Valid() const { return m_h != nullptr && m_h != INVALID_HANDLE_VALUE; }

 private:
  HANDLE m_h;
};

std::string WithBackslash(std::string folder);
std::string EnvironmentValue(const char* name);

}  // namespace e2e::internal
