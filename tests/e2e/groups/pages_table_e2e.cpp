// Every action type of the six groups, created in the wizard and edited in the property
// sheet: the page's defaults, the block stored when the page is left, the default name,
// action text and icon, the stored values shown again, and Apply after each change.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pages_host.h"

namespace groups_test {
namespace {

// Runs a table of action types through one shared test body, and a second, smaller table through a
// test of the command lists. A row's edits are performed on the wizard's page, and the stored
// block is compared with the row's. The same record is then opened in the property sheet, so the
// second half of a run depends on what the first half stored. The command lists have their own
// test because many rows choose an item by its index and expect that index in the block: a
// reordered list would change what a stored value means.
struct PageCase {
  std::string name;          // the test's name
  std::string typeText;      // the type's entry on the Action page
  // Names a page, not a type: 3101 serves both window sizing types and 3201 both cascade/tile
  // types. Such rows are told apart by typeText and by the names and action texts they expect.
  int nPageCtrlId;           // a control of the type's page
  // False in the rows for a web document and for pasted text, whose pages start with an empty text
  // box. The e-mail page also starts empty, yet its rows expect Next to be enabled.
  bool bNextAtStart;         // the wizard's Next on a new shortcut's page
  // Left empty in rows that share a page with a row listing the defaults; nothing is then compared
  // on the new page.
  Checks defaults;           // what a new shortcut's page shows
  // Performed in order, and the order matters where one control enables another. The list 3154 is
  // disabled until 3153 is clicked, so the dock row clicks first and selects second. The date-only
  // row clicks 3803 last, because that choice disables 3806 and 3812, which it changes first.
  std::vector<Op> edits;     // what the user does in the wizard
  // Several choices can share one number. Docking to a border adds 4 to the list's index, so the
  // third border gives 4 + 2 = 6. Volume keeps the direction in the low byte and the step above
  // it: lowering by 10 is 1 + 10 * 256 = 2561.
  std::string block;         // the block stored
  std::string defaultName;   // proposed on the Name and Icon page
  std::string actionText;    // the list's Action column
  // Can depend on the chosen command as well as on the type: Control Panel expects -143 for item 0
  // and -158 for item 15.
  int iIconIndex;            // the proposed icon (empty icon file)
  // The fallback to the defaults suits rows without wizard edits, since an untouched page must
  // come back as it was first shown. A row with edits has to fill this in.
  Checks reopened;           // what the sheet's page shows; empty: the defaults
  // True in the date/time and dock rows. The test then applies once without a change, which also
  // turns Apply off before the sheet edits begin.
  bool bApplyAtOpen;         // pages that set their buttons by clicking them
  // Each edit has to change something, or Apply would stay off. With 3802 already chosen, the
  // date/time row clicks 3803 first and then 3802 again, so both clicks count. It leaves 3804 for
  // last.
  std::vector<Op> sheetEdits;  // each one must enable Apply
  // Compared once, after the last edit, and not at all when sheetEdits is empty.
  std::string appliedBlock;  // after them
};

Op Select(int id, int item) { return {OpKind::Select, id, item}; }
Op Click(int id) { return {OpKind::Click, id}; }
// The position is the control's raw number, not the text beside it: 125 on the screen saver page
// is shown as 1.25 sec.
Op Track(int id, int position) { return {OpKind::Track, id, position}; }
// The 0 fills the item number, which text edits do not use, so that the text lands in the fourth
// member.
Op Type(int id, std::string text) { return {OpKind::Text, id, 0, std::move(text)}; }

// Blocks hold binary numbers and zero bytes, which a failed string comparison would print badly.
// As hex, the bytes 06 00 become "06 00 " and a difference can be read off.
std::string Hex(const std::string& bytes) {
  std::string text;
  // Exactly enough for two digits, the space and the terminating zero.
  char sz[4];
  for (char c : bytes) {
    // Going through unsigned char stops sign extension. Where char is signed, the byte FF would
    // otherwise become FFFFFFFF and be cut to "FFF" by the buffer.
    std::snprintf(sz, sizeof sz, "%02X ", static_cast<unsigned>(static_cast<unsigned char>(c)));
    text += sz;
  }
  return text;
}

// The text of a display mode as the page lists it: size, colours and frequency.
std::string ModeText(DWORD dwMode) {
  DEVMODEA stMode{};
  // EnumDisplaySettingsA needs the structure's size set before the call; the zeroed rest also
  // tells it that no extra driver data follows.
  stMode.dmSize = sizeof stMode;
  // Modes are counted from 0, and the call fails past the last one. On a display with a single
  // mode, the video mode row would therefore expect "<no mode>" for its second entry.
  if (!EnumDisplaySettingsA(nullptr, dwMode, &stMode)) return "<no mode>";
  std::string text = std::to_string(stMode.dmPelsWidth) + "x" + std::to_string(stMode.dmPelsHeight);
  const DWORD dwBits = stMode.dmBitsPerPel;
  // A 16-bit mode gives " High Color (16 bits)" and a 32-bit one " True Color (32 bits)". Depths
  // outside these branches, such as 0 or 3, add no text.
  if (dwBits == 1) text += " Monochrome";
  else if (dwBits == 2) text += " 4 colors";
  else if (dwBits == 4) text += " 16 colors";
  else if (dwBits == 8) text += " 256 colors";
  else if (dwBits >= 9 && dwBits <= 23) text += " High Color (" + std::to_string(dwBits) + " bits)";
  else if (dwBits >= 24) text += " True Color (" + std::to_string(dwBits) + " bits)";
  // A frequency of 0 is left out, so a mode text may end with its colours. Otherwise a full text
  // looks like "1024x768 True Color (32 bits) 60 Hz".
  if (stMode.dmDisplayFrequency != 0) text += " " + std::to_string(stMode.dmDisplayFrequency) + " Hz";
  return text;
}

// An untouched e-mail page still stores eight texts, all empty, rather than an empty block.
const std::string k8Empty = Texts({"", "", "", "", "", "", "", ""});
// Listed in the order of the texts in the stored block, so one index serves both the box and its
// text.
constexpr int kEmailBox[8] = {3051, 3052, 3053, 3054, 3055, 3056, 3057, 3058};
// The caller must pass at least eight texts, since the loop indexes them without a range check.
// Boxes left blank need an explicit empty string.
Checks EmailBoxes(const std::vector<std::string>& texts) {
  Checks checks;
  for (int i = 0; i < 8; ++i) checks.push_back({kEmailBox[i], texts[static_cast<std::size_t>(i)]});
  return checks;
}

std::vector<PageCase> Cases() {
  const std::vector<std::string> noTexts(8, "");
  return {
      // ---- Internet ----
      {"SendEmailEmpty", "Send E-mail", 3051, true, EmailBoxes(noTexts), {}, k8Empty, "Send E-mail", "Send E-mail",
       -106, {}, false,
       {Type(3051, "Ann Lee"), Type(3052, "ann@example.com"), Type(3053, "Bob"), Type(3054, "bob@example.com"),
        Type(3055, "Cy"), Type(3056, "cy@example.com"), Type(3057, "Hello"), Type(3058, "Line 1\r\nLine 2")},
       Texts({"Ann Lee", "ann@example.com", "Bob", "bob@example.com", "Cy", "cy@example.com", "Hello",
              "Line 1\r\nLine 2"})},
      {"SendEmailToOnly", "Send E-mail", 3051, true, EmailBoxes(noTexts),
       {Type(3051, " Ann Lee"), Type(3052, "ann@example.com")},
       Texts({" Ann Lee", "ann@example.com", "", "", "", "", "", ""}), "Send E-mail to  Ann Lee", "Send E-mail", -106,
       EmailBoxes({" Ann Lee", "ann@example.com", "", "", "", "", "", ""}), false, {}, {}},
      {"SendEmailAddressOnly", "Send E-mail", 3051, true, EmailBoxes(noTexts), {Type(3052, "ann@example.com")},
       Texts({"", "ann@example.com", "", "", "", "", "", ""}), "Send E-mail", "Send E-mail", -106,
       EmailBoxes({"", "ann@example.com", "", "", "", "", "", ""}), false, {}, {}},
      {"OpenURL", "Open Web Document", 3002, false, {{3002, ""}, {3003, "[ ]"}},
       {Type(3002, " \twww.example.com/a  "), Click(3003)}, Value(1) + Texts({"www.example.com/a"}),
       "Open www.example.com/a", "Open www.example.com/a", -107, {{3002, "www.example.com/a"}, {3003, "[x]"}}, false,
       {Type(3002, "http://example.org/"), Click(3003)}, Value(0) + Texts({"http://example.org/"})},
      // ---- Text ----
      {"PasteText", "Paste Text", 3501, false, {{3501, ""}}, {Type(3501, "first line\r\nsecond line\r\n third")},
       Texts({"first line\r\nsecond line\r\n third"}), "Paste Text", "Paste Text", -122,
       {{3501, "first line\r\nsecond line\r\n third"}}, false, {Type(3501, "  ")}, Texts({"  "})},
      {"PasteDateTimeDefault", "Paste Current Date/Time", 3802, true,
       {{3802, "[x]"}, {3803, "[ ]"}, {3804, "[ ]"}, {3805, "Place date and time on"}, {3806, "[ ]"}, {3807, "[x]"},
        {3808, "Date"}, {3809, "[x]"}, {3810, "[ ]"}, {3811, "Time"}, {3812, "[x]"}},
       {}, Value(0x1F), "Paste Current Date/Time", "Paste Current Date/Time", -127, {}, true,
       {Click(3803), Click(3802), Click(3806), Click(3807), Click(3810), Click(3809), Click(3812), Click(3804)},
       Value(0x15)},
      {"PasteDateTimeDateOnlyShort", "Paste Current Date/Time", 3802, true, {},
       {Click(3812), Click(3806), Click(3810), Click(3803)}, Value(0x08), "Paste Current Date/Time",
       "Paste Current Date/Time", -127,
       {{3802, "[ ]"}, {3803, "[x]"}, {3804, "[ ]"}, {3805, "Place date and time on (disabled)"},
        {3806, "[x] (disabled)"}, {3807, "[ ] (disabled)"}, {3808, "Date"}, {3809, "[ ]"}, {3810, "[x]"},
        {3811, "Time (disabled)"}, {3812, "[ ] (disabled)"}},
       true, {Click(3802)}, Value(0x18)},
      // ---- Window Control ----
      {"WindowSizingDefault", "Maximize/Minimize/Restore Current Window", 3101, true,
       {{3101, "Maximize/Restore"}, {3102, "[ ]"}}, {}, Value(0), "Maximize/Restore Current Window",
       "Maximize/Restore Window", -108, {}, false, {Select(3101, 2), Click(3102)}, Value(6)},
      {"WindowSizingMinimizeNoAnimation", "Maximize/Minimize/Restore Current Window", 3101, true, {},
       {Select(3101, 2), Click(3102)}, Value(6), "Minimize Current Window", "Minimize Window", -108,
       {{3101, "Minimize"}, {3102, "[x]"}}, false, {}, {}},
      {"MDIWindowSizing", "Maximize/Minimize/Restore Document Window in MDI programs", 3101, true,
       {{3101, "Maximize/Restore"}, {3102, "[ ]"}}, {Select(3101, 2), Click(3102)}, Value(6),
       "Restore Current Document Window", "Restore Document Window", -134, {{3101, "Restore"}, {3102, "[x]"}}, false,
       {Select(3101, 1), Click(3102)}, Value(1)},
      {"DockWindowDefault", "Dock Current Window", 3151, true,
       {{3151, "[x]"}, {3152, "Top - Left"}, {3153, "[ ]"}, {3154, "Left (disabled)"}}, {}, Value(0),
       "Dock Current Window to the Top - Left Corner of Desktop", "Dock Window To Top - Left Corner", -114, {}, true,
       {Click(3153), Select(3154, 3)}, Value(7)},
      {"DockWindowTopBorder", "Dock Current Window", 3151, true, {}, {Click(3153), Select(3154, 2)}, Value(6),
       "Dock Current Window to the Top Border of Desktop", "Dock Window To Top Border", -118,
       {{3151, "[ ]"}, {3152, "Top - Left (disabled)"}, {3153, "[x]"}, {3154, "Top"}}, true,
       {Click(3151), Select(3152, 3)}, Value(3)},
      {"CascadeTileMDI", "Cascade/Tile Document Windows in MDI programs", 3201, true, {{3201, "Cascade"}},
       {Select(3201, 2)}, Value(2), "Tile Vertically Document Windows in MDI programs",
       "Tile Vertically Document Windows", -133, {{3201, "Tile Vertically"}}, false, {Select(3201, 1)}, Value(1)},
      {"CascadeTileWindows", "Cascade/Tile Windows", 3201, true, {{3201, "Cascade"}}, {Select(3201, 1)}, Value(1),
       "Windows - Tile Horizontlly", "Windows - Tile Horizontlly", -130, {{3201, "Tile Horizontlly"}}, false,
       {Select(3201, 0)}, Value(0)},
      {"SizeMoveWindow", "Start Moving/Sizing Window", 3401, true, {{3401, "Start Moving"}}, {Select(3401, 1)},
       Value(1), "Start Sizing Current Window", "Start Sizing Window", -132, {{3401, "Start Sizing"}}, false,
       {Select(3401, 0)}, Value(0)},
      {"MakeWindowTopmost", "Make Current Window Topmost/Non-topmost", 3601, true,
       {{3601, "Topmost/Non-topmost Toggle"}}, {Select(3601, 1)}, Value(1), "Make Topmost", "Make Topmost", -131,
       {{3601, "Make Topmost"}}, false, {Select(3601, 2)}, Value(2)},
      {"MoveWindowToMonitorDefault", "Move Window to Another Monitor", 4251, true, {{4251, "Next Monitor"}}, {},
       Value(0), "Move Current Window to the Next Monitor", "Move Window To Next Monitor", -159, {}, false,
       {Select(4251, 1)}, Value(1)},
      {"MoveWindowToMonitorPrevious", "Move Window to Another Monitor", 4251, true, {}, {Select(4251, 1)}, Value(1),
       "Move Current Window to the Previous Monitor", "Move Window To Previous Monitor", -159,
       {{4251, "Previous Monitor"}}, false, {Select(4251, 0)}, Value(0)},
      // ---- Display ----
      {"SetVideoMode", "Set Video Mode", 3301, true, {{3301, ModeText(0)}}, {Select(3301, 1)}, Value(1),
       "Set " + ModeText(1) + " Video Mode", "Set " + ModeText(1) + " Mode", -119, {{3301, ModeText(1)}}, false,
       {Select(3301, 0)}, Value(0)},
      {"StartScreenSaverDefault", "Start Screen Saver", 3352, true, {{3352, "50"}, {3353, "0.5 sec"}}, {}, Value(50),
       "Start Screen Saver", "Start Screen Saver", -120, {}, false, {}, {}},
      {"StartScreenSaver", "Start Screen Saver", 3352, true, {{3352, "50"}, {3353, "0.5 sec"}}, {Track(3352, 125)},
       Value(125), "Start Screen Saver", "Start Screen Saver", -120, {{3352, "125"}, {3353, "1.25 sec"}}, false,
       {Track(3352, 0)}, Value(0)},
      {"MonitorOnOff", "Monitor Power On/Off", 3701, true, {{3701, "Monitor Power On/Off Toggle"}}, {Select(3701, 2)},
       Value(2), "Monitor Power Off", "Monitor Power Off", -125, {{3701, "Monitor Power Off"}}, false,
       {Select(3701, 1)}, Value(1)},
      // ---- Multimedia ----
      {"CDAudio", "CD Audio Control", 3451, true, {{3451, "Eject CD/Close CD Door"}}, {Select(3451, 8)}, Value(8),
       "CD Audio - Previous", "Previous", -121, {{3451, "Previous"}}, false, {Select(3451, 3)}, Value(3)},
      {"SoundOnOff", "Sound On/Off", 3551, true, {{3551, "Sound On/Off Toggle"}}, {Select(3551, 2)}, Value(2),
       "Sound Off", "Sound Off", -123, {{3551, "Sound Off"}}, false, {Select(3551, 1)}, Value(1)},
      {"VolumeControlDefault", "Volume Control", 3651, true,
       {{3651, "Raise Volume"}, {3652, "10"}, {3653, "10%"}}, {}, Value(2560), "Raise Volume", "Raise Volume", -124,
       {}, false, {Select(3651, 1), Track(3652, 20)}, Value(1 + 20 * 256)},
      {"VolumeControlLower", "Volume Control", 3651, true, {}, {Select(3651, 1)}, Value(2561), "Lower Volume",
       "Lower Volume", -124, {{3651, "Lower Volume"}, {3652, "10"}, {3653, "10%"}}, false, {Track(3652, 0)},
       Value(1)},
      {"VolumeControlRaise20", "Volume Control", 3651, true, {}, {Track(3652, 20)}, Value(0x1400), "Raise Volume",
       "Raise Volume", -124, {{3651, "Raise Volume"}, {3652, "20"}, {3653, "20%"}}, false, {}, {}},
      {"WinampControl", "Winamp Control", 3751, true, {{3751, "Play/Pause"}}, {Select(3751, 6)}, Value(6),
       "Winamp - Stop With Fadeout", "Winamp - Stop With Fadeout", -126, {{3751, "Stop With Fadeout"}}, false,
       {Select(3751, 9)}, Value(9)},
      {"WMPControl", "Windows Media Player Control", 3851, true, {{3851, "Play/Pause"}}, {Select(3851, 2)}, Value(2),
       "Media Player - Skip Back", "WMP - Skip Back", -135, {{3851, "Skip Back"}}, false, {Select(3851, 5)},
       Value(5)},
      {"MicOnOff", "Mic Mute On/Off", 4101, true, {{4101, "Mic Mute On/Off Toggle"}}, {Select(4101, 1)}, Value(1),
       "Mic Mute Off", "Mic Mute Off", -140, {{4101, "Mic Mute Off"}}, false, {Select(4101, 2)}, Value(2)},
      {"MediaKeysDefault", "Media Keys", 4301, true, {{4301, "Play/Pause"}}, {}, Value(0), "Media - Play/Pause",
       "Media - Play/Pause", -160, {}, false, {Select(4301, 6)}, Value(6)},
      {"MediaKeysVolumeUp", "Media Keys", 4301, true, {}, {Select(4301, 4)}, Value(4), "Media - Volume Up",
       "Media - Volume Up", -160, {{4301, "Volume Up"}}, false, {Select(4301, 2)}, Value(2)},
      // ---- System ----
      {"ShutdownDefault", "Shutdown/Restart", 4151, true, {{4151, "Restart Computer"}}, {}, Value(0),
       "Restart Computer", "Restart Computer", -141, {}, false, {Select(4151, 3)}, Value(3)},
      {"ControlPanelDefault", "Control Panel", 4201, true, {{4201, "Control Panel"}}, {}, Value(0), "Control Panel",
       "Control Panel", -143, {}, false, {Select(4201, 1)}, Value(1)},
      {"ControlPanelFonts", "Control Panel", 4201, true, {}, {Select(4201, 15)}, Value(15), "Fonts", "Fonts", -158,
       {{4201, "Fonts"}}, false, {}, {}},
  };
}

class PagesTable : public settings_test::SettingsTest, public ::testing::WithParamInterface<PageCase> {
 protected:
  void TearDown() override {
    CancelOpenSheets();
    settings_test::SettingsTest::TearDown();
  }
};

// Uses EXPECT, so one wrong control does not hide the others. An empty list passes without looking
// at the page.
void ExpectChecks(HWND hPage, const Checks& checks, const char* lpszWhen) {
  for (const auto& [nCtrlId, expected] : checks) {
    EXPECT_EQ(ControlState(hPage, nCtrlId), expected) << lpszWhen << ": control " << nCtrlId;
  }
}

// The wizard part must leave exactly one record, number 0, which the sheet part then reopens and
// changes. ASSERT guards the steps that later ones rely on; plain comparisons use EXPECT so that a
// run reports as many differences as it can.
TEST_P(PagesTable, CreatedInTheWizardAndEditedInTheSheet) {
  const PageCase& c = GetParam();
  // Starts without shortcuts, which is why the one made below is record 0 and the list's count
  // must reach 1.
  StartWith({});

  HWND hPage = nullptr;
  HWND hWizard = OpenWizardOnType(m_program, c.typeText.c_str(), c.nPageCtrlId, &hPage);
  ASSERT_NE(hWizard, nullptr) << "no wizard";
  ASSERT_NE(hPage, nullptr) << "no settings page for " << c.typeText;
  EXPECT_EQ(IsWindowEnabled(GetDlgItem(hWizard, kNextButton)) != FALSE, c.bNextAtStart) << "Next on a new page";
  // Has to come before the edits, while the page still shows what a new shortcut gets.
  ExpectChecks(hPage, c.defaults, "new shortcut");
  SavePageScreenshot("wizard." + c.name);
  for (const Op& op : c.edits) Perform(hPage, op);
  // The name is left as proposed, so the stored description is expected to equal it further down.
  EXPECT_EQ(FinishWizard(hWizard), c.defaultName);

  // The list takes the new item once the wizard has gone and the file has it.
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_program.ItemCount() == 1; })) << m_program.ItemCount() << " items";
  EXPECT_EQ(Hex(StoredBlock(0)), Hex(c.block));
  EXPECT_EQ(BlockProblems(0), 0u);
  EXPECT_EQ(settings_test::ActionTextOf(0), c.actionText);
  const HOTKEY_RECORD* lpRecord = GetRecordByNumber(0);
  ASSERT_NE(lpRecord, nullptr);
  EXPECT_EQ(lpRecord->iIconIndex, c.iIconIndex);
  EXPECT_STREQ(lpRecord->szIconFile, "");
  EXPECT_EQ(std::string(lpRecord->szDescription), c.defaultName);

  HWND hSheet = OpenSheetOnSettings(m_program, c.nPageCtrlId, &hPage);
  ASSERT_NE(hSheet, nullptr) << "no property sheet";
  ASSERT_NE(hPage, nullptr) << "no Settings page";
  ExpectChecks(hPage, c.reopened.empty() ? c.defaults : c.reopened, "reopened");
  SavePageScreenshot("sheet." + c.name);
  EXPECT_EQ(IsApplyEnabled(hSheet), c.bApplyAtOpen) << "Apply when the page opens";
  // Follows the button's real state rather than the row's flag, so a wrong flag is reported above
  // and the edits can still start with Apply off. Applying an unchanged page must write the same
  // block back.
  if (IsApplyEnabled(hSheet)) {
    ASSERT_TRUE(Apply(hSheet));
    EXPECT_EQ(Hex(StoredBlock(0)), Hex(c.block)) << "applied unchanged";
  }
  for (const Op& op : c.sheetEdits) {
    // Apply must be off before the edit; otherwise finding it on afterwards would not show that
    // this edit enabled it.
    ASSERT_FALSE(IsApplyEnabled(hSheet));
    Perform(hPage, op);
    EXPECT_TRUE(IsApplyEnabled(hSheet)) << "a change of control " << op.nCtrlId << " enables Apply";
    // Applying after each edit makes the changes add up in the stored block. The default volume
    // row goes from 2560 to 2561 when Lower Volume is chosen, then to 1 + 20 * 256 = 5121 when the
    // step becomes 20.
    ASSERT_TRUE(Apply(hSheet));
  }
  // Rows without sheet edits leave appliedBlock empty, and comparing it with the stored block
  // would fail.
  if (!c.sheetEdits.empty()) {
    EXPECT_EQ(Hex(StoredBlock(0)), Hex(c.appliedBlock));
    EXPECT_EQ(BlockProblems(0), 0u);
  }
  CloseSheet(hSheet);
}

