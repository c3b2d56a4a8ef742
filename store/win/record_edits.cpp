// One change of several records (ApplyRecordEdits, and DeleteRecords through it): the edits are
// put in the order the new file has them, checked against the file, and made by the cheapest
// way that keeps the change whole: written in place when every edited record keeps its length,
// as one splice when there is a single edit, and otherwise by writing the file anew from the
// first edited record on, from a journal that holds everything from there to the end.
#include <algorithm>
#include <cstring>

#include "store/win/record_journal.h"
#include "store/win/records.h"
#include "store/win/records_internal.h"
#include "store/win/records_seam.h"

using namespace records_internal;

namespace {

// An edit with where it goes; `uOrder` is its place in the caller's list.
struct PlacedEdit {
  DWORD dwKind;
  DWORD dwNumber;
  const HOTKEY_RECORD* lpFixedPart;
  const void* lpActionData;
  DWORD cbActionData;
  DWORD uOrder;
  DWORD dwOldOffset;  // the old record's offset (replace, delete); for an insert, where it goes
  DWORD cbOld;        // the old record's length (replace, delete)
};

// Inserts at a number go before the record with that number, in the caller's order.
bool ComesBefore(const PlacedEdit& a, const PlacedEdit& b) {
  if (a.dwNumber != b.dwNumber) return a.dwNumber < b.dwNumber;
  const bool bInsertA = a.dwKind == kRecordInsert;
  const bool bInsertB = b.dwKind == kRecordInsert;
  if (bInsertA != bInsertB) return bInsertA;
  return a.uOrder < b.uOrder;
}

std::uint64_t NewLength(const PlacedEdit& stEdit) {
  return stEdit.dwKind == kRecordDelete ? 0 : std::uint64_t{kFixed} + stEdit.cbActionData;
}

// Checks the edits against the file and fills in where each one lies. False for edits that do
// not fit the file.
bool PlaceEdits(const RECORD_EDIT* lpEdits, DWORD cEdits, PlacedEdit* lpPlaced) {
  for (DWORD i = 0; i < cEdits; ++i) {
    const RECORD_EDIT& stEdit = lpEdits[i];
    const bool bNew = stEdit.dwKind == kRecordReplace || stEdit.dwKind == kRecordInsert;
    if (stEdit.dwKind != kRecordDelete && !bNew) return false;
    if (stEdit.dwNumber > gs_dwRecordCount || (stEdit.dwKind != kRecordInsert && stEdit.dwNumber == gs_dwRecordCount)) {
      return false;
    }
    DWORD cbData = 0;
    if (bNew) {
      if (!stEdit.lpFixedPart) return false;
      std::memcpy(&cbData, &stEdit.lpFixedPart->dwActionDataSize, sizeof cbData);
      if ((cbData && !stEdit.lpActionData) || cbData > kMaxDataFileLength - kFixed) return false;
    }
    lpPlaced[i] = PlacedEdit{stEdit.dwKind, stEdit.dwNumber, stEdit.lpFixedPart, stEdit.lpActionData, cbData, i, 0, 0};
  }
  std::sort(lpPlaced, lpPlaced + cEdits, ComesBefore);
  for (DWORD i = 1; i < cEdits; ++i) {
    const PlacedEdit& a = lpPlaced[i - 1];
    const PlacedEdit& b = lpPlaced[i];
    if (a.dwNumber == b.dwNumber && a.dwKind != kRecordInsert && b.dwKind != kRecordInsert) return false;
  }
  // One walk from the first edited record finds every offset.
  RecordWalker walker(g_lpDataFile, gs_dwRecordsEnd);
  RecordView view;
  DWORD i = 0;
  while (i < cEdits && walker.Next(&view)) {
    for (; i < cEdits && lpPlaced[i].dwNumber == view.dwNumber; ++i) {
      lpPlaced[i].dwOldOffset = static_cast<DWORD>(view.offset);
      if (lpPlaced[i].dwKind != kRecordInsert) lpPlaced[i].cbOld = kFixed + view.dwActionDataSize;
    }
  }
  for (; i < cEdits; ++i) {
    if (lpPlaced[i].dwNumber != gs_dwRecordCount) return false;
    lpPlaced[i].dwOldOffset = gs_dwRecordsEnd;
  }
  return true;
}

// New bytes that lie in the view would move or vanish with it: they are copied out first, and
// the edits pointed at the copies.
bool CopyOutOfView(PlacedEdit* lpPlaced, DWORD cEdits, HeapCopy* lpCopy) {
  std::size_t cbNeeded = 0;
  for (DWORD i = 0; i < cEdits; ++i) {
    const PlacedEdit& e = lpPlaced[i];
    if (e.dwKind == kRecordDelete) continue;
    if (IsInsideView(e.lpFixedPart, kFixed)) cbNeeded += kFixed;
    if (IsInsideView(e.lpActionData, e.cbActionData)) cbNeeded += e.cbActionData;
  }
  if (cbNeeded == 0) return true;
  lpCopy->lp = HeapAlloc(GetProcessHeap(), 0, cbNeeded);
  if (!lpCopy->lp) {
    NoteStoreFailure(StoreFailure::NoMemory);
    return false;
  }
  auto* lpAt = static_cast<std::uint8_t*>(lpCopy->lp);
  for (DWORD i = 0; i < cEdits; ++i) {
    PlacedEdit& e = lpPlaced[i];
    if (e.dwKind == kRecordDelete) continue;
    if (IsInsideView(e.lpFixedPart, kFixed)) {
      std::memcpy(lpAt, e.lpFixedPart, kFixed);
      e.lpFixedPart = reinterpret_cast<const HOTKEY_RECORD*>(lpAt);
      lpAt += kFixed;
    }
    if (IsInsideView(e.lpActionData, e.cbActionData)) {
      std::memcpy(lpAt, e.lpActionData, e.cbActionData);
      e.lpActionData = lpAt;
      lpAt += e.cbActionData;
    }
  }
  return true;
}

bool SameBytes(const PlacedEdit& e) {
  const std::uint8_t* lpOld = g_lpDataFile + e.dwOldOffset;
  return std::memcmp(lpOld, e.lpFixedPart, kFixed) == 0 &&
         (e.cbActionData == 0 || std::memcmp(lpOld + kFixed, e.lpActionData, e.cbActionData) == 0);
}

// Every edit replaces a record by one of the same length: the old records go to the journal and
// the new ones are written where they are, while the view stays.
int ReplaceInPlace(const PlacedEdit* lpPlaced, DWORD cEdits) {
  HeapCopy stPieces;
  stPieces.lp = HeapAlloc(GetProcessHeap(), 0, std::size_t{cEdits} * sizeof(JournalPiece));
  auto* lpPieces = static_cast<JournalPiece*>(stPieces.lp);
  if (!lpPieces) {
    NoteStoreFailure(StoreFailure::NoMemory);
    ReportChangeFailure();
    return 0;
  }
  std::size_t cPieces = 0;
  DWORD dwFirst = MAXDWORD;
  for (DWORD i = 0; i < cEdits; ++i) {
    if (SameBytes(lpPlaced[i])) continue;
    lpPieces[cPieces++] = JournalPiece{lpPlaced[i].dwOldOffset, g_lpDataFile + lpPlaced[i].dwOldOffset, lpPlaced[i].cbOld};
    if (lpPlaced[i].dwOldOffset < dwFirst) dwFirst = lpPlaced[i].dwOldOffset;
  }
  if (cPieces == 0) return 1;
  if (!KeepDamagedFileOnce()) {
    ReportChangeFailure();
    return 0;
  }
  OpenJournal stJournal;
  if (!WriteJournal(gs_szJournalPath, gs_dwViewSize, gs_dwViewSize, dwFirst, lpPieces, cPieces, &stJournal)) {
    ReportChangeFailure();
    return 0;
  }
  bool bWritten = true;
  for (DWORD i = 0; bWritten && i < cEdits; ++i) {
    const PlacedEdit& e = lpPlaced[i];
    if (SameBytes(e)) continue;
    bWritten = WriteFileAt(g_hDataFile, e.dwOldOffset, e.lpFixedPart, kFixed) &&
               WriteFileAt(g_hDataFile, e.dwOldOffset + kFixed, e.lpActionData, e.cbActionData);
  }
  if (!bWritten || !FlushStoreFile(g_hDataFile) || !stJournal.Commit(gs_szJournalPath)) {
    UndoFailedChange(&stJournal, true);
    return 0;
  }
  return 1;
}

// One edit: the store's splice, which moves only what lies behind it.
int SpliceOne(const PlacedEdit& e) {
  Splice stSplice;
  stSplice.dwOffset = e.dwOldOffset;
  stSplice.dwRecordOffset = e.dwOldOffset;
  stSplice.dwRemoved = e.cbOld;
  if (e.dwKind != kRecordDelete) {
    stSplice.dwInserted = kFixed + e.cbActionData;
    stSplice.lpFirst = e.lpFixedPart;
    stSplice.cbFirst = kFixed;
    stSplice.lpSecond = e.lpActionData;
    stSplice.cbSecond = e.cbActionData;
  }
  stSplice.iCountChange = e.dwKind == kRecordInsert ? 1 : e.dwKind == kRecordDelete ? -1 : 0;
  return ApplySplice(stSplice) ? 1 : 0;
}

// Writes runs of bytes one after the other from an offset, gathering short ones.
class FileFiller {
 public:
  explicit FileFiller(DWORD dwAt) : m_dwAt(dwAt) {}
  bool Put(const void* lp, DWORD cb) {
    if (cb == 0) return true;
    if (cb <= sizeof s_abyBuffer - m_cbBuffered) {
      std::memcpy(s_abyBuffer + m_cbBuffered, lp, cb);
      m_cbBuffered += cb;
      return true;
    }
    if (!Drain()) return false;
    if (cb <= sizeof s_abyBuffer) return Put(lp, cb);
    if (!WriteFileAt(g_hDataFile, m_dwAt, lp, cb)) return false;
    m_dwAt += cb;
    return true;
  }
  bool Drain() {
    const DWORD cb = m_cbBuffered;
    m_cbBuffered = 0;
    if (!WriteFileAt(g_hDataFile, m_dwAt, s_abyBuffer, cb)) return false;
    m_dwAt += cb;
    return true;
  }

