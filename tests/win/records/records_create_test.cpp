// A data file the settings program creates: its first header goes through the journal like
// every change, and is on disk before the journal is deleted; a header that cannot be
// written leaves an empty file, no journal, and a message.
#include "records_test_util.h"

#include <algorithm>

namespace records_test {
namespace {

// The header of a new file: the signature {F0163258-DDAE-4800-A729-A5FDF8FE2993}, 08 00 at
// offset 16, zeros at 18 to 23, 00 01 00 00 (256) at offset 24, zeros to byte 256.
Bytes NewFileHeader() {
  Bytes b(256, 0);
  const std::uint8_t signature[16] = {0x58, 0x32, 0x16, 0xF0, 0xAE, 0xDD, 0x00, 0x48,
                                      0xA7, 0x29, 0xA5, 0xFD, 0xF8, 0xFE, 0x29, 0x93};
  std::copy(std::begin(signature), std::end(signature), b.begin());
  b[16] = 0x08;
  b[25] = 0x01;
  return b;
}

std::string Joined(const std::vector<std::string>& log) {
  std::string all;
  for (const std::string& line : log) all += line + "; ";
  return all;
}

TEST_F(StoreTest, NewFilesHeaderIsOnDiskBeforeItsJournalGoes) {
  ASSERT_EQ(GetFileAttributesA(m_path.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
  EXPECT_EQ(FileBytes(m_path), NewFileHeader());
  EXPECT_FALSE(JournalExists());
  EXPECT_EQ(g_faults.messages, 0);

  // The journal is whole on disk before the header is written; once the header is written,
  // the journal is not touched (spoilt or deleted) before the header is flushed; the delete
  // is the last step.
  const std::vector<std::string>& log = g_faults.log;
  const auto n = static_cast<std::ptrdiff_t>(log.size());
  const auto at = [&](std::ptrdiff_t i) { return log[static_cast<std::size_t>(i)]; };
  const auto dataWrite = std::find(log.begin(), log.end(), "data write") - log.begin();
  ASSERT_LT(dataWrite, n) << Joined(log);
  const auto journalFlush = std::find(log.begin(), log.begin() + dataWrite, "journal flush") - log.begin();
  EXPECT_LT(journalFlush, dataWrite) << "the header is written before the journal is on disk: " << Joined(log);
  std::ptrdiff_t dataFlush = dataWrite;
  while (dataFlush < n && at(dataFlush) != "data flush") {
    EXPECT_NE(at(dataFlush).rfind("journal", 0), 0u) << "the journal goes before the header is on disk: " << Joined(log);
    ++dataFlush;
  }
  EXPECT_LT(dataFlush, n) << "the header is never flushed: " << Joined(log);
  ASSERT_GT(n, 0);
  EXPECT_EQ(log.back(), "journal delete") << Joined(log);

  // The file now opens as a data file like any other, and stays as it is.
  CloseDataFileAndMapping();
  g_faults.log.clear();
  ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
  ASSERT_EQ(MapDataFile(0), 1);
  EXPECT_EQ(GetNumberOfRecords(), 0u);
  EXPECT_EQ(FileBytes(m_path), NewFileHeader());
  EXPECT_TRUE(std::find(g_faults.log.begin(), g_faults.log.end(), "data write") == g_faults.log.end())
      << Joined(g_faults.log);
}

// A disk that takes the journal but not the header (full while writing it, or failing to
// flush it): the file stays empty, the journal goes, the user is told, and the next start
// makes the file.
TEST_F(StoreTest, NewFilesHeaderThatCannotBeWrittenLeavesAnEmptyFileAndNoJournal) {
  for (const bool bFlush : {false, true}) {
    SCOPED_TRACE(bFlush ? "the flush fails" : "the write fails");
    DeleteFileA(m_path.c_str());
    g_faults = Faults{};
    (bFlush ? g_faults.dataFlush : g_faults.dataWrite) = 1;
    EXPECT_EQ(OpenDataFile(m_path.c_str()), 0);
    EXPECT_EQ(g_hDataFile, nullptr);
    EXPECT_EQ(g_faults.messages, 1);
    EXPECT_EQ(FileBytes(m_path), Bytes{});
    EXPECT_FALSE(JournalExists());

    ASSERT_EQ(OpenDataFile(m_path.c_str()), 1);
    EXPECT_EQ(FileBytes(m_path), NewFileHeader());
    EXPECT_FALSE(JournalExists());
    CloseDataFileAndMapping();
  }
}

}  // namespace
}  // namespace records_test
