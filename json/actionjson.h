// The "action" object of tavrtool's JSON: an action value's named fields, a text type's
// flags and texts, and what a new shortcut of each type gets when a field is left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "json/jsonutil.h"
#include "store/actiondata.h"

// The icon index the settings program proposes for a shortcut of this type (an icon
// resource, negated); `action` may be null. DockWindow and ControlPanel have one icon per
// value. StartProgram and OpenDoc take the program's or document's own icon from the
// system there, which a portable tool cannot ask for; they get the type's icon.
[[nodiscard]] std::int32_t RecommendedIconIndex(int typeIndex, const DecodedAction* action) noexcept;

// Fields of a decoded block: commands by name (by number when the value has no name),
// flags as booleans, numbers, texts in UTF-8, and "extraBits" for value bits no field names.
[[nodiscard]] Json ActionToJson(int typeIndex, const DecodedAction& action);

// Reads an "action" object (null when the record has none): missing fields get the
// values of a new shortcut of the type where it has some, else they are refused. In the
// lenient form (an "action" written beside "actionDataHex") any number that fits its bits
// is taken and texts have no limit; the strict form also wants CheckActionValue to pass.
// On failure `error` names the field: "\"command\": \"Foo\" is not a command of ...".
struct ActionFields {
  std::uint32_t dwValue = 0;
  std::string texts[kMaxTexts];  // Windows-1252
};
[[nodiscard]] bool ActionFromJson(int typeIndex, const Json* action, bool lenient, ActionFields* out,
                                  std::string* error);

// One text per field whose value CheckActionValue refuses, for check's report:
// "\"command\" 5 is not a command of MDIWindowSizing".
[[nodiscard]] std::vector<std::string> DescribeValueProblems(int typeIndex, std::uint32_t value);
