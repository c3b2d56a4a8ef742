// The user's changes of the data file: each one made as one store change, and kept, with what
// takes it back, for Undo and Redo until the program closes.
//
// A change is kept as two lists of record edits: the one that takes it back (against the file
// as the change left it: the old records put back where they were, the new ones taken out
// again) and the change itself (against the file as it was before). Undoing applies the first,
// redoing the second, each as one store change; since every record comes back with its own
// bytes and at its own place, the file is then byte for byte what it was.
#include "settings/changes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace {

// The history keeps at least this many changes, and drops the oldest beyond it, or beyond the
// bytes below (an import of thousands of shortcuts keeps them all).
constexpr std::size_t kMostSteps = 200;
constexpr std::size_t kMostBytes = 64 * 1024 * 1024;

constexpr char kHistoryDroppedText[] =
    "The shortcut file was changed by another program since your last change, so your changes can no "
    "longer be undone or redone.";
constexpr char kHistoryDroppedCaption[] = "Tavrin";

// Record edits that own the bytes of their records.
class EditList {
 public:
  void Add(DWORD dwKind, DWORD dwNumber, const HOTKEY_RECORD* lpFixedPart, const void* lpActionData) {
    Item stItem{dwKind, dwNumber, m_bytes.size(), 0, lpFixedPart != nullptr};
    if (lpFixedPart) {
      const auto* lpFixed = reinterpret_cast<const std::uint8_t*>(lpFixedPart);
      std::memcpy(&stItem.cbData, &lpFixedPart->dwActionDataSize, sizeof stItem.cbData);
      m_bytes.insert(m_bytes.end(), lpFixed, lpFixed + sizeof(HOTKEY_RECORD));
      const auto* lpData = static_cast<const std::uint8_t*>(lpActionData);
      if (stItem.cbData && lpData) m_bytes.insert(m_bytes.end(), lpData, lpData + stItem.cbData);
    }
    m_items.push_back(stItem);
  }
  // The edits, pointing into this list's bytes (valid until the next Add).
  [[nodiscard]] std::vector<RECORD_EDIT> Edits() const {
    std::vector<RECORD_EDIT> edits;
    edits.reserve(m_items.size());
    for (const Item& stItem : m_items) {
      const std::uint8_t* lpAt = m_bytes.data() + stItem.at;
      edits.push_back(RECORD_EDIT{stItem.dwKind, stItem.dwNumber,
                                  stItem.bRecord ? reinterpret_cast<const HOTKEY_RECORD*>(lpAt) : nullptr,
                                  stItem.bRecord && stItem.cbData ? lpAt + sizeof(HOTKEY_RECORD) : nullptr});
    }
    return edits;
  }
  [[nodiscard]] std::size_t Bytes() const { return m_bytes.size() + m_items.size() * sizeof(Item); }

 private:
  struct Item {
    DWORD dwKind;
    DWORD dwNumber;
    std::size_t at;
    DWORD cbData;
    bool bRecord;
  };
  std::vector<Item> m_items;
  std::vector<std::uint8_t> m_bytes;
};

struct Step {
  std::string label;
  EditList undo;                // against the file after the change
  EditList redo;                // the change itself, against the file before it
  std::vector<DWORD> afterUndo;  // the records to show selected once it is undone
  std::vector<DWORD> afterRedo;  // and once it is made again
  [[nodiscard]] std::size_t Bytes() const { return undo.Bytes() + redo.Bytes(); }
};

std::vector<Step> gs_undoSteps;  // oldest first
std::vector<Step> gs_redoSteps;  // the next one to redo last
// The file as the last change left it; the history only applies to that file.
DATAFILE_FINGERPRINT gs_stExpected;
bool gs_bExpected = false;