 private:
  // One buffer for the run: its pages, once there, stay (a fresh block faults on every page).
  static std::uint8_t s_abyBuffer[256 * 1024];
  DWORD m_dwAt;
  DWORD m_cbBuffered = 0;
};
std::uint8_t FileFiller::s_abyBuffer[256 * 1024];

// Any mix of edits: the file from the first edited record on is journalled whole and written
// anew, the records that stay taken from the journal's copy of them.
int RewriteFrom(const PlacedEdit* lpPlaced, DWORD cEdits) {
  const DWORD dwFirst = lpPlaced[0].dwOldOffset;
  const DWORD dwOldEnd = gs_dwRecordsEnd;
  const DWORD dwOldLength = gs_dwViewSize;
  std::uint64_t qwNewEnd = dwOldEnd;
  int iCountChange = 0;
  for (DWORD i = 0; i < cEdits; ++i) {
    qwNewEnd = qwNewEnd - lpPlaced[i].cbOld + NewLength(lpPlaced[i]);
    iCountChange += lpPlaced[i].dwKind == kRecordInsert ? 1 : lpPlaced[i].dwKind == kRecordDelete ? -1 : 0;
  }
  if (qwNewEnd > kMaxDataFileLength) {
    NoteStoreFailure(StoreFailure::TooLarge);
    ReportChangeFailure();
    return 0;
  }
  const auto dwNewEnd = static_cast<DWORD>(qwNewEnd);
  const auto dwNewCount = static_cast<DWORD>(static_cast<int>(gs_dwRecordCount) + iCountChange);
  if (!KeepDamagedFileOnce()) {
    ReportChangeFailure();
    return 0;
  }
  const JournalPiece arrPieces[2] = {{kCountOffset, g_lpDataFile + kCountOffset, 8},
                                     {dwFirst, g_lpDataFile + dwFirst, dwOldLength - dwFirst}};
  OpenJournal stJournal;
  if (!WriteJournal(gs_szJournalPath, dwOldLength, dwNewEnd, dwFirst, arrPieces, 2, &stJournal)) {
    ReportChangeFailure();
    return 0;
  }
  if ((dwOldLength > dwFirst && !stJournal.Map())) {
    stJournal.Discard(gs_szJournalPath);
    ReportChangeFailure();
    return 0;
  }
  // A full disk shows here, before a byte of the file has changed.
  if (!MakeRoomForChange(&stJournal, dwOldLength, dwNewEnd)) return 0;
  ReleaseView();
  const std::uint8_t* lpOld = stJournal.PieceBytes(1);
  FileFiller stFiller(dwFirst);
  bool bWritten = true;
  // The records from the first edited one on, in their new order: the old records between two
  // edits stay and are copied from the journal as one run, an edited one comes from the caller.
  DWORD dwAt = dwFirst;  // the first old byte not yet dealt with
  for (DWORD i = 0; bWritten && i <= cEdits; ++i) {
    const DWORD dwUntil = i < cEdits ? lpPlaced[i].dwOldOffset : dwOldEnd;
    bWritten = stFiller.Put(lpOld + (dwAt - dwFirst), dwUntil - dwAt);
    if (i == cEdits) break;
    const PlacedEdit& e = lpPlaced[i];
    if (e.dwKind != kRecordDelete) {
      bWritten = bWritten && stFiller.Put(e.lpFixedPart, kFixed) && stFiller.Put(e.lpActionData, e.cbActionData);
    }
    dwAt = dwUntil + e.cbOld;
  }
  bWritten = bWritten && stFiller.Drain();
  stJournal.Unmap();
  const DWORD arrHeader[2] = {dwNewCount, dwNewEnd};
  bWritten = bWritten && WriteFileAt(g_hDataFile, kCountOffset, arrHeader, sizeof arrHeader) &&
             (dwNewEnd >= dwOldLength || SetFileLength(dwNewEnd));
  if (!bWritten) {
    UndoFailedChange(&stJournal, false);
    return 0;
  }
  if (!MapFile()) {
    if (dwNewEnd > dwOldLength) {
      UndoFailedChange(&stJournal, false);
      return 0;
    }
    // The cut file holds the finished change; without a view the store takes no more.
    if (FlushStoreFile(g_hDataFile)) (void)stJournal.Commit(gs_szJournalPath);
    ReportChangeFailure();
    return 0;
  }
  gs_dwRecordsEnd = dwNewEnd;
  gs_dwRecordCount = dwNewCount;
  if (gs_dwViewSize != dwNewEnd || !FlushStoreFile(g_hDataFile) || !stJournal.Commit(gs_szJournalPath)) {
    UndoFailedChange(&stJournal, false);
    return 0;
  }
  return 1;
}

}  // namespace

