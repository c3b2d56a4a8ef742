// The record store's changes on a data file of RECORDS records, each against what the change
// must do at the least: a memmove of the bytes that must move, in a warm heap block of the
// file's size, plus one remap of a file of the same size (unmap, close the mapping, new
// mapping, new view), measured in the same run. Baseline and store alternate run by run;
// the report gives medians in microseconds.
//
// A second baseline adds what keeping the change safe from a power cut costs at the least,
// whatever the design (DurableFloor): the store's total is compared with it too.
//
// The store's time includes its crash safety. Its system-call table is wrapped by timers,
// so that the journal's part (from the start of the change until the journal is flushed,
// and closing and deleting it afterwards) and the flush of the data file are reported on
// their own beside the total; "rest" is the change itself (moving the bytes, the remap).
//
// Every change is undone again, untimed, between runs, and the file is mapped afresh before
// each timed change (as it is after any change of length), so that no change is timed in a
// view that the one before it has already written.
//
//   records_bench.exe [RECORDS] [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "store/data.h"
#include "store/textutil.h"
#include "store/win/records.h"
#ifndef RECORDS_BENCH_WITHOUT_JOURNAL
#include "store/win/records_seam.h"
#endif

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

// Time spent on the crash safety during one change. The journal's part: everything from the
// start of the change until the journal is flushed (creating it, the checksum, writing it,
// flushing it: the data file is untouched until then), and closing and deleting it at the end.
// The commit: the journal's header spoilt and flushed once the data file is flushed, which makes
// the change survive a power cut that brings the deleted journal back.
struct IoTimes {
  double dStart = 0;      // when the change was called
  double dJournal = 0;
  double dDataFlush = 0;  // flushing the data file
  double dCommit = 0;     // spoiling the journal's header and flushing it
  bool bJournalFlushed = false;
};
IoTimes g_stIo;

#ifndef RECORDS_BENCH_WITHOUT_JOURNAL
HANDLE g_hJournal = INVALID_HANDLE_VALUE;

bool IsJournalName(LPCSTR lpszName) {
  const std::size_t cch = std::strlen(lpszName);
  return cch > 8 && std::strcmp(lpszName + cch - 8, ".journal") == 0;
}

HANDLE WINAPI TimedCreateFileA(LPCSTR lpszName, DWORD dwAccess, DWORD dwShare, LPSECURITY_ATTRIBUTES lpSa,
                               DWORD dwDisposition, DWORD dwFlags, HANDLE hTemplate) {
  HANDLE h = CreateFileA(lpszName, dwAccess, dwShare, lpSa, dwDisposition, dwFlags, hTemplate);
  if (IsJournalName(lpszName)) g_hJournal = h;
  return h;
}
BOOL WINAPI TimedFlushFileBuffers(HANDLE h) {
  const double t0 = Now();
  const BOOL b = FlushFileBuffers(h);
  if (h == g_hJournal && g_stIo.bJournalFlushed) {
    g_stIo.dCommit += Now() - t0;
  } else if (h == g_hJournal) {
    g_stIo.dJournal += Now() - g_stIo.dStart;
    g_stIo.bJournalFlushed = true;
  } else {
    g_stIo.dDataFlush += Now() - t0;
  }
  return b;
}
BOOL WINAPI TimedWriteFile(HANDLE h, LPCVOID lpData, DWORD cb, LPDWORD lpcbWritten, LPOVERLAPPED lpAt) {
  const double t0 = Now();
  const BOOL b = WriteFile(h, lpData, cb, lpcbWritten, lpAt);
  if (h == g_hJournal && g_stIo.bJournalFlushed) g_stIo.dCommit += Now() - t0;
  return b;
}
BOOL WINAPI TimedCloseHandle(HANDLE h) {
  const double t0 = Now();
  const BOOL b = CloseHandle(h);
  if (h == g_hJournal) {
    g_hJournal = INVALID_HANDLE_VALUE;
    g_stIo.dJournal += Now() - t0;
  }
  return b;
}
BOOL WINAPI TimedDeleteFileA(LPCSTR lpszName) {
  const double t0 = Now();
  const BOOL b = DeleteFileA(lpszName);
  if (IsJournalName(lpszName)) g_stIo.dJournal += Now() - t0;
  return b;
}
int WINAPI SilentMessageBoxA(HWND, LPCSTR lpszText, LPCSTR, UINT) {
  std::fprintf(stderr, "store message: %s\n", lpszText);
  return IDOK;
}

