// The shortcut data file's text form and its checks, shared by tavrtool and the settings
// program's export and import: check a file, dump its records as JSON, build a file from
// JSON, and the whole-file reading and writing they go with. Portable: no Win32 header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What `check` found: one line per problem, each naming the header or a record by its
// zero-based number. No problems means a valid file.
struct CheckResult {
  bool bEmpty = false;                 // a 0-byte file: no header yet, no shortcuts
  std::uint32_t dwNumberOfRecords = 0; // records the walk visited
  std::vector<std::string> problems;
};
[[nodiscard]] CheckResult CheckDataFile(const std::uint8_t* data, std::size_t size);

// The records the walk finds, as UTF-8 JSON. False, with a message, for a file that is no
// data file at all (shorter than the header, or without the signature); a 0-byte file
// dumps as a file without records.
[[nodiscard]] bool DumpDataFile(const std::uint8_t* data, std::size_t size, std::string* json,
                                std::string* error);

// The inverse of DumpDataFile. False, with a message naming the record and the field,
// for any input that is not exactly understood; `out` is then left empty.
[[nodiscard]] bool BuildDataFile(std::string_view json, std::vector<std::uint8_t>* out, std::string* error);

// Texts are Windows-1252 in the file and UTF-8 in JSON. All 256 byte values map to a code
// point and back; the five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 controls of the same value, as Windows' own tables do.
[[nodiscard]] std::string AnsiToUtf8(std::string_view ansi);
// False when the text holds a code point outside that mapping (returned in *badCodePoint)
// or is not valid UTF-8 (*badCodePoint is then 0xFFFFFFFF).
[[nodiscard]] bool Utf8ToAnsi(std::string_view utf8, std::string* ansi, std::uint32_t* badCodePoint);

// Whole-file reading and writing. WriteFileReplacing writes a temporary file beside `path`
// and renames it over `path` only when every byte is on disk, so that a failed write (a
// full disk, say) leaves `path` as it was; the temporary file is removed on failure.
[[nodiscard]] bool ReadWholeFile(const char* path, std::vector<std::uint8_t>* out, std::string* error);
[[nodiscard]] bool WriteFileReplacing(const char* path, const std::vector<std::uint8_t>& data,
                                      std::string* error);

// Whether the bytes are a rollback journal of the settings program (its magic at the start).
[[nodiscard]] bool IsJournalFile(const std::vector<std::uint8_t>& bytes);
// The settings program's rollback journal beside a data file, when there is one (a change of
// the file was cut short), described in one line that names it; "" when there is none.
[[nodiscard]] std::string DescribeJournalBeside(const char* path);
