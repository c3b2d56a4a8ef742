/*
 * Checks the header of a data file and the walk over its records, above all with counts and sizes
 * that do not fit the bytes held. MakeFile builds a consistent file in memory, the tests then
 * overwrite fields with Put32 or cut bytes off, and WalkOffsets runs a RecordWalker over the
 * result. What is compared is mainly how many records come out and which End the walker gives as
 * its reason.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "store/data.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Overwrites four bytes in place, lowest first; b must already reach at + 4.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A file of `records` records with the given action data sizes; the header tells the truth
// unless the test changes it afterwards.
Bytes MakeFile(const std::vector<std::uint32_t>& actionSizes) {
  Bytes file(kHeaderSize, 0);
  const DATAFILE_HEADER header = MakeEmptyHeader();
  std::memcpy(file.data(), &header, sizeof(header));
  for (std::size_t i = 0; i < actionSizes.size(); ++i) {
    const std::size_t at = file.size();
    file.resize(at + kRecordFixedSize + actionSizes[i], 0);
    file[at] = static_cast<std::uint8_t>('a' + i);  // name "a", "b", ...
    Put32(file, at + offsetof(HOTKEY_RECORD, dwActionDataSize), actionSizes[i]);
  }
  // Offset 20 holds the record count and 24 the file size; they are filled in last, when the size
  // is known.
  Put32(file, 20, static_cast<std::uint32_t>(actionSizes.size()));
  Put32(file, 24, static_cast<std::uint32_t>(file.size()));
  return file;
}

// Each view is checked on the way: numbers run from 0 without gaps, and the action data starts
// right after the fixed part. The end reason is read after Next has returned false.
std::vector<std::size_t> WalkOffsets(const Bytes& file, RecordWalker::End* end = nullptr) {
  RecordWalker walker(file.data(), file.size());
  std::vector<std::size_t> offsets;
  RecordView view;
  while (walker.Next(&view)) {
    EXPECT_EQ(view.dwNumber, offsets.size());
    EXPECT_EQ(view.lpActionData, file.data() + view.offset + kRecordFixedSize);
    offsets.push_back(view.offset);
  }
  if (end) *end = walker.EndReason();
  return offsets;
}

TEST(DataFileHeader, EmptyFileHeaderIsExactly256KnownBytes) {
  const DATAFILE_HEADER header = MakeEmptyHeader();
  const auto* b = reinterpret_cast<const std::uint8_t*>(&header);
  // The first three fields of the GUID lie lowest byte first: F0163258 is stored as 58 32 16 F0.
  const std::uint8_t signature[16] = {0x58, 0x32, 0x16, 0xF0, 0xAE, 0xDD, 0x00, 0x48,
                                      0xA7, 0x29, 0xA5, 0xFD, 0xF8, 0xFE, 0x29, 0x93};
  EXPECT_EQ(0, std::memcmp(b, signature, 16));
  EXPECT_EQ(b[16], 8);
  EXPECT_EQ(b[17], 0);
  for (int i = 18; i < 24; ++i) EXPECT_EQ(b[i], 0) << "offset " << i;
  // The file size, 0x00000100 = 256 bytes: the header alone.
  EXPECT_EQ(b[24], 0x00);
  EXPECT_EQ(b[25], 0x01);
  EXPECT_EQ(b[26], 0x00);
  EXPECT_EQ(b[27], 0x00);
  for (int i = 28; i < 256; ++i) EXPECT_EQ(b[i], 0) << "offset " << i;
}

TEST(DataFileHeader, AcceptanceLooksAtLengthAndSignatureOnly) {
  Bytes good = MakeFile({});
  struct Case {
    const char* what;
    std::size_t size;
    int flipByte;  // -1: none
    bool accepted;
  } cases[] = {
      {"256-byte empty file", 256, -1, true},
      {"100 bytes with the signature", 100, -1, false},
      {"255 bytes", 255, -1, false},
      {"signature's last byte differs", 256, 15, false},
      {"signature's first byte differs", 256, 0, false},
      {"format mark differs (not examined)", 256, 16, true},
      {"record count differs (not examined)", 256, 20, true},
      {"nothing held", 0, -1, false},
  };
  for (const Case& c : cases) {
    Bytes file = good;
    // Flipped before the resize, while all 256 bytes are there to index.
    if (c.flipByte >= 0) file[static_cast<std::size_t>(c.flipByte)] ^= 0x01;
    file.resize(c.size);
    EXPECT_EQ(IsAcceptedDataFile(file.data(), file.size()), c.accepted) << c.what;
  }
}

TEST(RecordWalk, RecordsLieBackToBackFromOffset256) {
  const Bytes file = MakeFile({0, 17, 4});
  // Each record is 560 bytes plus its action data: the second starts at 256 + 560 = 816, the third
  // at 816 + 560 + 17 = 1393.
  EXPECT_EQ(WalkOffsets(file), (std::vector<std::size_t>{256, 256 + 560, 256 + 560 + 577}));
  EXPECT_EQ(CountRecords(file.data(), file.size()), 3u);
  RecordView view;
  ASSERT_TRUE(FindRecord(file.data(), file.size(), 2, &view));
  EXPECT_EQ(view.lpRecord->szDescription[0], 'c');
  EXPECT_EQ(view.dwActionDataSize, 4u);
  EXPECT_FALSE(FindRecord(file.data(), file.size(), 3, &view));
}

TEST(RecordWalk, DamagedCountsAndLengthsNeverLeadOutsideTheBuffer) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> sizes;
    std::uint32_t count;      // written over dwNumberOfRecords
    // 64 bits wide, so that 0xFFFFFFFF stays distinct from -1.
    std::int64_t fileSize;    // written over dwFileSize; -1 keeps the true one
    std::size_t truncateTo;   // bytes held; 0 keeps all
    std::size_t expected;
    RecordWalker::End end;
  };
  // A record with 4 bytes of action data takes 564, so two of them end at 1384. A count of 5 then
  // stops there as Complete, since dwFileSize is reached; with dwFileSize 100000 the walk goes on,
  // finds no bytes and reports FixedPartCut. A cut at 1390 leaves 10 of the second record's 40
  // action bytes, hence ActionDataCut.
  const Case cases[] = {
      {"empty file: no records", {}, 0, 256, 0, 0, RecordWalker::End::Complete},
      {"count larger than the records present", {4, 4}, 5, -1, 0, 2, RecordWalker::End::Complete},
      {"count larger and dwFileSize past the bytes held", {4, 4}, 5, 100000, 0, 2,
       RecordWalker::End::FixedPartCut},
      {"count smaller than the records present", {4, 4, 4}, 2, -1, 0, 2, RecordWalker::End::Complete},
      {"dwFileSize stops the walk early", {4, 4, 4}, 3, 256 + 564, 0, 1, RecordWalker::End::Complete},
      {"dwFileSize 256 with records counted", {4}, 1, 256, 0, 0, RecordWalker::End::Complete},
      {"last record's action data cut off", {4, 40}, 2, -1, 256 + 564 + 560 + 10, 1,
       RecordWalker::End::ActionDataCut},
      {"last fixed part cut off", {4, 4}, 2, -1, 256 + 564 + 100, 1, RecordWalker::End::FixedPartCut},
      {"file shorter than a header", {}, 0, 256, 200, 0, RecordWalker::End::ShortHeader},
      {"counts everything, holds only the header", {}, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0,
       RecordWalker::End::FixedPartCut},
  };
  for (const Case& c : cases) {
    Bytes file = MakeFile(c.sizes);
    if (file.size() >= kHeaderSize) {
      Put32(file, 20, c.count);
      if (c.fileSize >= 0) Put32(file, 24, static_cast<std::uint32_t>(c.fileSize));
    }
    // Cut after the fields are written, so the header still claims the full contents.
    if (c.truncateTo) file.resize(c.truncateTo);
    // Hold the bytes in a buffer of exactly that size so ASan sees any overrun.
    std::vector<std::uint8_t> held(file.begin(), file.end());
    RecordWalker::End end;
    EXPECT_EQ(WalkOffsets(held, &end).size(), c.expected) << c.what;
    EXPECT_EQ(end, c.end) << c.what;
  }
}

TEST(RecordWalk, ActionDataSizeNearFourGigabytesDoesNotWrap) {
  Bytes file = MakeFile({4, 4});
  // In 32 bits, 256 + 560 + 0xFFFFFFFF would wrap to 815, an end that seems to lie inside the 1384
  // bytes held. dwFileSize is raised as well, so that the bytes held are the limit that counts.
  Put32(file, 256 + offsetof(HOTKEY_RECORD, dwActionDataSize), 0xFFFFFFFF);
  Put32(file, 24, 0xFFFFFFFF);
  RecordWalker::End end;
  EXPECT_TRUE(WalkOffsets(file, &end).empty());
  EXPECT_EQ(end, RecordWalker::End::ActionDataCut);
}

TEST(RecordWalk, NullBufferHasNoRecords) {
  // The length of 1000 must not matter when the pointer is null.
  RecordWalker walker(nullptr, 1000);
  RecordView view;
  EXPECT_FALSE(walker.Next(&view));
  EXPECT_EQ(walker.EndReason(), RecordWalker::End::ShortHeader);
}

}  // namespace
