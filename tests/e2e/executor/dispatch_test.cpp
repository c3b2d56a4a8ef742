// The executor's dispatch inside one process: the test owns the window, the data file and
// the operations in the executors table, and watches what each press hands over.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../win/action_type_guids.h"
#include "datafile_builder.h"
#include "exec_window.h"
#include "execute.h"
#include "executor.h"
#include "platform.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/textutil.h"


namespace {

// Drives the executor from a data file on disk to the operation that a press starts. The fixture
// swaps every operation in the shared executors table for one that records what it is handed; a
// test then writes a file, loads it, presses through ExecuteHotKey or real input, and looks at
// gs_observed. Operations may run on other threads, so gs_lock guards that list, and gs_cbToRead
// must be set before the press. RegistrationTest also records the calls that register keys, and
// the last tests open the tray menu while a second thread reads and closes it.
constexpr UINT kMods = MOD_CONTROL | MOD_ALT | MOD_SHIFT;

// The bytes are copied while the operation runs, so they can be compared later; the address serves
// only for comparison and is not read through again.
struct Observed {
  std::vector<std::uint8_t> bytes;  // what the operation read, terminators included
  const void* address = nullptr;
  DWORD threadId = 0;
};

std::vector<Observed> gs_observed;
CRITICAL_SECTION gs_lock;
HANDLE gs_hRelease = nullptr;   // an operation that waits holds on until this is set
HANDLE gs_hEntered = nullptr;   // set by the waiting operation once it runs
// An operation receives a bare pointer without a length, so the test states here how many bytes
// Record copies. It may reach past the stored action data into the padding, but no further.
std::size_t gs_cbToRead = 0;

// The entry is filled in before the lock is taken, so the lock covers only the change to the
// shared list.
void Record(LPVOID lpActionData) {
  Observed o;
  o.address = lpActionData;
  o.threadId = GetCurrentThreadId();
  const auto* p = static_cast<const std::uint8_t*>(lpActionData);
  o.bytes.assign(p, p + gs_cbToRead);
  EnterCriticalSection(&gs_lock);
  gs_observed.push_back(std::move(o));
  LeaveCriticalSection(&gs_lock);
}

DWORD WINAPI Recording_Execute(LPVOID lpActionData) {
  Record(lpActionData);
  return 1;
}

// Signals its entry before it waits, so the test knows the operation is running before it changes
// anything. The ten second limit ends the wait even if no release comes, and the data is then
// recorded all the same.
DWORD WINAPI Waiting_Execute(LPVOID lpActionData) {
  SetEvent(gs_hEntered);
  WaitForSingleObject(gs_hRelease, 10000);
  Record(lpActionData);  // reads after the window thread has dropped the held copy
  return 1;
}

std::size_t ObservedCount() {
  EnterCriticalSection(&gs_lock);
  const std::size_t n = gs_observed.size();
  LeaveCriticalSection(&gs_lock);
  return n;
}

// Polls for up to 500 rounds of 10 ms, about five seconds, and dispatches messages in between,
// without which a WM_HOTKEY would never reach TestWndProc. It accepts more entries than asked for,
// so it cannot show that nothing extra ran.
bool WaitForObserved(std::size_t count) {
  for (int i = 0; i < 500 && ObservedCount() < count; ++i) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(10);
  }
  return ObservedCount() >= count;
}

