// Data files built byte by byte, the record store's system-call table swapped for one that
// fails on request and records its message boxes, and a fixture that owns a temporary file.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "store/data.h"
#include "store/win/records.h"
#include "store/win/records_seam.h"

namespace records_test {

using Bytes = std::vector<std::uint8_t>;

struct Rec {
  std::string name;
  Bytes data;
  std::uint32_t vk = 'A';
  std::uint32_t modifiers = MOD_CONTROL | MOD_ALT;
  std::string iconFile = std::string();
  std::int32_t iconIndex = -103;
};

inline HOTKEY_RECORD FixedPart(const Rec& r) {
  HOTKEY_RECORD fixed{};
  std::memcpy(fixed.szDescription, r.name.data(), std::min(r.name.size(), sizeof fixed.szDescription - 1));
  fixed.bEnabled = 1;
  std::memcpy(fixed.szIconFile, r.iconFile.data(), std::min(r.iconFile.size(), sizeof fixed.szIconFile - 1));
  fixed.iIconIndex = r.iconIndex;
  fixed.uModifiers = r.modifiers;
  fixed.uVirtualKey = r.vk;
  fixed.guidActionType = Guid{0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
  fixed.dwActionDataSize = static_cast<std::uint32_t>(r.data.size());
  return fixed;
}

inline Bytes RecordBytes(const Rec& r) {
  const HOTKEY_RECORD fixed = FixedPart(r);
  const auto* p = reinterpret_cast<const std::uint8_t*>(&fixed);
  Bytes b(p, p + sizeof fixed);
  b.insert(b.end(), r.data.begin(), r.data.end());
  return b;
}

inline void PutDword(Bytes* b, std::size_t offset, std::uint32_t v) { std::memcpy(b->data() + offset, &v, 4); }
inline std::uint32_t GetDword(const Bytes& b, std::size_t offset) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + offset, 4);
  return v;
}
inline constexpr std::size_t kCountAt = offsetof(DATAFILE_HEADER, dwNumberOfRecords);
inline constexpr std::size_t kSizeAt = offsetof(DATAFILE_HEADER, dwFileSize);
inline constexpr std::size_t kActionSizeAt = offsetof(HOTKEY_RECORD, dwActionDataSize);

// A sound file holding the records.
inline Bytes BuildFile(const std::vector<Rec>& records) {
  const DATAFILE_HEADER header = MakeEmptyHeader();
  const auto* p = reinterpret_cast<const std::uint8_t*>(&header);
  Bytes b(p, p + sizeof header);
  for (const Rec& r : records) {
    const Bytes one = RecordBytes(r);
    b.insert(b.end(), one.begin(), one.end());
  }
  PutDword(&b, kCountAt, static_cast<std::uint32_t>(records.size()));
  PutDword(&b, kSizeAt, static_cast<std::uint32_t>(b.size()));
  return b;
}

inline Bytes Fill(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
  return b;
}

inline bool WriteWholeFile(const std::string& path, const Bytes& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return ok && written == bytes.size();
}

// The executor's way of reading the file: share read and write, the whole file at once.
inline bool ReadWholeFile(const std::string& path, Bytes* out) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(h, nullptr);
  out->assign(size, 0);
  DWORD read = 0;
  const BOOL ok = size == 0 || ReadFile(h, out->data(), size, &read, nullptr);
  CloseHandle(h);
  return ok && read == size;
}

inline Bytes FileBytes(const std::string& path) {
  Bytes b;
  EXPECT_TRUE(ReadWholeFile(path, &b)) << path;
  return b;
}

// The system-call table with failures on request: each counter fails that many next calls.
// Writes and flushes are told apart by the file they go to (the journal, the data file), and
// every one of them is logged in order ("journal write", "data flush", "journal delete" ...).
struct Faults {
  int setEndOfFile = 0;
  int createMapping = 0;
  int mapView = 0;
  int journalCreate = 0;
  // The journal held by another program with no sharing: its creation is refused.
  int journalCreateBusy = 0;
  // A folder that cannot be written to: creating the journal is denied.
  int journalCreateDenied = 0;
  int journalWrite = 0;
  int journalFlush = 0;
  // Journal flushes that succeed before journalFlush starts failing them (1: the journal's own
  // flush passes, the commit's fails).
  int journalFlushesFirst = 0;
  int dataWrite = 0;
  int dataFlush = 0;
  // Another program holding the journal without delete (and write) sharing: its delete, and
  // its reopening for writing, fail with a sharing violation.
  int journalDelete = 0;
  int journalReopen = 0;
  int messages = 0;
  // The waits the store asked for while the journal was held (not slept: counted).
  DWORD sleptMs = 0;
  std::string lastText;
  std::string lastCaption;
  UINT lastFlags = 0;
  std::vector<std::string> log;
  HANDLE journal = INVALID_HANDLE_VALUE;
};
inline Faults g_faults;

