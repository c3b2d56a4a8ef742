// What an import does with each incoming shortcut: the choice it proposes by comparing the
// incoming shortcuts with those of the data file, the choices the user may make instead, and
// the record edits that carry the choices out. Portable: both sides are data files in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "store/data.h"

enum class ImportChoice : std::uint8_t {
  Add,             // appended as it is
  AddSwitchedOff,  // appended, switched off: another shortcut has its keys
  Skip,            // not imported: an identical shortcut is there already
  Replace,         // put in the place of the shortcut of the same name
};

// Who else has a row's keys: an existing shortcut (by record number) or an incoming one
// that the import adds before this one (by its index among the incoming shortcuts).
struct ImportKeyHolder {
  enum class Kind : std::uint8_t { None, Existing, Incoming };
  Kind kind = Kind::None;
  std::uint32_t dwIndex = 0;
};

inline constexpr std::uint32_t kNoRecord = 0xFFFFFFFF;

struct ImportRow {
  std::uint32_t dwIncoming = 0;            // index of the incoming shortcut
  std::size_t offset = 0;                  // its record's offset in the incoming file
  std::uint32_t dwIdenticalTo = kNoRecord; // an existing shortcut with the same name, keys, type and data
  std::uint32_t dwSameName = kNoRecord;    // the existing shortcut of the same name it would replace
  ImportKeyHolder keys;                    // the first other shortcut with its keys, if any
  ImportChoice proposed = ImportChoice::Add;
  ImportChoice choice = ImportChoice::Add;
};

// The rows of an import, one per incoming shortcut in the order of the incoming file.
//
// Proposals, in this order of precedence: "Skip" when an existing shortcut is identical
// (same name, same keys, same action type and action data); "Replace" when an existing one
// has the same name (each existing shortcut is replaced by one incoming shortcut at most: a
// second of the same name is proposed as if there were none); "Add switched off" when another
// shortcut will have the same keys (an existing one that stays, or an incoming one added or
// put in place before it; a shortcut without a key has no keys in common with any); "Add"
// otherwise. Names are compared exactly, keys by the key and the four modifiers.
class ImportPlan {
 public:
  // Both buffers hold data files that the record walk reads; `incoming` must stay alive and
  // unchanged while the plan is used.
  ImportPlan(const std::uint8_t* existing, std::size_t existingSize, const std::uint8_t* incoming,
             std::size_t incomingSize);

  [[nodiscard]] const std::vector<ImportRow>& Rows() const noexcept { return m_rows; }
  [[nodiscard]] std::size_t Count(ImportChoice choice) const noexcept;

  // Whether the row may take the choice: Replace only where there is a shortcut of the same
  // name to replace; every other choice always.
  [[nodiscard]] bool Allows(std::size_t row, ImportChoice choice) const noexcept;
  // Sets a row's choice; false (and nothing changed) when the row does not allow it.
  bool SetChoice(std::size_t row, ImportChoice choice) noexcept;

  // The incoming record of a row (fixed part and its action data, back to back).
  [[nodiscard]] const HOTKEY_RECORD* IncomingRecord(std::size_t row) const noexcept;
  [[nodiscard]] std::uint32_t IncomingSize(std::size_t row) const noexcept;

  // True when the choices change nothing (every row skipped).
  [[nodiscard]] bool ChangesNothing() const noexcept { return Count(ImportChoice::Skip) == m_rows.size(); }

 private:
  const std::uint8_t* m_incoming;
  std::vector<ImportRow> m_rows;
};

// The record edits that carry out the choices: the existing records to replace and the
// records to append, each a whole record (fixed part and action data) in its own bytes.
struct ImportEdits {
  struct Replacement {
    std::uint32_t dwRecord;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Replacement> replacements;     // in the order of the rows
  std::vector<std::vector<std::uint8_t>> appends;  // in the order of the rows
  // The rows whose shortcuts end up in the file, in the order of the rows.
  std::vector<std::size_t> rows;
};
[[nodiscard]] ImportEdits MakeImportEdits(const ImportPlan& plan);