// For WM_HOTKEY, wParam is the registered identifier and lParam holds the modifiers in its low
// word and the virtual key in its high word. Both go on whole, because the dispatch checks the
// keys as well as the identifier.
LRESULT CALLBACK TestWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_HOTKEY) {
    ExecuteHotKey(static_cast<std::uint32_t>(wParam), lParam);
    return 0;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// Windows has no query for a combination, so this tries to register it and gives it back at once
// on success. Only the "already registered" error counts as taken; a failure for another reason
// reads as not taken.
bool IsTaken(UINT mods, UINT vk) {
  if (RegisterHotKey(nullptr, 0x7000, mods, vk)) {
    UnregisterHotKey(nullptr, 0x7000);
    return false;
  }
  return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED;
}

// CREATE_ALWAYS truncates, so a shorter file leaves no tail of the one before it, and an empty
// vector gives a file of zero bytes. A failed assertion leaves only this helper; the calling test
// goes on.
void WriteFileBytes(const char* path, const std::vector<std::uint8_t>& bytes) {
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  if (!bytes.empty()) WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

class DispatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitializeCriticalSection(&gs_lock);
    // The table is global and the ExecutorsTable tests may have built it already, so it is built
    // only when missing.
    if (g_pExecutorsTable == nullptr) {
    ASSERT_EQ(InitExecutorsTable(), 1);
  }
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TestWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TavrexecDispatchTest";
    RegisterClassExA(&wc);
  }

  void SetUp() override {
    gs_observed.clear();
    gs_cbToRead = 0;
    // Both events are manual-reset: once set they stay set, so it does not matter whether the
    // other side begins waiting before or after the signal.
    gs_hRelease = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    gs_hEntered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_hExecutorWindow = CreateWindowExA(0, "TavrexecDispatchTest", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(g_hExecutorWindow, nullptr);
    char szTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, szTemp);
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The process id and the test name keep test programs that run side by side from writing to
    // the same file.
    std::string path = std::string(szTemp) + "tavrexec-dispatch-" + std::to_string(GetCurrentProcessId()) + "-" + name;
    std::replace(path.begin() + 3, path.end(), '/', '_');
    path += ".tvr";
    ASSERT_TRUE(SafeCopy(g_szDataFilePath, path));
    // With every entry replaced, a record of the shutdown or e-mail type can be pressed without
    // its real action taking place.
    for (EXECUTOR_ENTRY* e = g_pExecutorsTable; e != g_pExecutorsTable + g_uNumberOfExecutors; ++e) {
      e->pfnExecute = Recording_Execute;
    }
  }

  void TearDown() override {
    // The release comes first, so an operation still waiting after a failed assertion can go on.
    SetEvent(gs_hRelease);
    UnloadHotKeys();
    DestroyWindow(g_hExecutorWindow);
    DeleteFileA(g_szDataFilePath);
    // The table's own slot is the destination, so each entry is filled again with its built-in
    // data and the functions a test swapped in do not carry over.
    for (UINT i = 0; i < g_uNumberOfExecutors; ++i) (void)GetExecutorData(&g_pExecutorsTable[i], i);
    CloseHandle(gs_hRelease);
    CloseHandle(gs_hEntered);
  }
};

TEST(ExecutorsTable, HoldsTheTwentySevenTypesInRegistryOrder) {
  // The text form reads into the layout of the data file.
  const Guid signature = ExpectedGuid("{F0163258-DDAE-4800-A729-A5FDF8FE2993}");
  const std::uint8_t signatureBytes[16] = {0x58, 0x32, 0x16, 0xF0, 0xAE, 0xDD, 0x00, 0x48,
                                           0xA7, 0x29, 0xA5, 0xFD, 0xF8, 0xFE, 0x29, 0x93};
  ASSERT_EQ(std::memcmp(&signature, signatureBytes, 16), 0);
  EXPECT_EQ(GetNumberOfExecutors(), 27u);
  for (UINT i = 0; i < 27; ++i) {
    EXECUTOR_ENTRY entry{};
    ASSERT_EQ(GetExecutorData(&entry, i), 1) << i;
    EXPECT_TRUE(GuidEqual(entry.guidActionType, ExpectedGuid(kExpectedActionTypes[i].guid))) << kExpectedActionTypes[i].name;
    EXPECT_NE(entry.pfnExecute, nullptr);
  }
  EXECUTOR_ENTRY untouched{};
  untouched.pfnExecute = Recording_Execute;
  EXPECT_EQ(GetExecutorData(&untouched, 27), 0);
  EXPECT_EQ(untouched.pfnExecute, Recording_Execute);
}

TEST(ExecutorsTable, FindsEveryTypeAndNothingElse) {
  EXPECT_EQ(FindExecutorIndex(GUID_STARTPROGRAM), g_pExecutorsTable == nullptr ? -1 : kTypeStartProgram);
  if (g_pExecutorsTable == nullptr) {
    ASSERT_EQ(InitExecutorsTable(), 1);
  }
  ASSERT_EQ(g_uNumberOfExecutors, 27u);
  for (int i = 0; i < 27; ++i) EXPECT_EQ(FindExecutorIndex(ExpectedGuid(kExpectedActionTypes[i].guid)), i);
  Guid other = GUID_STARTPROGRAM;
  other.Data4[7] ^= 1;
  EXPECT_EQ(FindExecutorIndex(other), -1);
  EXPECT_EQ(FindExecutorIndex(guidSignatureConst), -1);
  EXPECT_EQ(FindExecutorIndex(Guid{}), -1);
}

TEST_F(DispatchTest, PressRunsTheRecordsTypeWithAZeroPaddedCopyOfItsActionData) {
  const std::vector<std::uint8_t> data2 = {'a', 'b', 'c'};  // no terminator on purpose
  WriteFileBytes(g_szDataFilePath,
                 BuildDataFile({{"zero", 1, kMods, VK_F5, GUID_OPENURL, {1, 0, 0, 0}},
                                {"one", 1, kMods, VK_F6, GUID_SHUTDOWN, {2, 0, 0, 0}},
                                {"two", 1, kMods, VK_F7, GUID_STARTPROGRAM, data2}}));
  g_pExecutorsTable[kTypeOpenURL].pfnExecute = nullptr;  // must not be reached
  g_pExecutorsTable[kTypeShutdown].pfnExecute = nullptr;
  LoadHotKeys();
  ASSERT_NE(g_lpDataFileCopy, nullptr);
  gs_cbToRead = data2.size() + kActionDataPadding;

  ExecuteHotKey(HotKeyIdOf(kMods, VK_F7), MAKELPARAM(kMods, VK_F7));
  ASSERT_TRUE(WaitForObserved(1));
  const Observed& o = gs_observed[0];
  std::vector<std::uint8_t> expected = data2;
  expected.resize(data2.size() + kActionDataPadding, 0);
  EXPECT_EQ(o.bytes, expected);
  // A copy of its own, not the record inside the held file, and run on another thread.
  const auto* lpHeld = g_lpDataFileCopy;
  EXPECT_TRUE(o.address < lpHeld || o.address >= lpHeld + g_dwDataFileCopySize);
  EXPECT_NE(o.threadId, GetCurrentThreadId());
}