inline bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
inline bool Fails(int* counter) {
  if (*counter <= 0) return false;
  --*counter;
  return true;
}
inline HANDLE WINAPI FaultyCreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                                       DWORD flags, HANDLE templ) {
  const bool journal = EndsWith(name, ".journal");
  if (journal && disposition == OPEN_EXISTING && (access & GENERIC_WRITE) && Fails(&g_faults.journalReopen)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  if (journal && disposition == CREATE_ALWAYS && Fails(&g_faults.journalCreateDenied)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  if (journal && disposition == CREATE_ALWAYS && Fails(&g_faults.journalCreateBusy)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  if (journal && (access & GENERIC_WRITE) && Fails(&g_faults.journalCreate)) {
    SetLastError(ERROR_DISK_FULL);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = CreateFileA(name, access, share, sa, disposition, flags, templ);
  if (journal && h != INVALID_HANDLE_VALUE) {
    g_faults.journal = h;
    g_faults.log.push_back((access & GENERIC_WRITE) ? "journal create" : "journal open");
  }
  return h;
}
inline BOOL WINAPI FaultyWriteFile(HANDLE h, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED at) {
  const bool journal = h == g_faults.journal;
  if (h == g_hDataFile || journal) g_faults.log.push_back(journal ? "journal write" : "data write");
  int never = 0;
  if (Fails(journal ? &g_faults.journalWrite : h == g_hDataFile ? &g_faults.dataWrite : &never)) {
    // Half of it reaches the disk, as when the disk fills up on the way.
    DWORD half = 0;
    WriteFile(h, data, size / 2, &half, at);
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return WriteFile(h, data, size, written, at);
}
inline BOOL WINAPI FaultyFlushFileBuffers(HANDLE h) {
  const bool journal = h == g_faults.journal;
  if (h == g_hDataFile || journal) g_faults.log.push_back(journal ? "journal flush" : "data flush");
  if (journal && g_faults.journalFlushesFirst > 0) {
    --g_faults.journalFlushesFirst;
    return FlushFileBuffers(h);
  }
  if (Fails(journal ? &g_faults.journalFlush : &g_faults.dataFlush)) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return FlushFileBuffers(h);
}
inline BOOL WINAPI LoggingCloseHandle(HANDLE h) {
  if (h == g_faults.journal) g_faults.journal = INVALID_HANDLE_VALUE;
  return CloseHandle(h);
}
inline BOOL WINAPI LoggingDeleteFileA(LPCSTR name) {
  if (EndsWith(name, ".journal")) {
    g_faults.log.push_back("journal delete");
    if (Fails(&g_faults.journalDelete)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return FALSE;
    }
  }
  return DeleteFileA(name);
}

inline BOOL WINAPI FaultySetEndOfFile(HANDLE h) {
  if (g_faults.setEndOfFile > 0) {
    --g_faults.setEndOfFile;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return SetEndOfFile(h);
}
inline HANDLE WINAPI FaultyCreateFileMappingA(HANDLE h, LPSECURITY_ATTRIBUTES sa, DWORD protect, DWORD hi, DWORD lo,
                                              LPCSTR name) {
  if (g_faults.createMapping > 0) {
    --g_faults.createMapping;
    SetLastError(ERROR_DISK_FULL);
    return nullptr;
  }
  return CreateFileMappingA(h, sa, protect, hi, lo, name);
}
inline LPVOID WINAPI FaultyMapViewOfFile(HANDLE h, DWORD access, DWORD hi, DWORD lo, SIZE_T size) {
  if (g_faults.mapView > 0) {
    --g_faults.mapView;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return MapViewOfFile(h, access, hi, lo, size);
}
inline void WINAPI CountingSleep(DWORD ms) { g_faults.sleptMs += ms; }
inline int WINAPI RecordingMessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT flags) {
  ++g_faults.messages;
  g_faults.lastText = text ? text : "";
  g_faults.lastCaption = caption ? caption : "";
  g_faults.lastFlags = flags;
  return IDOK;
}

// Owns a data file path in the temporary folder and the store's state around each test.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_faults = Faults{};
    g_stRecordStoreCalls = RecordStoreCalls{&FaultySetEndOfFile,  &FaultyCreateFileMappingA, &FaultyMapViewOfFile,
                                            &RecordingMessageBoxA, &FaultyCreateFileA,        &FaultyWriteFile,
                                            &FaultyFlushFileBuffers, &LoggingCloseHandle,     &LoggingDeleteFileA,
                                            &CountingSleep};
    char folder[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_path = std::string(folder) + "tvr_" + std::to_string(GetCurrentProcessId()) + "_" + info->name() + ".tvr";
    for (char& c : m_path)
      if (c == '/') c = '_';
    DeleteFileA(m_path.c_str());
  }
  void TearDown() override {
    CloseDataFileAndMapping();
    g_stRecordStoreCalls = DefaultRecordStoreCalls();
    DeleteFileA(m_path.c_str());
    DeleteFileA(JournalPath().c_str());
    for (const std::string& copy : DamagedCopies()) DeleteFileA(copy.c_str());
  }

  std::string JournalPath() const { return m_path + ".journal"; }
  bool JournalExists() const { return GetFileAttributesA(JournalPath().c_str()) != INVALID_FILE_ATTRIBUTES; }
  // The copies of a damaged file beside it, oldest name first.
  std::vector<std::string> DamagedCopies() const {
    std::vector<std::string> copies;
    for (int n = 1; n < 10; ++n) {
      std::string name = m_path + ".damaged";
      if (n > 1) {
        name += '.';
        name += std::to_string(n);
      }
      if (GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES) copies.push_back(name);
    }
    return copies;
  }

  // Writes the bytes, opens and maps them as the settings program does at start.
  void OpenBytes(const Bytes& bytes) {
    ASSERT_TRUE(WriteWholeFile(m_path, bytes));
    ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
    ASSERT_EQ(MapDataFile(0), 1);
  }
  // The file as a reader beside the store sees it after a flush.
  Bytes OnDisk() {
    if (g_lpDataFile) {
      EXPECT_EQ(FlushDataFile(), 1);
    }
    return FileBytes(m_path);
  }

  std::string m_path;
};

}  // namespace records_test
