// Any bytes as a data file: when check finds nothing wrong, dump and build give back the
// very same bytes, so that the JSON of a sound file is a faithful backup of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/tavrtool/tavrtool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  const CheckResult check = CheckDataFile(file.data(), file.size());
  std::string json;
  std::string error;
  const bool dumped = DumpDataFile(file.data(), file.size(), &json, &error);
  if (check.bEmpty || !check.problems.empty()) return 0;
  if (!dumped) __builtin_trap();
  std::vector<std::uint8_t> again;
  if (!BuildDataFile(json, &again, &error)) __builtin_trap();
  if (again != file) __builtin_trap();
  return 0;
}
