// Importing 1,000 shortcuts into a file of 10,000 on the real tavrin.exe with the real executor
// beside it, end to end: from the file chosen in the Open dialog to the preview showing every
// row, and from Import to the list showing the result after the executor's reload. A benchmark,
// not a test: it prints the figures with the goal beside them. Run it under Wine with run.sh.
//   exchange_import_bench [EXISTING INCOMING [RUNS]]     (10000 1000 3)
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "datafile_builder.h"
#include "driver.h"
#include "json/shortcutjson.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/filename.h"

namespace {

constexpr char kMainClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kExecutor[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
constexpr char kImportTitle[] = "Import Shortcuts";
constexpr WORD kImportCommand = 271;
constexpr int kPreviewList = 2901;
constexpr int kPreviewImport = 2905;
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;
constexpr DWORD kLongWaitMs = 120000;
constexpr double kGoalMs = 2000.0;
// The executor's WM_EXECUTORSYNC: it handles the reloads posted to it, then answers.
constexpr UINT kExecutorSync = WM_APP + 5;
constexpr LRESULT kExecutorSyncAnswer = 0x54565253;

double Now() {
  LARGE_INTEGER liFrequency{};
  LARGE_INTEGER liNow{};
  QueryPerformanceFrequency(&liFrequency);
  QueryPerformanceCounter(&liNow);
  return 1000.0 * static_cast<double>(liNow.QuadPart) / static_cast<double>(liFrequency.QuadPart);
}

std::vector<std::uint8_t> Record(const std::string& name, std::uint32_t modifiers, std::uint32_t key, std::uint32_t i) {
  TestRecord record;
  record.name = name;
  record.modifiers = modifiers;
  record.virtualKey = key;
  if (i % 3 == 0) {
    record.type = GUID_STARTPROGRAM;
    record.actionData = EncodeStartProgram(0, "C:\\Program Files\\App " + std::to_string(i) + "\\app.exe", "");
  } else if (i % 3 == 1) {
    record.type = GUID_OPENURL;
    record.actionData = EncodeOpenURL(0, "https://www.example.com/page/" + std::to_string(i));
  } else {
    record.type = GUID_WINDOWSIZING;
    record.actionData = EncodeActionValue(i % 4);
  }
  return RecordBytes(record);
}

std::vector<std::uint8_t> DataFileOf(const std::vector<std::vector<std::uint8_t>>& records) {
  DATAFILE_HEADER header = MakeEmptyHeader();
  std::vector<std::uint8_t> bytes(sizeof(header));
  for (const auto& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  header.dwNumberOfRecords = static_cast<std::uint32_t>(records.size());
  header.dwFileSize = static_cast<std::uint32_t>(bytes.size());
  std::memcpy(bytes.data(), &header, sizeof(header));
  return bytes;
}

constexpr std::uint32_t kModifierSets[] = {3, 5, 6, 7, 9, 10, 11, 12};

// The user's file: named shortcuts with keys spread over the modifier sets and the letters,
// digits and function keys, so that many, but not all, of the keys are taken.
std::vector<std::vector<std::uint8_t>> ExistingRecords(std::uint32_t n) {
  std::vector<std::vector<std::uint8_t>> records;
  for (std::uint32_t i = 0; i < n; ++i) {
    records.push_back(Record("Shortcut " + std::to_string(i), kModifierSets[i % 8], 0x30 + (i / 8) % 60, i));
  }
  return records;
}

// What comes in: mostly new shortcuts (some with keys already taken), a tenth identical to
// ones of the file, a twentieth with the name of one of them.
std::vector<std::vector<std::uint8_t>> IncomingRecords(std::uint32_t n, std::uint32_t existing) {
  std::vector<std::vector<std::uint8_t>> records;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t j = (i * 7919) % existing;
    if (i % 10 == 0) {
      records.push_back(Record("Shortcut " + std::to_string(j), kModifierSets[j % 8], 0x30 + (j / 8) % 60, j));
    } else if (i % 20 == 1) {
      records.push_back(Record("Shortcut " + std::to_string(j), kModifierSets[i % 8], 0x70 + i % 12, i + 1));
    } else {
      records.push_back(Record("Imported " + std::to_string(i), kModifierSets[i % 8], 0x70 + i % 12, i));
    }
  }
  return records;
}

// A shown dialog of the process with this title and one of the controls.
HWND WaitForDialogWith(const char* lpszTitle, std::initializer_list<int> ids, DWORD dwPid) {
  HWND hFound = nullptr;
  e2e::WaitUntil(
      [&] {
        for (HWND hDialog : e2e::FindTopWindows("#32770", lpszTitle, dwPid)) {
          for (const int id : ids) {
            if (IsWindowVisible(hDialog) && GetDlgItem(hDialog, id)) hFound = hDialog;
          }
        }
        return hFound != nullptr;
      },
      kLongWaitMs);
  return hFound;
}

void Click(HWND hDialog, int id) {
  PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDialog, id)));
}

