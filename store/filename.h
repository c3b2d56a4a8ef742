// Where a user's shortcut data file lives: beside the programs, named after the user.
#pragma once

#include <cstddef>

inline constexpr std::size_t kMaxPathSize = 260;         // MAX_PATH, counting the terminator
inline constexpr std::size_t kUserNameRoom = 254;        // folder + user name + terminator
inline constexpr char kDataFileExtension[] = ".tvr";
inline constexpr char kFallbackFileName[] = "KeyboardShortcuts";

// Everything behind the last backslash of `modulePath` removed, the backslash kept.
// Writes "" when there is no backslash. 1 when the folder fitted into the buffer.
[[nodiscard]] int GetModuleFolder(const char* modulePath, char* buffer, std::size_t size) noexcept;

// The data file's full path from the program's module path and the Windows user name
// (null when it could not be obtained). The user name is used when, counted with its
// terminator, it fits into 254 characters minus the folder's length; otherwise the name
// is "KeyboardShortcuts". 1 on success; 0 when the whole path does not fit into `size`
// (at most 260) bytes, and then the buffer holds "".
[[nodiscard]] int MakeDataFilePath(const char* modulePath, const char* userName, char* buffer,
                                   std::size_t size) noexcept;
