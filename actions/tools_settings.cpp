// The settings of both programs: the registry key, or Tavrin.ini beside a portable copy.
#include "actions/tools_settings.h"

#include <string>
#include <string_view>

#include "actions/tools_handle.h"
#include "store/filename.h"
#include "store/inifile.h"
#include "store/textutil.h"

namespace {

// The file is written beside itself under this name and then moved over it.
constexpr char kTemporarySuffix[] = ".tmp";

bool ReadWholeFile(LPCSTR lpszPath, std::string* lpText, bool* lpbMissing) noexcept {
  *lpbMissing = false;
  // Others may go on reading, and the settings program may replace the file meanwhile.
  UniqueFile hFile(CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!hFile) {
    const DWORD dwError = GetLastError();
    *lpbMissing = dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND;
    return false;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(hFile.Get(), &size) || size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) > kMaxIniFileSize) {
    return false;
  }
  lpText->assign(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD cbRead = 0;
  if (!lpText->empty() &&
      (!ReadFile(hFile.Get(), lpText->data(), static_cast<DWORD>(lpText->size()), &cbRead, nullptr) ||
       cbRead != lpText->size())) {
    return false;
  }
  return IsIniText(*lpText);
}

// The value's text in Tavrin.ini, or false.
bool FindPortableValue(LPCSTR lpszName, std::string* lpValue) noexcept {
  char szPath[MAX_PATH] = {};
  if (!GetPortableSettingsPath(szPath, sizeof szPath)) return false;
  std::string text;
  bool bMissing = false;
  if (!ReadWholeFile(szPath, &text, &bMissing)) return false;
  std::string_view value;
  if (!FindIniValue(text, kPortableSettingsSection, lpszName, &value)) return false;
  lpValue->assign(value);
  return true;
}

bool WriteWholeFile(LPCSTR lpszPath, const std::string& text) noexcept {
  char szTemporary[MAX_PATH] = {};
  if (!SafeCopy(szTemporary, lpszPath) || !SafeAppend(szTemporary, kTemporarySuffix)) return false;
  {
    UniqueFile hFile(CreateFileA(szTemporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!hFile) return false;
    DWORD cbWritten = 0;
    const bool bWritten =
        WriteFile(hFile.Get(), text.data(), static_cast<DWORD>(text.size()), &cbWritten, nullptr) &&
        cbWritten == text.size() && FlushFileBuffers(hFile.Get());
    if (!bWritten) {
      hFile.Reset();
      (void)DeleteFileA(szTemporary);
      return false;
    }
  }
  // A read-only Tavrin.ini refuses the move: the user has fixed the settings.
  if (!MoveFileExA(szTemporary, lpszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    (void)DeleteFileA(szTemporary);
    return false;
  }
  return true;
}

int WritePortableSettings(const SETTING_VALUE* lpValues, std::size_t cValues) noexcept {
  char szPath[MAX_PATH] = {};
  if (!GetPortableSettingsPath(szPath, sizeof szPath)) return 0;
  std::string text;
  bool bMissing = false;
  // A file that is there but cannot be read as ours is left as it is, not replaced.
  if (!ReadWholeFile(szPath, &text, &bMissing) && !bMissing) return 0;
  if (bMissing) text.clear();
  const std::string before = text;
  int iResult = 1;
  for (std::size_t i = 0; i < cValues; ++i) {
    const SETTING_VALUE& stValue = lpValues[i];
    char szNumber[16] = {};
    std::string_view value;
    if (stValue.dwType == REG_DWORD) {
      (void)SafeFormat(szNumber, sizeof szNumber, "%lu", static_cast<unsigned long>(stValue.dwValue));
      value = szNumber;
    } else if (stValue.lpszText != nullptr) {
      value = std::string_view(stValue.lpszText, stValue.cbRegistryData != 0
                                                      ? BoundedLength(stValue.lpszText, stValue.cbRegistryData)
                                                      : std::char_traits<char>::length(stValue.lpszText));
    }
    if (!SetIniValue(&text, kPortableSettingsSection, stValue.lpszName, value)) iResult = 0;
  }
  // Nothing changed: the file, perhaps on a slow stick, is not written again.
  if (text == before && !bMissing) return iResult;
  return WriteWholeFile(szPath, text) ? iResult : 0;
}

int WriteRegistrySettings(const SETTING_VALUE* lpValues, std::size_t cValues) noexcept {
  HKEY hRaw = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                      &hRaw, nullptr) != ERROR_SUCCESS) {
    return 0;
  }
  UniqueRegKey hKey(hRaw);
  int iResult = 1;
  for (std::size_t i = 0; i < cValues; ++i) {
    const SETTING_VALUE& stValue = lpValues[i];
    LONG lResult = ERROR_INVALID_PARAMETER;
    if (stValue.dwType == REG_DWORD) {
      lResult = RegSetValueExA(hKey.Get(), stValue.lpszName, 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&stValue.dwValue), sizeof stValue.dwValue);
    } else if (stValue.lpszText != nullptr) {
      const DWORD cbData = stValue.cbRegistryData != 0
                               ? stValue.cbRegistryData
                               : static_cast<DWORD>(std::char_traits<char>::length(stValue.lpszText) + 1);
      lResult = RegSetValueExA(hKey.Get(), stValue.lpszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(stValue.lpszText),
                               cbData);
    }
    if (lResult != ERROR_SUCCESS) iResult = 0;
  }
  return iResult;
}

}  // namespace

