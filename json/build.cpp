// `tavrtool build`: a data file from JSON, the inverse of dump; friendlier forms accepted.
#include <cstring>
#include <iterator>

#include "json/actionjson.h"
#include "json/shortcutjson.h"
#include "store/actiondata.h"
#include "store/data.h"
#include "store/hotkeys.h"
#include "store/textutil.h"

namespace {

constexpr const char* kRecordKeys[] = {"name",    "enabled", "iconFile", "iconIndex", "modifiers",    "virtualKey",
                                       "hotKey", "type",    "typeGuid", "action",    "actionDataHex"};
constexpr const char* kTopKeys[] = {"formatMark", "records"};

template <std::size_t N>
bool CheckKeys(const Json& object, const char* const (&keys)[N], std::string* error) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    for (const char* key : keys) known = known || it.key() == key;
    if (!known) {
      std::string list;
      for (const char* key : keys) list += (list.empty() ? "" : ", ") + Quoted(key);
      *error = "unknown key " + Quoted(it.key()) + " (known: " + list + ")";
      return false;
    }
  }
  return true;
}

const Json* Find(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

int HexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadHex(const Json& json, std::vector<std::uint8_t>* out) {
  if (!json.is_string()) return false;
  const std::string& text = json.get_ref<const std::string&>();
  if (text.size() % 2 != 0) return false;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  *out = std::move(bytes);
  return true;
}

bool ReadUint32(const Json* json, const char* key, std::uint32_t* out, std::string* error) {
  std::int64_t v = 0;
  if (!GetInteger(*json, 0, 0xFFFFFFFF, &v)) {
    *error = Quoted(key) + ": must be a whole number from 0 to 4294967295";
    return false;
  }
  *out = static_cast<std::uint32_t>(v);
  return true;
}

// The action type from "type" (a name; null when unknown) and/or "typeGuid".
bool ReadType(const Json& record, int* typeIndex, Guid* guid, std::string* error) {
  const Json* name = Find(record, "type");
  const Json* guidText = Find(record, "typeGuid");
  if (name != nullptr && name->is_null()) name = nullptr;
  int byName = -1;
  if (name != nullptr) {
    if (!name->is_string()) {
      *error = "\"type\": must be the name of an action type";
      return false;
    }
    byName = FindActionTypeByName(name->get_ref<const std::string&>().c_str());
    if (byName < 0) {
      std::string list;
      for (const ActionTypeInfo& type : g_arrActionTypeInfo) list += (list.empty() ? "" : ", ") + std::string(type.name);
      *error = "\"type\": " + Quoted(name->get_ref<const std::string&>()) + " is not an action type (one of " + list + ")";
      return false;
    }
  }
  if (guidText != nullptr) {
    if (!guidText->is_string() ||
        !GuidFromString(guidText->get_ref<const std::string&>().c_str(), guidText->get_ref<const std::string&>().size(),
                        guid)) {
      *error = "\"typeGuid\": must be a GUID such as \"{B4BAC3C5-F0D2-48C0-AC81-0D678B353CAC}\"";
      return false;
    }
    const int byGuid = FindActionType(*guid);
    if (name != nullptr && byGuid != byName) {
      *error = "\"type\" " + Quoted(name->get_ref<const std::string&>()) + " and \"typeGuid\" " +
               Quoted(guidText->get_ref<const std::string&>()) + " do not agree";
      return false;
    }
    *typeIndex = byGuid;
    return true;
  }
  if (name == nullptr) {
    *error = "the action type is missing: give \"type\" (or \"typeGuid\")";
    return false;
  }
  *typeIndex = byName;
  *guid = *g_arrActionTypeInfo[byName].guid;
  return true;
}

bool ReadActionData(const Json& record, int typeIndex, std::vector<std::uint8_t>* block, std::string* error) {
  const Json* action = Find(record, "action");
  const Json* hex = Find(record, "actionDataHex");
  std::string message;
  if (hex != nullptr) {
    if (!ReadHex(*hex, block)) {
      *error = "\"actionDataHex\": must be a text of hexadecimal digit pairs";
      return false;
    }
    if (action == nullptr) return true;
    if (typeIndex < 0) {
      *error = "\"action\": an action of an unknown type cannot be read; give \"actionDataHex\" alone";
      return false;
    }
    // Both forms given: they must say the same, or an edit of one would go unseen.
    const ActionTypeInfo& type = g_arrActionTypeInfo[typeIndex];
    ActionFields fields;
    if (!ActionFromJson(typeIndex, action, true, &fields, &message)) {
      *error = "\"action\": " + message;
      return false;
    }
    DecodedAction decoded;
    bool same = DecodeActionData(type.layout, block->data(), block->size(), &decoded) == kDecodeOk &&
                (!LayoutHasFlags(type.layout) || decoded.dwValue == fields.dwValue);
    for (std::size_t t = 0; same && t < LayoutTextCount(type.layout); ++t) same = decoded.texts[t] == fields.texts[t];
    if (!same) {
      *error = "\"action\" and \"actionDataHex\" do not describe the same action data; give only one of them";
      return false;
    }
    return true;
  }
  if (typeIndex < 0) {
    *error = "an action of an unknown type needs \"actionDataHex\"";
    return false;
  }
  const ActionTypeInfo& type = g_arrActionTypeInfo[typeIndex];
  ActionFields fields;
  if (!ActionFromJson(typeIndex, action, false, &fields, &message)) {
    *error = "\"action\": " + message;
    return false;
  }
  DecodedAction encoded;
  encoded.layout = type.layout;
  encoded.dwValue = fields.dwValue;
  encoded.numberOfTexts = LayoutTextCount(type.layout);
  for (std::size_t t = 0; t < encoded.numberOfTexts; ++t) encoded.texts[t] = fields.texts[t];
  if (!EncodeActionData(encoded, block)) {
    *error = "\"action\": cannot be encoded";
    return false;
  }
  return true;
}

bool ReadHotKey(const Json& record, std::uint32_t* modifiers, std::uint32_t* vk, std::string* error) {
  const Json* text = Find(record, "hotKey");
  const Json* mods = Find(record, "modifiers");
  const Json* key = Find(record, "virtualKey");
  std::uint32_t m = 0;
  std::uint32_t v = 0;
  if (mods != nullptr && !ReadUint32(mods, "modifiers", &m, error)) return false;
  if (key != nullptr && !ReadUint32(key, "virtualKey", &v, error)) return false;
  if (text == nullptr) {
    if (mods == nullptr || key == nullptr) {
      *error = "the hot key is missing: give \"hotKey\" (such as \"Win + Ctrl + N\"), or \"modifiers\" and \"virtualKey\"";
      return false;
    }
    *modifiers = m;
    *vk = v;
    return true;
  }
  if (!text->is_string()) {
    *error = "\"hotKey\": must be a text such as \"Win + Ctrl + N\"";
    return false;
  }
  const std::string& hotKey = text->get_ref<const std::string&>();
  std::uint32_t parsedMods = 0;
  std::uint32_t parsedKey = 0;
  const bool parsed = std::memchr(hotKey.data(), 0, hotKey.size()) == nullptr &&
                      ParseHotKeyString(hotKey.c_str(), &parsedMods, &parsedKey) == 1;
  constexpr std::uint32_t kNamedModifiers = kModAlt | kModControl | kModShift | kModWin;
  if (mods != nullptr && key != nullptr) {
    // The text shows only the four modifiers and names only some keys; the numbers hold
    // the rest, so they agree when the text is the one the numbers give.
    char shown[64];
    HotKeyToString(m, v, shown, sizeof(shown));
    if (!(parsed && parsedMods == (m & kNamedModifiers) && parsedKey == v) && hotKey != shown) {
      *error = "\"hotKey\" " + Quoted(hotKey) + " does not agree with \"modifiers\" and \"virtualKey\" (" +
               Quoted(shown) + ")";
      return false;
    }
    *modifiers = m;
    *vk = v;
    return true;
  }
  if (!parsed) {
    *error = "\"hotKey\": " + Quoted(hotKey) +
             " is not a hot key; write the modifiers in the order Win, Ctrl, Alt, Shift, each followed by \" + \", "
             "then the key's name, as in \"Win + Ctrl + Alt + N\" or \"Ctrl + Shift + F5\"";
    return false;
  }
  if ((mods != nullptr && (m & kNamedModifiers) != parsedMods) || (key != nullptr && v != parsedKey)) {
    *error = "\"hotKey\" " + Quoted(hotKey) + " does not agree with " +
             (mods != nullptr ? "\"modifiers\"" : "\"virtualKey\"");
    return false;
  }
  *modifiers = mods != nullptr ? m : parsedMods;
  *vk = parsedKey;
  return true;
}

bool BuildRecord(const Json& record, std::vector<std::uint8_t>* file, std::string* error) {
  if (!record.is_object()) {
    *error = "must be an object";
    return false;
  }
  if (!CheckKeys(record, kRecordKeys, error)) return false;
  std::string message;

  HOTKEY_RECORD fixed;
  std::memset(&fixed, 0, sizeof(fixed));

  const Json* name = Find(record, "name");
  std::string description;
  if (name == nullptr) {
    *error = "\"name\" is missing";
    return false;
  }
  if (!GetAnsiText(*name, kDescriptionSize - 1, &description, &message)) {
    *error = "\"name\": " + message;
    return false;
  }
  SafeCopy(fixed.szDescription, description);

  fixed.bEnabled = 1;
  if (const Json* enabled = Find(record, "enabled")) {
    if (enabled->is_boolean()) {
      fixed.bEnabled = enabled->get<bool>() ? 1 : 0;
    } else if (!enabled->is_number_integer() || !ReadUint32(enabled, "enabled", &fixed.bEnabled, &message)) {
      *error = "\"enabled\": must be true or false";
      return false;
    }
  }

  int typeIndex = -1;
  if (!ReadType(record, &typeIndex, &fixed.guidActionType, error)) return false;
  std::vector<std::uint8_t> block;
  if (!ReadActionData(record, typeIndex, &block, error)) return false;
  if (block.size() > 0xFFFFFFFFu - kRecordFixedSize) {
    *error = "the action data is too long";
    return false;
  }
  fixed.dwActionDataSize = static_cast<std::uint32_t>(block.size());

  std::string iconFile;
  if (const Json* json = Find(record, "iconFile")) {
    if (!GetAnsiText(*json, kIconFileSize - 1, &iconFile, &message)) {
      *error = "\"iconFile\": " + message;
      return false;
    }
  }
  SafeCopy(fixed.szIconFile, iconFile);
  if (const Json* json = Find(record, "iconIndex")) {
    std::int64_t index = 0;
    if (!GetInteger(*json, INT32_MIN, INT32_MAX, &index)) {
      *error = "\"iconIndex\": must be a whole number from -2147483648 to 2147483647";
      return false;
    }
    fixed.iIconIndex = static_cast<std::int32_t>(index);
  } else if (!iconFile.empty()) {
    fixed.iIconIndex = 0;
  } else if (typeIndex >= 0) {
    DecodedAction action;
    const bool decoded = DecodeActionData(g_arrActionTypeInfo[typeIndex].layout, block.data(), block.size(), &action) ==
                         kDecodeOk;
    fixed.iIconIndex = RecommendedIconIndex(typeIndex, decoded ? &action : nullptr);
  } else {
    *error = "\"iconIndex\" is missing (an unknown action type has no icon of its own)";
    return false;
  }

  if (!ReadHotKey(record, &fixed.uModifiers, &fixed.uVirtualKey, error)) return false;

  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&fixed);
  file->insert(file->end(), bytes, bytes + sizeof(fixed));
  file->insert(file->end(), block.begin(), block.end());
  return true;
}

}  // namespace

