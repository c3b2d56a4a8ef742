// How the settings program (tavrin.exe) and the executor (tavrexec.exe) talk: the messages to
// the executor's hidden window, the message back to the settings window, and the shared
// block in which the executor publishes the state of every shortcut. Both programs include
// this header; nothing in it links to either.
//
// To the executor (its hidden window, found by class name and title kExecutorWindowName).
// 0x8000 to 0x8004 are the first protocol and mean today what they meant then; an older
// settings program that sends them with wParam 0 and waits for each one still works.
//
//   0x8000 WM_TRAYNOTIFY         the tray icon's callback (from the shell, not the settings program)
//   0x8001 WM_DATAFILEUPDATED    reload the data file. Posted by the settings program once the
//                                change is on disk; reloads waiting in the queue are taken as one.
//                                Only the registrations of shortcuts whose keys or state changed
//                                are touched. While the shortcuts are suspended the file is read
//                                again (the states follow it) but no key is registered.
//   0x8002 WM_REGISTERHOTKEYS    end the settings program's suspension (the Keys page is done);
//                                the file is read again and every key registered, unless the user
//                                suspended the shortcuts from the tray. Nothing when not suspended.
//   0x8003 WM_UNREGISTERHOTKEYS  suspend every hot key for the settings program (its Keys page
//                                captures a combination). wParam: a window of the sending process
//                                (0 from an older settings program: the settings window's process
//                                is taken when there is one). The suspension lasts until
//                                WM_REGISTERHOTKEYS or until that process ends, whichever comes first.
//   0x8004 WM_TRAYICONCHANGED    read "IsTrayIconVisible" again and show or hide the tray icon.
//   0x8005 WM_EXECUTORSYNC       new, sent: handle the reload requests already posted, then answer
//                                kExecutorSyncAnswer. A sender that gets this answer knows that the
//                                executor holds the keys of the file as it was when the message was
//                                sent; an older executor answers 0.
//   0x8006 WM_TESTHOTKEY         new, sent: wParam modifiers (MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4,
//                                MOD_WIN 8), lParam virtual key. Answers kHotKeyFree when a shortcut
//                                could have this combination (no other program and not the system
//                                holds it; the executor's own registrations do not count), and
//                                kHotKeyTaken when it is held elsewhere. An older executor answers 0:
//                                the settings program then suspends, tries and resumes as before.
//   0x8007                       the executor's own: the process that suspended the shortcuts has
//                                ended (posted from a thread pool wait). Harmless from anyone else.
//
// Every message but the posted reload is sent with SendMessageTimeout (SMTO_ABORTIFHUNG, about
// two seconds): a busy or hung executor never freezes the settings window. A request lost that
// way is not repeated; the change it announced is on disk and the next reload takes it.
//
// To the settings program (its main window, class "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}"):
//   the registered window message kStatesChangedMessageName, posted by the executor whenever
//   the published states change (after a load, reload, suspension, resume, retry or check, and
//   when it ends). wParam: the block's sequence number. The settings program reads the block.
//
// The shared block. A named file mapping kStatesMappingName (read-only for the settings
// program) holds EXECUTOR_STATES_HEADER; the states themselves, one EXECUTOR_RECORD_STATE per
// record number of the data file, lie in a second mapping named kStatesMappingName + "." +
// the header's dwGeneration in decimal, made anew (with a new generation) when a longer file
// needs more room. The writer makes lSequence odd before it changes anything and even again
// afterwards; a reader copies what it needs and takes it only when lSequence was even and the
// same before and after. Everything in the block comes from another process: a reader checks
// the signature, the sizes and every count against the mapping it has before it uses them.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

inline constexpr char kExecutorWindowName[] = "{2612899F-4366-4206-9560-7AF745F110B0}";

inline constexpr UINT WM_TRAYNOTIFY = WM_APP + 0;
inline constexpr UINT WM_DATAFILEUPDATED = WM_APP + 1;
inline constexpr UINT WM_REGISTERHOTKEYS = WM_APP + 2;
inline constexpr UINT WM_UNREGISTERHOTKEYS = WM_APP + 3;
inline constexpr UINT WM_TRAYICONCHANGED = WM_APP + 4;
inline constexpr UINT WM_EXECUTORSYNC = WM_APP + 5;
inline constexpr UINT WM_TESTHOTKEY = WM_APP + 6;
inline constexpr UINT WM_SUSPENDERENDED = WM_APP + 7;
static_assert(WM_TRAYNOTIFY == 0x8000 && WM_TRAYICONCHANGED == 0x8004 && WM_TESTHOTKEY == 0x8006);

