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
  EXPECT_EQ(g_faults.lastText, kDataFileChangeFailedText);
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
    ::testing::Values(FailureCase{"AppendNoMapping", Op::Append, Fault::CreateMapping},
                      FailureCase{"AppendNoView", Op::Append, Fault::MapView},
                      FailureCase{"GrowNoMapping", Op::Grow, Fault::CreateMapping},
                      FailureCase{"GrowNoView", Op::Grow, Fault::MapView},
                      FailureCase{"ShrinkNotCut", Op::Shrink, Fault::SetEndOfFile},
                      FailureCase{"DeleteNotCut", Op::Delete, Fault::SetEndOfFile}),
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