bool BuildDataFile(std::string_view text, std::vector<std::uint8_t>* out, std::string* error) {
  if (out) out->clear();
  std::string message;
  Json document;
  if (!ParseJson(text, &document, &message)) {
    if (error) *error = message;
    return false;
  }
  if (!document.is_object()) {
    if (error) *error = "the JSON text must be an object with \"records\"";
    return false;
  }
  if (!CheckKeys(document, kTopKeys, &message)) {
    if (error) *error = message;
    return false;
  }
  DATAFILE_HEADER header = MakeEmptyHeader();
  if (const Json* mark = Find(document, "formatMark")) {
    std::int64_t value = 0;
    if (!GetInteger(*mark, 0, 0xFFFF, &value)) {
      if (error) *error = "\"formatMark\": must be a whole number from 0 to 65535";
      return false;
    }
    header.wFormatMark = static_cast<std::uint16_t>(value);
  }
  const Json* records = Find(document, "records");
  if (records == nullptr || !records->is_array()) {
    if (error) *error = "\"records\": must be a list of records";
    return false;
  }

  std::vector<std::uint8_t> file(kHeaderSize, 0);
  std::size_t number = 0;
  for (const Json& record : *records) {
    if (!BuildRecord(record, &file, &message)) {
      if (error) *error = "record " + std::to_string(number) + ": " + message;
      return false;
    }
    ++number;
    if (file.size() > 0xFFFFFFFFu || number > 0xFFFFFFFFu) {
      if (error) *error = "the data file would be larger than 4 GiB";
      return false;
    }
  }
  header.dwNumberOfRecords = static_cast<std::uint32_t>(number);
  header.dwFileSize = static_cast<std::uint32_t>(file.size());
  std::memcpy(file.data(), &header, sizeof(header));
  if (out) *out = std::move(file);
  return true;
}