int ApplyRecordEdits(const RECORD_EDIT* lpEdits, DWORD cEdits) {
  ResetStoreFailure();
  if (!g_lpDataFile) {
    ReportChangeFailure();
    return 0;
  }
  if (cEdits == 0) return 1;
  if (!lpEdits) return 0;
  HeapCopy stPlaced;
  stPlaced.lp = HeapAlloc(GetProcessHeap(), 0, std::size_t{cEdits} * sizeof(PlacedEdit));
  auto* lpPlaced = static_cast<PlacedEdit*>(stPlaced.lp);
  if (!lpPlaced) {
    NoteStoreFailure(StoreFailure::NoMemory);
    ReportChangeFailure();
    return 0;
  }
  if (!PlaceEdits(lpEdits, cEdits, lpPlaced)) return 0;
  HeapCopy stCopies;
  if (!CopyOutOfView(lpPlaced, cEdits, &stCopies)) {
    ReportChangeFailure();
    return 0;
  }

  bool bAllInPlace = true;
  for (DWORD i = 0; i < cEdits; ++i) {
    bAllInPlace = bAllInPlace && lpPlaced[i].dwKind == kRecordReplace && lpPlaced[i].cbOld == NewLength(lpPlaced[i]);
  }
  if (bAllInPlace) return ReplaceInPlace(lpPlaced, cEdits);
  if (cEdits == 1) return SpliceOne(lpPlaced[0]);
  return RewriteFrom(lpPlaced, cEdits);
}

