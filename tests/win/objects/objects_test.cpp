// The action type registry as the settings program uses it: the two tables and their
// lookups, and for every one of the 27 types the Action column text, the default name and
// icon (with and without action data) and the settings page data, through the table
// entries and the record-level operations, over records laid out as the data file holds them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "../action_type_guids.h"
#include "actions/objects.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/data.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A record as the file holds it: the 560-byte fixed part, then the action data.
Bytes MakeRecord(const Guid& guidType, const Bytes& data) {
  // The size field is taken from the data itself, so the record's stated block length and its real
  // one agree. Bytes{6} gives a buffer one byte longer than the fixed part and a dwActionDataSize
  // of 1. Tests that add bytes behind the record afterwards leave that field alone, which places
  // those bytes outside the block.
  Bytes bytes(sizeof(HOTKEY_RECORD) + data.size(), 0);
  HOTKEY_RECORD record{};
  record.guidActionType = guidType;
  record.dwActionDataSize = static_cast<std::uint32_t>(data.size());
  std::memcpy(bytes.data(), &record, sizeof record);
  // An empty vector may hand out a null data pointer, and memcpy must not be given one even for a
  // length of zero.
  if (!data.empty()) std::memcpy(bytes.data() + sizeof record, data.data(), data.size());
  return bytes;
}

// The result points into the vector's own storage, so the vector must outlive it and must not grow
// while it is in use. The action data is expected directly behind the fixed part, which is how
// MakeRecord lays it out.
const HOTKEY_RECORD* AsRecord(const Bytes& bytes) { return reinterpret_cast<const HOTKEY_RECORD*>(bytes.data()); }

// The buffer starts with a marker text, so a function that reports success without writing shows
// up when the caller compares the result. EXPECT is used because the ASSERT macros return without
// a value and cannot stand in a function that returns a string.
std::string ActionTextOf(const Bytes& record) {
  char sz[256] = "(untouched)";
  EXPECT_EQ(GetActionText(AsRecord(record), sz, sizeof sz), 1);
  return sz;
}

std::string DescriptionOf(const Bytes& record) {
  char sz[256] = "(untouched)";
  EXPECT_EQ(GetRecommendedDescription(AsRecord(record), sz, sizeof sz), 1);
  return sz;
}

// Texts joined by append: GCC 12 warns falsely (-Wrestrict) about operator+ on literals.
std::string Join(std::initializer_list<std::string_view> parts) {
  // The views are copied here, before the call returns, so callers may pass temporaries such as
  // the result of std::to_string: they live until the end of the calling expression.
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

// The folder of this test program, where the fixture programs are built, with its backslash.
std::string TestFolder() {
  // With C:\t\a.exe the last backslash is at index 4, so the first five characters, C:\t\, are
  // returned. If the module name could not be read, sz stays empty, find_last_of gives npos, npos
  // + 1 wraps to 0 and the result is an empty string.
  char sz[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, sz, MAX_PATH);
  std::string path = sz;
  return path.substr(0, path.find_last_of('\\') + 1);
}

// Both tables are process-wide globals, built once before the first test of this suite and freed
// after its last, so the tests here must leave them in place. Tests that build or free the tables
// themselves belong in another suite: GoogleTest runs the tests of one suite together, so the two
// do not interleave.
class Registry : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(GetAllObjectsPointers(), 1);
    ASSERT_EQ(GetAllGroupsInfo(), 1);
  }
  static void TearDownTestSuite() {
    FreeAllObjectsPointers();
    FreeAllGroupsInfo();
  }
};

// ---- the two tables -------------------------------------------------------------------------

TEST_F(Registry, TablesHoldTheCatalogueInOrder) {
  ASSERT_EQ(GetNumberOfObjects(), 27u);
  ASSERT_EQ(g_uNumberOfObjects, 27u);
  ASSERT_EQ(GetNumberOfGroups(), 7u);
  ASSERT_EQ(g_dwNumberOfGroups, 7u);
  for (int i = 0; i < kNumberOfActionTypes; ++i) {
    const HOTKEY_OBJECT& entry = g_pHotKeyObjectsTable[i];
    SCOPED_TRACE(kExpectedActionTypes[i].name);
    EXPECT_TRUE(GuidEqual(entry.guidObject, ExpectedGuid(kExpectedActionTypes[i].guid))) << kExpectedActionTypes[i].guid;
    EXPECT_TRUE(GuidEqual(entry.guidGroup, ExpectedGuid(kExpectedActionTypes[i].group))) << kExpectedActionTypes[i].group;
    EXPECT_NE(entry.pfnGetActionText, nullptr);
    EXPECT_NE(entry.pfnGetRecommendedIcon, nullptr);
    EXPECT_NE(entry.pfnGetRecommendedDescription, nullptr);
    EXPECT_NE(entry.pfnGetSettingsDialogData, nullptr);
    EXPECT_EQ(FindObjectPointers(entry.guidObject), i);
  }

  struct GroupRow {
    const char* name;
    int iconIndex;
    const char* guid;
  };
  const GroupRow groups[] = {{"Internet", -103, kInternetGroup},     {"Window Control", -104, kWindowControlGroup},
                             {"Display", -105, kDisplayGroup},       {"Multimedia", -128, kMultimediaGroup},
                             {"Text", -129, kTextGroup},             {"Windows Shell", -137, kWindowsShellGroup},
                             {"System", -142, kSystemGroup}};
  for (DWORD i = 0; i < 7; ++i) {
    const ACTION_GROUP& group = g_arrGroups[i];
    EXPECT_STREQ(group.szName, groups[i].name);
    EXPECT_EQ(group.iIconIndex, groups[i].iconIndex) << groups[i].name;
    EXPECT_TRUE(GuidEqual(group.guidGroup, ExpectedGuid(groups[i].guid))) << groups[i].name;
    EXPECT_STREQ(group.szIconFile, "");
    EXPECT_TRUE(GuidIsNull(group.guidParent));
    EXPECT_EQ(FindGroupIndex(group.guidGroup), static_cast<int>(i));
  }
}

