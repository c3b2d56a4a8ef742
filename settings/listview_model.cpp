// The shortcut list's model: record places and images by number, the display order and the
// items shown. The list control asks for every text and state by item (LVN_GETDISPINFO), so
// nothing is copied into it and start-up costs one walk of the file.
#include "settings/listview_model.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "actions/objects.h"
#include "settings/listview_columns.h"
#include "settings/listview_images.h"
#include "settings/settings.h"
#include "store/actiontypes.h"
#include "store/data.h"
#include "store/hotkeys.h"
#include "store/searchtext.h"
#include "store/win/records.h"

namespace {

constexpr std::size_t kTextSize = 260;

// By record number, kept apart so that a start-up touches only what it needs: the places and
// images of every record; the search's texts only once a search is made.
std::vector<DWORD> gs_offsets;        // from the start of the mapped file
std::vector<int> gs_images;
std::vector<std::uint8_t> gs_flags;   // kPinned, kSearchMade
std::vector<std::string> gs_search;   // what the search looks at, folded; empty until then
constexpr std::uint8_t kPinned = 1;   // kept in view during the current search
constexpr std::uint8_t kSearchMade = 2;

std::vector<DWORD> gs_order;    // every record number, in display order
std::vector<DWORD> gs_visible;  // the items: gs_order less what the search hides
std::vector<int> gs_itemOf;     // the item of each record, -1 when hidden
std::string gs_needle;          // the search text, folded; empty: no search

DWORD RecordTotal() { return static_cast<DWORD>(gs_offsets.size()); }

std::vector<const HOTKEY_RECORD*> WalkFile() {
  std::vector<const HOTKEY_RECORD*> records;
  records.reserve(GetNumberOfRecords());
  for (HOTKEY_RECORD* lpRecord = GetRecordByNumber(0); lpRecord; lpRecord = GetNextRecord(lpRecord)) {
    records.push_back(lpRecord);
  }
  return records;
}

DWORD OffsetOf(const HOTKEY_RECORD* lpRecord) {
  return static_cast<DWORD>(reinterpret_cast<const std::uint8_t*>(lpRecord) - g_lpDataFile);
}

void Fold(std::string* lpText) {
  if (!lpText->empty()) CharLowerBuffA(lpText->data(), static_cast<DWORD>(lpText->size()));
}

// Name, keys, action text and target, one a line, folded.
void MakeSearchText(DWORD dwRecord) {
  if (gs_search.size() != gs_offsets.size()) gs_search.resize(gs_offsets.size());
  gs_flags[dwRecord] |= kSearchMade;
  std::string& search = gs_search[dwRecord];
  search.clear();
  const HOTKEY_RECORD* lpRecord = ListModel_Record(dwRecord);
  if (!lpRecord) return;
  char szText[kTextSize];
  for (const ListColumn& stColumn : kListColumns) {
    szText[0] = '\0';
    stColumn.pfnText(lpRecord, szText, sizeof(szText));
    search.append(szText);
    search.push_back('\n');
  }
  const int iType = FindActionType(lpRecord->guidActionType);
  if (iType >= 0) {
    search += ActionTargetText(g_arrActionTypeInfo[iType].layout, GetRecordActionData(lpRecord), lpRecord->dwActionDataSize);
  }
  Fold(&search);
  search.shrink_to_fit();
}

bool Matches(DWORD dwRecord) {
  if (gs_flags[dwRecord] & kPinned) return true;
  if (!(gs_flags[dwRecord] & kSearchMade)) MakeSearchText(dwRecord);
  return ContainsFolded(gs_search[dwRecord], gs_needle);
}


}  // namespace

void ListColumn_Name(const HOTKEY_RECORD* lpRecord, LPSTR lpszText, std::size_t cbText) {
  if (!GetDescription(lpRecord, lpszText, cbText)) lpszText[0] = '\0';
}
void ListColumn_Keys(const HOTKEY_RECORD* lpRecord, LPSTR lpszText, std::size_t cbText) {
  GetHotKeysString(lpRecord, lpszText, cbText);
}
void ListColumn_Action(const HOTKEY_RECORD* lpRecord, LPSTR lpszText, std::size_t cbText) {
  lpszText[0] = '\0';
  GetActionText(lpRecord, lpszText, cbText);
}

