// Append, rename, resize and delete on a data file of many records, each against a memmove
// of the bytes the operation must move (in a heap block of the file's size) and against one
// remap of the file (unmap, new mapping, new view). Medians of many runs, in microseconds.
//
//   records_bench.exe [RECORDS] [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "store/data.h"
#include "store/textutil.h"
#include "store/win/records.h"

namespace {

double g_dTicksPerMicrosecond = 1.0;

double Now() {
  LARGE_INTEGER li;
  QueryPerformanceCounter(&li);
  return static_cast<double>(li.QuadPart) / g_dTicksPerMicrosecond;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

HOTKEY_RECORD MakeFixed(unsigned uNumber, DWORD dwDataSize) {
  HOTKEY_RECORD fixed{};
  SafeFormat(fixed.szDescription, sizeof fixed.szDescription, "Shortcut number %u", uNumber);
  fixed.bEnabled = 1;
  fixed.iIconIndex = -103;
  fixed.uModifiers = MOD_CONTROL | MOD_ALT;
  fixed.uVirtualKey = 'A' + uNumber % 26;
  fixed.dwActionDataSize = dwDataSize;
  return fixed;
}

// Typical action data: a 4-byte action value for most types, a path for some.
DWORD DataSizeOf(unsigned uNumber) { return uNumber % 4 == 0 ? 4 + uNumber % 200 : 4; }

bool BuildFile(const char* lpszPath, unsigned uRecords) {
  DeleteFileA(lpszPath);
  if (!OpenDataFile(lpszPath) || !MapDataFile(0)) return false;
  // Built in one go, the way a copy would be, so that the set-up does not take minutes.
  std::vector<std::uint8_t> bytes(kHeaderSize);
  const DATAFILE_HEADER header = MakeEmptyHeader();
  std::memcpy(bytes.data(), &header, sizeof header);
  std::vector<std::uint8_t> data(300, 0x41);
  for (unsigned i = 0; i < uRecords; ++i) {
    const HOTKEY_RECORD fixed = MakeFixed(i, DataSizeOf(i));
    const auto* p = reinterpret_cast<const std::uint8_t*>(&fixed);
    bytes.insert(bytes.end(), p, p + sizeof fixed);
    bytes.insert(bytes.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(DataSizeOf(i)));
  }
  DATAFILE_HEADER* lpHeader = reinterpret_cast<DATAFILE_HEADER*>(bytes.data());
  lpHeader->dwNumberOfRecords = uRecords;
  lpHeader->dwFileSize = static_cast<std::uint32_t>(bytes.size());
  CloseDataFileAndMapping();
  HANDLE h = CreateFileA(lpszPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD dwWritten = 0;
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &dwWritten, nullptr);
  CloseHandle(h);
  return ok && OpenDataFile(lpszPath) && MapDataFile(0);
}

// Bytes from the start of record n to the end of the file.
DWORD TailFrom(DWORD dwNumber) {
  const auto* lp = reinterpret_cast<const std::uint8_t*>(GetRecordByNumber(dwNumber));
  return GetDataFileSize() - static_cast<DWORD>(lp - g_lpDataFile);
}

struct Row {
  const char* lpszName;
  double dOperation;
  double dMemmove;
  double dFreshMove;
};

// The same memmove in a view of a scratch file mapped just before: every page is written for
// the first time, as it is in the view a change of length has just mapped (under Wine each
// first write to a page of a file view costs a fault that is far dearer than the copy).
class FreshView {
 public:
  bool Create(const char* lpszPath, DWORD dwSize) {
    m_hFile = CreateFileA(lpszPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE) return false;
    // Real bytes, written as the data file's are: a file of holes is mapped differently.
    std::vector<std::uint8_t> bytes(dwSize, 0x61);
    DWORD dwWritten = 0;
    m_dwSize = dwSize;
    return WriteFile(m_hFile, bytes.data(), dwSize, &dwWritten, nullptr) && dwWritten == dwSize;
  }
  ~FreshView() {
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
  }
  double Move(DWORD dwBytes, long lShift) {
    HANDLE hMapping = CreateFileMappingA(m_hFile, nullptr, PAGE_READWRITE, 0, 0, nullptr);
    auto* lpView = hMapping ? static_cast<std::uint8_t*>(MapViewOfFile(hMapping, FILE_MAP_WRITE, 0, 0, 0)) : nullptr;
    if (!lpView) {
      if (hMapping) CloseHandle(hMapping);
      return 0.0;
    }
    std::uint8_t* lpFrom = lpView + (lShift < 0 ? -lShift : 0);
    std::uint8_t* lpTo = lpView + (lShift > 0 ? lShift : 0);
    const DWORD dwRoom = m_dwSize - static_cast<DWORD>(lShift < 0 ? -lShift : lShift);
    const double t0 = Now();
    std::memmove(lpTo, lpFrom, std::min(dwBytes, dwRoom));
    const double dElapsed = Now() - t0;
    UnmapViewOfFile(lpView);
    CloseHandle(hMapping);
    return dElapsed;
  }

 private:
  HANDLE m_hFile = INVALID_HANDLE_VALUE;
  DWORD m_dwSize = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const unsigned uRecords = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 10000;
  const int iRuns = argc > 2 ? std::atoi(argv[2]) : 101;
  LARGE_INTEGER liFrequency;
  QueryPerformanceFrequency(&liFrequency);
  g_dTicksPerMicrosecond = static_cast<double>(liFrequency.QuadPart) / 1e6;

  char szFolder[MAX_PATH];
  char szPath[MAX_PATH];
  if (!GetTempPathA(MAX_PATH, szFolder) || !SafeFormat(szPath, sizeof szPath, "%srecords_bench_%lu.tvr", szFolder, GetCurrentProcessId())) return 2;
  if (!BuildFile(szPath, uRecords)) {
    std::fprintf(stderr, "cannot build %s\n", szPath);
    return 1;
  }
  const DWORD dwFileSize = GetDataFileSize();
  char szScratch[MAX_PATH];
  FreshView stFresh;
  if (!SafeFormat(szScratch, sizeof szScratch, "%srecords_bench_%lu.tmp", szFolder, GetCurrentProcessId()) ||
      !stFresh.Create(szScratch, dwFileSize + 65536))
    return 2;
  std::vector<double> vFresh;
  std::vector<std::uint8_t> heap(dwFileSize + 65536, 0x5A);
  const DWORD dwMiddle = uRecords / 2;
  std::vector<double> vOp, vMove;
  std::vector<Row> rows;
  std::vector<std::uint8_t> data(300, 0x42);

  // One remap: what every change of the file's length costs on top of its moves.
  vOp.clear();
  for (int i = 0; i < iRuns; ++i) {
    const double t0 = Now();
    if (!MapDataFile(0)) return 1;
    vOp.push_back(Now() - t0);
  }
  const double dRemap = Median(vOp);

  // Append (then the record is deleted again, untimed, so that every run meets the same file).
  vOp.clear();
  vMove.clear();
  for (int i = 0; i < iRuns; ++i) {
    const HOTKEY_RECORD fixed = MakeFixed(uRecords, 40);
    double t0 = Now();
    HOTKEY_RECORD* lp = AddNewObjectToFile(&fixed, data.data());
    vOp.push_back(Now() - t0);
    if (!lp || !DeleteRecord(GetRecordByNumber(uRecords))) return 1;
    t0 = Now();
    std::memcpy(heap.data() + dwFileSize, &fixed, sizeof fixed);
    std::memcpy(heap.data() + dwFileSize + sizeof fixed, data.data(), 40);
    vMove.push_back(Now() - t0);
  }
  vFresh.clear();
  for (int i = 0; i < iRuns; ++i) vFresh.push_back(stFresh.Move(600, 0));
  rows.push_back({"append (600 bytes)", Median(vOp), Median(vMove), Median(vFresh)});

  // Rename the middle record as the list does it: find it by number, set the name.
  vOp.clear();
  vMove.clear();
  for (int i = 0; i < iRuns; ++i) {
    char szName[64];
    SafeFormat(szName, sizeof szName, "Renamed %d", i);
    double t0 = Now();
    if (!SetDescription(GetRecordByNumber(dwMiddle), szName)) return 1;
    vOp.push_back(Now() - t0);
    t0 = Now();
    std::memset(heap.data() + 256, 0, 256);
    std::memcpy(heap.data() + 256, szName, std::strlen(szName));
    vMove.push_back(Now() - t0);
  }
  vFresh.clear();
  for (int i = 0; i < iRuns; ++i) vFresh.push_back(stFresh.Move(256, 0));
  rows.push_back({"rename middle record", Median(vOp), Median(vMove), Median(vFresh)});

  // Resize: grow the first record's action data by 16 bytes and shrink it back; the whole
  // file behind it moves each time. Likewise for the middle record.
  for (const DWORD dwWhich : {DWORD{0}, dwMiddle}) {
    std::vector<double> vGrow, vShrink, vMoveGrow;
    const DWORD dwOld = GetRecordByNumber(dwWhich)->dwActionDataSize;
    for (int i = 0; i < iRuns; ++i) {
      const DWORD dwTail = TailFrom(dwWhich) - 560 - dwOld;
      double t0 = Now();
      if (!SetObjectDataInFile(GetRecordByNumber(dwWhich), data.data(), dwOld + 16)) return 1;
      vGrow.push_back(Now() - t0);
      t0 = Now();
      if (!SetObjectDataInFile(GetRecordByNumber(dwWhich), data.data(), dwOld)) return 1;
      vShrink.push_back(Now() - t0);
      t0 = Now();
      std::memmove(heap.data() + 16, heap.data(), dwTail);
      vMoveGrow.push_back(Now() - t0);
    }
    const DWORD dwTail = TailFrom(dwWhich) - 560 - dwOld;
    vFresh.clear();
    for (int i = 0; i < iRuns; ++i) vFresh.push_back(stFresh.Move(dwTail, 16));
    const double dFreshGrow = Median(vFresh);
    vFresh.clear();
    for (int i = 0; i < iRuns; ++i) vFresh.push_back(stFresh.Move(dwTail, -16));
    rows.push_back({dwWhich == 0 ? "resize first +16" : "resize middle +16", Median(vGrow), Median(vMoveGrow), dFreshGrow});
    rows.push_back({dwWhich == 0 ? "resize first -16" : "resize middle -16", Median(vShrink), Median(vMoveGrow),
                    Median(vFresh)});
  }

  // Delete the first and the middle record (an append of the same size puts the count back).
  for (const DWORD dwWhich : {DWORD{0}, dwMiddle}) {
    vOp.clear();
    vMove.clear();
    for (int i = 0; i < iRuns; ++i) {
      HOTKEY_RECORD* lp = GetRecordByNumber(dwWhich);
      const DWORD dwSize = 560 + lp->dwActionDataSize;
      const DWORD dwTail = TailFrom(dwWhich) - dwSize;
      const HOTKEY_RECORD fixed = *lp;
      double t0 = Now();
      if (!DeleteRecord(lp)) return 1;
      vOp.push_back(Now() - t0);
      if (!AddNewObjectToFile(&fixed, data.data())) return 1;
      t0 = Now();
      std::memmove(heap.data(), heap.data() + dwSize, dwTail);
      vMove.push_back(Now() - t0);
    }
    const DWORD dwSize = 560 + GetRecordByNumber(dwWhich)->dwActionDataSize;
    const DWORD dwTail = TailFrom(dwWhich) - dwSize;
    vFresh.clear();
    for (int i = 0; i < iRuns; ++i) vFresh.push_back(stFresh.Move(dwTail, -static_cast<long>(dwSize)));
    rows.push_back({dwWhich == 0 ? "delete first" : "delete middle", Median(vOp), Median(vMove), Median(vFresh)});
  }

  std::printf("record store, %u records, %lu bytes, median of %d runs, microseconds\n", uRecords,
              static_cast<unsigned long>(dwFileSize), iRuns);
  std::printf("one remap (unmap, map the whole file again): %.1f\n\n", dRemap);
  std::printf("goal: store <= 2 x memmove + one remap; memmove in a warm heap block, and the same\n"
              "memmove in a view mapped just before (first touch of every page, as after a remap)\n\n");
  std::printf("%-22s %10s %10s %10s %8s %12s %8s\n", "operation", "store", "memmove", "2x+remap", "goal",
              "fresh view", "goal");
  for (const Row& r : rows) {
    const double dGoal = 2 * r.dMemmove + dRemap;
    const double dFreshGoal = 2 * r.dFreshMove + dRemap;
    std::printf("%-22s %10.1f %10.1f %10.1f %8s %12.1f %8s\n", r.lpszName, r.dOperation, r.dMemmove, dGoal,
                r.dOperation <= dGoal ? "met" : "MISSED", r.dFreshMove, r.dOperation <= dFreshGoal ? "met" : "MISSED");
  }
  CloseDataFileAndMapping();
  DeleteFileA(szPath);
  return 0;
}
