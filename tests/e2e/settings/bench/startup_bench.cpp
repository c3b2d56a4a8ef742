// Start-up of tavrin.exe against a bare program that shows the same list (bare_list.cpp),
// for 0 to 200,000 shortcuts, with the executor running beside them, and the search box's
// cost per keystroke against the bare program filtering the same texts. A benchmark, not a
// test: it prints tables and the goals beside the figures. Run it under Wine with run.sh.
//   settings_startup_bench [COUNTS...] [-rN]   start-up; N rounds over all sizes (7)
//   settings_startup_bench -s COUNT            the search box, COUNT shortcuts
//   settings_startup_bench -d TOTAL COUNT      deleting COUNT of TOTAL (-dn: no executor)
// A start ends when the main window is visible, its list holds every item and the list has
// answered a message sent to it (so the program has come back to its message loop).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver.h"
#include "program.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "settings/settings.h"
#include "store/filename.h"

namespace {

constexpr char kKey[] = "Software\\Brellic\\Tavrin";
constexpr char kTavrinClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kBareClass[] = "TavrinBareList";
constexpr char kExecutor[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
int gs_iRuns = 7;

double Milliseconds(LARGE_INTEGER liFrom, LARGE_INTEGER liTo) {
  LARGE_INTEGER liFrequency{};
  QueryPerformanceFrequency(&liFrequency);
  return 1000.0 * static_cast<double>(liTo.QuadPart - liFrom.QuadPart) / static_cast<double>(liFrequency.QuadPart);
}

double Now() {
  LARGE_INTEGER li{};
  QueryPerformanceCounter(&li);
  return Milliseconds(LARGE_INTEGER{}, li);
}

struct StartFigures {
  double ms = -1;
  double workingSetMB = 0;
  double committedMB = 0;
};

struct FindData {
  const char* lpszClass;
  DWORD dwPid;
  HWND hWnd;
};

BOOL CALLBACK FindVisibleWindow(HWND hWnd, LPARAM lParam) {
  auto* lpFind = reinterpret_cast<FindData*>(lParam);
  DWORD dwPid = 0;
  GetWindowThreadProcessId(hWnd, &dwPid);
  char szClass[64] = {};
  GetClassNameA(hWnd, szClass, sizeof(szClass));
  if (dwPid == lpFind->dwPid && strcmp(szClass, lpFind->lpszClass) == 0 && IsWindowVisible(hWnd)) {
    lpFind->hWnd = hWnd;
    return FALSE;
  }
  return TRUE;
}

// One start, until the end point; then closed.
StartFigures TimeOneStart(const std::string& exe, const std::string& arguments, const char* lpszClass, int iItems) {
  StartFigures stFigures;
  const double dStart = Now();
  e2e::Process process;
  if (!process.Start(exe, arguments)) return stFigures;
  HWND hList = nullptr;
  HWND hWnd = nullptr;
  const auto Reached = [&] {
        FindData stFind{lpszClass, process.Pid(), nullptr};
        EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&stFind));
        if (!stFind.hWnd) return false;
        hWnd = stFind.hWnd;
        hList = FindWindowExA(hWnd, nullptr, "SysListView32", nullptr);
        DWORD_PTR dwCount = 0;
        // Answered once the program's thread takes sent messages again: at its message loop.
        return hList && SendMessageTimeoutA(hList, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 600000, &dwCount) &&
               static_cast<int>(dwCount) == iItems;
  };
  // Looked at every millisecond: the end point is not rounded up to a coarser poll.
  bool bUp = false;
  while (!(bUp = Reached()) && process.IsRunning() && Now() - dStart < 600000) Sleep(1);
  const double dEnd = Now();
  if (bUp && hWnd) {
    stFigures.ms = dEnd - dStart;
    PROCESS_MEMORY_COUNTERS stMemory{};
    stMemory.cb = sizeof(stMemory);
    if (GetProcessMemoryInfo(process.Handle(), &stMemory, sizeof(stMemory))) {
      stFigures.workingSetMB = static_cast<double>(stMemory.WorkingSetSize) / 1048576.0;
      stFigures.committedMB = static_cast<double>(stMemory.PagefileUsage) / 1048576.0;
    }
    PostMessageA(hWnd, WM_CLOSE, 0, 0);
  }
  if (!process.WaitForExit(120000)) process.Terminate();
  return stFigures;
}

