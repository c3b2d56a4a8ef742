// An import is one change of the data file: tavrin.exe ended in the middle of it (as by a
// crash or Task Manager) leaves, once tavrin has opened the file again, either the file as it
// was before the import or the whole import, never a part of it.
//
// Each round imports a file of shortcuts into a file of a few thousand and ends the program: the
// first round as soon as the change's rollback journal appears beside the data file, the others
// at points spread over the time a whole import takes; then it starts the program again and
// compares the file with the two it may be. TAVRIN_IMPORT_KILLS sets the number of rounds (3).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "exchange_fixture.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/journal.h"

namespace exchange_test {
namespace {

constexpr std::size_t kExisting = 3000;
constexpr std::size_t kAdded = 600;
constexpr std::size_t kReplaced = 40;

int Rounds() {
  const char* lpszRounds = std::getenv("TAVRIN_IMPORT_KILLS");
  const int iRounds = lpszRounds ? std::atoi(lpszRounds) : 0;
  return iRounds > 0 ? iRounds : 3;
}

std::vector<TestRecord> Existing() {
  std::vector<TestRecord> records;
  for (std::size_t i = 0; i < kExisting; ++i) {
    records.push_back(Rec("Shortcut " + std::to_string(i), 1, MOD_CONTROL | MOD_ALT, 0, GUID_OPENURL,
                          EncodeOpenURL(0, "https://example.com/" + std::to_string(i))));
  }
  return records;
}

// Shortcuts without keys (nothing in common with any) to add, and some of the names of the
// file (every 70th) with other addresses, to replace.
std::vector<TestRecord> Incoming() {
  std::vector<TestRecord> records;
  for (std::size_t i = 0; i < kReplaced; ++i) {
    records.push_back(Rec("Shortcut " + std::to_string(i * 70), 1, MOD_CONTROL | MOD_ALT, 0, GUID_OPENURL,
                          EncodeOpenURL(0, "https://example.org/replaced/" + std::to_string(i))));
  }
  for (std::size_t i = 0; i < kAdded; ++i) {
    records.push_back(Rec("Imported " + std::to_string(i), 1, 0, 0, GUID_PASTETEXT,
                          EncodePasteText("Text number " + std::to_string(i))));
  }
  return records;
}

std::vector<TestRecord> AfterImport() {
  std::vector<TestRecord> records = Existing();
  const std::vector<TestRecord> incoming = Incoming();
  for (std::size_t i = 0; i < kReplaced; ++i) records[i * 70] = incoming[i];
  records.insert(records.end(), incoming.begin() + kReplaced, incoming.end());
  return records;
}

class ImportKillTest : public ExchangeTest {
 protected:
  // Opens the program on the file once more (it takes a cut-short change back) and closes it.
  void OpenAndClose() {
    e2e::Process again;
    ASSERT_TRUE(again.Start(m_folder + "tavrin.exe", "", m_folder));
    ASSERT_NE(e2e::WaitForWindow(kMainClass, "Tavrin", e2e::kDefaultTimeoutMs, again.Pid()), nullptr);
    ASSERT_TRUE(again.WaitForIdle());
    e2e::RunToExit(m_folder + "tavrin.exe", "-u", m_folder);
    ASSERT_TRUE(again.WaitForExit());
  }
};

TEST_F(ImportKillTest, EndedInTheMiddleOfAnImportTheFileIsAsBeforeOrWhollyImported) {
  const std::string before = AsString(BuildDataFile(Existing()));
  const std::string after = AsString(BuildDataFile(AfterImport()));
  ASSERT_TRUE(e2e::WriteFileBytes(m_folder + "incoming.tvr", AsString(BuildDataFile(Incoming()))));
  char szJournal[MAX_PATH] = {};
  ASSERT_EQ(MakeJournalPath(m_dataFile.c_str(), szJournal, sizeof(szJournal)), 1);
  const auto ImportFinished = [&](HWND hPreview, long lReloads) {
    return !IsWindow(hPreview) && m_pExecutor->Reloads() > lReloads;
  };

  // First the whole import, timed from Import to the executor's reload.
  StartWith(BuildDataFile(Existing()));
  ASSERT_FALSE(HasFatalFailure());
  HWND hPreview = OpenPreview(m_folder + "incoming.tvr");
  ASSERT_NE(hPreview, nullptr);
  DWORD dwStart = GetTickCount();
  Click(hPreview, kPreviewImport);
  ASSERT_TRUE(e2e::WaitUntil([&] { return ImportFinished(hPreview, 0); }));
  const DWORD dwImportMs = GetTickCount() - dwStart;
  WaitIdle();
  ASSERT_EQ(ReadDataFile(), after);
  e2e::RunToExit(m_folder + "tavrin.exe", "-u", m_folder);
  ASSERT_TRUE(m_tavrin.WaitForExit());

  // Then ended: the first time as soon as the change's journal appears, then at points spread
  // over the time the import took.
  int iCut = 0;
  int iBefore = 0;
  const int iRounds = Rounds();
  for (int round = 0; round < iRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const long lReloads = m_pExecutor->Reloads();
    StartWith(BuildDataFile(Existing()));
    ASSERT_FALSE(HasFatalFailure());
    hPreview = OpenPreview(m_folder + "incoming.tvr");
    ASSERT_NE(hPreview, nullptr);
    const DWORD dwKillAt = round == 0 ? 0 : dwImportMs * static_cast<DWORD>(round) / static_cast<DWORD>(iRounds);
    dwStart = GetTickCount();
    Click(hPreview, kPreviewImport);
    bool bJournal = false;
    while (GetTickCount() - dwStart < e2e::kDefaultTimeoutMs && !ImportFinished(hPreview, lReloads)) {
      bJournal = GetFileAttributesA(szJournal) != INVALID_FILE_ATTRIBUTES;
      if (round == 0 ? bJournal : GetTickCount() - dwStart >= dwKillAt) break;
    }
    m_tavrin.Terminate();
    // A journal left behind: the program was ended in the middle of the change.
    iCut += GetFileAttributesA(szJournal) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
    OpenAndClose();
    ASSERT_FALSE(HasFatalFailure());
    const std::string now = ReadDataFile();
    iBefore += now == before ? 1 : 0;
    EXPECT_TRUE(now == before || now == after)
        << "the file is neither as before nor wholly imported (" << now.size() << " bytes; before " << before.size()
        << ", after " << after.size() << ")";
    EXPECT_FALSE(e2e::FileExists(szJournal));
  }
  std::printf("%d rounds (a whole import %lu ms): %d ended in the middle of the change; afterwards %d as before, "
              "%d wholly imported\n",
              iRounds, static_cast<unsigned long>(dwImportMs), iCut, iBefore, iRounds - iBefore);
  // The rounds are worth something only when the program was ended in the middle of the change.
  EXPECT_GT(iCut, 0);
}

}  // namespace
}  // namespace exchange_test
