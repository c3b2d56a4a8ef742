// A program that records how it was started, for the end-to-end tests.
//
// Every start appends one block to its log file:
//   [start]
//   pid=<process id>
//   exe=<module path>
//   cmdline=<GetCommandLineA>
//   cwd=<current folder>
//   startflags=<STARTUPINFO.dwFlags, hex>
//   show=<STARTUPINFO.wShowWindow, decimal>
//   [end]
// The log is the file named by the environment variable TAVRIN_RECORDER_LOG, or else the
// module's own path with ".log" in place of ".exe" (so a copy named tavrin.exe writes
// tavrin.log beside itself).
//
// Options, anywhere in the command line (they stay in the recorded command line):
//   --rec-window          keep a visible top-level window of class "TavrinRecorder" open
//   --rec-hidden          keep a window open, but never show it
//   --rec-title=<text>    the window's title (up to the next space); default "Recorder <pid>"
//   --rec-hotkey=<hex>    the hot key the window starts with (as WM_SETHOTKEY takes it)
//   --rec-hang=<name>     once the window is shown, stop answering messages (a hung program)
//                         until the named event is set
// The window logs, one line each:
//   sethotkey pid=<pid> value=0x<wParam, 4 hex digits>
//   gethotkey pid=<pid> value=0x<the hot key it answered>
// and ends on WM_CLOSE. Without a window option the program ends at once with code 0.
//
// Windows answers WM_GETHOTKEY itself; Wine answers 0, so the window keeps the last value
// it was given and answers that when the system has nothing to say.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char gs_szLogPath[MAX_PATH * 2];
WPARAM gs_wHotKey = 0;

void AppendToLog(const char* text, std::size_t length) {
  // Several recorders may write at once: each block goes out in one appending write.
  HANDLE h = ::CreateFileA(gs_szLogPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(h, text, static_cast<DWORD>(length), &written, nullptr);
  ::CloseHandle(h);
}

void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogLine(const char* format, ...) {
  char line[4096];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line - 1, format, args);
  va_end(args);
  if (n < 0) return;
  std::size_t length = static_cast<std::size_t>(n) < sizeof line - 2 ? static_cast<std::size_t>(n) : sizeof line - 2;
  line[length++] = '\n';
  AppendToLog(line, length);
}

void ChooseLogPath() {
  DWORD n = ::GetEnvironmentVariableA("TAVRIN_RECORDER_LOG", gs_szLogPath, sizeof gs_szLogPath);
  if (n > 0 && n < sizeof gs_szLogPath) return;
  n = ::GetModuleFileNameA(nullptr, gs_szLogPath, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) {
    std::snprintf(gs_szLogPath, sizeof gs_szLogPath, "recorder.log");
    return;
  }
  char* dot = std::strrchr(gs_szLogPath, '.');
  char* slash = std::strrchr(gs_szLogPath, '\\');
  if (dot != nullptr && (slash == nullptr || dot > slash)) *dot = '\0';
  std::strncat(gs_szLogPath, ".log", sizeof gs_szLogPath - std::strlen(gs_szLogPath) - 1);
}

void RecordStart() {
  char exe[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, exe, sizeof exe);
  char cwd[MAX_PATH * 2] = {};
  ::GetCurrentDirectoryA(sizeof cwd, cwd);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  ::GetStartupInfoA(&si);
  static char block[8192];
  int n = std::snprintf(block, sizeof block,
                        "[start]\npid=%lu\nexe=%s\ncmdline=%s\ncwd=%s\nstartflags=0x%lx\nshow=%u\n[end]\n",
                        ::GetCurrentProcessId(), exe, ::GetCommandLineA(), cwd, si.dwFlags,
                        static_cast<unsigned>(si.wShowWindow));
  if (n > 0) AppendToLog(block, static_cast<std::size_t>(n) < sizeof block ? static_cast<std::size_t>(n) : sizeof block - 1);
}

// The value of option `name` ("--rec-title="), up to the next space, or null.
const char* FindOption(const char* cmdline, const char* name, char* value, std::size_t size) {
  const char* p = std::strstr(cmdline, name);
  if (p == nullptr) return nullptr;
  p += std::strlen(name);
  std::size_t i = 0;
  while (p[i] != '\0' && p[i] != ' ' && p[i] != '"' && i + 1 < size) {
    value[i] = p[i];
    ++i;
  }
  value[i] = '\0';
  return value;
}

LRESULT CALLBACK RecorderWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETHOTKEY: {
      LogLine("sethotkey pid=%lu value=0x%04x", ::GetCurrentProcessId(), static_cast<unsigned>(wParam));
      gs_wHotKey = wParam;
      LRESULT r = ::DefWindowProcA(hwnd, msg, wParam, lParam);
      return r != 0 ? r : 1;
    }
    case WM_GETHOTKEY: {
      LRESULT r = ::DefWindowProcA(hwnd, msg, wParam, lParam);
      if (r == 0) r = static_cast<LRESULT>(gs_wHotKey);
      LogLine("gethotkey pid=%lu value=0x%04x", ::GetCurrentProcessId(), static_cast<unsigned>(r));
      return r;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      RECT rc;
      ::GetClientRect(hwnd, &rc);
      char text[64];
      int n = std::snprintf(text, sizeof text, "Recorder %lu", ::GetCurrentProcessId());
      ::DrawTextA(dc, text, n, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

int RunWindow(HINSTANCE hInstance, const char* cmdline, bool visible, int nCmdShow) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecorderWndProc;
  wc.hInstance = hInstance;
  wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "TavrinRecorder";
  ::RegisterClassA(&wc);

  char title[256];
  if (FindOption(cmdline, "--rec-title=", title, sizeof title) == nullptr) {
    std::snprintf(title, sizeof title, "Recorder %lu", ::GetCurrentProcessId());
  }
  HWND hwnd = ::CreateWindowExA(0, "TavrinRecorder", title, WS_OVERLAPPEDWINDOW, 100, 100, 320, 200, nullptr,
                                nullptr, hInstance, nullptr);
  if (hwnd == nullptr) return 1;
  char hotkey[32];
  if (FindOption(cmdline, "--rec-hotkey=", hotkey, sizeof hotkey) != nullptr) {
    gs_wHotKey = static_cast<WPARAM>(std::strtoul(hotkey, nullptr, 16));
    ::DefWindowProcA(hwnd, WM_SETHOTKEY, gs_wHotKey, 0);
  }
  // The show command the starter asked for reaches the first ShowWindow as nCmdShow.
  if (visible) ::ShowWindow(hwnd, nCmdShow);
  char hang[128];
  if (FindOption(cmdline, "--rec-hang=", hang, sizeof hang) != nullptr) {
    ::UpdateWindow(hwnd);
    HANDLE hEvent = ::CreateEventA(nullptr, TRUE, FALSE, hang);
    if (hEvent != nullptr) {
      ::WaitForSingleObject(hEvent, INFINITE);
      ::CloseHandle(hEvent);
    }
  }
  MSG m;
  while (::GetMessageA(&m, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&m);
    ::DispatchMessageA(&m);
  }
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow) {
  ChooseLogPath();
  RecordStart();
  const char* cmdline = ::GetCommandLineA();
  if (std::strstr(cmdline, "--rec-window") != nullptr) return RunWindow(hInstance, cmdline, true, nCmdShow);
  if (std::strstr(cmdline, "--rec-hidden") != nullptr) return RunWindow(hInstance, cmdline, false, nCmdShow);
  return 0;
}
