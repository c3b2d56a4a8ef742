// Benchmark of the executor under Wine, each figure next to a bare program doing the least
// the same job needs:
//   (a) hot key press to operation entry on its thread, over many presses: the executor's
//       dispatch (record lookup, executors table, private action data copy, new thread) on a
//       file of [records] records with the pressed key on the last one, against a window that
//       starts a thread straight from WM_HOTKEY; and the record lookup alone, next to a walk
//       of the file from its start (how a press found its record before the index);
//   (b) a reload of a 10,000-record file: after one record's keys changed (the settings
//       program's usual case) and with nothing changed, against the bare program, a loop that
//       unregisters and registers every hot key again (how a reload worked before), and
//       against the least a reload after one change needs (read the file, walk it, register
//       the one key), with the registration calls each one made;
//   (c) the memory of the real tavrexec.exe holding 10,000 shortcuts, against it holding none.
// (a) and (b) run the executor's own dispatch code (the tavrexec_core library) in this
// process, on a window of the benchmark's own, with a recording operation in the table.
//
//   executor_bench.exe [presses] [records]      defaults 1000 and 10000
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "executor.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/data.h"
#include "store/filename.h"
#include "store/textutil.h"


namespace {

constexpr UINT kMods = MOD_CONTROL | MOD_ALT | MOD_SHIFT;
constexpr UINT kBenchKey = VK_F10;
constexpr UINT kBareKey = VK_F11;

LARGE_INTEGER gs_liFrequency;
volatile LONGLONG gs_llEntered = 0;
HANDLE gs_hEntered = nullptr;

LONGLONG Now() {
  LARGE_INTEGER li;
  QueryPerformanceCounter(&li);
  return li.QuadPart;
}
double Microseconds(LONGLONG ticks) { return 1e6 * static_cast<double>(ticks) / static_cast<double>(gs_liFrequency.QuadPart); }

DWORD WINAPI Entered_Execute(LPVOID) {
  gs_llEntered = Now();
  SetEvent(gs_hEntered);
  return 1;
}

constexpr int kBareId = 0x5000;

LRESULT CALLBACK BenchWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_HOTKEY) {
    if (wParam == kBareId) {
      HANDLE h = CreateThread(nullptr, 0, Entered_Execute, nullptr, 0, nullptr);
      if (h) CloseHandle(h);
    } else {
      ExecuteHotKey(static_cast<std::uint32_t>(wParam), lParam);
    }
    return 0;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

void Press(UINT vk) {
  INPUT in[8] = {};
  const WORD keys[] = {VK_CONTROL, VK_MENU, VK_SHIFT, static_cast<WORD>(vk)};
  for (int i = 0; i < 4; ++i) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = keys[i];
    in[7 - i].type = INPUT_KEYBOARD;
    in[7 - i].ki.wVk = keys[i];
    in[7 - i].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  SendInput(8, in, sizeof(INPUT));
}

// One press; the sample runs from just before SendInput to the entry of the operation on its
// thread. The window thread pumps while it waits.
bool MeasurePress(UINT vk, std::vector<double>* samples) {
  {
    ResetEvent(gs_hEntered);
    const LONGLONG t0 = Now();
    Press(vk);
    for (;;) {
      const DWORD r = MsgWaitForMultipleObjects(1, &gs_hEntered, FALSE, 5000, QS_ALLINPUT);
      if (r == WAIT_OBJECT_0) break;
      if (r != WAIT_OBJECT_0 + 1) {
        std::fprintf(stderr, "a press was lost\n");
        return false;
      }
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    samples->push_back(Microseconds(gs_llEntered - t0));
    // Let the key-up strokes settle before the next press.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(1);
  }
  return true;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

std::vector<std::uint8_t> BuildFile(int records) {
  DATAFILE_HEADER header = MakeEmptyHeader();
  std::vector<std::uint8_t> bytes(sizeof header);
  const std::vector<std::uint8_t> action =
      EncodeStartProgram(0, "C:\\Program Files\\Example\\program.exe --an-argument", "C:\\Program Files\\Example");
  for (int i = 0; i < records; ++i) {
    HOTKEY_RECORD r{};
    (void)SafeFormat(r.szDescription, sizeof r.szDescription, "Shortcut %d", i);
    r.bEnabled = 1;
    r.iIconIndex = -123;
    // 16 modifier sets x 200 keys: 3,200 distinct combinations; the rest repeat them and the
    // system refuses those in both programs alike.
    r.uModifiers = static_cast<std::uint32_t>(i % 16);
    r.uVirtualKey = static_cast<std::uint32_t>(0x30 + (i / 16) % 200);
    // The benchmark's own two combinations belong to no other record.
    if (r.uModifiers == kMods && (r.uVirtualKey == kBenchKey || r.uVirtualKey == kBareKey)) r.uVirtualKey = 0x30;
    r.guidActionType = GUID_STARTPROGRAM;
    r.dwActionDataSize = static_cast<std::uint32_t>(action.size());
    const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
    bytes.insert(bytes.end(), p, p + sizeof r);
    bytes.insert(bytes.end(), action.begin(), action.end());
  }
  header.dwNumberOfRecords = static_cast<std::uint32_t>(records);
  header.dwFileSize = static_cast<std::uint32_t>(bytes.size());
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

bool WriteAll(const char* path, const std::vector<std::uint8_t>& bytes) {
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(h);
  return ok;
}

// The least a reload needs: unregister what was there, read the file, register every
// enabled record's hot key.
struct BareHolder {
  std::vector<std::uint8_t> bytes;
  std::uint32_t count = 0;
  void Reload(HWND hwnd, const char* path) {
    for (std::uint32_t i = 0; i < count; ++i) UnregisterHotKey(hwnd, static_cast<int>(i));
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    const DWORD size = GetFileSize(h, nullptr);
    bytes.resize(size);
    DWORD read = 0;
    ReadFile(h, bytes.data(), size, &read, nullptr);
    CloseHandle(h);
    DATAFILE_HEADER header;
    std::memcpy(&header, bytes.data(), sizeof header);
    count = header.dwNumberOfRecords;
    std::size_t offset = sizeof header;
    for (std::uint32_t i = 0; i < count; ++i) {
      HOTKEY_RECORD r;
      std::memcpy(&r, bytes.data() + offset, sizeof r);
      if (r.bEnabled) RegisterHotKey(hwnd, static_cast<int>(i), r.uModifiers, r.uVirtualKey);
      offset += sizeof r + r.dwActionDataSize;
    }
  }
};

template <typename F>
std::vector<double> TimeRuns(int runs, F&& f) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const LONGLONG t0 = Now();
    f();
    ms.push_back(Microseconds(Now() - t0) / 1000.0);
  }
  return ms;
}

struct Memory {
  SIZE_T workingSet = 0;
  SIZE_T commitBytes = 0;
};

// Starts the real executor in `folder` (which holds its data file), waits for its window,
// and reads its memory.
Memory MeasureExecutor(const std::string& exe, const std::string& folder) {
  Memory m;
  std::string commandLine = "\"" + folder + "tavrexec.exe\"";
  if (!CopyFileA(exe.c_str(), (folder + "tavrexec.exe").c_str(), FALSE)) return m;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) return m;
  WaitForInputIdle(pi.hProcess, 10000);
  HWND hwnd = nullptr;
  for (int i = 0; i < 1000 && hwnd == nullptr; ++i) {
    HWND h = FindWindowA("{2612899F-4366-4206-9560-7AF745F110B0}", "{2612899F-4366-4206-9560-7AF745F110B0}");
    DWORD pid = 0;
    if (h) GetWindowThreadProcessId(h, &pid);
    if (pid == pi.dwProcessId) hwnd = h;
    else Sleep(10);
  }
  // A sent message returns once the executor has loaded everything.
  DWORD_PTR result = 0;
  if (hwnd) SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &result);
  PROCESS_MEMORY_COUNTERS_EX pmc{};
  pmc.cb = sizeof pmc;
  if (GetProcessMemoryInfo(pi.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc)) {
    m.workingSet = pmc.WorkingSetSize;
    m.commitBytes = pmc.PagefileUsage;  // Wine leaves PrivateUsage at 0
  }
  if (hwnd) SendMessageTimeoutA(hwnd, WM_CLOSE, 0, 0, SMTO_BLOCK, 10000, &result);
  if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return m;
}