TEST_F(DispatchTest, RealKeyPressReachesTheOperationOfItsRecord) {
  WriteFileBytes(g_szDataFilePath, BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENFOLDER, {7, 0, 0, 0, 'x', 0}},
                                                  {"b", 1, kMods, VK_F6, GUID_OPENDOCUMENT, {9, 0, 0, 0, 'y', 0, 0}}}));
  LoadHotKeys();
  gs_cbToRead = 6;
  INPUT in[8] = {};
  const WORD keys[] = {VK_CONTROL, VK_MENU, VK_SHIFT, VK_F6};
  // Fills the array from both ends: Ctrl goes down in slot 0 and up in slot 7, F6 down in slot 3
  // and up in slot 4. The modifiers are thus held when F6 is pressed, and none stays down
  // afterwards.
  for (int i = 0; i < 4; ++i) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = keys[i];
    in[7 - i].type = INPUT_KEYBOARD;
    in[7 - i].ki.wVk = keys[i];
    in[7 - i].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  ASSERT_EQ(SendInput(8, in, sizeof(INPUT)), 8u);
  // The press arrives as a posted WM_HOTKEY, so it is the message loop inside this wait that
  // brings it to the dispatch.
  ASSERT_TRUE(WaitForObserved(1));
  EXPECT_EQ(gs_observed[0].bytes, (std::vector<std::uint8_t>{9, 0, 0, 0, 'y', 0}));
}

TEST_F(DispatchTest, CDAudioRunsOnTheWindowThread) {
  WriteFileBytes(g_szDataFilePath, BuildDataFile({{"cd", 1, kMods, VK_F5, GUID_CDAUDIO, {3, 0, 0, 0}}}));
  LoadHotKeys();
  gs_cbToRead = 4;
  ExecuteHotKey(HotKeyIdOf(kMods, VK_F5), MAKELPARAM(kMods, VK_F5));
  // Already done when the dispatch returns.
  ASSERT_EQ(ObservedCount(), 1u);
  EXPECT_EQ(gs_observed[0].threadId, GetCurrentThreadId());
  EXPECT_EQ(gs_observed[0].bytes, (std::vector<std::uint8_t>{3, 0, 0, 0}));
}

TEST_F(DispatchTest, RunningOperationKeepsItsDataAcrossUnloadAndReload) {
  const std::vector<std::uint8_t> data = EncodeStartProgram(1, "C:\\long\\program.exe -x", "C:\\work");
  WriteFileBytes(g_szDataFilePath, BuildDataFile({{"p", 1, kMods, VK_F5, GUID_STARTPROGRAM, data}}));
  g_pExecutorsTable[kTypeStartProgram].pfnExecute = Waiting_Execute;
  LoadHotKeys();
  gs_cbToRead = data.size();
  ExecuteHotKey(HotKeyIdOf(kMods, VK_F5), MAKELPARAM(kMods, VK_F5));
  ASSERT_EQ(WaitForSingleObject(gs_hEntered, 5000), WAIT_OBJECT_0);
  // The file changes and the held copy is dropped and re-read while the operation waits.
  WriteFileBytes(g_szDataFilePath, BuildDataFile({{"q", 1, kMods, VK_F5, GUID_STARTPROGRAM,
                                                   EncodeStartProgram(0, "other.exe", "")}}));
  ReloadRequest();
  UnloadRequest();
  SetEvent(gs_hRelease);
  ASSERT_TRUE(WaitForObserved(1));
  EXPECT_EQ(gs_observed[0].bytes, data);
}

TEST_F(DispatchTest, ShortOrEmptyActionDataReadsAsZeros) {
  // A value type with 1 byte, a text type with none: the operation still finds its value and
  // terminators inside its copy.
  WriteFileBytes(g_szDataFilePath, BuildDataFile({{"v", 1, kMods, VK_F5, GUID_WINDOWSIZING, {2}},
                                                  {"t", 1, kMods, VK_F6, GUID_SENDEMAIL, {}}}));
  LoadHotKeys();
  gs_cbToRead = kActionDataPadding;
  ExecuteHotKey(HotKeyIdOf(kMods, VK_F5), MAKELPARAM(kMods, VK_F5));
  ExecuteHotKey(HotKeyIdOf(kMods, VK_F6), MAKELPARAM(kMods, VK_F6));
  ASSERT_TRUE(WaitForObserved(2));
  std::vector<std::uint8_t> one(kActionDataPadding, 0);
  one[0] = 2;
  const std::vector<std::uint8_t> none(kActionDataPadding, 0);
  std::vector<std::vector<std::uint8_t>> got = {gs_observed[0].bytes, gs_observed[1].bytes};
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got[0], none);
  EXPECT_EQ(got[1], one);
}

