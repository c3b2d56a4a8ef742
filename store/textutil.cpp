/*
 * Bounded string helpers that cut text to the destination's size, terminate it and return whether
 * it fitted whole. SafeAppend measures the existing text with BoundedLength and passes the space
 * behind it to SafeCopy.
 */
#include "store/textutil.h"

#include <cstdio>
#include <cstring>

bool SafeCopy(char* dst, std::size_t size, std::string_view src) noexcept {
  if (size == 0) return src.empty();
  // Cutting keeps one byte for the terminator: Enter into 4 bytes becomes Ent, and the result is
  // false.
  const std::size_t n = src.size() < size ? src.size() : size - 1;
  // memmove allows src to overlap dst; an empty view may carry a null pointer, so it is skipped.
  if (n != 0) std::memmove(dst, src.data(), n);
  dst[n] = '\0';
  return n == src.size();
}

bool SafeAppend(char* dst, std::size_t size, std::string_view src) noexcept {
  if (size == 0) return src.empty();
  const std::size_t used = BoundedLength(dst, size);
  if (used >= size) {
    // No terminator inside the buffer: terminate what is there and report the cut.
    dst[size - 1] = '\0';
    return false;
  }
  return SafeCopy(dst + used, size - used, src);
}

bool SafeFormat(char* dst, std::size_t size, const char* format, ...) noexcept {
  if (size == 0) return false;
  va_list args;
  va_start(args, format);
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  const int n = std::vsnprintf(dst, size, format, args);
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  va_end(args);
  if (n < 0) {
    dst[0] = '\0';
    return false;
  }
  dst[size - 1] = '\0';
  // vsnprintf returns the length the full text needs, so a value of size or more means it was cut.
  return static_cast<std::size_t>(n) < size;
}

// Returns fieldSize itself when the field holds no zero, which callers use to detect a missing
// terminator.
std::size_t BoundedLength(const char* field, std::size_t fieldSize) noexcept {
  const void* zero = std::memchr(field, 0, fieldSize);
  return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : fieldSize;
}