std::vector<settings_test::TestRecord> BenchRecords(int n) {
  std::vector<settings_test::TestRecord> records;
  records.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    settings_test::TestRecord stRecord;
    stRecord.name = "Shortcut " + std::to_string((static_cast<long long>(i) * 7919) % (n ? n : 1));
    stRecord.enabled = static_cast<std::uint32_t>(i % 3 != 0);
    stRecord.modifiers = MOD_CONTROL | MOD_ALT;
    stRecord.virtualKey = static_cast<std::uint32_t>('A' + i % 26);
    // Half of them start programs (a target the search looks at), half size windows.
    if (i % 2) {
      stRecord.type = GUID_STARTPROGRAM;
      stRecord.actionData = EncodeStartProgram(0, "C:\\Programs\\tool" + std::to_string(i % 97) + ".exe", "");
    } else {
      stRecord.type = GUID_WINDOWSIZING;
      stRecord.actionData = EncodeActionValue(static_cast<std::uint32_t>(i % 4));
    }
    records.push_back(std::move(stRecord));
  }
  return records;
}

// Deleting `toDelete` of `total` shortcuts (every other one) in one "Delete Shortcut", with
// the real executor beside the program reloading once per deletion. The program runs in
// this process, as in the tests, so that the selection can be made directly.
int DeleteBenchmark(int total, int toDelete, bool bWithExecutor) {
  std::vector<settings_test::TestRecord> records;
  for (int i = 0; i < total; ++i) {
    settings_test::TestRecord stRecord;
    stRecord.name = "Shortcut " + std::to_string(i);
    stRecord.modifiers = MOD_CONTROL | MOD_ALT | MOD_SHIFT;
    stRecord.virtualKey = static_cast<std::uint32_t>(VK_F1 + i % 24);
    stRecord.type = GUID_WINDOWSIZING;
    stRecord.actionData = EncodeActionValue(0);
    records.push_back(std::move(stRecord));
  }
  e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  const std::string dataPath = settings_test::DataFilePath();
  settings_test::WriteFile(dataPath, settings_test::BuildDataFile(records));
  const std::string executorExe = settings_test::Folder() + "tavrexec.exe";
  CopyFileA((settings_test::ProductFolder() + "tavrexec.exe").c_str(), executorExe.c_str(), FALSE);
  settings_test::Program program;
  if (!program.Start()) return 1;
  e2e::Process executor;
  HWND hExecutor = nullptr;
  if (bWithExecutor && executor.Start(executorExe)) hExecutor = e2e::WaitForWindow(kExecutor, kExecutor, 60000, executor.Pid());
  std::vector<int> selection;
  for (int i = 0; i < toDelete; ++i) selection.push_back(2 * i + 1);
  program.Select(selection);
  LARGE_INTEGER liStart{};
  QueryPerformanceCounter(&liStart);
  program.PostCommand(IDC_DELETESHORTCUT);
  HWND hBox = settings_test::WaitForDialog("Confirm Shortcut Delete", 60000);
  if (!hBox) return 1;
  settings_test::AnswerDialog(hBox, IDYES);
  e2e::WaitUntil([&] { return program.ItemCount() == total - toDelete; }, 3600000);
  SendMessageA(program.Main(), WM_NULL, 0, 0);  // the last reload has returned
  LARGE_INTEGER liEnd{};
  QueryPerformanceCounter(&liEnd);
  const double ms = Milliseconds(liStart, liEnd);
  std::printf("deleting %d of %d shortcuts with %s: %.0f ms (%.2f ms per shortcut), %zu left in the file; goal %s\n",
              toDelete, total, hExecutor ? "the executor running" : "NO executor", ms, ms / toDelete,
              settings_test::FileRecords().size(), total == 2000 && toDelete == 1000 ? "< 2000 ms" : "-");
  program.Stop();
  if (hExecutor) PostMessageA(hExecutor, WM_CLOSE, 0, 0);
  if (executor.IsRunning() && !executor.WaitForExit(10000)) executor.Terminate();
  DeleteFileA(executorExe.c_str());
  DeleteFileA(dataPath.c_str());
  e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  return 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

const char* Verdict(bool bMet) { return bMet ? "met" : "MISSED"; }

// A folder with both programs, the executor and a data file of n shortcuts; the data file's
// path and size.
struct BenchFolder {
  std::string folder;
  std::string dataPath;
  double fileMB = 0;
};

BenchFolder MakeBenchFolder(int n) {
  BenchFolder stBench;
  const std::string product = settings_test::ProductFolder();
  stBench.folder = e2e::MakeFreshFolder("settings.bench." + std::to_string(n));
  for (const char* lpszFile : {"tavrin.exe", "Background1.gif", "tavrexec.exe"}) {
    CopyFileA((product + lpszFile).c_str(), (stBench.folder + lpszFile).c_str(), FALSE);
  }
  CopyFileA((settings_test::Folder() + "settings_bare_list.exe").c_str(), (stBench.folder + "bare.exe").c_str(), FALSE);
  char szUser[257] = {};
  DWORD cchUser = sizeof(szUser);
  GetUserNameA(szUser, &cchUser);
  char szPath[MAX_PATH] = {};
  if (!MakeDataFilePath((stBench.folder + "tavrin.exe").c_str(), szUser, szPath, sizeof(szPath))) return stBench;
  stBench.dataPath = szPath;
  const std::string bytes = settings_test::BuildDataFile(BenchRecords(n));
  settings_test::WriteFile(stBench.dataPath, bytes);
  stBench.fileMB = static_cast<double>(bytes.size()) / 1048576.0;
  return stBench;
}

// The executor beside the programs, holding the same shortcuts, as on a user's desktop.
struct RunningExecutor {
  e2e::Process process;
  HWND hWnd = nullptr;
  explicit RunningExecutor(const std::string& folder) {
    if (process.Start(folder + "tavrexec.exe", {}, folder)) hWnd = e2e::WaitForWindow(kExecutor, kExecutor, 120000, process.Pid());
  }
  ~RunningExecutor() {
    if (hWnd) PostMessageA(hWnd, WM_CLOSE, 0, 0);
    if (process.IsRunning() && !process.WaitForExit(30000)) process.Terminate();
  }
};

struct Row {
  int n = 0;
  double fileMB = 0;
  StartFigures tavrin;
  StartFigures bare;
};

StartFigures MedianOf(const std::vector<StartFigures>& runs) {
  std::vector<double> ms, ws, commit;
  for (const StartFigures& f : runs) {
    ms.push_back(f.ms);
    ws.push_back(f.workingSetMB);
    commit.push_back(f.committedMB);
  }
  return {Median(ms), Median(ws), Median(commit)};
}

int StartupBenchmark(const std::vector<int>& counts) {
  std::printf("%-8s %-15s %9s %9s %6s %11s %11s %12s %12s\n", "items", "case", "tavrin ms", "bare ms", "ratio",
              "tavrin WS", "bare WS", "tavrin commit", "bare commit");
  // Every size's folder first; then rounds over all sizes, so that a change of the machine's
  // load during the run touches every size alike (the growth compares sizes), the two
  // programs alternated within each round, the one started first switched from round to round.
  std::vector<BenchFolder> folders;
  for (int n : counts) {
    folders.push_back(MakeBenchFolder(n));
    if (folders.back().dataPath.empty()) return 1;
  }
  // One executor beside them, holding the shortcuts of the largest file, as on a user's desktop.
  RunningExecutor executor(folders.back().folder);
  struct Case {
    std::size_t iFolder;
    DWORD dwSortMode;
    std::vector<StartFigures> tavrin;
    std::vector<StartFigures> bare;
  };
  std::vector<Case> cases;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const int n = counts[i];
    for (DWORD dwSortMode : {3u, 0u}) {
      if (dwSortMode == 0 && (n == 0 || n > 10000)) continue;
      cases.push_back({i, dwSortMode, {}, {}});
    }
  }
  // The first start of a program in a new prefix pays for loading it: not part of any row.
  (void)TimeOneStart(folders.front().folder + "tavrin.exe", {}, kTavrinClass, counts.front());
  (void)TimeOneStart(folders.front().folder + "bare.exe", "\"" + folders.front().dataPath + "\"", kBareClass, counts.front());
  for (int run = 0; run < gs_iRuns; ++run) {
    for (Case& stCase : cases) {
      const BenchFolder& stBench = folders[stCase.iFolder];
      const int n = counts[stCase.iFolder];
      const std::string bareArguments = (stCase.dwSortMode == 0 ? "-name \"" : "\"") + stBench.dataPath + "\"";
      for (int iTurn = 0; iTurn < 2; ++iTurn) {
        if ((iTurn == 0) == (run % 2 == 0)) {
          e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
          e2e::RegWriteDword(HKEY_CURRENT_USER, kKey, "SortMode", stCase.dwSortMode);
          stCase.tavrin.push_back(TimeOneStart(stBench.folder + "tavrin.exe", {}, kTavrinClass, n));
        } else {
          stCase.bare.push_back(TimeOneStart(stBench.folder + "bare.exe", bareArguments, kBareClass, n));
        }
      }
    }
  }
  std::vector<Row> rows;
  for (const Case& stCase : cases) {
    const int n = counts[stCase.iFolder];
    Row stRow{n, folders[stCase.iFolder].fileMB, MedianOf(stCase.tavrin), MedianOf(stCase.bare)};
    std::printf("%-8d %-15s %9.1f %9.1f %6.2f %8.1f MB %8.1f MB %9.1f MB %9.1f MB\n", n,
                stCase.dwSortMode == 3 ? "unsorted" : "sorted by name", stRow.tavrin.ms, stRow.bare.ms,
                stRow.bare.ms > 0 ? stRow.tavrin.ms / stRow.bare.ms : 0.0, stRow.tavrin.workingSetMB,
                stRow.bare.workingSetMB, stRow.tavrin.committedMB, stRow.bare.committedMB);
    if (stCase.dwSortMode == 3) rows.push_back(stRow);
  }
  for (const BenchFolder& stBench : folders) e2e::DeleteFolder(stBench.folder);
  e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  std::printf("Medians of %d rounds over all sizes, the two programs alternated, the executor running; the\n"
              "details view.\n"
              "WS: working set; commit: committed memory (Wine reads no private bytes), at the end point.\n\n",
              gs_iRuns);

  const auto Find = [&](int n) -> const Row* {
    for (const Row& stRow : rows) {
      if (stRow.n == n) return &stRow;
    }
    return nullptr;
  };
  const Row* r0 = Find(0);
  const Row* r10 = Find(10000);
  const Row* r30 = Find(30000);
  const Row* r100 = Find(100000);
  const Row* r200 = Find(200000);
  if (r0 && r10 && r30) {
    // A start that does not grow measurably up to 10,000 gives no ratio: 0 then.
    const auto Growth = [&](const StartFigures Row::*pWhich, const Row* rN) {
      const double dBase = ((*r10).*pWhich).ms - ((*r0).*pWhich).ms;
      const double dGrowth = ((*rN).*pWhich).ms - ((*r0).*pWhich).ms;
      return dBase > 0 && dGrowth > 0 ? dGrowth / dBase : 0.0;
    };
    const double g30 = Growth(&Row::tavrin, r30);
    std::printf("goal 1: (t(30,000) - t(0)) / (t(10,000) - t(0)) at most 3.1 (3.0 is linear): tavrin %.2f, bare %.2f  %s\n",
                g30, Growth(&Row::bare, r30), Verdict(g30 <= 3.1));
    if (r100) {
      const double g100 = Growth(&Row::tavrin, r100);
      std::printf("goal 1: (t(100,000) - t(0)) / (t(10,000) - t(0)) at most 11: tavrin %.2f, bare %.2f  %s\n", g100,
                  Growth(&Row::bare, r100), Verdict(g100 <= 11.0));
    }
    for (const Row* r : {r10, r30}) {
      const double ratio = r->tavrin.ms / r->bare.ms;
      std::printf("goal 2: start-up at %d at most 1.1x the bare program: %.0f ms against %.0f ms, %.2fx  %s\n", r->n,
                  r->tavrin.ms, r->bare.ms, ratio, Verdict(ratio <= 1.1));
    }
    const double extra = r10->tavrin.workingSetMB - r0->tavrin.workingSetMB;
    std::printf("goal 3: extra working set at 10,000 at most 2x the data file (%.1f MB): %.1f MB (%.1f MB with none), %.2fx  %s\n",
                r10->fileMB, extra, r0->tavrin.workingSetMB, extra / r10->fileMB, Verdict(extra <= 2 * r10->fileMB));
  }
  if (r0 && r10 && r200) {
    std::printf("cost per shortcut: tavrin %.2f us from 0 to 10,000, %.2f us from 10,000 to 200,000; bare %.2f and %.2f us\n",
                (r10->tavrin.ms - r0->tavrin.ms) * 1000.0 / 10000, (r200->tavrin.ms - r10->tavrin.ms) * 1000.0 / 190000,
                (r10->bare.ms - r0->bare.ms) * 1000.0 / 10000, (r200->bare.ms - r10->bare.ms) * 1000.0 / 190000);
  }
  if (r200) {
    const double seconds = r200->tavrin.ms / 1000.0;
    std::printf("goal 3: at 200,000 (a %.0f MB file) a start in at most 20 s and 400 MB: %.1f s, %.0f MB working set, "
                "%.0f MB committed  %s\n",
                r200->fileMB, seconds, r200->tavrin.workingSetMB, r200->tavrin.committedMB,
                Verdict(seconds <= 20 && r200->tavrin.workingSetMB <= 400 && r200->tavrin.committedMB <= 400));
  }
  return 0;
}