TEST_F(Registry, LookupsAndIndexesOutsideTheTables) {
  EXPECT_EQ(FindObjectPointers(GUID_CDAUDIO), 10);
  EXPECT_EQ(FindObjectPointers(Guid{}), -1);
  EXPECT_EQ(FindGroupIndex(g_pHotKeyObjectsTable[FindObjectPointers(GUID_STARTPROGRAM)].guidGroup), 5);
  EXPECT_EQ(FindGroupIndex(GUID_CDAUDIO), -1);  // a type GUID is no group

  HOTKEY_OBJECT object;
  std::memset(&object, 0xAB, sizeof object);
  const HOTKEY_OBJECT before = object;
  EXPECT_EQ(GetObjectData(&object, 27), 0);
  EXPECT_EQ(std::memcmp(&object, &before, sizeof object), 0);

  ACTION_GROUP group;
  std::memset(&group, 0xAB, sizeof group);
  const ACTION_GROUP groupBefore = group;
  EXPECT_EQ(GetGroupData(&group, 7), 0);
  EXPECT_EQ(std::memcmp(&group, &groupBefore, sizeof group), 0);
}

// A plain TEST in its own suite, because it controls the tables' lifetime itself. It frees them
// first so that the outcome does not depend on what ran before, and it leaves them freed; the
// Registry suite builds its own in SetUpTestSuite.
TEST(RegistryLifetime, LookupsFailWhileNoTableIsBuilt) {
  FreeAllObjectsPointers();
  FreeAllGroupsInfo();
  EXPECT_EQ(FindObjectPointers(GUID_CDAUDIO), -1);
  EXPECT_EQ(FindGroupIndex(GUID_MULTIMEDIA), -1);
  char sz[16] = "untouched";
  // The record itself is well formed, with a known type and a listed command, so the failure below
  // can come only from the absent table.
  const Bytes record = MakeRecord(GUID_CDAUDIO, EncodeActionValue(8));
  EXPECT_EQ(GetActionText(AsRecord(record), sz, sizeof sz), 0);
  EXPECT_STREQ(sz, "untouched");
  // Building twice replaces the tables; freeing twice is harmless.
  ASSERT_EQ(GetAllObjectsPointers(), 1);
  ASSERT_EQ(GetAllObjectsPointers(), 1);
  EXPECT_EQ(FindObjectPointers(GUID_CDAUDIO), 10);
  FreeAllObjectsPointers();
  FreeAllObjectsPointers();
  // Freeing must reset both globals, so that code reading them directly sees no table and a count
  // of zero instead of a pointer to released memory.
  EXPECT_EQ(g_pHotKeyObjectsTable, nullptr);
  EXPECT_EQ(g_uNumberOfObjects, 0u);
}

// ---- each type without action data: the Action page's entry and the settings page ---------

struct TypeRow {
  // Used as the index into both g_arrActionTypeInfo and g_pHotKeyObjectsTable, so a row finds its
  // table entry through this value and not through its place in the array.
  int type;
  const char* genericName;  // the name without action data
  int ownIconIndex;         // the icon without action data
  // Not unique: the two sizing types both use 3100 and are told apart by their dialog procedure,
  // which the test checks after its loop.
  UINT templateId;
  const char* headerTitle;
  const char* headerSubtitle;
};