TEST_F(DispatchTest, UnknownTypeRegistersButDoesNothing) {
  Guid unknown = GUID_STARTPROGRAM;
  unknown.Data1 ^= 0x10000;
  WriteFileBytes(g_szDataFilePath, BuildDataFile({{"u", 1, kMods, VK_F8, unknown, {0, 0, 0, 0}}}));
  LoadHotKeys();
  EXPECT_TRUE(IsTaken(kMods, VK_F8));
  ExecuteHotKey(HotKeyIdOf(kMods, VK_F8), MAKELPARAM(kMods, VK_F8));
  ExecuteHotKey(HotKeyIdOf(kMods, VK_F9), MAKELPARAM(kMods, VK_F9));  // no such record
  ExecuteHotKey(0xFFFFFFFFu, MAKELPARAM(kMods, VK_F8));
  Sleep(100);
  EXPECT_EQ(ObservedCount(), 0u);
}

TEST_F(DispatchTest, RequestsFollowTheStateTable) {
  const auto file = BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}},
                                   {"b", 0, kMods, VK_F6, GUID_OPENURL, {0, 0, 0, 0}},
                                   {"c", 1, kMods, VK_F7, GUID_OPENURL, {0, 0, 0, 0}}});
  WriteFileBytes(g_szDataFilePath, {});
  LoadHotKeys();  // empty file: nothing held
  EXPECT_EQ(g_lpDataFileCopy, nullptr);
  WriteFileBytes(g_szDataFilePath, file);
  // Not suspended: a reload reads the file even when it was empty before.
  ReloadRequest();
  EXPECT_TRUE(IsTaken(kMods, VK_F5));
  EXPECT_FALSE(IsTaken(kMods, VK_F6));
  EXPECT_TRUE(IsTaken(kMods, VK_F7));
  // A load while holding ignores the changed file.
  WriteFileBytes(g_szDataFilePath, BuildDataFile({{"x", 1, kMods, VK_F9, GUID_OPENURL, {0, 0, 0, 0}}}));
  LoadRequest();
  EXPECT_TRUE(IsTaken(kMods, VK_F5));
  EXPECT_FALSE(IsTaken(kMods, VK_F9));
  UnloadRequest();
  EXPECT_FALSE(IsTaken(kMods, VK_F5));
  EXPECT_FALSE(IsTaken(kMods, VK_F7));
  ReloadRequest();  // suspended: a reload does not bring the keys back
  EXPECT_FALSE(IsTaken(kMods, VK_F9));
  LoadRequest();
  EXPECT_TRUE(IsTaken(kMods, VK_F9));
  EXPECT_FALSE(IsTaken(kMods, VK_F5));
}

TEST_F(DispatchTest, HugeRecordCountUnloadsAtOnce) {
  auto file = BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENURL, {0, 0, 0, 0}}});
  SetHeaderField(&file, kCountOffset, 0xFFFFFFFFu);
  // With the size field raised as well, the header offers no usable limit on the count; only the
  // number of bytes really held does.
  SetHeaderField(&file, kFileSizeOffset, 0xFFFFFFFFu);
  WriteFileBytes(g_szDataFilePath, file);
  LoadHotKeys();
  EXPECT_TRUE(IsTaken(kMods, VK_F5));
  UnloadHotKeys();  // would make four billion calls if it trusted the count
  EXPECT_FALSE(IsTaken(kMods, VK_F5));
}

TEST_F(DispatchTest, PressRunsOnlyWhenItsKeysAreTheRecordsOwn) {
  WriteFileBytes(g_szDataFilePath, BuildDataFile({{"a", 1, kMods, VK_F5, GUID_OPENFOLDER, {1, 0, 0, 0, 'a', 0}},
                                                  {"b", 1, MOD_WIN | MOD_SHIFT, 'B', GUID_OPENFOLDER,
                                                   {2, 0, 0, 0, 'b', 0}}}));
  LoadHotKeys();
  gs_cbToRead = 6;
  // Record 1's identifier with the keys of record 0, with one modifier more or less, with no
  // keys; and record 0's keys under record 1's identifier.
  const UINT uIdB = HotKeyIdOf(MOD_WIN | MOD_SHIFT, 'B');
  for (LPARAM lKeys : {MAKELPARAM(kMods, VK_F5), MAKELPARAM(MOD_WIN, 'B'), MAKELPARAM(MOD_WIN | MOD_SHIFT | MOD_ALT, 'B'),
                       MAKELPARAM(MOD_WIN | MOD_SHIFT, 'C'), LPARAM{0}}) {
    ExecuteHotKey(uIdB, lKeys);
  }
  ExecuteHotKey(1, MAKELPARAM(kMods, VK_F5));
  Sleep(100);
  EXPECT_EQ(ObservedCount(), 0u);
  ExecuteHotKey(uIdB, MAKELPARAM(MOD_WIN | MOD_SHIFT, 'B'));
  ASSERT_TRUE(WaitForObserved(1));
  EXPECT_EQ(gs_observed[0].bytes, (std::vector<std::uint8_t>{2, 0, 0, 0, 'b', 0}));
}

