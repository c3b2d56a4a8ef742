// Benchmark of the Status column under Wine: the real tavrin.exe with [records] shortcuts
// (default 10,000) beside the real tavrexec.exe, the executor suspended and resumed so that
// every status changes at once.
//   (a) the settings program's refresh of every status, with the list drawn again: every
//       state in the executor's block turned (as a suspension or resume would, but without
//       the executor's own news, which the settings program would take at once), the news
//       sent to the settings window and the list painted, against a message that does
//       nothing (WM_NULL) and the same paint of the whole list;
//   (b) from the executor's change to the list showing it (polled every millisecond): the
//       executor's suspension or resume of every shortcut, its news and the refresh.
//   status_bench.exe [records] [runs]      defaults 10000 and 15
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver.h"
#include "executor/protocol.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/data.h"
#include "store/filename.h"
#include "store/textutil.h"

namespace {

constexpr char kSettingsKey[] = "Software\\Brellic\\Tavrin";
constexpr char kMainClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr int kStatusColumn = 3;

double NowMs() {
  static LARGE_INTEGER liFrequency = [] {
    LARGE_INTEGER li{};
    QueryPerformanceFrequency(&li);
    return li;
  }();
  LARGE_INTEGER li{};
  QueryPerformanceCounter(&li);
  return 1000.0 * static_cast<double>(li.QuadPart) / static_cast<double>(liFrequency.QuadPart);
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

// Shortcuts of every modifier set and 200 keys; the rest repeat them ("Same keys as ...").
std::string BuildFile(int records) {
  DATAFILE_HEADER header = MakeEmptyHeader();
  std::string bytes(sizeof header, '\0');
  const std::vector<std::uint8_t> action = EncodeActionValue(0);
  for (int i = 0; i < records; ++i) {
    HOTKEY_RECORD r{};
    (void)SafeFormat(r.szDescription, sizeof r.szDescription, "Shortcut %d", i);
    r.bEnabled = 1;
    r.iIconIndex = -123;
    r.uModifiers = static_cast<std::uint32_t>(1 + i % 15);
    r.uVirtualKey = static_cast<std::uint32_t>(0x30 + (i / 15) % 200);
    r.guidActionType = GUID_WINDOWSIZING;
    r.dwActionDataSize = static_cast<std::uint32_t>(action.size());
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    bytes.append(action.begin(), action.end());
  }
  header.dwNumberOfRecords = static_cast<std::uint32_t>(records);
  header.dwFileSize = static_cast<std::uint32_t>(bytes.size());
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

// Every active state of the executor's block made suspended, or back, the block's way (an odd
// sequence number while it changes).
bool TurnPublishedStates() {
  HANDLE hHeader = OpenFileMappingA(FILE_MAP_WRITE | FILE_MAP_READ, FALSE, kStatesMappingName);
  if (!hHeader) return false;
  auto* lpHeader = static_cast<EXECUTOR_STATES_HEADER*>(MapViewOfFile(hHeader, FILE_MAP_WRITE, 0, 0, 0));
  bool bDone = false;
  if (lpHeader) {
    char szName[128];
    (void)SafeFormat(szName, sizeof szName, "%s.%lu", kStatesMappingName, static_cast<unsigned long>(lpHeader->dwGeneration));
    HANDLE hStates = OpenFileMappingA(FILE_MAP_WRITE | FILE_MAP_READ, FALSE, szName);
    auto* lpStates = hStates ? static_cast<EXECUTOR_RECORD_STATE*>(MapViewOfFile(hStates, FILE_MAP_WRITE, 0, 0, 0)) : nullptr;
    if (lpStates) {
      InterlockedIncrement(&lpHeader->lSequence);
      for (DWORD i = 0; i < lpHeader->dwNumberOfRecords; ++i) {
        if (lpStates[i].bStatus == kStatusActive) {
          lpStates[i].bStatus = kStatusSuspended;
        } else if (lpStates[i].bStatus == kStatusSuspended) {
          lpStates[i].bStatus = kStatusActive;
        }
      }
      InterlockedIncrement(&lpHeader->lSequence);
      UnmapViewOfFile(lpStates);
      bDone = true;
    }
    if (hStates) CloseHandle(hStates);
    UnmapViewOfFile(lpHeader);
  }
  CloseHandle(hHeader);
  return bDone;
}

bool Send(HWND hWnd, UINT uMsg, WPARAM wParam = 0) {
  DWORD_PTR dwResult = 0;
  return SendMessageTimeoutA(hWnd, uMsg, wParam, 0, SMTO_NORMAL, 60000, &dwResult) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
  const std::string folder = e2e::MakeFreshFolder("status-bench");
  if (folder.empty() || !e2e::CopyProductFiles({"tavrin.exe", "tavrexec.exe"}, folder)) {
    std::fprintf(stderr, "no folder of the harness to work in\n");
    return 1;
  }
  char szUser[257] = {};
  DWORD cchUser = sizeof szUser;
  GetUserNameA(szUser, &cchUser);
  char szData[MAX_PATH] = {};
  if (MakeDataFilePath((folder + "tavrin.exe").c_str(), szUser, szData, sizeof szData) != 1) return 1;
  if (!e2e::WriteFileBytes(szData, BuildFile(records))) return 1;
  e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
  e2e::RegWriteDword(HKEY_CURRENT_USER, kSettingsKey, "ViewMode", 3);  // details

  e2e::Process executor;
  if (!executor.Start(folder + "tavrexec.exe", "", folder)) return 1;
  const HWND hExecutor = e2e::WaitForWindow(kExecutorWindowName, kExecutorWindowName, 60000, executor.Pid());
  if (!hExecutor || !Send(hExecutor, WM_EXECUTORSYNC)) return 1;
  e2e::Process program;
  if (!program.Start(folder + "tavrin.exe", "", folder)) return 1;
  const HWND hMain = e2e::WaitForWindow(kMainClass, "Tavrin", 60000, program.Pid());
  if (!hMain || !program.WaitForIdle(60000)) return 1;
  const HWND hList = e2e::FindChild(hMain, WC_LISTVIEWA);
  const UINT uNews = RegisterWindowMessageA(kStatesChangedMessageName);

  std::vector<double> refresh, nothing, follow;
  bool bSuspended = false;
  for (int i = 0; i < runs; ++i) {
    // (a) every state turned in the block, the news, the paint; then nothing, the same paint.
    if (!TurnPublishedStates()) return 1;
    double t0 = NowMs();
    Send(hMain, uNews);
    RedrawWindow(hList, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    refresh.push_back(NowMs() - t0);
    // The same paint of the whole list (both paint it all), after a message that does nothing.
    t0 = NowMs();
    Send(hMain, WM_NULL);
    RedrawWindow(hList, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    nothing.push_back(NowMs() - t0);
    // The block as the executor has it again.
    if (!TurnPublishedStates()) return 1;
    Send(hMain, uNews);

    // (b) the executor suspends every shortcut, or resumes them: until the list shows it.
    const UINT uChange = bSuspended ? WM_REGISTERHOTKEYS : WM_UNREGISTERHOTKEYS;
    bSuspended = !bSuspended;
    const std::string expected = bSuspended ? "Suspended" : "Active";
    t0 = NowMs();
    if (!Send(hExecutor, uChange)) return 1;
    while (e2e::ListViewItemText(hList, 0, kStatusColumn) != expected && NowMs() - t0 < 10000) Sleep(1);
    follow.push_back(NowMs() - t0);
    Send(hMain, WM_NULL);
  }
  if (bSuspended) Send(hExecutor, WM_REGISTERHOTKEYS);

  std::printf("Status column under Wine: %d shortcuts, every status changing at once, %d runs each\n", records, runs);
  std::printf("(a) refresh and paint (ms)   the program   a message that does nothing   goal\n");
  std::printf("    median                %10.2f  %10.2f   at most 50\n", Percentile(refresh, 0.5), Percentile(nothing, 0.5));
  std::printf("    p90                   %10.2f  %10.2f\n", Percentile(refresh, 0.9), Percentile(nothing, 0.9));
  std::printf("(b) executor's change to the list (ms)\n");
  std::printf("    median                %10.2f   goal: within 1000\n", Percentile(follow, 0.5));
  std::printf("    p90                   %10.2f\n", Percentile(follow, 0.9));

  PostMessageA(hMain, WM_CLOSE, 0, 0);
  program.WaitForExit(20000);
  PostMessageA(hExecutor, WM_CLOSE, 0, 0);
  executor.WaitForExit(20000);
  e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
  e2e::DeleteFolder(folder);
  return 0;
}