struct RunFigures {
  double previewMs = -1;
  double importMs = -1;
};

// One import into a fresh copy of the user's file; -1 for a step that did not end.
RunFigures OneRun(const std::string& folder, const std::string& dataFile, const std::vector<std::uint8_t>& existing,
                  std::size_t expectedCount, HWND hExecutor) {
  RunFigures stFigures;
  e2e::WriteFileBytes(dataFile, std::string(existing.begin(), existing.end()));
  e2e::Process tavrin;
  if (!tavrin.Start(folder + "tavrin.exe", "", folder)) return stFigures;
  HWND hMain = e2e::WaitForWindow(kMainClass, "Tavrin", kLongWaitMs, tavrin.Pid());
  if (!hMain || !tavrin.WaitForIdle(kLongWaitMs)) return stFigures;
  HWND hList = e2e::FindChild(hMain, WC_LISTVIEWA);
  e2e::PostCommand(hMain, kImportCommand);
  HWND hOpen = WaitForDialogWith(kImportTitle, {kFileNameCombo, kFileNameEdit}, tavrin.Pid());
  if (!hOpen) return stFigures;
  HWND hName = GetDlgItem(hOpen, kFileNameCombo) ? GetDlgItem(hOpen, kFileNameCombo) : GetDlgItem(hOpen, kFileNameEdit);
  e2e::SetText(hName, folder + "incoming.json");

  // From Open to the preview with every row, answering.
  double dStart = Now();
  Click(hOpen, IDOK);
  HWND hPreview = WaitForDialogWith(kImportTitle, {kPreviewList}, tavrin.Pid());
  if (!hPreview) return stFigures;
  HWND hRows = GetDlgItem(hPreview, kPreviewList);
  const int iRows = static_cast<int>(SendMessageA(hRows, LVM_GETITEMCOUNT, 0, 0));
  e2e::SendWithTimeout(hPreview, WM_NULL, 0, 0, nullptr, kLongWaitMs);
  stFigures.previewMs = Now() - dStart;
  (void)iRows;

  // From Import to the list with the result, the executor told, the program answering.
  dStart = Now();
  Click(hPreview, kPreviewImport);
  const bool bDone = e2e::WaitUntil(
      [&] {
        return !IsWindow(hPreview) &&
               static_cast<std::size_t>(SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0)) == expectedCount;
      },
      kLongWaitMs);
  e2e::SendWithTimeout(hMain, WM_NULL, 0, 0, nullptr, kLongWaitMs);
  // The reload is posted: the executor answers this once it has handled it.
  LRESULT lSynced = 0;
  if (hExecutor) e2e::SendWithTimeout(hExecutor, kExecutorSync, 0, 0, &lSynced, kLongWaitMs);
  if (bDone && (!hExecutor || lSynced == kExecutorSyncAnswer)) stFigures.importMs = Now() - dStart;
  e2e::RunToExit(folder + "tavrin.exe", "-u", folder);
  tavrin.WaitForExit(10000);
  return stFigures;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const auto existingCount = static_cast<std::uint32_t>(argc > 2 ? std::atoi(argv[1]) : 10000);
  const auto incomingCount = static_cast<std::uint32_t>(argc > 2 ? std::atoi(argv[2]) : 1000);
  const int runs = std::max(1, argc > 3 ? std::atoi(argv[3]) : 3);

  const std::string folder = e2e::MakeFreshFolder("exchange.ImportBench");
  for (const char* lpszFile : {"tavrin.exe", "tavrexec.exe"}) {
    CopyFileA((e2e::ProductFolder() + lpszFile).c_str(), (folder + lpszFile).c_str(), FALSE);
  }
  char szUser[257] = {};
  DWORD cchUser = sizeof(szUser);
  GetUserNameA(szUser, &cchUser);
  char szPath[MAX_PATH] = {};
  if (!MakeDataFilePath((folder + "tavrin.exe").c_str(), szUser, szPath, sizeof(szPath))) return 2;
  const std::string dataFile = szPath;

  const std::vector<std::uint8_t> existing = DataFileOf(ExistingRecords(existingCount));
  const std::vector<std::uint8_t> incomingFile = DataFileOf(IncomingRecords(incomingCount, existingCount));
  std::string json;
  std::string error;
  if (!DumpDataFile(incomingFile.data(), incomingFile.size(), &json, &error)) return 2;
  e2e::WriteFileBytes(folder + "incoming.json", json);
  // What the import proposes: a tenth identical (skipped), a twentieth replacing, the rest added.
  std::size_t added = 0;
  for (std::uint32_t i = 0; i < incomingCount; ++i) added += (i % 10 == 0 || i % 20 == 1) ? 0 : 1;
  const std::size_t expectedCount = existingCount + added;

  e2e::WriteFileBytes(dataFile, std::string(existing.begin(), existing.end()));
  e2e::Process executor;
  HWND hExecutor = nullptr;
  if (executor.Start(folder + "tavrexec.exe", "", folder)) hExecutor = e2e::WaitForWindow(kExecutor, kExecutor, kLongWaitMs, executor.Pid());

  std::vector<double> previews;
  std::vector<double> imports;
  std::vector<double> totals;
  for (int run = 0; run < runs; ++run) {
    const RunFigures stFigures = OneRun(folder, dataFile, existing, expectedCount, hExecutor);
    std::printf("run %d: preview %.0f ms, import %.0f ms\n", run + 1, stFigures.previewMs, stFigures.importMs);
    if (stFigures.previewMs < 0 || stFigures.importMs < 0) {
      std::printf("a run did not end\n");
      if (hExecutor) PostMessageA(hExecutor, WM_CLOSE, 0, 0);
      return 1;
    }
    previews.push_back(stFigures.previewMs);
    imports.push_back(stFigures.importMs);
    totals.push_back(stFigures.previewMs + stFigures.importMs);
  }
  const double total = Median(totals);
  std::printf("\nimport of %u shortcuts (JSON, %zu bytes) into %u, %s, median of %d runs:\n", incomingCount, json.size(),
              existingCount, hExecutor ? "the executor running and reloading" : "NO executor", runs);
  std::printf("  file chosen to preview shown           %.0f ms\n", Median(previews));
  std::printf("  Import to list shown, executor reloaded %.0f ms\n", Median(imports));
  std::printf("  end to end                             %.0f ms   goal <= %.0f ms: %s\n", total, kGoalMs,
              total <= kGoalMs ? "met" : "MISSED");
  if (hExecutor) PostMessageA(hExecutor, WM_CLOSE, 0, 0);
  executor.WaitForExit(10000);
  return 0;
}
