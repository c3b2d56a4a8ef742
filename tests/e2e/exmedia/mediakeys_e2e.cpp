// Media Keys on the real tavrexec.exe under Wine: a low-level keyboard hook of this test
// records every key the executor types, in order, while the test holds the hot key's
// modifiers down as a user does (or presses a hot key without modifiers).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "executor_fixture.h"
#include "key_recorder.h"

namespace {

using key_recorder::KeyName;
using key_recorder::KeyRecorder;
using key_recorder::MarkedKey;
using key_recorder::SendMarked;

struct Modifier {
  UINT mod;
  WORD vk;
};
constexpr Modifier kModifiers[] = {{MOD_WIN, VK_LWIN}, {MOD_CONTROL, VK_CONTROL}, {MOD_ALT, VK_MENU}, {MOD_SHIFT, VK_SHIFT}};

class MediaKeysTest : public executor_test::ExecutorTest {
 protected:
  void TearDown() override {
    ReleaseModifiers();
    ExecutorTest::TearDown();
    // A modifier that a failed test left down would hold on for every later test.
    std::vector<INPUT> stuck;
    for (const auto& [vk, bExtended] : {std::pair{VK_LCONTROL, false}, std::pair{VK_RCONTROL, true},
                                        std::pair{VK_LMENU, false}, std::pair{VK_RMENU, true},
                                        std::pair{VK_LSHIFT, false}, std::pair{VK_RSHIFT, false},
                                        std::pair{VK_LWIN, true}, std::pair{VK_RWIN, true}}) {
      if ((GetAsyncKeyState(vk) & 0x8000) != 0) stuck.push_back(MarkedKey(static_cast<WORD>(vk), true, bExtended));
    }
    EXPECT_TRUE(stuck.empty()) << stuck.size() << " modifiers left down";
    (void)SendMarked(stuck);
  }
  // One Media Keys shortcut per record: {modifiers, key, command}.
  struct Shortcut {
    UINT modifiers;
    UINT key;
    std::uint32_t command;
  };
  void StartWith(const std::vector<Shortcut>& shortcuts) {
    std::vector<TestRecord> records;
    for (const Shortcut& s : shortcuts) {
      records.push_back({"media " + std::to_string(s.command), 1, s.modifiers, s.key, GUID_MEDIAKEYS,
                         EncodeActionValue(s.command)});
    }
    WriteData(BuildDataFile(records));
    HWND hwnd = Start();
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(executor_test::WaitUntilHoldsHotKeys(m_executor, hwnd, records));
  }
  // Holds the modifiers down and presses and releases the key; the modifiers stay down.
  bool HoldAndPress(UINT modifiers, WORD key) {
    std::vector<INPUT> inputs;
    for (const Modifier& m : kModifiers) {
      if ((modifiers & m.mod) != 0) inputs.push_back(MarkedKey(m.vk, false));
    }
    inputs.push_back(MarkedKey(key, false));
    inputs.push_back(MarkedKey(key, true));
    m_held = modifiers;
    return SendMarked(inputs);
  }
  void ReleaseModifiers() {
    std::vector<INPUT> inputs;
    for (const Modifier& m : kModifiers) {
      if ((m_held & m.mod) != 0) inputs.push_back(MarkedKey(m.vk, true));
    }
    m_held = 0;
    (void)SendMarked(inputs);
  }
  // Waits for `count` keys of the executor; all it typed by then.
  std::vector<std::string> KeysTyped(std::size_t count) {
    e2e::WaitUntil([&] { return m_recorder.Keys().size() >= count; });
    return m_recorder.Keys();
  }