const TypeRow kTypeRows[] = {
    {kTypeSendEmail, "Send E-mail", -106, 3050, "Send E-mail - Settings",
     "You can enter e-mail data for the new keyboard shortcut."},
    {kTypeOpenURL, "Open Web Document", -107, 3001, "Open Web Document - Settings",
     "You can enter URL for the new keyboard shortcut."},
    {kTypeWindowSizing, "Maximize/Minimize/Restore Current Window", -108, 3100,
     "Maximize/Minimize/Restore Current Window - Settings",
     "You can select an action to perform with the current window."},
    {kTypeMDIWindowSizing, "Maximize/Minimize/Restore Document Window in MDI programs", -134, 3100,
     "Maximize/Minimize/Restore Document Window - Settings",
     "You can select an action to perform with the current document window in Multiple Document Interface "
     "(MDI) programs."},
    {kTypeDockWindow, "Dock Current Window", -110, 3150, "Dock Window to Desktop Border or Corner - Settings",
     "You can select position to move current window."},
    {kTypeCascadeTileMDI, "Cascade/Tile Document Windows in MDI programs", -133, 3200,
     "Cascade/Tile Document Windows - Settings",
     "You can select an action to perform with document windows in Multiple Document Interface (MDI) programs."},
    {kTypeCascadeTileWindows, "Cascade/Tile Windows", -130, 3250, "Cascade/Tile Windows - Settings",
     "You can select an action to perform with windows."},
    {kTypeSetVideoMode, "Set Video Mode", -119, 3300, "Set Video Mode - Settings",
     "You can select video mode to set."},
    {kTypeStartScreenSaver, "Start Screen Saver", -120, 3350, "Start Screen Saver - Settings",
     "You can select delay before starting screen saver."},
    {kTypeSizeMoveWindow, "Start Moving/Sizing Window", -132, 3400, "Start Moving/Sizing Current Window - Settings",
     "You can select an action to perform with the current window."},
    {kTypeCDAudio, "CD Audio Control", -121, 3450, "CD Audio Control - Settings",
     "You can select a CD Audio command to perform."},
    {kTypePasteText, "Paste Text", -122, 3500, "Paste Text - Settings", "You can enter text to paste."},
    {kTypeSoundOnOff, "Sound On/Off", -123, 3550, "Sound On/Off - Settings",
     "You can select an action to perform with sound."},
    {kTypeMakeWindowTopmost, "Make Current Window Topmost/Non-topmost", -131, 3600,
     "Make Window Topmost/Non-topmost - Settings", "You can select an action to perform with the current window."},
    {kTypeVolumeControl, "Volume Control", -124, 3650, "Volume Control - Settings",
     "You can select a volume command for the new shortcut key."},
    {kTypeMonitorOnOff, "Monitor Power On/Off", -125, 3700, "Monitor Power On/Off - Settings",
     "You can select an action to perform with the monitor."},
    {kTypeWinampControl, "Winamp Control", -126, 3750, "Winamp Control - Settings",
     "You can select a Winamp command to perform."},
    {kTypePasteDateTime, "Paste Current Date/Time", -127, 3800, "Paste Date/Time - Settings",
     "You can select how the date/time must be pasted."},
    {kTypeWMPControl, "Windows Media Player Control", -135, 3850, "Windows Media Player Control - Settings",
     "You can select a Media Player command for the new keyboard shortcut."},
    {kTypeStartProgram, "Start Program", -136, 3900, "Start Program - Settings",
     "You can enter location of a program to start."},
    {kTypeOpenFolder, "Open Folder", -138, 4000, "Open Folder - Settings",
     "You can enter location of a folder to open."},
    {kTypeOpenDoc, "Open Document", -139, 4050, "Open Document - Settings",
     "You can enter location of a document to open."},
    {kTypeMicOnOff, "Mic Mute On/Off", -140, 4100, "Mic Mute On/Off - Settings",
     "You can select an action to perform with mic."},
    {kTypeShutdown, "Shutdown/Restart", -141, 4150, "Shutdown - Settings", "You can select an action to perform."},
    {kTypeControlPanel, "Control Panel", -143, 4200, "Control Panel - Settings",
     "You can select Control Panel application to perform."},
    {kTypeMoveWindowToMonitor, "Move Window to Another Monitor", -159, 4250,
     "Move Window to Another Monitor - Settings", "You can select the monitor to move the current window to."},
    {kTypeMediaKeys, "Media Keys", -160, 4300, "Media Keys - Settings",
     "You can select a media key to send to the player that plays now."},
};
// A new action type without a row here stops the build, so the settings page test cannot silently
// leave it out.
static_assert(std::size(kTypeRows) == kNumberOfActionTypes);

TEST_F(Registry, EveryTypeWithoutActionDataAndItsSettingsPage) {
  for (const TypeRow& row : kTypeRows) {
    SCOPED_TRACE(g_arrActionTypeInfo[row.type].name);
    const HOTKEY_OBJECT& entry = g_pHotKeyObjectsTable[row.type];

    char szName[260] = "(untouched)";
    // A null record selects the type's generic name; the icon function below follows the same
    // rule. This is different from a record with an empty block, whose value reads as zero and
    // therefore names a particular command.
    EXPECT_EQ(entry.pfnGetRecommendedDescription(nullptr, szName, sizeof szName), 1);
    EXPECT_STREQ(szName, row.genericName);

    // The marker proves that the empty file name was really written. An empty name tells the
    // caller to take the icon from the resources, using the negative index.
    char szIconFile[260] = "(untouched)";
    int iIconIndex = 0;
    EXPECT_EQ(entry.pfnGetRecommendedIcon(nullptr, szIconFile, sizeof szIconFile, &iIconIndex), 1);
    EXPECT_STREQ(szIconFile, "");
    EXPECT_EQ(iIconIndex, row.ownIconIndex);

    // The four outputs start as zero or null, so one that the function leaves unset cannot pass by
    // holding a value from the previous row.
    UINT uTemplate = 0;
    DLGPROC pfnProc = nullptr;
    LPCSTR lpszTitle = nullptr;
    LPCSTR lpszSubtitle = nullptr;
    EXPECT_EQ(entry.pfnGetSettingsDialogData(&uTemplate, &pfnProc, &lpszTitle, &lpszSubtitle), 1);
    EXPECT_EQ(uTemplate, row.templateId);
    EXPECT_NE(pfnProc, nullptr);
    ASSERT_NE(lpszTitle, nullptr);
    ASSERT_NE(lpszSubtitle, nullptr);
    EXPECT_STREQ(lpszTitle, row.headerTitle);
    EXPECT_STREQ(lpszSubtitle, row.headerSubtitle);
  }
  // The two sizing types share a template but not a page procedure.
  DLGPROC pfnWindow = nullptr;
  DLGPROC pfnMDI = nullptr;
  UINT uTemplate = 0;
  LPCSTR lpsz = nullptr;
  // The same pointer takes the title and the subtitle because neither matters here; only the two
  // procedures are compared.
  g_pHotKeyObjectsTable[kTypeWindowSizing].pfnGetSettingsDialogData(&uTemplate, &pfnWindow, &lpsz, &lpsz);
  g_pHotKeyObjectsTable[kTypeMDIWindowSizing].pfnGetSettingsDialogData(&uTemplate, &pfnMDI, &lpsz, &lpsz);
  EXPECT_NE(pfnWindow, pfnMDI);
}

