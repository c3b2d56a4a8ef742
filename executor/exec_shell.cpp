// Windows Shell actions: start a program (or bring its running copy to the front), open a
// folder, open a document. All three hand the work to the shell's "open".
//
// The executor takes shell32 only while an action runs: each operation loads it, takes
// what it needs and frees it again before it returns. The shell's ShellExecuteExA does the
// opening, finished before the operation's thread ends.
#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdint>
#include <cstring>
#include <string_view>

#include "actions/tools.h"
#include "exec_common.h"
#include "execute.h"
#include "actions/tools_handle.h"
#include "store/actiondata.h"
#include "store/textutil.h"

namespace {

// Ctrl+Alt+Shift+F24 in the form of WM_SETHOTKEY: the key in the low byte, HOTKEYF_SHIFT |
// HOTKEYF_CONTROL | HOTKEYF_ALT in the high byte. Nobody presses F24 by hand.
constexpr WPARAM kActivationHotKey = 0x0787;

// The settings program stores at most 1285 characters: a location of up to 260 (with its
// quotes), a space and up to 1024 of arguments, so the arguments buffer holds 1024
// characters and the terminator.
constexpr std::size_t kArgumentsRoom = kArgumentsBufferSize + 1;
// Room for a stored location or folder with its quotes, before they are removed.
constexpr std::size_t kQuotedRoom = kMaxCommandLine + 2;

constexpr INT ShowCommandOf(std::uint32_t dwFlags) noexcept {
  switch (RunMode(dwFlags)) {
    case kRunMinimized:
      return SW_SHOWMINNOACTIVE;  // started without taking the focus
    case kRunMaximized:
      return SW_SHOWMAXIMIZED;
    default:
      return SW_SHOWNORMAL;  // also for the value 3, which the settings program never writes
  }
}
static_assert(ShowCommandOf(0) == 1 && ShowCommandOf(1) == 7 && ShowCommandOf(2) == 3 && ShowCommandOf(3) == 1);

// The texts of a block in the executor's zero-padded copy: each one is terminated inside
// the copy, and the next one starts behind its terminator.
struct ActionTexts {
  std::uint32_t dwFlags = 0;
  const char* lpszFirst = nullptr;
  const char* lpszSecond = nullptr;
};

ActionTexts ReadActionTexts(LPCVOID lpActionData) noexcept {
  ActionTexts texts;
  const auto* bytes = static_cast<const char*>(lpActionData);
  std::memcpy(&texts.dwFlags, bytes, sizeof texts.dwFlags);
  texts.lpszFirst = bytes + sizeof texts.dwFlags;
  texts.lpszSecond = texts.lpszFirst + std::strlen(texts.lpszFirst) + 1;
  return texts;
}

// Copies a stored location or folder into a path buffer without its enclosing quotes.
// false when what remains does not fit: such a text cannot name anything that exists,
// and a cut one would name something else.
bool CopyUnquoted(char (&szPath)[MAX_PATH], std::string_view text) noexcept {
  char szWork[kQuotedRoom];
  szPath[0] = '\0';
  if (!SafeCopy(szWork, text)) return false;
  RemoveQuotes(szWork);
  return SafeCopy(szPath, szWork);
}

// One action's use of the shell: shell32 for the run, and the single-threaded apartment that
// the shell's extensions and verb handlers need on the calling thread. The apartment is
// entered after shell32 is loaded and left before it goes (members are destroyed in reverse),
// so objects the shell made in it are released while their code is still there.
class ShellSession {
 public:
  ShellSession() noexcept : m_hShell(LoadSystemLibrary("shell32.dll")) {}
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  [[nodiscard]] HMODULE Shell() const noexcept { return m_hShell.Get(); }