// ---- registration: no repeats for actions that must run once per press ---------------------

struct Registration {
  int iId;
  UINT uModifiers;
  UINT uVirtualKey;
};
std::vector<Registration> gs_registrations;
bool gs_bRefuseNoRepeat = false;

// Notes every attempt before its outcome is known, so a refused call followed by a second try
// leaves two entries. Calls it does not refuse go to the real function, so keys are really taken
// and IsTaken still works.
BOOL WINAPI RecordingRegisterHotKey(HWND hWnd, int iId, UINT uModifiers, UINT uVirtualKey) {
  gs_registrations.push_back({iId, uModifiers, uVirtualKey});
  // A system before Windows 7 does not know the flag and refuses it as a bad parameter.
  if (gs_bRefuseNoRepeat && (uModifiers & 0x4000) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return RegisterHotKey(hWnd, iId, uModifiers, uVirtualKey);
}

class RegistrationTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    // The list and the refusal switch are globals, so they are reset here or one test's calls
    // would be counted in the next.
    gs_registrations.clear();
    gs_bRefuseNoRepeat = false;
    g_pfnRegisterHotKey = RecordingRegisterHotKey;
  }
  void TearDown() override {
    // The pointer is global too; left in place, the recorder would also serve later tests that do
    // not use this fixture.
    g_pfnRegisterHotKey = RegisterHotKey;
    DispatchTest::TearDown();
  }
};

// Volume (the media keys' Volume Up and Down too), and a player's seeking, go on while the key
// is held; every other action runs once per press however long the key is held.
struct RepeatCase {
  const char* name;
  Guid type;
  std::uint32_t value;
  bool repeats;
};
const RepeatCase kRepeatCases[] = {
    {"Raise Volume", GUID_VOLUMECONTROL, 0 + 10 * 256, true},
    {"Lower Volume", GUID_VOLUMECONTROL, 1 + 10 * 256, true},
    {"Winamp Forward 5 sec", GUID_WINAMP, 7, true},
    {"Winamp Back 5 sec", GUID_WINAMP, 8, true},
    {"Winamp Next", GUID_WINAMP, 4, false},
    {"Winamp Play/Pause", GUID_WINAMP, 0, false},
    {"WMP Rewind", GUID_WMPCONTROL, 4, true},
    {"WMP Fast Forward", GUID_WMPCONTROL, 5, true},
    {"WMP Skip Forward", GUID_WMPCONTROL, 3, false},
    {"Sound On/Off Toggle", GUID_SOUNDONOFF, 0, false},
    {"Start Program", GUID_STARTPROGRAM, 4, false},
    {"Shutdown", GUID_SHUTDOWN, 0, false},
    {"Eject CD", GUID_CDAUDIO, 1, false},
    {"Media Volume Up", GUID_MEDIAKEYS, 4, true},
    {"Media Volume Down", GUID_MEDIAKEYS, 5, true},
    {"Media Next Track", GUID_MEDIAKEYS, 1, false},
    {"Media Mute", GUID_MEDIAKEYS, 6, false},
    {"Next Monitor", GUID_MOVEWINDOWTOMONITOR, 0, false},
};

std::vector<TestRecord> RepeatCaseRecords() {
  std::vector<TestRecord> records;
  for (std::size_t i = 0; i < std::size(kRepeatCases); ++i) {
    // The value becomes the first two bytes, low byte first: 1 + 10 * 256 gives 1, 10, 0, 0.
    // Anything above 65535 would lose its upper part.
    const std::uint32_t v = kRepeatCases[i].value;
    // Each case gets its own function key, from F1 for the first to F13 for the thirteenth, so no
    // two records compete for a combination.
    records.push_back({kRepeatCases[i].name, 1, MOD_CONTROL | MOD_ALT, static_cast<std::uint32_t>(VK_F1 + i),
                       kRepeatCases[i].type,
                       {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), 0, 0}});
  }
  return records;
}