// ---- each type with action data, through the record-level operations ------------------------

struct DataCase {
  const char* label;
  const Guid* guidType;
  Bytes data;
  // The Action column text and the default name are worded separately, so each case states both:
  // CD command 8 is "Previous" in the column but "CD Audio - Previous" as a name.
  const char* actionText;
  const char* description;
  int iconIndex;  // the resource icon (empty icon file); 0: a file's icon, checked elsewhere
};

std::vector<DataCase> DataCases() {
  const std::string_view emailToAnn[8] = {"Ann Smith", "ann@example.com", "", "", "", "", "Hello", "Text"};
  const std::string_view emailNoName[8] = {"", "bob@example.com", "Cc", "", "", "", "", ""};
  return {
      {"e-mail with a To: name", &GUID_SENDEMAIL, EncodeSendEmail(emailToAnn), "Send E-mail",
       "Send E-mail to Ann Smith", -106},
      {"e-mail with only an address", &GUID_SENDEMAIL, EncodeSendEmail(emailNoName), "Send E-mail", "Send E-mail",
       -106},
      {"address without scheme", &GUID_OPENURL, EncodeOpenURL(1, "www.example.com/a b"),
       "Open www.example.com/a b", "Open www.example.com/a b", -107},
      {"window maximize/restore", &GUID_WINDOWSIZING, EncodeActionValue(0), "Maximize/Restore Window",
       "Maximize/Restore Current Window", -108},
      {"window minimize without animation", &GUID_WINDOWSIZING, EncodeActionValue(6), "Minimize Window",
       "Minimize Current Window", -108},
      {"document window restore", &GUID_MDIWINDOWSIZING, EncodeActionValue(2), "Restore Document Window",
       "Restore Current Document Window", -134},
      {"document window command outside the list", &GUID_MDIWINDOWSIZING, EncodeActionValue(3),
       "Unknown Command Document Window", "Unknown Command Current Document Window", -134},
      {"dock top-left", &GUID_DOCKWINDOW, EncodeActionValue(0), "Dock Window To Top - Left Corner",
       "Dock Current Window to the Top - Left Corner of Desktop", -114},
      {"dock top-right", &GUID_DOCKWINDOW, EncodeActionValue(1), "Dock Window To Top - Right Corner",
       "Dock Current Window to the Top - Right Corner of Desktop", -117},
      {"dock bottom-left", &GUID_DOCKWINDOW, EncodeActionValue(2), "Dock Window To Bottom - Left Corner",
       "Dock Current Window to the Bottom - Left Corner of Desktop", -113},
      {"dock bottom-right", &GUID_DOCKWINDOW, EncodeActionValue(3), "Dock Window To Bottom - Right Corner",
       "Dock Current Window to the Bottom - Right Corner of Desktop", -116},
      {"dock left", &GUID_DOCKWINDOW, EncodeActionValue(4), "Dock Window To Left Border",
       "Dock Current Window to the Left Border of Desktop", -112},
      {"dock right", &GUID_DOCKWINDOW, EncodeActionValue(5), "Dock Window To Right Border",
       "Dock Current Window to the Right Border of Desktop", -115},
      {"dock top", &GUID_DOCKWINDOW, EncodeActionValue(6), "Dock Window To Top Border",
       "Dock Current Window to the Top Border of Desktop", -118},
      {"dock bottom", &GUID_DOCKWINDOW, EncodeActionValue(7), "Dock Window To Bottom Border",
       "Dock Current Window to the Bottom Border of Desktop", -111},
      {"document windows tile vertically", &GUID_CASCADETILEMDI, EncodeActionValue(2),
       "Tile Vertically Document Windows", "Tile Vertically Document Windows in MDI programs", -133},
      {"windows tile horizontally", &GUID_CASCADETILEWINDOWS, EncodeActionValue(1), "Windows - Tile Horizontlly",
       "Windows - Tile Horizontlly", -130},
      {"screen saver after 0.5 sec", &GUID_STARTSCREENSAVER, EncodeActionValue(50), "Start Screen Saver",
       "Start Screen Saver", -120},
      {"start sizing", &GUID_SIZEMOVEWINDOW, EncodeActionValue(1), "Start Sizing Window",
       "Start Sizing Current Window", -132},
      {"CD previous", &GUID_CDAUDIO, EncodeActionValue(8), "Previous", "CD Audio - Previous", -121},
      {"CD command outside the list", &GUID_CDAUDIO, EncodeActionValue(12), "Unknown Command",
       "CD Audio - Unknown Command", -121},
      {"paste text", &GUID_PASTETEXT, EncodePasteText("line 1\r\nline 2"), "Paste Text", "Paste Text", -122},
      {"sound off", &GUID_SOUNDONOFF, EncodeActionValue(2), "Sound Off", "Sound Off", -123},
      {"make topmost", &GUID_MAKEWINDOWTOPMOST, EncodeActionValue(1), "Make Topmost", "Make Topmost", -131},
      {"raise volume by 10", &GUID_VOLUMECONTROL, EncodeActionValue(2560), "Raise Volume", "Raise Volume", -124},
      {"lower volume by 10", &GUID_VOLUMECONTROL, EncodeActionValue(2561), "Lower Volume", "Lower Volume", -124},
      {"monitor off", &GUID_MONITORONOFF, EncodeActionValue(2), "Monitor Power Off", "Monitor Power Off", -125},
      {"winamp start of list", &GUID_WINAMP, EncodeActionValue(9), "Winamp - Start of List",
       "Winamp - Start of List", -126},
      {"paste date and time", &GUID_PASTEDATETIME, EncodeActionValue(0x1F), "Paste Current Date/Time",
       "Paste Current Date/Time", -127},
      {"media player skip back", &GUID_WMPCONTROL, EncodeActionValue(2), "WMP - Skip Back",
       "Media Player - Skip Back", -135},
      {"program without version information", &GUID_STARTPROGRAM,
       EncodeStartProgram(0, "\"C:\\Tools\\MYTOOL.EXE\" /x", ""), "Start \"C:\\Tools\\MYTOOL.EXE\" /x",
       "Start Mytool", 0},
      {"folder with trailing backslash", &GUID_OPENFOLDER, EncodeOpenFolder(0, "C:\\My Documents\\"),
       "Open C:\\My Documents\\", "Open My Documents", -138},
      {"quoted folder", &GUID_OPENFOLDER, EncodeOpenFolder(2, "\"C:\\Windows\\\""), "Open \"C:\\Windows\\\"",
       "Open Windows", -138},
      {"drive root", &GUID_OPENFOLDER, EncodeOpenFolder(0, "C:\\"), "Open C:\\", "Open C:", -138},
      {"folder without backslash", &GUID_OPENFOLDER, EncodeOpenFolder(0, "Projects"), "Open Projects",
       "Open Projects", -138},
      {"quoted document", &GUID_OPENDOCUMENT, EncodeOpenDoc(0, "\"C:\\My Files\\REPORT.TXT\"", "C:\\My Files\\"),
       "Open \"C:\\My Files\\REPORT.TXT\"", "Open Report", 0},
      {"mic mute off", &GUID_MUTEONOFFMIC, EncodeActionValue(1), "Mic Mute Off", "Mic Mute Off", -140},
      {"restart", &GUID_SHUTDOWN, EncodeActionValue(0), "Restart Computer", "Restart Computer", -141},
      {"show shut down dialog", &GUID_SHUTDOWN, EncodeActionValue(3), "Show Shut Down Dialog",
       "Show Shut Down Dialog", -141},
      {"control panel itself", &GUID_CONTROLPANEL, EncodeActionValue(0), "Control Panel", "Control Panel", -143},
      {"fonts", &GUID_CONTROLPANEL, EncodeActionValue(15), "Fonts", "Fonts", -158},
      {"control panel application outside the list", &GUID_CONTROLPANEL, EncodeActionValue(16), "Unknown Command",
       "Unknown Command", -143},
      {"window to the next monitor", &GUID_MOVEWINDOWTOMONITOR, EncodeActionValue(0), "Move Window To Next Monitor",
       "Move Current Window to the Next Monitor", -159},
      {"window to the previous monitor", &GUID_MOVEWINDOWTOMONITOR, EncodeActionValue(1),
       "Move Window To Previous Monitor", "Move Current Window to the Previous Monitor", -159},
      {"monitor command outside the list", &GUID_MOVEWINDOWTOMONITOR, EncodeActionValue(2),
       "Move Window To Unknown Command", "Move Current Window to the Unknown Command", -159},
      {"media play/pause", &GUID_MEDIAKEYS, EncodeActionValue(0), "Media - Play/Pause", "Media - Play/Pause", -160},
      {"media previous track", &GUID_MEDIAKEYS, EncodeActionValue(2), "Media - Previous Track",
       "Media - Previous Track", -160},
      {"media mute, bits above the key", &GUID_MEDIAKEYS, EncodeActionValue(6 | 0x100), "Media - Mute",
       "Media - Mute", -160},
      {"media key outside the list", &GUID_MEDIAKEYS, EncodeActionValue(7), "Media - Unknown Command",
       "Media - Unknown Command", -160},
      // Records whose action data is cut short: what is missing reads as zero or empty.
      {"value block of 0 bytes", &GUID_CDAUDIO, Bytes{}, "Eject CD/Close CD Door", "CD Audio - Eject CD/Close CD Door",
       -121},
      {"value block of 1 byte", &GUID_DOCKWINDOW, Bytes{6}, "Dock Window To Top Border",
       "Dock Current Window to the Top Border of Desktop", -118},
      {"program block without texts", &GUID_STARTPROGRAM, Bytes{0, 0}, "Start ", "Start ", 0},
      {"e-mail block cut inside the first text", &GUID_SENDEMAIL, Bytes{'J', 'o'}, "Send E-mail",
       "Send E-mail to Jo", -106},
  };
}

