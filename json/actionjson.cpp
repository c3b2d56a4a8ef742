#include "json/actionjson.h"

#include <cstring>
#include <iterator>

#include "json/shortcutjson.h"
#include "store/textutil.h"

namespace {

// What the settings program gives a new shortcut of each type: the type's own icon
// resource, the action value its page starts with (none for SetVideoMode, whose mode
// numbers belong to one machine's display driver), and which texts the page requires
// (bit t for text t: the main box of the page).
struct TypeDefaults {
  std::int32_t iOwnIconResource;
  bool bHasDefaultValue;
  std::uint32_t dwDefaultValue;
  std::uint32_t dwRequiredTexts;
};
constexpr TypeDefaults kTypeDefaults[] = {
    /* SendEmail */ {106, true, 0, 0},  // every field of its page is optional
    /* OpenURL */ {107, true, 0, 1},
    /* WindowSizing */ {108, true, 0, 0},
    /* MDIWindowSizing */ {134, true, 0, 0},
    /* DockWindow */ {110, true, 0, 0},
    /* CascadeTileMDI */ {133, true, 0, 0},
    /* CascadeTileWindows */ {130, true, 0, 0},
    /* SetVideoMode */ {119, false, 0, 0},
    /* StartScreenSaver */ {120, true, 50, 0},
    /* SizeMoveWindow */ {132, true, 0, 0},
    /* CDAudio */ {121, true, 0, 0},
    /* PasteText */ {122, true, 0, 1},
    /* SoundOnOff */ {123, true, 0, 0},
    /* MakeWindowTopmost */ {131, true, 0, 0},
    /* VolumeControl */ {124, true, 10u << 8, 0},  // "Raise Volume" by 10 percent
    /* MonitorOnOff */ {125, true, 0, 0},
    /* WinampControl */ {126, true, 0, 0},
    /* PasteDateTime */ {127, true, kDateTimeDefault, 0},
    /* WMPControl */ {135, true, 0, 0},
    /* StartProgram */ {136, true, 0, 1},
    /* OpenFolder */ {138, true, 0, 1},
    /* OpenDoc */ {139, true, 0, 1},
    /* MicOnOff */ {140, true, 0, 0},
    /* Shutdown */ {141, true, 0, 0},
    /* ControlPanel */ {143, true, 0, 0},
    /* MoveWindowToMonitor */ {159, true, 0, 0},
    /* MediaKeys */ {160, true, 0, 0},
};
static_assert(std::size(kTypeDefaults) == kNumberOfActionTypes);

// DockWindow's icon per position: an arrow pointing to the corner or border.
constexpr std::int32_t kDockIcons[8] = {114, 117, 113, 116, 112, 115, 118, 111};
constexpr std::int32_t kControlPanelFirstIcon = 143;
constexpr std::uint32_t kNumberOfControlPanelIcons = 16;

constexpr char kExtraBitsKey[] = "extraBits";

constexpr std::uint64_t FieldMask(const ValueField& field) noexcept {
  return (std::uint64_t{1} << field.width) - 1;
}
std::uint32_t FieldValue(const ValueField& field, std::uint32_t value) noexcept {
  return static_cast<std::uint32_t>((value >> field.shift) & FieldMask(field));
}
std::uint32_t CoveredBits(const ActionTypeInfo& type) noexcept {
  std::uint64_t covered = 0;
  for (std::uint32_t i = 0; i < type.numberOfFields; ++i) {
    covered |= FieldMask(type.fields[i]) << type.fields[i].shift;
  }
  return static_cast<std::uint32_t>(covered);
}

bool IsCommand(const ValueField& field) noexcept { return field.names != nullptr; }
bool IsFlag(const ValueField& field) noexcept { return field.names == nullptr && field.width == 1; }

std::string NameList(const ValueField& field) {
  std::string list;
  for (std::uint32_t i = 0; i < field.count; ++i) {
    if (i) list += ", ";
    list += Quoted(field.names[i]);
  }
  return list;
}

bool EqualNoCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A command by its name (exact, or failing that in any letter case) or by its number.
bool ReadCommand(const ActionTypeInfo& type, const ValueField& field, const Json& json, bool lenient,
                 std::uint32_t* out, std::string* error) {
  const std::string where = Quoted(field.key) + ": ";
  if (json.is_string()) {
    const std::string& text = json.get_ref<const std::string&>();
    for (int pass = 0; pass < 2; ++pass) {
      for (std::uint32_t i = 0; i < field.count; ++i) {
        if (pass == 0 ? text == field.names[i] : EqualNoCase(text, field.names[i])) {
          *out = i;
          return true;
        }
      }
    }
    *error = where + Quoted(text) + " is not a command of " + type.name + " (one of " + NameList(field) + ")";
    return false;
  }
  const std::int64_t largest = lenient ? static_cast<std::int64_t>(FieldMask(field)) : field.count - std::int64_t{1};
  std::int64_t v = 0;
  if (!GetInteger(json, 0, largest, &v)) {
    *error = where + "must be one of " + NameList(field) + " (or its number, 0 to " + std::to_string(largest) + ")";
    return false;
  }
  *out = static_cast<std::uint32_t>(v);
  return true;
}

bool ReadField(const ActionTypeInfo& type, const ValueField& field, const Json& json, bool lenient,
               std::uint32_t* out, std::string* error) {
  if (IsCommand(field)) return ReadCommand(type, field, json, lenient, out, error);
  if (IsFlag(field)) {
    if (!json.is_boolean()) {
      *error = Quoted(field.key) + ": must be true or false";
      return false;
    }
    *out = json.get<bool>() ? 1 : 0;
    return true;
  }
  const std::int64_t largest = static_cast<std::int64_t>(lenient ? FieldMask(field) : field.count);
  std::int64_t v = 0;
  if (!GetInteger(json, 0, largest, &v)) {
    *error = Quoted(field.key) + ": must be a whole number from 0 to " + std::to_string(largest);
    return false;
  }
  *out = static_cast<std::uint32_t>(v);
  return true;
}

std::string KnownKeys(const ActionTypeInfo& type) {
  std::string list;
  auto add = [&list](const char* key) {
    if (!list.empty()) list += ", ";
    list += Quoted(key);
  };
  for (std::uint32_t i = 0; i < type.numberOfFields; ++i) add(type.fields[i].key);
  if (LayoutHasFlags(type.layout)) add(kExtraBitsKey);
  const TextFieldInfo* texts = LayoutTextFields(type.layout);
  for (std::size_t t = 0; t < LayoutTextCount(type.layout); ++t) add(texts[t].key);
  return list;
}

}  // namespace