TEST_F(RegistrationTest, OnlyVolumeAndSeekingKeepTheKeyRepeat) {
  WriteFileBytes(g_szDataFilePath, BuildDataFile(RepeatCaseRecords()));
  LoadHotKeys();
  ASSERT_EQ(gs_registrations.size(), std::size(kRepeatCases));
  for (std::size_t i = 0; i < std::size(kRepeatCases); ++i) {
    const Registration& r = gs_registrations[i];
    // Registered in the order of their identifiers, one per combination.
    EXPECT_EQ(r.iId, static_cast<int>(HotKeyIdOf(MOD_CONTROL | MOD_ALT, static_cast<UINT>(VK_F1 + i))));
    EXPECT_EQ(r.uModifiers, (MOD_CONTROL | MOD_ALT) | (kRepeatCases[i].repeats ? 0u : 0x4000u)) << kRepeatCases[i].name;
    EXPECT_EQ(r.uVirtualKey, static_cast<UINT>(VK_F1 + i));
  }
  // The file keeps the modifiers as stored, and a press reports them without the flag.
  EXPECT_TRUE(IsTaken(MOD_CONTROL | MOD_ALT, VK_F1 + 10));
  gs_cbToRead = 4;
  ExecuteHotKey(HotKeyIdOf(MOD_CONTROL | MOD_ALT, VK_F1 + 10), MAKELPARAM(MOD_CONTROL | MOD_ALT, VK_F1 + 10));
  ASSERT_TRUE(WaitForObserved(1));
}

TEST_F(RegistrationTest, SystemThatRefusesNoRepeatGetsThePlainCall) {
  gs_bRefuseNoRepeat = true;
  WriteFileBytes(g_szDataFilePath, BuildDataFile({{"p", 1, kMods, VK_F5, GUID_STARTPROGRAM, {4, 0, 0, 0}}}));
  LoadHotKeys();
  // Two calls for one record: the first with the flag, 0x4007, is refused as a bad parameter, and
  // the second asks for the plain 0x0007.
  ASSERT_EQ(gs_registrations.size(), 2u);
  EXPECT_EQ(gs_registrations[0].uModifiers, kMods | 0x4000u);
  EXPECT_EQ(gs_registrations[1].uModifiers, kMods);
  EXPECT_EQ(gs_registrations[1].uVirtualKey, static_cast<UINT>(VK_F5));
  EXPECT_TRUE(IsTaken(kMods, VK_F5));
}

TEST_F(RegistrationTest, CombinationTakenByAnotherProgramIsTriedOnce) {
  // A registration by this thread, without a window, stands in for the other program. The refusal
  // is then "already registered", which a second call without the flag could not cure.
  ASSERT_TRUE(RegisterHotKey(nullptr, 0x7001, kMods, VK_F9));
  WriteFileBytes(g_szDataFilePath, BuildDataFile({{"p", 1, kMods, VK_F9, GUID_STARTPROGRAM, {4, 0, 0, 0}}}));
  LoadHotKeys();
  // Given back before the assertions, so a failing one does not leave the combination taken for
  // later tests.
  UnregisterHotKey(nullptr, 0x7001);
  ASSERT_EQ(gs_registrations.size(), 1u);
  EXPECT_EQ(gs_registrations[0].uModifiers, kMods | 0x4000u);
}

TEST(ExecutorProcess, CriticalErrorBoxesAreOffAndOtherFlagsKept) {
  // Sets a flag that SetExecutorErrorMode has to keep, and saves the mode that was in force.
  const UINT uBefore = SetErrorMode(SEM_NOGPFAULTERRORBOX);
  SetExecutorErrorMode();
  // SetErrorMode returns the mode it replaces, so this one call reads the result and restores the
  // earlier mode.
  const UINT uAfter = SetErrorMode(uBefore);
  EXPECT_EQ(uAfter, static_cast<UINT>(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX));
}

// ---- the tray menu, shown by the executor's own code on the test's window ------------------

// What a second thread of this process sees of the menu while ShowTrayMenu waits in it (a
// menu handle means something only to the process that made it, under Wine).
struct MenuSeen {
  bool bShown = false;
  int nItems = -1;
  UINT uDefaultItem = ~0u;
  char szFirst[64] = {};
  UINT uSuspendState = ~0u;
  UINT uCheckState = ~0u;
  HWND hwndForeground = nullptr;
};

BOOL CALLBACK FindOwnMenuWindow(HWND hwnd, LPARAM lParam) {
  char szClass[16] = {};
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  // Returning TRUE continues the enumeration. Another process may have a menu open at the same
  // time, so the owner is checked before the class; "#32768" is the system's window class for
  // menus.
  if (pid != GetCurrentProcessId() || !IsWindowVisible(hwnd)) return TRUE;
  if (GetClassNameA(hwnd, szClass, sizeof szClass) == 0 || std::strcmp(szClass, "#32768") != 0) return TRUE;
  *reinterpret_cast<HWND*>(lParam) = hwnd;
  return FALSE;
}

