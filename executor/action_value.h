// The 4-byte action value of the types that store one, read when an operation starts:
// the block may be freed by a reload while the operation still runs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>

[[nodiscard]] inline std::uint32_t ReadActionValue(LPCVOID lpActionData) noexcept {
  std::uint32_t dwValue = 0;
  std::memcpy(&dwValue, lpActionData, sizeof dwValue);
  return dwValue;
}
