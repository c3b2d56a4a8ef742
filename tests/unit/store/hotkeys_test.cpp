#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "store/data.h"
#include "store/hotkeys.h"

namespace {

std::string Text(std::uint32_t mods, std::uint32_t vk, std::size_t size = 64) {
  char buffer[64];
  std::memset(buffer, 'X', sizeof(buffer));
  HotKeyToString(mods, vk, buffer, size);
  for (std::size_t i = size; i < sizeof(buffer); ++i) EXPECT_EQ(buffer[i], 'X') << "wrote past " << size;
  return buffer;
}

TEST(HotKeyText, ModifiersInFixedOrderThenKeyName) {
  struct Case {
    std::uint32_t mods;
    std::uint32_t vk;
    const char* text;
  } cases[] = {
      {6, 0x41, "Ctrl + Shift + A"},
      {8, 0x44, "Win + D"},
      {0, 0xB3, "Play/Pause Media"},
      {15, 0xAC, "Win + Ctrl + Alt + Shift + Browser Start and Home"},
      {1 | 4, 0x7B, "Alt + Shift + F12"},
      {0, 0x0D, "Enter"},  // the keypad's Enter has the same code
      {2, 0x60, "Ctrl + Num 0"},
      {3, 0xDC, "Ctrl + Alt + \\"},
      {0, 0xC0, "`"},
      {0xF0 | 2, 0x39, "Ctrl + 9"},  // other modifier bits are ignored
      // Keys without a name still give a text.
      {2, 0, "Ctrl + None"},
      {0, 0x0C, "Key 0x0C"},      // VK_CLEAR
      {8, 0x7C, "Win + Key 0x7C"}, // F13
      {0, 0x10, "Key 0x10"},      // Shift itself
      {0, 0x1234, "Key 0x1234"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.mods, c.vk), c.text) << c.text;
  EXPECT_EQ(std::strlen("Win + Ctrl + Alt + Shift + Browser Start and Home"), 49u);
}

TEST(HotKeyText, CutToTheBufferAndAlwaysTerminated) {
  EXPECT_EQ(Text(3, 0x41, 10), "Ctrl + Al");
  EXPECT_EQ(Text(3, 0x41, 1), "");
  EXPECT_EQ(Text(15, 0xAC, 49), "Win + Ctrl + Alt + Shift + Browser Start and Hom");
  EXPECT_EQ(Text(15, 0xAC, 50), "Win + Ctrl + Alt + Shift + Browser Start and Home");
  char untouched = 'Q';
  HotKeyToString(3, 0x41, &untouched, 0);
  EXPECT_EQ(untouched, 'Q');
}

TEST(HotKeyText, FromARecord) {
  HOTKEY_RECORD record{};
  record.uModifiers = 2 | 1;
  record.uVirtualKey = 0x2E;
  char buffer[64];
  GetHotKeysString(&record, buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "Ctrl + Alt + Delete");
}

TEST(KeyNames, ExactlyTheNamedKeysWithDistinctNamesThatParseBack) {
  std::set<std::string> names;
  std::set<unsigned> codes;
  for (const KeyName& key : g_arrKeyNames) {
    ASSERT_NE(key.name, nullptr);
    names.insert(key.name);
    codes.insert(key.vk);
    EXPECT_STREQ(GetKeyName(key.vk), key.name);
  }
  EXPECT_EQ(names.size(), 113u);
  EXPECT_EQ(codes.size(), 113u);
  int named = 0;
  for (unsigned vk = 0; vk < 256; ++vk) named += GetKeyName(vk) != nullptr;
  EXPECT_EQ(named, 113);
  // Letters and digits are the character of their code.
  for (unsigned vk = 0x41; vk <= 0x5A; ++vk) EXPECT_EQ(std::string(GetKeyName(vk)), std::string(1, static_cast<char>(vk)));
  for (unsigned vk = 0x30; vk <= 0x39; ++vk) EXPECT_EQ(std::string(GetKeyName(vk)), std::string(1, static_cast<char>(vk)));

  for (std::uint32_t mods = 0; mods < 16; ++mods) {
    for (unsigned vk : {0u, 0x41u, 0xACu, 0xBBu, 0x6Bu, 0x7Cu}) {
      char text[64];
      HotKeyToString(mods, vk, text, sizeof(text));
      std::uint32_t m = 99, k = 99;
      ASSERT_EQ(ParseHotKeyString(text, &m, &k), 1) << text;
      EXPECT_EQ(m, mods) << text;
      EXPECT_EQ(k, vk) << text;
    }
  }
  std::uint32_t m, k;
  EXPECT_EQ(ParseHotKeyString("Ctrl + ", &m, &k), 0);
  EXPECT_EQ(ParseHotKeyString("Ctrl + Ctrl + A", &m, &k), 0);
  EXPECT_EQ(ParseHotKeyString("ctrl + a", &m, &k), 0);
  EXPECT_EQ(ParseHotKeyString("Shift + Ctrl + A", &m, &k), 1);  // any order is read
  EXPECT_EQ(m, 6u);
}

}  // namespace
