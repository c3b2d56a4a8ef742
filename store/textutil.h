// Bounded text helpers: every copy truncates, always terminates and says whether it cut.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string_view>

// Copies `src` into `dst` of `size` bytes; true when all of it fitted. Nothing is written
// when size is 0.
bool SafeCopy(char* dst, std::size_t size, std::string_view src) noexcept;
template <std::size_t N>
bool SafeCopy(char (&dst)[N], std::string_view src) noexcept {
  return SafeCopy(dst, N, src);
}

// Appends `src` behind the text already in `dst`; true when all of it fitted.
bool SafeAppend(char* dst, std::size_t size, std::string_view src) noexcept;
template <std::size_t N>
bool SafeAppend(char (&dst)[N], std::string_view src) noexcept {
  return SafeAppend(dst, N, src);
}

#if defined(__MINGW_PRINTF_FORMAT)
// mingw's C99-conforming stdio, which C++ builds use, checks as gnu_printf.
#define TAVRIN_PRINTF(fmt, args) __attribute__((format(__MINGW_PRINTF_FORMAT, fmt, args)))
#elif defined(__GNUC__)
#define TAVRIN_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define TAVRIN_PRINTF(fmt, args)
#endif

// snprintf that always terminates; true when the text was not cut.
bool SafeFormat(char* dst, std::size_t size, const char* format, ...) noexcept TAVRIN_PRINTF(3, 4);

// Length of a text stored in a fixed field, never looking past the field.
[[nodiscard]] std::size_t BoundedLength(const char* field, std::size_t fieldSize) noexcept;