TEST_F(Registry, EveryTypeWithActionData) {
  // Marks the types met in the cases, by table index. The loop at the end then fails for a type
  // nobody wrote a case for, so a new type needs one. SetVideoMode is exempt because its texts
  // depend on the modes of the machine; DisplayModeTexts covers it.
  bool seen[kNumberOfActionTypes] = {};
  for (const DataCase& c : DataCases()) {
    SCOPED_TRACE(c.label);
    const Bytes record = MakeRecord(*c.guidType, c.data);
    EXPECT_EQ(ActionTextOf(record), c.actionText);
    EXPECT_EQ(DescriptionOf(record), c.description);

    // The Ex form with a separate block (the wizard's working copy) gives the same name.
    HOTKEY_RECORD fixed;
    // Only the fixed part is copied, with no action data behind it, so the Ex functions can give
    // the right answer only by reading the separate block.
    std::memcpy(&fixed, record.data(), sizeof fixed);
    const Bytes block(record.begin() + sizeof fixed, record.end());
    // A null block means that there is no action data yet and would give the generic name. For the
    // empty block the pointer must therefore be non-null, and the address of fixed serves, as the
    // record's size of 0 leaves nothing to read there. The CD case with 0 bytes then gives "CD
    // Audio - Eject CD/Close CD Door" and not "CD Audio Control".
    const void* lpBlock = block.empty() ? static_cast<const void*>(&fixed) : block.data();
    char szName[256] = "";
    EXPECT_EQ(GetRecommendedDescriptionEx(&fixed, lpBlock, szName, sizeof szName), 1);
    EXPECT_STREQ(szName, c.description);

    if (c.iconIndex != 0) {
      char szIconFile[260] = "(untouched)";
      int iIconIndex = 0;
      EXPECT_EQ(GetRecommendedIcon(AsRecord(record), szIconFile, sizeof szIconFile, &iIconIndex), 1);
      EXPECT_STREQ(szIconFile, "");
      EXPECT_EQ(iIconIndex, c.iconIndex);
      // Reset so that the index left by the first call cannot pass for the result of the Ex call.
      iIconIndex = 0;
      EXPECT_EQ(GetRecommendedIconEx(&fixed, lpBlock, szIconFile, sizeof szIconFile, &iIconIndex), 1);
      EXPECT_EQ(iIconIndex, c.iconIndex);
    }
    seen[FindObjectPointers(*c.guidType)] = true;
  }
  for (int i = 0; i < kNumberOfActionTypes; ++i) {
    if (i != kTypeSetVideoMode) {
      EXPECT_TRUE(seen[i]) << "no case with data for " << g_arrActionTypeInfo[i].name;
    }
  }
}

