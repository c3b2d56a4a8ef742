// The journal's layout checks and the rule by which a reader trusts a data file.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "store/data.h"
#include "store/journal.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes* b, std::size_t at, std::uint32_t v) { std::memcpy(b->data() + at, &v, 4); }

// A journal written by hand after the layout: header, then offset, length and bytes per entry.
Bytes Journal(std::uint32_t oldLength, std::uint32_t changeOffset, const std::vector<std::pair<std::uint32_t, Bytes>>& entries) {
  Bytes body;
  for (const auto& [offset, bytes] : entries) {
    Bytes head(8);
    Put32(&head, 0, offset);
    Put32(&head, 4, static_cast<std::uint32_t>(bytes.size()));
    body.insert(body.end(), head.begin(), head.end());
    body.insert(body.end(), bytes.begin(), bytes.end());
  }
  JOURNAL_HEADER header{};
  std::memcpy(header.abyMagic, "TAVRJNL1", 8);
  header.dwOldFileLength = oldLength;
  header.dwChangeOffset = changeOffset;
  header.dwEntryCount = static_cast<std::uint32_t>(entries.size());
  header.qwJournalLength = 48 + body.size();
  header.qwBodyChecksum = ChecksumOf(body.data(), body.size());
  SealJournalHeader(&header);
  Bytes out(reinterpret_cast<const std::uint8_t*>(&header), reinterpret_cast<const std::uint8_t*>(&header) + 48);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST(Journal, WholeOnlyWhenEveryByteIsThere) {
  const Bytes whole = Journal(5000, 816, {{20, Bytes(8, 1)}, {816, Bytes(3000, 0x5A)}});
  JOURNAL_HEADER header{};
  ASSERT_TRUE(IsJournalWhole(whole.data(), whole.size(), &header));
  EXPECT_EQ(header.dwOldFileLength, 5000u);
  EXPECT_EQ(header.dwChangeOffset, 816u);
  std::vector<std::uint32_t> offsets;
  EXPECT_TRUE(ForEachJournalEntry(whole.data(), whole.size(), [&](const JournalEntryView& e) {
    offsets.push_back(e.dwOffset);
    return e.dwLength == (e.dwOffset == 20 ? 8u : 3000u) && e.lpBytes[0] == (e.dwOffset == 20 ? 1 : 0x5A);
  }));
  EXPECT_EQ(offsets, (std::vector<std::uint32_t>{20, 816}));

  // Cut anywhere, a byte changed, zeroed as a lost page would be, or one byte too many.
  for (std::size_t cut : {whole.size() - 1, whole.size() / 2, std::size_t{48}, std::size_t{47}, std::size_t{0}}) {
    EXPECT_FALSE(IsJournalWhole(whole.data(), cut, nullptr)) << cut;
  }
  for (std::size_t at : {std::size_t{0}, std::size_t{12}, std::size_t{40}, std::size_t{50}, whole.size() - 1}) {
    Bytes changed = whole;
    changed[at] ^= 0x01;
    EXPECT_FALSE(IsJournalWhole(changed.data(), changed.size(), nullptr)) << at;
  }
  Bytes zeroed = whole;
  std::fill(zeroed.begin() + 1000, zeroed.begin() + 2000, 0);
  EXPECT_FALSE(IsJournalWhole(zeroed.data(), zeroed.size(), nullptr));
  Bytes longer = whole;
  longer.push_back(0);
  EXPECT_FALSE(IsJournalWhole(longer.data(), longer.size(), nullptr));
  // The header alone is sound in a journal whose entries are cut short.
  EXPECT_TRUE(IsJournalHeaderSound(whole.data(), 48, nullptr));
  EXPECT_FALSE(IsJournalHeaderSound(whole.data(), 47, nullptr));
}

TEST(Journal, NeverWritesOutsideTheOldLength) {
  for (const auto& [offset, size] : std::vector<std::pair<std::uint32_t, std::size_t>>{{4999, 2}, {5000, 1}, {0xFFFFFFF0u, 32}}) {
    const Bytes j = Journal(5000, 256, {{offset, Bytes(size, 1)}});
    EXPECT_FALSE(IsJournalWhole(j.data(), j.size(), nullptr)) << offset;
  }
  const Bytes atEnd = Journal(5000, 256, {{4999, Bytes(1, 1)}, {5000, Bytes()}});
  EXPECT_TRUE(IsJournalWhole(atEnd.data(), atEnd.size(), nullptr));
}

TEST(Journal, ChecksumIsTheSameInPieces) {
  Bytes data(1000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31 + 7);
  for (std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{31}, std::size_t{32}, std::size_t{33}, std::size_t{999}}) {
    JournalChecksum sum;
    sum.Update(data.data(), split);
    sum.Update(data.data() + split, data.size() - split);
    EXPECT_EQ(sum.Final(), ChecksumOf(data.data(), data.size())) << split;
  }
  EXPECT_NE(ChecksumOf(data.data(), 999), ChecksumOf(data.data(), 1000));
  const Bytes zeros(64, 0);
  EXPECT_NE(ChecksumOf(zeros.data(), 32), ChecksumOf(zeros.data(), 64));
}

