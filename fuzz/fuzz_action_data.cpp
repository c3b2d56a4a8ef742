// Every decoder over arbitrary blocks: the first byte picks the layout, the rest is the block.
// A decoded block encodes back to the same bytes whenever it decoded cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "store/actiondata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto layout = static_cast<ActionLayout>(data[0] % 7);
  std::vector<std::uint8_t> block(data + 1, data + size);
  DecodedAction action;
  const std::uint32_t problems = DecodeActionData(layout, block.empty() ? nullptr : block.data(), block.size(), &action);
  volatile std::uint32_t sink = 0;
  for (std::size_t t = 0; t < action.numberOfTexts; ++t) {
    for (char c : action.texts[t]) sink = sink + static_cast<std::uint8_t>(c);
  }
  (void)sink;
  for (int type = 0; type < kNumberOfActionTypes; ++type) (void)CheckActionValue(type, action.dwValue);
  if ((problems & ~static_cast<std::uint32_t>(kDecodeTooLong)) == 0) {
    std::vector<std::uint8_t> again;
    if (!EncodeActionData(action, &again) || again != block) std::abort();
  }
  return 0;
}