  KeyRecorder m_recorder;
  UINT m_held = 0;
};

using Keys = std::vector<std::string>;

TEST_F(MediaKeysTest, EachCommandTypesItsMediaKeyWhenNoModifierIsHeld) {
  ASSERT_TRUE(m_recorder.IsHooked());
  const char* names[7] = {"Play/Pause", "Next Track", "Previous Track", "Stop", "Volume Up", "Volume Down", "Mute"};
  std::vector<Shortcut> shortcuts;
  for (std::uint32_t c = 0; c < 7; ++c) shortcuts.push_back({0, static_cast<UINT>(VK_F13 + c), c});
  shortcuts.push_back({0, VK_F20, 7});  // no such command
  StartWith(shortcuts);
  for (std::uint32_t c = 0; c < 7; ++c) {
    m_recorder.Clear();
    ASSERT_TRUE(HoldAndPress(0, static_cast<WORD>(VK_F13 + c)));
    const std::string key = names[c];
    EXPECT_EQ(KeysTyped(2), (Keys{key + " down (extended)", key + " up (extended)"})) << "command " << c;
  }
  // Command 7 types nothing: the next press's keys are the first to come.
  m_recorder.Clear();
  ASSERT_TRUE(HoldAndPress(0, VK_F20));
  ASSERT_TRUE(HoldAndPress(0, VK_F13));
  EXPECT_EQ(KeysTyped(2), (Keys{"Play/Pause down (extended)", "Play/Pause up (extended)"}));
}

// The hot key's modifiers are let go of around the media key and pressed again after it, so
// that the player sees the key alone and the user's hand still holds the combination. Before
// Alt or a Windows key goes up, and after it is down again, a Ctrl key stroke comes between:
// alone, their release would open a menu or the Start menu.
TEST_F(MediaKeysTest, HeldModifiersAreReleasedAroundTheKeyAndPressedAgain) {
  ASSERT_TRUE(m_recorder.IsHooked());
  StartWith({{MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'M', 0},
             {MOD_CONTROL, 'M', 1},
             {MOD_SHIFT, 'M', 2},
             {MOD_WIN | MOD_SHIFT, 'M', 3},
             {MOD_ALT, 'M', 6}});
  const struct {
    UINT modifiers;
    Keys typed;
  } cases[] = {
      {MOD_CONTROL | MOD_ALT | MOD_SHIFT,
       {"Ctrl up", "Ctrl down", "Ctrl up", "Alt up", "Shift up", "Play/Pause down (extended)",
        "Play/Pause up (extended)", "Alt down", "Shift down", "Ctrl down"}},
      {MOD_CONTROL, {"Ctrl up", "Next Track down (extended)", "Next Track up (extended)", "Ctrl down"}},
      {MOD_SHIFT, {"Shift up", "Previous Track down (extended)", "Previous Track up (extended)", "Shift down"}},
      {MOD_WIN | MOD_SHIFT,
       {"Ctrl down", "Ctrl up", "LWin up", "Shift up", "Stop down (extended)", "Stop up (extended)", "LWin down",
        "Shift down", "Ctrl down", "Ctrl up"}},
      {MOD_ALT,
       {"Ctrl down", "Ctrl up", "Alt up", "Mute down (extended)", "Mute up (extended)", "Alt down", "Ctrl down",
        "Ctrl up"}},
  };
  for (const auto& c : cases) {
    m_recorder.Clear();
    ASSERT_TRUE(HoldAndPress(c.modifiers, 'M'));
    EXPECT_EQ(KeysTyped(c.typed.size()), c.typed) << "modifiers " << c.modifiers;
    // The executor put the modifiers down again: they are held as the user left them.
    for (const Modifier& m : kModifiers) {
      if ((c.modifiers & m.mod) != 0) {
        EXPECT_TRUE((GetAsyncKeyState(m.vk) & 0x8000) != 0) << KeyName(m.vk) << " held";
      }
    }
    ReleaseModifiers();
    ASSERT_TRUE(e2e::WaitUntil([] {
      return (GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0 && (GetAsyncKeyState(VK_MENU) & 0x8000) == 0 &&
             (GetAsyncKeyState(VK_SHIFT) & 0x8000) == 0 && (GetAsyncKeyState(VK_LWIN) & 0x8000) == 0;
    })) << "a modifier stays down after the user let go";
  }
}

// Held on the right, a modifier is let go of and pressed again on the right: when the user
// then lets go of it, no key is left down.
TEST_F(MediaKeysTest, ModifiersHeldOnTheRightAreTheOnesPressedAgain) {
  ASSERT_TRUE(m_recorder.IsHooked());
  StartWith({{MOD_CONTROL | MOD_SHIFT, 'M', 1}});
  ASSERT_TRUE(SendMarked({MarkedKey(VK_RCONTROL, false, true), MarkedKey(VK_RSHIFT, false), MarkedKey('M', false),
                          MarkedKey('M', true)}));
  EXPECT_EQ(KeysTyped(6), (Keys{"Ctrl up", "Shift up", "Next Track down (extended)", "Next Track up (extended)",
                                "Shift down", "Ctrl down"}));
  ASSERT_TRUE(SendMarked({MarkedKey(VK_RSHIFT, true), MarkedKey(VK_RCONTROL, true, true)}));
  EXPECT_TRUE(e2e::WaitUntil([] {
    for (const int vk : {VK_LCONTROL, VK_RCONTROL, VK_CONTROL, VK_LSHIFT, VK_RSHIFT, VK_SHIFT}) {
      if ((GetAsyncKeyState(vk) & 0x8000) != 0) return false;
    }
    return true;
  })) << "left Ctrl " << ((GetAsyncKeyState(VK_LCONTROL) & 0x8000) != 0) << ", left Shift "
      << ((GetAsyncKeyState(VK_LSHIFT) & 0x8000) != 0) << " still down";
}

}  // namespace
