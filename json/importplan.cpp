#include "json/importplan.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "store/textutil.h"

namespace {

// A combination as the executor registers it: the key and the four modifiers.
constexpr std::uint32_t kModifierBits = 0xF;

std::uint64_t KeysOf(const HOTKEY_RECORD& record) noexcept {
  return (std::uint64_t{record.uModifiers & kModifierBits} << 32) | record.uVirtualKey;
}

std::string_view NameOf(const HOTKEY_RECORD* lpRecord) noexcept {
  return std::string_view(lpRecord->szDescription, BoundedLength(lpRecord->szDescription, kDescriptionSize));
}

HOTKEY_RECORD ReadFixedPart(const std::uint8_t* lpRecord) noexcept {
  HOTKEY_RECORD record;
  std::memcpy(&record, lpRecord, sizeof(record));
  return record;
}

// Same name, same keys (all of the modifier field), same type and the same action data.
bool IsIdentical(const RecordView& a, const RecordView& b) noexcept {
  const HOTKEY_RECORD ra = ReadFixedPart(reinterpret_cast<const std::uint8_t*>(a.lpRecord));
  const HOTKEY_RECORD rb = ReadFixedPart(reinterpret_cast<const std::uint8_t*>(b.lpRecord));
  return NameOf(a.lpRecord) == NameOf(b.lpRecord) && ra.uModifiers == rb.uModifiers &&
         ra.uVirtualKey == rb.uVirtualKey && GuidEqual(ra.guidActionType, rb.guidActionType) &&
         a.dwActionDataSize == b.dwActionDataSize &&
         (a.dwActionDataSize == 0 || std::memcmp(a.lpActionData, b.lpActionData, a.dwActionDataSize) == 0);
}

bool operator==(const ImportKeyHolder& a, const ImportKeyHolder& b) noexcept {
  return a.kind == b.kind && a.dwIndex == b.dwIndex;
}

}  // namespace

ImportPlan::ImportPlan(const std::uint8_t* existing, std::size_t existingSize, const std::uint8_t* incoming,
                       std::size_t incomingSize)
    : m_incoming(incoming) {
  // The existing shortcuts by name and by keys, each list in record order.
  std::vector<RecordView> existingViews;
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> byName;
  std::unordered_map<std::uint64_t, std::vector<ImportKeyHolder>> byKeys;
  RecordWalker walker(existing, existingSize);
  for (RecordView view; walker.Next(&view);) {
    existingViews.push_back(view);
    byName[NameOf(view.lpRecord)].push_back(view.dwNumber);
    const HOTKEY_RECORD record = ReadFixedPart(reinterpret_cast<const std::uint8_t*>(view.lpRecord));
    if (record.uVirtualKey != 0) {
      byKeys[KeysOf(record)].push_back({ImportKeyHolder::Kind::Existing, view.dwNumber});
    }
  }
  std::vector<bool> replaced(existingViews.size(), false);

  RecordWalker incomingWalker(incoming, incomingSize);
  for (RecordView view; incomingWalker.Next(&view);) {
    ImportRow row;
    row.dwIncoming = view.dwNumber;
    row.offset = view.offset;
    const HOTKEY_RECORD record = ReadFixedPart(reinterpret_cast<const std::uint8_t*>(view.lpRecord));
    if (const auto named = byName.find(NameOf(view.lpRecord)); named != byName.end()) {
      for (const std::uint32_t dwNumber : named->second) {
        // A shortcut that an earlier row replaces is gone by then.
        if (replaced[dwNumber]) continue;
        if (row.dwIdenticalTo == kNoRecord && IsIdentical(view, existingViews[dwNumber])) row.dwIdenticalTo = dwNumber;
        if (row.dwSameName == kNoRecord) row.dwSameName = dwNumber;
      }
    }
    if (row.dwIdenticalTo != kNoRecord) {
      row.proposed = ImportChoice::Skip;
    } else if (row.dwSameName != kNoRecord) {
      row.proposed = ImportChoice::Replace;
      // The replaced shortcut's keys go with it.
      replaced[row.dwSameName] = true;
      const HOTKEY_RECORD old =
          ReadFixedPart(reinterpret_cast<const std::uint8_t*>(existingViews[row.dwSameName].lpRecord));
      if (old.uVirtualKey != 0) {
        std::vector<ImportKeyHolder>& holders = byKeys[KeysOf(old)];
        const ImportKeyHolder self{ImportKeyHolder::Kind::Existing, row.dwSameName};
        for (auto it = holders.begin(); it != holders.end(); ++it) {
          if (*it == self) {
            holders.erase(it);
            break;
          }
        }
      }
    }
    if (record.uVirtualKey != 0) {
      std::vector<ImportKeyHolder>& holders = byKeys[KeysOf(record)];
      if (!holders.empty()) row.keys = holders.front();
      if (row.proposed == ImportChoice::Add && !holders.empty()) row.proposed = ImportChoice::AddSwitchedOff;
      if (row.proposed != ImportChoice::Skip) holders.push_back({ImportKeyHolder::Kind::Incoming, row.dwIncoming});
    }
    row.choice = row.proposed;
    m_rows.push_back(row);
  }
}

