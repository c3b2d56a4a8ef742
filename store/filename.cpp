/*
 * Builds the path of a user's data file from the program's folder, a base name and the extension.
 * Both functions empty the buffer before other work, so a failure leaves an empty string rather
 * than part of a path.
 */
#include "store/filename.h"

#include <cstring>

#include "store/textutil.h"

int GetModuleFolder(const char* modulePath, char* buffer, std::size_t size) noexcept {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  if (modulePath == nullptr) return 0;
  const char* slash = std::strrchr(modulePath, '\\');
  if (slash == nullptr) return 1;
  // Counts the backslash itself: in C:\Tools\app.exe it sits at index 8, so 9 characters are kept.
  const std::size_t length = static_cast<std::size_t>(slash - modulePath) + 1;
  if (length >= size) return 0;
  return SafeCopy(buffer, size, std::string_view(modulePath, length)) ? 1 : 0;
}

int MakeDataFilePath(const char* modulePath, const char* userName, char* buffer, std::size_t size) noexcept {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  char folder[kMaxPathSize];
  if (!GetModuleFolder(modulePath, folder, sizeof(folder))) return 0;
  const std::size_t folderLength = std::strlen(folder);

  // The user name counts with its terminator against what is left of the 254 characters.
  const char* name = kFallbackFileName;
  // The folder is tested first so that the subtraction cannot wrap. Behind a folder of 9
  // characters a name of up to 244 fits.
  if (userName != nullptr && userName[0] != '\0' && folderLength < kUserNameRoom &&
      std::strlen(userName) + 1 <= kUserNameRoom - folderLength) {
    name = userName;
  }

  const std::size_t room = size < kMaxPathSize ? size : kMaxPathSize;
  if (!SafeCopy(buffer, room, folder) || !SafeAppend(buffer, room, name) ||
      !SafeAppend(buffer, room, kDataFileExtension)) {
    buffer[0] = '\0';
    return 0;
  }
  return 1;
}
