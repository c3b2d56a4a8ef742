// Every operation of the record store on a sound file, checked against the bytes a model of
// the file says must be on disk, as the executor reads them beside the running store.
#include "records_test_util.h"

#include "store/textutil.h"

namespace records_test {
namespace {

// The store's view of the records must be the walk the executor makes over the file.
void ExpectRecordsAre(const std::vector<Rec>& model) {
  // The ASSERT checks here end only this helper, not the test that called it, so a caller carries
  // on after a mismatch. The count is compared first because the loop below takes its bounds from
  // the model.
  ASSERT_EQ(GetNumberOfRecords(), model.size());
  const HOTKEY_RECORD* lpRecord = GetRecordByNumber(0);
  for (std::size_t i = 0; i < model.size(); ++i) {
    ASSERT_NE(lpRecord, nullptr) << "record " << i;
    // Two routes to a record must agree: stepping with GetNextRecord and looking it up by number
    // have to give the same address, and GetRecordNumber must turn that address back into the
    // index.
    EXPECT_EQ(lpRecord, GetRecordByNumber(static_cast<DWORD>(i))) << "record " << i;
    EXPECT_EQ(GetRecordNumber(lpRecord), static_cast<int>(i));
    char szName[256];
    ASSERT_EQ(GetDescription(lpRecord, szName, sizeof szName), 1);
    EXPECT_EQ(std::string(szName), model[i].name);
    ASSERT_EQ(lpRecord->dwActionDataSize, model[i].data.size()) << model[i].name;
    EXPECT_EQ(Bytes(GetRecordActionData(lpRecord), GetRecordActionData(lpRecord) + lpRecord->dwActionDataSize),
              model[i].data)
        << model[i].name;
    lpRecord = GetNextRecord(lpRecord);
  }
  // The walk has to end exactly with the model. For an empty model the loop does not run, so this
  // checks that GetRecordByNumber(0) was already null.
  EXPECT_EQ(lpRecord, nullptr) << "GetNextRecord on the last record";
  EXPECT_EQ(GetRecordByNumber(static_cast<DWORD>(model.size())), nullptr);
  EXPECT_EQ(GetDataFileSize(), BuildFile(model).size());
}

// The action data sizes 4, 37 and 9 are the starting point for the resize cases below. They all
// differ, so a record taken for its neighbour shows up by its length as well as by its name.
const std::vector<Rec> kThree = {{"First", Fill(4, 1), 'F'}, {"Second", Fill(37, 2), 'S'}, {"Third", Fill(9, 3), 'T'}};

TEST_F(StoreTest, NewFileBecomesAnEmptyDataFileOf256Bytes) {
  ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
  ASSERT_EQ(MapDataFile(0), 1);
  // Everything not set explicitly below must be zero on disk, so stray bytes in the rest of the
  // new header fail the comparison too.
  Bytes expected(256, 0);
  const std::uint8_t signature[16] = {0x58, 0x32, 0x16, 0xF0, 0xAE, 0xDD, 0x00, 0x48,
                                      0xA7, 0x29, 0xA5, 0xFD, 0xF8, 0xFE, 0x29, 0x93};
  std::memcpy(expected.data(), signature, 16);
  expected[16] = 8;
  // The field is little-endian and starts at byte 24, so a 1 in its second byte means 1 * 256 =
  // 256, the length of the whole empty file.
  expected[25] = 1;  // dwFileSize 256
  EXPECT_EQ(OnDisk(), expected);
  ExpectRecordsAre({});
  EXPECT_EQ(GetNextRecord(nullptr), nullptr);
  EXPECT_EQ(g_faults.messages, 0);
}

TEST_F(StoreTest, ExistingZeroLengthFileIsInitialisedToo) {
  ASSERT_TRUE(WriteWholeFile(m_path, {}));
  ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
  ASSERT_EQ(MapDataFile(0), 1);
  EXPECT_EQ(OnDisk(), BuildFile({}));
}

TEST_F(StoreTest, AppendsGoBehindTheLastRecordAndReturnTheNewRecord) {
  OpenBytes(BuildFile({}));
  std::vector<Rec> model;
  const std::vector<Rec> added = {{"No data", {}, 'N'}, {"Four bytes", Fill(4, 9), 'B'}, {"Also none", {}, 'C'},
                                  {"Long", Fill(5000, 4), 'L'}};
  for (const Rec& r : added) {
    // Taken before the append, because the end of the old file is where the new record has to
    // begin.
    const DWORD dwOffset = GetDataFileSize();
    const HOTKEY_RECORD fixed = FixedPart(r);
    HOTKEY_RECORD* lpNew = AddNewObjectToFile(&fixed, r.data.empty() ? nullptr : r.data.data());
    ASSERT_NE(lpNew, nullptr) << r.name;
    // g_lpDataFile is read after the call: growing the file can replace the view, so an address
    // worked out from the earlier base could be stale.
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(lpNew), g_lpDataFile + dwOffset) << r.name;
    EXPECT_EQ(lpNew, GetRecordByNumber(static_cast<DWORD>(model.size())));
    model.push_back(r);
    // Comparing after every append, not just at the end, names the record that first went wrong.
    EXPECT_EQ(OnDisk(), BuildFile(model)) << "after appending " << r.name;
  }
  ExpectRecordsAre(model);
  // A record without action data takes exactly 560 bytes: the next one starts behind it.
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(GetRecordByNumber(1)) - reinterpret_cast<std::uint8_t*>(GetRecordByNumber(0)),
            560);
  EXPECT_EQ(g_faults.messages, 0);
}