// The Action column, the tooltip and the status bar hand in what is left of their lines:
// no text may run past the size given, and a cut text is still terminated.
TEST_F(Registry, TextsNeverRunPastTheBufferSize) {
  for (const DataCase& c : DataCases()) {
    SCOPED_TRACE(c.label);
    const Bytes record = MakeRecord(*c.guidType, c.data);
    // A size of 10 leaves room for nine characters and the terminator, so "Send E-mail" becomes
    // "Send E-ma"; a text that fits, such as "Fonts", stays whole. A size of 1 leaves room for the
    // terminator alone and gives an empty string.
    for (std::size_t cbText : {std::size_t{10}, std::size_t{1}}) {
      char buffer[64];
      // The filler is not zero, so a missing terminator makes the string comparison run on into it
      // and fail, and a write behind the given size changes a byte the loop checks.
      std::memset(buffer, 0x5A, sizeof buffer);
      EXPECT_EQ(GetActionText(AsRecord(record), buffer, cbText), 1);
      EXPECT_EQ(std::string(buffer), std::string(c.actionText).substr(0, cbText - 1));
      for (std::size_t i = cbText; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0x5A) << "byte " << i;

      std::memset(buffer, 0x5A, sizeof buffer);
      EXPECT_EQ(GetRecommendedDescription(AsRecord(record), buffer, cbText), 1);
      EXPECT_EQ(std::string(buffer), std::string(c.description).substr(0, cbText - 1));
      for (std::size_t i = cbText; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0x5A) << "byte " << i;
    }
    char untouched = 0x5A;
    // With a size of 0 not even a terminator may be written, yet the call still returns 1: the
    // return value says that the type is known, not that the text fitted.
    EXPECT_EQ(GetActionText(AsRecord(record), &untouched, 0), 1);
    EXPECT_EQ(untouched, 0x5A);
  }
}