// Whether the edit would give the file other bytes than it has.
bool EditChangesTheFile(const RECORD_EDIT& stEdit) {
  if (stEdit.dwKind != kRecordReplace) return true;
  const HOTKEY_RECORD* lpOld = GetRecordByNumber(stEdit.dwNumber);
  if (!lpOld || !stEdit.lpFixedPart) return true;
  if (std::memcmp(lpOld, stEdit.lpFixedPart, sizeof(HOTKEY_RECORD)) != 0) return true;
  const DWORD cbData = lpOld->dwActionDataSize;
  return cbData != 0 && std::memcmp(GetRecordActionData(lpOld), stEdit.lpActionData, cbData) != 0;
}

// Inserts at one number go before the record with that number, in the caller's order, the
// replace or delete of that record after them (the store's order).
bool ComesBefore(const std::pair<RECORD_EDIT, std::size_t>& a, const std::pair<RECORD_EDIT, std::size_t>& b) {
  if (a.first.dwNumber != b.first.dwNumber) return a.first.dwNumber < b.first.dwNumber;
  const bool bInsertA = a.first.dwKind == kRecordInsert;
  const bool bInsertB = b.first.dwKind == kRecordInsert;
  if (bInsertA != bInsertB) return bInsertA;
  return a.second < b.second;
}

// The step of a change that is about to be made: the edits that take it back, made from the
// records as the file holds them now, and where the records stand before and after it.
// Numbers of records not yet passed move by `iShift` in the file after the change.
bool MakeStep(LPCSTR lpszLabel, const RECORD_EDIT* lpEdits, DWORD cEdits, Step* lpStep) {
  std::vector<std::pair<RECORD_EDIT, std::size_t>> sorted;
  sorted.reserve(cEdits);
  for (DWORD i = 0; i < cEdits; ++i) sorted.emplace_back(lpEdits[i], i);
  std::stable_sort(sorted.begin(), sorted.end(), ComesBefore);
  lpStep->label = lpszLabel ? lpszLabel : "";
  long lShift = 0;
  for (const auto& [stEdit, i] : sorted) {
    const auto dwAfter = static_cast<DWORD>(static_cast<long>(stEdit.dwNumber) + lShift);
    if (stEdit.dwKind == kRecordInsert) {
      lpStep->undo.Add(kRecordDelete, dwAfter, nullptr, nullptr);
      lpStep->afterRedo.push_back(dwAfter);
      ++lShift;
      continue;
    }
    const HOTKEY_RECORD* lpOld = GetRecordByNumber(stEdit.dwNumber);
    if (!lpOld) return false;
    lpStep->undo.Add(stEdit.dwKind == kRecordDelete ? kRecordInsert : kRecordReplace, dwAfter, lpOld,
                     GetRecordActionData(lpOld));
    lpStep->afterUndo.push_back(stEdit.dwNumber);
    if (stEdit.dwKind == kRecordDelete) {
      --lShift;
    } else {
      lpStep->afterRedo.push_back(dwAfter);
    }
  }
  for (DWORD i = 0; i < cEdits; ++i) {
    lpStep->redo.Add(lpEdits[i].dwKind, lpEdits[i].dwNumber, lpEdits[i].lpFixedPart, lpEdits[i].lpActionData);
  }
  return true;
}

void NoteFileAsLeft() { gs_bExpected = GetDataFileFingerprint(&gs_stExpected) != 0; }

// Whether the file is still as the last change left it; when it is not, the history is dropped.
bool HistoryFitsTheFile() {
  if (gs_undoSteps.empty() && gs_redoSteps.empty()) return true;
  DATAFILE_FINGERPRINT stNow;
  if (gs_bExpected && GetDataFileFingerprint(&stNow) && IsSameFingerprint(stNow, gs_stExpected)) return true;
  ForgetChanges();
  return false;
}

