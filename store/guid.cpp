/*
 * Converts identifiers to and from their hexadecimal text. Parsing checks length, braces and
 * dashes first, then reads each group at its fixed offset through ReadHex, which rejects any
 * character HexDigit does not know.
 */
#include "store/guid.h"

#include <cstdio>

#include "store/textutil.h"

void GuidToString(const Guid& g, char* buffer, std::size_t size) noexcept {
  SafeFormat(buffer, size, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
             static_cast<unsigned long>(g.Data1), static_cast<unsigned>(g.Data2),
             static_cast<unsigned>(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
             g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

namespace {

int HexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `digits` hex digits at text[pos]; false on anything else.
bool ReadHex(const char* text, std::size_t pos, std::size_t digits, std::uint32_t* out) noexcept {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const int d = HexDigit(text[pos + i]);
    if (d < 0) return false;
    // Each digit moves the earlier ones up four bits, so 1F gives 1 * 16 + 15 = 31. Eight digits,
    // the most asked for here, just fill the 32 bits.
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  *out = value;
  return true;
}

}  // namespace

int GuidFromString(const char* text, std::size_t length, Guid* out) noexcept {
  if (text == nullptr || out == nullptr) return 0;
  if (length == 38) {
    if (text[0] != '{' || text[37] != '}') return 0;
    // Stepping over the opening brace gives both forms the same offsets below.
    ++text;
  } else if (length != 36) {
    return 0;
  }
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return 0;
  // Filled locally, so the caller's Guid stays untouched when a later group fails.
  Guid g{};
  std::uint32_t v = 0;
  if (!ReadHex(text, 0, 8, &v)) return 0;
  g.Data1 = v;
  if (!ReadHex(text, 9, 4, &v)) return 0;
  g.Data2 = static_cast<std::uint16_t>(v);
  if (!ReadHex(text, 14, 4, &v)) return 0;
  g.Data3 = static_cast<std::uint16_t>(v);
  // Offsets of the last eight bytes' digit pairs; the jump from 21 to 24 skips the dash at 23.
  static constexpr std::size_t kBytePos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (std::size_t i = 0; i < 8; ++i) {
    if (!ReadHex(text, kBytePos[i], 2, &v)) return 0;
    g.Data4[i] = static_cast<std::uint8_t>(v);
  }
  *out = g;
  return 1;
}
