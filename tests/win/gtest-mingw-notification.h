// Forced into every GoogleTest translation unit of the Windows build. Debian's mingw-w64
// g++ uses the win32 thread model, whose libstdc++ has no std::mutex or
// std::condition_variable; GoogleTest's only use of them is its Notification class, so
// this provides that one class on a Win32 event instead.
#pragma once

#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() : m_hEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Notification() {
    if (m_hEvent != nullptr) CloseHandle(m_hEvent);
  }
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { SetEvent(m_hEvent); }
  void WaitForNotification() { WaitForSingleObject(m_hEvent, INFINITE); }

 private:
  HANDLE m_hEvent;
};

}  // namespace internal
}  // namespace testing