std::size_t ImportPlan::Count(ImportChoice choice) const noexcept {
  std::size_t n = 0;
  for (const ImportRow& row : m_rows) n += row.choice == choice ? 1 : 0;
  return n;
}

bool ImportPlan::Allows(std::size_t row, ImportChoice choice) const noexcept {
  if (row >= m_rows.size()) return false;
  if (choice != ImportChoice::Replace) return true;
  const std::uint32_t dwTarget = m_rows[row].dwSameName;
  if (dwTarget == kNoRecord) return false;
  // One shortcut is replaced by one incoming shortcut at most.
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    if (i != row && m_rows[i].choice == ImportChoice::Replace && m_rows[i].dwSameName == dwTarget) return false;
  }
  return true;
}

bool ImportPlan::SetChoice(std::size_t row, ImportChoice choice) noexcept {
  if (!Allows(row, choice)) return false;
  m_rows[row].choice = choice;
  return true;
}

const HOTKEY_RECORD* ImportPlan::IncomingRecord(std::size_t row) const noexcept {
  if (row >= m_rows.size()) return nullptr;
  return reinterpret_cast<const HOTKEY_RECORD*>(m_incoming + m_rows[row].offset);
}

std::uint32_t ImportPlan::IncomingSize(std::size_t row) const noexcept {
  const HOTKEY_RECORD* lpRecord = IncomingRecord(row);
  if (lpRecord == nullptr) return 0;
  const HOTKEY_RECORD record = ReadFixedPart(reinterpret_cast<const std::uint8_t*>(lpRecord));
  return static_cast<std::uint32_t>(kRecordFixedSize + record.dwActionDataSize);
}

ImportEdits MakeImportEdits(const ImportPlan& plan) {
  ImportEdits edits;
  const std::vector<ImportRow>& rows = plan.Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].choice == ImportChoice::Skip) continue;
    const auto* lpBytes = reinterpret_cast<const std::uint8_t*>(plan.IncomingRecord(i));
    std::vector<std::uint8_t> bytes(lpBytes, lpBytes + plan.IncomingSize(i));
    if (rows[i].choice == ImportChoice::AddSwitchedOff) {
      const std::uint32_t dwOff = 0;
      std::memcpy(bytes.data() + offsetof(HOTKEY_RECORD, bEnabled), &dwOff, sizeof(dwOff));
    }
    if (rows[i].choice == ImportChoice::Replace) {
      edits.replacements.push_back({rows[i].dwSameName, std::move(bytes)});
    } else {
      edits.appends.push_back(std::move(bytes));
    }
    edits.rows.push_back(i);
  }
  return edits;
}