void KeepWithinLimits() {
  std::size_t cbAll = 0;
  for (const Step& stStep : gs_undoSteps) cbAll += stStep.Bytes();
  for (const Step& stStep : gs_redoSteps) cbAll += stStep.Bytes();
  std::size_t cDrop = 0;
  while (cDrop < gs_undoSteps.size() && (gs_undoSteps.size() - cDrop > kMostSteps || cbAll > kMostBytes)) {
    cbAll -= gs_undoSteps[cDrop].Bytes();
    ++cDrop;
  }
  gs_undoSteps.erase(gs_undoSteps.begin(), gs_undoSteps.begin() + static_cast<std::ptrdiff_t>(cDrop));
}

// Applies one side of a step; the list then shows the file with `selection` selected, and the
// executor reloads once.
bool ApplyStepSide(const EditList& stSide, const std::vector<DWORD>& selection) {
  const std::vector<RECORD_EDIT> edits = stSide.Edits();
  {
    const BusyScope stBusy;
    if (!ApplyRecordEdits(edits.data(), static_cast<DWORD>(edits.size()))) return false;
  }
  NoteFileAsLeft();
  RefreshListView(selection.empty() ? nullptr : selection.data(), selection.size());
  SetItemStatusbarText();
  EnableToolbarItemItems();
  Send_WM_DATAFILEUPDATED();
  return true;
}

// Undo or Redo asked for on a file that another program changed: said once, nothing applied.
bool CheckBeforeStep() {
  if (HistoryFitsTheFile()) return true;
  MessageBoxA(g_hMainWindow, kHistoryDroppedText, kHistoryDroppedCaption, MB_OK | MB_ICONINFORMATION);
  return false;
}

}  // namespace

int CommitChange(LPCSTR lpszLabel, const RECORD_EDIT* lpEdits, DWORD cEdits, bool* lpbChanged) {
  bool bChanges = false;
  for (DWORD i = 0; i < cEdits && !bChanges; ++i) bChanges = EditChangesTheFile(lpEdits[i]);
  if (lpbChanged) *lpbChanged = false;
  if (!bChanges) return 1;
  // A history that no longer fits the file is of no use to the change made on it now.
  HistoryFitsTheFile();
  Step stStep;
  const bool bKept = MakeStep(lpszLabel, lpEdits, cEdits, &stStep);
  {
    const BusyScope stBusy;
    if (!ApplyRecordEdits(lpEdits, cEdits)) return 0;
  }
  if (lpbChanged) *lpbChanged = true;
  gs_redoSteps.clear();
  if (bKept) {
    gs_undoSteps.push_back(std::move(stStep));
    KeepWithinLimits();
  } else {
    gs_undoSteps.clear();
  }
  NoteFileAsLeft();
  return 1;
}

bool CanUndoChange() { return !gs_undoSteps.empty(); }
bool CanRedoChange() { return !gs_redoSteps.empty(); }
LPCSTR UndoChangeLabel() { return gs_undoSteps.empty() ? "" : gs_undoSteps.back().label.c_str(); }
LPCSTR RedoChangeLabel() { return gs_redoSteps.empty() ? "" : gs_redoSteps.back().label.c_str(); }

int UndoChange() {
  if (gs_undoSteps.empty() || !CheckBeforeStep()) return 0;
  // A failed undo (the store has told the user) leaves the step for another try.
  if (!ApplyStepSide(gs_undoSteps.back().undo, gs_undoSteps.back().afterUndo)) return 0;
  gs_redoSteps.push_back(std::move(gs_undoSteps.back()));
  gs_undoSteps.pop_back();
  return 1;
}

int RedoChange() {
  if (gs_redoSteps.empty() || !CheckBeforeStep()) return 0;
  if (!ApplyStepSide(gs_redoSteps.back().redo, gs_redoSteps.back().afterRedo)) return 0;
  gs_undoSteps.push_back(std::move(gs_redoSteps.back()));
  gs_redoSteps.pop_back();
  return 1;
}

void ForgetChanges() {
  gs_undoSteps.clear();
  gs_redoSteps.clear();
  gs_bExpected = false;
}
