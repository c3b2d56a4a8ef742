// The choices an import proposes for each incoming shortcut, the choices a user may make
// instead, and the record edits that carry them out.
#include "json/importplan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testbytes.h"

namespace {

using tb::Rec;

Rec R(const std::string& name, std::uint32_t modifiers, std::uint32_t key, tb::Bytes data = tb::Le32(6)) {
  Rec r;
  r.name = name;
  r.modifiers = modifiers;
  r.virtualKey = key;
  r.data = std::move(data);
  return r;
}

constexpr std::uint32_t kCtrlAlt = 3;
constexpr std::uint32_t kWinShift = 12;
constexpr std::uint32_t kNoRepeat = 0x4000;

struct Expected {
  ImportChoice choice;
  std::uint32_t identicalTo = kNoRecord;
  std::uint32_t sameName = kNoRecord;
  ImportKeyHolder::Kind keysKind = ImportKeyHolder::Kind::None;
  std::uint32_t keysIndex = 0;
};

struct Case {
  const char* what;
  std::vector<Rec> existing;
  std::vector<Rec> incoming;
  std::vector<Expected> rows;
};

using K = ImportKeyHolder::Kind;
using C = ImportChoice;

Rec Disabled(Rec r) {
  r.enabled = 0;
  return r;
}
Rec WithIcon(Rec r, const std::string& file, std::int32_t index) {
  r.iconFile = file;
  r.iconIndex = index;
  return r;
}

const Case kCases[] = {
    {"nothing in common", {R("Notepad", kCtrlAlt, 'N')}, {R("Mail", kCtrlAlt, 'M'), R("Web", kWinShift, 'W')},
     {{C::Add}, {C::Add}}},
    {"identical but for the enabled flag and the icon: skipped",
     {R("Notepad", kCtrlAlt, 'N'), R("Dock", kCtrlAlt, 'D')},
     {WithIcon(Disabled(R("Dock", kCtrlAlt, 'D')), "C:\\x.ico", 2)},
     {{C::Skip, 1, 1, K::Existing, 1}}},
    {"the same name with other action data: replaces it",
     {R("Notepad", kCtrlAlt, 'N'), R("Dock", kCtrlAlt, 'D', tb::Le32(6))},
     {R("Dock", kCtrlAlt, 'D', tb::Le32(5))},
     {{C::Replace, kNoRecord, 1}}},
    {"names are compared exactly", {R("Dock", kCtrlAlt, 'D')}, {R("dock", kWinShift, 'D')}, {{C::Add}}},
    {"another name with the keys of an existing shortcut: switched off",
     {R("Notepad", kCtrlAlt, 'N'), R("Dock", kCtrlAlt, 'D')},
     {R("Dock left", kCtrlAlt, 'D', tb::Le32(4))},
     {{C::AddSwitchedOff, kNoRecord, kNoRecord, K::Existing, 1}}},
    {"a disabled existing shortcut holds its keys too", {Disabled(R("Dock", kCtrlAlt, 'D'))},
     {R("Other", kCtrlAlt, 'D')}, {{C::AddSwitchedOff, kNoRecord, kNoRecord, K::Existing, 0}}},
    {"keys are the key and the four modifiers", {R("Dock", kCtrlAlt | kNoRepeat, 'D')},
     {R("Other", kCtrlAlt, 'D'), R("Third", kCtrlAlt | 4, 'D')},
     {{C::AddSwitchedOff, kNoRecord, kNoRecord, K::Existing, 0}, {C::Add}}},
    {"no key has nothing in common with no key", {R("Dock", 0, 0)}, {R("Other", 0, 0)}, {{C::Add}}},
    {"two incoming shortcuts with the same keys: the second is switched off", {},
     {R("One", kCtrlAlt, 'Q'), R("Two", kCtrlAlt, 'Q')},
     {{C::Add}, {C::AddSwitchedOff, kNoRecord, kNoRecord, K::Incoming, 0}}},
    {"two incoming of one name: only the first replaces it", {R("Dock", kCtrlAlt, 'D')},
     {R("Dock", kCtrlAlt, 'E'), R("Dock", kWinShift, 'F')},
     {{C::Replace, kNoRecord, 0}, {C::Add}}},
    {"two of one name in the file: each replaced once", {R("Dock", kCtrlAlt, 'D'), R("Dock", kCtrlAlt, 'E')},
     {R("Dock", kWinShift, 'D'), R("Dock", kWinShift, 'E')},
     {{C::Replace, kNoRecord, 0}, {C::Replace, kNoRecord, 1}}},
    {"a replaced shortcut's keys go with it, and the replacing one holds its own",
     {R("Dock", kCtrlAlt, 'D'), R("Keep", kCtrlAlt, 'K')},
     {R("Dock", kCtrlAlt, 'D', tb::Le32(1)), R("Later", kCtrlAlt, 'D'), R("Keep too", kCtrlAlt, 'K')},
     {{C::Replace, kNoRecord, 0}, {C::AddSwitchedOff, kNoRecord, kNoRecord, K::Incoming, 0},
      {C::AddSwitchedOff, kNoRecord, kNoRecord, K::Existing, 1}}},
    {"a shortcut identical to one that an earlier row replaces is not skipped", {R("Dock", kCtrlAlt, 'D')},
     {R("Dock", kWinShift, 'X'), R("Dock", kCtrlAlt, 'D')},
     {{C::Replace, kNoRecord, 0}, {C::Add}}},
    {"a skipped shortcut adds no keys", {R("Dock", kCtrlAlt, 'D')}, {R("Dock", kCtrlAlt, 'D'), R("New", kWinShift, 'D')},
     {{C::Skip, 0, 0, K::Existing, 0}, {C::Add}}},
};

TEST(ImportPlan, ProposesTheChoiceOfEachKindOfConflict) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const tb::Bytes existing = tb::File(c.existing);
    const tb::Bytes incoming = tb::File(c.incoming);
    const ImportPlan plan(existing.data(), existing.size(), incoming.data(), incoming.size());
    ASSERT_EQ(plan.Rows().size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      const ImportRow& row = plan.Rows()[i];
      EXPECT_EQ(row.dwIncoming, i);
      EXPECT_EQ(row.proposed, c.rows[i].choice);
      EXPECT_EQ(row.choice, c.rows[i].choice);
      EXPECT_EQ(row.dwIdenticalTo, c.rows[i].identicalTo);
      EXPECT_EQ(row.dwSameName, c.rows[i].sameName);
      EXPECT_EQ(row.keys.kind, c.rows[i].keysKind);
      if (c.rows[i].keysKind != K::None) EXPECT_EQ(row.keys.dwIndex, c.rows[i].keysIndex);
    }
  }
}

