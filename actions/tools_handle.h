// One owner for every kind of Win32 handle used inside a function: the cleanup is a
// stateless functor, so the owner is the size of the handle. Copying is deleted, moving
// hands the handle over.
#pragma once

#include <windows.h>

#include <utility>

// Kept in a namespace of its own: the executor has an owner template of the same name.
namespace tools {

template <typename T, typename Close, T Invalid = T{}>
class UniqueHandle {
 public:
  UniqueHandle() noexcept = default;
  explicit UniqueHandle(T value) noexcept : value_(value) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : value_(std::exchange(other.value_, Invalid)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.value_, Invalid));
    return *this;
  }
  ~UniqueHandle() { reset(); }

  [[nodiscard]] T get() const noexcept { return value_; }
  [[nodiscard]] explicit operator bool() const noexcept { return value_ != Invalid; }
  [[nodiscard]] T release() noexcept { return std::exchange(value_, Invalid); }
  void reset(T value = Invalid) noexcept {
    if (value_ != Invalid) Close{}(value_);
    value_ = value;
  }

 private:
  T value_ = Invalid;
};

struct CloseKernelHandle {
  void operator()(HANDLE h) const noexcept { ::CloseHandle(h); }
};
struct CloseRegKey {
  void operator()(HKEY h) const noexcept { ::RegCloseKey(h); }
};
struct CloseLibrary {
  void operator()(HMODULE h) const noexcept { ::FreeLibrary(h); }
};
struct CloseIcon {
  void operator()(HICON h) const noexcept { ::DestroyIcon(h); }
};
struct FreeProcessHeap {
  void operator()(void* p) const noexcept { ::HeapFree(::GetProcessHeap(), 0, p); }
};

using KernelHandle = UniqueHandle<HANDLE, CloseKernelHandle>;
using RegKey = UniqueHandle<HKEY, CloseRegKey>;
using Library = UniqueHandle<HMODULE, CloseLibrary>;
using IconHandle = UniqueHandle<HICON, CloseIcon>;
using HeapBlock = UniqueHandle<void*, FreeProcessHeap>;

// INVALID_HANDLE_VALUE is not a constant expression, so the file owner checks by hand.
class FileHandle {
 public:
  explicit FileHandle(HANDLE h) noexcept : h_(h) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (valid()) ::CloseHandle(h_);
  }
  [[nodiscard]] HANDLE get() const noexcept { return h_; }
  [[nodiscard]] bool valid() const noexcept { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }

 private:
  HANDLE h_;
};

}  // namespace tools
