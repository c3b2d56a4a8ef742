// A file that cannot be grown, cut or mapped again: the operation fails, the file stays as
// it was, the user is told, and the store goes on working (or, when no view can be had at
// all, refuses every further change instead of touching a dead view).
#include "records_test_util.h"

namespace records_test {
namespace {

const std::vector<Rec> kThree = {{"First", Fill(4, 1)}, {"Second", Fill(37, 2)}, {"Third", Fill(9, 3)}};

enum class Op { Append, Grow, Shrink, Delete };
enum class Fault { CreateMapping, MapView, MapViewTwice, SetEndOfFile };

struct FailureCase {
  const char* what;
  Op op;
  Fault fault;
  const char* text;  // what the user reads: the cause the failed call reported
};

void ArmFault(Fault fault) {
  switch (fault) {
    case Fault::CreateMapping: g_faults.createMapping = 1; break;
    case Fault::MapView: g_faults.mapView = 1; break;
    case Fault::MapViewTwice: g_faults.mapView = 2; break;
    case Fault::SetEndOfFile: g_faults.setEndOfFile = 1; break;
  }
}

bool RunOp(Op op) {
  const Bytes grown = Fill(300, 0x90);
  const Bytes shrunk = Fill(1, 0x91);
  const HOTKEY_RECORD fixed = FixedPart({"New", Fill(11, 7)});
  switch (op) {
    case Op::Append: return AddNewObjectToFile(&fixed, Fill(11, 7).data()) != nullptr;
    case Op::Grow: return SetObjectDataInFile(GetRecordByNumber(1), grown.data(), 300) == 1;
    case Op::Shrink: return SetObjectDataInFile(GetRecordByNumber(1), shrunk.data(), 1) == 1;
    case Op::Delete: return DeleteRecord(GetRecordByNumber(0)) == 1;
  }
  return false;
}

class FailureTest : public StoreTest, public ::testing::WithParamInterface<FailureCase> {};

// One failed call: the store puts the file back, keeps a view and tells the user.
TEST_P(FailureTest, FailsCleanlyLeavesTheFileAndKeepsWorking) {
  const FailureCase& c = GetParam();
  OpenBytes(BuildFile(kThree));
  const Bytes before = OnDisk();
  ArmFault(c.fault);
  EXPECT_FALSE(RunOp(c.op));
  EXPECT_EQ(g_faults.messages, 1);
  EXPECT_EQ(g_faults.lastText, c.text);
  EXPECT_EQ(g_faults.lastCaption, kDataFileChangeFailedCaption);
  EXPECT_EQ(g_faults.lastFlags & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
  ASSERT_NE(g_lpDataFile, nullptr) << "the store lost its view";
  EXPECT_EQ(OnDisk(), before);
  ASSERT_EQ(GetNumberOfRecords(), 3u);
  EXPECT_STREQ(GetRecordByNumber(2)->szDescription, "Third");

  // The same operation succeeds once the system does again.
  EXPECT_TRUE(RunOp(c.op));
  EXPECT_EQ(g_faults.messages, 1);
  const Bytes after = OnDisk();
  EXPECT_EQ(CountRecords(after.data(), after.size()), c.op == Op::Append ? 4u : c.op == Op::Delete ? 2u : 3u);
  EXPECT_EQ(GetDword(after, kSizeAt), after.size());
}

INSTANTIATE_TEST_SUITE_P(
    Records, FailureTest,
    // The mapping and the cut fail as on a full disk; a view fails for want of address space.
    ::testing::Values(FailureCase{"AppendNoMapping", Op::Append, Fault::CreateMapping, kDataFileDiskFullText},
                      FailureCase{"AppendNoView", Op::Append, Fault::MapView, kDataFileNoMemoryText},
                      FailureCase{"GrowNoMapping", Op::Grow, Fault::CreateMapping, kDataFileDiskFullText},
                      FailureCase{"GrowNoView", Op::Grow, Fault::MapView, kDataFileNoMemoryText},
                      FailureCase{"ShrinkNotCut", Op::Shrink, Fault::SetEndOfFile, kDataFileDiskFullText},
                      FailureCase{"DeleteNotCut", Op::Delete, Fault::SetEndOfFile, kDataFileDiskFullText}),
    [](const auto& param) { return std::string(param.param.what); });

// No view can be had any more: every further change is refused with a message, nothing
// reads a dead view, and what is on disk is a sound file.
struct LostCase {
  const char* what;
  Op op;
  std::size_t recordsOnDisk;  // the file as the failed operation left it
  bool unchanged;
};
class LostTest : public StoreTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostTest, RefusesEveryFurtherChangeAndLeavesASoundFile) {
  const LostCase& c = GetParam();
  OpenBytes(BuildFile(kThree));
  const Bytes before = OnDisk();
  g_faults.mapView = 1000;
  EXPECT_FALSE(RunOp(c.op));
  EXPECT_EQ(g_lpDataFile, nullptr);
  EXPECT_EQ(g_faults.messages, 1);
  EXPECT_EQ(g_faults.lastText, kDataFileLostText);