void InstallTimers() {
  g_stRecordStoreCalls.pfnCreateFileA = &TimedCreateFileA;
  g_stRecordStoreCalls.pfnFlushFileBuffers = &TimedFlushFileBuffers;
  g_stRecordStoreCalls.pfnWriteFile = &TimedWriteFile;
  g_stRecordStoreCalls.pfnCloseHandle = &TimedCloseHandle;
  g_stRecordStoreCalls.pfnDeleteFileA = &TimedDeleteFileA;
  g_stRecordStoreCalls.pfnMessageBoxA = &SilentMessageBoxA;
}
#else
void InstallTimers() {}
#endif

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

bool WriteBytes(const char* lpszPath, const std::vector<std::uint8_t>& bytes) {
  HANDLE h = CreateFileA(lpszPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD dwWritten = 0;
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &dwWritten, nullptr);
  CloseHandle(h);
  return ok && dwWritten == bytes.size();
}

std::vector<std::uint8_t> BuildBytes(unsigned uRecords) {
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
  return bytes;
}

DWORD OffsetOf(DWORD dwNumber) {
  return static_cast<DWORD>(reinterpret_cast<const std::uint8_t*>(GetRecordByNumber(dwNumber)) - g_lpDataFile);
}

// A scratch file of the data file's size, for the remap of the baseline.
class Scratch {
 public:
  bool Create(const char* lpszPath, DWORD dwSize) {
    m_hFile = CreateFileA(lpszPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE) return false;
    std::vector<std::uint8_t> bytes(dwSize, 0x61);
    DWORD dwWritten = 0;
    return WriteFile(m_hFile, bytes.data(), dwSize, &dwWritten, nullptr) && dwWritten == dwSize && Map();
  }
  ~Scratch() {
    Unmap();
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
  }
  // One remap, timed: what a change of the file's length costs the store at the least.
  double Remap() {
    const double t0 = Now();
    Unmap();
    if (!Map()) return 0.0;
    return Now() - t0;
  }

 private:
  bool Map() {
    m_hMapping = CreateFileMappingA(m_hFile, nullptr, PAGE_READWRITE, 0, 0, nullptr);
    m_lpView = m_hMapping ? MapViewOfFile(m_hMapping, FILE_MAP_WRITE, 0, 0, 0) : nullptr;
    return m_lpView != nullptr;
  }
  void Unmap() {
    if (m_lpView) UnmapViewOfFile(m_lpView);
    if (m_hMapping) CloseHandle(m_hMapping);
    m_lpView = nullptr;
    m_hMapping = nullptr;
  }
  HANDLE m_hFile = INVALID_HANDLE_VALUE;
  HANDLE m_hMapping = nullptr;
  void* m_lpView = nullptr;
};