std::int32_t RecommendedIconIndex(int typeIndex, const DecodedAction* action) noexcept {
  if (typeIndex < 0 || typeIndex >= kNumberOfActionTypes) return 0;
  if (action != nullptr && typeIndex == kTypeDockWindow) return -kDockIcons[DockPosition(action->dwValue)];
  if (action != nullptr && typeIndex == kTypeControlPanel) {
    const std::uint32_t application = action->dwValue & 0xFF;
    if (application < kNumberOfControlPanelIcons) {
      return -(kControlPanelFirstIcon + static_cast<std::int32_t>(application));
    }
  }
  return -kTypeDefaults[typeIndex].iOwnIconResource;
}

Json ActionToJson(int typeIndex, const DecodedAction& action) {
  Json json = Json::object();
  if (typeIndex < 0 || typeIndex >= kNumberOfActionTypes) return json;
  const ActionTypeInfo& type = g_arrActionTypeInfo[typeIndex];
  if (LayoutHasFlags(type.layout)) {
    for (std::uint32_t i = 0; i < type.numberOfFields; ++i) {
      const ValueField& field = type.fields[i];
      const std::uint32_t v = FieldValue(field, action.dwValue);
      if (IsCommand(field) && v < field.count) {
        json[field.key] = field.names[v];
      } else if (IsFlag(field)) {
        json[field.key] = v != 0;
      } else {
        json[field.key] = v;
      }
    }
    const std::uint32_t extra = action.dwValue & ~CoveredBits(type);
    if (extra != 0) json[kExtraBitsKey] = extra;
  }
  const TextFieldInfo* texts = LayoutTextFields(type.layout);
  const std::size_t count = LayoutTextCount(type.layout);
  for (std::size_t t = 0; t < count && t < action.numberOfTexts; ++t) {
    json[texts[t].key] = AnsiToUtf8(action.texts[t]);
  }
  return json;
}

