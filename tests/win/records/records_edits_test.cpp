// ApplyRecordEdits, the change of several records at once: random sets of edits against a
// model of what they mean (with failures sprinkled in), edits that do not fit the file, and
// the journal's limit. Crashes at every call of such a change are in records_journal_test.cpp.
#include "records_test_util.h"

#include <algorithm>
#include <cstdio>

#include "store/win/record_journal.h"

namespace records_test {
namespace {

struct ModelEdit {
  DWORD kind;
  DWORD number;
  Rec record;
};

// What the edits mean, written out plainly: for every old position, the inserts at it in their
// order, then the old record unless it goes (or its replacement); then the inserts behind all.
std::vector<Rec> Applied(const std::vector<Rec>& before, const std::vector<ModelEdit>& edits) {
  std::vector<Rec> after;
  for (std::size_t p = 0; p <= before.size(); ++p) {
    for (const ModelEdit& e : edits)
      if (e.kind == kRecordInsert && e.number == p) after.push_back(e.record);
    if (p == before.size()) break;
    const auto it = std::find_if(edits.begin(), edits.end(),
                                 [p](const ModelEdit& e) { return e.kind != kRecordInsert && e.number == p; });
    if (it == edits.end()) {
      after.push_back(before[p]);
    } else if (it->kind == kRecordReplace) {
      after.push_back(it->record);
    }
  }
  return after;
}

// A long run of random edit sets, now and then with the disk refusing a call: after every
// set the file on disk is the model's, whether the change was made or refused, and the user
// heard of every refusal once.
TEST_F(StoreTest, RandomEditSetsLeaveTheModelsFile) {
  std::vector<Rec> model = {{"A", Fill(4, 1)}, {"B", Fill(100, 2)}, {"C", Fill(70000, 3)}, {"D", Fill(0, 4)}};
  OpenBytes(BuildFile(model));
  std::uint32_t seed = 777;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return n ? (seed >> 8) % n : 0;
  };
  int refused = 0;
  int made = 0;
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE(step);
    const auto count = static_cast<std::uint32_t>(model.size());
    std::vector<ModelEdit> edits;
    std::vector<bool> taken(count, false);
    const std::uint32_t k = 1 + next(5);
    for (std::uint32_t i = 0; i < k; ++i) {
      DWORD kind = next(3) == 0 ? kRecordInsert : next(2) == 0 ? kRecordReplace : kRecordDelete;
      if (count == 0) kind = kRecordInsert;
      // Mostly the 4-byte value or a short path; sometimes the same length as the old record.
      char name[32];
      std::snprintf(name, sizeof name, "S%d.%u", step, i);
      Rec r{name, Fill(next(3) == 0 ? 4 : next(300), static_cast<std::uint8_t>(static_cast<std::uint32_t>(step) + i))};
      if (kind == kRecordInsert) {
        edits.push_back({kind, next(count + 1), r});
        continue;
      }
      const std::uint32_t n = next(count);
      if (taken[n]) continue;
      taken[n] = true;
      if (kind == kRecordReplace && next(2) == 0) r.data = Fill(model[n].data.size(), static_cast<std::uint8_t>(step));
      edits.push_back({kind, n, r});
    }
    std::vector<HOTKEY_RECORD> fixed(edits.size());
    std::vector<RECORD_EDIT> call;
    for (std::size_t i = 0; i < edits.size(); ++i) {
      fixed[i] = FixedPart(edits[i].record);
      call.push_back(edits[i].kind == kRecordDelete
                         ? DeleteRecordEdit(edits[i].number)
                         : RECORD_EDIT{edits[i].kind, edits[i].number, &fixed[i], edits[i].record.data.data()});
    }
    const std::uint32_t fault = next(10);
    if (fault == 0) g_faults.dataWrite = 1;
    if (fault == 1) g_faults.journalWrite = 1;
    if (fault == 2) g_faults.createMapping = 1;
    const int messagesBefore = g_faults.messages;
    const int ok = ApplyRecordEdits(call.data(), static_cast<DWORD>(call.size()));
    g_faults.dataWrite = g_faults.journalWrite = g_faults.createMapping = 0;
    if (!g_lpDataFile) {
      // A file cut shorter that cannot be mapped again: it holds the finished change, and the
      // store takes no more until the program starts again.
      EXPECT_FALSE(ok);
      EXPECT_EQ(g_faults.lastText, kDataFileLostText);
      model = Applied(model, edits);
      ASSERT_EQ(FileBytes(m_path), BuildFile(model));
      CloseDataFileAndMapping();
      ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
      ASSERT_EQ(MapDataFile(0), 1);
      continue;
    }
    if (ok) {
      ++made;
      model = Applied(model, edits);
      EXPECT_EQ(g_faults.messages, messagesBefore);
    } else {
      ++refused;
      EXPECT_EQ(g_faults.messages, messagesBefore + 1);
    }
    ASSERT_EQ(OnDisk(), BuildFile(model)) << (ok ? "made" : "refused");
    ASSERT_EQ(GetNumberOfRecords(), model.size());
    EXPECT_FALSE(JournalExists());
  }
  EXPECT_GT(refused, 20);
  EXPECT_GT(made, 200);
}

