/*
 * Checks how action data blocks are encoded and decoded, which action values are accepted, and how
 * types, groups, command names and GUID texts are looked up. The layout tests compare encoder
 * output with bytes built by hand through B and Concat, then send blocks through the decoder and
 * back. Damaged blocks go to the decoder alone and must yield a set of problem bits along with
 * whatever could still be read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/actiondata.h"
#include "store/data.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(std::initializer_list<int> bytes) {
  Bytes b;
  for (int x : bytes) b.push_back(static_cast<std::uint8_t>(x));
  return b;
}

// Builds a block by hand: the flags as four bytes, lowest first, so 5 becomes 05 00 00 00, then
// the texts as given. Texts with zero bytes need a string_view of explicit length, since a plain
// literal would stop at the first one.
Bytes Concat(std::uint32_t flags, std::string_view texts) {  // texts with embedded '\0's
  Bytes b;
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(flags >> (8 * i)));
  b.insert(b.end(), texts.begin(), texts.end());
  return b;
}

TEST(ActionDataLayout, ExampleBlocks) {
  // A program location of 11 characters, no working folder, "Minimized", always a new copy.
  const Bytes start = EncodeStartProgram(kRunMinimized | kStartProgramAlwaysNew, "notepad.exe", "");
  // 4 bytes of flags, 11 characters with their terminator, and the terminator of the empty folder:
  // 4 + 12 + 1 = 17.
  ASSERT_EQ(start.size(), 17u);
  EXPECT_EQ(start, Concat(5, std::string_view("notepad.exe\0\0", 13)));

  const std::string_view empty[8] = {};
  // Eight empty texts leave eight terminators; this layout has no flags in front.
  EXPECT_EQ(EncodeSendEmail(empty), Bytes(8, 0));

  // 2561 is 0x0A01: the low byte 1 is the command, the next byte 10 the step. Likewise 0x1400
  // splits into command 0 and step 20.
  EXPECT_EQ(EncodeActionValue(2561), B({0x01, 0x0A, 0, 0}));
  EXPECT_EQ(VolumeCommand(2561), 1u);
  EXPECT_STREQ(g_arrVolumeControlActions[VolumeCommand(2561)], "Lower Volume");
  EXPECT_EQ(VolumeStep(2561), 10u);
  EXPECT_EQ(VolumeCommand(0x1400), 0u);
  EXPECT_EQ(VolumeStep(0x1400), 20u);
  EXPECT_EQ(MakeVolumeValue(1, 10), 2561u);

  EXPECT_TRUE(DockIsBorder(6));
  EXPECT_STREQ(g_arrDockActions[DockPosition(6)], "Top");
  EXPECT_STREQ(g_arrDockActions[DockPosition(2)], "Bottom - Left");
  EXPECT_EQ(EncodePasteText("hi\r\nthere"), B({'h', 'i', '\r', '\n', 't', 'h', 'e', 'r', 'e', 0}));
  EXPECT_EQ(EncodeOpenURL(kOpenURLMaximized, "example.com").size(), 4u + 12u);
}

TEST(ActionDataLayout, EncodeThenDecodeGivesTheFieldsBack) {
  const std::string_view mail[8] = {"Ann", "ann@example.com", "", "", "Bob", "bob@example.com", "Hi",
                                    "Line 1\r\nLine 2"};
  struct Case {
    ActionLayout layout;
    Bytes block;
    std::uint32_t value;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {ActionLayout::Value, EncodeActionValue(0xDEADBEEF), 0xDEADBEEF, {}},
      {ActionLayout::StartProgram, EncodeStartProgram(2, "\"C:\\My Tools\\x.exe\" -a", "C:\\My Tools"), 2,
       {"\"C:\\My Tools\\x.exe\" -a", "C:\\My Tools"}},
      {ActionLayout::OpenFolder, EncodeOpenFolder(1, "C:\\Windows"), 1, {"C:\\Windows"}},
      {ActionLayout::OpenDoc, EncodeOpenDoc(0, "C:\\a.txt", ""), 0, {"C:\\a.txt", ""}},
      {ActionLayout::OpenURL, EncodeOpenURL(0, "www.example.com"), 0, {"www.example.com"}},
      {ActionLayout::SendEmail, EncodeSendEmail(mail), 0,
       {"Ann", "ann@example.com", "", "", "Bob", "bob@example.com", "Hi", "Line 1\r\nLine 2"}},
      {ActionLayout::PasteText, EncodePasteText(""), 0, {""}},
  };
  for (const Case& c : cases) {
    DecodedAction action;
    ASSERT_EQ(DecodeActionData(c.layout, c.block.data(), c.block.size(), &action), 0u);
    EXPECT_EQ(action.dwValue, c.value);
    ASSERT_EQ(action.numberOfTexts, c.texts.size());
    for (std::size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(std::string(action.texts[i]), c.texts[i]);
    Bytes again;
    // EncodeActionData gets no layout argument, so this also depends on the decoder having noted
    // the layout in action.
    ASSERT_TRUE(EncodeActionData(action, &again));
    EXPECT_EQ(again, c.block);
  }
}

TEST(ActionDataLayout, DamagedBlocksAreReadOnlyInsideThemselves) {
  // problems is a set of bits that can be combined, 0 meaning none; value and texts are what the
  // decoder must still deliver. Missing texts are listed as empty strings, so the count stays that
  // of the layout.
  struct Case {
    const char* what;
    ActionLayout layout;
    Bytes block;
    std::uint32_t problems;
    std::uint32_t value;
    std::vector<std::string> texts;
  };
  // Missing high bytes of a short value read as zero: 01 0A gives 0x0A01. "calc.exe" without a
  // terminator sets two bits, as the first text runs to the end of the block and the second never
  // begins. A short flags field reports kDecodeShort alone, though its text is absent too. A
  // folder of 262 characters is reported but still returned whole.
  const Case cases[] = {
      {"empty value block", ActionLayout::Value, {}, kDecodeShort, 0, {}},
      {"two-byte value", ActionLayout::Value, B({0x01, 0x0A}), kDecodeShort, 0x0A01, {}},
      {"value block longer than 4", ActionLayout::Value, B({6, 0, 0, 0, 9}), kDecodeTrailing, 6, {}},
      {"flags only: both texts missing", ActionLayout::StartProgram, B({1, 0, 0, 0}), kDecodeMissingText, 1,
       {"", ""}},
      {"short flags: texts count as missing", ActionLayout::OpenFolder, B({1, 0}), kDecodeShort, 1, {""}},
      {"command line without terminator", ActionLayout::StartProgram, Concat(0, "calc.exe"),
       kDecodeUnterminated | kDecodeMissingText, 0, {"calc.exe", ""}},
      {"second text without terminator", ActionLayout::OpenDoc, Concat(2, std::string_view("a.txt\0C:\\x", 10)),
       kDecodeUnterminated, 2, {"a.txt", "C:\\x"}},
      {"bytes behind the last text", ActionLayout::OpenURL, Concat(0, std::string_view("a\0zz", 4)),
       kDecodeTrailing, 0, {"a"}},
      {"folder over 261 characters", ActionLayout::OpenFolder, Concat(0, std::string(262, 'f') + '\0'),
       kDecodeTooLong, 0, {std::string(262, 'f')}},
      {"folder of 261 characters", ActionLayout::OpenFolder, Concat(0, std::string(261, 'f') + '\0'), 0, 0,
       {std::string(261, 'f')}},
      {"mail with only three texts", ActionLayout::SendEmail, B({'a', 0, 'b', 0, 'c', 0}), kDecodeMissingText, 0,
       {"a", "b", "c", "", "", "", "", ""}},
      {"paste text without terminator", ActionLayout::PasteText, B({'x', 'y'}), kDecodeUnterminated, 0, {"xy"}},
  };
  for (const Case& c : cases) {
    // Exactly sized heap copy so that ASan catches any read past the block.
    auto* held = new std::uint8_t[c.block.size() + 1];
    if (!c.block.empty()) std::memcpy(held, c.block.data(), c.block.size());
    DecodedAction action;
    // The empty block is passed as null with size 0, which the decoder has to accept.
    EXPECT_EQ(DecodeActionData(c.layout, c.block.empty() ? nullptr : held, c.block.size(), &action), c.problems)
        << c.what;
    EXPECT_EQ(action.dwValue, c.value) << c.what;
    // Fatal on a mismatch, because the loop below indexes both lists with one count.
    ASSERT_EQ(action.numberOfTexts, c.texts.size()) << c.what;
    for (std::size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(std::string(action.texts[i]), c.texts[i]) << c.what;
    delete[] held;
  }
}

// Texts are stored with a zero byte as terminator, so "a\0b" would be read back as "a" with bytes
// left over; the encoder must refuse it. out starts with 1, 2, 3 to show that a refusal leaves it
// as it was.
TEST(ActionDataLayout, EncoderRefusesTextsWithZeroBytes) {
  DecodedAction action;
  action.layout = ActionLayout::PasteText;
  action.numberOfTexts = 1;
  action.texts[0] = std::string_view("a\0b", 3);
  Bytes out = {1, 2, 3};
  EXPECT_FALSE(EncodeActionData(action, &out));
  EXPECT_EQ(out, B({1, 2, 3}));
}

// Pairs such as 200 and 201 for the screen saver mark the last accepted value and the first
// refused. For volume, 2561 (command 1, step 10) passes, while 101 << 8 (command 0, step 101) and
// 2 (command 2, step 0) do not.
TEST(ActionValues, NamedFieldsAndRanges) {
  struct Case {
    int type;
    std::uint32_t value;
    bool valid;
  } cases[] = {
      {kTypeWindowSizing, 3 | 4, true},        {kTypeMDIWindowSizing, 3, false},
      {kTypeDockWindow, 7, true},              {kTypeCascadeTileMDI, 3, false},
      {kTypeSizeMoveWindow, 1, true},          {kTypeSetVideoMode, 41, true},
      {kTypeSetVideoMode, 300, true},         {kTypeStartScreenSaver, 200, true},
      {kTypeStartScreenSaver, 201, false},     {kTypeCDAudio, 8, true},
      {kTypeCDAudio, 9, false},                {kTypeVolumeControl, 2561, true},
      {kTypeVolumeControl, 101 << 8, false},   {kTypeVolumeControl, 2, false},
      {kTypeWinampControl, 9, true},           {kTypeWinampControl, 10, false},
      {kTypeWMPControl, 5, true},              {kTypeWMPControl, 6, false},
      {kTypeShutdown, 3, true},                {kTypeControlPanel, 15, true},
      {kTypeControlPanel, 16, false},          {kTypePasteDateTime, 0x1F, true},
      {kTypePasteDateTime, 0x07, false},       {kTypePasteDateTime, 0x10, true},
      {kTypeStartProgram, 2 | 4, true},        {kTypeStartProgram, 3, false},
      {kTypeMicOnOff, 2, true},                {kTypeMonitorOnOff, 3, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckActionValue(c.type, c.value) == kDecodeOk, c.valid)
        << g_arrActionTypeInfo[c.type].name << " " << c.value;
  }
}

TEST(ActionCatalogue, TypesAndGroupsInCatalogueOrder) {
  const Guid cd = {0x45A27FCC, 0x72B5, 0x497F, {0x9E, 0x75, 0x31, 0x00, 0xD5, 0xDD, 0xF8, 0xED}};
  EXPECT_EQ(FindActionType(cd), 10);
  EXPECT_EQ(FindActionType(Guid{}), -1);
  EXPECT_EQ(FindActionTypeByName("StartProgram"), kTypeStartProgram);
  EXPECT_EQ(FindActionTypeByName("startprogram"), -1);
  EXPECT_EQ(g_arrActionTypeInfo[kTypeStartProgram].group, kGroupWindowsShell);
  EXPECT_EQ(static_cast<int>(kGroupWindowsShell), 5);
  EXPECT_STREQ(g_arrActionGroupInfo[kGroupMultimedia].name, "Multimedia");
  EXPECT_EQ(g_arrActionGroupInfo[kGroupSystem].iconResource, 142);
  for (int i = 0; i < kNumberOfActionTypes; ++i) {
    // A type's number is its index in the table. If two entries had the same GUID, the lookup
    // could return just one of the two indexes, so the other round would fail.
    EXPECT_EQ(FindActionType(*g_arrActionTypeInfo[i].guid), i) << "duplicate GUID at " << i;
    EXPECT_EQ(FindActionTypeByName(g_arrActionTypeInfo[i].name), i);
  }
  for (int i = 0; i < kNumberOfActionGroups; ++i) {
    EXPECT_EQ(FindActionType(g_arrActionGroupInfo[i].guid), -1) << "a group GUID equals a type GUID";
  }
  EXPECT_STREQ(CommandName(g_arrCascadeTileWindowsActions, 1), "Tile Horizontlly");
  // Index 3 has no name in this table, and the lookup says so with null.
  EXPECT_EQ(CommandName(g_arrCascadeTileWindowsActions, 3), nullptr);
}

TEST(Guids, TextFormRoundTrip) {
  char text[kGuidTextSize];
  GuidToString(guidSignatureConst, text, sizeof(text));
  EXPECT_STREQ(text, "{F0163258-DDAE-4800-A729-A5FDF8FE2993}");
  Guid parsed{};
  ASSERT_EQ(GuidFromString(text, 38, &parsed), 1);
  EXPECT_TRUE(GuidEqual(parsed, guidSignatureConst));
  // Braces are optional and hex digits may be lower case; the length, 38 or 36, is passed in.
  ASSERT_EQ(GuidFromString("f0163258-ddae-4800-a729-a5fdf8fe2993", 36, &parsed), 1);
  EXPECT_TRUE(GuidEqual(parsed, guidSignatureConst));
  // One digit short, a plus in place of a hyphen, a letter that is no hex digit, and a closing
  // brace without its opening one.
  for (const char* bad : {"{F0163258-DDAE-4800-A729-A5FDF8FE299}", "{F0163258+DDAE-4800-A729-A5FDF8FE2993}",
                          "{G0163258-DDAE-4800-A729-A5FDF8FE2993}", "F0163258-DDAE-4800-A729-A5FDF8FE2993}"}) {
    EXPECT_EQ(GuidFromString(bad, std::strlen(bad), &parsed), 0) << bad;
  }
}

}  // namespace
