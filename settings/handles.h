// Owners for the handles the settings program's functions open and close themselves.
#pragma once

#include <windows.h>

#include <utility>

namespace settings {

// Ties a Windows handle to a scope: the owner closes it on destruction or when it takes another
// value. The closing call is a type parameter, so one class serves kernel handles, registry keys,
// libraries and menus. T{} (null) means "nothing held" and is not closed. Owners can be moved but
// not copied, and a moved-from owner is left empty.
template <typename T, typename Close>
class Owned {
 public:
  Owned() noexcept = default;
  explicit Owned(T value) noexcept : m_value(value) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : m_value(std::exchange(other.m_value, T{})) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) reset(std::exchange(other.m_value, T{}));
    return *this;
  }
  ~Owned() { reset(); }

  [[nodiscard]] T get() const noexcept { return m_value; }
  [[nodiscard]] explicit operator bool() const noexcept { return m_value != T{}; }
  // Closes the old handle before storing the new one, so never pass the handle already held: it
  // would be stored closed.
  void reset(T value = T{}) noexcept {
    if (m_value != T{}) Close{}(m_value);
    m_value = value;
  }

 private:
  T m_value{};
};

struct CloseKernelHandle {
  void operator()(HANDLE h) const noexcept { CloseHandle(h); }
};
struct CloseRegKey {
  void operator()(HKEY h) const noexcept { RegCloseKey(h); }
};
struct FreeLibraryHandle {
  void operator()(HMODULE h) const noexcept { FreeLibrary(h); }
};
struct DestroyMenuHandle {
  void operator()(HMENU h) const noexcept { DestroyMenu(h); }
};

// OpenProcess gives null on failure, never INVALID_HANDLE_VALUE.
using ProcessHandle = Owned<HANDLE, CloseKernelHandle>;
using RegKey = Owned<HKEY, CloseRegKey>;
using Library = Owned<HMODULE, FreeLibraryHandle>;
using Menu = Owned<HMENU, DestroyMenuHandle>;

}  // namespace settings
