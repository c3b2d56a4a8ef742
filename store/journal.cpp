/*
 * Computes the journal's checksum, validates a journal held in memory, derives its path and
 * decides how much of a data file a reader may use. Validation goes from the outside in:
 * IsJournalHeaderSound checks the magic and the header's own checksum, and IsJournalWhole relies
 * on that before it walks the entries. The data file checks run on RecordWalker, and
 * TrustedDataFileEnd combines them with the journal's change offset.
 */
#include "store/journal.h"

#include <cstring>

#include "store/data.h"
#include "store/textutil.h"

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

// bits must lie between 1 and 63; 0 would shift by 64, which is undefined for a 64-bit value.
constexpr std::uint64_t Rotate(std::uint64_t v, int bits) { return (v << bits) | (v >> (64 - bits)); }

std::uint64_t Load64(const std::uint8_t* p) noexcept {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

// Takes 32 bytes, eight for each lane. The result depends on the earlier state, so blocks must
// come in order.
void JournalChecksum::Block(const std::uint8_t* p) noexcept {
  for (int i = 0; i < 4; ++i) {
    m_lanes[i] = Rotate(m_lanes[i] + Load64(p + 8 * i) * kPrime2, 31) * kPrime1;
  }
}

// Between calls fewer than 32 bytes are pending, so how the input is split does not affect the
// result. With pieces of 20 and 50 bytes, the second supplies 12 to finish a block, its next 32
// form another, and 6 stay pending.
void JournalChecksum::Update(const void* data, std::size_t size) noexcept {
  const auto* p = static_cast<const std::uint8_t*>(data);
  m_total += size;
  if (m_pendingSize != 0) {
    const std::size_t take = size < 32 - m_pendingSize ? size : 32 - m_pendingSize;
    std::memcpy(m_pending + m_pendingSize, p, take);
    m_pendingSize += take;
    p += take;
    size -= take;
    if (m_pendingSize < 32) return;
    Block(m_pending);
    m_pendingSize = 0;
  }
  while (size >= 32) {
    Block(p);
    p += 32;
    size -= 32;
  }
  if (size != 0) {
    std::memcpy(m_pending, p, size);
    m_pendingSize = size;
  }
}

// Folds in the total length and the pending bytes without changing the object, so Update may still
// follow.
std::uint64_t JournalChecksum::Final() const noexcept {
  std::uint64_t h = Rotate(m_lanes[0], 1) + Rotate(m_lanes[1], 7) + Rotate(m_lanes[2], 12) + Rotate(m_lanes[3], 18);
  h ^= m_total * kPrime1;
  for (std::size_t i = 0; i < m_pendingSize; ++i) h = Rotate(h ^ (m_pending[i] * kPrime1), 11) * kPrime2;
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime1;
  h ^= h >> 32;
  return h;
}

std::uint64_t ChecksumOf(const void* data, std::size_t size) noexcept {
  JournalChecksum sum;
  sum.Update(data, size);
  return sum.Final();
}

// Belongs after the other fields are set: a later change to one of them makes the checksum
// mismatch.
void SealJournalHeader(JOURNAL_HEADER* header) noexcept {
  header->qwHeaderChecksum = ChecksumOf(header, kJournalHeaderChecked);
}

bool IsJournalHeaderSound(const void* data, std::size_t size, JOURNAL_HEADER* out) noexcept {
  if (data == nullptr || size < kJournalHeaderSize) return false;
  JOURNAL_HEADER header;
  std::memcpy(&header, data, sizeof header);
  if (std::memcmp(header.abyMagic, kJournalMagic, sizeof kJournalMagic) != 0) return false;
  if (header.qwHeaderChecksum != ChecksumOf(&header, kJournalHeaderChecked)) return false;
  if (out) *out = header;
  return true;
}

bool IsJournalWhole(const void* data, std::size_t size, JOURNAL_HEADER* out) noexcept {
  JOURNAL_HEADER header;
  if (!IsJournalHeaderSound(data, size, &header) || header.qwJournalLength != size) return false;
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t at = kJournalHeaderSize;
  JournalChecksum sum;
  for (std::uint32_t i = 0; i < header.dwEntryCount; ++i) {
    // at stays within size, so this remainder cannot wrap, nor can the one in the length test
    // below.
    if (size - at < sizeof(JOURNAL_ENTRY)) return false;
    JOURNAL_ENTRY entry;
    std::memcpy(&entry, p + at, sizeof entry);
    sum.Update(p + at, sizeof entry);
    at += sizeof entry;
    if (entry.dwLength > size - at) return false;
    // Nothing is ever written back outside the file's old length.
    if (entry.dwOffset > header.dwOldFileLength || entry.dwLength > header.dwOldFileLength - entry.dwOffset) return false;
    sum.Update(p + at, entry.dwLength);
    at += entry.dwLength;
  }
  if (at != size || sum.Final() != header.qwBodyChecksum) return false;
  if (out) *out = header;
  return true;
}

int MakeJournalPath(const char* dataFilePath, char* buffer, std::size_t size) noexcept {
  if (dataFilePath == nullptr || buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  const std::size_t length = std::strlen(dataFilePath);
  if (length == 0) return 0;
  // sizeof counts the suffix's terminator, 9 bytes together. U.tvr needs 5 + 9 = 14; a buffer of
  // 10 gets U.tv~ instead.
  if (length + sizeof kJournalSuffix <= size) {
    std::memcpy(buffer, dataFilePath, length);
    std::memcpy(buffer + length, kJournalSuffix, sizeof kJournalSuffix);
    return 1;
  }
  if (length + 1 > size) return 0;
  std::memcpy(buffer, dataFilePath, length + 1);
  buffer[length - 1] = '~';
  return 1;
}

bool IsDataFileSound(const void* data, std::size_t size) noexcept {
  DATAFILE_HEADER header;
  if (!ReadHeader(data, size, &header)) return false;
  RecordWalker walker(data, size);
  RecordView view;
  std::uint32_t visited = 0;
  while (walker.Next(&view)) ++visited;
  // Complete alone does not suffice: the walk also ends that way when the count runs out before
  // dwFileSize is reached, or the other way round.
  return walker.EndReason() == RecordWalker::End::Complete && visited == header.dwNumberOfRecords &&
         walker.Offset() == header.dwFileSize && header.dwFileSize == size;
}

namespace {

// A fixed part as the settings program writes one.
bool LooksWritten(const HOTKEY_RECORD* lpRecord) noexcept {
  HOTKEY_RECORD record;
  std::memcpy(&record, lpRecord, sizeof record);
  return BoundedLength(record.szDescription, sizeof record.szDescription) < sizeof record.szDescription &&
         BoundedLength(record.szIconFile, sizeof record.szIconFile) < sizeof record.szIconFile &&
         record.bEnabled <= 1 && record.dwReserved[0] == 0 && record.dwReserved[1] == 0 &&
         record.uModifiers <= 0x0F && record.uVirtualKey <= 0xFF;
}

}  // namespace

std::size_t TrustedDataFileEnd(const void* data, std::size_t size, const JOURNAL_HEADER* journal) noexcept {
  if (journal == nullptr && IsDataFileSound(data, size)) return size;
  RecordWalker walker(data, size);
  RecordView view;
  std::size_t end = kHeaderSize;
  while (walker.Next(&view)) {
    const std::size_t recordEnd = view.offset + kRecordFixedSize + view.dwActionDataSize;
    // With a change offset of 1000 and records ending at 700, 1000 and 1300, the result is 1000.
    if (journal != nullptr ? recordEnd > journal->dwChangeOffset : !LooksWritten(view.lpRecord)) break;
    end = recordEnd;
  }
  // Data shorter than a header yields no records, and the starting value kHeaderSize is then cut
  // to size.
  return end < size ? end : size;
}