TEST_F(StoreTest, AppendRefusesMissingActionData) {
  OpenBytes(BuildFile({}));
  // The fixed part announces 8 bytes of action data while the call passes no pointer to them. The
  // append must fail and leave the empty file as it was.
  const HOTKEY_RECORD fixed = FixedPart({"Claims data", Fill(8, 1)});
  EXPECT_EQ(AddNewObjectToFile(&fixed, nullptr), nullptr);
  EXPECT_EQ(AddNewObjectToFile(nullptr, nullptr), nullptr);
  EXPECT_EQ(OnDisk(), BuildFile({}));
}

struct ResizeCase {
  // This becomes part of the test name, so it must be unique within the suite and consist of
  // letters, digits or underscores.
  const char* what;
  DWORD record;
  std::size_t newSize;
};
class ResizeTest : public StoreTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeTest, MovesOnlyTheRecordsBehindAndKeepsTheirBytes) {
  const ResizeCase& c = GetParam();
  OpenBytes(BuildFile(kThree));
  std::vector<Rec> model = kThree;
  const Bytes newData = Fill(c.newSize, 0x80);
  // No data is passed as a null pointer with size 0, which is a valid request to drop the action
  // data. Null with any other size is refused, as a later test checks.
  ASSERT_EQ(SetObjectDataInFile(GetRecordByNumber(c.record), newData.empty() ? nullptr : newData.data(),
                                static_cast<DWORD>(newData.size())),
            1);
  model[c.record].data = newData;
  EXPECT_EQ(OnDisk(), BuildFile(model));
  ExpectRecordsAre(model);
  EXPECT_EQ(g_faults.messages, 0);
}

