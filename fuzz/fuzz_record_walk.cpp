// Walks arbitrary bytes as a data file, decoding every record's action data by its type
// (or by every layout for unknown types), and touching every byte the walk hands out.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "store/actiondata.h"
#include "store/data.h"
#include "store/hotkeys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exactly sized copy, so that ASan reports any read behind the bytes held.
  std::vector<std::uint8_t> held(data, data + size);
  RecordWalker walker(held.data(), held.size());
  RecordView view;
  volatile std::uint32_t sink = 0;
  while (walker.Next(&view)) {
    HOTKEY_RECORD record;
    std::memcpy(&record, view.lpRecord, sizeof(record));
    char keys[64];
    HotKeyToString(record.uModifiers, record.uVirtualKey, keys, sizeof(keys));
    const int type = FindActionType(record.guidActionType);
    DecodedAction action;
    if (type >= 0) {
      sink = sink + DecodeActionData(g_arrActionTypeInfo[type].layout, view.lpActionData, view.dwActionDataSize, &action);
      sink = sink + CheckActionValue(type, action.dwValue);
    } else {
      sink = sink + DecodeActionData(static_cast<ActionLayout>(record.uVirtualKey % 7), view.lpActionData,
                                     view.dwActionDataSize, &action);
    }
    for (std::size_t t = 0; t < action.numberOfTexts; ++t) {
      for (char c : action.texts[t]) sink = sink + static_cast<std::uint8_t>(c);
    }
  }
  (void)sink;
  return 0;
}
