// File > "&Export Shortcuts...": all shortcuts, or the selected ones, written to a file the
// user names: tavrtool's JSON (what `tavrtool dump` writes) or a data file of their own.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <cstring>
#include <string>
#include <vector>

#include "json/shortcutjson.h"
#include "resources/exchange_ids.h"
#include "settings/exchange.h"
#include "settings/psheet.h"
#include "settings/settings.h"
#include "store/data.h"
#include "store/textutil.h"
#include "store/win/records.h"

namespace {

constexpr char kExportCaption[] = "Export Shortcuts";
constexpr char kDefaultExportName[] = "Tavrin shortcuts.json";
constexpr char kExportFilter[] =
    "Tavrin shortcuts (*.json)\0*.json\0"
    "Tavrin data file (*.tvr)\0*.tvr\0";
constexpr std::size_t kChoiceTextSize = 64;

// What the question dialog shows and what the user answers.
struct ExportWhich {
  DWORD dwAll;
  DWORD dwSelected;
  bool bSelectedOnly;
};

void ExportWhich_WM_INITDIALOG(HWND hDlg, ExportWhich* lpWhich) {
  SetWindowLongPtrA(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(lpWhich));
  char szText[kChoiceTextSize] = {};
  SafeFormat(szText, sizeof(szText), "&All shortcuts (%lu)", static_cast<unsigned long>(lpWhich->dwAll));
  SetDlgItemTextA(hDlg, IDC_EXPORTALL, szText);
  SafeFormat(szText, sizeof(szText), "Only the &selected shortcuts (%lu)", static_cast<unsigned long>(lpWhich->dwSelected));
  SetDlgItemTextA(hDlg, IDC_EXPORTSELECTED, szText);
  // The user selected them for a reason: that is the likelier answer, and has the focus.
  CheckRadioButton(hDlg, IDC_EXPORTALL, IDC_EXPORTSELECTED, IDC_EXPORTSELECTED);
  SetFocus(GetDlgItem(hDlg, IDC_EXPORTSELECTED));
}

INT_PTR CALLBACK ExportWhichDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG: ExportWhich_WM_INITDIALOG(hDlg, reinterpret_cast<ExportWhich*>(lParam)); return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_EXPORTCONTINUE || LOWORD(wParam) == IDOK) {
        auto* lpWhich = reinterpret_cast<ExportWhich*>(GetWindowLongPtrA(hDlg, DWLP_USER));
        lpWhich->bSelectedOnly = IsDlgButtonChecked(hDlg, IDC_EXPORTSELECTED) == BST_CHECKED;
        EndDialog(hDlg, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(hDlg, 0);
        return TRUE;
      }
      return FALSE;
    case WM_HELP:
    case WM_CONTEXTMENU: return AnswerHelpMessage(hDlg, uMsg, wParam, lParam) ? TRUE : FALSE;
    default: return FALSE;
  }
}

// A data file of the given records of the open file (every record when lpNumbers is null),
// in the order of the file, with the open file's format mark.
std::vector<std::uint8_t> CollectRecords(const std::vector<DWORD>* lpNumbers) {
  std::vector<std::uint8_t> bytes(kHeaderSize, 0);
  DWORD dwCount = 0;
  const auto Append = [&](const HOTKEY_RECORD* lpRecord) {
    if (!lpRecord) return;
    const auto* lpBytes = reinterpret_cast<const std::uint8_t*>(lpRecord);
    bytes.insert(bytes.end(), lpBytes, lpBytes + kRecordFixedSize + lpRecord->dwActionDataSize);
    ++dwCount;
  };
  if (lpNumbers) {
    for (const DWORD dwNumber : *lpNumbers) Append(GetRecordByNumber(dwNumber));
  } else {
    for (const HOTKEY_RECORD* lpRecord = GetRecordByNumber(0); lpRecord; lpRecord = GetNextRecord(lpRecord)) {
      Append(lpRecord);
    }
  }
  DATAFILE_HEADER stHeader = MakeEmptyHeader();
  DATAFILE_HEADER stOpen{};
  if (g_lpDataFile && ReadHeader(g_lpDataFile, GetDataFileSize(), &stOpen)) stHeader.wFormatMark = stOpen.wFormatMark;
  stHeader.dwNumberOfRecords = dwCount;
  stHeader.dwFileSize = static_cast<std::uint32_t>(bytes.size());
  std::memcpy(bytes.data(), &stHeader, sizeof(stHeader));
  return bytes;
}

bool ChooseExportFile(char (&szPath)[MAX_PATH]) {
  SafeCopy(szPath, kDefaultExportName);
  OPENFILENAMEA stSave = ExchangeFileDialog(kExportCaption, kExportFilter, szPath);
  stSave.lpstrDefExt = "json";
  stSave.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN;
  // A name typed without an extension gets the chosen type's (lpstrDefExt only says that the
  // dialog is to add one).
  return GetSaveFileNameA(&stSave) != FALSE;
}

bool WriteExport(LPCSTR lpszPath, const std::vector<std::uint8_t>& records) {
  std::string error;
  if (HasFileExtension(lpszPath, ".tvr")) {
    // The data file that Tavrin has open, or one whose cut-short change a journal beside it
    // would write back over the new file at its next opening, is no place for an export.
    if (IsOpenDataFile(lpszPath)) {
      ShowExchangeError(kExportCaption, std::string(lpszPath) +
                                            "\n\nis the file Tavrin keeps your shortcuts in. Choose another name "
                                            "for the export.");
      return false;
    }
    const std::string journal = DescribeJournalBeside(lpszPath);
    if (!journal.empty()) {
      ShowExchangeError(kExportCaption, std::string("The shortcuts can't be exported to\n\n") + lpszPath +
                                            "\n\nA rollback journal lies beside it: the file is in the middle of a "
                                            "change. Choose another name for the export.");
      return false;
    }
    if (WriteFileReplacing(lpszPath, records, &error)) return true;
  } else {
    std::string json;
    if (!DumpDataFile(records.data(), records.size(), &json, &error)) {
      ShowExchangeError(kExportCaption, "The shortcuts can't be exported: " + error);
      return false;
    }
    if (WriteFileReplacing(lpszPath, std::vector<std::uint8_t>(json.begin(), json.end()), &error)) return true;
  }
  ShowExchangeError(kExportCaption, std::string("The shortcuts can't be exported to\n\n") + lpszPath + "\n\n" + error +
                                        "\n\nNothing was written.");
  return false;
}

}  // namespace

int ExportShortcuts() {
  if (!g_lpDataFile) return 1;
  const DWORD dwAll = GetNumberOfRecords();
  if (dwAll == 0) {
    MessageBoxA(g_hMainWindow, "There are no shortcuts to export.", kExportCaption, MB_OK | MB_ICONINFORMATION);
    return 1;
  }
  const std::vector<DWORD> selected = SelectedRecordNumbers();
  ExportWhich stWhich{dwAll, static_cast<DWORD>(selected.size()), false};
  if (selected.size() > 1 && DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(IDD_EXPORTWHICH), g_hMainWindow,
                                             ExportWhichDialogProc, reinterpret_cast<LPARAM>(&stWhich)) != 1) {
    return 1;
  }
  char szPath[MAX_PATH] = {};
  if (!ChooseExportFile(szPath)) return 1;
  // The records are read when the file name is known: nothing can have changed them since.
  WriteExport(szPath, CollectRecords(stWhich.bSelectedOnly ? &selected : nullptr));
  return 1;
}
