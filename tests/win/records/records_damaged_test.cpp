// Damaged data files: refused ones are left byte for byte as they were; accepted ones whose
// records lie about their lengths show exactly the records the executor's walk finds, and
// the first change leaves a sound file behind.
#include "records_test_util.h"

namespace records_test {
namespace {

struct RefusedCase {
  const char* what;
  Bytes bytes;
};

Bytes WithSignature(std::size_t size) {
  Bytes b = BuildFile({});
  b.resize(size, 0x5A);
  return b;
}

Bytes WrongLastSignatureByte() {
  Bytes b = BuildFile({{"Would be fine", Fill(4, 1)}});
  b[15] ^= 0x01;
  return b;
}

Bytes TextFile() {
  const std::string text = "This is not a shortcut file, but it is long enough to be read as one.\r\n";
  Bytes b;
  while (b.size() < 400) b.insert(b.end(), text.begin(), text.end());
  return b;
}

class RefusedTest : public StoreTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTest, IsRefusedWithTheMessageAndLeftUnchanged) {
  const RefusedCase& c = GetParam();
  ASSERT_TRUE(WriteWholeFile(m_path, c.bytes));
  EXPECT_EQ(OpenDataFile(m_path.c_str()), 0);
  EXPECT_EQ(g_hDataFile, nullptr);
  EXPECT_EQ(g_faults.messages, 1);
  EXPECT_EQ(g_faults.lastText, "Datafile can't be created or currupted");
  EXPECT_EQ(g_faults.lastCaption, "Datafile can't be created or currupted");
  EXPECT_EQ(g_faults.lastFlags & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
  EXPECT_EQ(FileBytes(m_path), c.bytes);
  // The handle is closed: another program may write the file now.
  HANDLE h = CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

INSTANTIATE_TEST_SUITE_P(Records, RefusedTest,
                         ::testing::Values(RefusedCase{"HundredBytesWithSignature", WithSignature(100)},
                                           RefusedCase{"OneByteShortOfAHeader", WithSignature(255)},
                                           RefusedCase{"SingleByte", Bytes{0x58}},
                                           RefusedCase{"WrongLastSignatureByte", WrongLastSignatureByte()},
                                           RefusedCase{"TextFile", TextFile()}),
                         [](const auto& param) { return std::string(param.param.what); });

// Only the signature is examined: a zero format mark and a header size of 256 with records
// behind it are accepted as they are.
TEST_F(StoreTest, OnlyTheSignatureIsExamined) {
  Bytes b = BuildFile({{"One", Fill(3, 1)}});
  b[16] = 0;
  PutDword(&b, kSizeAt, 256);
  OpenBytes(b);
  EXPECT_EQ(GetNumberOfRecords(), 0u);
  EXPECT_EQ(OnDisk(), b);
  EXPECT_EQ(g_faults.messages, 0);
}

struct LyingCase {
  const char* what;
  Bytes bytes;
  std::uint32_t visible;  // records that lie wholly inside the file
  bool bytesBehind;       // bytes behind the last of them, which the first change drops
};

std::vector<Rec> Four() {
  return {{"Zero", Fill(4, 1)}, {"One", Fill(20, 2)}, {"Two", Fill(8, 3)}, {"Three", Fill(0, 4)}};
}

Bytes CountPastTheEnd() {
  Bytes b = BuildFile(Four());
  PutDword(&b, kCountAt, 9);
  return b;
}
Bytes SecondRecordTooLong() {
  Bytes b = BuildFile(Four());
  PutDword(&b, 256 + 560 + 4 + kActionSizeAt, 0x7FFFFFF0);
  return b;
}
Bytes LastRecordJustTooLong() {
  Bytes b = BuildFile(Four());
  PutDword(&b, b.size() - 560 + kActionSizeAt, 1);
  return b;
}
Bytes FileSizePastTheEnd() {
  Bytes b = BuildFile(Four());
  PutDword(&b, kSizeAt, static_cast<std::uint32_t>(b.size() + 5000));
  return b;
}
Bytes CutInsideTheThirdRecord() {
  Bytes b = BuildFile(Four());
  b.resize(256 + 560 + 4 + 560 + 20 + 100);
  return b;
}
Bytes FileSizeEndsInsideTheSecond() {
  Bytes b = BuildFile(Four());
  PutDword(&b, kSizeAt, 256 + 560 + 4 + 10);
  return b;
}
Bytes CountZeroWithRecordsBehind() {
  Bytes b = BuildFile(Four());
  PutDword(&b, kCountAt, 0);
  return b;
}

class LyingTest : public StoreTest, public ::testing::WithParamInterface<LyingCase> {};

TEST_P(LyingTest, ShowsTheRecordsInsideAndRepairsOnTheFirstChange) {
  const LyingCase& c = GetParam();
  OpenBytes(c.bytes);
  // Opening and mapping change nothing.
  EXPECT_EQ(OnDisk(), c.bytes);
  // The same records as the executor's walk over its copy of the file.
  EXPECT_EQ(CountRecords(c.bytes.data(), c.bytes.size()), c.visible);
  ASSERT_EQ(GetNumberOfRecords(), c.visible);
  const std::vector<Rec> four = Four();
  DWORD n = 0;
  for (const HOTKEY_RECORD* lp = GetRecordByNumber(0); lp; lp = GetNextRecord(lp), ++n) {
    ASSERT_LT(n, c.visible);
    EXPECT_STREQ(lp->szDescription, four[n].name.c_str());
  }
  EXPECT_EQ(n, c.visible);
  EXPECT_EQ(GetRecordByNumber(c.visible), nullptr);

  // An append goes behind the last record that lies inside, and the header then tells the truth.
  const Rec added{"Added", Fill(7, 9)};
  const HOTKEY_RECORD fixed = FixedPart(added);
  ASSERT_NE(AddNewObjectToFile(&fixed, added.data.data()), nullptr);
  std::vector<Rec> model(four.begin(), four.begin() + static_cast<std::ptrdiff_t>(c.visible));
  model.push_back(added);
  EXPECT_EQ(OnDisk(), BuildFile(model));
  // Bytes that the walk cannot reach are never dropped silently: the whole file is kept
  // beside it first, and the user is told once where.
  if (c.bytesBehind) {
    ASSERT_EQ(DamagedCopies(), std::vector<std::string>{m_path + ".damaged"});
    EXPECT_EQ(FileBytes(m_path + ".damaged"), c.bytes);
    EXPECT_EQ(g_faults.messages, 1);
    EXPECT_EQ(g_faults.lastCaption, "Datafile is damaged");
    EXPECT_NE(g_faults.lastText.find(m_path + ".damaged"), std::string::npos) << g_faults.lastText;
    EXPECT_NE(g_faults.lastText.find("first " + std::to_string(c.visible) + " shortcuts"), std::string::npos)
        << g_faults.lastText;
  } else {
    EXPECT_TRUE(DamagedCopies().empty());
    EXPECT_EQ(g_faults.messages, 0);
  }
  ASSERT_EQ(DeleteRecord(GetRecordByNumber(GetNumberOfRecords() - 1)), 1);
  EXPECT_EQ(g_faults.messages, c.bytesBehind ? 1 : 0) << "told once";
}

INSTANTIATE_TEST_SUITE_P(Records, LyingTest,
                         ::testing::Values(LyingCase{"CountPastTheEnd", CountPastTheEnd(), 4, false},
                                           LyingCase{"SecondRecordTooLong", SecondRecordTooLong(), 1, true},
                                           LyingCase{"LastRecordJustTooLong", LastRecordJustTooLong(), 3, true},
                                           LyingCase{"FileSizePastTheEnd", FileSizePastTheEnd(), 4, false},
                                           LyingCase{"CutInsideTheThirdRecord", CutInsideTheThirdRecord(), 2, true},
                                           LyingCase{"FileSizeEndsInsideTheSecond", FileSizeEndsInsideTheSecond(), 2, true},
                                           LyingCase{"CountZeroWithRecordsBehind", CountZeroWithRecordsBehind(), 0, true}),
                         [](const auto& param) { return std::string(param.param.what); });

// The first change of a damaged file keeps the copy before it writes anything, also when the
// change is made in place (a rename, new keys, the property sheet's OK of a record that keeps
// its length): the copy holds the file as it was, old name and all.
TEST_F(StoreTest, DamagedFileIsCopiedBeforeAChangeInPlace) {
  const Bytes damaged = LastRecordJustTooLong();
  OpenBytes(damaged);
  ASSERT_EQ(GetNumberOfRecords(), 3u);
  ASSERT_EQ(SetDescription(GetRecordByNumber(0), "Renamed"), 1);
  ASSERT_EQ(DamagedCopies(), std::vector<std::string>{m_path + ".damaged"});
  EXPECT_EQ(FileBytes(m_path + ".damaged"), damaged);
  EXPECT_EQ(g_faults.messages, 1);
  // A whole record of the same length replaced: no second copy, no second message.
  HOTKEY_RECORD fixed = *GetRecordByNumber(1);
  fixed.uVirtualKey = 'Z';
  const Bytes data = Fill(20, 2);
  const RECORD_EDIT edit = ReplaceRecordEdit(1, &fixed, data.data());
  ASSERT_EQ(ApplyRecordEdits(&edit, 1), 1);
  EXPECT_EQ(DamagedCopies().size(), 1u);
  EXPECT_EQ(g_faults.messages, 1);
  EXPECT_STREQ(GetRecordByNumber(0)->szDescription, "Renamed");
  EXPECT_EQ(GetRecordByNumber(1)->uVirtualKey, static_cast<UINT>('Z'));
}

TEST_F(StoreTest, DeletingFromALyingFileLeavesASoundOne) {
  OpenBytes(SecondRecordTooLong());
  ASSERT_EQ(GetNumberOfRecords(), 1u);
  ASSERT_EQ(DeleteRecord(GetRecordByNumber(0)), 1);
  EXPECT_EQ(OnDisk(), BuildFile({}));
}

}  // namespace
}  // namespace records_test
