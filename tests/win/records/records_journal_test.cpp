// Crash safety of every change, in process: the order of the journal's and the data file's
// writes and flushes, faults injected into each of them, and a crash simulated before every
// single write, flush, cut and delete the store makes (and in the middle of every write):
// the file found at the next open is always the file before the change or after it, and a
// reader beside it (the executor's rule) trusts only records of both.
#include "records_test_util.h"

#include <functional>

#include "store/journal.h"
#include "store/textutil.h"

namespace records_test {
namespace {

// Record 3 is long, so that a change before it moves more than the store moves through a copy
// in memory (it then moves the bytes from the journal), and a change behind it less.
std::vector<Rec> Five() {
  return {{"Zero", Fill(4, 1)}, {"One", Fill(40, 2)}, {"Two", Fill(4, 3)}, {"Three", Fill(70000, 4)}, {"Four", Fill(12, 5)}};
}

struct Change {
  const char* what;
  // Makes the change through the store; false when the store refused it.
  std::function<bool()> run;
  // The model after it.
  std::function<std::vector<Rec>(std::vector<Rec>)> model;
};

Rec Renamed(Rec r, const char* name) {
  r.name = name;
  return r;
}

std::vector<Change> Changes() {
  return {
      {"Append",
       [] {
         const Rec r{"Added", Fill(33, 9)};
         const HOTKEY_RECORD fixed = FixedPart(r);
         return AddNewObjectToFile(&fixed, r.data.data()) != nullptr;
       },
       [](std::vector<Rec> m) {
         m.push_back({"Added", Fill(33, 9)});
         return m;
       }},
      {"GrowFirst",
       [] { return SetObjectDataInFile(GetRecordByNumber(0), Fill(900, 7).data(), 900) == 1; },
       [](std::vector<Rec> m) {
         m[0].data = Fill(900, 7);
         return m;
       }},
      {"ShrinkMiddle",
       [] { return SetObjectDataInFile(GetRecordByNumber(3), Fill(2, 8).data(), 2) == 1; },
       [](std::vector<Rec> m) {
         m[3].data = Fill(2, 8);
         return m;
       }},
      {"SameSizeReplace",
       [] { return SetObjectDataInFile(GetRecordByNumber(1), Fill(40, 6).data(), 40) == 1; },
       [](std::vector<Rec> m) {
         m[1].data = Fill(40, 6);
         return m;
       }},
      {"DeleteFirst", [] { return DeleteRecord(GetRecordByNumber(0)) == 1; },
       [](std::vector<Rec> m) {
         m.erase(m.begin());
         return m;
       }},
      {"DeleteLast", [] { return DeleteRecord(GetRecordByNumber(4)) == 1; },
       [](std::vector<Rec> m) {
         m.pop_back();
         return m;
       }},
      // Numbers in any order, a repeat and one past the end: records 1 and 3 go, as one change.
      {"DeleteSeveral",
       [] {
         const DWORD numbers[] = {3, 1, 3, 99};
         return DeleteRecords(numbers, 4) == 2;
       },
       [](std::vector<Rec> m) {
         m.erase(m.begin() + 3);
         m.erase(m.begin() + 1);
         return m;
       }},
      {"DeleteAllButTheFirst",
       [] {
         const DWORD numbers[] = {4, 3, 2, 1};
         return DeleteRecords(numbers, 4) == 4;
       },
       [](std::vector<Rec> m) {
         m.resize(1);
         return m;
       }},
      {"Rename", [] { return SetDescription(GetRecordByNumber(2), "A new name") == 1; },
       [](std::vector<Rec> m) {
         m[2] = Renamed(m[2], "A new name");
         return m;
       }},
      {"SetHotKeys", [] { return SetHotKeys(GetRecordByNumber(2), MOD_WIN | MOD_SHIFT, VK_F7) == 1; },
       [](std::vector<Rec> m) {
         m[2].vk = VK_F7;
         m[2].modifiers = MOD_WIN | MOD_SHIFT;
         return m;
       }},
      {"SetIcon", [] { return SetHotKeyIcon(GetRecordByNumber(2), "C:\\icons\\x.ico", 3) == 1; },
       [](std::vector<Rec> m) {
         m[2].iconFile = "C:\\icons\\x.ico";
         m[2].iconIndex = 3;
         return m;
       }},
      // ApplyRecordEdits: a record replaced whole by one of another length (the sheet's OK).
      {"EditReplaceWhole",
       [] {
         const Rec r{"Renamed and grown", Fill(300, 11), VK_F9};
         const HOTKEY_RECORD fixed = FixedPart(r);
         const RECORD_EDIT edit = ReplaceRecordEdit(1, &fixed, r.data.data());
         return ApplyRecordEdits(&edit, 1) == 1;
       },
       [](std::vector<Rec> m) {
         m[1] = Rec{"Renamed and grown", Fill(300, 11), VK_F9};
         return m;
       }},
      // Two records of the same lengths replaced: written in place, as one change.
      {"EditReplaceTwoInPlace",
       [] {
         const Rec a{"New zero", Fill(4, 12)};
         const Rec b{"New four", Fill(12, 13), 'Q'};
         const HOTKEY_RECORD fa = FixedPart(a);
         const HOTKEY_RECORD fb = FixedPart(b);
         const RECORD_EDIT edits[] = {ReplaceRecordEdit(4, &fb, b.data.data()), ReplaceRecordEdit(0, &fa, a.data.data())};
         return ApplyRecordEdits(edits, 2) == 1;
       },
       [](std::vector<Rec> m) {
         m[0] = Rec{"New zero", Fill(4, 12)};
         m[4] = Rec{"New four", Fill(12, 13), 'Q'};
         return m;
       }},
      // Everything at once, given in no order: an insert before the first record, a record
      // grown, the long one deleted, one appended.
      {"EditMixed",
       [] {
         const Rec first{"Before all", Fill(7, 14)};
         const Rec grown{"Two grown", Fill(2000, 15)};
         const Rec last{"Behind all", {}};
         const HOTKEY_RECORD f1 = FixedPart(first);
         const HOTKEY_RECORD f2 = FixedPart(grown);
         const HOTKEY_RECORD f3 = FixedPart(last);
         const RECORD_EDIT edits[] = {AppendRecordEdit(&f3, nullptr), DeleteRecordEdit(3),
                                      ReplaceRecordEdit(2, &f2, grown.data.data()), InsertRecordEdit(0, &f1, first.data.data())};
         return ApplyRecordEdits(edits, 4) == 1;
       },
       [](std::vector<Rec> m) {
         m[2] = Rec{"Two grown", Fill(2000, 15)};
         m.erase(m.begin() + 3);
         m.insert(m.begin(), Rec{"Before all", Fill(7, 14)});
         m.push_back(Rec{"Behind all", {}});
         return m;
       }},
      // Records put back at their old places (a delete taken back): two inserts at one number
      // go in in the order given, before the record that has that number.
      {"EditPutBack",
       [] {
         const Rec a{"Back first", Fill(5, 16)};
         const Rec b{"Back second", Fill(70, 17)};
         const HOTKEY_RECORD fa = FixedPart(a);
         const HOTKEY_RECORD fb = FixedPart(b);
         const RECORD_EDIT edits[] = {InsertRecordEdit(1, &fa, a.data.data()), InsertRecordEdit(1, &fb, b.data.data())};
         return ApplyRecordEdits(edits, 2) == 1;
       },
       [](std::vector<Rec> m) {
         m.insert(m.begin() + 1, {Rec{"Back first", Fill(5, 16)}, Rec{"Back second", Fill(70, 17)}});
         return m;
       }},
      // New bytes taken from the view itself: record 4 copied before record 0, and record 1
      // replaced by the long record 3 (both read from the file as it was).
      {"EditFromTheView",
       [] {
         const HOTKEY_RECORD* lp4 = GetRecordByNumber(4);
         const HOTKEY_RECORD* lp3 = GetRecordByNumber(3);
         const RECORD_EDIT edits[] = {InsertRecordEdit(0, lp4, GetRecordActionData(lp4)),
                                      ReplaceRecordEdit(1, lp3, GetRecordActionData(lp3))};
         return ApplyRecordEdits(edits, 2) == 1;
       },
       [](std::vector<Rec> m) {
         m[1] = m[3];
         m.insert(m.begin(), m[4]);
         return m;
       }},
  };
}

class ChangeTest : public StoreTest, public ::testing::WithParamInterface<Change> {};

// The journal is written and flushed before the data file is touched; once the data file is
// flushed, the journal's header is spoilt and flushed (the change counts as made from then on,
// even should a power cut bring the journal back), and only then is it deleted.
TEST_P(ChangeTest, JournalIsFlushedBeforeTheFileAndSpoiltAfterIt) {
  OpenBytes(BuildFile(Five()));
  g_faults.log.clear();
  ASSERT_TRUE(GetParam().run());
  const std::vector<std::string> log = g_faults.log;
  EXPECT_EQ(OnDisk(), BuildFile(GetParam().model(Five())));
  EXPECT_FALSE(JournalExists());
  auto first = [&](const std::string& what) { return std::find(log.begin(), log.end(), what) - log.begin(); };
  auto last = [&](const std::string& what) {
    const auto it = std::find(log.rbegin(), log.rend(), what);
    return it == log.rend() ? std::ptrdiff_t{-1} : log.rend() - it - 1;
  };
  std::string all;
  for (const std::string& line : log) all += line + "; ";
  ASSERT_EQ(first("journal create"), 0) << all;
  const std::ptrdiff_t firstData = first("data write");
  for (std::ptrdiff_t i = 0; i < firstData; ++i) {
    if (log[static_cast<std::size_t>(i)] == "journal write") {
      EXPECT_LT(i, first("journal flush")) << all;
    }
  }
  EXPECT_GT(firstData, first("journal flush")) << all;
  EXPECT_GT(last("data flush"), last("data write")) << all;
  // The commit: spoilt, flushed, deleted, in this order and last.
  ASSERT_GE(log.size(), 4u) << all;
  const std::vector<std::string> commit(log.end() - 3, log.end());
  EXPECT_EQ(commit, (std::vector<std::string>{"journal write", "journal flush", "journal delete"})) << all;
  EXPECT_LT(last("data flush"), static_cast<std::ptrdiff_t>(log.size()) - 3) << all;
  EXPECT_EQ(g_faults.messages, 0);
}

// A journal that cannot be created, written or flushed: the data file is not touched at all,
// nothing is left beside it, the user is told, and the store goes on.
TEST_P(ChangeTest, FailedJournalLeavesTheFileUntouchedAndTellsTheUser) {
  for (int fault = 0; fault < 3; ++fault) {
    SCOPED_TRACE(fault == 0 ? "create" : fault == 1 ? "write" : "flush");
    OpenBytes(BuildFile(Five()));
    g_faults = Faults{};
    (fault == 0 ? g_faults.journalCreate : fault == 1 ? g_faults.journalWrite : g_faults.journalFlush) = 1;
    EXPECT_FALSE(GetParam().run());
    EXPECT_EQ(std::count(g_faults.log.begin(), g_faults.log.end(), "data write"), 0);
    EXPECT_EQ(OnDisk(), BuildFile(Five()));
    EXPECT_FALSE(JournalExists());
    EXPECT_EQ(g_faults.messages, 1);
    EXPECT_EQ(g_faults.lastText, kDataFileDiskFullText);
    EXPECT_TRUE(GetParam().run());
    EXPECT_EQ(OnDisk(), BuildFile(GetParam().model(Five())));
    CloseDataFileAndMapping();
  }
}

// The data file fails half-way through a write, or at its flush: written back from the
// journal at once.
TEST_P(ChangeTest, FailedDataWriteIsRolledBackAtOnce) {
  for (int fault = 0; fault < 2; ++fault) {
    SCOPED_TRACE(fault == 0 ? "write" : "flush");
    OpenBytes(BuildFile(Five()));
    g_faults = Faults{};
    (fault == 0 ? g_faults.dataWrite : g_faults.dataFlush) = 1;
    EXPECT_FALSE(GetParam().run());
    ASSERT_NE(g_lpDataFile, nullptr);
    EXPECT_EQ(OnDisk(), BuildFile(Five()));
    EXPECT_FALSE(JournalExists());
    EXPECT_EQ(g_faults.messages, 1);
    EXPECT_EQ(GetNumberOfRecords(), 5u);
    EXPECT_TRUE(GetParam().run());
    EXPECT_EQ(OnDisk(), BuildFile(GetParam().model(Five())));
    CloseDataFileAndMapping();
  }
}

// Another program holds the journal without delete or write sharing once the change is on
// disk. The commit spoils the journal through the store's own handle, so the change is made
// however long the other program holds on: what is left beside the file is a spoilt journal,
// which the next open ignores.
TEST_P(ChangeTest, JournalThatCannotBeDeletedStillCommits) {
  for (const int held : {3, 1000}) {
    SCOPED_TRACE(held);
    OpenBytes(BuildFile(Five()));
    g_faults = Faults{};
    g_faults.journalDelete = held;
    g_faults.journalReopen = held;
    EXPECT_TRUE(GetParam().run());
    EXPECT_EQ(g_faults.messages, 0);
    const Bytes left = JournalExists() ? FileBytes(JournalPath()) : Bytes{};
    EXPECT_EQ(JournalExists(), held == 1000);
    EXPECT_FALSE(IsJournalWhole(left.data(), left.size(), nullptr));
    CloseDataFileAndMapping();
    g_faults = Faults{};
    ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
    ASSERT_EQ(MapDataFile(0), 1);
    EXPECT_EQ(FileBytes(m_path), BuildFile(GetParam().model(Five())));
    EXPECT_FALSE(JournalExists());
    CloseDataFileAndMapping();
  }
}

// The journal cannot be spoilt at the commit (the disk fails its flush) and another program
// holds it without sharing: whole, it would take the change back at the next open, so the
// change is taken back now and the user is told. The view stays: the next change works once
// the other program lets go, and the next open finds the file as the calls said.
TEST_P(ChangeTest, JournalThatCannotBeSpoiltTakesTheChangeBackAndKeepsTheView) {
  OpenBytes(BuildFile(Five()));
  g_faults = Faults{};
  g_faults.journalFlushesFirst = 1;
  g_faults.journalFlush = 1;
  g_faults.journalDelete = 1000;
  g_faults.journalReopen = 1000;
  EXPECT_FALSE(GetParam().run());
  EXPECT_EQ(g_faults.messages, 1);
  EXPECT_EQ(g_faults.lastText, kDataFileDiskFullText);
  EXPECT_GT(g_faults.sleptMs, 2000u) << "the hold was waited for";
  ASSERT_NE(g_lpDataFile, nullptr) << "the store gave up its view";
  EXPECT_EQ(OnDisk(), BuildFile(Five()));
  EXPECT_EQ(GetNumberOfRecords(), 5u);
  // Let go: the same change now works.
  g_faults = Faults{};
  EXPECT_TRUE(GetParam().run());
  EXPECT_EQ(OnDisk(), BuildFile(GetParam().model(Five())));
  CloseDataFileAndMapping();
  ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
  ASSERT_EQ(MapDataFile(0), 1);
  EXPECT_EQ(FileBytes(m_path), BuildFile(GetParam().model(Five())));
  EXPECT_FALSE(JournalExists());
}

// Another program holds the last journal without any sharing when a change begins (a virus
// scanner looking at it). A hold of a moment is waited out; a longer one refuses only this
// change, with its real cause named, before the data file is touched; the view stays, and the
// next change works once the other program lets go.
TEST_P(ChangeTest, JournalHeldByAnotherProgramIsWaitedForThenNamed) {
  OpenBytes(BuildFile(Five()));
  g_faults = Faults{};
  g_faults.journalCreateBusy = 5;
  EXPECT_TRUE(GetParam().run());
  EXPECT_EQ(g_faults.messages, 0);
  EXPECT_GT(g_faults.sleptMs, 0u);
  const Bytes after = BuildFile(GetParam().model(Five()));
  EXPECT_EQ(OnDisk(), after);
  CloseDataFileAndMapping();

  OpenBytes(BuildFile(Five()));
  g_faults = Faults{};
  g_faults.journalCreateBusy = 1000;
  EXPECT_FALSE(GetParam().run());
  EXPECT_GE(g_faults.sleptMs, 3000u);
  EXPECT_LT(g_faults.sleptMs, 4000u);
  EXPECT_EQ(g_faults.messages, 1);
  char szExpected[1024];
  ASSERT_TRUE(SafeFormat(szExpected, sizeof szExpected, kDataFileBusyFormat, JournalPath().c_str()));
  EXPECT_EQ(g_faults.lastText, szExpected);
  EXPECT_EQ(std::count(g_faults.log.begin(), g_faults.log.end(), "data write"), 0);
  ASSERT_NE(g_lpDataFile, nullptr);
  EXPECT_EQ(OnDisk(), BuildFile(Five()));
  g_faults = Faults{};
  EXPECT_TRUE(GetParam().run());
  EXPECT_EQ(OnDisk(), after);
}

// A folder that cannot be written to (read-only media, no rights) is named as such, at once:
// there is nothing to wait for, and the disk is not full.
TEST_P(ChangeTest, UnwritableFolderIsNamedAtOnce) {
  OpenBytes(BuildFile(Five()));
  g_faults = Faults{};
  g_faults.journalCreateDenied = 1000;
  EXPECT_FALSE(GetParam().run());
  EXPECT_EQ(g_faults.sleptMs, 0u);
  const std::string folder = m_path.substr(0, m_path.find_last_of('\\'));
  char szExpected[1024];
  ASSERT_TRUE(SafeFormat(szExpected, sizeof szExpected, kDataFileReadOnlyFormat, folder.c_str()));
  EXPECT_EQ(g_faults.lastText, szExpected);
  EXPECT_EQ(OnDisk(), BuildFile(Five()));
}

// A field change or a same-size replace that fails keeps the view where it was: the record
// address the caller holds still shows the record, as it was.
TEST_F(StoreTest, FailedChangeOfTheSameLengthKeepsTheCallersAddress) {
  OpenBytes(BuildFile(Five()));
  HOTKEY_RECORD* lp = GetRecordByNumber(2);
  const std::uint8_t* view = g_lpDataFile;
  g_faults.dataWrite = 1;
  EXPECT_EQ(SetDescription(lp, "Half written"), 0);
  g_faults.dataFlush = 1;
  EXPECT_EQ(SetObjectDataInFile(GetRecordByNumber(1), Fill(40, 6).data(), 40), 0);
  EXPECT_EQ(g_lpDataFile, view);
  EXPECT_STREQ(lp->szDescription, "Two");
  EXPECT_EQ(g_faults.messages, 2);
  EXPECT_EQ(OnDisk(), BuildFile(Five()));
  EXPECT_EQ(SetDescription(lp, "Now it works"), 1);
  EXPECT_STREQ(GetRecordByNumber(2)->szDescription, "Now it works");
}

// A crash before each call the store makes on the data file or the journal, and in the middle
// of each write: the state on disk at that instant is copied aside, and opened again.
struct CrashState {
  std::string at;
  Bytes data;
  bool journal = false;
  Bytes journalBytes;
};
std::vector<CrashState>* g_crashStates = nullptr;
std::string g_crashPath;

Bytes ReadShared(const std::string& path, bool* exists) {
  Bytes b;
  *exists = ReadWholeFile(path, &b);
  return b;
}
void Snapshot(const std::string& at) {
  CrashState state;
  state.at = at + " #" + std::to_string(g_crashStates->size());
  bool exists = false;
  state.data = ReadShared(g_crashPath, &exists);
  state.journalBytes = ReadShared(g_crashPath + ".journal", &state.journal);
  g_crashStates->push_back(std::move(state));
}
BOOL WINAPI SnapshotWriteFile(HANDLE h, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED at) {
  if (h == g_hDataFile || h == g_faults.journal) {
    Snapshot(h == g_hDataFile ? "before data write" : "before journal write");
    // Torn: the first half is there, the second not yet.
    DWORD half = 0;
    if (size > 1) {
      OVERLAPPED copy{};
      if (at) copy = *at;
      WriteFile(h, data, size / 2, &half, at ? &copy : nullptr);
      Snapshot(h == g_hDataFile ? "in data write" : "in journal write");
      if (!at) SetFilePointer(h, -static_cast<LONG>(half), nullptr, FILE_CURRENT);
    }
  }
  return WriteFile(h, data, size, written, at);
}
BOOL WINAPI SnapshotFlush(HANDLE h) {
  if (h == g_hDataFile || h == g_faults.journal) Snapshot(h == g_hDataFile ? "before data flush" : "before journal flush");
  return FlushFileBuffers(h);
}
BOOL WINAPI SnapshotSetEndOfFile(HANDLE h) {
  if (h == g_hDataFile) Snapshot("before cut");
  return SetEndOfFile(h);
}
BOOL WINAPI SnapshotDelete(LPCSTR name) {
  if (EndsWith(name, ".journal")) Snapshot("before journal delete");
  return DeleteFileA(name);
}

std::string RecordsOf(const Bytes& file) {
  std::string text;
  RecordWalker walker(file.data(), file.size());
  RecordView view;
  while (walker.Next(&view)) text += std::string(view.lpRecord->szDescription) + "|";
  return text;
}

TEST_P(ChangeTest, CrashAtAnyCallLeavesTheFileBeforeOrAfter) {
  const Bytes before = BuildFile(Five());
  const Bytes after = BuildFile(GetParam().model(Five()));
  OpenBytes(before);
  std::vector<CrashState> states;
  g_crashStates = &states;
  g_crashPath = m_path;
  g_stRecordStoreCalls.pfnWriteFile = &SnapshotWriteFile;
  g_stRecordStoreCalls.pfnFlushFileBuffers = &SnapshotFlush;
  g_stRecordStoreCalls.pfnSetEndOfFile = &SnapshotSetEndOfFile;
  g_stRecordStoreCalls.pfnDeleteFileA = &SnapshotDelete;
  ASSERT_TRUE(GetParam().run());
  Snapshot("after the change");
  CloseDataFileAndMapping();
  SetUp();  // the plain fault table again, and a fresh path for the reopened states
  ASSERT_GE(states.size(), 5u);

  int rolledBack = 0;
  for (const CrashState& state : states) {
    SCOPED_TRACE(state.at);
    // What the executor would register beside this file: only records of both states.
    JOURNAL_HEADER journal{};
    const bool haveJournal =
        state.journal && IsJournalHeaderSound(state.journalBytes.data(), state.journalBytes.size(), &journal);
    const std::size_t trusted = TrustedDataFileEnd(state.data.data(), state.data.size(), haveJournal ? &journal : nullptr);
    ASSERT_LE(trusted, state.data.size());
    auto samePrefix = [&](const Bytes& model) {
      return trusted <= model.size() && std::equal(state.data.begin() + 256,
                                                   state.data.begin() + static_cast<std::ptrdiff_t>(trusted),
                                                   model.begin() + 256);
    };
    ASSERT_TRUE(trusted <= 256 || samePrefix(before) || samePrefix(after))
        << "the executor would trust records that are in neither state: " << trusted << " bytes";

    ASSERT_TRUE(WriteWholeFile(m_path, state.data));
    DeleteFileA(JournalPath().c_str());
    if (state.journal) {
      ASSERT_TRUE(WriteWholeFile(JournalPath(), state.journalBytes));
    }
    ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
    ASSERT_EQ(MapDataFile(0), 1);
    const Bytes reopened = FileBytes(m_path);
    EXPECT_TRUE(reopened == before || reopened == after) << RecordsOf(reopened);
    if (reopened == before && state.data != before) ++rolledBack;
    EXPECT_FALSE(JournalExists());
    EXPECT_EQ(g_faults.messages, 0);
    CloseDataFileAndMapping();
  }
  EXPECT_GT(rolledBack, 0) << "no state needed the journal";
}

INSTANTIATE_TEST_SUITE_P(Records, ChangeTest, ::testing::ValuesIn(Changes()),
                         [](const auto& param) { return std::string(param.param.what); });

// A journal cut short is one whose change never began: ignored and removed, the file as it is.
TEST_F(StoreTest, TornJournalIsIgnored) {
  const Bytes file = BuildFile(Five());
  OpenBytes(file);
  std::vector<CrashState> states;
  g_crashStates = &states;
  g_crashPath = m_path;
  g_stRecordStoreCalls.pfnDeleteFileA = &SnapshotDelete;
  ASSERT_EQ(DeleteRecord(GetRecordByNumber(1)), 1);
  CloseDataFileAndMapping();
  ASSERT_FALSE(states.empty());
  const Bytes whole = states.front().journalBytes;
  ASSERT_GT(whole.size(), 600u);
  g_stRecordStoreCalls.pfnDeleteFileA = &LoggingDeleteFileA;
  for (const std::size_t cut : {whole.size() - 1, whole.size() / 2, std::size_t{47}, std::size_t{0}}) {
    SCOPED_TRACE(cut);
    ASSERT_TRUE(WriteWholeFile(m_path, file));
    ASSERT_TRUE(WriteWholeFile(JournalPath(), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut))));
    ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
    EXPECT_EQ(FileBytes(m_path), file);
    EXPECT_FALSE(JournalExists());
    CloseDataFileAndMapping();
  }
  // One flipped byte in the saved bytes: not whole either.
  Bytes flipped = whole;
  flipped[whole.size() - 100] ^= 0x40;
  ASSERT_TRUE(WriteWholeFile(m_path, file));
  ASSERT_TRUE(WriteWholeFile(JournalPath(), flipped));
  ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
  EXPECT_EQ(FileBytes(m_path), file);
}

