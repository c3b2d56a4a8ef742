// The owner of the handles the helpers open inside a function: the cleanup is a stateless
// functor, so the owner is the size of the handle. Copying is deleted, moving hands the
// handle over.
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

struct CloseRegKey {
  void operator()(HKEY h) const noexcept { ::RegCloseKey(h); }
};
struct FreeProcessHeap {
  void operator()(void* p) const noexcept { ::HeapFree(::GetProcessHeap(), 0, p); }
};

using RegKey = UniqueHandle<HKEY, CloseRegKey>;
using HeapBlock = UniqueHandle<void*, FreeProcessHeap>;

}  // namespace tools
