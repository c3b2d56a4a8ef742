// The texts a list search looks at besides name, keys and action text, and its matcher.
#include "store/searchtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/actiondata.h"

namespace {

std::string TargetOf(ActionLayout layout, const std::vector<std::uint8_t>& block) {
  return ActionTargetText(layout, block.data(), block.size());
}

TEST(ActionTargetText, EachLayoutGivesWhatItOpensPastesOrWritesTo) {
  const std::string_view email[8] = {"Ann", "ann@example.com", "Bob", "bob@example.com",
                                     "Cy",  "cy@example.com",  "The subject", "The body"};
  struct Case {
    const char* name;
    ActionLayout layout;
    std::vector<std::uint8_t> block;
    std::string expected;
  } cases[] = {
      {"program, not its folder", ActionLayout::StartProgram, EncodeStartProgram(0, "notepad.exe a.txt", "C:\\Work"),
       "notepad.exe a.txt\n"},
      {"folder", ActionLayout::OpenFolder, EncodeOpenFolder(0, "C:\\Music"), "C:\\Music\n"},
      {"document", ActionLayout::OpenDoc, EncodeOpenDoc(0, "C:\\a.doc", "C:\\"), "C:\\a.doc\n"},
      {"address", ActionLayout::OpenURL, EncodeOpenURL(0, "https://example.com/"), "https://example.com/\n"},
      {"pasted text", ActionLayout::PasteText, EncodePasteText("Kind regards"), "Kind regards\n"},
      {"recipients, not subject or body", ActionLayout::SendEmail, EncodeSendEmail(email),
       "Ann\nann@example.com\nBob\nbob@example.com\nCy\ncy@example.com\n"},
      {"a value has none", ActionLayout::Value, EncodeActionValue(3), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TargetOf(c.layout, c.block), c.expected) << c.name;
}

TEST(ActionTargetText, DamagedBlocksGiveWhatCanBeReadAndNothingBeyond) {
  // A text without its terminator at the end of the block, and a block shorter than its flags.
  const std::vector<std::uint8_t> unterminated = {0, 0, 0, 0, 'C', ':', '\\', 'x'};
  EXPECT_EQ(TargetOf(ActionLayout::OpenFolder, unterminated), "C:\\x\n");
  const std::vector<std::uint8_t> shortBlock = {1, 0};
  EXPECT_EQ(TargetOf(ActionLayout::OpenURL, shortBlock), "");
  EXPECT_EQ(ActionTargetText(ActionLayout::PasteText, nullptr, 10), "");
  // An empty command line adds no empty line.
  EXPECT_EQ(TargetOf(ActionLayout::StartProgram, EncodeStartProgram(0, "", "C:\\")), "");
}

TEST(ContainsFolded, FindsAnywhereAndTheEmptyNeedleEverywhere) {
  struct {
    const char* haystack;
    const char* needle;
    bool found;
  } cases[] = {
      {"notepad\nctrl + alt + n", "pad", true}, {"notepad", "notepad", true}, {"notepad", "notepads", false},
      {"", "", true},  {"abc", "", true},  {"", "a", false},  {"abcabd", "abd", true},  {"ab\ncd", "b\nc", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ContainsFolded(c.haystack, c.needle), c.found) << c.haystack << " / " << c.needle;
}

}  // namespace