// A whole journal beside a file that was replaced after the crash (a backup put back by hand):
// the file's length is none the change ever gave it, so the journal is stale and ignored.
TEST_F(StoreTest, StaleJournalBesideAReplacedFileIsIgnored) {
  OpenBytes(BuildFile(Five()));
  std::vector<CrashState> states;
  g_crashStates = &states;
  g_crashPath = m_path;
  g_stRecordStoreCalls.pfnDeleteFileA = &SnapshotDelete;
  ASSERT_EQ(DeleteRecord(GetRecordByNumber(1)), 1);
  CloseDataFileAndMapping();
  g_stRecordStoreCalls.pfnDeleteFileA = &LoggingDeleteFileA;
  const Bytes other = BuildFile({{"Restored", Fill(4, 9)}});
  ASSERT_TRUE(WriteWholeFile(m_path, other));
  ASSERT_TRUE(WriteWholeFile(JournalPath(), states.front().journalBytes));
  ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
  EXPECT_EQ(FileBytes(m_path), other);
  EXPECT_FALSE(JournalExists());
}

// A whole journal that cannot be written back: the program does not start on the torn file,
// says why, and keeps the journal for the next try.
TEST_F(StoreTest, JournalThatCannotBeWrittenBackStopsTheStart) {
  const Bytes before = BuildFile(Five());
  OpenBytes(before);
  std::vector<CrashState> states;
  g_crashStates = &states;
  g_crashPath = m_path;
  g_stRecordStoreCalls.pfnWriteFile = &SnapshotWriteFile;
  ASSERT_EQ(DeleteRecord(GetRecordByNumber(0)), 1);
  CloseDataFileAndMapping();
  g_stRecordStoreCalls.pfnWriteFile = &FaultyWriteFile;
  const Bytes cut = FileBytes(m_path);
  // The journal as it was, whole, when the data file began to change.
  const auto whole = std::find_if(states.begin(), states.end(),
                                  [](const CrashState& state) { return state.at.rfind("before data write", 0) == 0; });
  ASSERT_NE(whole, states.end());
  ASSERT_TRUE(IsJournalWhole(whole->journalBytes.data(), whole->journalBytes.size(), nullptr));
  ASSERT_TRUE(WriteWholeFile(JournalPath(), whole->journalBytes));

  g_faults.setEndOfFile = 1;  // the file cannot be grown back to its old length
  EXPECT_EQ(OpenDataFile(m_path.c_str()), 0);
  EXPECT_EQ(g_hDataFile, nullptr);
  EXPECT_EQ(g_faults.messages, 1);
  EXPECT_EQ(g_faults.lastText, kDataFileNotRolledBackText);
  EXPECT_TRUE(JournalExists());
  EXPECT_EQ(FileBytes(m_path), cut);

  ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
  EXPECT_EQ(FileBytes(m_path), before);
  EXPECT_FALSE(JournalExists());
}