// ---- the search box ----------------------------------------------------------------------------

// Sends one character to the box, as the keyboard's WM_CHAR; returns when the list has
// been filtered (the box tells its parent synchronously) and drawn again.
double TimeKeystroke(HWND hBox, HWND hList, WPARAM wChar) {
  const double dStart = Now();
  SendMessageA(hBox, WM_CHAR, wChar, 1);
  UpdateWindow(hList);
  SendMessageA(hList, WM_NULL, 0, 0);
  return Now() - dStart;
}

struct SearchFigures {
  double prepareMs = -1;
  std::vector<double> keystrokes;
};

// Types "cut 12" into the program's search box and takes it back with Backspace; the
// items shown after each keystroke are checked against the expected counts.
SearchFigures TimeSearch(const std::string& exe, const std::string& arguments, const char* lpszClass, int n) {
  SearchFigures stFigures;
  e2e::Process process;
  if (!process.Start(exe, arguments)) return stFigures;
  HWND hWnd = nullptr;
  e2e::WaitUntil(
      [&] {
        FindData stFind{lpszClass, process.Pid(), nullptr};
        EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&stFind));
        hWnd = stFind.hWnd;
        return hWnd != nullptr || !process.IsRunning();
      },
      600000);
  HWND hList = hWnd ? FindWindowExA(hWnd, nullptr, "SysListView32", nullptr) : nullptr;
  HWND hBox = hWnd ? GetDlgItem(hWnd, IDC_SEARCHBOX) : nullptr;
  if (!hList || !hBox || !e2e::WaitUntil([&] { return SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) == n; }, 600000)) {
    std::printf("%s: no list or search box (%p, %p)\n", exe.c_str(), static_cast<void*>(hList), static_cast<void*>(hBox));
    process.Terminate();
    return stFigures;
  }
  // Ctrl+F, as the user comes to the box: the program makes what the search looks at.
  e2e::Activate(hWnd);
  const double dFocus = Now();
  SendMessageA(hWnd, WM_COMMAND, IDC_FINDSHORTCUT, 0);
  SendMessageA(hWnd, WM_NULL, 0, 0);
  stFigures.prepareMs = Now() - dFocus;
  const std::string typed = "cut 12";
  for (char ch : typed) stFigures.keystrokes.push_back(TimeKeystroke(hBox, hList, static_cast<WPARAM>(ch)));
  for (std::size_t i = 0; i < typed.size(); ++i) stFigures.keystrokes.push_back(TimeKeystroke(hBox, hList, VK_BACK));
  const auto lShown = SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0);
  if (lShown != n) {
    std::printf("%s shows %ld of %d items once the text is taken back\n", exe.c_str(), static_cast<long>(lShown), n);
    stFigures.keystrokes.clear();
  }
  PostMessageA(hWnd, WM_CLOSE, 0, 0);
  if (!process.WaitForExit(60000)) process.Terminate();
  return stFigures;
}