// Against the sizes 4, 37 and 9 these cover equal, larger, smaller and empty data. GrowFirst adds
// 100 bytes in front of two records, GrowMiddleLots adds 69963 in front of one, and the two cases
// on record 2 have no record behind them to move.
INSTANTIATE_TEST_SUITE_P(Records, ResizeTest,
                         ::testing::Values(ResizeCase{"SameSizeFirst", 0, 4}, ResizeCase{"GrowFirst", 0, 104},
                                           ResizeCase{"ShrinkFirst", 0, 1}, ResizeCase{"FirstToNothing", 0, 0},
                                           ResizeCase{"GrowMiddleLots", 1, 70000}, ResizeCase{"ShrinkMiddle", 1, 3},
                                           ResizeCase{"GrowLast", 2, 10}, ResizeCase{"ShrinkLast", 2, 0}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(StoreTest, SameSizeReplacementKeepsTheFileLength) {
  OpenBytes(BuildFile(kThree));
  const Bytes before = OnDisk();
  const Bytes same = Fill(4, 0x33);
  ASSERT_EQ(SetObjectDataInFile(GetRecordByNumber(0), same.data(), 4), 1);
  Bytes after = OnDisk();
  // An ASSERT, because the loop below indexes both buffers and relies on equal lengths.
  ASSERT_EQ(after.size(), before.size());
  // Only the four bytes of the first record's action data differ.
  for (std::size_t i = 0; i < 4; ++i) after[256 + 560 + i] = before[256 + 560 + i];
  EXPECT_EQ(after, before);
}

// Applying a page that changed nothing hands the store the bytes it holds: nothing is written,
// not even a journal; one byte different is a change again.
TEST_F(StoreTest, TheSameActionDataAgainWritesNothing) {
  OpenBytes(BuildFile(kThree));
  const Bytes before = OnDisk();
  // Cleared after the file is open, so that only writes made by the replacement itself are
  // counted.
  g_faults.log.clear();
  const Bytes same = kThree[1].data;
  ASSERT_EQ(SetObjectDataInFile(GetRecordByNumber(1), same.data(), static_cast<DWORD>(same.size())), 1);
  // The message is evaluated only when the check fails, that is when the log has an entry, so
  // front() is not called on an empty log.
  EXPECT_TRUE(g_faults.log.empty()) << g_faults.log.size() << " writes, first: " << g_faults.log.front();
  EXPECT_EQ(OnDisk(), before);

  std::vector<Rec> model = kThree;
  // One flipped bit in the very last byte: a comparison that stopped short of the end would take
  // the data for unchanged.
  model[1].data.back() ^= 0x01;
  ASSERT_EQ(SetObjectDataInFile(GetRecordByNumber(1), model[1].data.data(), static_cast<DWORD>(model[1].data.size())), 1);
  EXPECT_FALSE(g_faults.log.empty());
  EXPECT_EQ(OnDisk(), BuildFile(model));
}

struct DeleteCase {
  const char* what;
  std::vector<Rec> records;
  DWORD record;
};
class DeleteTest : public StoreTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, RenumbersTheLaterRecordsAndCutsTheFile) {
  const DeleteCase& c = GetParam();
  OpenBytes(BuildFile(c.records));
  std::vector<Rec> model = c.records;
  ASSERT_EQ(DeleteRecord(GetRecordByNumber(c.record)), 1);
  // Erasing the same index from the model shifts the later entries down by one, which is the
  // renumbering the store has to show.
  model.erase(model.begin() + static_cast<std::ptrdiff_t>(c.record));
  EXPECT_EQ(OnDisk(), BuildFile(model));
  ExpectRecordsAre(model);
}

// Besides each position among three records, the last two cases remove the only record, with and
// without action data, and must leave the same file as a new one.
INSTANTIATE_TEST_SUITE_P(Records, DeleteTest,
                         ::testing::Values(DeleteCase{"FirstOfThree", kThree, 0}, DeleteCase{"MiddleOfThree", kThree, 1},
                                           DeleteCase{"LastOfThree", kThree, 2},
                                           DeleteCase{"OnlyRecord", {{"Alone", Fill(12, 5)}}, 0},
                                           DeleteCase{"OnlyRecordWithoutData", {{"Alone", {}}}, 0}),
                         [](const auto& param) { return std::string(param.param.what); });

// Bytes without a period, so that a piece moved to the wrong place cannot look right.
Bytes Noise(std::size_t n, std::uint32_t seed) {
  Bytes b(n);
  // Unsigned arithmetic wraps modulo 2^32, as intended. The multiplier is odd, so different seeds
  // give different starting states.
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& c : b) {
    x = x * 1664525u + 1013904223u;
    // The top byte is used because the low bits of such a generator repeat quickly; the lowest one
    // merely alternates.
    c = static_cast<std::uint8_t>(x >> 24);
  }
  return b;
}