inline constexpr LRESULT kExecutorSyncAnswer = 0x54565253;  // "SRVT"
inline constexpr LRESULT kHotKeyFree = 1;
inline constexpr LRESULT kHotKeyTaken = 2;

// How long the settings program waits for the executor to take one message.
inline constexpr UINT kExecutorMessageTimeoutMs = 2000;

inline constexpr char kStatesChangedMessageName[] = "Tavrin.ShortcutStatesChanged";
inline constexpr char kStatesMappingName[] = "Local\\{2612899F-4366-4206-9560-7AF745F110B0}.States";

// The settings program's main window, to which the executor posts the news.
inline constexpr char kSettingsWindowClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
inline constexpr char kSettingsWindowTitle[] = "Tavrin";

// What one shortcut is to the executor.
enum SHORTCUT_STATUS : std::uint8_t {
  kStatusUnknown = 0,    // no word from the executor about this record
  kStatusActive = 1,     // its hot key is registered
  kStatusOff = 2,        // switched off (bEnabled 0)
  kStatusKeyInUse = 3,   // the system refused the key; dwDetail: the error (1409: held elsewhere)
  kStatusSameKeys = 4,   // an earlier record holds the same keys; dwDetail: that record's number
  kStatusNoKey = 5,      // no virtual key
  kStatusSuspended = 6,  // the user's tray switch or the Keys page holds every key back
};

// The states of records that should work and do not.
[[nodiscard]] constexpr bool IsNotWorkingStatus(std::uint8_t bStatus) noexcept {
  return bStatus == kStatusKeyInUse || bStatus == kStatusSameKeys;
}

inline constexpr std::uint32_t kStatesUserSuspended = 1;      // dwFlags: the tray's "Suspend Shortcuts"
inline constexpr std::uint32_t kStatesSettingsSuspended = 2;  // dwFlags: the Keys page's suspension
inline constexpr std::uint32_t kStatesRunning = 4;            // dwFlags: cleared when the executor ends

inline constexpr char kStatesSignature[8] = {'T', 'V', 'R', 'S', 'T', 'A', 'T', '1'};

#pragma pack(push, 1)
struct EXECUTOR_STATES_HEADER {
  char abySignature[8];
  std::uint32_t cbHeader;          // sizeof(EXECUTOR_STATES_HEADER)
  volatile LONG lSequence;         // odd while the executor writes
  std::uint32_t dwProcessId;       // the executor's
  std::uint32_t dwFlags;           // kStates...
  std::uint32_t dwGeneration;      // names the mapping of the states
  std::uint32_t dwCapacity;        // states that mapping has room for
  std::uint32_t dwNumberOfRecords; // states that are valid (record numbers 0 .. n-1)
  std::uint32_t dwNotWorking;      // records with IsNotWorkingStatus
  std::uint32_t dwFileReads;       // reads of the data file since start (loads and reloads)
  std::uint32_t dwReloads;         // reload requests handled
  std::uint32_t dwUnloads;         // suspensions that unregistered the keys
  std::uint32_t dwRegistrations;   // RegisterHotKey calls since start
  std::uint32_t dwUnregistrations; // UnregisterHotKey calls since start
  char szDataFilePath[MAX_PATH];   // the data file the states are of
};
static_assert(sizeof(EXECUTOR_STATES_HEADER) == 60 + MAX_PATH);
static_assert(offsetof(EXECUTOR_STATES_HEADER, lSequence) == 12);
static_assert(offsetof(EXECUTOR_STATES_HEADER, dwGeneration) == 24);
static_assert(offsetof(EXECUTOR_STATES_HEADER, dwNumberOfRecords) == 32);
static_assert(offsetof(EXECUTOR_STATES_HEADER, dwRegistrations) == 52);
static_assert(offsetof(EXECUTOR_STATES_HEADER, szDataFilePath) == 60);

// The record's keys and switch as the executor read them: a reader whose own record differs
// knows that the executor has not yet read its latest change.
struct EXECUTOR_RECORD_STATE {
  std::uint32_t dwModifiers;
  std::uint16_t wVirtualKey;
  std::uint8_t bStatus;   // SHORTCUT_STATUS
  std::uint8_t bEnabled;  // 0 or 1
  std::uint32_t dwDetail;
};
static_assert(sizeof(EXECUTOR_RECORD_STATE) == 12);
static_assert(offsetof(EXECUTOR_RECORD_STATE, bStatus) == 6);
static_assert(offsetof(EXECUTOR_RECORD_STATE, dwDetail) == 8);
#pragma pack(pop)

// The header's mapping: one page.
inline constexpr DWORD kStatesHeaderMappingSize = 4096;
static_assert(sizeof(EXECUTOR_STATES_HEADER) <= kStatesHeaderMappingSize);
