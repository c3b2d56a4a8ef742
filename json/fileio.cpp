// Whole-file reading, and writing that replaces a file only with a complete new one.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "json/shortcutjson.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

std::string SystemError(int code) {
  const char* text = std::strerror(code);
  return text ? text : "unknown error";
}

// The write and its flush to disk: a full disk can show only at the flush.
bool WriteAndSync(std::FILE* file, const std::vector<std::uint8_t>& data) {
  if (!data.empty() && std::fwrite(data.data(), 1, data.size(), file) != data.size()) return false;
  if (std::fflush(file) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return fsync(fileno(file)) == 0;
#endif
}

std::string TemporaryName(const char* path) {
#ifdef _WIN32
  const unsigned long pid = GetCurrentProcessId();
#else
  const auto pid = static_cast<unsigned long>(getpid());
#endif
  return std::string(path) + ".tmp" + std::to_string(pid);
}

bool ReplaceFile(const std::string& from, const char* to) {
#ifdef _WIN32
  // rename() refuses an existing target on Windows.
  return MoveFileExA(from.c_str(), to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  return std::rename(from.c_str(), to) == 0;
#endif
}

}  // namespace

bool ReadWholeFile(const char* path, std::vector<std::uint8_t>* out, std::string* error) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    if (error) *error = SystemError(errno);
    return false;
  }
  std::vector<std::uint8_t> data;
  std::uint8_t chunk[65536];
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof(chunk), file);
    data.insert(data.end(), chunk, chunk + n);
    if (n < sizeof(chunk)) break;
  }
  const bool failed = std::ferror(file) != 0;
  const int code = errno;
  std::fclose(file);
  if (failed) {
    if (error) *error = SystemError(code);
    return false;
  }
  if (out) *out = std::move(data);
  return true;
}

bool WriteFileReplacing(const char* path, const std::vector<std::uint8_t>& data, std::string* error) {
  const std::string temporary = TemporaryName(path);
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    if (error) *error = "cannot create " + temporary + ": " + SystemError(errno);
    return false;
  }
  const bool written = WriteAndSync(file, data);
  const int code = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(temporary.c_str());
    if (error) *error = SystemError(written ? errno : code);
    return false;
  }
  if (!ReplaceFile(temporary, path)) {
#ifdef _WIN32
    const std::string reason = "cannot replace the file (error " + std::to_string(GetLastError()) + ")";
#else
    const std::string reason = SystemError(errno);
#endif
    std::remove(temporary.c_str());
    if (error) *error = reason;
    return false;
  }
  return true;
}
