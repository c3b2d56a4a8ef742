// Benchmark of the Paste Text page of tavrin.exe with long texts: a shortcut whose text has
// 10,000, 100,000 or 1,048,575 characters (the longest text a shortcut can hold), in one line
// or in lines of 80 characters, opened in the property sheet. A benchmark, not a test: it
// prints a table. Each run times, from the request to the program's thread waiting for input
// again:
//   open   the Settings tab chosen until the page shows the text
//   type   one letter typed over the text's last character, until the box holds it
//   ok     OK until the sheet has gone (the shortcut written into the data file)
// and the sum of the three (goal: under 2 s for the longest text). Each step gives up after
// the limit (-tSECONDS, default 120) and shows ">limit" then. Run it under Wine with run.sh;
// arguments: -rN for N runs (default 3, the median is shown), -tSECONDS, -oneline or -lines
// for one of the two kinds of text, and text sizes (default 10000 100000 1048575).
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "datafile_builder.h"
#include "driver.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/filename.h"

namespace {

constexpr char kTavrinClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr int kTextBox = 3501;
int gs_iRuns = 3;
DWORD gs_dwLimitMs = 120000;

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

// Looks every millisecond: the driver's waits look every 20 ms.
bool WaitClosely(const std::function<bool()>& condition, DWORD dwTimeoutMs) {
  const ULONGLONG qwEnd = GetTickCount64() + dwTimeoutMs;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= qwEnd) return false;
    Sleep(1);
  }
}

// The program's thread has taken a message posted to its list now: it is back in a message
// loop (its own or a dialog's).
bool WaitForProgramLoop(HWND hList, DWORD dwTimeoutMs) {
  static DWORD s_dwMark = 7000;
  const DWORD dwMark = ++s_dwMark;
  if (!PostMessageA(hList, LVM_SETHOVERTIME, 0, static_cast<LPARAM>(dwMark))) return false;
  return WaitClosely([&] {
    LRESULT lTime = 0;
    return e2e::SendWithTimeout(hList, LVM_GETHOVERTIME, 0, 0, &lTime, dwTimeoutMs) &&
           static_cast<DWORD>(lTime) == dwMark;
  }, dwTimeoutMs);
}

HWND CurrentPage(HWND hSheet) {
  LRESULT lPage = 0;
  e2e::SendWithTimeout(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0, &lPage, gs_dwLimitMs);
  return reinterpret_cast<HWND>(lPage);
}

LRESULT TextLength(HWND hBox) {
  LRESULT lLength = -1;
  e2e::SendWithTimeout(hBox, WM_GETTEXTLENGTH, 0, 0, &lLength, gs_dwLimitMs);
  return lLength;
}

// The selection of an edit box of another process (the system carries EM_GETSEL's two
// numbers across).
std::pair<DWORD, DWORD> Selection(HWND hBox) {
  DWORD dwStart = 0;
  DWORD dwEnd = 0;
  e2e::SendWithTimeout(hBox, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd), nullptr,
                       gs_dwLimitMs);
  return {dwStart, dwEnd};
}

// Words of five letters and a blank; every 80 characters a line break when `bLines`.
std::string MakeText(std::size_t cch, bool bLines) {
  std::string text;
  text.reserve(cch);
  while (text.size() < cch) {
    if (bLines && text.size() % 80 == 78) {
      text += "\r\n";
    } else {
      text += (text.size() % 6 == 5) ? ' ' : static_cast<char>('a' + text.size() % 26);
    }
  }
  text.resize(cch);
  // The text ends in a letter, so that Backspace takes one character.
  for (std::size_t i = cch >= 2 ? cch - 2 : 0; i < cch; ++i) {
    if (text[i] == '\r' || text[i] == '\n') text[i] = 'x';
  }
  return text;
}