 private:
  UniqueLibrary m_hShell;
  ShellApartment m_apartment;
};

using ShellExecuteExFn = BOOL(WINAPI*)(SHELLEXECUTEINFOA*);
using FindExecutableFn = HINSTANCE(WINAPI*)(LPCSTR, LPCSTR, LPSTR);
using CreateSnapshotFn = HANDLE(WINAPI*)(DWORD, DWORD);
using ModuleWalkFn = BOOL(WINAPI*)(HANDLE, LPMODULEENTRY32);

// "open" through the shell. The action's thread ends as soon as this returns, so the shell
// must finish its work first (a document opened by DDE would otherwise be lost with the
// thread); no error box, like ShellExecute.
void ShellOpen(ShellExecuteExFn pfnShellExecuteEx, LPCSTR lpszFile, LPCSTR lpszParameters, LPCSTR lpszDirectory,
               INT nShow) noexcept {
  SHELLEXECUTEINFOA sei{};
  sei.cbSize = sizeof sei;
  sei.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  sei.lpVerb = "open";
  sei.lpFile = lpszFile;
  sei.lpParameters = lpszParameters;
  sei.lpDirectory = lpszDirectory;
  sei.nShow = nShow;
  (void)pfnShellExecuteEx(&sei);
}

// One run's search for a running copy.
struct FIND_RUNNING_COPY {
  char szShortPath[MAX_PATH];
  HWND hwndFound;
};

// A 64-bit executor sees only the 64-bit modules of a 32-bit program unless it asks for
// the 32-bit ones too. A process that is loading or unloading a module at that moment
// makes the snapshot fail with ERROR_BAD_LENGTH; trying again then succeeds.
HANDLE TakeModuleSnapshot(CreateSnapshotFn pfnSnapshot, DWORD dwProcessId) noexcept {
#if defined(_WIN64)
  constexpr DWORD dwFlags = TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32;
#else
  constexpr DWORD dwFlags = TH32CS_SNAPMODULE;
#endif
  constexpr int kTries = 4;
  HANDLE hSnapshot = INVALID_HANDLE_VALUE;
  for (int i = 0; i < kTries; ++i) {
    hSnapshot = pfnSnapshot(dwFlags, dwProcessId);
    if (hSnapshot != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_BAD_LENGTH) break;
  }
  return hSnapshot;
}

BOOL CALLBACK FindRunningCopyProc(HWND hwnd, LPARAM lParam) {
  auto* lpContext = reinterpret_cast<FIND_RUNNING_COPY*>(lParam);
  if (!::IsWindowVisible(hwnd)) return TRUE;

  HMODULE hKernel = ::GetModuleHandleA("kernel32.dll");
  if (hKernel == nullptr) return TRUE;
  auto pfnSnapshot = GetLibraryFunction<CreateSnapshotFn>(hKernel, "CreateToolhelp32Snapshot");
  auto pfnFirst = GetLibraryFunction<ModuleWalkFn>(hKernel, "Module32First");
  auto pfnNext = GetLibraryFunction<ModuleWalkFn>(hKernel, "Module32Next");
  // Without the tool help functions no window ever matches: a new copy is started.
  if (pfnSnapshot == nullptr || pfnFirst == nullptr || pfnNext == nullptr) return TRUE;

  DWORD dwProcessId = 0;
  ::GetWindowThreadProcessId(hwnd, &dwProcessId);
  UniqueFile snapshot(TakeModuleSnapshot(pfnSnapshot, dwProcessId));
  if (!snapshot) return TRUE;

  MODULEENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  // Any module of the process counts, not only its main program file.
  for (BOOL bMore = pfnFirst(snapshot.Get(), &entry); bMore; bMore = pfnNext(snapshot.Get(), &entry)) {
    entry.szExePath[sizeof entry.szExePath - 1] = '\0';
    char szShort[MAX_PATH];
    const DWORD cch = ::GetShortPathNameA(entry.szExePath, szShort, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH) continue;
    if (::lstrcmpiA(szShort, lpContext->szShortPath) == 0) {
      lpContext->hwndFound = hwnd;
      return FALSE;
    }
  }
  return TRUE;
}

// The top-level visible window of a process that runs the program of `lpszLocation`, or
// null.
HWND FindRunningCopy(FindExecutableFn pfnFindExecutable, LPCSTR lpszLocation) noexcept {
  char szProgram[MAX_PATH] = {};
  if (reinterpret_cast<INT_PTR>(pfnFindExecutable(lpszLocation, nullptr, szProgram)) <= 32) return nullptr;
  szProgram[MAX_PATH - 1] = '\0';
  FIND_RUNNING_COPY context = {};
  const DWORD cch = ::GetShortPathNameA(szProgram, context.szShortPath, MAX_PATH);
  if (cch == 0 || cch >= MAX_PATH) return nullptr;
  ::EnumWindows(FindRunningCopyProc, reinterpret_cast<LPARAM>(&context));
  return context.hwndFound;
}

void PressActivationHotKey() noexcept {
  ::keybd_event(VK_MENU, 0, 0, 0);
  ::keybd_event(VK_CONTROL, 0, 0, 0);
  ::keybd_event(VK_SHIFT, 0, 0, 0);
  ::keybd_event(VK_F24, 0, 0, 0);
  ::keybd_event(VK_F24, 0, KEYEVENTF_KEYUP, 0);
  ::keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  ::keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  ::keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
}

// Brings another program's window to the front. A program may only take the foreground
// from the user by a key the user "pressed", so the window is lent the activation hot key
// and the key is pressed; its own hot key is given back afterwards.
//
// The window belongs to another program, which may hang: every message to it has a time
// limit, and a copy that does not answer is left alone.
void BringToFront(HWND hwnd) noexcept {
  constexpr UINT kAnswerTimeoutMs = 1000;
  constexpr UINT kFlags = SMTO_ABORTIFHUNG | SMTO_BLOCK;
  DWORD_PTR dwFormerHotKey = 0;
  if (::SendMessageTimeoutA(hwnd, WM_GETHOTKEY, 0, 0, kFlags, kAnswerTimeoutMs, &dwFormerHotKey) == 0) return;
  DWORD_PTR dwIgnored = 0;
  if (::SendMessageTimeoutA(hwnd, WM_SETHOTKEY, kActivationHotKey, 0, kFlags, kAnswerTimeoutMs, &dwIgnored) == 0) {
    return;
  }
  PressActivationHotKey();
  (void)::SendMessageTimeoutA(hwnd, WM_SETHOTKEY, static_cast<WPARAM>(dwFormerHotKey), 0, kFlags, kAnswerTimeoutMs,
                              &dwIgnored);

  // Some systems (Wine among them) never activate a window by its hot key. The key
  // strokes are handled asynchronously, so give them a moment before helping out.
  for (int i = 0; i < 20 && ::GetForegroundWindow() != hwnd; ++i) ::Sleep(25);
  if (::GetForegroundWindow() == hwnd) return;
  if (::IsIconic(hwnd)) ::ShowWindow(hwnd, SW_RESTORE);
  ::SetForegroundWindow(hwnd);
}

}  // namespace

