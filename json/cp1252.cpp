// Windows-1252 <-> UTF-8, as a bijection over all 256 byte values.
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

#include "json/shortcutjson.h"

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page is Latin-1. The five
// bytes the code page leaves undefined keep their own value (as Windows' tables do), so
// that any byte read from a file comes back unchanged.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};
static_assert(std::size(kHighControls) == 32);

constexpr std::uint32_t CodePointOf(std::uint8_t byte) noexcept {
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

// The byte of a code point, or -1 when the code page has none.
int ByteOf(std::uint32_t cp) noexcept {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t i = 0; i < std::size(kHighControls); ++i) {
    if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

void AppendUtf8(std::string* out, std::uint32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi) AppendUtf8(&out, CodePointOf(static_cast<std::uint8_t>(c)));
  return out;
}

bool Utf8ToAnsi(std::string_view utf8, std::string* ansi, std::uint32_t* badCodePoint) {
  constexpr std::uint32_t kInvalid = 0xFFFFFFFF;
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    std::uint32_t cp = 0;
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
      cp = lead, length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1Fu, length = 2, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0Fu, length = 3, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07u, length = 4, minimum = 0x10000;
    } else {
      if (badCodePoint) *badCodePoint = kInvalid;
      return false;
    }
    if (utf8.size() - i < length) {
      if (badCodePoint) *badCodePoint = kInvalid;
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) {
        if (badCodePoint) *badCodePoint = kInvalid;
        return false;
      }
      cp = (cp << 6) | (next & 0x3Fu);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      if (badCodePoint) *badCodePoint = kInvalid;
      return false;
    }
    const int byte = ByteOf(cp);
    if (byte < 0) {
      if (badCodePoint) *badCodePoint = cp;
      return false;
    }
    out.push_back(static_cast<char>(byte));
    i += length;
  }
  if (ansi) *ansi = std::move(out);
  return true;
}
