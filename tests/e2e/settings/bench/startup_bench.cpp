// Start-up of tavrin.exe against two bare list-view programs with the same items and icons
// (each distinct icon loaded once; one adds the images one by one, the other in strips with
// the list's drawing off, the program's own approach), for 0, 1,000 and 10,000 shortcuts,
// with the executor running beside them: from CreateProcess until the program's thread first
// waits for input, which is after the list has been filled and painted. A benchmark, not a
// test: it prints a table. Run it under Wine with run.sh; arguments: the item counts to
// measure and -rN for N alternated starts per program (default 5, the median is shown); or
// "-d TOTAL COUNT" to time deleting COUNT of TOTAL shortcuts with the executor running
// ("-dn": without it).
#include <windows.h>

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
int gs_iRuns = 5;

double Milliseconds(LARGE_INTEGER liFrom, LARGE_INTEGER liTo) {
  LARGE_INTEGER liFrequency{};
  QueryPerformanceFrequency(&liFrequency);
  return 1000.0 * static_cast<double>(liTo.QuadPart - liFrom.QuadPart) / static_cast<double>(liFrequency.QuadPart);
}

// One start: until the first idle, then closed. Negative when the program did not come up.
double TimeOneStart(const std::string& exe, const std::string& arguments, const char* lpszClass) {
  LARGE_INTEGER liStart{};
  QueryPerformanceCounter(&liStart);
  e2e::Process process;
  if (!process.Start(exe, arguments)) return -1;
  if (!process.WaitForIdle(120000)) return -1;
  LARGE_INTEGER liIdle{};
  QueryPerformanceCounter(&liIdle);
  const double ms = Milliseconds(liStart, liIdle);
  HWND hWnd = e2e::WaitForWindow(lpszClass, nullptr, 10000, process.Pid());
  if (!hWnd) return -1;
  PostMessageA(hWnd, WM_CLOSE, 0, 0);
  if (!process.WaitForExit(60000)) process.Terminate();
  return ms;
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
  constexpr char kExecutor[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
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

}  // namespace

int main(int argc, char** argv) {
  // "-d TOTAL COUNT": the delete benchmark instead of the start-up table; "-dn" the same
  // without the executor, for comparison.
  if (argc == 4 && (std::string(argv[1]) == "-d" || std::string(argv[1]) == "-dn")) {
    return DeleteBenchmark(std::atoi(argv[2]), std::atoi(argv[3]), std::string(argv[1]) == "-d");
  }
  std::vector<int> counts = {0, 1000, 10000};
  if (argc > 1) {
    counts.clear();
    for (int i = 1; i < argc; ++i) {
      // "-rN": N starts of each program per row instead of 3.
      if (argv[i][0] == '-' && argv[i][1] == 'r') {
        gs_iRuns = std::max(1, std::atoi(argv[i] + 2));
      } else {
        counts.push_back(std::atoi(argv[i]));
      }
    }
  }
  const std::string product = settings_test::ProductFolder();
  char szUser[257] = {};
  DWORD cchUser = sizeof(szUser);
  GetUserNameA(szUser, &cchUser);
  std::printf("%-7s %-20s %10s %12s %12s %7s %10s\n", "items", "case", "tavrin ms", "bare plain", "bare strip",
              "ratio*", "goal ms");
  for (int n : counts) {
    std::vector<settings_test::TestRecord> records;
    for (int i = 0; i < n; ++i) {
      settings_test::TestRecord stRecord;
      stRecord.name = "Shortcut " + std::to_string((i * 7919) % (n ? n : 1));
      stRecord.enabled = static_cast<std::uint32_t>(i % 3 != 0);
      stRecord.modifiers = MOD_CONTROL | MOD_ALT;
      stRecord.virtualKey = static_cast<std::uint32_t>('A' + i % 26);
      stRecord.type = GUID_WINDOWSIZING;
      stRecord.actionData = EncodeActionValue(static_cast<std::uint32_t>(i % 4));
      records.push_back(std::move(stRecord));
    }
    const std::string folder = e2e::MakeFreshFolder("settings.bench." + std::to_string(n));
    for (const char* lpszFile : {"tavrin.exe", "Background1.gif"}) {
      CopyFileA((product + lpszFile).c_str(), (folder + lpszFile).c_str(), FALSE);
    }
    CopyFileA((settings_test::Folder() + "settings_bare_list.exe").c_str(), (folder + "bare.exe").c_str(), FALSE);
    CopyFileA((product + "tavrexec.exe").c_str(), (folder + "tavrexec.exe").c_str(), FALSE);
    char szPath[MAX_PATH] = {};
    if (!MakeDataFilePath((folder + "tavrin.exe").c_str(), szUser, szPath, sizeof(szPath))) return 1;
    settings_test::WriteFile(szPath, settings_test::BuildDataFile(records));
    // The executor runs beside the programs, holding the same shortcuts, as on a user's desktop.
    e2e::Process executor;
    constexpr char kExecutor[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
    HWND hExecutor = nullptr;
    if (executor.Start(folder + "tavrexec.exe", {}, folder)) {
      hExecutor = e2e::WaitForWindow(kExecutor, kExecutor, 60000, executor.Pid());
    }

    // The first start of a program in a new prefix pays for loading it: not part of any row.
    static bool s_bWarm = false;
    if (!s_bWarm) {
      (void)TimeOneStart(folder + "tavrin.exe", {}, "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}");
      (void)TimeOneStart(folder + "bare.exe", "-strip \"" + std::string(szPath) + "\"", "TavrinBareList");
      s_bWarm = true;
    }
    for (DWORD dwSortMode : {3u, 0u}) {
      if (n == 0 && dwSortMode == 0) continue;
      std::vector<double> tavrin;
      std::vector<double> plain;
      std::vector<double> strip;
      const std::string quoted = std::string("\"") + szPath + "\"";
      for (int run = 0; run < gs_iRuns; ++run) {
        e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
        e2e::RegWriteDword(HKEY_CURRENT_USER, kKey, "SortMode", dwSortMode);
        tavrin.push_back(TimeOneStart(folder + "tavrin.exe", {}, "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}"));
        strip.push_back(TimeOneStart(folder + "bare.exe", "-strip " + quoted, "TavrinBareList"));
        // The one-by-one baseline costs a minute at 10,000: once is enough to show it.
        if (run == 0 || n <= 1000) plain.push_back(TimeOneStart(folder + "bare.exe", "-plain " + quoted, "TavrinBareList"));
      }
      const double dTavrin = Median(tavrin);
      const double dStrip = Median(strip);
      const char* lpszGoal = n == 1000 ? "< 500" : n == 10000 ? "< 1500" : "-";
      std::printf("%-7d %-20s %10.1f %12.1f %12.1f %7.2f %10s\n", n, dwSortMode == 3 ? "unsorted (default)" : "sorted by name",
                  dTavrin, Median(plain), dStrip, dStrip > 0 ? dTavrin / dStrip : 0.0, lpszGoal);
      std::fflush(stdout);
    }
    if (hExecutor) PostMessageA(hExecutor, WM_CLOSE, 0, 0);
    if (executor.IsRunning() && !executor.WaitForExit(10000)) executor.Terminate();
    e2e::DeleteFolder(folder);
  }
  e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  std::printf("ratio*: tavrin against the bare strip program. Medians of %d alternated starts (the plain bare\n"
              "program once at 10,000).\n", gs_iRuns);
  return 0;
}
