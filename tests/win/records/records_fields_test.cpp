// The field accessors, on a free-standing fixed part as the wizard edits it and on a record
// inside the mapped view.
#include "records_test_util.h"

namespace records_test {
namespace {

// "Notepad" has 7 characters, so a buffer of 7 is refused and one of 8 is just enough. The buffer
// starts out full of 'x' so that a write by the refused call would show.
TEST(RecordFields, DescriptionNeedsRoomForItsTerminator) {
  HOTKEY_RECORD record{};
  ASSERT_EQ(SetDescription(&record, "Notepad"), 1);
  char sz[16];
  std::memset(sz, 'x', sizeof sz);
  EXPECT_EQ(GetDescription(&record, sz, 7), 0);
  EXPECT_EQ(sz[0], 'x') << "nothing copied on failure";
  EXPECT_EQ(GetDescription(&record, sz, 8), 1);
  EXPECT_STREQ(sz, "Notepad");
  EXPECT_EQ(GetDescription(nullptr, sz, sizeof sz), 0);
  EXPECT_EQ(GetDescription(&record, nullptr, 8), 0);
  EXPECT_EQ(SetDescription(nullptr, "x"), 0);
  EXPECT_EQ(SetDescription(&record, nullptr), 0);
}

TEST(RecordFields, SetDescriptionZeroesTheFieldAndStoresAtMost255Characters) {
  HOTKEY_RECORD record{};
  // A record full of 0xCC makes both effects visible: bytes the setter should have zeroed, and
  // bytes behind the field it should have left alone.
  std::memset(&record, 0xCC, sizeof record);
  const std::string longName(300, 'N');
  ASSERT_EQ(SetDescription(&record, longName.c_str()), 1);
  EXPECT_EQ(std::string(record.szDescription), std::string(255, 'N'));
  EXPECT_EQ(record.szDescription[255], '\0');
  EXPECT_EQ(record.bEnabled, 0xCCCCCCCCu) << "nothing written behind the field";

  // The field still holds 255 'N's here, so the loop from index 5, the length of "Short", proves
  // that the old tail is cleared and not merely cut off by a terminator.
  ASSERT_EQ(SetDescription(&record, "Short"), 1);
  for (std::size_t i = 5; i < sizeof record.szDescription; ++i) ASSERT_EQ(record.szDescription[i], '\0') << i;
  char sz[256];
  ASSERT_EQ(SetDescription(&record, std::string(255, 'M').c_str()), 1);
  EXPECT_EQ(GetDescription(&record, sz, 255), 0);
  EXPECT_EQ(GetDescription(&record, sz, 256), 1);
}

// A field filled to its last byte holds no terminator, so the getter must stop at the field's end
// or it would run on into the fields behind. All 256 description characters then need a buffer of
// 257, and all 260 of the icon file name need 261.
TEST(RecordFields, UnterminatedNameFromAFileIsReadWithinItsField) {
  HOTKEY_RECORD record{};
  std::memset(record.szDescription, 'Q', sizeof record.szDescription);
  char sz[300];
  EXPECT_EQ(GetDescription(&record, sz, 256), 0);
  ASSERT_EQ(GetDescription(&record, sz, 257), 1);
  EXPECT_EQ(std::string(sz), std::string(256, 'Q'));
  std::memset(record.szIconFile, 'I', sizeof record.szIconFile);
  int iIndex = 0;
  EXPECT_EQ(GetHotKeyIcon(&record, sz, 260, &iIndex), 0);
  ASSERT_EQ(GetHotKeyIcon(&record, sz, 261, &iIndex), 1);
  EXPECT_EQ(std::string(sz), std::string(260, 'I'));
}

TEST(RecordFields, HotKeyIconFollowsTheFieldRules) {
  HOTKEY_RECORD record{};
  char sz[MAX_PATH + 1];
  int iIndex = 99;
  ASSERT_EQ(SetHotKeyIcon(&record, "C:\\Tools\\tool.exe", 3), 1);
  ASSERT_EQ(GetHotKeyIcon(&record, sz, sizeof sz, &iIndex), 1);
  EXPECT_STREQ(sz, "C:\\Tools\\tool.exe");
  EXPECT_EQ(iIndex, 3);
  EXPECT_EQ(GetHotKeyIcon(&record, sz, 17, &iIndex), 0) << "exactly the name's length";
  EXPECT_EQ(GetHotKeyIcon(&record, sz, 18, &iIndex), 1);
  EXPECT_EQ(GetHotKeyIcon(&record, sz, 0, &iIndex), 0);
  EXPECT_EQ(GetHotKeyIcon(&record, nullptr, 18, &iIndex), 0);
  EXPECT_EQ(GetHotKeyIcon(&record, sz, 18, nullptr), 0);
  EXPECT_EQ(GetHotKeyIcon(nullptr, sz, 18, &iIndex), 0);

  // A null name empties the field and keeps the index.
  ASSERT_EQ(SetHotKeyIcon(&record, nullptr, -120), 1);
  EXPECT_EQ(record.szIconFile[0], '\0');
  EXPECT_EQ(record.iIconIndex, 3);
  // Unlike a null name, an empty one counts as a name: the field is emptied and the new index is
  // stored, negative values included.
  ASSERT_EQ(SetHotKeyIcon(&record, "", -120), 1);
  EXPECT_EQ(record.iIconIndex, -120);

  // 260 characters do not fit: the field stays empty and the index as it was.
  ASSERT_EQ(SetHotKeyIcon(&record, "C:\\a.ico", 1), 1);
  // Where SetDescription shortens a long text, this setter refuses it, since 259 characters and
  // the terminator fill the 260-byte field. The refusal still costs the caller the old name.
  EXPECT_EQ(SetHotKeyIcon(&record, std::string(260, 'p').c_str(), 7), 0);
  for (char c : record.szIconFile) ASSERT_EQ(c, '\0');
  EXPECT_EQ(record.iIconIndex, 1);
  ASSERT_EQ(SetHotKeyIcon(&record, std::string(259, 'p').c_str(), 7), 1);
  EXPECT_EQ(std::string(record.szIconFile), std::string(259, 'p'));
  EXPECT_EQ(SetHotKeyIcon(nullptr, "x", 0), 0);
}

TEST(RecordFields, EnabledStateAndHotKeys) {
  HOTKEY_RECORD record{};
  EXPECT_EQ(SetEnabledState(&record, 1), 1);
  EXPECT_EQ(GetEnabledState(&record), 1u);
  EXPECT_EQ(SetEnabledState(&record, 7), 1);
  EXPECT_EQ(record.bEnabled, 1u) << "only 0 and 1 are written";
  EXPECT_EQ(SetEnabledState(&record, 0), 1);
  EXPECT_EQ(GetEnabledState(&record), 0u);
  EXPECT_EQ(SetEnabledState(nullptr, 1), 0);
  // A null record reads the same as a disabled one, so the result alone cannot tell the two apart.
  EXPECT_EQ(GetEnabledState(nullptr), 0u);

  ASSERT_EQ(SetHotKeys(&record, MOD_WIN | MOD_SHIFT, VK_F5), 1);
  UINT uMods = 0, uVk = 0;
  ASSERT_EQ(GetHotKeys(&record, &uMods, &uVk), 1);
  EXPECT_EQ(uMods, static_cast<UINT>(MOD_WIN | MOD_SHIFT));
  EXPECT_EQ(uVk, static_cast<UINT>(VK_F5));
  EXPECT_EQ(record.uModifiers, static_cast<std::uint32_t>(MOD_WIN | MOD_SHIFT));
  EXPECT_EQ(GetHotKeys(nullptr, &uMods, &uVk), 0);
  EXPECT_EQ(SetHotKeys(nullptr, 1, 2), 0);
  EXPECT_EQ(GetRecordActionData(static_cast<HOTKEY_RECORD*>(nullptr)), nullptr);
  // Action data starts right behind the 560-byte fixed part. This record has nothing there, so the
  // address is compared but not read.
  EXPECT_EQ(GetRecordActionData(&record), reinterpret_cast<std::uint8_t*>(&record) + 560);
}

// Field changes in the view reach the file on disk with a flush, and touch nothing else.
TEST_F(StoreTest, FieldChangesInTheViewReachTheFile) {
  const std::vector<Rec> two = {{"Alpha", Fill(4, 1)}, {"Beta", Fill(6, 2)}};
  OpenBytes(BuildFile(two));
  HOTKEY_RECORD* lp = GetRecordByNumber(1);
  ASSERT_NE(lp, nullptr);
  // None of these setters changes the record's length, so one address serves all four calls.
  ASSERT_EQ(SetDescription(lp, "Renamed"), 1);
  ASSERT_EQ(SetEnabledState(lp, 0), 1);
  ASSERT_EQ(SetHotKeys(lp, MOD_CONTROL, 'Q'), 1);
  ASSERT_EQ(SetHotKeyIcon(lp, "", -105), 1);
  // The expected file is patched field by field in the original image, so a stray change to any
  // other byte also fails the comparison.
  Bytes expected = BuildFile(two);
  HOTKEY_RECORD fixed{};
  // Record 1 starts at 820: the 256-byte header, then record 0 with its 560-byte fixed part and 4
  // data bytes.
  const std::size_t at = 256 + 560 + 4;
  std::memcpy(&fixed, expected.data() + at, sizeof fixed);
  std::memset(fixed.szDescription, 0, sizeof fixed.szDescription);
  // Seven bytes are copied without a terminator; the zeroes written just before supply it.
  std::memcpy(fixed.szDescription, "Renamed", 7);
  fixed.bEnabled = 0;
  fixed.uModifiers = MOD_CONTROL;
  fixed.uVirtualKey = 'Q';
  fixed.iIconIndex = -105;
  std::memcpy(expected.data() + at, &fixed, sizeof fixed);
  EXPECT_EQ(OnDisk(), expected);
}

}  // namespace
}  // namespace records_test
