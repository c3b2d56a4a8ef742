// The Windows-1252 mapping: all 256 bytes there and back, the code points of the
// undefined bytes, and the characters the code page lacks.
#include <gtest/gtest.h>

#include <string>

#include "tools/tavrtool/tavrtool.h"

namespace {

TEST(Cp1252, EveryByteComesBackUnchanged) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  all.insert(all.begin(), '\0');
  const std::string utf8 = AnsiToUtf8(all);
  std::string back;
  std::uint32_t bad = 0;
  ASSERT_TRUE(Utf8ToAnsi(utf8, &back, &bad)) << std::hex << bad;
  EXPECT_EQ(back, all);
}

TEST(Cp1252, CodePoints) {
  const struct {
    char byte;
    const char* utf8;
  } cases[] = {
      {'A', "A"},
      {'\x80', "\xE2\x82\xAC"},  // U+20AC euro sign
      {'\x81', "\xC2\x81"},      // undefined in the code page: U+0081, as Windows maps it
      {'\x8D', "\xC2\x8D"},
      {'\x8F', "\xC2\x8F"},
      {'\x90', "\xC2\x90"},
      {'\x9D', "\xC2\x9D"},
      {'\x8A', "\xC5\xA0"},      // U+0160
      {'\x99', "\xE2\x84\xA2"},  // U+2122 trade mark
      {'\x9F', "\xC5\xB8"},      // U+0178
      {'\xA0', "\xC2\xA0"},
      {'\xE9', "\xC3\xA9"},      // e acute
      {'\xFF', "\xC3\xBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.byte)));
    EXPECT_EQ(AnsiToUtf8(std::string(1, c.byte)), c.utf8);
    std::string back;
    EXPECT_TRUE(Utf8ToAnsi(c.utf8, &back, nullptr));
    EXPECT_EQ(back, std::string(1, c.byte));
  }
}

TEST(Cp1252, RefusesWhatTheCodePageLacks) {
  const struct {
    const char* utf8;
    std::uint32_t bad;
  } cases[] = {
      {"\xE4\xB8\xAD", 0x4E2D},              // a CJK character
      {"ok \xC2\x80", 0x80},                 // a C1 control the code page puts elsewhere (the euro sign's byte)
      {"\xC4\x80", 0x100},                   // A macron
      {"\xF0\x9F\x98\x80", 0x1F600},         // an emoji
      {"\xC3", 0xFFFFFFFF},                  // cut sequence
      {"\xC0\x80", 0xFFFFFFFF},              // over-long NUL
      {"\xED\xA0\x80", 0xFFFFFFFF},          // surrogate
      {"\xFF", 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string out = "untouched";
    std::uint32_t bad = 0;
    EXPECT_FALSE(Utf8ToAnsi(c.utf8, &out, &bad));
    EXPECT_EQ(bad, c.bad);
    EXPECT_EQ(out, "untouched");
  }
}

}  // namespace
