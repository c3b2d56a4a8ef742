#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "store/inifile.h"

namespace {

std::string Find(std::string_view text, std::string_view name, std::string_view section = "Settings") {
  std::string_view value;
  return FindIniValue(text, section, name, &value) ? std::string(value) : std::string("<none>");
}

TEST(IniFile, FindReadsTheFirstValueOfTheFirstSectionAsTheProfileFunctionsDo) {
  const std::string text =
      "\xEF\xBB\xBF; Tavrin's settings\r\n"
      "[Other]\r\n"
      "PosX=1\r\n"
      "  [ settings ]  \r\n"
      "; PosX=2\r\n"
      "  posx =  132  \r\n"
      "PosX=3\r\n"
      "Quoted=\" a b \"\r\n"
      "Half=\"abc\r\n"
      "Empty=\r\n"
      "NoEquals\r\n"
      "Path=C:\\A=B;C\\x.gif\r\n"
      "[Settings]\r\n"
      "Later=1\r\n"
      "Unix=lf\n"
      "Last=end";
  struct Case {
    const char* name;
    const char* expected;
  } const cases[] = {
      {"PosX", "132"},         // the first of two, case and spaces aside; the comment is no value
      {"Quoted", " a b "},     // one pair of quotes taken off, the spaces inside kept
      {"Half", "\"abc"},       // an unclosed quote stays
      {"Empty", ""},
      {"NoEquals", "<none>"},
      {"Path", "C:\\A=B;C\\x.gif"},  // behind the first '='; ';' inside a value is text
      {"Later", "<none>"},     // a second section of the same name is not read
      {"Unix", "<none>"},
      {"Missing", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(text, c.name), c.expected) << c.name;
  EXPECT_EQ(Find(text, "PosX", "Other"), "1");
  EXPECT_EQ(Find("[A]\nx=1\n[B]\ny=2", "y", "B"), "2");
  EXPECT_EQ(Find("[A]\nx=1\n[B]\ny=2", "x", "B"), "<none>");
  EXPECT_EQ(Find("", "x"), "<none>");
}

TEST(IniFile, SetChangesOnlyItsLineAndKeepsEverythingElse) {
  struct Case {
    const char* what;
    std::string before;
    const char* name;
    const char* value;
    std::string after;
  } const cases[] = {
      {"replaced in place, the comment and the other section kept", "; c\r\n[Settings]\r\nA=1\r\nB=2\r\n[X]\r\nA=9\r\n",
       "a", "7", "; c\r\n[Settings]\r\na=7\r\nB=2\r\n[X]\r\nA=9\r\n"},
      {"added behind the section's last value, before the next section", "[Settings]\r\nA=1\r\n; note\r\n[X]\r\n",
       "C", "3", "[Settings]\r\nA=1\r\nC=3\r\n; note\r\n[X]\r\n"},
      {"added under a heading without values", "[Settings]\r\n[X]\r\nC=1\r\n", "C", "3",
       "[Settings]\r\nC=3\r\n[X]\r\nC=1\r\n"},
      {"the section made at the end of an empty text", "", "PosX", "132", "[Settings]\r\nPosX=132\r\n"},
      {"a last line without its break gets one", "; only a comment", "A", "1",
       "; only a comment\r\n[Settings]\r\nA=1\r\n"},
      {"a section at the very end without a break", "[Settings]", "A", "1", "[Settings]\r\nA=1\r\n"},
      {"a lone CR at the end is half a line break", "[Settings]\r\nA=x\r", "B", "2", "[Settings]\r\nA=x\r\nB=2\r\n"},
      {"LF line breaks are kept", "[Settings]\nA=1\n", "B", "2", "[Settings]\nA=1\nB=2\n"},
      {"a byte order mark stays in front", "\xEF\xBB\xBF[Settings]\r\nA=1\r\n", "A", "2",
       "\xEF\xBB\xBF[Settings]\r\nA=2\r\n"},
      {"spaces at the ends are kept by quotes", "", "P", " x ", "[Settings]\r\nP=\" x \"\r\n"},
      {"a value in quotes keeps them", "", "P", "\"q\"", "[Settings]\r\nP=\"\"q\"\"\r\n"},
  };
  for (const Case& c : cases) {
    std::string text = c.before;
    ASSERT_TRUE(SetIniValue(&text, "Settings", c.name, c.value)) << c.what;
    EXPECT_EQ(text, c.after) << c.what;
    EXPECT_EQ(Find(text, c.name), c.value) << c.what;
  }
}

TEST(IniFile, EveryWritableValueReadsBackUnchanged) {
  const std::string values[] = {"",  " ",   "\"",  "\"\"", "a\"b\"", "\t x\t", "C:\\Program Files\\T\xE9st\\b.gif",
                                "=", "; x", "[x]", "0x10", std::string(300, 'p')};
  std::string text = "[Settings]\r\n";
  for (const std::string& value : values) {
    ASSERT_TRUE(SetIniValue(&text, "Settings", "V", value)) << value;
    EXPECT_EQ(Find(text, "V"), value) << value;
  }
}

TEST(IniFile, RefusesWhatOneLineCannotHold) {
  const std::string before = "[Settings]\r\nA=1\r\n";
  struct Case {
    const char* what;
    std::string_view name;
    std::string_view value;
  } const cases[] = {
      {"line feed in the value", "A", "x\ny"},
      {"carriage return in the value", "A", "x\ry"},
      {"NUL in the value", "A", std::string_view("x\0y", 3)},
      {"empty name", "", "1"},
      {"'=' in the name", "A=B", "1"},
      {"bracket in the name", "[A", "1"},
      {"comment name", ";A", "1"},
      {"space at the name's end", "A ", "1"},
  };
  for (const Case& c : cases) {
    std::string text = before;
    EXPECT_FALSE(SetIniValue(&text, "Settings", c.name, c.value)) << c.what;
    EXPECT_EQ(text, before) << c.what;
  }
}

TEST(IniFile, TextThatIsNoSettingsFileIsLeftAlone) {
  EXPECT_TRUE(IsIniText(""));
  EXPECT_TRUE(IsIniText("[Settings]\r\nA=1\r\n"));
  EXPECT_TRUE(IsIniText(std::string(kMaxIniFileSize, 'a')));
  EXPECT_FALSE(IsIniText(std::string(kMaxIniFileSize + 1, 'a')));
  // A file saved as UTF-16: every other byte is NUL.
  EXPECT_FALSE(IsIniText(std::string_view("\xFF\xFE[\0S\0", 6)));
}

TEST(IniFile, NumbersAreDecimalOrHexadecimalAndFitIn32Bits) {
  struct Case {
    const char* text;
    bool ok;
    std::uint32_t value;
  } const cases[] = {
      {"0", true, 0},           {"132", true, 132},     {"4294967295", true, 0xFFFFFFFFu},
      {"0x10", true, 16},       {"0XfF", true, 255},    {"0xFFFFFFFF", true, 0xFFFFFFFFu},
      {"007", true, 7},         {"4294967296", false, 0}, {"0x100000000", false, 0},
      {"", false, 0},           {"0x", false, 0},       {"-1", false, 0},
      {"+1", false, 0},         {"1 2", false, 0},      {"12a", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t value = 0xDEADBEEF;
    EXPECT_EQ(ParseIniNumber(c.text, &value), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(value, c.value) << c.text;
  }
}

}  // namespace