TEST(ImportPlan, ADamagedExistingFileIsComparedAsFarAsTheWalkReads) {
  tb::Bytes existing = tb::File({R("Dock", kCtrlAlt, 'D'), R("Cut off", kWinShift, 'C')});
  existing.resize(existing.size() - 2);  // the second record's action data runs past the end
  const tb::Bytes incoming = tb::File({R("Cut off", kWinShift, 'C')});
  const ImportPlan plan(existing.data(), existing.size(), incoming.data(), incoming.size());
  ASSERT_EQ(plan.Rows().size(), 1u);
  EXPECT_EQ(plan.Rows()[0].choice, C::Add);
}

TEST(ImportPlan, ReplaceOnlyWhereOneOfTheNameIsLeftToReplace) {
  const tb::Bytes existing = tb::File({R("Dock", kCtrlAlt, 'D')});
  // Identical (skipped), then another of the name (replaces it), then one without a name in common.
  const tb::Bytes incoming =
      tb::File({R("Dock", kCtrlAlt, 'D'), R("Dock", kCtrlAlt, 'F', tb::Le32(1)), R("Other", 0, 0)});
  ImportPlan plan(existing.data(), existing.size(), incoming.data(), incoming.size());
  ASSERT_EQ(plan.Rows()[0].choice, C::Skip);
  ASSERT_EQ(plan.Rows()[1].choice, C::Replace);
  EXPECT_EQ(plan.Rows()[0].dwSameName, 0u);
  EXPECT_FALSE(plan.Allows(2, C::Replace));
  EXPECT_FALSE(plan.SetChoice(2, C::Replace));
  EXPECT_EQ(plan.Rows()[2].choice, C::Add);
  for (const C choice : {C::Add, C::AddSwitchedOff, C::Skip}) EXPECT_TRUE(plan.Allows(2, choice));
  EXPECT_FALSE(plan.Allows(3, C::Add));  // no such row
  // Both name "Dock": one shortcut is replaced once at most.
  EXPECT_FALSE(plan.SetChoice(0, C::Replace));
  EXPECT_EQ(plan.Rows()[0].choice, C::Skip);
  EXPECT_TRUE(plan.SetChoice(1, C::Add));
  EXPECT_TRUE(plan.SetChoice(0, C::Replace));
  EXPECT_FALSE(plan.Allows(1, C::Replace));
  EXPECT_EQ(plan.Count(C::Replace), 1u);
  EXPECT_EQ(plan.Count(C::Add), 2u);
  EXPECT_FALSE(plan.ChangesNothing());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(plan.SetChoice(i, C::Skip));
  EXPECT_TRUE(plan.ChangesNothing());
}

TEST(ImportPlan, TheEditsCarryTheChoicesOutInTheOrderOfTheRows) {
  const tb::Bytes existing = tb::File({R("Dock", kCtrlAlt, 'D'), R("Web", kCtrlAlt, 'W')});
  const Rec a = R("New", kWinShift, 'N');
  const Rec b = R("Web", kCtrlAlt, 'W', tb::Le32(2));
  const Rec c = R("Dock", kCtrlAlt, 'D');             // identical: skipped
  const Rec d = R("Other dock", kCtrlAlt, 'D', {});   // switched off, no action data
  const tb::Bytes incoming = tb::File({a, b, c, d});
  ImportPlan plan(existing.data(), existing.size(), incoming.data(), incoming.size());
  ASSERT_EQ(plan.Rows()[3].choice, C::AddSwitchedOff);

  ImportEdits edits = MakeImportEdits(plan);
  ASSERT_EQ(edits.replacements.size(), 1u);
  EXPECT_EQ(edits.replacements[0].dwRecord, 1u);
  EXPECT_EQ(edits.replacements[0].bytes, tb::RecordBytes(b));
  ASSERT_EQ(edits.appends.size(), 2u);
  EXPECT_EQ(edits.appends[0], tb::RecordBytes(a));
  Rec off = d;
  off.enabled = 0;
  EXPECT_EQ(edits.appends[1], tb::RecordBytes(off));
  EXPECT_EQ(edits.rows, (std::vector<std::size_t>{0, 1, 3}));

  // The user's choices instead: the switched-off one as it is, the first skipped.
  ASSERT_TRUE(plan.SetChoice(3, C::Add));
  ASSERT_TRUE(plan.SetChoice(0, C::Skip));
  edits = MakeImportEdits(plan);
  ASSERT_EQ(edits.appends.size(), 1u);
  EXPECT_EQ(edits.appends[0], tb::RecordBytes(d));
  EXPECT_EQ(edits.rows, (std::vector<std::size_t>{1, 3}));
}

}  // namespace
