#include <algorithm>

#include "driver.h"
#include "internal.h"

namespace e2e {
namespace internal {

// An empty name stays empty, because a lone backslash would mean the root of the current drive.
std::string WithBackslash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

std::string EnvironmentValue(const char* name) {
  char buffer[MAX_PATH * 2];
  const DWORD n = GetEnvironmentVariableA(name, buffer, static_cast<DWORD>(sizeof(buffer)));
  // On success n leaves out the terminating null; when the buffer is too small, n is the size
  // needed and the buffer holds nothing usable. An unset variable and an overlong one both read as
  // empty.
  if (n == 0 || n >= sizeof(buffer)) return {};
  return std::string(buffer, n);
}

}  // namespace internal

using internal::ScopedHandle;
using internal::WithBackslash;

std::string TestFolder() {
  char szModule[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, szModule, MAX_PATH);
  // A result of MAX_PATH means that the path was cut off.
  if (n == 0 || n >= MAX_PATH) return {};
  std::string path(szModule, n);
  // The + 1 keeps the backslash: in "C:\b\tests\t.exe" the last one is at index 10, so 11
  // characters remain, "C:\b\tests\".
  return path.substr(0, path.rfind('\\') + 1);
}

std::string ProductFolder() {
  // Test programs live in <build>\tests\, the product in <build>\bin\.
  const std::string tests = TestFolder();
  char szFull[MAX_PATH];
  // The ".." is resolved as text, so "C:\b\tests\..\bin" becomes "C:\b\bin" whether or not that
  // folder exists.
  const DWORD n = GetFullPathNameA((tests + "..\\bin").c_str(), MAX_PATH, szFull, nullptr);
  if (n == 0 || n >= MAX_PATH) return {};
  return WithBackslash(szFull);
}

std::string LogFolder() {
  std::string folder = internal::EnvironmentValue("TAVRIN_TEST_LOG_DIR");
  if (folder.empty()) return TestFolder();
  // The result is not checked because the folder may well exist already. Only the last level is
  // created, not missing parents.
  CreateDirectoryA(folder.c_str(), nullptr);
  return WithBackslash(folder);
}

namespace {

// Wide calls on the "\\?\" form: a test may have made a tree deeper than MAX_PATH, which
// the ANSI calls cannot even name.
void DeleteTreeW(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE hFind = FindFirstFileW((folder + L"*").c_str(), &data);
  if (hFind != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      // Following "." or ".." would recurse into this folder again or climb out of it.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteTreeW(path + L"\\");
      } else {
        // DeleteFileW refuses a read-only file, so the attribute is cleared first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(hFind, &data));
    // The search must be closed before the folder is removed, since an open search handle keeps
    // the directory in use.
    FindClose(hFind);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

bool DeleteFolder(const std::string& folder) {
  char szFull[MAX_PATH];
  // A "\\?\" path is taken literally, so relative parts and forward slashes have to be resolved
  // before the prefix goes on.
  const DWORD n = GetFullPathNameA(WithBackslash(folder).c_str(), MAX_PATH, szFull, nullptr);
  if (n == 0 || n >= MAX_PATH) return false;
  const int wn = MultiByteToWideChar(CP_ACP, 0, szFull, static_cast<int>(n), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wn > 0 ? wn : 0), L'\0');
  if (wn > 0) MultiByteToWideChar(CP_ACP, 0, szFull, static_cast<int>(n), wide.data(), wn);
  DeleteTreeW(L"\\\\?\\" + wide);
  // Success is judged by what is left on disk, so a folder that never existed also counts as
  // deleted.
  return GetFileAttributesA(szFull) == INVALID_FILE_ATTRIBUTES;
}

std::string MakeFreshFolder(const std::string& name) {
  std::string root = internal::EnvironmentValue("TAVRIN_E2E_WORK_DIR");
  if (root.empty()) {
    char szTemp[MAX_PATH];
    const DWORD n = GetTempPathA(MAX_PATH, szTemp);
    if (n == 0 || n >= MAX_PATH) return {};
    root = std::string(szTemp, n) + "tavrin-e2e";
  }
  root = WithBackslash(root);
  CreateDirectoryA(root.c_str(), nullptr);
  const std::string folder = root + name + "\\";
  DeleteFolder(folder);
  // Creation fails when the old folder is still there, so a test gets an empty string rather than
  // a folder with leftovers.
  if (!CreateDirectoryA(folder.c_str(), nullptr)) return {};
  return folder;
}

bool CopyFolderFiles(const std::string& fromFolder, const std::string& toFolder) {
  const std::string from = WithBackslash(fromFolder);
  const std::string to = WithBackslash(toFolder);
  bool ok = true;
  for (const std::string& name : ListFiles(from)) {
    // The copy stands to the left of && so that it still runs after an earlier failure; FALSE lets
    // it replace an existing file.
    ok = CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE) && ok;
  }
  return ok;
}

bool CopyProductFiles(const std::vector<std::string>& names, const std::string& toFolder) {
  const std::string from = ProductFolder();
  const std::string to = WithBackslash(toFolder);
  bool ok = !from.empty();
  for (const std::string& name : names) {
    ok = CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE) && ok;
  }
  return ok;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ReadFileBytes(const std::string& path, std::string* out) {
  out->clear();
  // Full sharing lets a test read a file that a running program still holds open, for example a
  // log being written.
  ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  LARGE_INTEGER size;
  // The size limit also keeps the later cast to DWORD from losing bits.
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > 256 * 1024 * 1024) return false;
  out->resize(static_cast<std::size_t>(size.QuadPart));
  DWORD read = 0;
  if (!out->empty() && !ReadFile(file.Get(), out->data(), static_cast<DWORD>(out->size()), &read, nullptr)) {
    return false;
  }
  // A file that shrank after its size was taken gives a short read, which counts as a failure.
  return read == out->size();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  ScopedHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  DWORD written = 0;
  return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

std::vector<std::string> ListFiles(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE hFind = FindFirstFileA((WithBackslash(folder) + "*").c_str(), &data);
  if (hFind == INVALID_HANDLE_VALUE) return names;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(data.cFileName);
  } while (FindNextFileA(hFind, &data));
  FindClose(hFind);
  // The search order depends on the file system; sorting gives tests a stable list to compare
  // with.
  std::sort(names.begin(), names.end());
  return names;
}

std::string SystemFolder() {
  char szFolder[MAX_PATH];
  const UINT n = GetSystemDirectoryA(szFolder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return WithBackslash(std::string(szFolder, n));
}

SystemStandIn::~SystemStandIn() { Restore(); }

bool SystemStandIn::Install(const std::string& standInPath, const std::string& libraryName) {
  Restore();
  const std::string folder = SystemFolder();
  if (folder.empty()) return false;
  m_path = folder + libraryName;
  m_bHadOriginal = ReadFileBytes(m_path, &m_original);
  if (CopyFileA(standInPath.c_str(), m_path.c_str(), FALSE)) return true;
  m_path.clear();
  return false;
}

void SystemStandIn::Restore() {
  if (m_path.empty()) return;
  // The program that loaded the stand-in may still be letting go of it.
  WaitUntil([&] { return m_bHadOriginal ? WriteFileBytes(m_path, m_original) : DeleteFileA(m_path.c_str()) != 0; });
  m_path.clear();
  m_original.clear();
}

}  // namespace e2e