DWORD WINAPI StartProgram_Execute(LPVOID lpActionData) {
  const ActionTexts texts = ReadActionTexts(lpActionData);
  const std::string_view commandLine(texts.lpszFirst);

  // The arguments begin behind the space that ends the location.
  std::string_view location = commandLine;
  char szArguments[kArgumentsRoom] = {};
  if (const char* lpszArgs = FindCommandLineArgs(texts.lpszFirst)) {
    const auto offset = static_cast<std::size_t>(lpszArgs - texts.lpszFirst);
    location = commandLine.substr(0, offset - 1);
    // Arguments that do not fit are refused: the program would get only part of them.
    if (!SafeCopy(szArguments, commandLine.substr(offset))) return 1;
  }
  char szLocation[MAX_PATH];
  if (!CopyUnquoted(szLocation, location)) return 1;

  const ShellSession session;
  if (session.Shell() == nullptr) return 1;
  auto pfnShellExecuteEx = GetLibraryFunction<ShellExecuteExFn>(session.Shell(), "ShellExecuteExA");
  auto pfnFindExecutable = GetLibraryFunction<FindExecutableFn>(session.Shell(), "FindExecutableA");
  if (pfnShellExecuteEx == nullptr || pfnFindExecutable == nullptr) return 1;

  if ((texts.dwFlags & kStartProgramAlwaysNew) == 0) {
    if (HWND hwnd = FindRunningCopy(pfnFindExecutable, szLocation)) {
      if (hwnd == ::GetForegroundWindow()) return 0;
      BringToFront(hwnd);
      return 1;
    }
  }

  char szFolder[MAX_PATH];
  const bool bHasStartIn = CopyUnquoted(szFolder, texts.lpszSecond) && szFolder[0] != '\0';
  const DWORD dwAttributes = bHasStartIn ? ::GetFileAttributesA(szFolder) : INVALID_FILE_ATTRIBUTES;
  if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    // The program's own folder; a bare program name has none, and the shell then starts
    // it in the executor's current folder.
    SafeCopy(szFolder, szLocation);
    RemoveFileName(szFolder);
  }
  ShellOpen(pfnShellExecuteEx, szLocation, szArguments, szFolder[0] != '\0' ? szFolder : nullptr,
            ShowCommandOf(texts.dwFlags));
  return 1;
}

DWORD WINAPI OpenFolder_Execute(LPVOID lpActionData) {
  const ActionTexts texts = ReadActionTexts(lpActionData);
  char szFolder[MAX_PATH];
  if (!CopyUnquoted(szFolder, texts.lpszFirst)) return 1;

  const ShellSession session;
  if (session.Shell() == nullptr) return 1;
  auto pfnShellExecuteEx = GetLibraryFunction<ShellExecuteExFn>(session.Shell(), "ShellExecuteExA");
  if (pfnShellExecuteEx == nullptr) return 1;
  ShellOpen(pfnShellExecuteEx, szFolder, nullptr, nullptr, ShowCommandOf(texts.dwFlags));
  return 1;
}

DWORD WINAPI OpenDoc_Execute(LPVOID lpActionData) {
  const ActionTexts texts = ReadActionTexts(lpActionData);
  char szDocument[MAX_PATH];
  if (!CopyUnquoted(szDocument, texts.lpszFirst)) return 1;
  // The start-in folder goes to the shell as given; one too long for any folder is
  // handed over as the empty text.
  char szStartIn[MAX_PATH];
  if (!CopyUnquoted(szStartIn, texts.lpszSecond)) szStartIn[0] = '\0';

  const ShellSession session;
  if (session.Shell() == nullptr) return 1;
  auto pfnShellExecuteEx = GetLibraryFunction<ShellExecuteExFn>(session.Shell(), "ShellExecuteExA");
  if (pfnShellExecuteEx == nullptr) return 1;
  ShellOpen(pfnShellExecuteEx, szDocument, nullptr, szStartIn, ShowCommandOf(texts.dwFlags));
  return 1;
}