bool ActionFromJson(int typeIndex, const Json* action, bool lenient, ActionFields* out, std::string* error) {
  std::string message;
  if (typeIndex < 0 || typeIndex >= kNumberOfActionTypes || out == nullptr) return false;
  const ActionTypeInfo& type = g_arrActionTypeInfo[typeIndex];
  const TypeDefaults& defaults = kTypeDefaults[typeIndex];
  const TextFieldInfo* textFields = LayoutTextFields(type.layout);
  const std::size_t textCount = LayoutTextCount(type.layout);
  const Json empty = Json::object();
  if (action == nullptr) action = &empty;
  if (!action->is_object()) {
    if (error) *error = "must be an object";
    return false;
  }
  auto find = [action](const char* key) -> const Json* {
    const auto it = action->find(key);
    return it == action->end() ? nullptr : &*it;
  };
  for (auto it = action->begin(); it != action->end(); ++it) {
    bool known = LayoutHasFlags(type.layout) && it.key() == kExtraBitsKey;
    for (std::uint32_t i = 0; i < type.numberOfFields && !known; ++i) known = it.key() == type.fields[i].key;
    for (std::size_t t = 0; t < textCount && !known; ++t) known = it.key() == textFields[t].key;
    if (!known) {
      if (error) *error = "unknown key " + Quoted(it.key()) + " for " + type.name + " (known: " + KnownKeys(type) + ")";
      return false;
    }
  }

  ActionFields result;
  if (LayoutHasFlags(type.layout)) {
    const std::uint32_t covered = CoveredBits(type);
    std::uint32_t value = defaults.dwDefaultValue & covered;
    for (std::uint32_t i = 0; i < type.numberOfFields; ++i) {
      const ValueField& field = type.fields[i];
      const Json* json = find(field.key);
      if (json == nullptr) {
        if (!defaults.bHasDefaultValue) {
          if (error) *error = Quoted(field.key) + " is missing (a " + type.name + " shortcut has no default for it)";
          return false;
        }
        continue;
      }
      std::uint32_t v = 0;
      if (!ReadField(type, field, *json, lenient, &v, &message)) {
        if (error) *error = message;
        return false;
      }
      const auto mask = static_cast<std::uint32_t>(FieldMask(field) << field.shift);
      value = (value & ~mask) | ((v << field.shift) & mask);
    }
    if (const Json* json = find(kExtraBitsKey)) {
      std::int64_t extra = 0;
      if (!GetInteger(*json, 0, 0xFFFFFFFF, &extra)) {
        if (error) *error = Quoted(kExtraBitsKey) + ": must be a whole number from 0 to 4294967295";
        return false;
      }
      if (static_cast<std::uint32_t>(extra) & covered) {
        if (error) *error = Quoted(kExtraBitsKey) + ": holds bits of the named fields; give those by their names";
        return false;
      }
      value |= static_cast<std::uint32_t>(extra);
    }
    result.dwValue = value;
  }

  for (std::size_t t = 0; t < textCount; ++t) {
    const Json* json = find(textFields[t].key);
    if (json == nullptr) {
      if (defaults.dwRequiredTexts & (1u << t)) {
        if (error) *error = Quoted(textFields[t].key) + " is missing";
        return false;
      }
      continue;
    }
    if (!GetAnsiText(*json, lenient ? 0 : textFields[t].maxLength, &result.texts[t], &message)) {
      if (error) *error = Quoted(textFields[t].key) + ": " + message;
      return false;
    }
  }

  if (!lenient && LayoutHasFlags(type.layout) && CheckActionValue(typeIndex, result.dwValue) != kDecodeOk) {
    const std::vector<std::string> problems = DescribeValueProblems(typeIndex, result.dwValue);
    if (error) {
      char text[80];
      SafeFormat(text, sizeof(text), "the value 0x%X is not valid", static_cast<unsigned>(result.dwValue));
      *error = problems.empty() ? std::string(text) : problems.front();
    }
    return false;
  }
  *out = std::move(result);
  return true;
}

std::vector<std::string> DescribeValueProblems(int typeIndex, std::uint32_t value) {
  std::vector<std::string> problems;
  if (typeIndex < 0 || typeIndex >= kNumberOfActionTypes) return problems;
  const ActionTypeInfo& type = g_arrActionTypeInfo[typeIndex];
  for (std::uint32_t i = 0; i < type.numberOfFields; ++i) {
    const ValueField& field = type.fields[i];
    const std::uint32_t v = FieldValue(field, value);
    if (IsCommand(field) && v >= field.count) {
      problems.push_back(Quoted(field.key) + " " + std::to_string(v) + " is not a command of " + type.name);
    } else if (!IsCommand(field) && !IsFlag(field) && v > field.count) {
      problems.push_back(Quoted(field.key) + " " + std::to_string(v) + " is over the largest value " +
                         std::to_string(field.count));
    }
  }
  if (typeIndex == kTypePasteDateTime && !(value & (kDateTimeDate | kDateTimeTime))) {
    problems.push_back("neither \"date\" nor \"time\" is set: a PasteDateTime shortcut pastes the date, the time or both");
  }
  return problems;
}
