// 16-byte identifiers in the Windows in-memory layout, without any Win32 header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#pragma pack(push, 1)
struct Guid {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
#pragma pack(pop)
static_assert(sizeof(Guid) == 16);
static_assert(offsetof(Guid, Data2) == 4 && offsetof(Guid, Data3) == 6 && offsetof(Guid, Data4) == 8);
static_assert(std::is_trivially_copyable_v<Guid>);

// Compared as four 32-bit words, the way the registry lookups compare them.
[[nodiscard]] inline bool GuidEqual(const Guid& a, const Guid& b) noexcept {
  return std::memcmp(&a, &b, sizeof(Guid)) == 0;
}

[[nodiscard]] inline bool GuidIsNull(const Guid& g) noexcept {
  return GuidEqual(g, Guid{});
}

// Braced upper-case text form, "{F0163258-DDAE-4800-A729-A5FDF8FE2993}": 38 characters.
inline constexpr std::size_t kGuidTextSize = 39;
void GuidToString(const Guid& g, char* buffer, std::size_t size) noexcept;

// Accepts the braced form (or the bare 36-character form), any letter case; 1 on success.
[[nodiscard]] int GuidFromString(const char* text, std::size_t length, Guid* out) noexcept;
