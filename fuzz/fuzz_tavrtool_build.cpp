// tavrtool build over any text: it either refuses with a message and writes nothing, or
// writes a data file whose records cover it exactly and that dump and build reproduce.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tavrtool/tavrtool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> file;
  std::string error;
  if (!BuildDataFile(json, &file, &error)) {
    if (error.empty() || !file.empty()) __builtin_trap();
    return 0;
  }

  const CheckResult check = CheckDataFile(file.data(), file.size());
  for (const std::string& problem : check.problems) {
    // Fields may hold what the settings program never writes (given as numbers or bytes),
    // but the file itself is always laid out right.
    if (problem.rfind("header:", 0) == 0 || problem.find("past the end") != std::string::npos) __builtin_trap();
  }

  std::string dumped;
  if (!DumpDataFile(file.data(), file.size(), &dumped, &error)) __builtin_trap();
  std::vector<std::uint8_t> again;
  if (!BuildDataFile(dumped, &again, &error)) __builtin_trap();
  if (again != file) __builtin_trap();
  return 0;
}