std::string ModuleFolder() {
  char sz[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, sz, MAX_PATH);
  std::string s(sz, n);
  return s.substr(0, s.rfind('\\') + 1);
}

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int records = argc > 2 ? std::atoi(argv[2]) : 10000;
  QueryPerformanceFrequency(&gs_liFrequency);
  gs_hEntered = CreateEventA(nullptr, TRUE, FALSE, nullptr);

  char szTemp[MAX_PATH];
  GetTempPathA(MAX_PATH, szTemp);
  const std::string work = std::string(szTemp) + "tavrexec-bench-" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(work.c_str(), nullptr);

  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = BenchWndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "TavrexecBench";
  RegisterClassExA(&wc);
  g_hExecutorWindow = CreateWindowExA(0, "TavrexecBench", "", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  if (!InitExecutorsTable() || g_hExecutorWindow == nullptr) return 1;
  g_pExecutorsTable[kTypeStartProgram].pfnExecute = Entered_Execute;

  // (a) presses
  const std::string pressFile = work + "press.tvr";
  {
    // The benchmark's key on the last record, behind all the others: the farthest a lookup
    // that walks the file would have to go.
    std::vector<std::uint8_t> file = BuildFile(records);
    const std::size_t cbRecord = (file.size() - sizeof(DATAFILE_HEADER)) / static_cast<std::size_t>(records);
    const std::size_t last = file.size() - cbRecord;
    HOTKEY_RECORD r;
    std::memcpy(&r, file.data() + last, sizeof r);
    r.uModifiers = kMods;
    r.uVirtualKey = kBenchKey;
    std::memcpy(file.data() + last, &r, sizeof r);
    if (!WriteAll(pressFile.c_str(), file)) return 1;
  }
  (void)SafeCopy(g_szDataFilePath, pressFile);
  LoadHotKeys();
  RegisterHotKey(g_hExecutorWindow, kBareId, kMods, kBareKey);
  // Presses of the two alternate, so that drift of the machine falls on both alike.
  std::vector<double> exec, bare, warm;
  for (int i = 0; i < 20; ++i) {
    MeasurePress(kBenchKey, &warm);
    MeasurePress(kBareKey, &warm);
  }
  for (int i = 0; i < presses; ++i) {
    if (!MeasurePress(kBenchKey, &exec) || !MeasurePress(kBareKey, &bare)) break;
  }
  UnregisterHotKey(g_hExecutorWindow, kBareId);

  // The lookup alone: from the pressed combination to its record, against a walk from the
  // start to the last record.
  std::vector<double> lookup, walk;
  const auto lastId = static_cast<std::uint32_t>(records - 1);
  const UINT uBenchId = HotKeyIdOf(kMods, kBenchKey);
  for (int run = 0; run < 9; ++run) {
    constexpr int kLookups = 2000;
    LONGLONG t0 = Now();
    volatile DWORD dwFound = 0;
    for (int i = 0; i < kLookups; ++i) {
      RecordView view{};
      if (FindHeldRecord(RegisteredHolder(uBenchId), &view)) dwFound = dwFound + view.dwNumber;
    }
    lookup.push_back(Microseconds(Now() - t0) / kLookups);
    t0 = Now();
    volatile std::size_t sink = 0;
    for (int i = 0; i < 50; ++i) {
      RecordView view{};
      if (FindRecord(g_lpDataFileCopy, g_dwDataFileCopySize, lastId, &view)) sink = sink + view.offset;
    }
    walk.push_back(Microseconds(Now() - t0) / 50);
  }
  UnloadHotKeys();

  // (b) reload
  const std::string bigFile = work + "big.tvr";
  const std::vector<std::uint8_t> big = BuildFile(records);
  if (!WriteAll(bigFile.c_str(), big)) return 1;
  (void)SafeCopy(g_szDataFilePath, bigFile);
  // Each timed reload starts from a held file with its keys registered; the two programs take
  // turns, so that neither meets the other's keys and drift falls on both alike.
  std::vector<double> execReload, execChanged, bareReload, leastChanged;
  DWORD dwSameCalls = 0, dwChangedCalls = 0;
  // One record's keys changed: record 5 gets a combination no record has (the file's keys
  // are 0x30 and up), and back.
  std::vector<std::uint8_t> changed = big;
  {
    HOTKEY_RECORD r;
    const std::size_t cbRecord = (big.size() - sizeof(DATAFILE_HEADER)) / static_cast<std::size_t>(records);
    const std::size_t at = sizeof(DATAFILE_HEADER) + 5 * cbRecord;
    std::memcpy(&r, changed.data() + at, sizeof r);
    r.uModifiers = kMods;
    r.uVirtualKey = VK_INSERT;
    std::memcpy(changed.data() + at, &r, sizeof r);
  }
  BareHolder bareHolder;
  for (int i = 0; i < 15; ++i) {
    WriteAll(bigFile.c_str(), big);
    LoadHotKeys();
    DWORD dwBefore = g_stExecutorCounters.dwRegistrations + g_stExecutorCounters.dwUnregistrations;
    execReload.push_back(TimeRuns(1, [] { ReloadRequest(); })[0]);
    dwSameCalls = g_stExecutorCounters.dwRegistrations + g_stExecutorCounters.dwUnregistrations - dwBefore;
    WriteAll(bigFile.c_str(), changed);
    dwBefore = g_stExecutorCounters.dwRegistrations + g_stExecutorCounters.dwUnregistrations;
    execChanged.push_back(TimeRuns(1, [] { ReloadRequest(); })[0]);
    dwChangedCalls = g_stExecutorCounters.dwRegistrations + g_stExecutorCounters.dwUnregistrations - dwBefore;
    UnloadHotKeys();
    // The least a reload after that change needs: the file read and walked, the one key.
    leastChanged.push_back(TimeRuns(1, [&] {
      BareHolder reader;
      HANDLE h = CreateFileA(bigFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
      const DWORD size = GetFileSize(h, nullptr);
      reader.bytes.resize(size);
      DWORD read = 0;
      ReadFile(h, reader.bytes.data(), size, &read, nullptr);
      CloseHandle(h);
      std::size_t offset = sizeof(DATAFILE_HEADER);
      volatile std::uint32_t sink = 0;
      for (int k = 0; k < records; ++k) {
        HOTKEY_RECORD r;
        std::memcpy(&r, reader.bytes.data() + offset, sizeof r);
        sink = sink + r.uModifiers + r.uVirtualKey + r.bEnabled;
        offset += sizeof r + r.dwActionDataSize;
      }
      RegisterHotKey(g_hExecutorWindow, 0x6000, kMods, VK_INSERT);
    })[0]);
    UnregisterHotKey(g_hExecutorWindow, 0x6000);
    WriteAll(bigFile.c_str(), big);
    bareHolder.Reload(g_hExecutorWindow, bigFile.c_str());
    bareReload.push_back(TimeRuns(1, [&] { bareHolder.Reload(g_hExecutorWindow, bigFile.c_str()); })[0]);
    for (std::uint32_t k = 0; k < bareHolder.count; ++k) UnregisterHotKey(g_hExecutorWindow, static_cast<int>(k));
    bareHolder.count = 0;
  }

  // (c) memory of the real program
  const std::string exe = ModuleFolder() + "..\\bin\\tavrexec.exe";
  const std::string emptyFolder = work + "empty\\";
  const std::string fullFolder = work + "full\\";
  CreateDirectoryA(emptyFolder.c_str(), nullptr);
  CreateDirectoryA(fullFolder.c_str(), nullptr);
  char szPath[MAX_PATH];
  char szUser[257];
  DWORD cchUser = sizeof szUser;
  const bool haveUser = GetUserNameA(szUser, &cchUser) != 0;
  (void)MakeDataFilePath((fullFolder + "tavrexec.exe").c_str(), haveUser ? szUser : nullptr, szPath, sizeof szPath);
  WriteAll(szPath, big);
  (void)MakeDataFilePath((emptyFolder + "tavrexec.exe").c_str(), haveUser ? szUser : nullptr, szPath, sizeof szPath);
  WriteAll(szPath, BuildFile(0));
  const Memory memEmpty = MeasureExecutor(exe, emptyFolder);
  const Memory memFull = MeasureExecutor(exe, fullFolder);

  std::printf("executor benchmark under Wine (%d presses alternated with the bare program's, %d records, key on the last)\n",
              presses, records);
  std::printf("(a) press to operation entry    executor      bare        ratio\n");
  const double em = Percentile(exec, 0.5), bm = Percentile(bare, 0.5);
  const double e99 = Percentile(exec, 0.99), b99 = Percentile(bare, 0.99);
  std::printf("    median (us)              %10.1f  %10.1f  %8.2fx\n", em, bm, em / bm);
  std::printf("    p99 (us)                 %10.1f  %10.1f  %8.2fx\n", e99, b99, e99 / b99);
  std::printf("    samples                  %10zu  %10zu\n", exec.size(), bare.size());
  std::printf("    record lookup (us)       %10.3f  walk from the start: %.1f (median of 9)   goal: constant, not growing with the file\n",
              Percentile(lookup, 0.5), Percentile(walk, 0.5));
  const double er = Percentile(execReload, 0.5), br = Percentile(bareReload, 0.5);
  const double ec = Percentile(execChanged, 0.5), lc = Percentile(leastChanged, 0.5);
  // The first line is the one the benchmark summary reads: the reload the settings program
  // asks for after a change, against the bare program (every key unregistered and registered
  // again, as a reload worked before).
  std::printf("(b) reload of %d records (median of 15, ms)    ms   system calls   against the bare program\n", records);
  std::printf("    one record's keys changed %10.2f  %10lu   %8.2fx\n", ec, static_cast<unsigned long>(dwChangedCalls), ec / br);
  std::printf("    nothing changed           %10.2f  %10lu   %8.2fx\n", er, static_cast<unsigned long>(dwSameCalls), er / br);
  std::printf("    bare program: every key   %10.2f  %10lu\n", br, static_cast<unsigned long>(2u * static_cast<unsigned>(records)));
  std::printf("    least after one change    %10.2f  %10d   (read, walk, one key: the executor takes %.2fx of it)\n", lc, 1,
              ec / lc);
  std::printf("(c) tavrexec.exe memory         %d shortcuts   none     difference\n", records);
  const auto kib = [](SIZE_T bytes) { return static_cast<long long>(bytes / 1024); };
  std::printf("    working set (KiB)        %10lld  %10lld  %10lld\n", kib(memFull.workingSet), kib(memEmpty.workingSet),
              kib(memFull.workingSet) - kib(memEmpty.workingSet));
  std::printf("    committed (KiB)          %10lld  %10lld  %10lld\n", kib(memFull.commitBytes), kib(memEmpty.commitBytes),
              kib(memFull.commitBytes) - kib(memEmpty.commitBytes));
  std::printf("    data file (KiB)          %10zu\n", big.size() / 1024);
  return 0;
}
