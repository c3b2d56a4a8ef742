// The executor's looks at the journal before and after it reads the data file: a torn journal
// that lay there unchanged is a crash's leftover whose change never began (the file is whole);
// one that was replaced meanwhile by another change's journal, even of the same size and
// bytes, means a change ran during the read, and nothing of the copy is trusted.
#include "records_test_util.h"

#include <string>

#include "executor/trust.h"
#include "store/journal.h"

namespace records_test {
namespace {

// A journal cut short before its header was written: zeros where the header goes, then
// entries.
std::string TornJournal(std::uint8_t seed) {
  std::string bytes(48, '\0');
  for (int i = 0; i < 200; ++i) bytes += static_cast<char>(seed + i * 3);
  return bytes;
}

bool WriteText(const std::string& path, const std::string& text) {
  return WriteWholeFile(path, Bytes(text.begin(), text.end()));
}

TEST_F(StoreTest, TornJournalCountsAsUnchangedOnlyWhenItIsTheSameFile) {
  const Bytes copy = BuildFile({{"Zero", Fill(4, 1)}, {"One", Fill(40, 2)}, {"Two", Fill(4, 3)}});
  const auto size = static_cast<DWORD>(copy.size());
  const std::string journal = JournalPath();
  struct Case {
    const char* what;
    std::string later;  // the journal at the second look; empty: the same file left alone
    DWORD trusted;
  };
  const Case cases[] = {
      {"left alone", "", size},
      {"another change's, same size", TornJournal(9), 256},
      {"another change's, same size and bytes", TornJournal(1), 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteText(journal, TornJournal(1)));
    const JournalGlance before = GlanceAtJournal(m_path.c_str());
    ASSERT_TRUE(before.bPresent);
    ASSERT_FALSE(before.bSound);
    if (!c.later.empty()) {
      Sleep(50);  // the next change's journal is written later
      ASSERT_TRUE(DeleteFileA(journal.c_str()));
      ASSERT_TRUE(WriteText(journal, c.later));
    }
    const JournalGlance after = GlanceAtJournal(m_path.c_str());
    EXPECT_EQ(TrustedCopySize(before, after, copy.data(), size), c.trusted);
    DeleteFileA(journal.c_str());
  }
}

}  // namespace
}  // namespace records_test
