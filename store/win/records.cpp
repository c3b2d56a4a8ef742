// The data file, its mapping, and the operations that change the file's length.
//
// Three offsets describe the open file: the length of the view (the file's length when it
// was mapped), and the end and count of the records that lie wholly inside it, found by the
// same walk the executor makes over its copy. On a sound file the end equals dwFileSize and
// the length of the file. On a damaged one (records lying about their lengths, a count past
// the end) only the records that lie wholly inside are seen, and the first change writes a
// header that describes exactly them, so that no change ever writes past the view.
#include "store/win/records.h"

#include <cstring>

#include "store/win/records_seam.h"

HANDLE g_hDataFile = nullptr;
HANDLE g_hDataFileMapping = nullptr;
std::uint8_t* g_lpDataFile = nullptr;

RecordStoreCalls DefaultRecordStoreCalls() noexcept {
  return RecordStoreCalls{&::SetEndOfFile, &::CreateFileMappingA, &::MapViewOfFile, &::MessageBoxA};
}

RecordStoreCalls g_stRecordStoreCalls = DefaultRecordStoreCalls();

namespace {

DWORD gs_dwViewSize = 0;     // bytes mapped at g_lpDataFile
DWORD gs_dwRecordsEnd = 0;   // end of the last record that lies wholly inside the view
DWORD gs_dwRecordCount = 0;  // number of those records

constexpr DWORD kHeader = static_cast<DWORD>(kHeaderSize);
constexpr DWORD kFixed = static_cast<DWORD>(kRecordFixedSize);

void ShowStoreMessage(const char* lpszText, const char* lpszCaption, UINT uExtraFlags) {
  g_stRecordStoreCalls.pfnMessageBoxA(nullptr, lpszText, lpszCaption, MB_OK | MB_ICONSTOP | uExtraFlags);
}

// Told while the main window is up: task-modal, so that the user answers it before going on.
void ReportChangeFailure() {
  const char* lpszText = g_lpDataFile ? kDataFileChangeFailedText : kDataFileLostText;
  ShowStoreMessage(lpszText, kDataFileChangeFailedCaption, MB_TASKMODAL);
}

DWORD ReadDword(const std::uint8_t* lpAt) {
  DWORD dw;
  std::memcpy(&dw, lpAt, sizeof(dw));
  return dw;
}

void WriteDword(std::uint8_t* lpAt, DWORD dw) { std::memcpy(lpAt, &dw, sizeof(dw)); }

constexpr DWORD kCountOffset = static_cast<DWORD>(offsetof(DATAFILE_HEADER, dwNumberOfRecords));
constexpr DWORD kFileSizeOffset = static_cast<DWORD>(offsetof(DATAFILE_HEADER, dwFileSize));
constexpr DWORD kActionSizeOffset = static_cast<DWORD>(offsetof(HOTKEY_RECORD, dwActionDataSize));

void ScanRecords() {
  RecordWalker walker(g_lpDataFile, gs_dwViewSize);
  DWORD dwCount = 0;
  RecordView view;
  while (walker.Next(&view)) ++dwCount;
  gs_dwRecordCount = dwCount;
  gs_dwRecordsEnd = dwCount ? static_cast<DWORD>(walker.Offset()) : kHeader;
}

void ReleaseView() {
  if (g_lpDataFile) UnmapViewOfFile(g_lpDataFile);
  if (g_hDataFileMapping) CloseHandle(g_hDataFileMapping);
  g_lpDataFile = nullptr;
  g_hDataFileMapping = nullptr;
  gs_dwViewSize = 0;
  gs_dwRecordsEnd = 0;
  gs_dwRecordCount = 0;
}

bool GetFileLength(DWORD* lpdwLength) {
  LARGE_INTEGER li;
  if (!GetFileSizeEx(g_hDataFile, &li) || li.QuadPart < 0 || li.QuadPart > MAXDWORD) return false;
  *lpdwLength = static_cast<DWORD>(li.QuadPart);
  return true;
}

bool SetFileLength(DWORD dwLength) {
  LARGE_INTEGER li;
  li.QuadPart = dwLength;
  return SetFilePointerEx(g_hDataFile, li, nullptr, FILE_BEGIN) && g_stRecordStoreCalls.pfnSetEndOfFile(g_hDataFile);
}

// Maps dwLength bytes of the file (0: all of it). A length beyond the file's end grows the
// file, which the system allows while an older view is still mapped: growing never needs to
// give up the view the program works in until the new one exists.
bool MapLength(DWORD dwLength, HANDLE* lphMapping, std::uint8_t** lplpView, DWORD* lpdwViewSize) {
  DWORD dwFileLength = 0;
  HANDLE hMapping = g_stRecordStoreCalls.pfnCreateFileMappingA(g_hDataFile, nullptr, PAGE_READWRITE, 0, dwLength, nullptr);
  if (!hMapping) return false;
  void* lpView = g_stRecordStoreCalls.pfnMapViewOfFile(hMapping, FILE_MAP_WRITE, 0, 0, 0);
  // A view that does not reach the length asked for would lose what is written behind the
  // file's end: taken as a failure like any other.
  if (!lpView || !GetFileLength(&dwFileLength) || dwFileLength < dwLength) {
    if (lpView) UnmapViewOfFile(lpView);
    CloseHandle(hMapping);
    return false;
  }
  *lphMapping = hMapping;
  *lplpView = static_cast<std::uint8_t*>(lpView);
  *lpdwViewSize = dwLength ? dwLength : dwFileLength;
  return true;
}

bool MapWholeFile() {
  HANDLE hMapping = nullptr;
  std::uint8_t* lpView = nullptr;
  DWORD dwViewSize = 0;
  if (!MapLength(0, &hMapping, &lpView, &dwViewSize)) return false;
  g_hDataFileMapping = hMapping;
  g_lpDataFile = lpView;
  gs_dwViewSize = dwViewSize;
  ScanRecords();
  return true;
}

// Cuts the file to dwLength (no view may be mapped while a file is cut) and maps it again.
// The records' end and count are kept: the caller has already written what the cut file holds.
enum class CutResult { Done, NotCut, Lost };
CutResult CutAndRemap(DWORD dwLength) {
  const DWORD dwEnd = gs_dwRecordsEnd;
  const DWORD dwCount = gs_dwRecordCount;
  const DWORD dwOldLength = gs_dwViewSize;
  ReleaseView();
  const bool bCut = SetFileLength(dwLength);
  if (!MapWholeFile()) return CutResult::Lost;
  gs_dwRecordsEnd = dwEnd;
  gs_dwRecordCount = dwCount;
  if (bCut && gs_dwViewSize == dwLength) return CutResult::Done;
  // Not cut: the whole old length is mapped again, so the change can be taken back.
  if (gs_dwViewSize >= dwOldLength) return CutResult::NotCut;
  // Cut somewhere else: keep what the records need, or give up the view rather than read
  // past it.
  if (gs_dwViewSize >= dwEnd) return CutResult::Done;
  ReleaseView();
  return CutResult::Lost;
}

// Grows the file to dwLength and moves to a view of the new length; on failure the old view
// stays and the file keeps (or gets back) its old length.
bool Grow(DWORD dwLength) {
  const DWORD dwOldLength = gs_dwViewSize;
  HANDLE hMapping = nullptr;
  std::uint8_t* lpView = nullptr;
  DWORD dwViewSize = 0;
  if (!MapLength(dwLength, &hMapping, &lpView, &dwViewSize)) {
    DWORD dwNow = 0;
    // The mapping may have grown the file before the view failed: give the bytes back.
    if (GetFileLength(&dwNow) && dwNow != dwOldLength) CutAndRemap(dwOldLength);
    return false;
  }
  UnmapViewOfFile(g_lpDataFile);
  CloseHandle(g_hDataFileMapping);
  g_hDataFileMapping = hMapping;
  g_lpDataFile = lpView;
  gs_dwViewSize = dwViewSize;
  return true;
}

// Offset of a record of the view, found by walking from the first record; false when the
// address is not the start of one.
bool FindRecordOffset(const HOTKEY_RECORD* lpRecord, DWORD* lpdwOffset) {
  if (!g_lpDataFile || !lpRecord) return false;
  const auto* lpAt = reinterpret_cast<const std::uint8_t*>(lpRecord);
  if (lpAt < g_lpDataFile + kHeader || lpAt >= g_lpDataFile + gs_dwRecordsEnd) return false;
  const auto dwWanted = static_cast<DWORD>(lpAt - g_lpDataFile);
  RecordWalker walker(g_lpDataFile, gs_dwRecordsEnd);
  RecordView view;
  while (walker.Next(&view)) {
    if (view.offset == dwWanted) {
      *lpdwOffset = dwWanted;
      return true;
    }
    if (view.offset > dwWanted) break;
  }
  return false;
}

// One change of the file's length: dwRemoved bytes at dwOffset give way to dwInserted new
// bytes (lpFirst, then lpSecond), everything behind moves, and the header follows.
struct Splice {
  DWORD dwOffset = 0;
  DWORD dwRemoved = 0;
  DWORD dwInserted = 0;
  const void* lpFirst = nullptr;
  DWORD cbFirst = 0;
  const void* lpSecond = nullptr;
  DWORD cbSecond = 0;
  int iCountChange = 0;
  DWORD dwSizeFieldOffset = 0;  // a dwActionDataSize to set to cbFirst, 0 for none
};

struct HeapCopy {
  void* lp = nullptr;
  ~HeapCopy() {
    if (lp) HeapFree(GetProcessHeap(), 0, lp);
  }
};

void WriteSplice(const Splice& stSplice, DWORD dwNewEnd, DWORD dwNewCount) {
  std::uint8_t* const lpView = g_lpDataFile;
  const DWORD dwTail = gs_dwRecordsEnd - stSplice.dwOffset - stSplice.dwRemoved;
  if (dwTail && stSplice.dwInserted != stSplice.dwRemoved)
    std::memmove(lpView + stSplice.dwOffset + stSplice.dwInserted, lpView + stSplice.dwOffset + stSplice.dwRemoved, dwTail);
  if (stSplice.cbFirst) std::memcpy(lpView + stSplice.dwOffset, stSplice.lpFirst, stSplice.cbFirst);
  if (stSplice.cbSecond) std::memcpy(lpView + stSplice.dwOffset + stSplice.cbFirst, stSplice.lpSecond, stSplice.cbSecond);
  if (stSplice.dwSizeFieldOffset) WriteDword(lpView + stSplice.dwSizeFieldOffset, stSplice.cbFirst);
  // The header last: a reader of the file never counts a record whose bytes are not there.
  WriteDword(lpView + kCountOffset, dwNewCount);
  WriteDword(lpView + kFileSizeOffset, dwNewEnd);
  gs_dwRecordsEnd = dwNewEnd;
  gs_dwRecordCount = dwNewCount;
}

// Undoes WriteSplice in a view of the old length: the tail back in place, the removed bytes
// and the header as they were.
void UndoSplice(const Splice& stSplice, const void* lpRemoved, DWORD dwOldEnd, DWORD dwOldCount,
                DWORD dwOldHeaderCount, DWORD dwOldHeaderSize) {
  std::uint8_t* const lpView = g_lpDataFile;
  const DWORD dwTail = dwOldEnd - stSplice.dwOffset - stSplice.dwRemoved;
  if (dwTail && stSplice.dwInserted != stSplice.dwRemoved)
    std::memmove(lpView + stSplice.dwOffset + stSplice.dwRemoved, lpView + stSplice.dwOffset + stSplice.dwInserted, dwTail);
  if (stSplice.dwRemoved) std::memcpy(lpView + stSplice.dwOffset, lpRemoved, stSplice.dwRemoved);
  // A replaced action data block took the place of exactly the removed bytes.
  if (stSplice.dwSizeFieldOffset) WriteDword(lpView + stSplice.dwSizeFieldOffset, stSplice.dwRemoved);
  WriteDword(lpView + kCountOffset, dwOldHeaderCount);
  WriteDword(lpView + kFileSizeOffset, dwOldHeaderSize);
  gs_dwRecordsEnd = dwOldEnd;
  gs_dwRecordCount = dwOldCount;
}

bool IsInsideView(const void* lp, DWORD cb) {
  const auto* lpAt = static_cast<const std::uint8_t*>(lp);
  return cb && lpAt < g_lpDataFile + gs_dwViewSize && lpAt + cb > g_lpDataFile;
}

bool ApplySplice(const Splice& stSplice) {
  if (!g_lpDataFile) {
    ReportChangeFailure();
    return false;
  }
  // New bytes taken from the file itself (a record copied from another one) would move with
  // the tail or vanish with the old view: they are copied out first.
  if (IsInsideView(stSplice.lpFirst, stSplice.cbFirst) || IsInsideView(stSplice.lpSecond, stSplice.cbSecond)) {
    HeapCopy stSource;
    stSource.lp = HeapAlloc(GetProcessHeap(), 0, std::size_t{stSplice.cbFirst} + stSplice.cbSecond);
    if (!stSource.lp) {
      ReportChangeFailure();
      return false;
    }
    auto* lpCopy = static_cast<std::uint8_t*>(stSource.lp);
    if (stSplice.cbFirst) std::memcpy(lpCopy, stSplice.lpFirst, stSplice.cbFirst);
    if (stSplice.cbSecond) std::memcpy(lpCopy + stSplice.cbFirst, stSplice.lpSecond, stSplice.cbSecond);
    Splice stOwn = stSplice;
    stOwn.lpFirst = lpCopy;
    stOwn.lpSecond = lpCopy + stSplice.cbFirst;
    return ApplySplice(stOwn);
  }
  const DWORD dwOldEnd = gs_dwRecordsEnd;
  const DWORD dwOldCount = gs_dwRecordCount;
  const std::uint64_t qwNewEnd = std::uint64_t{dwOldEnd} - stSplice.dwRemoved + stSplice.dwInserted;
  if (qwNewEnd > MAXDWORD) {
    ReportChangeFailure();
    return false;
  }
  const auto dwNewEnd = static_cast<DWORD>(qwNewEnd);
  const auto dwNewCount = static_cast<DWORD>(static_cast<int>(dwOldCount) + stSplice.iCountChange);

  if (dwNewEnd > gs_dwViewSize) {
    if (!Grow(dwNewEnd)) {
      ReportChangeFailure();
      return false;
    }
    WriteSplice(stSplice, dwNewEnd, dwNewCount);
    return true;
  }
  if (dwNewEnd == gs_dwViewSize) {
    WriteSplice(stSplice, dwNewEnd, dwNewCount);
    return true;
  }

  // The file gets shorter: the bytes move down inside the old view, then the file is cut.
  // Should the cut fail, the removed bytes are needed to put the file back as it was.
  HeapCopy stRemoved;
  if (stSplice.dwRemoved) {
    stRemoved.lp = HeapAlloc(GetProcessHeap(), 0, stSplice.dwRemoved);
    if (!stRemoved.lp) {
      ReportChangeFailure();
      return false;
    }
    std::memcpy(stRemoved.lp, g_lpDataFile + stSplice.dwOffset, stSplice.dwRemoved);
  }
  const DWORD dwOldHeaderCount = ReadDword(g_lpDataFile + kCountOffset);
  const DWORD dwOldHeaderSize = ReadDword(g_lpDataFile + kFileSizeOffset);
  WriteSplice(stSplice, dwNewEnd, dwNewCount);
  switch (CutAndRemap(dwNewEnd)) {
    case CutResult::Done:
      return true;
    case CutResult::NotCut:
      UndoSplice(stSplice, stRemoved.lp, dwOldEnd, dwOldCount, dwOldHeaderCount, dwOldHeaderSize);
      ReportChangeFailure();
      return false;
    case CutResult::Lost:
      break;
  }
  ReportChangeFailure();
  return false;
}

}  // namespace