DWORD WINAPI MenuWatcher_Main(LPVOID lpParameter) {
  auto* seen = static_cast<MenuSeen*>(lpParameter);
  for (int i = 0; i < 500; ++i) {
    HWND hMenuWnd = nullptr;
    EnumWindows(FindOwnMenuWindow, reinterpret_cast<LPARAM>(&hMenuWnd));
    if (hMenuWnd != nullptr) {
      seen->bShown = true;
      seen->hwndForeground = GetForegroundWindow();
      auto hMenu = reinterpret_cast<HMENU>(SendMessageA(hMenuWnd, MN_GETHMENU, 0, 0));
      if (hMenu != nullptr) {
        seen->nItems = GetMenuItemCount(hMenu);
        seen->uDefaultItem = GetMenuDefaultItem(hMenu, FALSE, 0);
        GetMenuStringA(hMenu, 0, seen->szFirst, sizeof seen->szFirst, MF_BYPOSITION);
        seen->uSuspendState = GetMenuState(hMenu, IDM_SUSPEND, MF_BYCOMMAND);
        seen->uCheckState = GetMenuState(hMenu, IDM_CHECKSHORTCUTS, MF_BYCOMMAND);
      }
      // The user leaves the menu with Escape: nothing is chosen.
      PostMessageA(hMenuWnd, WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessageA(hMenuWnd, WM_KEYUP, VK_ESCAPE, 0);
      return 0;
    }
    Sleep(10);
  }
  return 1;
}

std::string ProductExecutorPath() {
  char szPath[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, szPath, MAX_PATH);
  // Keeps everything up to the last backslash: C:\b\tests\t.exe gives
  // C:\b\tests\..\bin\tavrexec.exe. Without a backslash, npos + 1 wraps to 0 and the kept part is
  // empty.
  std::string path(szPath);
  // Test programs live in <build>\tests\, the product in <build>\bin\.
  return path.substr(0, path.rfind('\\') + 1) + "..\\bin\\tavrexec.exe";
}

// Shows the product's tray menu on the test's window and reports what it looked like.
MenuSeen ShowProductTrayMenu() {
  MenuSeen seen;
  // Loaded as a data file, the program offers its resources but none of its code runs. The
  // instance handle is pointed at it because the test program is a different module.
  HMODULE hProduct = LoadLibraryExA(ProductExecutorPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_NE(hProduct, nullptr) << ProductExecutorPath();
  if (hProduct == nullptr) return seen;
  g_hExecutorInstance = hProduct;
  HANDLE hWatcher = CreateThread(nullptr, 0, MenuWatcher_Main, &seen, 0, nullptr);
  EXPECT_NE(hWatcher, nullptr);
  // Without a watcher the menu is not opened at all, since nobody would be there to close it.
  if (hWatcher != nullptr) {
    ShowTrayMenu(g_hExecutorWindow);  // returns once the menu is gone
    // The watcher writes into the local "seen", so it has to be finished before this function
    // returns.
    EXPECT_EQ(WaitForSingleObject(hWatcher, 10000), WAIT_OBJECT_0);
    CloseHandle(hWatcher);
  }
  // Cleared before the library is freed, so the global does not keep a handle to an unloaded
  // module.
  g_hExecutorInstance = nullptr;
  FreeLibrary(hProduct);
  return seen;
}

TEST_F(DispatchTest, TrayMenuChecksSuspendShortcutsOnlyWhileTheUserSuspended) {
  LoadHotKeys();
  ToggleUserSuspension(g_hExecutorWindow);
  EXPECT_TRUE(IsUserSuspended());
  const MenuSeen suspended = ShowProductTrayMenu();
  ToggleUserSuspension(g_hExecutorWindow);
  EXPECT_FALSE(IsUserSuspended());
  const MenuSeen resumed = ShowProductTrayMenu();
  ASSERT_TRUE(suspended.bShown && resumed.bShown);
  EXPECT_EQ(suspended.uSuspendState & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(resumed.uSuspendState & MF_CHECKED, 0u);
  // Suspended shortcuts have no keys to check.
  EXPECT_EQ(suspended.uCheckState & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(resumed.uCheckState & MF_GRAYED, 0u);
  MSG msg{};
  while (PeekMessageA(&msg, g_hExecutorWindow, WM_NULL, WM_NULL, PM_REMOVE)) {
  }
}

TEST_F(DispatchTest, TrayMenuShowsSetupAsTheBoldDefaultAndPostsWmNullAfterwards) {
  const MenuSeen seen = ShowProductTrayMenu();

  ASSERT_TRUE(seen.bShown);
  EXPECT_EQ(seen.nItems, 4);
  EXPECT_EQ(seen.uDefaultItem, 1002u);
  EXPECT_STREQ(seen.szFirst, "&Setup Keyboard Shortcuts...");
  // The window was brought to the front for the menu, so a click elsewhere closes it.
  EXPECT_EQ(seen.hwndForeground, g_hExecutorWindow);
  // The WM_NULL behind the menu, which lets the next one close properly, waits in the queue.
  MSG msg{};
  EXPECT_TRUE(PeekMessageA(&msg, g_hExecutorWindow, WM_NULL, WM_NULL, PM_REMOVE));
  // Nothing was chosen: the window is still there.
  EXPECT_TRUE(IsWindow(g_hExecutorWindow));
}

}  // namespace

// ---- "No Animation": one process-wide switch for commands that overlap ---------------------

namespace {

// The system's animation setting as a stand-in keeps it, with every call made to it.
struct AnimationSetting {
  CRITICAL_SECTION cs;
  int iMinAnimate = 1;  // the user's setting: animation on
  std::vector<std::string> calls;
};
AnimationSetting* gs_pAnimation = nullptr;

BOOL WINAPI RecordingSystemParametersInfo(UINT uAction, UINT uParam, PVOID lpParam, UINT fWinIni) {
  auto* lpInfo = static_cast<ANIMATIONINFO*>(lpParam);
  if (lpInfo == nullptr || uParam != sizeof(ANIMATIONINFO) || lpInfo->cbSize != sizeof(ANIMATIONINFO) || fWinIni != 0) {
    return FALSE;
  }
  EnterCriticalSection(&gs_pAnimation->cs);
  if (uAction == SPI_GETANIMATION) {
    lpInfo->iMinAnimate = gs_pAnimation->iMinAnimate;
    gs_pAnimation->calls.push_back("get");
  } else if (uAction == SPI_SETANIMATION) {
    gs_pAnimation->iMinAnimate = lpInfo->iMinAnimate;
    gs_pAnimation->calls.push_back("set " + std::to_string(lpInfo->iMinAnimate));
  }
  LeaveCriticalSection(&gs_pAnimation->cs);
  return TRUE;
}

// One command's run with the animation off, on a thread of its own, held between its two
// halves until the test lets it go on.
struct NoAnimationRun {
  HANDLE hBegun = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE hGoOn = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE hThread = nullptr;
  static DWORD WINAPI Main(LPVOID p) {
    auto* self = static_cast<NoAnimationRun*>(p);
    BeginNoAnimation();
    SetEvent(self->hBegun);
    WaitForSingleObject(self->hGoOn, 10000);
    EndNoAnimation();
    return 0;
  }
  void Start() { hThread = CreateThread(nullptr, 0, Main, this, 0, nullptr); }
  bool WaitBegun() const { return WaitForSingleObject(hBegun, 10000) == WAIT_OBJECT_0; }
  bool Finish() {
    SetEvent(hGoOn);
    const bool bEnded = WaitForSingleObject(hThread, 10000) == WAIT_OBJECT_0;
    CloseHandle(hThread);
    CloseHandle(hBegun);
    CloseHandle(hGoOn);
    return bEnded;
  }
};

class NoAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeCriticalSection(&m_setting.cs);
    gs_pAnimation = &m_setting;
    m_saved = g_stPlatform;
    g_stPlatform.pfnSystemParametersInfo = RecordingSystemParametersInfo;
  }
  void TearDown() override {
    g_stPlatform = m_saved;
    gs_pAnimation = nullptr;
    DeleteCriticalSection(&m_setting.cs);
  }
  AnimationSetting m_setting;
  PLATFORM_ENTRY_POINTS m_saved{};
};

}  // namespace

// Minimize then maximize in quick succession, or a slow target: the second command starts
// while the first has the animation off. The first to start saves the user's setting, the
// last to end puts it back; neither saves the other's "off".
TEST_F(NoAnimationTest, OverlappingCommandsPutTheUsersSettingBack) {
  for (bool firstEndsFirst : {true, false}) {
    SCOPED_TRACE(firstEndsFirst ? "the first ends first" : "the second ends first");
    m_setting.iMinAnimate = 1;
    m_setting.calls.clear();
    NoAnimationRun first;
    NoAnimationRun second;
    first.Start();
    ASSERT_TRUE(first.WaitBegun());
    second.Start();
    ASSERT_TRUE(second.WaitBegun());
    EXPECT_EQ(m_setting.iMinAnimate, 0);
    ASSERT_TRUE((firstEndsFirst ? first : second).Finish());
    EXPECT_EQ(m_setting.iMinAnimate, 0) << "one command still runs";
    ASSERT_TRUE((firstEndsFirst ? second : first).Finish());
    EXPECT_EQ(m_setting.iMinAnimate, 1);
    EXPECT_EQ(m_setting.calls, (std::vector<std::string>{"get", "set 0", "set 1"}));
  }
}

// A user who has the animation off keeps it off.
TEST_F(NoAnimationTest, AUserWithoutAnimationKeepsItOff) {
  m_setting.iMinAnimate = 0;
  NoAnimationRun run;
  run.Start();
  ASSERT_TRUE(run.WaitBegun());
  ASSERT_TRUE(run.Finish());
  EXPECT_EQ(m_setting.iMinAnimate, 0);
  EXPECT_EQ(m_setting.calls, (std::vector<std::string>{"get", "set 0", "set 0"}));
}
