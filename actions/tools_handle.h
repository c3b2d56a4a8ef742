// The one owner template for the handles both programs open and close inside a function.
// Each kind of handle brings its own "no handle" value and its release; copying is deleted,
// moving hands the handle over. Handles whose owner is a window (the list's image lists,
// the main window's fonts and icons) stay explicit and are freed where that window ends.
#pragma once

#include <windows.h>

#include <utility>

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
    if (this != &other) Reset(std::exchange(other.m_value, Traits::Invalid()));
    return *this;
  }

  [[nodiscard]] T Get() const noexcept { return m_value; }
  [[nodiscard]] bool IsValid() const noexcept { return m_value != Traits::Invalid(); }
  explicit operator bool() const noexcept { return IsValid(); }
  [[nodiscard]] T Release() noexcept { return std::exchange(m_value, Traits::Invalid()); }
  void Reset(T value = Traits::Invalid()) noexcept {
    if (IsValid()) Traits::Close(m_value);
    m_value = value;
  }

 private:
  T m_value = Traits::Invalid();
};

// CreateFile gives INVALID_HANDLE_VALUE on failure, OpenProcess and CreateThread null.
struct FileHandleTraits {
  static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) noexcept { ::CloseHandle(h); }
};
struct KernelHandleTraits {
  static HANDLE Invalid() noexcept { return nullptr; }
  static void Close(HANDLE h) noexcept { ::CloseHandle(h); }
};
struct LibraryTraits {
  static HMODULE Invalid() noexcept { return nullptr; }
  static void Close(HMODULE h) noexcept { ::FreeLibrary(h); }
};
struct IconTraits {
  static HICON Invalid() noexcept { return nullptr; }
  static void Close(HICON h) noexcept { ::DestroyIcon(h); }
};
struct MenuTraits {
  static HMENU Invalid() noexcept { return nullptr; }
  static void Close(HMENU h) noexcept { ::DestroyMenu(h); }
};
struct RegKeyTraits {
  static HKEY Invalid() noexcept { return nullptr; }
  static void Close(HKEY h) noexcept { ::RegCloseKey(h); }
};
struct HeapBlockTraits {
  static void* Invalid() noexcept { return nullptr; }
  static void Close(void* p) noexcept { ::HeapFree(::GetProcessHeap(), 0, p); }
};

using UniqueFile = UniqueHandle<HANDLE, FileHandleTraits>;
using UniqueKernelHandle = UniqueHandle<HANDLE, KernelHandleTraits>;
using UniqueLibrary = UniqueHandle<HMODULE, LibraryTraits>;
using UniqueIcon = UniqueHandle<HICON, IconTraits>;
using UniqueMenu = UniqueHandle<HMENU, MenuTraits>;
using UniqueRegKey = UniqueHandle<HKEY, RegKeyTraits>;
using UniqueHeapBlock = UniqueHandle<void*, HeapBlockTraits>;
