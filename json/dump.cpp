// `tavrtool dump`: the records as the programs' walk finds them, as JSON.
#include <cstring>

#include "json/actionjson.h"
#include "json/shortcutjson.h"
#include "store/actiondata.h"
#include "store/data.h"
#include "store/hotkeys.h"
#include "store/textutil.h"

namespace {

std::string HexText(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    text.push_back(kDigits[data[i] >> 4]);
    text.push_back(kDigits[data[i] & 15]);
  }
  return text;
}

Json RecordToJson(const RecordView& view) {
  HOTKEY_RECORD record;
  std::memcpy(&record, view.lpRecord, sizeof(record));
  Json json = Json::object();
  json["name"] = AnsiToUtf8(std::string_view(record.szDescription, BoundedLength(record.szDescription, kDescriptionSize)));
  // Anything but 0 and 1 stays a number, so that it comes back as it was.
  if (record.bEnabled <= 1) {
    json["enabled"] = record.bEnabled == 1;
  } else {
    json["enabled"] = record.bEnabled;
  }
  json["iconFile"] = AnsiToUtf8(std::string_view(record.szIconFile, BoundedLength(record.szIconFile, kIconFileSize)));
  json["iconIndex"] = record.iIconIndex;
  json["modifiers"] = record.uModifiers;
  json["virtualKey"] = record.uVirtualKey;
  char hotKey[64];
  HotKeyToString(record.uModifiers, record.uVirtualKey, hotKey, sizeof(hotKey));
  json["hotKey"] = hotKey;
  char guid[kGuidTextSize];
  GuidToString(record.guidActionType, guid, sizeof(guid));
  const int typeIndex = FindActionType(record.guidActionType);
  if (typeIndex >= 0) {
    json["type"] = g_arrActionTypeInfo[typeIndex].name;
  } else {
    json["type"] = nullptr;
  }
  json["typeGuid"] = guid;

  bool hex = typeIndex < 0;
  if (typeIndex >= 0) {
    const ActionTypeInfo& type = g_arrActionTypeInfo[typeIndex];
    DecodedAction action;
    // A block that does not decode exactly goes out as its bytes alone: its fields could
    // not say what the bytes are. One that decodes but holds a value the settings program
    // never writes shows its fields too, with the bytes beside them, since build refuses
    // such values when they come alone.
    if (DecodeActionData(type.layout, view.lpActionData, view.dwActionDataSize, &action) != kDecodeOk) {
      hex = true;
    } else {
      json["action"] = ActionToJson(typeIndex, action);
      hex = LayoutHasFlags(type.layout) && CheckActionValue(typeIndex, action.dwValue) != kDecodeOk;
    }
  }
  if (hex) json["actionDataHex"] = HexText(view.lpActionData, view.dwActionDataSize);
  return json;
}

}  // namespace

bool DumpDataFile(const std::uint8_t* data, std::size_t size, std::string* json, std::string* error) {
  Json document = Json::object();
  Json records = Json::array();
  std::uint16_t formatMark = kFormatMark;
  if (size != 0) {
    if (!IsAcceptedDataFile(data, size)) {
      if (error) {
        *error = size < kHeaderSize ? "not a data file: shorter than the 256-byte header"
                                    : "not a data file: the signature is missing";
      }
      return false;
    }
    DATAFILE_HEADER header;
    if (!ReadHeader(data, size, &header)) return false;
    formatMark = header.wFormatMark;
    RecordWalker walker(data, size);
    RecordView view;
    while (walker.Next(&view)) records.push_back(RecordToJson(view));
  }
  document["formatMark"] = formatMark;
  document["records"] = std::move(records);
  if (json) {
    // Every text was made from Windows-1252 by AnsiToUtf8, so the strict UTF-8 handler
    // never fires; `replace` only makes certain that nothing can abort.
    *json = document.dump(2, ' ', false, Json::error_handler_t::replace);
    json->push_back('\n');
  }
  return true;
}