// A record whose texts are not terminated inside its action data: the bytes behind the
// record (the next record in the file) never become part of a text.
TEST_F(Registry, UnterminatedTextsEndAtTheBlock) {
  // Four zero bytes, then seven letters without a terminator, so the recorded size is 11. The
  // bytes appended next lie behind that limit, and reading on would give "Start
  // notepadNEXTRECORD".
  Bytes data = {0, 0, 0, 0, 'n', 'o', 't', 'e', 'p', 'a', 'd'};
  Bytes record = MakeRecord(GUID_STARTPROGRAM, data);
  for (char c : std::string("NEXTRECORD")) record.push_back(static_cast<std::uint8_t>(c));
  // This zero ends the bytes behind the record, so a reader that ignored the block size would
  // return a longer text, which the comparison reports, instead of running off the vector.
  record.push_back(0);
  EXPECT_EQ(ActionTextOf(record), "Start notepad");
  EXPECT_EQ(DescriptionOf(record), "Start Notepad");

  Bytes url = {1, 0, 0, 0, 'w', 'w', 'w'};
  Bytes urlRecord = MakeRecord(GUID_OPENURL, url);
  urlRecord.insert(urlRecord.end(), {'.', 'x', 0});
  EXPECT_EQ(ActionTextOf(urlRecord), "Open www");
}

TEST_F(Registry, UnknownTypesGetNothing) {
  const Guid unknown = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
  const Guid nullGuid{};
  for (const Guid* guid : {&unknown, &nullGuid}) {
    const Bytes record = MakeRecord(*guid, EncodeActionValue(1));
    char szText[32] = "untouched";
    char szIconFile[32] = "untouched";
    // A value that none of the expected icon indexes uses, so a write to it would be noticed.
    // Unknown types must leave the text, the icon file and the index as the caller set them.
    int iIconIndex = 77;
    EXPECT_EQ(GetActionText(AsRecord(record), szText, sizeof szText), 0);
    EXPECT_EQ(GetRecommendedDescription(AsRecord(record), szText, sizeof szText), 0);
    // A null block normally asks for the generic name, but an unknown type has none, so the call
    // fails here too.
    EXPECT_EQ(GetRecommendedDescriptionEx(AsRecord(record), nullptr, szText, sizeof szText), 0);
    EXPECT_EQ(GetRecommendedIcon(AsRecord(record), szIconFile, sizeof szIconFile, &iIconIndex), 0);
    EXPECT_EQ(GetRecommendedIconEx(AsRecord(record), nullptr, szIconFile, sizeof szIconFile, &iIconIndex), 0);
    EXPECT_STREQ(szText, "untouched");
    EXPECT_STREQ(szIconFile, "untouched");
    EXPECT_EQ(iIconIndex, 77);
  }
}

// The Ex forms with no action data yet (a new shortcut) give the type's own name and icon.
TEST_F(Registry, ExFormsWithoutActionData) {
  const Bytes record = MakeRecord(GUID_DOCKWINDOW, Bytes{});
  char szName[256] = "";
  // The null pointer decides, not the size of 0 in the record: the result is the type's own name
  // and icon -110, not the name and icon of dock position 0, which has -114.
  EXPECT_EQ(GetRecommendedDescriptionEx(AsRecord(record), nullptr, szName, sizeof szName), 1);
  EXPECT_STREQ(szName, "Dock Current Window");
  char szIconFile[260] = "x";
  int iIconIndex = 0;
  EXPECT_EQ(GetRecommendedIconEx(AsRecord(record), nullptr, szIconFile, sizeof szIconFile, &iIconIndex), 1);
  EXPECT_STREQ(szIconFile, "");
  EXPECT_EQ(iIconIndex, -110);
}

// ---- programs and documents: names from version information, icons from the shell ----------

