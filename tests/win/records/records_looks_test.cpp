// The executor's two looks at the journal, before and after it reads the data file, when
// they find whole journal headers: a change was under way at either look, and only the
// records before the earlier of the changes' offsets are sure to be as they were.
#include "records_test_util.h"

#include <string>

#include "executor/trust.h"
#include "store/journal.h"

namespace records_test {
namespace {

// A journal whose header is whole, of a change that begins at `dwChangeOffset` of a file of
// `dwLength` bytes (its entries do not matter to a reader).
std::string SoundJournal(std::uint32_t dwLength, std::uint32_t dwChangeOffset) {
  JOURNAL_HEADER header{};
  std::memcpy(header.abyMagic, "TAVRJNL1", 8);
  header.dwOldFileLength = dwLength;
  header.dwNewFileLength = dwLength;
  header.dwChangeOffset = dwChangeOffset;
  header.qwJournalLength = sizeof header;
  SealJournalHeader(&header);
  return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

bool WriteText(const std::string& path, const std::string& text) {
  return WriteWholeFile(path, Bytes(text.begin(), text.end()));
}

TEST_F(StoreTest, WholeJournalsAtTheTwoLooksLimitTheCopyToTheRecordsBeforeTheEarlierChange) {
  // Three records of 560 + 4, 560 + 40 and 560 + 4 bytes behind the 256-byte header.
  const Bytes copy = BuildFile({{"Zero", Fill(4, 1)}, {"One", Fill(40, 2)}, {"Two", Fill(4, 3)}});
  const auto size = static_cast<DWORD>(copy.size());
  constexpr DWORD kFirst = 256, kSecond = 256 + 564, kThird = 256 + 564 + 600;
  ASSERT_EQ(size, kThird + 564);
  const std::string atSecond = SoundJournal(size, kSecond);
  const std::string atThird = SoundJournal(size, kThird);
  struct Case {
    const char* what;
    std::string before;  // the journal at the first look; empty: none there
    std::string after;   // at the second
    DWORD trusted;
  };
  const Case cases[] = {
      {"a change at the third record, then one at the second", atThird, atSecond, kSecond},
      {"a change at the second record, then one at the third", atSecond, atThird, kSecond},
      {"the same change at both looks", atThird, atThird, kThird},
      {"a change that ended during the read", atThird, "", kThird},
      {"a change that began during the read", "", atThird, kThird},
      {"a change at the first record", SoundJournal(size, kFirst), atThird, kFirst},
      {"no change", "", "", size},
  };
  const std::string journal = JournalPath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileA(journal.c_str());
    if (!c.before.empty()) {
      ASSERT_TRUE(WriteText(journal, c.before));
    }
    const JournalGlance before = GlanceAtJournal(m_path.c_str());
    EXPECT_EQ(before.bSound, !c.before.empty());
    DeleteFileA(journal.c_str());
    if (!c.after.empty()) {
      ASSERT_TRUE(WriteText(journal, c.after));
    }
    const JournalGlance after = GlanceAtJournal(m_path.c_str());
    EXPECT_EQ(after.bSound, !c.after.empty());
    EXPECT_EQ(TrustedCopySize(before, after, copy.data(), size), c.trusted);
  }
  DeleteFileA(journal.c_str());
}

}  // namespace
}  // namespace records_test
