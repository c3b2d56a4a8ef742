// Benchmark of the wizard and the property sheet of tavrin.exe against a bare program with the
// same pages' controls (bare_sheet.cpp), both beside the real tavrexec.exe, on data files of
// 10 and 10,000 shortcuts. A benchmark, not a test: it prints a table. For each program and
// size, each run times, from the key press to the program's thread waiting for input again:
//   new      Ctrl+N until the wizard shows the Action page
//   finish   Finish until the new item is in the list (the executor has reloaded: the
//            programs tell it with a sent message, which returns when it has)
//   sheet    Alt+Enter until the property sheet shows its first page
//   ok       OK (after a change of the name) until the sheet has gone, the executor reloaded
//   ok-all   the same after the Keys and Settings tabs were opened too (every page applies)
// The timed waits look every millisecond: the driver's waits look every 20 ms, which would round
// every step up to a multiple of that and make the ratios say little. A step ends once the
// program has taken a message posted to it when the step's window had come or gone: a program
// that waits for the executor's answer (its reload) answers sent messages and counts as idle,
// but takes a posted one only when it is back in a message loop.
// Run it under Wine with run.sh; arguments: the shortcut counts, and -rN for N runs (default 5,
// the median is shown).
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "datafile_builder.h"
#include "driver.h"
#include "outside_input.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/filename.h"

namespace {

constexpr char kExecutorWindow[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
constexpr char kTavrinClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kBareClass[] = "TavrinBareSheet";
constexpr char kWizardTitle[] = "Keyboard Shortcut Wizard";
int gs_iRuns = 5;
int gs_cxTavrinList = 0;  // the size of tavrin.exe's list, for the bare program's
int gs_cyTavrinList = 0;

struct Timer {
  LARGE_INTEGER liStart{};
  Timer() { QueryPerformanceCounter(&liStart); }
  double Ms() const {
    LARGE_INTEGER liNow{};
    LARGE_INTEGER liFrequency{};
    QueryPerformanceCounter(&liNow);
    QueryPerformanceFrequency(&liFrequency);
    return 1000.0 * static_cast<double>(liNow.QuadPart - liStart.QuadPart) / static_cast<double>(liFrequency.QuadPart);
  }
};

// Waits until the condition holds, looking every millisecond; false after the timeout.
bool WaitClosely(const std::function<bool()>& condition, DWORD dwTimeoutMs) {
  const ULONGLONG qwEnd = GetTickCount64() + dwTimeoutMs;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= qwEnd) return false;
    Sleep(1);
  }
}

// The first top-level window of the process with that class and title, as soon as it exists.
HWND WaitForWindowClosely(const char* lpszClass, const char* lpszTitle, DWORD dwTimeoutMs, DWORD dwPid,
                          bool bPartialTitle = false) {
  HWND hFound = nullptr;
  WaitClosely([&] {
    const std::vector<HWND> found = e2e::FindTopWindows(lpszClass, lpszTitle, dwPid, bPartialTitle);
    hFound = found.empty() ? nullptr : found.front();
    return hFound != nullptr;
  }, dwTimeoutMs);
  return hFound;
}

