// The texts a search of the shortcut list looks at besides the name, keys and action texts:
// what an action opens, pastes or writes to (a program, a folder, a document, an address, a
// pasted text, an e-mail's recipients), and a matcher that ignores letter case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/actiontypes.h"

// The target texts of an action data block laid out as `layout`, each followed by '\n';
// empty for the types that hold only a value. Reads nothing outside the block.
[[nodiscard]] std::string ActionTargetText(ActionLayout layout, const void* data, std::size_t size);

// Whether `haystack` contains `needle`; both must already be folded to one letter case (the
// caller folds them with the system's rules for its code page). An empty needle is found.
[[nodiscard]] bool ContainsFolded(std::string_view haystack, std::string_view needle) noexcept;