// Every command list of these pages holds its type's names in value order.
struct ListCase {
  std::string name;
  std::string typeText;
  int nListId;
  // The position is the value, and it belongs to one type: item 2 is Minimize for a normal window
  // but Restore for a document window, whose list has no Minimize.
  std::vector<std::string> names;
};

std::vector<ListCase> ListCases() {
  return {
      {"WindowSizing", "Maximize/Minimize/Restore Current Window", 3101,
       {"Maximize/Restore", "Maximize", "Minimize", "Restore"}},
      {"MDIWindowSizing", "Maximize/Minimize/Restore Document Window in MDI programs", 3101,
       {"Maximize/Restore", "Maximize", "Restore"}},
      {"CascadeTileMDI", "Cascade/Tile Document Windows in MDI programs", 3201,
       {"Cascade", "Tile Horizontlly", "Tile Vertically"}},
      {"CascadeTileWindows", "Cascade/Tile Windows", 3201, {"Cascade", "Tile Horizontlly", "Tile Vertically"}},
      {"SizeMoveWindow", "Start Moving/Sizing Window", 3401, {"Start Moving", "Start Sizing"}},
      {"MakeWindowTopmost", "Make Current Window Topmost/Non-topmost", 3601,
       {"Topmost/Non-topmost Toggle", "Make Topmost", "Make Non-topmost"}},
      {"MoveWindowToMonitor", "Move Window to Another Monitor", 4251, {"Next Monitor", "Previous Monitor"}},
      {"MonitorOnOff", "Monitor Power On/Off", 3701,
       {"Monitor Power On/Off Toggle", "Monitor Power On", "Monitor Power Off"}},
      {"CDAudio", "CD Audio Control", 3451,
       {"Eject CD/Close CD Door", "Eject CD", "Close CD Door", "Play/Pause", "Play", "Pause", "Stop", "Next",
        "Previous"}},
      {"SoundOnOff", "Sound On/Off", 3551, {"Sound On/Off Toggle", "Sound On", "Sound Off"}},
      {"VolumeControl", "Volume Control", 3651, {"Raise Volume", "Lower Volume"}},
      {"WinampControl", "Winamp Control", 3751,
       {"Play/Pause", "Play", "Pause", "Stop", "Next", "Previous", "Stop With Fadeout", "Forward 5 sec",
        "Back 5 sec", "Start of List"}},
      {"WMPControl", "Windows Media Player Control", 3851,
       {"Play/Pause", "Stop", "Skip Back", "Skip Forward", "Rewind", "Fast Forward"}},
      {"MicOnOff", "Mic Mute On/Off", 4101, {"Mic Mute On/Off Toggle", "Mic Mute Off", "Mic Mute On"}},
      {"MediaKeys", "Media Keys", 4301,
       {"Play/Pause", "Next Track", "Previous Track", "Stop", "Volume Up", "Volume Down", "Mute"}},
      {"Shutdown", "Shutdown/Restart", 4151,
       {"Restart Computer", "Shutdown Computer", "Stand by", "Show Shut Down Dialog"}},
      {"ControlPanel", "Control Panel", 4201,
       {"Control Panel", "Display", "Date/Time", "Power Options", "Mouse", "Keyboard", "Sounds and Multimedia",
        "Add/Remove Programs", "Internet Options", "System", "Telephony", "Regional Settings",
        "Accessibility Options", "Gaming Options", "Printers", "Fonts"}},
  };
}