// Says which step of a run did not come as expected, with a picture of the desktop.
void Note(int iLine) {
  std::printf("note: a run stopped at pastetext_bench.cpp line %d\n", iLine);
  e2e::SaveScreenshot(e2e::LogFolder() + "pastetext-bench-stop-" + std::to_string(iLine) + ".bmp");
}

struct Run {
  double open = -1, type = -1, ok = -1;
};

Run Stop(int iLine, const Run& stRun) {
  Note(iLine);
  return stRun;
}

// One run: the program started on a file with the one shortcut, its sheet opened on the
// General tab, then the timed steps. Times stay -1 where a step did not finish in time.
Run RunOnce(std::size_t cch, bool bLines) {
  Run stRun;
  const std::string folder = e2e::MakeFreshFolder("keyboard.bench.pastetext");
  if (!e2e::CopyProductFiles({"tavrin.exe"}, folder)) return Stop(__LINE__, stRun);
  char szUser[257] = {};
  DWORD cchUser = sizeof(szUser);
  GetUserNameA(szUser, &cchUser);
  char szData[MAX_PATH] = {};
  if (!MakeDataFilePath((folder + "tavrin.exe").c_str(), szUser, szData, sizeof(szData))) return Stop(__LINE__, stRun);
  TestRecord stRecord;
  stRecord.name = "Long Text";
  stRecord.modifiers = MOD_CONTROL | MOD_ALT;
  stRecord.virtualKey = 'L';
  stRecord.type = GUID_PASTETEXT;
  stRecord.actionData = EncodePasteText(MakeText(cch, bLines));
  const std::vector<std::uint8_t> bytes = BuildDataFile({stRecord});
  if (!e2e::WriteFileBytes(szData, std::string(bytes.begin(), bytes.end()))) return Stop(__LINE__, stRun);

  e2e::Process program;
  if (!program.Start(folder + "tavrin.exe", "", folder)) return Stop(__LINE__, stRun);
  HWND hMain = e2e::WaitForWindow(kTavrinClass, nullptr, 60000, program.Pid());
  // The main window comes before its controls.
  HWND hList = nullptr;
  if (!hMain || !WaitClosely([&] { return (hList = e2e::FindChild(hMain, WC_LISTVIEWA)) != nullptr; }, 60000)) {
    return Stop(__LINE__, stRun);
  }
  if (!program.WaitForIdle(60000)) return Stop(__LINE__, stRun);
  if (!e2e::Activate(hMain)) return Stop(__LINE__, stRun);
  e2e::PressKey(VK_HOME);
  WaitClosely([&] { return e2e::ListViewItemState(hList, 0, LVIS_FOCUSED) == LVIS_FOCUSED; }, 10000);
  WaitForProgramLoop(hList, 10000);
  PostMessageA(hMain, WM_COMMAND, 205, 0);  // "P&roperties"
  HWND hSheet = nullptr;
  WaitClosely([&] {
    for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, program.Pid())) {
      if (IsWindowVisible(hWnd) && CurrentPage(hWnd)) hSheet = hWnd;
    }
    return hSheet != nullptr;
  }, 30000);
  if (!hSheet || !WaitForProgramLoop(hList, 30000)) return Stop(__LINE__, stRun);

  Timer stOpen;
  PostMessageA(hSheet, PSM_SETCURSEL, 2, 0);
  HWND hPage = nullptr;
  bool bDone = WaitClosely([&] {
    hPage = CurrentPage(hSheet);
    return hPage && GetDlgItem(hPage, kTextBox) && IsWindowVisible(hPage);
  }, gs_dwLimitMs) && WaitForProgramLoop(hList, gs_dwLimitMs);
  if (!bDone) return Stop(__LINE__, stRun);
  stRun.open = stOpen.Ms();
  HWND hBox = GetDlgItem(hPage, kTextBox);
  if (TextLength(hBox) != static_cast<LRESULT>(cch)) return Stop(__LINE__, stRun);

  // The last character selected (the box's own Ctrl+End and Shift+Left), not timed: at the
  // longest text a letter typed replaces it, where one added would be refused.
  if (!e2e::Activate(hSheet)) return Stop(__LINE__, stRun);
  e2e::SendWithTimeout(hSheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hBox), TRUE, nullptr, gs_dwLimitMs);
  e2e::PressKeys({VK_CONTROL, VK_END});
  e2e::PressKeys({VK_SHIFT, VK_LEFT});
  const auto dwText = static_cast<DWORD>(cch);
  if (!WaitClosely([&] { return Selection(hBox) == std::make_pair(dwText - 1, dwText); }, gs_dwLimitMs) ||
      !WaitForProgramLoop(hList, gs_dwLimitMs)) {
    return Stop(__LINE__, stRun);
  }
  Timer stType;
  e2e::TypeText("z");
  bDone = WaitClosely([&] { return Selection(hBox) == std::make_pair(dwText, dwText); }, gs_dwLimitMs) &&
          WaitForProgramLoop(hList, gs_dwLimitMs);
  if (!bDone) return Stop(__LINE__, stRun);
  stRun.type = stType.Ms();
  if (TextLength(hBox) != static_cast<LRESULT>(cch)) return Stop(__LINE__, stRun);

  Timer stOk;
  PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  PostMessageA(hSheet, WM_NULL, 0, 0);
  bDone = e2e::WaitForWindowGone(hSheet, gs_dwLimitMs) && WaitForProgramLoop(hList, gs_dwLimitMs);
  if (bDone) stRun.ok = stOk.Ms();
  e2e::RunToExit(folder + "tavrin.exe", "-u", folder, 30000);
  program.WaitForExit(30000);
  return stRun;
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  for (double v : values) {
    if (v < 0) return -1;
  }
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void PrintCell(double ms) {
  if (ms < 0) {
    std::printf(" %9s", (">" + std::to_string(gs_dwLimitMs / 1000) + " s").c_str());
  } else {
    std::printf(" %6.0f ms", ms);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  bool bOneLine = true;
  bool bLines = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-oneline") == 0) {
      bLines = false;
    } else if (std::strcmp(argv[i], "-lines") == 0) {
      bOneLine = false;
    } else if (std::strncmp(argv[i], "-r", 2) == 0) {
      gs_iRuns = std::max(1, std::atoi(argv[i] + 2));
    } else if (std::strncmp(argv[i], "-t", 2) == 0) {
      gs_dwLimitMs = static_cast<DWORD>(std::max(1, std::atoi(argv[i] + 2))) * 1000;
    } else if (std::atoi(argv[i]) > 0) {
      sizes.push_back(std::min(static_cast<std::size_t>(std::atoi(argv[i])), kMaxPasteText));
    }
  }
  if (sizes.empty()) sizes = {10000, 100000, kMaxPasteText};
  std::printf("Paste Text page in the property sheet, median of %d runs\n", gs_iRuns);
  std::printf("%-10s %-14s %9s %9s %9s %9s\n", "characters", "text", "open", "type", "ok", "sum");
  for (bool bInLines : {false, true}) {
    if (bInLines ? !bLines : !bOneLine) continue;
    for (std::size_t cch : sizes) {
      std::vector<double> open, type, ok, sum;
      for (int r = 0; r < gs_iRuns; ++r) {
        const Run stRun = RunOnce(cch, bInLines);
        open.push_back(stRun.open);
        type.push_back(stRun.type);
        ok.push_back(stRun.ok);
        sum.push_back(stRun.open < 0 || stRun.type < 0 || stRun.ok < 0 ? -1 : stRun.open + stRun.type + stRun.ok);
        if (stRun.ok < 0) break;  // a step that hangs is not run again
      }
      std::printf("%-10zu %-14s", cch, bInLines ? "80-char lines" : "one line");
      PrintCell(Median(open));
      PrintCell(Median(type));
      PrintCell(Median(ok));
      PrintCell(Median(sum));
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  return 0;
}