// Waits until the program's thread has taken a message posted to its list now, in its own
// message loop or a dialog's: a change of the list's hover time, which no list here uses (they
// select nothing by hovering), read back until it shows.
bool WaitForProgramLoop(HWND hList, DWORD dwTimeoutMs) {
  static DWORD s_dwMark = 7000;
  const DWORD dwMark = ++s_dwMark;
  if (!PostMessageA(hList, LVM_SETHOVERTIME, 0, static_cast<LPARAM>(dwMark))) return false;
  return WaitClosely([&] {
    LRESULT lTime = 0;
    return e2e::SendWithTimeout(hList, LVM_GETHOVERTIME, 0, 0, &lTime) && static_cast<DWORD>(lTime) == dwMark;
  }, dwTimeoutMs);
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

HWND CurrentPage(HWND hSheet) {
  LRESULT lPage = 0;
  e2e::SendWithTimeout(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0, &lPage);
  return reinterpret_cast<HWND>(lPage);
}

bool WaitForPage(HWND hSheet, int id) {
  return WaitClosely([&] {
    HWND hPage = CurrentPage(hSheet);
    return hPage && GetDlgItem(hPage, id) && IsWindowVisible(hPage);
  }, 30000);
}

// Presses Next until the page with control `id` shows (a press posted while the page is still
// busy with the last key can go unanswered); false after three tries.
// Waits until the executor has handled what was sent to it before: a program may tell it after
// its sheet has gone, and a thread waiting for a sent message's answer counts as idle.
void WaitForExecutor() {
  HWND hExecutor = FindWindowA(kExecutorWindow, kExecutorWindow);
  if (hExecutor) e2e::SendWithTimeout(hExecutor, WM_NULL, 0, 0, nullptr, 60000);
}

bool NextTo(HWND hWizard, int id) {
  for (int nTry = 0; nTry < 3; ++nTry) {
    PostMessageA(hWizard, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    PostMessageA(hWizard, WM_NULL, 0, 0);
    if (e2e::WaitUntil([&] {
          HWND hPage = CurrentPage(hWizard);
          return hPage && GetDlgItem(hPage, id) && IsWindowVisible(hPage);
        }, 3000)) {
      return true;
    }
  }
  return false;
}

int ItemCount(HWND hList) {
  LRESULT lCount = 0;
  e2e::SendWithTimeout(hList, LVM_GETITEMCOUNT, 0, 0, &lCount);
  return static_cast<int>(lCount);
}

std::vector<std::uint8_t> DataFile(int count) {
  std::vector<TestRecord> records;
  for (int i = 0; i < count; ++i) {
    TestRecord stRecord;
    stRecord.name = "Shortcut " + std::to_string(i);
    stRecord.modifiers = MOD_CONTROL | MOD_ALT | MOD_SHIFT;
    stRecord.virtualKey = static_cast<std::uint32_t>(VK_F1 + i % 24);
    stRecord.type = GUID_STARTPROGRAM;
    stRecord.actionData = EncodeStartProgram(0, "C:\\windows\\notepad.exe", "");
    records.push_back(stRecord);
  }
  return BuildDataFile(records);
}

// Says which step of a run did not come as expected.
void Note(int iLine) {
  std::printf("note: a run stopped at wizard_bench.cpp line %d\n", iLine);
  e2e::SaveScreenshot(e2e::LogFolder() + "wizard-bench-stop-" + std::to_string(iLine) + ".bmp");
}

struct Steps {
  std::vector<double> create, finish, sheet, ok, okAll;
};

// One program, one size: its runs appended to `steps`. False when the program did not do
// what a run expects (the table then shows what was measured before).
bool RunProgram(bool bTavrin, int count, Steps* lpSteps) {
  const std::string folder = e2e::MakeFreshFolder(std::string("wizard.bench.") + (bTavrin ? "tavrin." : "bare.") +
                                                  std::to_string(count));
  if (!e2e::CopyProductFiles({"tavrin.exe", "tavrexec.exe"}, folder)) return false;
  CopyFileA((e2e::TestFolder() + "wizard\\bare_sheet.exe").c_str(), (folder + "bare_sheet.exe").c_str(), FALSE);
  char szUser[257] = {};
  DWORD cchUser = sizeof(szUser);
  GetUserNameA(szUser, &cchUser);
  char szData[MAX_PATH] = {};
  if (!MakeDataFilePath((folder + "tavrin.exe").c_str(), szUser, szData, sizeof(szData))) return false;
  const std::vector<std::uint8_t> bytes = DataFile(count);
  if (!e2e::WriteFileBytes(szData, std::string(bytes.begin(), bytes.end()))) return false;

  e2e::Process executor;
  if (!executor.Start(folder + "tavrexec.exe", "", folder)) return false;
  if (!e2e::WaitForWindow(kExecutorWindow, kExecutorWindow, 60000, executor.Pid())) return false;
  e2e::Process program;
  // The bare program's list takes the size tavrin.exe's had: how many items fit decides
  // whether a new one scrolls the list.
  char szListSize[32] = "";
  if (gs_cxTavrinList > 0) std::snprintf(szListSize, sizeof(szListSize), " %d %d", gs_cxTavrinList, gs_cyTavrinList);
  const bool bStarted = bTavrin ? program.Start(folder + "tavrin.exe", "", folder)
                                : program.Start(folder + "bare_sheet.exe", std::string("\"") + szData + "\"" + szListSize,
                                                folder);
  HWND hMain = bStarted ? e2e::WaitForWindow(bTavrin ? kTavrinClass : kBareClass, nullptr, 120000, program.Pid()) : nullptr;
  bool bOk = hMain && program.WaitForIdle(120000);
  HWND hList = bOk ? e2e::FindChild(hMain, WC_LISTVIEWA) : nullptr;
  bOk = bOk && hList;
  RECT rcList{};
  if (bOk && bTavrin && GetWindowRect(hList, &rcList)) {
    gs_cxTavrinList = rcList.right - rcList.left;
    gs_cyTavrinList = rcList.bottom - rcList.top;
  }
  // OK on a sheet whose pages are ready: timed until the sheet has gone, the program is back in
  // its message loop and the executor has reloaded. False (noted) when that did not happen.
  auto PressOkAndTime = [&](HWND hSheet, std::vector<double>* lpTimes) {
    program.WaitForIdle(30000);
    Sleep(200);
    Timer stOk;
    PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    PostMessageA(hSheet, WM_NULL, 0, 0);
    if (!WaitClosely([&] { return !IsWindow(hSheet); }, 60000) || !WaitForProgramLoop(hList, 60000) ||
        !program.WaitForIdle(30000)) {
      Note(__LINE__);
      return false;
    }
    WaitForExecutor();
    if (!program.WaitForIdle(30000)) {
      Note(__LINE__);
      return false;
    }
    lpTimes->push_back(stOk.Ms());
    return true;
  };
  for (int iRun = 0; bOk && iRun < gs_iRuns; ++iRun) {
    bOk = false;
    if (!e2e::Activate(hMain)) { Note(__LINE__); break; }
    const int nItems = ItemCount(hList);
    Timer stNew;
    e2e::PressKeys({VK_CONTROL, 'N'});
    HWND hWizard = WaitForWindowClosely("#32770", kWizardTitle, 30000, program.Pid());
    if (!hWizard || !WaitForPage(hWizard, 247) || !WaitForProgramLoop(hList, 30000) || !program.WaitForIdle(30000)) {
      Note(__LINE__);
      break;
    }
    lpSteps->create.push_back(stNew.Ms());
    // Start Program, the program, the keys as proposed, the name as proposed.
    e2e::PressKey(VK_END);
    e2e::PressKey(VK_RIGHT);
    e2e::PressKey(VK_END);
    e2e::PressKey(VK_RETURN);
    if (!WaitForPage(hWizard, 3901)) { Note(__LINE__); break; }
    HWND hSettings = CurrentPage(hWizard);
    e2e::SetText(GetDlgItem(hSettings, 3901), "C:\\windows\\notepad.exe");
    if (!NextTo(hWizard, 2001)) { Note(__LINE__); break; }
    // A combination of its own per run, pressed in the capture box: the one proposed belongs to
    // the last run's shortcut.
    HWND hCapture = GetDlgItem(CurrentPage(hWizard), 2001);
    wizard_input::ClickAt(hCapture, wizard_input::CenterOf(hCapture));
    e2e::PressKeys({VK_CONTROL, VK_MENU, static_cast<WORD>('A' + iRun)});
    program.WaitForIdle(30000);
    if (!NextTo(hWizard, 2012) || !program.WaitForIdle(30000)) { Note(__LINE__); break; }
    Sleep(200);
    Timer stFinish;
    PostMessageA(hWizard, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
    PostMessageA(hWizard, WM_NULL, 0, 0);
    if (!WaitClosely([&] { return ItemCount(hList) == nItems + 1; }, 60000) || !WaitForProgramLoop(hList, 60000) ||
        !program.WaitForIdle(30000)) {
      Note(__LINE__);
      break;
    }
    WaitForExecutor();
    lpSteps->finish.push_back(stFinish.Ms());

    if (!e2e::Activate(hMain)) { Note(__LINE__); break; }
    Timer stSheet;
    e2e::PressKeys({VK_MENU, VK_RETURN});
    HWND hSheet = WaitForWindowClosely("#32770", "Notepad", 30000, program.Pid(), true);
    if (!hSheet || !WaitForPage(hSheet, 2012) || !WaitForProgramLoop(hList, 30000) || !program.WaitForIdle(30000)) {
      Note(__LINE__);
      break;
    }
    lpSteps->sheet.push_back(stSheet.Ms());
    e2e::SetText(GetDlgItem(CurrentPage(hSheet), 2012), "Notepad " + std::to_string(iRun));
    if (!PressOkAndTime(hSheet, &lpSteps->ok)) break;

    // The sheet again with all three pages opened: each applies on OK.
    if (!e2e::Activate(hMain)) { Note(__LINE__); break; }
    e2e::PressKeys({VK_MENU, VK_RETURN});
    hSheet = WaitForWindowClosely("#32770", "Notepad", 30000, program.Pid(), true);
    if (!hSheet || !WaitForPage(hSheet, 2012) || !program.WaitForIdle(30000)) { Note(__LINE__); break; }
    e2e::SetText(GetDlgItem(CurrentPage(hSheet), 2012), "Notepad all " + std::to_string(iRun));
    if (!wizard_input::SwitchTab(hSheet, 1, 2001) || !wizard_input::SwitchTab(hSheet, 2, 3901)) { Note(__LINE__); break; }
    if (!PressOkAndTime(hSheet, &lpSteps->okAll)) break;
    bOk = true;
  }
  if (hMain) PostMessageA(hMain, WM_CLOSE, 0, 0);
  if (!program.WaitForExit(30000)) program.Terminate();
  HWND hExecutor = FindWindowA(kExecutorWindow, kExecutorWindow);
  if (hExecutor) PostMessageA(hExecutor, WM_CLOSE, 0, 0);
  if (!executor.WaitForExit(30000)) executor.Terminate();
  return bOk;
}

void PrintRow(const char* lpszStep, int count, const std::vector<double>& tavrin, const std::vector<double>& bare) {
  const double t = Median(tavrin);
  const double b = Median(bare);
  std::printf("%-8s %7d %12.1f %12.1f %8.2f\n", lpszStep, count, t, b, b > 0 ? t / b : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' && argv[i][1] == 'r') {
      gs_iRuns = std::max(1, std::atoi(argv[i] + 2));
    } else {
      counts.push_back(std::atoi(argv[i]));
    }
  }
  if (counts.empty()) counts = {10, 10000};
  std::printf("Wizard and property sheet, tavrin.exe against a bare program with the same pages (median of %d runs,"
              " ms)\n",
              gs_iRuns);
  std::printf("%-8s %7s %12s %12s %8s\n", "step", "records", "tavrin", "bare", "ratio");
  for (int count : counts) {
    Steps stTavrin;
    Steps stBare;
    if (!RunProgram(true, count, &stTavrin)) std::printf("note: tavrin.exe did not finish every run at %d\n", count);
    if (!RunProgram(false, count, &stBare)) std::printf("note: the bare program did not finish every run at %d\n", count);
    PrintRow("new", count, stTavrin.create, stBare.create);
    PrintRow("finish", count, stTavrin.finish, stBare.finish);
    PrintRow("sheet", count, stTavrin.sheet, stBare.sheet);
    PrintRow("ok", count, stTavrin.ok, stBare.ok);
    PrintRow("ok-all", count, stTavrin.okAll, stBare.okAll);
    std::fflush(stdout);
  }
  return 0;
}