// Edits that do not fit the file are refused before anything is written, without a message:
// the caller made a mistake, the user did nothing wrong.
TEST_F(StoreTest, EditsThatDoNotFitTheFileAreRefusedAndChangeNothing) {
  const std::vector<Rec> three = {{"A", Fill(4, 1)}, {"B", Fill(9, 2)}, {"C", Fill(4, 3)}};
  OpenBytes(BuildFile(three));
  const HOTKEY_RECORD fixed = FixedPart({"New", Fill(8, 9)});
  const Bytes data = Fill(8, 9);
  HOTKEY_RECORD lying = fixed;
  lying.dwActionDataSize = 8;
  struct Case {
    const char* what;
    std::vector<RECORD_EDIT> edits;
  };
  const std::vector<Case> cases = {
      {"replace past the end", {ReplaceRecordEdit(3, &fixed, data.data())}},
      {"delete past the end", {DeleteRecordEdit(3)}},
      {"insert past the end", {InsertRecordEdit(4, &fixed, data.data())}},
      {"deleted twice", {DeleteRecordEdit(1), DeleteRecordEdit(1)}},
      {"replaced and deleted", {ReplaceRecordEdit(2, &fixed, data.data()), DeleteRecordEdit(2)}},
      {"no fixed part", {ReplaceRecordEdit(0, nullptr, nullptr)}},
      {"action data missing", {InsertRecordEdit(0, &lying, nullptr)}},
      {"unknown kind", {RECORD_EDIT{7, 0, &fixed, data.data()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_faults.log.clear();
    EXPECT_EQ(ApplyRecordEdits(c.edits.data(), static_cast<DWORD>(c.edits.size())), 0);
    EXPECT_TRUE(g_faults.log.empty());
    EXPECT_EQ(g_faults.messages, 0);
    EXPECT_EQ(OnDisk(), BuildFile(three));
  }
  // Nothing to do, or nothing that differs: nothing is written at all.
  g_faults.log.clear();
  EXPECT_EQ(ApplyRecordEdits(nullptr, 0), 1);
  const HOTKEY_RECORD* lpB = GetRecordByNumber(1);
  const HOTKEY_RECORD sameB = *lpB;
  const Bytes sameData(GetRecordActionData(lpB), GetRecordActionData(lpB) + 9);
  const RECORD_EDIT same = ReplaceRecordEdit(1, &sameB, sameData.data());
  EXPECT_EQ(ApplyRecordEdits(&same, 1), 1);
  EXPECT_TRUE(g_faults.log.empty());
  EXPECT_EQ(OnDisk(), BuildFile(three));
}

// A journal that the reader would take for torn (larger than it reads) could never take its
// change back: it is refused before a byte is written, and the user reads why.
TEST_F(StoreTest, JournalLargerThanTheReaderTakesIsRefused) {
  OpenBytes(BuildFile({{"A", Fill(4, 1)}}));
  static const std::uint8_t kByte = 0;
  // The bytes are never read: the size alone refuses it.
  const JournalPiece pieces[2] = {{256, &kByte, 0x40000000}, {256, &kByte, 0x40000000}};
  OpenJournal journal;
  ResetStoreFailure();
  EXPECT_FALSE(WriteJournal(JournalPath().c_str(), 1000, 1000, 256, pieces, 2, &journal));
  EXPECT_FALSE(JournalExists());
  EXPECT_EQ(GetStoreFailure(nullptr), StoreFailure::TooLarge);
  // A journal within the limit is written as ever.
  const JournalPiece fits[1] = {{256, &kByte, 1}};
  EXPECT_TRUE(WriteJournal(JournalPath().c_str(), 1000, 1000, 256, fits, 1, &journal));
  journal.Discard(JournalPath().c_str());
  EXPECT_FALSE(JournalExists());
}

}  // namespace
}  // namespace records_test