// A tail of megabytes moves in pieces: up or down, by less or by more than a piece, every
// byte must arrive where the model says.
struct LongTailCase {
  const char* what;
  std::size_t headSize;  // the first record's new action data; 0 with bDelete
  bool bDelete;
};
class LongTailTest : public StoreTest, public ::testing::WithParamInterface<LongTailCase> {};

TEST_P(LongTailTest, EveryByteOfTheTailArrives) {
  const LongTailCase& c = GetParam();
  std::vector<Rec> model = {{"Head", Noise(1200000, 1), 'H'}};
  // Thirty records of 90000 to 90029 bytes make a tail of about 2.7 million bytes. Each has its
  // own seed and length, so swapped or shifted records cannot match the model.
  for (std::uint32_t i = 0; i < 30; ++i) model.push_back({"Tail " + std::to_string(i), Noise(90000 + i, 100 + i), 'T'});
  OpenBytes(BuildFile(model));
  if (c.bDelete) {
    ASSERT_EQ(DeleteRecord(GetRecordByNumber(0)), 1);
    model.erase(model.begin());
  } else {
    const Bytes head = Noise(c.headSize, 7);
    ASSERT_EQ(SetObjectDataInFile(GetRecordByNumber(0), head.empty() ? nullptr : head.data(), static_cast<DWORD>(head.size())), 1);
    model[0].data = head;
  }
  // Compared with == inside EXPECT_TRUE so that a failure prints the short message and not a
  // listing of bytes.
  EXPECT_TRUE(OnDisk() == BuildFile(model)) << "the file on disk differs from the model";
  ExpectRecordsAre(model);
  EXPECT_EQ(g_faults.messages, 0);
}

