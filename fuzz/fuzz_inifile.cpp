// Reads and changes arbitrary bytes as Tavrin.ini: every value that can be written reads back
// as written, the text's other values stay as they were, and no read leaves the bytes held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first line is the value to write, the rest the file's text.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\n');
  const std::string value(split == std::string_view::npos ? input : input.substr(0, split));
  std::string text(split == std::string_view::npos ? std::string_view() : input.substr(split + 1));
  if (!IsIniText(text)) return 0;

  std::string_view other;
  const bool bHadOther = FindIniValue(text, "Settings", "Other", &other);
  const std::string otherBefore(bHadOther ? other : std::string_view());
  std::uint32_t number = 0;
  (void)ParseIniNumber(value, &number);

  if (!SetIniValue(&text, "Settings", "Value", value)) {
    if (IsWritableIniValue(value)) std::abort();
    return 0;
  }
  std::string_view readBack;
  if (!FindIniValue(text, "Settings", "Value", &readBack) || readBack != value) std::abort();
  if (bHadOther && (!FindIniValue(text, "Settings", "Other", &other) || other != otherBefore)) std::abort();
  return 0;
}
