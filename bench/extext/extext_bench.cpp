// Benchmark of the paste and window actions of the real tavrexec.exe under Wine, each next to
// a bare program doing the least the same job needs, in this process:
//   (a) hot key press to text present in an EDIT control, for a 1 KB and a 100,000-character
//       text: tavrexec.exe's Paste Text against a thread started from WM_HOTKEY that saves the
//       clipboard, puts the text there, presses Shift+Insert and puts the clipboard back;
//   (b) hot key press to window state changed, for Maximize and for Dock: tavrexec.exe's
//       Window Sizing and Dock Window against a thread that makes the same call.
// The editor and the window belong to this program, so both runs are timed alike: from
// just before SendInput to the moment the window procedure sees the change.
//
//   extext_bench.exe <folder with tavrexec.exe> [rounds]      default 20
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/data.h"
#include "store/filename.h"

namespace {

// Used for the hot keys in tavrexec.exe's data file and for those registered here. PressHotKey
// holds down exactly these two modifiers, so a change here needs the same change there.
constexpr UINT kMods = MOD_CONTROL | MOD_ALT;
constexpr char kExecutorWindow[] = "{2612899F-4366-4206-9560-7AF745F110B0}";

// Set once in main, before any thread starts. Ms divides by it, so nothing can be converted
// earlier.
LARGE_INTEGER gs_liFrequency;
LONGLONG Now() {
  LARGE_INTEGER li;
  QueryPerformanceCounter(&li);
  return li.QuadPart;
}
// Counter ticks to milliseconds: at 10,000,000 ticks a second, 25,000 ticks give 2.5.
double Ms(LONGLONG ticks) { return 1e3 * static_cast<double>(ticks) / static_cast<double>(gs_liFrequency.QuadPart); }

// ---- the editor and the window, on a thread of their own --------------------------------

HWND gs_hFrame = nullptr, gs_hEdit = nullptr, gs_hTarget = nullptr;
// The measuring thread arms one of these expectations before a press, and the window procedure on
// the UI thread disarms it when it is met. -1 means that no text is awaited, as no text has that
// length.
volatile LONG gs_lExpectedLength = -1;
// Written before gs_hChanged is set and read only after the wait on it has succeeded, so the
// reader gets the time that belongs to the signal.
volatile LONGLONG gs_llChanged = 0;
HANDLE gs_hChanged = nullptr;
// -100000 stands for no awaited position. It lies far outside the places MeasureDock asks for.
volatile LONG gs_lWantX = -100000, gs_lWantY = -100000;
volatile LONG gs_lWantMaximized = 0;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    // A paste may be reported in more than one change, so only the full expected length ends the
    // timing. Clearing the editor gives length 0 and does not match.
    if (GetWindowTextLengthA(gs_hEdit) == gs_lExpectedLength) {
      // The time is taken here and not after the wait, so waking the measuring thread is not
      // counted.
      gs_llChanged = Now();
      gs_lExpectedLength = -1;
      SetEvent(gs_hChanged);
    }
    return 0;
  }
  // Both handles are still null while their windows are being created, so sizes reported that
  // early are passed over.
  if (msg == WM_SIZE && hwnd == gs_hFrame && gs_hEdit != nullptr) {
    MoveWindow(gs_hEdit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SIZE && wParam == SIZE_MAXIMIZED && gs_lWantMaximized) {
    gs_llChanged = Now();
    gs_lWantMaximized = 0;
    SetEvent(gs_hChanged);
  } else if (msg == WM_WINDOWPOSCHANGED) {
    const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
    // With SWP_NOMOVE set, x and y say nothing about a move, so the flag is tested before they are
    // compared.
    if ((wp->flags & SWP_NOMOVE) == 0 && wp->x == gs_lWantX && wp->y == gs_lWantY) {
      gs_llChanged = Now();
      // Disarmed at once, so that a later message with the same position cannot replace the time
      // already taken.
      gs_lWantX = -100000;
      gs_lWantY = -100000;
      SetEvent(gs_hChanged);
    }
  }
  // WM_WINDOWPOSCHANGED has to go on to the default procedure as well, because that is what sends
  // WM_SIZE, on which the maximize timing depends.
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Creates the windows and runs their message loop on one thread, since a window's messages are
// delivered to the thread that created it. The parameter is the event that tells main the handles
// can be used.
DWORD WINAPI UiThread(LPVOID lpReady) {
  WNDCLASSA wc = {};
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = "TavrinBenchEditor";
  RegisterClassA(&wc);
  wc.lpfnWndProc = TargetProc;
  wc.lpszClassName = "TavrinBenchTarget";
  RegisterClassA(&wc);
  gs_hFrame = CreateWindowExA(0, "TavrinBenchEditor", "Bench Editor", WS_OVERLAPPEDWINDOW, 50, 50, 500, 300, nullptr,
                              nullptr, wc.hInstance, nullptr);
  // No word wrap: Wine's edit control takes longer than the ten seconds a press is given to wrap
  // 100,000 pasted characters, for both programs alike.
  gs_hEdit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, 0, 0, 480, 260,
                             gs_hFrame, nullptr, wc.hInstance, nullptr);
  // Zero lifts the edit control's default limit of roughly 32,000 characters. With that limit the
  // 100,000-character paste would be cut short and its expected length never reached.
  SendMessageA(gs_hEdit, EM_SETLIMITTEXT, 0, 0);
  gs_hTarget = CreateWindowExA(0, "TavrinBenchTarget", "Bench Target", WS_OVERLAPPEDWINDOW, 200, 150, 400, 300, nullptr,
                               nullptr, wc.hInstance, nullptr);
  SetEvent(static_cast<HANDLE>(lpReady));
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // Activate's request: wParam is the window to bring forward, lParam the one to get the focus.
    // It is posted to the thread and has no window, so DispatchMessageA would drop it. SetFocus
    // works only on windows of the calling thread, which is why the request comes here.
    if (msg.message == WM_APP) {
      SetForegroundWindow(reinterpret_cast<HWND>(msg.wParam));
      SetFocus(reinterpret_cast<HWND>(msg.lParam));
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

DWORD gs_dwUiThread = 0;
// Brings a window to the front from the measuring thread by asking the UI thread, again every 10
// ms for up to 200 tries, about 2 seconds. It returns even if the window never got there; the
// press that follows may then count as lost.
void Activate(HWND hwnd, HWND hFocus) {
  ShowWindow(hwnd, SW_SHOWNORMAL);
  for (int i = 0; i < 200 && GetForegroundWindow() != hwnd; ++i) {
    PostThreadMessageA(gs_dwUiThread, WM_APP, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(hFocus));
    Sleep(10);
  }
  // Posted once more because the loop posts nothing when the window is already in front, and the
  // focus must still be set. The pause below gives the UI thread time to act on it.
  PostThreadMessageA(gs_dwUiThread, WM_APP, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(hFocus));
  Sleep(50);
}

// ---- the bare program: a window whose hot keys start a thread that does the job -------

enum BareJob { kBarePaste1K = 1, kBarePaste100K, kBareMaximize, kBareDockTopLeft, kBareDockBottomRight };
// Filled in main before the bare thread starts and left alone after that, as the paste threads
// read them through plain pointers.
std::string gs_text1K, gs_text100K;

void KeyInput(INPUT* in, WORD vk, DWORD flags) {
  *in = {};
  in->type = INPUT_KEYBOARD;
  in->ki.wVk = vk;
  in->ki.dwFlags = flags;
}

DWORD WINAPI BarePaste(LPVOID lpText) {
  const std::string& text = *static_cast<const std::string*>(lpText);
  std::vector<std::pair<UINT, HGLOBAL>> saved;
  while (!OpenClipboard(nullptr)) Sleep(50);
  // The clipboard stays open during the whole enumeration. A format without a handle or with size
  // 0 is skipped and so is not put back later.
  for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
    HANDLE h = GetClipboardData(f);
    const SIZE_T cb = h ? GlobalSize(h) : 0;
    if (cb == 0) continue;
    // A copy of its own is needed because EmptyClipboard frees the blocks that the clipboard
    // holds.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, cb);
    memcpy(GlobalLock(copy), GlobalLock(h), cb);
    GlobalUnlock(copy);
    GlobalUnlock(h);
    saved.emplace_back(f, copy);
  }
  EmptyClipboard();
  // One byte more than the text, for the zero that ends CF_TEXT data. Once SetClipboardData has
  // taken the block it belongs to the system, so it is not freed here.
  HGLOBAL hText = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  memcpy(GlobalLock(hText), text.c_str(), text.size() + 1);
  GlobalUnlock(hText);
  SetClipboardData(CF_TEXT, hText);
  CloseClipboard();
  INPUT in[4];
  KeyInput(&in[0], VK_SHIFT, 0);
  KeyInput(&in[1], VK_INSERT, 0);
  KeyInput(&in[2], VK_INSERT, KEYEVENTF_KEYUP);
  KeyInput(&in[3], VK_SHIFT, KEYEVENTF_KEYUP);
  SendInput(4, in, sizeof(INPUT));
  do {
    // SendInput only queues the keys. The pause comes before the first attempt to open the
    // clipboard, since emptying it at once would take the text away before the editor reads it.
    // While another program has the clipboard open, the loop goes on.
    Sleep(50);
  } while (!OpenClipboard(nullptr));
  EmptyClipboard();
  for (auto& [f, h] : saved) SetClipboardData(f, h);
  CloseClipboard();
  return 0;
}

DWORD WINAPI BareWindow(LPVOID lpJob) {
  const auto job = static_cast<BareJob>(reinterpret_cast<INT_PTR>(lpJob));
  HWND hwnd = GetForegroundWindow();
  if (job == kBareMaximize) {
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else {
    // The work area of the window's own monitor, as the executor docks.
    RECT w;
    GetWindowRect(hwnd, &w);
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi);
    const RECT& a = mi.rcWork;
    const int x = job == kBareDockTopLeft ? a.left : a.right - (w.right - w.left);
    const int y = job == kBareDockTopLeft ? a.top : a.bottom - (w.bottom - w.top);
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  return 0;
}

LRESULT CALLBACK BareProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_HOTKEY) {
    HANDLE h = nullptr;
    // wParam is the number given to RegisterHotKey, which is a BareJob value. Each job gets a new
    // thread, so the sleeps in BarePaste do not hold up this message loop.
    if (wParam == kBarePaste1K) h = CreateThread(nullptr, 0, BarePaste, &gs_text1K, 0, nullptr);
    else if (wParam == kBarePaste100K) h = CreateThread(nullptr, 0, BarePaste, &gs_text100K, 0, nullptr);
    else h = CreateThread(nullptr, 0, BareWindow, reinterpret_cast<LPVOID>(static_cast<INT_PTR>(wParam)), 0, nullptr);
    // Closing the handle does not stop the thread; it only gives up a reference nobody needs.
    if (h) CloseHandle(h);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

DWORD WINAPI BareThread(LPVOID lpReady) {
  WNDCLASSA wc = {};
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpfnWndProc = BareProc;
  wc.lpszClassName = "TavrinBenchBare";
  RegisterClassA(&wc);
  // A message-only window is enough, as it exists just to receive WM_HOTKEY.
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  // F7 to F11 here, because tavrexec.exe runs at the same time with F2 to F6 and the same
  // modifiers, and a combination can be registered only once. The calls in main pair the keys job
  // by job.
  RegisterHotKey(hwnd, kBarePaste1K, kMods, VK_F7);
  RegisterHotKey(hwnd, kBarePaste100K, kMods, VK_F8);
  RegisterHotKey(hwnd, kBareMaximize, kMods, VK_F9);
  RegisterHotKey(hwnd, kBareDockTopLeft, kMods, VK_F10);
  RegisterHotKey(hwnd, kBareDockBottomRight, kMods, VK_F11);
  // Signalled after the hot keys are registered, so that no press is sent before they can be
  // answered.
  SetEvent(static_cast<HANDLE>(lpReady));
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}

// ---- measuring ---------------------------------------------------------------------

void PressHotKey(UINT vk) {
  INPUT in[6];
  KeyInput(&in[0], VK_CONTROL, 0);
  KeyInput(&in[1], VK_MENU, 0);
  KeyInput(&in[2], static_cast<WORD>(vk), 0);
  KeyInput(&in[3], static_cast<WORD>(vk), KEYEVENTF_KEYUP);
  KeyInput(&in[4], VK_MENU, KEYEVENTF_KEYUP);
  KeyInput(&in[5], VK_CONTROL, KEYEVENTF_KEYUP);
  SendInput(6, in, sizeof(INPUT));
}

// Press to change, in milliseconds, or -1 when nothing changed within 10 s.
double TimePress(UINT vk) {
  // The event is a manual-reset one, and a change that came after an earlier press had timed out
  // may have left it set. The caller must have armed its expectation before this call.
  ResetEvent(gs_hChanged);
  const LONGLONG llStart = Now();
  PressHotKey(vk);
  if (WaitForSingleObject(gs_hChanged, 10000) != WAIT_OBJECT_0) return -1;
  return Ms(gs_llChanged - llStart);
}

void PutOnClipboard(const char* lpszText) {
  while (!OpenClipboard(nullptr)) Sleep(5);
  EmptyClipboard();
  const std::size_t cb = std::strlen(lpszText) + 1;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, cb);
  memcpy(GlobalLock(h), lpszText, cb);
  GlobalUnlock(h);
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
}

// Also false when the clipboard is busy or holds no text, so callers poll it instead of taking one
// answer as final.
bool ClipboardHolds(const char* lpszText) {
  if (!OpenClipboard(nullptr)) return false;
  HANDLE h = GetClipboardData(CF_TEXT);
  const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  const bool same = p != nullptr && std::strcmp(p, lpszText) == 0;
  if (p) GlobalUnlock(h);
  CloseClipboard();
  return same;
}

struct Figures {
  double median = 0, mean = 0, min = 0;
  int failures = 0;
};
// Takes the times by value because it sorts them. With no times at all the figures stay 0 and only
// the failures count, which also avoids dividing by zero.
Figures Summarize(std::vector<double> v, int failures) {
  Figures f;
  f.failures = failures;
  if (v.empty()) return f;
  std::sort(v.begin(), v.end());
  // For an even count this is the upper of the two middle values: of 20 times, the 11th smallest.
  f.median = v[v.size() / 2];
  f.min = v.front();
  for (double x : v) f.mean += x;
  f.mean /= static_cast<double>(v.size());
  return f;
}

Figures MeasurePaste(UINT vk, const std::string& text, int rounds) {
  std::vector<double> times;
  int failures = 0;
  for (int i = 0; i < rounds; ++i) {
    SendMessageA(gs_hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    // A known text that both programs have to put back after pasting; the end of the round waits
    // for it.
    PutOnClipboard("before");
    Activate(gs_hFrame, gs_hEdit);
    // Armed after the editor has been cleared and just before the press, so that the preparation
    // cannot end the timing.
    gs_lExpectedLength = static_cast<LONG>(text.size());
    const double ms = TimePress(vk);
    if (ms < 0) ++failures; else times.push_back(ms);
    // The text arrives before the program has restored the clipboard. Waiting here, for up to 500
    // tries of 10 ms, keeps a late restore from overwriting what the next round puts there.
    for (int j = 0; j < 500 && !ClipboardHolds("before"); ++j) Sleep(10);
  }
  return Summarize(times, failures);
}

Figures MeasureMaximize(UINT vk, int rounds) {
  std::vector<double> times;
  int failures = 0;
  for (int i = 0; i < rounds; ++i) {
    // A window that is already maximized would not report the change again, so each round starts
    // from the normal size.
    ShowWindow(gs_hTarget, SW_RESTORE);
    for (int j = 0; j < 200 && IsZoomed(gs_hTarget); ++j) Sleep(5);
    Activate(gs_hTarget, gs_hTarget);
    gs_lWantMaximized = 1;
    const double ms = TimePress(vk);
    if (ms < 0) ++failures; else times.push_back(ms);
  }
  ShowWindow(gs_hTarget, SW_RESTORE);
  return Summarize(times, failures);
}

Figures MeasureDock(UINT vkTopLeft, UINT vkBottomRight, int rounds) {
  std::vector<double> times;
  int failures = 0;
  MONITORINFO mi = {};
  mi.cbSize = sizeof mi;
  GetMonitorInfoA(MonitorFromWindow(gs_hTarget, MONITOR_DEFAULTTONEAREST), &mi);
  const RECT a = mi.rcWork;
  Activate(gs_hTarget, gs_hTarget);
  for (int i = 0; i < rounds; ++i) {
    RECT w;
    GetWindowRect(gs_hTarget, &w);
    const bool toTopLeft = i % 2 == 0;
    gs_lWantX = toTopLeft ? a.left : a.right - (w.right - w.left);
    gs_lWantY = toTopLeft ? a.top : a.bottom - (w.bottom - w.top);
    if (w.left == gs_lWantX && w.top == gs_lWantY) SetWindowPos(gs_hTarget, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const double ms = TimePress(toTopLeft ? vkTopLeft : vkBottomRight);
    if (ms < 0) ++failures; else times.push_back(ms);
  }
  return Summarize(times, failures);
}

// A ratio above 1 means that tavrexec.exe took longer. It is printed as 0 when the bare program
// has no median to divide by.
void Report(const char* name, const Figures& product, const Figures& bare) {
  std::printf("%-34s tavrexec median %8.2f ms (mean %8.2f, min %8.2f, %d lost) | bare median %8.2f ms (mean %8.2f, min %8.2f, %d lost) | ratio %.2fx\n",
              name, product.median, product.mean, product.min, product.failures, bare.median, bare.mean, bare.min,
              bare.failures, bare.median > 0 ? product.median / bare.median : 0.0);
}

// One record as it stands in the data file: the fixed part, then the action data directly behind
// it. dwActionDataSize must match the bytes appended, since it states where the record ends.
std::vector<std::uint8_t> RecordBytes(const char* name, UINT vk, const Guid& type, const std::vector<std::uint8_t>& data) {
  HOTKEY_RECORD r{};
  // One byte less than the field, so the zero from the initialization still ends a name that is
  // too long.
  std::strncpy(r.szDescription, name, sizeof r.szDescription - 1);
  r.bEnabled = 1;
  r.iIconIndex = -101;
  r.uModifiers = kMods;
  r.uVirtualKey = vk;
  r.guidActionType = type;
  r.dwActionDataSize = static_cast<std::uint32_t>(data.size());
  std::vector<std::uint8_t> bytes(sizeof r);
  std::memcpy(bytes.data(), &r, sizeof r);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: extext_bench <folder with tavrexec.exe> [rounds]\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "\\";
  // Text that is not a number gives 0 and is raised to one round.
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  QueryPerformanceFrequency(&gs_liFrequency);
  gs_hChanged = CreateEventA(nullptr, TRUE, FALSE, nullptr);

  // Whole words are added until the size is reached, then the excess is cut: ten words of 6
  // characters, ninety of 7 and 42 of 8 make 1026, of which 1024 stay.
  for (int i = 0; gs_text1K.size() < 1024; ++i) gs_text1K += "word" + std::to_string(i) + " ";
  gs_text1K.resize(1024);
  for (int i = 0; gs_text100K.size() < 100000; ++i) gs_text100K += "word" + std::to_string(i) + " ";
  gs_text100K.resize(100000);

  // The data file of tavrexec.exe: the same jobs on Ctrl+Alt+F2 to F6.
  DATAFILE_HEADER header = MakeEmptyHeader();
  // Room for the header, which is copied in last because its record count and file size are known
  // only once the records have been added.
  std::vector<std::uint8_t> file(sizeof header);
  const std::vector<std::uint8_t> records[] = {
      RecordBytes("paste 1K", VK_F2, GUID_PASTETEXT, EncodePasteText(gs_text1K)),
      RecordBytes("paste 100K", VK_F3, GUID_PASTETEXT, EncodePasteText(gs_text100K)),
      RecordBytes("maximize", VK_F4, GUID_WINDOWSIZING, EncodeActionValue(1)),
      RecordBytes("dock top left", VK_F5, GUID_DOCKWINDOW, EncodeActionValue(0)),
      RecordBytes("dock bottom right", VK_F6, GUID_DOCKWINDOW, EncodeActionValue(3)),
  };
  for (const auto& r : records) file.insert(file.end(), r.begin(), r.end());
  header.dwNumberOfRecords = static_cast<std::uint32_t>(std::size(records));
  header.dwFileSize = static_cast<std::uint32_t>(file.size());
  std::memcpy(file.data(), &header, sizeof header);
  char szUser[256] = {};
  DWORD cch = sizeof szUser;
  GetUserNameA(szUser, &cch);
  char szDataFile[MAX_PATH];
  if (!MakeDataFilePath((folder + "tavrexec.exe").c_str(), szUser, szDataFile, sizeof szDataFile)) return 1;
  // Replaces a data file already at that path. Share mode 0 shuts other programs out while the
  // handle is open, so it is closed before tavrexec.exe is started.
  HANDLE hFile = CreateFileA(szDataFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(hFile, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
  CloseHandle(hFile);

  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // Quoted because the folder may contain spaces, and kept in a string of its own because
  // CreateProcessA takes a writable command line.
  std::string cmd = "\"" + folder + "tavrexec.exe\"";
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
    std::fprintf(stderr, "tavrexec.exe did not start\n");
    return 1;
  }
  HWND hExecutor = nullptr;
  // Waits up to about 10 seconds for the window. If it never shows up the run goes on with a null
  // handle, which the shutdown at the end checks for.
  for (int i = 0; i < 1000 && hExecutor == nullptr; ++i) {
    hExecutor = FindWindowA(kExecutorWindow, kExecutorWindow);
    Sleep(10);
  }
  Sleep(500);

  // An auto-reset event: the first wait clears it, so the same event can serve the second thread.
  HANDLE hReady = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  // CreateThread stores the thread's id in gs_dwUiThread, which Activate needs for posting its
  // requests.
  CloseHandle(CreateThread(nullptr, 0, UiThread, hReady, 0, &gs_dwUiThread));
  WaitForSingleObject(hReady, 10000);
  CloseHandle(CreateThread(nullptr, 0, BareThread, hReady, 0, nullptr));
  WaitForSingleObject(hReady, 10000);

  std::printf("Paste and window actions: press to change, %d rounds each (100,000 characters: %d)\n", rounds,
              std::max(1, rounds / 4));
  // C++ does not fix the order in which arguments are evaluated, so either program may be measured
  // first. One finishes all its rounds before the other starts.
  Report("paste 1 KB (press to text present)", MeasurePaste(VK_F2, gs_text1K, rounds), MeasurePaste(VK_F7, gs_text1K, rounds));
  // A quarter of the rounds for the long text, but at least one: 20 give 5, and 3 give 1.
  const int longRounds = std::max(1, rounds / 4);
  Report("paste 100,000 characters", MeasurePaste(VK_F3, gs_text100K, longRounds),
         MeasurePaste(VK_F8, gs_text100K, longRounds));
  Report("maximize (press to SIZE_MAXIMIZED)", MeasureMaximize(VK_F4, rounds), MeasureMaximize(VK_F9, rounds));
  Report("dock (press to moved)", MeasureDock(VK_F5, VK_F6, rounds), MeasureDock(VK_F10, VK_F11, rounds));

  // Asks tavrexec.exe to close, with a time limit so that a hanging window cannot block the
  // benchmark. If the process is still running 5 seconds later, it is ended by force.
  if (hExecutor != nullptr) SendMessageTimeoutA(hExecutor, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
  if (WaitForSingleObject(pi.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return 0;
}