DWORD DeleteRecords(const DWORD* lpdwNumbers, DWORD cNumbers) {
  if (!g_lpDataFile) {
    ResetStoreFailure();
    ReportChangeFailure();
    return 0;
  }
  if (!lpdwNumbers || !cNumbers || !gs_dwRecordCount) return 0;
  // Which records go (numbers past the last record and repeats passed over): one byte each.
  HeapCopy stMarks;
  stMarks.lp = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, gs_dwRecordCount);
  HeapCopy stEdits;
  stEdits.lp = HeapAlloc(GetProcessHeap(), 0, std::size_t{cNumbers} * sizeof(RECORD_EDIT));
  auto* lpMarks = static_cast<std::uint8_t*>(stMarks.lp);
  auto* lpEdits = static_cast<RECORD_EDIT*>(stEdits.lp);
  if (!lpMarks || !lpEdits) {
    ResetStoreFailure();
    NoteStoreFailure(StoreFailure::NoMemory);
    ReportChangeFailure();
    return 0;
  }
  DWORD dwDeleted = 0;
  for (DWORD i = 0; i < cNumbers; ++i) {
    if (lpdwNumbers[i] < gs_dwRecordCount && !lpMarks[lpdwNumbers[i]]) {
      lpMarks[lpdwNumbers[i]] = 1;
      lpEdits[dwDeleted++] = DeleteRecordEdit(lpdwNumbers[i]);
    }
  }
  if (!dwDeleted) return 0;
  return ApplyRecordEdits(lpEdits, dwDeleted) ? dwDeleted : 0;
}