BOOL WINAPI FullDiskWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) {
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

// A second damaged copy gets a numbered name; a copy that cannot be written stops the change.
TEST_F(StoreTest, DamagedCopyIsNumberedAndItsFailureStopsTheChange) {
  Bytes damaged = BuildFile(Five());
  PutDword(&damaged, 256 + 560 + 4 + kActionSizeAt, 0x7FFFFFF0);
  ASSERT_TRUE(WriteWholeFile(m_path + ".damaged", Bytes{1, 2, 3}));
  OpenBytes(damaged);
  ASSERT_EQ(GetNumberOfRecords(), 1u);

  // The copy is written through the same calls: its write fails first.
  g_stRecordStoreCalls.pfnWriteFile = &FullDiskWriteFile;
  EXPECT_EQ(DeleteRecord(GetRecordByNumber(0)), 0);
  EXPECT_EQ(g_faults.lastText, kDataFileDiskFullText);
  EXPECT_EQ(DamagedCopies(), std::vector<std::string>{m_path + ".damaged"});
  EXPECT_EQ(FileBytes(m_path), damaged);

  g_stRecordStoreCalls.pfnWriteFile = &FaultyWriteFile;
  ASSERT_EQ(DeleteRecord(GetRecordByNumber(0)), 1);
  EXPECT_EQ(DamagedCopies(), (std::vector<std::string>{m_path + ".damaged", m_path + ".damaged.2"}));
  EXPECT_EQ(FileBytes(m_path + ".damaged"), (Bytes{1, 2, 3}));
  EXPECT_EQ(FileBytes(m_path + ".damaged.2"), damaged);
  EXPECT_NE(g_faults.lastText.find(m_path + ".damaged.2"), std::string::npos);
  EXPECT_EQ(OnDisk(), BuildFile({}));
}

}  // namespace
}  // namespace records_test