bool GetPortableSettingsPath(char* lpszPath, std::size_t cbPath) noexcept {
  char szModule[MAX_PATH] = {};
  const DWORD cchModule = GetModuleFileNameA(nullptr, szModule, MAX_PATH);
  // A cut module path names no folder.
  if (cchModule == 0 || cchModule >= MAX_PATH) return false;
  return GetModuleFolder(szModule, lpszPath, cbPath) && lpszPath[0] != '\0' &&
         SafeAppend(lpszPath, cbPath, kPortableSettingsFile);
}

bool IsPortableSettings() noexcept {
  char szPath[MAX_PATH] = {};
  if (!GetPortableSettingsPath(szPath, sizeof szPath)) return false;
  const DWORD dwAttributes = GetFileAttributesA(szPath);
  return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int ReadSettingDword(LPCSTR lpszName, DWORD* lpdwValue) noexcept {
  if (IsPortableSettings()) {
    std::string text;
    std::uint32_t dwValue = 0;
    if (!FindPortableValue(lpszName, &text) || !ParseIniNumber(text, &dwValue)) return 0;
    *lpdwValue = dwValue;
    return 1;
  }
  HKEY hRaw = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &hRaw) != ERROR_SUCCESS) return 0;
  UniqueRegKey hKey(hRaw);
  DWORD dwType = 0;
  DWORD dwValue = 0;
  DWORD cbValue = sizeof dwValue;
  if (RegQueryValueExA(hKey.Get(), lpszName, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cbValue) !=
          ERROR_SUCCESS ||
      cbValue != sizeof dwValue || (dwType != REG_DWORD && dwType != REG_BINARY)) {
    return 0;
  }
  *lpdwValue = dwValue;
  return 1;
}

int ReadSettingString(LPCSTR lpszName, LPSTR lpszValue, std::size_t cbValue) noexcept {
  if (cbValue == 0) return 0;
  lpszValue[0] = '\0';
  if (IsPortableSettings()) {
    std::string text;
    if (!FindPortableValue(lpszName, &text) || !SafeCopy(lpszValue, cbValue, text)) {
      lpszValue[0] = '\0';
      return 0;
    }
    return 1;
  }
  HKEY hRaw = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &hRaw) != ERROR_SUCCESS) return 0;
  UniqueRegKey hKey(hRaw);
  DWORD dwType = 0;
  DWORD cbRead = static_cast<DWORD>(cbValue);
  if (RegQueryValueExA(hKey.Get(), lpszName, nullptr, &dwType, reinterpret_cast<BYTE*>(lpszValue), &cbRead) !=
          ERROR_SUCCESS ||
      (dwType != REG_SZ && dwType != REG_EXPAND_SZ)) {
    lpszValue[0] = '\0';
    return 0;
  }
  // The value may lack its terminator: a text that fills the buffer without one is cut.
  if (BoundedLength(lpszValue, cbRead) >= cbValue) {
    lpszValue[0] = '\0';
    return 0;
  }
  if (cbRead < cbValue) lpszValue[cbRead] = '\0';
  return 1;
}

int WriteSettings(const SETTING_VALUE* lpValues, std::size_t cValues) noexcept {
  return IsPortableSettings() ? WritePortableSettings(lpValues, cValues) : WriteRegistrySettings(lpValues, cValues);
}

int WriteSettingDword(LPCSTR lpszName, DWORD dwValue) noexcept {
  const SETTING_VALUE stValue{lpszName, REG_DWORD, dwValue, nullptr, 0};
  return WriteSettings(&stValue, 1);
}
