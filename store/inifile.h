// The text of a settings file in the Windows profile form ("[Section]" lines, "Name=Value"
// lines, comments that start with ';'), as the portable copy keeps its settings in
// Tavrin.ini. Reading one value, and changing values while every other line of the file
// (comments, other sections, names this version does not know) stays as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The most a settings file may hold; a larger file is not one of ours and is left alone.
inline constexpr std::size_t kMaxIniFileSize = 64 * 1024;

// Whether the bytes can be read and rewritten as a settings file: at most kMaxIniFileSize
// bytes and no NUL byte (a UTF-16 file has them; rewriting it byte-wise would spoil it).
[[nodiscard]] bool IsIniText(std::string_view text) noexcept;

// Finds `name` in `section`. Section and value names are compared without regard to the
// case of ASCII letters and without the spaces around them; the first section of that name
// and its first line of that name count, as the system's profile functions read them. The
// value is the text behind the first '=', without the spaces around it and without one
// pair of double quotes that encloses all of it. False when there is no such line.
[[nodiscard]] bool FindIniValue(std::string_view text, std::string_view section, std::string_view name,
                                std::string_view* value) noexcept;

// Whether a value can be written as one line that FindIniValue reads back unchanged
// (no line break, no NUL).
[[nodiscard]] bool IsWritableIniValue(std::string_view value) noexcept;

// Sets `name` in `section` to `value`: the first line of that name is replaced, or a line is
// added behind the section's last value line, or the section is added at the end of the
// text. Lines are ended as the text's first line is (CR LF when it has none). A value
// that FindIniValue would trim or unquote is written in double quotes. False, and `text`
// unchanged, when the name or the value cannot be written (see IsWritableIniValue; a name
// must also be non-empty and hold no '=', '[' or ']' and no space at either end).
[[nodiscard]] bool SetIniValue(std::string* text, std::string_view section, std::string_view name,
                               std::string_view value);

// A 32-bit number as a settings file holds it: decimal digits, or "0x" and hexadecimal
// digits, without a sign; false for anything else or a number past 32 bits.
[[nodiscard]] bool ParseIniNumber(std::string_view text, std::uint32_t* value) noexcept;
