// The rollback journal of the data file, and what a reader may trust of a data file.
//
// Before the settings program changes its data file, it writes the bytes the change will
// overwrite or cut off into a journal beside the file (USER.tvr.journal), with their offsets,
// the file's old length and a checksum, and flushes it to disk. Only then does it change the
// file; once the change is on disk it deletes the journal. A journal that is still there when
// the file is opened again belongs to a change that was cut short: when it is whole, writing
// its bytes back and restoring the old length gives the file exactly as it was before the
// change. A journal that is not whole was cut short itself, before the data file was touched,
// and is ignored.
//
// A whole journal is written back only over a file whose length lies between the old and the
// new length of its change (every state the change passes through): a journal left beside a
// file that was replaced meanwhile is stale, and ignored.
//
// Layout (little-endian, packed): a 48-byte header, then `dwEntryCount` entries, each an
// offset and a length (4 bytes each) followed by that many bytes of the old file.
// Portable: no Win32 header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr char kJournalSuffix[] = ".journal";
inline constexpr char kJournalMagic[8] = {'T', 'A', 'V', 'R', 'J', 'N', 'L', '1'};

#pragma pack(push, 1)
struct JOURNAL_HEADER {
  char abyMagic[8];
  std::uint32_t dwOldFileLength;  // the data file's length before the change
  std::uint32_t dwChangeOffset;   // no record that ends at or before this offset is touched
  std::uint32_t dwEntryCount;
  std::uint32_t dwNewFileLength;  // the data file's length after the change
  std::uint64_t qwJournalLength;  // header and entries, in bytes
  std::uint64_t qwBodyChecksum;   // JournalChecksum of the entries
  std::uint64_t qwHeaderChecksum; // JournalChecksum of bytes 0 to 39
};
struct JOURNAL_ENTRY {
  std::uint32_t dwOffset;
  std::uint32_t dwLength;
};
#pragma pack(pop)

static_assert(sizeof(JOURNAL_HEADER) == 48);
static_assert(offsetof(JOURNAL_HEADER, dwOldFileLength) == 8);
static_assert(offsetof(JOURNAL_HEADER, dwChangeOffset) == 12);
static_assert(offsetof(JOURNAL_HEADER, dwEntryCount) == 16);
static_assert(offsetof(JOURNAL_HEADER, dwNewFileLength) == 20);
static_assert(offsetof(JOURNAL_HEADER, qwJournalLength) == 24);
static_assert(offsetof(JOURNAL_HEADER, qwBodyChecksum) == 32);
static_assert(offsetof(JOURNAL_HEADER, qwHeaderChecksum) == 40);
static_assert(sizeof(JOURNAL_ENTRY) == 8);

inline constexpr std::size_t kJournalHeaderSize = sizeof(JOURNAL_HEADER);
inline constexpr std::size_t kJournalHeaderChecked = offsetof(JOURNAL_HEADER, qwHeaderChecksum);

// A 64-bit checksum that can be computed piece by piece: Update over the pieces in order,
// then Final. Fast enough to go over megabytes at memory speed; it tells torn or zeroed
// bytes from the ones written, it is no defence against a forger.
class JournalChecksum {
 public:
  void Update(const void* data, std::size_t size) noexcept;
  [[nodiscard]] std::uint64_t Final() const noexcept;

 private:
  void Block(const std::uint8_t* p) noexcept;
  std::uint64_t m_lanes[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                              0x082EFA98EC4E6C89ull};
  std::uint8_t m_pending[32] = {};
  std::size_t m_pendingSize = 0;
  std::uint64_t m_total = 0;
};

[[nodiscard]] std::uint64_t ChecksumOf(const void* data, std::size_t size) noexcept;

// Fills the header's checksum of itself (bytes 0 to 39 as they stand).
void SealJournalHeader(JOURNAL_HEADER* header) noexcept;

// A header whose magic and own checksum are right (what a reader needs to know which
// records the journal's change may have touched). The entries may still be torn.
[[nodiscard]] bool IsJournalHeaderSound(const void* data, std::size_t size, JOURNAL_HEADER* out) noexcept;

// One entry of a whole journal.
struct JournalEntryView {
  std::uint32_t dwOffset;
  std::uint32_t dwLength;
  const std::uint8_t* lpBytes;
};

// A whole journal: sound header, exactly qwJournalLength bytes, every entry inside them and
// inside the old file's length, and the entries' checksum right. Calls fnEntry for each
// entry when given (and only when the journal is whole).
[[nodiscard]] bool IsJournalWhole(const void* data, std::size_t size, JOURNAL_HEADER* header) noexcept;
template <typename Fn>
bool ForEachJournalEntry(const void* data, std::size_t size, Fn fnEntry) noexcept;

// The journal's file name for a data file: the data file's path with ".journal" behind it,
// or, when that does not fit into `size` bytes, the data file's path with its last
// character replaced by '~' (so that the name always fits where the data file's does).
// 0 when not even that fits.
[[nodiscard]] int MakeJournalPath(const char* dataFilePath, char* buffer, std::size_t size) noexcept;

// How far a reader of a data file (the executor) may trust its copy of it, in bytes from the
// start: a record counts only when it lies wholly before this end.
// - A sound file (the walk visits every record the header counts and ends exactly at
//   dwFileSize, which is the length held): all of it.
// - While a journal with a sound header lies beside it (a change is under way, or was cut
//   short and not yet rolled back): the records before the journal's change offset, of
//   which every byte is as it was before the change.
// - Any other file (damage that no journal explains): the records from the first on as long
//   as each looks like one the settings program writes (terminated texts, enabled 0 or 1,
//   modifiers within the four keys, zero reserved bytes); from the first that does not, no
//   record after it is trusted either, since where it ends is not known.
// `journal` is null when no journal lies beside the file or its header is not sound (a
// journal torn before its end was written was cut short before the data file was touched).
[[nodiscard]] std::size_t TrustedDataFileEnd(const void* data, std::size_t size,
                                             const JOURNAL_HEADER* journal) noexcept;

// Whether the walk of a data file visits every record the header counts and ends exactly at
// dwFileSize, which is also the number of bytes held.
[[nodiscard]] bool IsDataFileSound(const void* data, std::size_t size) noexcept;

template <typename Fn>
bool ForEachJournalEntry(const void* data, std::size_t size, Fn fnEntry) noexcept {
  JOURNAL_HEADER header;
  if (!IsJournalWhole(data, size, &header)) return false;
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t at = kJournalHeaderSize;
  for (std::uint32_t i = 0; i < header.dwEntryCount; ++i) {
    JOURNAL_ENTRY entry;
    std::memcpy(&entry, p + at, sizeof entry);
    at += sizeof entry;
    if (!fnEntry(JournalEntryView{entry.dwOffset, entry.dwLength, p + at})) return false;
    at += entry.dwLength;
  }
  return true;
}
