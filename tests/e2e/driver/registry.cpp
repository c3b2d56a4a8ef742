/*
 * Reads, writes and deletes registry values, opening the key anew for each call so that no handle
 * outlives it and each read sees what other programs have written meanwhile. Reading fails when
 * the key or value is missing or has another type; writing creates the key when needed. Each open
 * asks only for the access right its call uses.
 */
#include <vector>

#include "driver.h"

namespace e2e {
namespace {

// Closes the key on whichever return path is taken. A failed open leaves the handle null, so there
// is nothing to close. Out() does not close a key already held, so use each object for one open
// only.
class ScopedKey {
 public:
  ScopedKey() = default;
  ~ScopedKey() {
    if (m_hKey != nullptr) RegCloseKey(m_hKey);
  }
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
  HKEY* Out() { return &m_hKey; }
  HKEY Get() const { return m_hKey; }

 private:
  HKEY m_hKey = nullptr;
};

}  // namespace

bool RegReadString(HKEY root, const std::string& subKey, const std::string& value, std::string* out) {
  out->clear();
  ScopedKey key;
  if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_QUERY_VALUE, key.Out()) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD size = 0;
  // Without a data buffer this query returns just the type and the size in bytes, so a wrong type
  // is turned away before anything is read.
  if (RegQueryValueExA(key.Get(), value.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return false;
  }
  std::vector<char> buffer(size + 1, '\0');
  if (RegQueryValueExA(key.Get(), value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  // "abc" stored without its null has size 3 in a buffer of 4, so index 3 is set; stored with it,
  // size 4 in a buffer of 5 sets index 4. The other branch keeps the index inside the buffer.
  buffer[size < buffer.size() ? size : buffer.size() - 1] = '\0';  // stored texts may lack it
  *out = buffer.data();
  return true;
}

bool RegReadDword(HKEY root, const std::string& subKey, const std::string& value, DWORD* out) {
  ScopedKey key;
  if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_QUERY_VALUE, key.Out()) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof(data);
  // size goes in as the room available and comes back as the bytes stored. On a failure *out keeps
  // its earlier value, unlike in RegReadString, which clears it.
  if (RegQueryValueExA(key.Get(), value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(data)) {
    return false;
  }
  *out = data;
  return true;
}

bool RegWriteString(HKEY root, const std::string& subKey, const std::string& value, const std::string& data) {
  ScopedKey key;
  // Opens the key if it exists and otherwise creates it, along with missing parent keys.
  if (RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Out(), nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The size of a REG_SZ value includes its null, hence the + 1: "ab" is stored as 3 bytes.
  return RegSetValueExA(key.Get(), value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                        static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
}

bool RegWriteDword(HKEY root, const std::string& subKey, const std::string& value, DWORD data) {
  ScopedKey key;
  if (RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Out(), nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  return RegSetValueExA(key.Get(), value.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                        sizeof(data)) == ERROR_SUCCESS;
}

bool RegDeleteTree(HKEY root, const std::string& subKey) {
  const LSTATUS status = RegDeleteTreeA(root, subKey.c_str());
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return false;
  // RegDeleteTree empties the key; the key itself still has to go.
  const LSTATUS deleted = RegDeleteKeyA(root, subKey.c_str());
  // The tree call may have removed the key already, so not finding it here is success too.
  return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

}  // namespace e2e
