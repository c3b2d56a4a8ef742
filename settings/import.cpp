// File > "&Import Shortcuts..." and files dropped on the main window: a data file or
// tavrtool's JSON, checked as `tavrtool check` checks a file, shown in the preview, and
// imported as the user chose, all as one change of the data file.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "json/importplan.h"
#include "json/shortcutjson.h"
#include "settings/changes.h"
#include "settings/exchange.h"
#include "settings/settings.h"
#include "store/data.h"
#include "store/textutil.h"
#include "store/win/records.h"

namespace {

constexpr char kImportCaption[] = "Import Shortcuts";
constexpr char kImportFilter[] =
    "Tavrin shortcuts (*.json; *.tvr)\0*.json;*.tvr\0"
    "Tavrin shortcuts in JSON (*.json)\0*.json\0"
    "Tavrin data files (*.tvr)\0*.tvr\0"
    "All files (*.*)\0*.*\0";
// A file of shortcuts is far smaller; anything larger is not one, and reading it whole
// would only take the memory.
constexpr std::uint64_t kMaxImportFileSize = 512ull * 1024 * 1024;
// The problems of a damaged file that the message lists; tavrtool check lists them all.
constexpr std::size_t kProblemsShown = 8;

std::string FileNameOf(LPCSTR lpszPath) {
  const std::string_view path(lpszPath);
  const std::size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void Refuse(LPCSTR lpszPath, const std::string& problem) {
  ShowExchangeError(kImportCaption, std::string("The shortcuts of\n\n") + lpszPath + "\n\ncan't be imported: " +
                                        problem + "\n\nNothing was changed.");
}

// JSON begins with an object (after a byte order mark and white space) or has its extension.
bool LooksLikeJson(LPCSTR lpszPath, const std::vector<std::uint8_t>& bytes) {
  std::size_t i = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return (i < bytes.size() && (bytes[i] == '{' || bytes[i] == '[')) || HasFileExtension(lpszPath, ".json");
}

bool HasSignature(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= sizeof(Guid) && std::memcmp(bytes.data(), &guidSignatureConst, sizeof(Guid)) == 0;
}

std::string ProblemList(const std::vector<std::string>& problems) {
  std::string text = problems.size() == 1 ? "it is damaged:\n" : "it is damaged in " + std::to_string(problems.size()) + " places:\n";
  for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) text += "\n" + problems[i];
  if (problems.size() > kProblemsShown) {
    text += "\n... and " + std::to_string(problems.size() - kProblemsShown) + " more";
  }
  return text;
}

// The file's shortcuts as a data file in memory, checked; false when the user has been told
// why the file cannot be imported.
bool ReadIncoming(LPCSTR lpszPath, std::vector<std::uint8_t>* lpIncoming) {
  WIN32_FILE_ATTRIBUTE_DATA stAttributes{};
  if (GetFileAttributesExA(lpszPath, GetFileExInfoStandard, &stAttributes) &&
      ((std::uint64_t{stAttributes.nFileSizeHigh} << 32) | stAttributes.nFileSizeLow) > kMaxImportFileSize) {
    Refuse(lpszPath, "it is far too large to be a file of shortcuts.");
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(lpszPath, &bytes, &error)) {
    Refuse(lpszPath, "it can't be read (" + error + ").");
    return false;
  }
  if (bytes.empty()) {
    Refuse(lpszPath, "it is empty.");
    return false;
  }
  if (IsJournalFile(bytes)) {
    Refuse(lpszPath, "it is a rollback journal of Tavrin, not a file of shortcuts.");
    return false;
  }
  if (HasSignature(bytes) || HasFileExtension(lpszPath, ".tvr") || HasFileExtension(lpszPath, ".dat")) {
    // A data file whose change was cut short may be torn: it is not read until Tavrin has
    // taken the change back.
    const std::string journal = DescribeJournalBeside(lpszPath);
    if (!journal.empty()) {
      Refuse(lpszPath, journal + ".");
      return false;
    }
  } else if (LooksLikeJson(lpszPath, bytes)) {
    std::vector<std::uint8_t> built;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!BuildDataFile(text, &built, &error)) {
      Refuse(lpszPath, error + ".");
      return false;
    }
    bytes = std::move(built);
  } else {
    Refuse(lpszPath, "it is neither a Tavrin data file (.tvr) nor Tavrin shortcuts in JSON (.json).");
    return false;
  }
  const CheckResult check = CheckDataFile(bytes.data(), bytes.size());
  if (!check.problems.empty()) {
    Refuse(lpszPath, ProblemList(check.problems));
    return false;
  }
  if (check.dwNumberOfRecords == 0) {
    MessageBoxA(g_hMainWindow, (std::string(lpszPath) + "\n\nholds no shortcuts. Nothing was changed.").c_str(),
                kImportCaption, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  *lpIncoming = std::move(bytes);
  return true;
}

bool ChooseImportFile(char (&szPath)[MAX_PATH]) {
  szPath[0] = '\0';
  OPENFILENAMEA stOpen = ExchangeFileDialog(kImportCaption, kImportFilter, szPath);
  stOpen.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  return GetOpenFileNameA(&stOpen) != FALSE;
}

// The records of the import as they are in the file afterwards: the replaced ones at their
// places, the added ones behind the last record.
std::vector<DWORD> ImportedRecordNumbers(const ImportEdits& edits, DWORD dwCountBefore) {
  std::vector<DWORD> numbers;
  for (const ImportEdits::Replacement& stReplacement : edits.replacements) numbers.push_back(stReplacement.dwRecord);
  for (DWORD i = 0; i < edits.appends.size(); ++i) numbers.push_back(dwCountBefore + i);
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// The whole import as one change of the file: all of it is there afterwards, or none.
// *lpbChanged says whether any byte changed (replacements by the same bytes change nothing).
bool ApplyImportEdits(const ImportEdits& edits, bool* lpbChanged) {
  std::vector<RECORD_EDIT> arrEdits;
  arrEdits.reserve(edits.replacements.size() + edits.appends.size());
  const auto Fixed = [](const std::vector<std::uint8_t>& bytes) {
    return reinterpret_cast<const HOTKEY_RECORD*>(bytes.data());
  };
  const auto Data = [](const std::vector<std::uint8_t>& bytes) { return bytes.data() + kRecordFixedSize; };
  for (const ImportEdits::Replacement& stReplacement : edits.replacements) {
    arrEdits.push_back(ReplaceRecordEdit(stReplacement.dwRecord, Fixed(stReplacement.bytes), Data(stReplacement.bytes)));
  }
  const DWORD dwCount = GetNumberOfRecords();
  for (const std::vector<std::uint8_t>& bytes : edits.appends) {
    arrEdits.push_back(InsertRecordEdit(dwCount, Fixed(bytes), Data(bytes)));
  }
  return CommitChange(kChangeImport, arrEdits.data(), static_cast<DWORD>(arrEdits.size()), lpbChanged) != 0;
}

}  // namespace

int ImportShortcuts(LPCSTR lpszPath) {
  if (!g_lpDataFile) return 1;
  char szPath[MAX_PATH] = {};
  if (!lpszPath) {
    if (!ChooseImportFile(szPath)) return 1;
    lpszPath = szPath;
  }
  std::vector<std::uint8_t> incoming;
  if (!ReadIncoming(lpszPath, &incoming)) return 1;
  ImportPlan plan(g_lpDataFile, GetDataFileSize(), incoming.data(), incoming.size());
  const std::string fileName = FileNameOf(lpszPath);
  if (!RunImportPreview(g_hMainWindow, fileName.c_str(), &plan)) return 1;

  const ImportEdits edits = MakeImportEdits(plan);
  if (edits.rows.empty()) return 1;
  const DWORD dwCountBefore = GetNumberOfRecords();
  bool bChanged = false;
  // When the store refuses the change it has told the user; the file is as it was.
  if (!ApplyImportEdits(edits, &bChanged) || !bChanged) return 1;
  Send_WM_DATAFILEUPDATED();
  const std::vector<DWORD> imported = ImportedRecordNumbers(edits, dwCountBefore);
  RefreshListView(imported.data(), imported.size());
  return 1;
}

void MainWindow_WM_DROPFILES(HDROP hDrop) {
  std::vector<std::string> files;
  const UINT cFiles = DragQueryFileA(hDrop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < cFiles; ++i) {
    char szFile[MAX_PATH] = {};
    if (DragQueryFileA(hDrop, i, szFile, MAX_PATH) > 0) files.emplace_back(szFile);
  }
  DragFinish(hDrop);
  for (const std::string& file : files) {
    if (HasFileExtension(file, ".json") || HasFileExtension(file, ".tvr")) {
      ImportShortcuts(file.c_str());
    } else {
      ShowExchangeError(kImportCaption, file + "\n\nis not a file of shortcuts: Tavrin imports .json and .tvr files.");
    }
  }
}
