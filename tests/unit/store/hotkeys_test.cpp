/*
 * Checks that a hot key, held as modifier bits and a virtual-key code, turns into the right text
 * and that the text turns back into the same two numbers. The formatting tests go through Text,
 * which also watches for writes beyond the stated buffer size. kKeysPageOrder is the expected key
 * list; it is compared with g_arrKeyNames by position, and with GetKeyName and the formatted text
 * by code. The last test passes texts made by HotKeyToString to ParseHotKeyString.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>

#include "store/data.h"
#include "store/hotkeys.h"

namespace {

// Needs a size from 1 to 64. The buffer is filled with 'X' first, so a changed byte at or after
// size reveals an overrun. With size 0 nothing would be terminated and the returned string would
// read past the buffer, so that case calls HotKeyToString directly.
std::string Text(std::uint32_t mods, std::uint32_t vk, std::size_t size = 64) {
  char buffer[64];
  std::memset(buffer, 'X', sizeof(buffer));
  HotKeyToString(mods, vk, buffer, size);
  for (std::size_t i = size; i < sizeof(buffer); ++i) EXPECT_EQ(buffer[i], 'X') << "wrote past " << size;
  return buffer;
}

// The bits are 1 Alt, 2 Ctrl, 4 Shift and 8 Win, but the text runs Win, Ctrl, Alt, Shift: 3 gives
// "Ctrl + Alt", not the order of the bit values.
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
}

TEST(HotKeyText, CutToTheBufferAndAlwaysTerminated) {
  // The size includes the terminator: 10 leaves room for the nine characters of "Ctrl + Al".
  EXPECT_EQ(Text(3, 0x41, 10), "Ctrl + Al");
  EXPECT_EQ(Text(3, 0x41, 1), "");
  // The whole text has 49 characters, so 49 bytes lose the last letter and 50 are just enough.
  EXPECT_EQ(Text(15, 0xAC, 49), "Win + Ctrl + Alt + Shift + Browser Start and Hom");
  EXPECT_EQ(Text(15, 0xAC, 50), "Win + Ctrl + Alt + Shift + Browser Start and Home");
  char untouched = 'Q';
  // Size 0 has no room even for the terminator, so the byte must stay as it is.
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

// The 113 named keys with their names, in the order of the Keys page's key list.
struct ExpectedKey {
  unsigned vk;
  const char* name;
};
constexpr ExpectedKey kKeysPageOrder[] = {
    // 0 to 25: the letters
    {0x41, "A"}, {0x42, "B"}, {0x43, "C"}, {0x44, "D"}, {0x45, "E"}, {0x46, "F"}, {0x47, "G"}, {0x48, "H"},
    {0x49, "I"}, {0x4A, "J"}, {0x4B, "K"}, {0x4C, "L"}, {0x4D, "M"}, {0x4E, "N"}, {0x4F, "O"}, {0x50, "P"},
    {0x51, "Q"}, {0x52, "R"}, {0x53, "S"}, {0x54, "T"}, {0x55, "U"}, {0x56, "V"}, {0x57, "W"}, {0x58, "X"},
    {0x59, "Y"}, {0x5A, "Z"},
    // 26 to 35: the digits
    {0x30, "0"}, {0x31, "1"}, {0x32, "2"}, {0x33, "3"}, {0x34, "4"}, {0x35, "5"}, {0x36, "6"}, {0x37, "7"},
    {0x38, "8"}, {0x39, "9"},
    // 36: Esc; 37 to 48: the function keys
    {0x1B, "Esc"},
    {0x70, "F1"}, {0x71, "F2"}, {0x72, "F3"}, {0x73, "F4"}, {0x74, "F5"}, {0x75, "F6"}, {0x76, "F7"},
    {0x77, "F8"}, {0x78, "F9"}, {0x79, "F10"}, {0x7A, "F11"}, {0x7B, "F12"},
    // 49 to 61
    {0x2C, "Print Screen"}, {0x91, "Scroll Lock"}, {0x13, "Pause"},
    {0x2D, "Insert"}, {0x2E, "Delete"}, {0x24, "Home"}, {0x23, "End"}, {0x21, "Page Up"}, {0x22, "Page Down"},
    {0x25, "Left Arrow"}, {0x26, "Up Arrow"}, {0x27, "Right Arrow"}, {0x28, "Down Arrow"},
    // 62 to 77: the numeric keypad
    {0x60, "Num 0"}, {0x61, "Num 1"}, {0x62, "Num 2"}, {0x63, "Num 3"}, {0x64, "Num 4"}, {0x65, "Num 5"},
    {0x66, "Num 6"}, {0x67, "Num 7"}, {0x68, "Num 8"}, {0x69, "Num 9"},
    {0x90, "Num Lock"}, {0x6F, "Num /"}, {0x6A, "Num *"}, {0x6D, "Num -"}, {0x6B, "Num +"}, {0x6E, "Num ."},
    // 78 to 94
    {0xC0, "`"}, {0x09, "Tab"}, {0x14, "Caps Lock"}, {0x20, "Spacebar"}, {0x5D, "Applications key"},
    {0x0D, "Enter"}, {0x08, "Backspace"},
    {0xBD, "-"}, {0xBB, "="}, {0xDC, "\\"}, {0xDB, "["}, {0xDD, "]"}, {0xBA, ";"}, {0xDE, "'"}, {0xBC, ","},
    {0xBE, "."}, {0xBF, "/"},
    // 95 to 112: browser, volume, media and launch keys
    {0xA6, "Browser Back"}, {0xA7, "Browser Forward"}, {0xA8, "Browser Refresh"}, {0xA9, "Browser Stop"},
    {0xAA, "Browser Search"}, {0xAB, "Browser Favorites"}, {0xAC, "Browser Start and Home"},
    {0xAD, "Volume Mute"}, {0xAE, "Volume Down"}, {0xAF, "Volume Up"}, {0xB0, "Next Track"},
    {0xB1, "Previous Track"}, {0xB2, "Stop Media"}, {0xB3, "Play/Pause Media"}, {0xB4, "Start Mail"},
    {0xB5, "Select Media"}, {0xB6, "My Computer"}, {0xB7, "Calculator"},
};
// An entry added or dropped by mistake stops the build, before the loop below compares a shifted
// or shortened list.
static_assert(std::size(kKeysPageOrder) == 113);

TEST(KeyNames, TheNamedKeysInTheKeysPageOrderAndNoOthers) {
  std::set<unsigned> named;
  for (std::size_t i = 0; i < std::size(kKeysPageOrder); ++i) {
    const ExpectedKey& key = kKeysPageOrder[i];
    named.insert(key.vk);
    // The position counts as well as the content: swapping two entries of g_arrKeyNames fails here
    // though each lookup by code still works.
    EXPECT_EQ(g_arrKeyNames[i].vk, key.vk) << "list position " << i;
    // Stops the test at a null name, which the text comparisons below could not use.
    ASSERT_NE(GetKeyName(key.vk), nullptr) << key.name;
    EXPECT_STREQ(GetKeyName(key.vk), key.name);
    EXPECT_EQ(Text(0, key.vk), key.name);
  }
  // A set drops duplicates, so 113 members prove that no code is listed twice.
  ASSERT_EQ(named.size(), 113u);
  for (unsigned vk = 0; vk < 256; ++vk) {
    if (named.count(vk) == 0) EXPECT_EQ(GetKeyName(vk), nullptr) << "key 0x" << std::hex << vk;
  }
}

TEST(KeyNames, TextsOfNamedKeysParseBack) {
  for (std::uint32_t mods = 0; mods < 16; ++mods) {
    // Covers codes without a name (0 as "None", 0x7C as "Key 0x7C") and "Num +", whose name holds
    // the separator's plus sign.
    for (unsigned vk : {0u, 0x41u, 0xACu, 0xBBu, 0x6Bu, 0x7Cu}) {
      char text[64];
      HotKeyToString(mods, vk, text, sizeof(text));
      // 99 is neither a tested modifier value nor a tested key, so an output left unset is
      // noticed.
      std::uint32_t m = 99, k = 99;
      ASSERT_EQ(ParseHotKeyString(text, &m, &k), 1) << text;
      EXPECT_EQ(m, mods) << text;
      EXPECT_EQ(k, vk) << text;
    }
  }
  std::uint32_t m, k;
  // Refused are a missing key, a repeated modifier and names in the wrong case.
  EXPECT_EQ(ParseHotKeyString("Ctrl + ", &m, &k), 0);
  EXPECT_EQ(ParseHotKeyString("Ctrl + Ctrl + A", &m, &k), 0);
  EXPECT_EQ(ParseHotKeyString("ctrl + a", &m, &k), 0);
  EXPECT_EQ(ParseHotKeyString("Shift + Ctrl + A", &m, &k), 1);  // any order is read
  EXPECT_EQ(m, 6u);
}

}  // namespace
