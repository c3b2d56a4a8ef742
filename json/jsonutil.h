// nlohmann-json as tavrtool uses it: built without exceptions, so every value's type is
// tested before it is read, and parse errors come through a SAX handler, not a throw.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#ifndef JSON_NOEXCEPTION
#error "tavrtool builds nlohmann-json with JSON_NOEXCEPTION"
#endif
#include <nlohmann/json.hpp>

// Keys keep the order in which they were written, so that a dump reads in record order.
using Json = nlohmann::ordered_json;

// Parses `text`: true with the document, or false with a message that gives the line and
// column of the error. Duplicate keys in an object are refused too (the later one would
// silently win otherwise), named by where they stand ("record 2: "action": ...").
[[nodiscard]] bool ParseJson(std::string_view text, Json* out, std::string* error);

// An integer in [minimum, maximum]; false for any other value (floats included).
[[nodiscard]] bool GetInteger(const Json& value, std::int64_t minimum, std::int64_t maximum, std::int64_t* out);

// A text converted to Windows-1252: false with a message ("holds a NUL character", ...)
// when it is not a string, holds a NUL or a character outside the code page, or is longer
// than `maxLength` characters (0: no limit).
[[nodiscard]] bool GetAnsiText(const Json& value, std::size_t maxLength, std::string* ansi, std::string* error);

// `"key"` with its quotes, for messages.
[[nodiscard]] std::string Quoted(std::string_view key);