class PageLists : public settings_test::SettingsTest, public ::testing::WithParamInterface<ListCase> {
 protected:
  void TearDown() override {
    CancelOpenSheets();
    settings_test::SettingsTest::TearDown();
  }
};

// Reads the list from a new shortcut's page and cancels the wizard, so no shortcut has to be
// created for it.
TEST_P(PageLists, HoldTheCommandNamesInValueOrder) {
  const ListCase& c = GetParam();
  StartWith({});
  HWND hPage = nullptr;
  HWND hWizard = OpenWizardOnType(m_program, c.typeText.c_str(), c.nListId, &hPage);
  ASSERT_NE(hPage, nullptr);
  HWND hList = GetDlgItem(hPage, c.nListId);
  EXPECT_EQ(e2e::ComboBoxItems(hList), c.names);
  const LONG lStyle = GetWindowLongA(hList, GWL_STYLE);
  // The low two bits hold the combo box kind, and CBS_DROPDOWNLIST is 3, both bits set. They must
  // be compared as a whole: a simple (1) or editable drop-down (2) box would also give a nonzero
  // result.
  EXPECT_EQ(lStyle & 3, CBS_DROPDOWNLIST);
  EXPECT_TRUE(lStyle & WS_TABSTOP);
  EXPECT_TRUE(lStyle & WS_GROUP);
  PressButton(hWizard, PSBTN_CANCEL);
  // Waits until the wizard has really closed, so that teardown does not meet it halfway.
  EXPECT_TRUE(e2e::WaitForWindowGone(hWizard));
}

// The row's name becomes part of the test's name, so it must be unique within its table and made
// of letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(CommandLists, PageLists, ::testing::ValuesIn(ListCases()),
                         [](const ::testing::TestParamInfo<ListCase>& stInfo) { return stInfo.param.name; });

INSTANTIATE_TEST_SUITE_P(AllTypes, PagesTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PageCase>& stInfo) { return stInfo.param.name; });

}  // namespace
}  // namespace groups_test