void ListModel_Load() {
  const std::vector<const HOTKEY_RECORD*> records = WalkFile();
  gs_images = ListImages_Fill(records);
  gs_images.resize(records.size(), -1);
  gs_offsets.resize(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) gs_offsets[i] = OffsetOf(records[i]);
  gs_flags.assign(records.size(), 0);
  gs_search = {};
  gs_order.resize(records.size());
  std::iota(gs_order.begin(), gs_order.end(), DWORD{0});
  ListModel_Filter();
}

bool ListModel_Relocate() {
  const std::vector<const HOTKEY_RECORD*> records = WalkFile();
  if (records.size() != gs_offsets.size()) return false;
  for (std::size_t i = 0; i < records.size(); ++i) gs_offsets[i] = OffsetOf(records[i]);
  return true;
}

void ListModel_Clear() {
  gs_offsets = {};
  gs_images = {};
  gs_flags = {};
  gs_search = {};
  gs_order = {};
  gs_visible = {};
  gs_itemOf = {};
  gs_needle.clear();
}

DWORD ListModel_RecordCount() { return RecordTotal(); }

HOTKEY_RECORD* ListModel_Record(DWORD dwRecord) {
  if (dwRecord >= gs_offsets.size() || !g_lpDataFile) return nullptr;
  // Checked against the file as it is: should it have changed behind the list's back, a
  // stale place reads no record rather than bytes that are none.
  const DWORD dwOffset = gs_offsets[dwRecord];
  const DWORD dwEnd = GetDataFileSize();
  if (dwOffset < kHeaderSize || dwOffset > dwEnd || dwEnd - dwOffset < sizeof(HOTKEY_RECORD)) return nullptr;
  auto* lpRecord = reinterpret_cast<HOTKEY_RECORD*>(g_lpDataFile + dwOffset);
  if (lpRecord->dwActionDataSize > dwEnd - dwOffset - sizeof(HOTKEY_RECORD)) return nullptr;
  return lpRecord;
}

int ListModel_Image(DWORD dwRecord) { return dwRecord < gs_images.size() ? gs_images[dwRecord] : -1; }

void ListModel_SetImage(DWORD dwRecord, int iImage) {
  if (dwRecord < gs_images.size()) gs_images[dwRecord] = iImage;
}

int ListModel_ItemCount() { return static_cast<int>(gs_visible.size()); }

DWORD ListModel_RecordAt(int iItem) {
  return iItem >= 0 && static_cast<std::size_t>(iItem) < gs_visible.size() ? gs_visible[static_cast<std::size_t>(iItem)]
                                                                             : kNoRecord;
}

int ListModel_ItemOf(DWORD dwRecord) { return dwRecord < gs_itemOf.size() ? gs_itemOf[dwRecord] : -1; }

void ListModel_Append(DWORD dwRecord) {
  const auto Reload = [] {
    ListModel_Load();
    ListModel_Sort();
  };
  // Not the next number: the file changed otherwise too.
  if (dwRecord != RecordTotal()) return Reload();
  gs_offsets.push_back(0);
  if (!ListModel_Relocate()) {
    gs_offsets.pop_back();
    return Reload();
  }
  gs_images.push_back(ListImages_ImageOf(ListModel_Record(dwRecord)));
  gs_flags.push_back(gs_needle.empty() ? 0 : kPinned);
  if (!gs_search.empty()) gs_search.emplace_back();
  gs_order.push_back(dwRecord);
  gs_itemOf.push_back(static_cast<int>(gs_visible.size()));
  gs_visible.push_back(dwRecord);
}

void ListModel_Remove(const std::vector<DWORD>& ascending) {
  if (ascending.empty()) return;
  const auto Deleted = [&](DWORD n) { return std::binary_search(ascending.begin(), ascending.end(), n); };
  const auto Renumbered = [&](DWORD n) {
    return n - static_cast<DWORD>(std::lower_bound(ascending.begin(), ascending.end(), n) - ascending.begin());
  };
  std::vector<DWORD> order;
  order.reserve(gs_order.size());
  for (DWORD n : gs_order) {
    if (!Deleted(n)) order.push_back(Renumbered(n));
  }
  gs_order = std::move(order);
  // Each table keeps the entries of the records that stay, in their order.
  const auto Keep = [&](auto& table) {
    std::size_t iTo = 0;
    for (DWORD n = 0; n < table.size(); ++n) {
      if (!Deleted(n)) table[iTo++] = std::move(table[n]);
    }
    table.resize(iTo);
  };
  Keep(gs_offsets);
  Keep(gs_images);
  Keep(gs_flags);
  if (!gs_search.empty()) Keep(gs_search);
  if (!ListModel_Relocate()) {
    ListModel_Load();
    ListModel_Sort();
    return;
  }
  ListModel_Filter();
}