// What a change that must survive a power cut adds at the least, whatever its design: the
// bytes it overwrites or cuts off go to a file of their own and onto the disk before the
// data file is touched, the data file goes onto the disk once the change is made, and only
// then is that copy given up. Timed on scratch files, with no header, no checksum and no
// retries, from a warm heap block: the store can only be dearer.
class DurableFloor {
 public:
  bool Create(const char* lpszCopyPath, const char* lpszDataPath, DWORD dwSize) {
    SafeCopy(m_szCopyPath, lpszCopyPath);
    m_hData = CreateFileA(lpszDataPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (m_hData == INVALID_HANDLE_VALUE) return false;
    std::vector<std::uint8_t> bytes(dwSize, 0x63);
    DWORD dwWritten = 0;
    return WriteFile(m_hData, bytes.data(), dwSize, &dwWritten, nullptr) && dwWritten == dwSize &&
           FlushFileBuffers(m_hData);
  }
  ~DurableFloor() {
    if (m_hData != INVALID_HANDLE_VALUE) CloseHandle(m_hData);
  }
  // The copy of what the change overwrites: created, written, flushed, closed, deleted.
  double Copy(const void* lpBytes, DWORD cb) {
    const double t0 = Now();
    HANDLE h = CreateFileA(m_szCopyPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0.0;
    DWORD dwWritten = 0;
    const bool bDone = WriteFile(h, lpBytes, cb, &dwWritten, nullptr) && dwWritten == cb && FlushFileBuffers(h);
    CloseHandle(h);
    DeleteFileA(m_szCopyPath);
    return bDone ? Now() - t0 : 0.0;
  }
  // The data file's flush after a change that wrote cb bytes (the write itself is the
  // memmove's part, untimed here).
  double DataFlush(const void* lpBytes, DWORD cb) {
    DWORD dwWritten = 0;
    if (SetFilePointer(m_hData, static_cast<LONG>(kHeaderSize), nullptr, FILE_BEGIN) != kHeaderSize ||
        !WriteFile(m_hData, lpBytes, cb, &dwWritten, nullptr) || dwWritten != cb)
      return 0.0;
    const double t0 = Now();
    return FlushFileBuffers(m_hData) ? Now() - t0 : 0.0;
  }

 private:
  char m_szCopyPath[MAX_PATH] = {};
  HANDLE m_hData = INVALID_HANDLE_VALUE;
};

struct Row {
  std::string name;
  DWORD dwMoved = 0;
  DWORD dwOverwritten = 0;
  std::vector<double> vStore, vJournal, vDataFlush, vCommit, vMemmove, vRemap, vCopy, vFloorFlush;
};

struct Case {
  std::string name;
  // Bytes the change must move or write, for the baseline.
  std::function<DWORD()> fnMoved;
  // Whether the change alters the file's length (the baseline then includes a remap).
  bool bRemaps;
  // Bytes of the old file that the change overwrites or cuts off: what a crash-safe change
  // must keep a copy of on disk before it begins.
  std::function<DWORD()> fnOverwritten;
  // The change itself (timed) and what undoes it (untimed); false on failure.
  std::function<bool()> fnChange;
  std::function<bool()> fnUndo;
  // Untimed, before the change: finding the record by number is not part of it.
  std::function<void()> fnPrepare = [] {};
};

}  // namespace

int main(int argc, char** argv) {
  const unsigned uRecords = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 10000;
  const int iRuns = std::max(5, argc > 2 ? std::atoi(argv[2]) : 11);
  if (uRecords < 3) return 2;
  LARGE_INTEGER liFrequency;
  QueryPerformanceFrequency(&liFrequency);
  g_dTicksPerMicrosecond = static_cast<double>(liFrequency.QuadPart) / 1e6;
  InstallTimers();

  char szFolder[MAX_PATH];
  char szPath[MAX_PATH];
  char szScratch[MAX_PATH];
  char szFloorCopy[MAX_PATH];
  char szFloorData[MAX_PATH];
  const unsigned long ulPid = GetCurrentProcessId();
  if (!GetTempPathA(MAX_PATH, szFolder) ||
      !SafeFormat(szPath, sizeof szPath, "%srecords_bench_%lu.tvr", szFolder, ulPid) ||
      !SafeFormat(szScratch, sizeof szScratch, "%srecords_bench_%lu.tmp", szFolder, ulPid) ||
      !SafeFormat(szFloorCopy, sizeof szFloorCopy, "%srecords_bench_%lu.copy", szFolder, ulPid) ||
      !SafeFormat(szFloorData, sizeof szFloorData, "%srecords_bench_%lu.data", szFolder, ulPid))
    return 2;
  const std::vector<std::uint8_t> bytes = BuildBytes(uRecords);
  if (!WriteBytes(szPath, bytes) || !OpenDataFile(szPath) || !MapDataFile(0)) {
    std::fprintf(stderr, "cannot build %s\n", szPath);
    return 1;
  }
  const DWORD dwFileSize = GetDataFileSize();
  Scratch stScratch;
  if (!stScratch.Create(szScratch, dwFileSize)) return 2;
  DurableFloor stFloor;
  if (!stFloor.Create(szFloorCopy, szFloorData, dwFileSize + 65536)) return 2;
  // The baseline's block, written once so that its pages are there.
  std::vector<std::uint8_t> heap(bytes);
  heap.resize(dwFileSize + 65536, 0x5A);

  const DWORD dwMiddle = uRecords / 2;
  const DWORD dwLast = uRecords - 1;
  std::vector<std::uint8_t> data(400, 0x42);
  const HOTKEY_RECORD stAdded = MakeFixed(uRecords, 40);
  HOTKEY_RECORD stDeleted{};
  std::vector<std::uint8_t> deletedData;
  DWORD dwOldSize = 0;
  int iRename = 0;
  HOTKEY_RECORD* lpRenamed = nullptr;

  auto tailBehind = [](DWORD dwNumber) {
    const HOTKEY_RECORD* lp = GetRecordByNumber(dwNumber);
    return GetDataFileSize() - OffsetOf(dwNumber) - 560 - lp->dwActionDataSize;
  };
  // From the record's action data, or from the record itself, to the end of the file.
  auto fromData = [](DWORD dwNumber) { return GetDataFileSize() - OffsetOf(dwNumber) - 560; };
  auto fromRecord = [](DWORD dwNumber) { return GetDataFileSize() - OffsetOf(dwNumber); };
  // The record a change is made in, found by number before the timer starts (the caller's
  // lookup is not part of the change).
  HOTKEY_RECORD* lpTarget = nullptr;
  auto find = [&](DWORD dwNumber) {
    return [&, dwNumber] {
      lpTarget = GetRecordByNumber(dwNumber);
      dwOldSize = lpTarget->dwActionDataSize;
    };
  };
  auto resize = [&](int iDelta) {
    return SetObjectDataInFile(lpTarget, data.data(), static_cast<DWORD>(static_cast<int>(dwOldSize) + iDelta)) == 1;
  };
  auto unresize = [&](DWORD dwNumber) { return SetObjectDataInFile(GetRecordByNumber(dwNumber), data.data(), dwOldSize) == 1; };
  // Deleting a record and putting it back (as the last record: the order of the records does
  // not matter to the timings, only their sizes).
  auto remove = [&]() {
    stDeleted = *lpTarget;
    const std::uint8_t* lpData = GetRecordActionData(lpTarget);
    deletedData.assign(lpData, lpData + lpTarget->dwActionDataSize);
    return DeleteRecord(lpTarget) == 1;
  };
  auto putBack = [&]() { return AddNewObjectToFile(&stDeleted, deletedData.data()) != nullptr; };
  // A record as the sheet's OK writes it: renamed, other keys, its data iDelta bytes longer.
  HOTKEY_RECORD stKept{};
  std::vector<std::uint8_t> keptData;
  DWORD dwKept = 0;
  auto keep = [&](DWORD dwNumber) {
    return [&, dwNumber] {
      dwKept = dwNumber;
      const HOTKEY_RECORD* lp = GetRecordByNumber(dwNumber);
      stKept = *lp;
      keptData.assign(GetRecordActionData(lp), GetRecordActionData(lp) + lp->dwActionDataSize);
      dwOldSize = lp->dwActionDataSize;
    };
  };
  auto replaceWhole = [&](int iDelta) {
    HOTKEY_RECORD stNew = stKept;
    SafeFormat(stNew.szDescription, sizeof stNew.szDescription, "Changed %d", ++iRename);
    stNew.uVirtualKey = 'Q';
    stNew.dwActionDataSize = static_cast<DWORD>(static_cast<int>(dwOldSize) + iDelta);
    const RECORD_EDIT stEdit = ReplaceRecordEdit(dwKept, &stNew, data.data());
    return ApplyRecordEdits(&stEdit, 1) == 1;
  };
  auto replaceBack = [&](DWORD dwNumber) {
    const RECORD_EDIT stEdit = ReplaceRecordEdit(dwNumber, &stKept, keptData.data());
    return ApplyRecordEdits(&stEdit, 1) == 1;
  };

  // The header's record count and size are all an append overwrites.
  std::vector<Case> cases = {
      {"append (600 bytes)", [] { return DWORD{600}; }, true, [] { return DWORD{8}; },
       [&] { return AddNewObjectToFile(&stAdded, data.data()) != nullptr; },
       [&] { return DeleteRecord(GetRecordByNumber(uRecords)) == 1; }},
      {"rename middle record", [] { return DWORD{256}; }, false, [] { return DWORD{256}; },
       [&] {
         char szName[64];
         SafeFormat(szName, sizeof szName, "Renamed %d", ++iRename);
         return SetDescription(lpRenamed, szName) == 1;
       },
       [] { return true; }, [&] { lpRenamed = GetRecordByNumber(dwMiddle); }},
      {"resize first +16", [&] { return tailBehind(0); }, true, [&] { return fromData(0); }, [&] { return resize(16); }, [&] { return unresize(0); },
       find(0)},
      {"resize first -3", [&] { return tailBehind(0); }, true, [&] { return fromData(0); }, [&] { return resize(-3); }, [&] { return unresize(0); },
       find(0)},
      {"resize middle +16", [&] { return tailBehind(dwMiddle); }, true, [&] { return fromData(dwMiddle); }, [&] { return resize(16); },
       [&] { return unresize(dwMiddle); }, find(dwMiddle)},
      {"resize middle -3", [&] { return tailBehind(dwMiddle); }, true, [&] { return fromData(dwMiddle); }, [&] { return resize(-3); },
       [&] { return unresize(dwMiddle); }, find(dwMiddle)},
      {"resize last +16", [&] { return tailBehind(dwLast); }, true, [&] { return fromData(dwLast); }, [&] { return resize(16); },
       [&] { return unresize(dwLast); }, find(dwLast)},
      {"delete first", [&] { return tailBehind(0); }, true, [&] { return fromRecord(0); }, remove, putBack, find(0)},
      {"delete middle", [&] { return tailBehind(dwMiddle); }, true, [&] { return fromRecord(dwMiddle); }, remove, putBack, find(dwMiddle)},
      {"delete last", [] { return DWORD{0}; }, true, [&] { return fromRecord(dwLast); }, remove, putBack, find(dwLast)},
      // The property sheet's OK: the record replaced whole as one change (ApplyRecordEdits),
      // in place when it keeps its length, moving the records behind it when its data grows.
      {"sheet OK middle, in place", [] { return DWORD{0}; }, false, [&] { return DWORD{560} + GetRecordByNumber(dwMiddle)->dwActionDataSize; },
       [&] { return replaceWhole(0); }, [&] { return replaceBack(dwMiddle); }, keep(dwMiddle)},
      {"sheet OK first, +16", [&] { return tailBehind(0); }, true, [&] { return fromRecord(0); },
       [&] { return replaceWhole(16); }, [&] { return replaceBack(0); }, keep(0)},
  };
  // Record 0 has a 4-byte value: "-3" must shrink something that is there.
  if (GetRecordByNumber(0)->dwActionDataSize < 4) return 2;

  std::vector<Row> rows;
  for (Case& c : cases) {
    Row row;
    row.name = c.name;
    row.dwMoved = c.fnMoved();
    row.dwOverwritten = c.fnOverwritten();
    for (int i = 0; i < iRuns; ++i) {
      // Baseline: the bytes moved in a warm heap block, and one remap.
      const DWORD dwMoved = c.fnMoved();
      double t0 = Now();
      std::memmove(heap.data() + 16, heap.data() + 32, dwMoved);
      row.vMemmove.push_back(Now() - t0);
      row.vRemap.push_back(c.bRemaps ? stScratch.Remap() : 0.0);

      // The store, in a view mapped as after any change of length.
      if (!MapDataFile(0)) return 1;
      c.fnPrepare();
      g_stIo = IoTimes{};
#ifndef RECORDS_BENCH_WITHOUT_JOURNAL
      g_hJournal = INVALID_HANDLE_VALUE;
#endif
      t0 = Now();
      g_stIo.dStart = t0;
      const bool bDone = c.fnChange();
      const double dElapsed = Now() - t0;
      if (!bDone) {
        std::fprintf(stderr, "%s failed\n", c.name.c_str());
        return 1;
      }
      row.vStore.push_back(dElapsed);
      row.vJournal.push_back(g_stIo.dJournal);
      row.vDataFlush.push_back(g_stIo.dDataFlush);
      row.vCommit.push_back(g_stIo.dCommit);
      if (!c.fnUndo()) {
        std::fprintf(stderr, "undoing %s failed\n", c.name.c_str());
        return 1;
      }
      // What keeping the change safe adds at the least, measured once the store has left the
      // file as it was (its disk writes would otherwise fall into the store's next change).
      row.vCopy.push_back(stFloor.Copy(heap.data(), c.fnOverwritten()));
      row.vFloorFlush.push_back(stFloor.DataFlush(heap.data(), std::max<DWORD>(dwMoved, 8)));
    }
    rows.push_back(std::move(row));
  }
  if (GetNumberOfRecords() != uRecords || GetDataFileSize() != dwFileSize) {
    std::fprintf(stderr, "the file did not come back to its size\n");
    return 1;
  }

  std::printf("record store, %u records, %lu bytes, median of %d alternated runs, microseconds\n", uRecords,
              static_cast<unsigned long>(dwFileSize), iRuns);
  std::printf("goal: store <= 2 x (memmove of the bytes that must move + one remap); the store's time\n"
              "includes its crash safety, shown on its own: journal = from the start of the change\n"
              "until the journal is flushed (create, checksum, write, flush), then its close and\n"
              "delete; flush = the data file's flush; commit = the journal's header spoilt and flushed\n"
              "after it (a confirmed change survives a power cut); \"rest\" = store - journal - flush - commit\n\n");
  std::printf("%-26s %9s %9s %9s %9s %9s %8s %8s %9s %7s %9s %7s\n", "operation", "moved B", "memmove", "remap",
              "store", "journal", "flush", "commit", "rest", "rest", "goal", "store");
  std::printf("%-26s %9s %9s %9s %9s %9s %8s %8s %9s %7s %9s %7s\n", "", "", "", "", "", "", "", "", "", "goal", "",
              "goal");
  for (const Row& r : rows) {
    const double dMemmove = Median(r.vMemmove);
    const double dRemap = Median(r.vRemap);
    const double dStore = Median(r.vStore);
    const double dJournal = Median(r.vJournal);
    const double dFlush = Median(r.vDataFlush);
    const double dCommit = Median(r.vCommit);
    std::vector<double> vRest;
    for (std::size_t i = 0; i < r.vStore.size(); ++i) {
      vRest.push_back(r.vStore[i] - r.vJournal[i] - r.vDataFlush[i] - r.vCommit[i]);
    }
    const double dRest = Median(vRest);
    const double dGoal = 2 * (dMemmove + dRemap);
    std::printf("%-26s %9lu %9.1f %9.1f %9.1f %9.1f %8.1f %8.1f %9.1f %7s %9.1f %7s\n", r.name.c_str(),
                static_cast<unsigned long>(r.dwMoved), dMemmove, dRemap, dStore, dJournal, dFlush, dCommit, dRest,
                dRest <= dGoal ? "met" : "MISSED", dGoal, dStore <= dGoal ? "met" : "MISSED");
  }

  std::printf("\nthe least that a change which must survive a power cut adds, whatever its design: a copy\n"
              "of the bytes it overwrites or cuts off (\"overwritten B\") written to a file of its own and\n"
              "flushed before the change, the data file flushed after it, then the copy deleted; timed on\n"
              "scratch files from a warm heap block, with no header, checksum or retries.\n"
              "floor = memmove + remap + copy + flush (the least a crash-safe change costs)\n\n");
  std::printf("%-26s %13s %9s %9s %9s %9s %8s %9s %8s\n", "operation", "overwritten B", "copy", "flush", "floor", "store",
              "commit", "store /", "within");
  std::printf("%-26s %13s %9s %9s %9s %9s %8s %9s %8s\n", "", "", "", "", "", "", "", "floor", "2x");
  for (const Row& r : rows) {
    const double dFloor = Median(r.vMemmove) + Median(r.vRemap) + Median(r.vCopy) + Median(r.vFloorFlush);
    const double dStore = Median(r.vStore);
    std::printf("%-26s %13lu %9.1f %9.1f %9.1f %9.1f %8.1f %8.2fx %8s\n", r.name.c_str(),
                static_cast<unsigned long>(r.dwOverwritten), Median(r.vCopy), Median(r.vFloorFlush), dFloor, dStore,
                Median(r.vCommit), dFloor > 0 ? dStore / dFloor : 0.0, dStore <= 2 * dFloor ? "yes" : "NO");
  }

  // Deleting every other record of the file (1,000 of 2,000 on a 2,000-record file): one by
  // one from the last to the first, and as one change. Once each, on a fresh copy of the file.
  std::vector<DWORD> vNumbers;
  for (DWORD n = 0; n < uRecords; n += 2) vNumbers.push_back(n);
  CloseDataFileAndMapping();
  double dOneByOne = 0;
  double dAtOnce = 0;
  for (int iWay = 0; iWay < 2; ++iWay) {
    if (!WriteBytes(szPath, bytes) || !OpenDataFile(szPath) || !MapDataFile(0)) return 1;
    const double t0 = Now();
    if (iWay == 0) {
      for (auto it = vNumbers.rbegin(); it != vNumbers.rend(); ++it) {
        if (!DeleteRecord(GetRecordByNumber(*it))) return 1;
      }
      dOneByOne = Now() - t0;
    } else {
#ifndef RECORDS_BENCH_WITHOUT_JOURNAL
      if (DeleteRecords(vNumbers.data(), static_cast<DWORD>(vNumbers.size())) != vNumbers.size()) return 1;
#else
      for (auto it = vNumbers.rbegin(); it != vNumbers.rend(); ++it) {
        if (!DeleteRecord(GetRecordByNumber(*it))) return 1;
      }
#endif
      dAtOnce = Now() - t0;
    }
    if (GetNumberOfRecords() != uRecords - vNumbers.size()) return 1;
    CloseDataFileAndMapping();
  }
  std::printf("\ndeleting %zu of %u records: one by one (last first) %.1f ms, as one change (DeleteRecords) %.1f ms\n",
              vNumbers.size(), uRecords, dOneByOne / 1000, dAtOnce / 1000);
  DeleteFileA(szPath);
  return 0;
}
