// The shortcut data file: header, fixed record part and the walk over the records.
// Portable: no Win32 header, builds for the host and for Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "guid.h"

// {F0163258-DDAE-4800-A729-A5FDF8FE2993}
inline constexpr Guid guidSignatureConst = {
    0xF0163258, 0xDDAE, 0x4800, {0xA7, 0x29, 0xA5, 0xFD, 0xF8, 0xFE, 0x29, 0x93}};

inline constexpr std::uint16_t kFormatMark = 8;
inline constexpr std::size_t kDescriptionSize = 256;  // at most 255 characters
inline constexpr std::size_t kIconFileSize = 260;     // at most 259 characters

#pragma pack(push, 1)
struct DATAFILE_HEADER {
  Guid guidSignature;
  std::uint16_t wFormatMark;
  std::uint16_t wReserved;
  std::uint32_t dwNumberOfRecords;
  std::uint32_t dwFileSize;
  std::uint8_t byReserved[228];
};

struct HOTKEY_RECORD {
  char szDescription[kDescriptionSize];
  std::uint32_t bEnabled;
  std::uint32_t dwReserved[2];
  char szIconFile[kIconFileSize];
  std::int32_t iIconIndex;
  std::uint32_t uModifiers;
  std::uint32_t uVirtualKey;
  Guid guidActionType;
  std::uint32_t dwActionDataSize;
};
#pragma pack(pop)

static_assert(sizeof(DATAFILE_HEADER) == 256);
static_assert(offsetof(DATAFILE_HEADER, guidSignature) == 0);
static_assert(offsetof(DATAFILE_HEADER, wFormatMark) == 16);
static_assert(offsetof(DATAFILE_HEADER, wReserved) == 18);
static_assert(offsetof(DATAFILE_HEADER, dwNumberOfRecords) == 20);
static_assert(offsetof(DATAFILE_HEADER, dwFileSize) == 24);
static_assert(offsetof(DATAFILE_HEADER, byReserved) == 28);
static_assert(std::is_trivially_copyable_v<DATAFILE_HEADER>);

static_assert(sizeof(HOTKEY_RECORD) == 560);
static_assert(offsetof(HOTKEY_RECORD, szDescription) == 0);
static_assert(offsetof(HOTKEY_RECORD, bEnabled) == 256);
static_assert(offsetof(HOTKEY_RECORD, dwReserved) == 260);
static_assert(offsetof(HOTKEY_RECORD, szIconFile) == 268);
static_assert(offsetof(HOTKEY_RECORD, iIconIndex) == 528);
static_assert(offsetof(HOTKEY_RECORD, uModifiers) == 532);
static_assert(offsetof(HOTKEY_RECORD, uVirtualKey) == 536);
static_assert(offsetof(HOTKEY_RECORD, guidActionType) == 540);
static_assert(offsetof(HOTKEY_RECORD, dwActionDataSize) == 556);
static_assert(std::is_trivially_copyable_v<HOTKEY_RECORD>);

inline constexpr std::size_t kHeaderSize = sizeof(DATAFILE_HEADER);
inline constexpr std::size_t kRecordFixedSize = sizeof(HOTKEY_RECORD);

// The header of a new, empty data file: signature, format mark 8, no records, 256 bytes.
[[nodiscard]] DATAFILE_HEADER MakeEmptyHeader() noexcept;

// The settings program's acceptance test: at least 256 bytes held and the signature
// in the first 16 of them. Nothing else is examined. (A 0-byte file is not accepted
// here; the caller turns it into an empty data file first.)
[[nodiscard]] bool IsAcceptedDataFile(const void* data, std::size_t size) noexcept;

// One record as the walk finds it inside a byte buffer. The fixed part and the whole
// action data lie inside the buffer; `lpRecord` may be unaligned (the structure is packed).
struct RecordView {
  std::uint32_t dwNumber;        // zero-based record number
  std::size_t offset;            // offset of the fixed part in the buffer
  const HOTKEY_RECORD* lpRecord;
  const std::uint8_t* lpActionData;  // lpRecord + 560
  std::uint32_t dwActionDataSize;
};

// Walks the records of a data file held in [data, data + size): from offset 256, at most
// dwNumberOfRecords records, stopping once the next offset reaches or passes dwFileSize,
// and stopping where the next record (fixed part and action data) would not lie wholly
// inside the bytes held. A damaged count or length never leads outside the buffer.
class RecordWalker {
 public:
  RecordWalker(const void* data, std::size_t size) noexcept;

  // The next record, or false at the end of the walk.
  [[nodiscard]] bool Next(RecordView* out) noexcept;

  // Why the walk ended, once Next has returned false.
  enum class End {
    None,            // not ended yet
    Complete,        // all dwNumberOfRecords records visited, or dwFileSize reached
    ShortHeader,     // fewer than 256 bytes held (no records at all)
    FixedPartCut,    // the next fixed part runs past the bytes held
    ActionDataCut,   // the next record's action data runs past the bytes held
  };
  [[nodiscard]] End EndReason() const noexcept { return m_end; }
  // Offset at which the walk stopped.
  [[nodiscard]] std::size_t Offset() const noexcept { return m_offset; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::uint32_t m_count;      // dwNumberOfRecords
  std::uint64_t m_fileSize;   // dwFileSize
  std::uint32_t m_visited = 0;
  std::size_t m_offset = kHeaderSize;
  End m_end = End::None;
};

// Number of records the walk visits.
[[nodiscard]] std::uint32_t CountRecords(const void* data, std::size_t size) noexcept;

// Record number `number` as the walk finds it; false when the walk ends before it.
[[nodiscard]] bool FindRecord(const void* data, std::size_t size, std::uint32_t number,
                              RecordView* out) noexcept;

// Reads a header from a buffer of at least 256 bytes (unaligned safe).
[[nodiscard]] bool ReadHeader(const void* data, std::size_t size, DATAFILE_HEADER* out) noexcept;