void ListModel_Changed(DWORD dwRecord) {
  if (dwRecord >= gs_flags.size()) return;
  gs_flags[dwRecord] = static_cast<std::uint8_t>(gs_flags[dwRecord] & ~kSearchMade);
  if (dwRecord < gs_search.size()) gs_search[dwRecord] = {};
  if (!gs_needle.empty()) gs_flags[dwRecord] |= kPinned;
}

void ListModel_Sort() {
  const DWORD cRecords = RecordTotal();
  // The order holds every number once; should it not (a reload went wrong), it starts anew.
  if (gs_order.size() != cRecords) {
    gs_order.resize(cRecords);
    std::iota(gs_order.begin(), gs_order.end(), DWORD{0});
  }
  std::vector<char> enabled(cRecords, 0);
  if (g_stSettings.IsEnabledFirst) {
    for (DWORD n = 0; n < cRecords; ++n) {
      const HOTKEY_RECORD* lpRecord = ListModel_Record(n);
      enabled[n] = lpRecord && GetEnabledState(lpRecord) ? 1 : 0;
    }
  }
  const int iColumn = ListColumnOfSort(g_stSettings.SortMode);
  // Data file order, and nothing to group: the order as it stands.
  if (iColumn < 0 && !g_stSettings.IsEnabledFirst && std::is_sorted(gs_order.begin(), gs_order.end())) {
    ListModel_Filter();
    return;
  }
  // Each record's key made once: a comparison would otherwise make two texts.
  std::vector<std::string> keys;
  if (iColumn >= 0) {
    keys.resize(cRecords);
    char szText[kTextSize];
    for (DWORD n = 0; n < cRecords; ++n) {
      const HOTKEY_RECORD* lpRecord = ListModel_Record(n);
      szText[0] = '\0';
      if (lpRecord) kListColumns[iColumn].pfnText(lpRecord, szText, sizeof(szText));
      keys[n] = szText;
    }
  }
  const bool bEnabledFirst = g_stSettings.IsEnabledFirst != 0;
  const bool bReverse = g_stSettings.IsReverseSort != 0;
  std::stable_sort(gs_order.begin(), gs_order.end(), [&](DWORD a, DWORD b) {
    // The grouping stays as it is when the order is reversed.
    if (bEnabledFirst && enabled[a] != enabled[b]) return enabled[a] > enabled[b];
    if (iColumn < 0) return a < b;
    const int iResult = lstrcmpiA(keys[a].c_str(), keys[b].c_str());
    return bReverse ? iResult > 0 : iResult < 0;
  });
  ListModel_Filter();
}

void ListModel_Filter() {
  gs_visible.clear();
  gs_visible.reserve(gs_order.size());
  gs_itemOf.assign(gs_offsets.size(), -1);
  for (DWORD n : gs_order) {
    if (n >= gs_offsets.size() || (!gs_needle.empty() && !Matches(n))) continue;
    gs_itemOf[n] = static_cast<int>(gs_visible.size());
    gs_visible.push_back(n);
  }
}

void ListModel_SetSearch(const std::string& folded) {
  gs_needle = folded;
  for (std::uint8_t& bFlags : gs_flags) bFlags = static_cast<std::uint8_t>(bFlags & ~kPinned);
}

bool ListModel_Searching() { return !gs_needle.empty(); }

void ListModel_PrepareSearch() {
  for (DWORD n = 0; n < RecordTotal(); ++n) {
    if (!(gs_flags[n] & kSearchMade)) MakeSearchText(n);
  }
}

void ListModel_ColumnText(DWORD dwRecord, int iSubItem, LPSTR lpszText, std::size_t cbText) {
  if (cbText == 0) return;
  lpszText[0] = '\0';
  const HOTKEY_RECORD* lpRecord = ListModel_Record(dwRecord);
  if (!lpRecord || iSubItem < 0 || iSubItem >= kListColumnCount) return;
  kListColumns[iSubItem].pfnText(lpRecord, lpszText, cbText);
}