int SearchBenchmark(int n) {
  const BenchFolder stBench = MakeBenchFolder(n);
  if (stBench.dataPath.empty()) return 1;
  RunningExecutor executor(stBench.folder);
  e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  const std::string quoted = "\"" + stBench.dataPath + "\"";
  std::vector<double> tavrin;
  std::vector<double> bare;
  std::vector<double> prepare;
  for (int run = 0; run < 3; ++run) {
    const SearchFigures stTavrin = TimeSearch(stBench.folder + "tavrin.exe", {}, kTavrinClass, n);
    const SearchFigures stBare = TimeSearch(stBench.folder + "bare.exe", "-search " + quoted, kBareClass, n);
    if (stTavrin.keystrokes.empty() || stBare.keystrokes.empty()) {
      std::printf("the search did not run (tavrin %zu, bare %zu keystrokes)\n", stTavrin.keystrokes.size(),
                  stBare.keystrokes.size());
      return 1;
    }
    tavrin.insert(tavrin.end(), stTavrin.keystrokes.begin(), stTavrin.keystrokes.end());
    bare.insert(bare.end(), stBare.keystrokes.begin(), stBare.keystrokes.end());
    prepare.push_back(stTavrin.prepareMs);
  }
  const double dTavrin = Median(tavrin);
  const double dBare = Median(bare);
  const double dWorst = *std::max_element(tavrin.begin(), tavrin.end());
  std::printf("search box, %d shortcuts, \"cut 12\" typed and taken back (%zu keystrokes): tavrin median %.1f ms, "
              "slowest %.1f ms; bare median %.1f ms, slowest %.1f ms; Ctrl+F (makes the search texts) %.1f ms\n",
              n, tavrin.size(), dTavrin, dWorst, dBare, *std::max_element(bare.begin(), bare.end()), Median(prepare));
  std::printf("search goal: each keystroke at %d at most 100 ms: slowest %.1f ms  %s\n", n, dWorst, Verdict(dWorst <= 100));
  std::printf("search goal: at most 1.5x the bare program: %.2fx  %s\n", dTavrin / dBare, Verdict(dTavrin <= 1.5 * dBare));
  e2e::DeleteFolder(stBench.folder);
  e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && (std::string(argv[1]) == "-d" || std::string(argv[1]) == "-dn")) {
    return DeleteBenchmark(std::atoi(argv[2]), std::atoi(argv[3]), std::string(argv[1]) == "-d");
  }
  if (argc == 3 && std::string(argv[1]) == "-s") return SearchBenchmark(std::atoi(argv[2]));
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' && argv[i][1] == 'r') {
      gs_iRuns = std::max(1, std::atoi(argv[i] + 2));
    } else {
      counts.push_back(std::atoi(argv[i]));
    }
  }
  if (counts.empty()) counts = {0, 1000, 10000, 30000, 100000, 200000};
  return StartupBenchmark(counts);
}