// The head starts at 1200000 bytes. The sizes shift the tail up by 16 or 1300000 bytes, or down by
// 3 or 1200000; deleting the head also takes away its fixed part. Small shifts make source and
// destination overlap almost completely, so the copying order matters there.
INSTANTIATE_TEST_SUITE_P(Records, LongTailTest,
                         ::testing::Values(LongTailCase{"UpBySixteen", 1200016, false},
                                           LongTailCase{"UpByMoreThanAPiece", 2500000, false},
                                           LongTailCase{"DownByThree", 1199997, false},
                                           LongTailCase{"DownByMoreThanAPiece", 0, false},
                                           LongTailCase{"DeleteTheHead", 0, true}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(StoreTest, AddressesThatAreNoRecordOfTheFileAreRefused) {
  OpenBytes(BuildFile(kThree));
  const Bytes before = OnDisk();
  // The copy has the contents of a real record but lies outside the file, so the store has to
  // judge by the address and not by the fields.
  HOTKEY_RECORD copy = *GetRecordByNumber(1);
  auto* lpInside = reinterpret_cast<HOTKEY_RECORD*>(reinterpret_cast<std::uint8_t*>(GetRecordByNumber(1)) + 8);
  auto* lpHeader = reinterpret_cast<HOTKEY_RECORD*>(g_lpDataFile);
  auto* lpEnd = reinterpret_cast<HOTKEY_RECORD*>(g_lpDataFile + GetDataFileSize());
  for (HOTKEY_RECORD* lp : {static_cast<HOTKEY_RECORD*>(nullptr), &copy, lpInside, lpHeader, lpEnd}) {
    EXPECT_EQ(DeleteRecord(lp), 0);
    // Null data with size 0 would be accepted for a real record, so the refusal here can only come
    // from the address.
    EXPECT_EQ(SetObjectDataInFile(lp, nullptr, 0), 0);
    EXPECT_EQ(GetRecordNumber(lp), -1);
  }
  EXPECT_EQ(GetNextRecord(lpEnd), nullptr);
  EXPECT_EQ(SetObjectDataInFile(GetRecordByNumber(0), nullptr, 4), 0) << "size without data";
  EXPECT_EQ(OnDisk(), before);
  EXPECT_EQ(g_faults.messages, 0);
}

TEST_F(StoreTest, DeletingSeveralRefusesWhatNamesNoRecord) {
  OpenBytes(BuildFile(kThree));
  const Bytes before = OnDisk();
  // With three records the valid numbers are 0 to 2, so 3 is the first one past the end and
  // 0xFFFFFFFF the largest a DWORD can hold.
  const DWORD none[] = {3, 4, 0xFFFFFFFF};
  EXPECT_EQ(DeleteRecords(none, 3), 0u);
  EXPECT_EQ(DeleteRecords(nullptr, 2), 0u);
  EXPECT_EQ(DeleteRecords(none, 0), 0u);
  EXPECT_EQ(OnDisk(), before);
  EXPECT_FALSE(JournalExists());
  EXPECT_EQ(g_faults.messages, 0);
  // All of them: an empty file of 256 bytes.
  const DWORD all[] = {2, 0, 1};
  EXPECT_EQ(DeleteRecords(all, 3), 3u);
  EXPECT_EQ(OnDisk(), BuildFile({}));
  EXPECT_EQ(GetNumberOfRecords(), 0u);
}

TEST_F(StoreTest, ManyChangesInARowKeepTheFileSound) {
  OpenBytes(BuildFile({}));
  std::vector<Rec> model;
  for (int i = 0; i < 40; ++i) {
    char szName[32];
    ASSERT_TRUE(SafeFormat(szName, sizeof szName, "Shortcut %d", i));
    const Rec r{szName, Fill(static_cast<std::size_t>(i * 13 % 50), static_cast<std::uint8_t>(i))};
    const HOTKEY_RECORD fixed = FixedPart(r);
    ASSERT_NE(AddNewObjectToFile(&fixed, r.data.data()), nullptr);
    model.push_back(r);
    if (i % 3 == 2) {
      // The append just above guarantees a non-empty model, so the modulo is defined and n names
      // an existing record. At i = 2 there are three records and n is 2, the last one.
      const DWORD n = static_cast<DWORD>(static_cast<std::size_t>(i % 5) % model.size());
      ASSERT_EQ(DeleteRecord(GetRecordByNumber(n)), 1);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(n));
    }
    if (i % 4 == 1) {
      // Taken after the possible deletion, since both can happen in one round. At i = 5 the model
      // shrinks from five records to four, and record 2 then gets 35 bytes.
      const DWORD n = static_cast<DWORD>(model.size() / 2);
      model[n].data = Fill(static_cast<std::size_t>(i * 7 % 90), 0x40);
      ASSERT_EQ(SetObjectDataInFile(GetRecordByNumber(n), model[n].data.data(), static_cast<DWORD>(model[n].data.size())), 1);
    }
  }
  EXPECT_EQ(OnDisk(), BuildFile(model));
  ExpectRecordsAre(model);
  CloseDataFileAndMapping();
  // Closing must reset the store's state as well: no view and a count of 0, while the file keeps
  // its records.
  EXPECT_EQ(g_lpDataFile, nullptr);
  EXPECT_EQ(GetNumberOfRecords(), 0u);
  EXPECT_EQ(FileBytes(m_path), BuildFile(model)) << "after closing";
}

// A record copied from the file itself: the source moves or goes with the old view, so the
// store must have taken its bytes before it touches the file.
TEST_F(StoreTest, RecordsCopiedFromTheFileItselfArriveIntact) {
  OpenBytes(BuildFile(kThree));
  std::vector<Rec> model = kThree;
  const HOTKEY_RECORD* lpSecond = GetRecordByNumber(1);
  ASSERT_NE(AddNewObjectToFile(lpSecond, GetRecordActionData(lpSecond)), nullptr);
  model.push_back(model[1]);
  EXPECT_EQ(OnDisk(), BuildFile(model));

  // The third record's data into the first (the source lies in the tail that moves up) ...
  HOTKEY_RECORD* lpThird = GetRecordByNumber(2);
  // The first record grows from 4 to 9 bytes, which pushes the tail holding the source upwards
  // during this very call.
  ASSERT_EQ(SetObjectDataInFile(GetRecordByNumber(0), GetRecordActionData(lpThird), lpThird->dwActionDataSize), 1);
  model[0].data = model[2].data;
  EXPECT_EQ(OnDisk(), BuildFile(model));
  // ... and the second's into the last (the file grows, the old view goes).
  HOTKEY_RECORD* lpSecondAgain = GetRecordByNumber(1);
  ASSERT_EQ(SetObjectDataInFile(GetRecordByNumber(3), GetRecordActionData(lpSecondAgain),
                                lpSecondAgain->dwActionDataSize),
            1);
  EXPECT_EQ(OnDisk(), BuildFile(model));
  ExpectRecordsAre(model);
}

// The executor reads the file at any time while the settings program holds it; a second
// writer is refused, so is a reader that does not share writing.
TEST_F(StoreTest, ShareModesLetTheExecutorReadAndRefuseASecondWriter) {
  OpenBytes(BuildFile(kThree));
  const HOTKEY_RECORD fixed = FixedPart({"Fresh", Fill(6, 6)});
  // The temporary from Fill lives until the end of the full expression, so the pointer stays valid
  // for the whole call.
  ASSERT_NE(AddNewObjectToFile(&fixed, Fill(6, 6).data()), nullptr);
  ASSERT_EQ(FlushDataFile(), 1);
  Bytes seen;
  ASSERT_TRUE(ReadWholeFile(m_path, &seen));
  EXPECT_EQ(CountRecords(seen.data(), seen.size()), 4u);

  // This opener shares both reading and writing, so the refusal must come from the store's own
  // handle, which does not share writing.
  HANDLE hWriter = CreateFileA(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(hWriter, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  if (hWriter != INVALID_HANDLE_VALUE) CloseHandle(hWriter);
  // Here it is the other way round: the reader does not permit writers, and the store already
  // holds the file with write access.
  HANDLE hReadOnlyShare = CreateFileA(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(hReadOnlyShare, INVALID_HANDLE_VALUE);
  if (hReadOnlyShare != INVALID_HANDLE_VALUE) CloseHandle(hReadOnlyShare);
}

// Another writer holds the file (a settings program that lost its window and stayed, a
// backup): the start is refused, and the user reads which file is held instead of nothing.
TEST_F(StoreTest, FileHeldByAnotherWriterIsNotOpenedAndNamed) {
  ASSERT_TRUE(WriteWholeFile(m_path, BuildFile(kThree)));
  HANDLE hOther = CreateFileA(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(hOther, INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenDataFile(m_path.c_str()), 0);
  CloseHandle(hOther);
  EXPECT_EQ(g_hDataFile, nullptr);
  EXPECT_EQ(g_faults.messages, 1);
  EXPECT_EQ(g_faults.lastCaption, kDataFileInUseCaption);
  EXPECT_NE(g_faults.lastText.find(m_path), std::string::npos) << g_faults.lastText;
  EXPECT_EQ(FileBytes(m_path), BuildFile(kThree));
  EXPECT_EQ(OpenDataFile(nullptr), 0);
  EXPECT_EQ(MapDataFile(0), 0) << "nothing open";
}

TEST_F(StoreTest, MapDataFileWithASizeSetsTheFileLength) {
  OpenBytes(BuildFile(kThree));
  const Bytes before = OnDisk();
  // Size 0 maps the file at its present length; any other value becomes the new length on disk.
  ASSERT_EQ(MapDataFile(static_cast<DWORD>(before.size() + 1000)), 1);
  EXPECT_EQ(FileBytes(m_path).size(), before.size() + 1000);
  // The file is now 1000 bytes longer than its records, yet GetDataFileSize must still report the
  // length the records take, and the walk must not run into the extra space.
  ExpectRecordsAre(kThree);
  ASSERT_EQ(MapDataFile(static_cast<DWORD>(before.size())), 1);
  EXPECT_EQ(OnDisk(), before);
}

}  // namespace
}  // namespace records_test
