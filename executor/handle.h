// One owner template for the executor's handles: each kind brings its own release.
#pragma once

#include <windows.h>

#include <utility>

// Owns one handle and closes it when the owner is destroyed, reset or assigned over. The traits
// type supplies the value that means "nothing held" and the call that releases the handle.
// Ownership moves but is never copied, so two owners do not close the same handle.
template <typename T, typename Traits>
class UniqueHandle {
 public:
  UniqueHandle() noexcept = default;
  explicit UniqueHandle(T value) noexcept : m_value(value) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : m_value(std::exchange(other.m_value, Traits::Invalid())) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    // Without this test a self-move would close the handle and end up holding nothing.
    if (this != &other) {
      Reset();
      m_value = std::exchange(other.m_value, Traits::Invalid());
    }
    return *this;
  }

  [[nodiscard]] T Get() const noexcept { return m_value; }
  [[nodiscard]] bool IsValid() const noexcept { return m_value != Traits::Invalid(); }
  explicit operator bool() const noexcept { return IsValid(); }
  // Gives the handle up without closing it; closing becomes the caller's job.
  T Release() noexcept { return std::exchange(m_value, Traits::Invalid()); }
  // The old handle is closed before the new value is stored, so the value passed must not be the
  // handle already held.
  void Reset(T value = Traits::Invalid()) noexcept {
    if (IsValid()) Traits::Close(m_value);
    m_value = value;
  }

 private:
  T m_value = Traits::Invalid();
};

struct FileHandleTraits {
  // CreateFile reports failure with this value, not with null as CreateThread and CreateMutex do,
  // hence two traits for the same HANDLE type.
  static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) noexcept { CloseHandle(h); }
};
struct KernelHandleTraits {
  static HANDLE Invalid() noexcept { return nullptr; }
  static void Close(HANDLE h) noexcept { CloseHandle(h); }
};
struct LibraryTraits {
  static HMODULE Invalid() noexcept { return nullptr; }
  static void Close(HMODULE h) noexcept { FreeLibrary(h); }
};
struct IconTraits {
  static HICON Invalid() noexcept { return nullptr; }
  static void Close(HICON h) noexcept { DestroyIcon(h); }
};
struct MenuTraits {
  static HMENU Invalid() noexcept { return nullptr; }
  static void Close(HMENU h) noexcept { DestroyMenu(h); }
};
struct RegKeyTraits {
  static HKEY Invalid() noexcept { return nullptr; }
  static void Close(HKEY h) noexcept { RegCloseKey(h); }
};

using UniqueFile = UniqueHandle<HANDLE, FileHandleTraits>;
using UniqueKernelHandle = UniqueHandle<HANDLE, KernelHandleTraits>;
using UniqueLibrary = UniqueHandle<HMODULE, LibraryTraits>;
using UniqueIcon = UniqueHandle<HICON, IconTraits>;
using UniqueMenu = UniqueHandle<HMENU, MenuTraits>;
using UniqueRegKey = UniqueHandle<HKEY, RegKeyTraits>;