  EXPECT_EQ(GetNumberOfRecords(), 0u);
  EXPECT_EQ(GetRecordByNumber(0), nullptr);
  EXPECT_EQ(FlushDataFile(), 0);
  const HOTKEY_RECORD fixed = FixedPart({"Later", {}});
  EXPECT_EQ(AddNewObjectToFile(&fixed, nullptr), nullptr);
  EXPECT_EQ(g_faults.messages, 2);
  EXPECT_EQ(g_faults.lastText, kDataFileLostText);
  EXPECT_EQ(DeleteRecord(GetRecordByNumber(0)), 0);
  EXPECT_EQ(SetObjectDataInFile(GetRecordByNumber(0), nullptr, 0), 0);
  EXPECT_EQ(g_faults.messages, 4) << "every refused change is explained";

  const Bytes onDisk = FileBytes(m_path);
  if (c.unchanged) {
    EXPECT_EQ(onDisk, before);
  }
  EXPECT_EQ(CountRecords(onDisk.data(), onDisk.size()), c.recordsOnDisk);
  EXPECT_EQ(GetDword(onDisk, kSizeAt), onDisk.size());
  // The program still holds the file for writing until it closes it.
  HANDLE h = CreateFileA(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

INSTANTIATE_TEST_SUITE_P(Records, LostTest,
                         ::testing::Values(LostCase{"Append", Op::Append, 3, true}, LostCase{"Grow", Op::Grow, 3, true},
                                           // A cut file that cannot be mapped again holds the finished change.
                                           LostCase{"Shrink", Op::Shrink, 3, false},
                                           LostCase{"Delete", Op::Delete, 2, false}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(StoreTest, RefusedStartMappingShowsNothing) {
  ASSERT_TRUE(WriteWholeFile(m_path, BuildFile(kThree)));
  ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
  g_faults.createMapping = 1;
  EXPECT_EQ(MapDataFile(0), 0);
  EXPECT_EQ(g_lpDataFile, nullptr);
  EXPECT_EQ(GetNumberOfRecords(), 0u);
  EXPECT_EQ(MapDataFile(0), 1);
  EXPECT_EQ(GetNumberOfRecords(), 3u);
  EXPECT_EQ(g_faults.messages, 0);
}

}  // namespace
}  // namespace records_test

namespace records_test {
namespace {

// A long run of appends, resizes and deletes with failures sprinkled in at random: after
// every step the file on disk is the model's file, whether the step worked or was refused.
TEST_F(StoreTest, RandomChangesWithRandomFailuresAlwaysLeaveTheModelsFile) {
  OpenBytes(BuildFile(kThree));
  std::vector<Rec> model = kThree;
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  int failures = 0;
  int losses = 0;
  for (int step = 0; step < 400; ++step) {
    const std::uint32_t fault = next(8);
    if (fault == 0) g_faults.createMapping = 1;
    if (fault == 1) g_faults.mapView = 1;
    if (fault == 2) g_faults.setEndOfFile = 1;
    const int messagesBefore = g_faults.messages;
    std::vector<Rec> changed = model;
    bool ok = false;
    const std::uint32_t op = model.empty() ? 0 : next(3);
    if (op == 0) {
      const Rec r{"Step " + std::to_string(step), Fill(next(120), static_cast<std::uint8_t>(step))};
      const HOTKEY_RECORD fixed = FixedPart(r);
      ok = AddNewObjectToFile(&fixed, r.data.data()) != nullptr;
      changed.push_back(r);
    } else if (op == 1) {
      const std::uint32_t n = next(static_cast<std::uint32_t>(model.size()));
      const Bytes data = Fill(next(120), static_cast<std::uint8_t>(step * 3));
      ok = SetObjectDataInFile(GetRecordByNumber(n), data.data(), static_cast<DWORD>(data.size())) == 1;
      changed[n].data = data;
    } else {
      const std::uint32_t n = next(static_cast<std::uint32_t>(model.size()));
      ok = DeleteRecord(GetRecordByNumber(n)) == 1;
      changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(n));
    }
    g_faults.createMapping = g_faults.mapView = g_faults.setEndOfFile = 0;
    if (!g_lpDataFile) {
      // No view after a cut: the file holds the finished change; the user starts again.
      ++losses;
      EXPECT_FALSE(ok);
      EXPECT_EQ(g_faults.lastText, kDataFileLostText);
      ASSERT_EQ(FileBytes(m_path), BuildFile(changed)) << "step " << step;
      model = changed;
      CloseDataFileAndMapping();
      ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
      ASSERT_EQ(MapDataFile(0), 1);
      continue;
    }
    if (ok) {
      model = changed;
      EXPECT_EQ(g_faults.messages, messagesBefore) << "step " << step;
    } else {
      ++failures;
      EXPECT_EQ(g_faults.messages, messagesBefore + 1) << "step " << step;
    }
    ASSERT_EQ(OnDisk(), BuildFile(model)) << "step " << step << (ok ? " (done)" : " (refused)");
  }
  // Not every armed fault makes a step fail (a delete maps no new view, a failed cut may
  // hit a step that grows), but many must have.
  EXPECT_GT(failures, 40);
  EXPECT_GT(losses, 0);
}

}  // namespace
}  // namespace records_test