TEST_F(Registry, ProgramNamesComeFromTheirVersionInformation) {
  const std::string folder = TestFolder();
  const std::string en = Join({folder, "objects_fixture_en.exe"});
  const std::string de = Join({folder, "objects_fixture_de.exe"});
  const std::string plain = Join({folder, "objects_fixture_plain.exe"});
  // Checked first because a missing fixture would otherwise show up only as wrong names further
  // down, which is harder to trace.
  ASSERT_NE(GetFileAttributesA(en.c_str()), INVALID_FILE_ATTRIBUTES) << en;

  struct Case {
    std::string commandLine;
    const char* description;
  };
  // The fixtures cover both sources of a name. Two carry a description in their version
  // information; the third has none, so its name comes from the file name with the first letter
  // raised: objects_fixture_plain.exe gives "Objects_fixture_plain". Arguments behind the closing
  // quote must not become part of the path.
  const Case cases[] = {
      {Join({"\"", en, "\""}), "Start Fixture Text Editor"},   // quoted, no arguments
      {Join({"\"", en, "\" -n /x"}), "Start Fixture Text Editor"},
      {en, "Start Fixture Text Editor"},
      {Join({"\"", de, "\""}), "Start Textbearbeitung"},        // only 040704E4, through the translation table
      {Join({"\"", plain, "\" -n"}), "Start Objects_fixture_plain"},
      {Join({"\"", plain, "\""}), "Start Objects_fixture_plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    const Bytes record = MakeRecord(GUID_STARTPROGRAM, EncodeStartProgram(0, c.commandLine, folder));
    EXPECT_EQ(DescriptionOf(record), c.description);
    // The column text, unlike the name, keeps the command line as stored, with quotes and
    // arguments.
    EXPECT_EQ(ActionTextOf(record), Join({"Start ", c.commandLine}));
  }
}

TEST_F(Registry, ProgramAndDocumentIconsAreTheShellsIcons) {
  const std::string en = Join({TestFolder(), "objects_fixture_en.exe"});
  // A program with an icon of its own: the icon comes from the program file.
  const Bytes program = MakeRecord(GUID_STARTPROGRAM, EncodeStartProgram(0, Join({"\"", en, "\" -n"}), ""));
  char szIconFile[260] = "";
  // Starts at -1 so that the expected 0, the first icon in the program file, must have been
  // written by the call.
  int iIconIndex = -1;
  EXPECT_EQ(GetRecommendedIcon(AsRecord(program), szIconFile, sizeof szIconFile, &iIconIndex), 1);
  EXPECT_STREQ(szIconFile, en.c_str());
  EXPECT_EQ(iIconIndex, 0);

  // A small icon file buffer is never overrun.
  char small[16];
  std::memset(small, 0x5A, sizeof small);
  // The buffer has 16 bytes but the call is told 8, so the path is cut to seven characters and a
  // terminator, and the other eight bytes must keep the filler.
  EXPECT_EQ(GetRecommendedIcon(AsRecord(program), small, 8, &iIconIndex), 1);
  EXPECT_EQ(std::strlen(small), 7u);
  for (std::size_t i = 8; i < sizeof small; ++i) EXPECT_EQ(small[i], 0x5A);

  // A document of a type nobody registered gets the shell's generic icon.
  const Bytes document = MakeRecord(GUID_OPENDOCUMENT, EncodeOpenDoc(0, "\"C:\\Data\\notes.zq9\"", ""));
  EXPECT_EQ(GetRecommendedIcon(AsRecord(document), szIconFile, sizeof szIconFile, &iIconIndex), 1);
  EXPECT_STREQ(szIconFile, "shell32.dll");
  EXPECT_EQ(iIconIndex, 0);
}

// ---- display modes --------------------------------------------------------------------------

TEST_F(Registry, DisplayModeTexts) {
  // Counts up from mode 0 until the system rejects a number, so after the loop it holds the number
  // of modes. The product's result is compared with EnumDisplaySettingsA at each step, including
  // the rejected number that ends the loop.
  DWORD dwModes = 0;
  bool seenBits[33] = {};
  for (;; ++dwModes) {
    DEVMODEA mode{};
    // EnumDisplaySettingsA requires the structure's size to be set before the call.
    mode.dmSize = sizeof mode;
    char szText[256] = "";
    const int nResult = GetVideoModeString(dwModes, szText, sizeof szText);
    ASSERT_EQ(nResult, EnumDisplaySettingsA(nullptr, dwModes, &mode) ? 1 : 0) << "mode " << dwModes;
    if (nResult == 0) break;

    // Rebuilds the text from the system's own values: 1920 by 1080 with 32 bits at 60 Hz gives
    // "1920x1080 True Color (32 bits) 60 Hz". A frequency of 0 adds nothing.
    std::string expected = Join({std::to_string(mode.dmPelsWidth), "x", std::to_string(mode.dmPelsHeight)});
    const DWORD bits = mode.dmBitsPerPel;
    if (bits == 8) expected += " 256 colors";
    if (bits == 16) expected += " High Color (16 bits)";
    if (bits == 32) expected += " True Color (32 bits)";
    if (mode.dmDisplayFrequency != 0) expected += Join({" ", std::to_string(mode.dmDisplayFrequency), " Hz"});
    // Texts are compared only for the three colour depths that have a wording above; a mode with
    // another depth is still checked for the return value.
    if (bits == 8 || bits == 16 || bits == 32) {
      EXPECT_EQ(szText, expected) << "mode " << dwModes;
      seenBits[bits] = true;
    }
    if (dwModes == 0) {
      // The action value is the mode number, so value 0 must embed the text just read for mode 0
      // in both the column text and the name.
      const Bytes record = MakeRecord(GUID_SETVIDEOMODE, EncodeActionValue(0));
      EXPECT_EQ(ActionTextOf(record), Join({"Set ", szText, " Mode"}));
      EXPECT_EQ(DescriptionOf(record), Join({"Set ", szText, " Video Mode"}));
      EXPECT_LE(std::strlen(szText), 64u);
      // Eight bytes hold the first seven characters and the terminator; a cut text still counts as
      // success.
      char szCut[8];
      EXPECT_EQ(GetVideoModeString(0, szCut, sizeof szCut), 1);
      EXPECT_EQ(std::string(szCut), std::string(szText).substr(0, 7));
    }
    // An upper limit that ends the test if the enumeration never reports an end.
    ASSERT_LT(dwModes, 100000u);
  }
  EXPECT_GT(dwModes, 0u);
  EXPECT_TRUE(seenBits[32] || seenBits[16] || seenBits[8]);

  // A mode number beyond what the system enumerates (texts read only its low byte).
  if (dwModes < 256) {
    // 255 is the largest number a low byte can hold. With fewer than 256 modes, numbered from 0,
    // it is certain to lie past the last one.
    const Bytes record = MakeRecord(GUID_SETVIDEOMODE, EncodeActionValue(255));
    EXPECT_EQ(ActionTextOf(record), "Incorrect Mode");
    // The two spaces are expected: the mode text between "Set " and " Video Mode" is empty. The
    // column text has its own wording for this case, while the name does not.
    EXPECT_EQ(DescriptionOf(record), "Set  Video Mode");
    char szText[16] = "untouched";
    EXPECT_EQ(GetVideoModeString(255, szText, sizeof szText), 0);
    EXPECT_STREQ(szText, "untouched");
  }
}

}  // namespace
