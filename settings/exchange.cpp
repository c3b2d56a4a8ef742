// What the export, import and duplicate commands share: the selected records, their messages,
// the file dialogs and the tests of a file name.
#include "settings/exchange.h"

#include <commctrl.h>

#include <algorithm>

#include "actions/tools_handle.h"
#include "settings/settings.h"
#include "store/win/records.h"

std::vector<DWORD> SelectedRecordNumbers() {
  std::vector<DWORD> numbers;
  if (!g_hListView) return numbers;
  for (int iItem = -1; (iItem = static_cast<int>(SendMessageA(g_hListView, LVM_GETNEXTITEM, static_cast<WPARAM>(iItem),
                                                              LVNI_SELECTED))) >= 0;) {
    const DWORD dwRecord = GetListViewItemRecord(iItem);
    if (dwRecord != 0xFFFFFFFF) numbers.push_back(dwRecord);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

void ShowExchangeError(LPCSTR lpszCaption, const std::string& text) {
  MessageBoxA(g_hMainWindow, text.c_str(), lpszCaption, MB_OK | MB_ICONSTOP);
}

bool IsOpenDataFile(LPCSTR lpszPath) {
  if (g_hDataFile == nullptr || g_hDataFile == INVALID_HANDLE_VALUE) return false;
  UniqueFile hFile(CreateFileA(lpszPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr));
  if (!hFile) return false;
  BY_HANDLE_FILE_INFORMATION stOpen{};
  BY_HANDLE_FILE_INFORMATION stOther{};
  if (!GetFileInformationByHandle(g_hDataFile, &stOpen) || !GetFileInformationByHandle(hFile.Get(), &stOther)) {
    return false;
  }
  return stOpen.dwVolumeSerialNumber == stOther.dwVolumeSerialNumber && stOpen.nFileIndexHigh == stOther.nFileIndexHigh &&
         stOpen.nFileIndexLow == stOther.nFileIndexLow;
}

bool HasFileExtension(std::string_view path, std::string_view extension) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return false;
  const std::string_view ext = path.substr(dot);
  return ext.size() == extension.size() &&
         CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, ext.data(), static_cast<int>(ext.size()), extension.data(),
                        static_cast<int>(extension.size())) == CSTR_EQUAL;
}

OPENFILENAMEA ExchangeFileDialog(LPCSTR lpszTitle, LPCSTR lpszFilter, char (&szPath)[MAX_PATH]) {
  OPENFILENAMEA stDialog{};
  stDialog.lStructSize = sizeof(stDialog);
  stDialog.hwndOwner = g_hMainWindow;
  stDialog.lpstrFilter = lpszFilter;
  stDialog.nFilterIndex = 1;
  stDialog.lpstrFile = szPath;
  stDialog.nMaxFile = MAX_PATH;
  stDialog.lpstrTitle = lpszTitle;
  return stDialog;
}