int OpenDataFile(const char* lpszPath) {
  if (!lpszPath) return 0;
  CloseDataFileAndMapping();
  HANDLE hFile = CreateFileA(lpszPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return 0;
  g_hDataFile = hFile;

  DWORD dwLength = 0;
  bool bAccepted = false;
  if (GetFileLength(&dwLength) && dwLength == 0) {
    const DATAFILE_HEADER stHeader = MakeEmptyHeader();
    DWORD dwWritten = 0;
    if (WriteFile(hFile, &stHeader, kHeader, &dwWritten, nullptr) && dwWritten == kHeader) return 1;
    // A header that did not fit on the disk is taken back: the file stays empty.
    SetFileLength(0);
  } else if (dwLength != 0) {
    std::uint8_t abyHeader[kHeaderSize];
    DWORD dwRead = 0;
    bAccepted = ReadFile(hFile, abyHeader, kHeader, &dwRead, nullptr) && dwRead == kHeader &&
                IsAcceptedDataFile(abyHeader, dwRead);
  }
  if (bAccepted) return 1;
  CloseHandle(hFile);
  g_hDataFile = nullptr;
  ShowStoreMessage(kDataFileRefusedText, kDataFileRefusedText, 0);
  return 0;
}

int MapDataFile(DWORD dwSize) {
  ReleaseView();
  if (!g_hDataFile) return 0;
  if (dwSize && !SetFileLength(dwSize)) return 0;
  // The file handle stays open on failure: the program still holds the file for writing,
  // and CloseDataFileAndMapping closes it.
  return MapWholeFile() ? 1 : 0;
}

int CloseDataFileAndMapping() {
  ReleaseView();
  if (g_hDataFile) CloseHandle(g_hDataFile);
  g_hDataFile = nullptr;
  return 1;
}

int FlushDataFile() { return g_lpDataFile && FlushViewOfFile(g_lpDataFile, 0) ? 1 : 0; }

DWORD GetNumberOfRecords() { return g_lpDataFile ? gs_dwRecordCount : 0; }

DWORD GetDataFileSize() { return g_lpDataFile ? gs_dwRecordsEnd : 0; }

HOTKEY_RECORD* GetRecordByNumber(DWORD dwNumber) {
  if (!g_lpDataFile || dwNumber >= gs_dwRecordCount) return nullptr;
  RecordView view;
  if (!FindRecord(g_lpDataFile, gs_dwRecordsEnd, dwNumber, &view)) return nullptr;
  return reinterpret_cast<HOTKEY_RECORD*>(g_lpDataFile + view.offset);
}

HOTKEY_RECORD* GetNextRecord(const HOTKEY_RECORD* lpRecord) {
  if (!g_lpDataFile || !lpRecord) return nullptr;
  const auto* lpAt = reinterpret_cast<const std::uint8_t*>(lpRecord);
  if (lpAt < g_lpDataFile + kHeader || lpAt >= g_lpDataFile + gs_dwRecordsEnd) return nullptr;
  const auto dwOffset = static_cast<DWORD>(lpAt - g_lpDataFile);
  if (gs_dwRecordsEnd - dwOffset < kFixed) return nullptr;
  // Compared by what is left behind each part, so that a damaged length cannot wrap.
  DWORD dwLeft = gs_dwRecordsEnd - dwOffset - kFixed;
  const DWORD dwSize = ReadDword(lpAt + kActionSizeOffset);
  if (dwSize >= dwLeft || dwLeft - dwSize < kFixed) return nullptr;
  const DWORD dwNext = dwOffset + kFixed + dwSize;
  dwLeft -= dwSize + kFixed;
  if (ReadDword(g_lpDataFile + dwNext + kActionSizeOffset) > dwLeft) return nullptr;
  return reinterpret_cast<HOTKEY_RECORD*>(g_lpDataFile + dwNext);
}

int GetRecordNumber(const HOTKEY_RECORD* lpRecord) {
  DWORD dwOffset = 0;
  if (!FindRecordOffset(lpRecord, &dwOffset)) return -1;
  RecordWalker walker(g_lpDataFile, gs_dwRecordsEnd);
  RecordView view;
  while (walker.Next(&view))
    if (view.offset == dwOffset) return static_cast<int>(view.dwNumber);
  return -1;
}

HOTKEY_RECORD* AddNewObjectToFile(const HOTKEY_RECORD* lpFixedPart, const void* lpActionData) {
  if (!lpFixedPart) return nullptr;
  const DWORD dwSize = lpFixedPart->dwActionDataSize;
  if (dwSize && !lpActionData) return nullptr;
  if (dwSize > MAXDWORD - kFixed) {
    ReportChangeFailure();
    return nullptr;
  }
  const DWORD dwOffset = gs_dwRecordsEnd;
  Splice stSplice;
  stSplice.dwOffset = dwOffset;
  stSplice.dwInserted = kFixed + dwSize;
  stSplice.lpFirst = lpFixedPart;
  stSplice.cbFirst = kFixed;
  stSplice.lpSecond = lpActionData;
  stSplice.cbSecond = dwSize;
  stSplice.iCountChange = 1;
  if (!ApplySplice(stSplice)) return nullptr;
  return reinterpret_cast<HOTKEY_RECORD*>(g_lpDataFile + dwOffset);
}

int SetObjectDataInFile(HOTKEY_RECORD* lpRecord, const void* lpData, DWORD dwSize) {
  DWORD dwOffset = 0;
  if (!g_lpDataFile) {
    ReportChangeFailure();
    return 0;
  }
  if ((dwSize && !lpData) || !FindRecordOffset(lpRecord, &dwOffset)) return 0;
  Splice stSplice;
  stSplice.dwOffset = dwOffset + kFixed;
  stSplice.dwRemoved = ReadDword(g_lpDataFile + dwOffset + kActionSizeOffset);
  stSplice.dwInserted = dwSize;
  stSplice.lpFirst = lpData;
  stSplice.cbFirst = dwSize;
  stSplice.dwSizeFieldOffset = dwOffset + kActionSizeOffset;
  return ApplySplice(stSplice) ? 1 : 0;
}

int DeleteRecord(HOTKEY_RECORD* lpRecord) {
  DWORD dwOffset = 0;
  if (!g_lpDataFile) {
    ReportChangeFailure();
    return 0;
  }
  if (!FindRecordOffset(lpRecord, &dwOffset)) return 0;
  Splice stSplice;
  stSplice.dwOffset = dwOffset;
  stSplice.dwRemoved = kFixed + ReadDword(g_lpDataFile + dwOffset + kActionSizeOffset);
  stSplice.iCountChange = -1;
  return ApplySplice(stSplice) ? 1 : 0;
}

std::uint8_t* GetRecordActionData(HOTKEY_RECORD* lpRecord) {
  return lpRecord ? reinterpret_cast<std::uint8_t*>(lpRecord) + kFixed : nullptr;
}

const std::uint8_t* GetRecordActionData(const HOTKEY_RECORD* lpRecord) {
  return lpRecord ? reinterpret_cast<const std::uint8_t*>(lpRecord) + kFixed : nullptr;
}
