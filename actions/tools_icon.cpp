// Icons of icon locations and of file types.
#include "tools.h"

#include <shellapi.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "dpi.h"
#include "tools_handle.h"
#include "store/textutil.h"

namespace {

HICON LoadOwnIcon(int iResourceId, int cxy) noexcept {
  // The identifier is a 16-bit resource number, whatever the stored index held.
  const auto wId = static_cast<WORD>(static_cast<unsigned>(iResourceId) & 0xFFFFu);
  HANDLE h = ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(wId), IMAGE_ICON, cxy, cxy,
                          LR_DEFAULTSIZE);
  return static_cast<HICON>(h);
}

// The default value of a key of HKEY_CLASSES_ROOT, always terminated; false when missing.
bool ReadClassesRootDefault(LPCSTR lpszSubKey, char (&szValue)[kPathBufferSize]) noexcept {
  HKEY hKey = nullptr;
  if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, lpszSubKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS) return false;
  UniqueRegKey key(hKey);
  std::memset(szValue, 0, sizeof szValue);
  LONG cbValue = static_cast<LONG>(sizeof szValue);
  if (::RegQueryValueA(key.Get(), nullptr, szValue, &cbValue) != ERROR_SUCCESS) {
    szValue[0] = '\0';
    return false;
  }
  // A value stored without its terminator still ends inside the buffer.
  szValue[sizeof szValue - 1] = '\0';
  return szValue[0] != '\0';
}

// Programs register their icon files in quotes ("C:\Program Files\App\app.exe",1) and
// Windows writes its own with environment variables (%SystemRoot%\system32\...,-152);
// the icon extraction opens neither form, so the file is named as it lies on disk.
void UsableIconFile(char (&szIconFile)[kPathBufferSize]) noexcept {
  RemoveQuotes(szIconFile);
  if (std::strchr(szIconFile, '%') == nullptr) return;
  char szExpanded[kPathBufferSize];
  const DWORD cch = ::ExpandEnvironmentStringsA(szIconFile, szExpanded, static_cast<DWORD>(sizeof szExpanded));
  // A result that does not fit keeps the text as registered.
  if (cch != 0 && cch <= sizeof szExpanded) SafeCopy(szIconFile, szExpanded);
}

}  // namespace

int LoadItemIcon(int iIconIndex, LPCSTR lpszIconFile, HICON* phLargeIcon, HICON* phSmallIcon) noexcept {
  if (phLargeIcon) *phLargeIcon = nullptr;
  if (phSmallIcon) *phSmallIcon = nullptr;
  // 32 and 16 pixels at 96 DPI; the icons of files come from the system at its sizes, which
  // follow the DPI the same way.
  const int cxLarge = ScaleForDpi(32);
  const int cxSmall = ScaleForDpi(16);
  if (iIconIndex < 0 && (lpszIconFile == nullptr || lpszIconFile[0] == '\0')) {
    const int iResourceId = static_cast<int>(0u - static_cast<unsigned>(iIconIndex));
    if (phLargeIcon) *phLargeIcon = LoadOwnIcon(iResourceId, cxLarge);
    if (phSmallIcon) *phSmallIcon = LoadOwnIcon(iResourceId, cxSmall);
  } else if (lpszIconFile != nullptr && lpszIconFile[0] != '\0' && (phLargeIcon || phSmallIcon)) {
    // What ExtractIconExA leaves in its outputs after a failure differs between systems:
    // take its icons only when it reports one extracted.
    HICON hLarge = nullptr;
    HICON hSmall = nullptr;
    const UINT uCount = ::ExtractIconExA(lpszIconFile, iIconIndex, phLargeIcon ? &hLarge : nullptr,
                                         phSmallIcon ? &hSmall : nullptr, 1);
    if (uCount != 0 && uCount != UINT_MAX) {
      if (phLargeIcon) *phLargeIcon = hLarge;
      if (phSmallIcon) *phSmallIcon = hSmall;
    }
  }
  if (phLargeIcon && *phLargeIcon == nullptr) *phLargeIcon = LoadOwnIcon(kDefaultItemIconId, cxLarge);
  if (phSmallIcon && *phSmallIcon == nullptr) *phSmallIcon = LoadOwnIcon(kDefaultItemIconId, cxSmall);
  return 1;
}

void GetAssociatedIconInfo(LPCSTR lpszPath, LPSTR lpszIconFile, int* piIconIndex) noexcept {
  SafeCopy(lpszIconFile, kPathBufferSize, "shell32.dll");
  *piIconIndex = 0;

  const char* extension = nullptr;
  for (const char* p = lpszPath; *p != '\0'; p = ::CharNextA(p)) {
    if (*p == '.') extension = p;
  }
  if (extension == nullptr) return;

  char szValue[kPathBufferSize];
  if (!ReadClassesRootDefault(extension, szValue)) return;
  char szKey[kPathBufferSize + 16];
  if (!SafeFormat(szKey, sizeof szKey, "%s\\DefaultIcon", szValue)) return;
  if (!ReadClassesRootDefault(szKey, szValue)) return;

  if (std::strcmp(szValue, "%1") == 0) {
    // The file carries its own icon; a program without one gets the shell's generic
    // program icon.
    const auto count = reinterpret_cast<UINT_PTR>(::ExtractIconA(::GetModuleHandleA(nullptr), lpszPath, UINT_MAX));
    if (count > 0 && count != reinterpret_cast<UINT_PTR>(INVALID_HANDLE_VALUE)) {
      if (SafeCopy(lpszIconFile, kPathBufferSize, lpszPath)) {
        *piIconIndex = 0;
      } else {
        SafeCopy(lpszIconFile, kPathBufferSize, "shell32.dll");
      }
    } else if (::SHGetFileInfoA(lpszPath, 0, nullptr, 0, SHGFI_EXETYPE) != 0) {
      *piIconIndex = 2;
    }
    return;
  }

  const char* comma = nullptr;
  for (const char* p = szValue; *p != '\0'; p = ::CharNextA(p)) {
    if (*p == ',') comma = p;
  }
  // A value without ",index" names the file's first icon, as the shell reads it.
  const std::size_t cchFile = comma != nullptr ? static_cast<std::size_t>(comma - szValue) : std::strlen(szValue);
  char szIconFile[kPathBufferSize];
  SafeCopy(szIconFile, std::string_view(szValue, cchFile));
  UsableIconFile(szIconFile);
  SafeCopy(lpszIconFile, kPathBufferSize, szIconFile);
  *piIconIndex = comma != nullptr ? static_cast<int>(std::strtol(comma + 1, nullptr, 10)) : 0;
}
