// ComposeDateTimeText against GetDateFormatA and GetTimeFormatA of the same moment: the time
// first, the separator, then the date; and never a byte outside the caller's buffer.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "actions/tools.h"

namespace {

// Tuesday, 5 March 2024, 14:07:09.
SYSTEMTIME Moment() {
  SYSTEMTIME st = {};
  st.wYear = 2024;
  st.wMonth = 3;
  st.wDayOfWeek = 2;
  st.wDay = 5;
  st.wHour = 14;
  st.wMinute = 7;
  st.wSecond = 9;
  return st;
}

constexpr DWORD kNone = 0xFFFFFFFF;

std::string SystemDate(const SYSTEMTIME& st, DWORD dwFlags) {
  char sz[512] = {};
  EXPECT_GT(GetDateFormatA(LOCALE_USER_DEFAULT, dwFlags, &st, nullptr, sz, sizeof sz), 0);
  return sz;
}

std::string SystemTime(const SYSTEMTIME& st, DWORD dwFlags) {
  char sz[512] = {};
  EXPECT_GT(GetTimeFormatA(LOCALE_USER_DEFAULT, dwFlags, &st, nullptr, sz, sizeof sz), 0);
  return sz;
}

std::string Compose(DWORD dwFlags, const SYSTEMTIME& st) {
  char sz[1024];
  std::memset(sz, 'X', sizeof sz);
  EXPECT_EQ(ComposeDateTimeText(dwFlags, &st, sz, sizeof sz), 1);
  return sz;
}

// Bits: 0 long date, 1 seconds, 2 two lines, 3 date, 4 time.
struct FlagsCase {
  DWORD dwFlags;
  DWORD dwDateFlags;  // kNone: no date
  DWORD dwTimeFlags;  // kNone: no time
  const char* lpszSeparator;
};
constexpr FlagsCase kFlagsCases[] = {
    {0x1F, DATE_LONGDATE, 0, "\r\n"},                // the new shortcut's flags
    {0x08, DATE_SHORTDATE, kNone, ""},               // the short date alone
    {0x09, DATE_LONGDATE, kNone, ""},                // the long date alone
    {0x0C, DATE_SHORTDATE, kNone, ""},               // two lines, but nothing to separate
    {0x10, kNone, TIME_NOSECONDS, ""},               // the time without seconds alone
    {0x12, kNone, 0, ""},                            // the time with seconds alone
    {0x17, kNone, 0, ""},                            // a long-date bit without a date changes nothing
    {0x18, DATE_SHORTDATE, TIME_NOSECONDS, " "},     // one line: the time, one space, the date
    {0x1B, DATE_LONGDATE, 0, " "},
    {0x1A, DATE_SHORTDATE, 0, " "},
    {0x1C, DATE_SHORTDATE, TIME_NOSECONDS, "\r\n"},
    {0x1D, DATE_LONGDATE, TIME_NOSECONDS, "\r\n"},
    {0x1E, DATE_SHORTDATE, 0, "\r\n"},
};

TEST(ComposeDateTimeText, TimeFirstThenSeparatorThenDateForEveryFlagCombination) {
  const SYSTEMTIME st = Moment();
  for (const FlagsCase& c : kFlagsCases) {
    std::string expected;
    if (c.dwTimeFlags != kNone) expected += SystemTime(st, c.dwTimeFlags);
    expected += c.lpszSeparator;
    if (c.dwDateFlags != kNone) expected += SystemDate(st, c.dwDateFlags);
    EXPECT_EQ(Compose(c.dwFlags, st), expected) << "flags 0x" << std::hex << c.dwFlags;
  }
}

TEST(ComposeDateTimeText, UsEnglishTextsOfOneMoment) {
  if (GetUserDefaultLCID() != 0x409) GTEST_SKIP() << "the user's locale is not English (United States)";
  const SYSTEMTIME st = Moment();
  EXPECT_EQ(Compose(0x1F, st), "2:07:09 PM\r\nTuesday, March 5, 2024");
  EXPECT_EQ(Compose(0x08, st), "3/5/2024");
  EXPECT_EQ(Compose(0x18, st), "2:07 PM 3/5/2024");
}

TEST(ComposeDateTimeText, NeverWritesOutsideTheBufferAndCutsToAPrefix) {
  const SYSTEMTIME st = Moment();
  const std::string full = Compose(0x1F, st);
  ASSERT_GT(full.size(), 10u);
  for (std::size_t cb = 1; cb <= full.size() + 2; ++cb) {
    std::vector<char> buffer(cb + 8, '#');
    const int iResult = ComposeDateTimeText(0x1F, &st, buffer.data(), cb);
    for (std::size_t i = cb; i < buffer.size(); ++i) {
      ASSERT_EQ(buffer[i], '#') << "byte " << i << " written with a buffer of " << cb;
    }
    const std::string got(buffer.data(), strnlen(buffer.data(), cb));
    ASSERT_LT(got.size(), cb) << "no terminator with a buffer of " << cb;
    EXPECT_EQ(got, full.substr(0, got.size())) << "buffer of " << cb;
    if (cb > full.size()) {
      EXPECT_EQ(iResult, 1);
      EXPECT_EQ(got, full);
    } else {
      EXPECT_EQ(iResult, 0) << "a cut text reported whole with a buffer of " << cb;
      EXPECT_EQ(got.size(), cb - 1) << "the cut keeps as much as fits";
    }
  }
}

TEST(ComposeDateTimeText, NoBufferOrNoMomentWritesNothingBeyondATerminator) {
  const SYSTEMTIME st = Moment();
  char sz[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(ComposeDateTimeText(0x1F, &st, sz, 0), 0);
  EXPECT_EQ(sz[0], 'a');
  EXPECT_EQ(ComposeDateTimeText(0x1F, nullptr, sz, sizeof sz), 0);
  EXPECT_EQ(sz[0], '\0');
  EXPECT_EQ(ComposeDateTimeText(0x1F, &st, nullptr, 16), 0);
}

// Restores the user's long date format picture when the test ends.
class LongDatePicture {
 public:
  LongDatePicture() {
    m_bSaved = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLONGDATE, m_szSaved, sizeof m_szSaved) > 0;
  }
  ~LongDatePicture() {
    if (m_bSaved) SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLONGDATE, m_szSaved);
  }
  bool Set(const char* lpszPicture) { return m_bSaved && SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLONGDATE, lpszPicture); }

 private:
  char m_szSaved[128] = {};
  bool m_bSaved = false;
};

// A user's own long date format may give a date far longer than a short buffer would hold:
// the whole date is still pasted, with the time in front.
TEST(ComposeDateTimeText, ALongUserDateFormatIsPastedWhole) {
  LongDatePicture picture;
  ASSERT_TRUE(picture.Set("dddd, dddd, dddd, dddd, dddd, dddd, MMMM dd, yyyy"));
  const SYSTEMTIME st = Moment();
  const std::string date = SystemDate(st, DATE_LONGDATE);
  ASSERT_GT(date.size(), 64u) << date;
  EXPECT_EQ(Compose(0x1F, st), SystemTime(st, 0) + "\r\n" + date);
  EXPECT_EQ(Compose(0x09, st), date);
}

}  // namespace