TEST(Journal, PathBesideTheDataFile) {
  char buffer[260];
  ASSERT_EQ(MakeJournalPath("C:\\Tavrin\\root.tvr", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "C:\\Tavrin\\root.tvr.journal");
  // Where the longer name does not fit, one as long as the data file's.
  const std::string longPath = "C:\\" + std::string(250, 'x') + ".tvr";
  ASSERT_EQ(MakeJournalPath(longPath.c_str(), buffer, sizeof buffer), 1);
  EXPECT_EQ(std::string(buffer), longPath.substr(0, longPath.size() - 1) + "~");
  EXPECT_EQ(MakeJournalPath("", buffer, sizeof buffer), 0);
}

// Records of 560 + 4 bytes each, named "R0", "R1", ...
Bytes DataFile(int records) {
  Bytes b(256);
  const DATAFILE_HEADER header = MakeEmptyHeader();
  std::memcpy(b.data(), &header, sizeof header);
  for (int i = 0; i < records; ++i) {
    Bytes r(564);
    r[0] = 'R';
    r[1] = static_cast<std::uint8_t>('0' + i);
    Put32(&r, 256, 1);
    Put32(&r, 532, 3);
    Put32(&r, 536, 0x41);
    Put32(&r, 556, 4);
    b.insert(b.end(), r.begin(), r.end());
  }
  Put32(&b, 20, static_cast<std::uint32_t>(records));
  Put32(&b, 24, static_cast<std::uint32_t>(b.size()));
  return b;
}

TEST(TrustedDataFile, SoundFileJournalAndDamage) {
  const Bytes sound = DataFile(4);
  EXPECT_TRUE(IsDataFileSound(sound.data(), sound.size()));
  EXPECT_EQ(TrustedDataFileEnd(sound.data(), sound.size(), nullptr), sound.size());

  // A journal: the records wholly before its change offset, however sound the file looks.
  JOURNAL_HEADER journal{};
  for (const auto& [offset, end] : std::vector<std::pair<std::uint32_t, std::size_t>>{
           {256, 256}, {256 + 564, 256 + 564}, {256 + 564 + 100, 256 + 564}, {0xFFFFFFFFu, sound.size()}}) {
    journal.dwChangeOffset = offset;
    EXPECT_EQ(TrustedDataFileEnd(sound.data(), sound.size(), &journal), end) << offset;
  }

  // The header no longer matches the records: only those that look written, up to the first
  // that does not.
  Bytes torn = sound;
  Put32(&torn, 24, static_cast<std::uint32_t>(torn.size() + 1));
  EXPECT_FALSE(IsDataFileSound(torn.data(), torn.size()));
  EXPECT_EQ(TrustedDataFileEnd(torn.data(), torn.size(), nullptr), torn.size());
  for (std::size_t field : {std::size_t{256}, std::size_t{260}, std::size_t{532}, std::size_t{536}}) {
    Bytes odd = torn;
    Put32(&odd, 256 + 2 * 564 + field, 0x12345);
    EXPECT_EQ(TrustedDataFileEnd(odd.data(), odd.size(), nullptr), 256u + 2 * 564) << field;
    // In a sound file the same record is taken as it is.
    Bytes oddSound = sound;
    Put32(&oddSound, 256 + 2 * 564 + field, 0x12345);
    EXPECT_EQ(TrustedDataFileEnd(oddSound.data(), oddSound.size(), nullptr), sound.size()) << field;
  }
  Bytes unterminated = torn;
  std::fill(unterminated.begin() + 256 + 564, unterminated.begin() + 256 + 564 + 256, 'x');
  EXPECT_EQ(TrustedDataFileEnd(unterminated.data(), unterminated.size(), nullptr), 256u + 564);
  EXPECT_EQ(TrustedDataFileEnd(sound.data(), 100, nullptr), 100u);
}

}  // namespace
