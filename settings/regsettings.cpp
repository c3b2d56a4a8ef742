// The program settings under HKCU\Software\Brellic\Tavrin, and the opening of the data file.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <cstring>

#include "actions/objects.h"
#include "actions/tools_handle.h"
#include "settings/settings.h"
#include "store/filename.h"
#include "store/textutil.h"
#include "store/win/records.h"

// Fills g_stSettings from the registry, opens and maps the data file, and later writes the
// settings back. Loading runs through tables that tie a value name to a SETTINGS member and a
// default, so an unreadable value costs no more than its default. The maximized state and the two
// modes have one form in the registry and another in memory: LoadSettings converts them and
// SaveSettings converts them back, so a change on one side needs its match on the other. No
// registry failure stops the load; a return of 0 means the data file could not be reached, opened
// or mapped.
SETTINGS g_stSettings{};

namespace {

// The member pointer lets one loop fill any DWORD member. dwDefault steps in only when the read
// fails; a value that was read is stored as it is, with no range check.
struct DwordSetting {
  const char* lpszName;
  DWORD SETTINGS::*pMember;
  DWORD dwDefault;
};

// Every DWORD value in the order it is read. The column order and the two modes have rules
// of their own and are handled after the table.
constexpr std::array<DwordSetting, 14> kDwordSettings = {{
    {"PosX", &SETTINGS::PosX, kDefaultPosX},
    {"PosY", &SETTINGS::PosY, kDefaultPosY},
    {"PosWidth", &SETTINGS::PosWidth, 530},
    {"PosHeight", &SETTINGS::PosHeight, 330},
    {"IsMaximized", &SETTINGS::IsMaximized, 0},
    {"IsToolbarVisible", &SETTINGS::IsToolbarVisible, 1},
    {"IsToolbarHaveText", &SETTINGS::IsToolbarHaveText, 1},
    {"IsToolbarLargeIcons", &SETTINGS::IsToolbarLargeIcons, 1},
    {"IsStatusbarVisible", &SETTINGS::IsStatusbarVisible, 1},
    {"IsTrayIconVisible", &SETTINGS::IsTrayIconVisible, 1},
    {"IsEnabledFirst", &SETTINGS::IsEnabledFirst, 0},
    {"IsReverseSort", &SETTINGS::IsReverseSort, 0},
    {"IsBackgroundImageVisible", &SETTINGS::IsBackgroundImageVisible, 1},
    {"ColumnShortcutWidth", &SETTINGS::ColumnShortcutWidth, 220},
}};

// In memory a mode is dwFirstCommand plus the stored number. With view commands starting at 211, a
// stored 2 becomes 213.
struct ModeSetting {
  const char* lpszName;
  DWORD SETTINGS::*pMember;
  DWORD dwFirstCommand;
  DWORD dwDefault;  // stored form, 0 to 3
};
constexpr std::array<ModeSetting, 2> kModeSettings = {{
    {"ViewMode", &SETTINGS::ViewMode, IDC_VIEWLARGEICONS, 3},
    {"SortMode", &SETTINGS::SortMode, IDC_SORTBYNAME, 3},
}};
// The modes are converted by adding or subtracting the first command, so the fourth id of each
// group has to stay exactly three above the first. Renumbering the resources otherwise stops the
// build here.
static_assert(IDC_VIEWDETAILS == IDC_VIEWLARGEICONS + 3 && IDC_UNSORTED == IDC_SORTBYNAME + 3);

constexpr std::array<DwordSetting, 2> kWidthSettings = {{
    {"ColumnKeysWidth", &SETTINGS::ColumnKeysWidth, 130},
    {"ColumnActionWidth", &SETTINGS::ColumnActionWidth, 160},
}};

// Row i names the column shown at position i. The three defaults are used together or not at all,
// since mixing them with stored values could name a column twice.
constexpr std::array<DwordSetting, 3> kColumnOrder = {{
    {"Column0", &SETTINGS::Column0, 0},
    {"Column1", &SETTINGS::Column1, 1},
    {"Column2", &SETTINGS::Column2, 2},
}};

void ReadDwordSetting(const DwordSetting& stRow) {
  DWORD dwValue = 0;
  g_stSettings.*stRow.pMember = GetRegDWORDValue(stRow.lpszName, &dwValue) ? dwValue : stRow.dwDefault;
}

// The program's folder with its trailing backslash.
void GetProgramFolder(LPSTR lpszFolder, std::size_t cbFolder) {
  char szModule[MAX_PATH] = {};
  const DWORD cch = GetModuleFileNameA(nullptr, szModule, MAX_PATH);
  // A result equal to MAX_PATH means the path was cut off, so it counts as a failure just like 0.
  // The folder is then left empty.
  if (cch == 0 || cch >= MAX_PATH || !GetModuleFolder(szModule, lpszFolder, cbFolder)) {
    SafeCopy(lpszFolder, cbFolder, "");
  }
}

void ReadBackgroundImage() {
  UniqueRegKey hKey;
  HKEY hRaw = nullptr;
  bool bRead = false;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &hRaw) == ERROR_SUCCESS) {
    hKey.Reset(hRaw);
    // A stored value larger than this buffer makes the query fail with ERROR_MORE_DATA, and the
    // default picture is used instead of a shortened path.
    char szValue[kBackgroundPathSize] = {};
    DWORD cbValue = sizeof(szValue);
    DWORD dwType = 0;
    if (RegQueryValueExA(hKey.Get(), "BackgroundImage", nullptr, &dwType, reinterpret_cast<BYTE*>(szValue),
                         &cbValue) == ERROR_SUCCESS &&
        (dwType == REG_SZ || dwType == REG_EXPAND_SZ)) {
      // The value may lack its terminator: the buffer's last byte stays zero either way.
      szValue[kBackgroundPathSize - 1] = '\0';
      bRead = SafeCopy(g_stSettings.BackgroundImage, szValue);
    }
  }
  // Covers a missing key, a missing value, a value of another type and a failed copy alike. If the
  // program's folder is unknown too, the bare file name remains, which Windows resolves against
  // the current directory.
  if (!bRead) {
    GetProgramFolder(g_stSettings.BackgroundImage, sizeof(g_stSettings.BackgroundImage));
    SafeAppend(g_stSettings.BackgroundImage, kDefaultBackgroundFile);
  }
}

// Takes the three stored positions as a whole or falls back to 0, 1, 2 as a whole.
void ReadColumnOrder() {
  DWORD arrOrder[3] = {};
  bool bAll = true;
  for (std::size_t i = 0; i < kColumnOrder.size(); ++i) bAll = GetRegDWORDValue(kColumnOrder[i].lpszName, &arrOrder[i]) && bAll;
  // An order that is not a permutation of the three columns would leave the list without
  // one of them; it is treated like a missing one.
  bool arrSeen[3] = {};
  for (DWORD dwColumn : arrOrder) {
    // The range test has to come first, because it keeps dwColumn a valid index into arrSeen.
    // Stored values 0, 2, 2 pass twice, then the third finds arrSeen[2] already set and the
    // default order is used.
    if (dwColumn > 2 || arrSeen[dwColumn]) {
      bAll = false;
      break;
    }
    arrSeen[dwColumn] = true;
  }
  for (std::size_t i = 0; i < kColumnOrder.size(); ++i) {
    g_stSettings.*kColumnOrder[i].pMember = bAll ? arrOrder[i] : kColumnOrder[i].dwDefault;
  }
}

}  // namespace

// Returns 1 and fills *lpdwValue, or returns 0 and leaves it untouched, so callers must test the
// result before using the value.
int GetRegDWORDValue(LPCSTR lpszValueName, DWORD* lpdwValue) {
  HKEY hRaw = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &hRaw) != ERROR_SUCCESS) return 0;
  UniqueRegKey hKey(hRaw);
  DWORD dwValue = 0;
  // The registry type is not asked for; the size decides. Data longer than four bytes fails the
  // query, and shorter data leaves the remaining bytes of dwValue zero.
  DWORD cbValue = sizeof(dwValue);
  if (RegQueryValueExA(hKey.Get(), lpszValueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&dwValue), &cbValue) !=
      ERROR_SUCCESS) {
    return 0;
  }
  *lpdwValue = dwValue;
  return 1;
}

// Creates the key when it does not exist yet, so the first save needs no preparation. The key is
// opened anew for each value.
int SetRegDWORDValue(LPCSTR lpszValueName, DWORD dwValue) {
  HKEY hRaw = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                      &hRaw, nullptr) != ERROR_SUCCESS) {
    return 0;
  }
  UniqueRegKey hKey(hRaw);
  return RegSetValueExA(hKey.Get(), lpszValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                        sizeof(dwValue)) == ERROR_SUCCESS
             ? 1
             : 0;
}

int LoadSettings() {
  for (const DwordSetting& stRow : kDwordSettings) ReadDwordSetting(stRow);
  // The registry has 0 or 1, but the member holds a ShowWindow command. This must follow the table
  // loop, which has just stored the raw number.
  g_stSettings.IsMaximized = g_stSettings.IsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  for (const ModeSetting& stRow : kModeSettings) {
    DWORD dwValue = 0;
    // A number above 3 would give a command outside the group, so it is treated like a missing
    // one: a stored 7 becomes 3, which for ViewMode is 214.
    if (!GetRegDWORDValue(stRow.lpszName, &dwValue) || dwValue > 3) dwValue = stRow.dwDefault;
    g_stSettings.*stRow.pMember = stRow.dwFirstCommand + dwValue;
  }
  for (const DwordSetting& stRow : kWidthSettings) ReadDwordSetting(stRow);
  ReadColumnOrder();
  ReadBackgroundImage();
  // Needs both the flag and the path, so it runs after ReadBackgroundImage. The flag cleared here
  // is also what SaveSettings would write, unless it is switched on again in between.
  if (g_stSettings.IsBackgroundImageVisible &&
      GetFileAttributesA(g_stSettings.BackgroundImage) == INVALID_FILE_ATTRIBUTES) {
    g_stSettings.IsBackgroundImageVisible = 0;
  }

  char szModule[MAX_PATH] = {};
  const DWORD cchModule = GetModuleFileNameA(nullptr, szModule, MAX_PATH);
  if (cchModule == 0 || cchModule >= MAX_PATH) return 0;
  char szUser[257] = {};
  DWORD cchUser = sizeof(szUser);
  // A failed query is no reason to stop: MakeDataFilePath is then given a null user name.
  const bool bUser = GetUserNameA(szUser, &cchUser) != FALSE;
  char szPath[MAX_PATH] = {};
  if (!MakeDataFilePath(szModule, bUser ? szUser : nullptr, szPath, sizeof(szPath))) return 0;
  if (!OpenDataFile(szPath)) return 0;
  // The file is already open at this point, so a failed mapping has to close it before returning.
  if (!MapDataFile(0)) {
    CloseDataFileAndMapping();
    return 0;
  }
  // These two run last because they come after a successful mapping; every earlier return skips
  // them.
  GetAllObjectsPointers();
  GetAllGroupsInfo();
  return 1;
}

// Results of the single writes are ignored, so one failure does not keep the others from being
// saved and the return value is 1 regardless.
int SaveSettings() {
  SetRegDWORDValue("IsMaximized", g_stSettings.IsMaximized == SW_SHOWMAXIMIZED ? 1 : 0);
  SetRegDWORDValue("PosX", g_stSettings.PosX);
  SetRegDWORDValue("PosY", g_stSettings.PosY);
  SetRegDWORDValue("PosWidth", g_stSettings.PosWidth);
  SetRegDWORDValue("PosHeight", g_stSettings.PosHeight);
  SetRegDWORDValue("IsToolbarVisible", g_stSettings.IsToolbarVisible);
  SetRegDWORDValue("IsToolbarHaveText", g_stSettings.IsToolbarHaveText);
  SetRegDWORDValue("IsToolbarLargeIcons", g_stSettings.IsToolbarLargeIcons);
  SetRegDWORDValue("IsStatusbarVisible", g_stSettings.IsStatusbarVisible);
  // Reverses the addition in LoadSettings: 213 less 211 is stored as 2. Both members must hold
  // their command form here.
  SetRegDWORDValue("ViewMode", g_stSettings.ViewMode - IDC_VIEWLARGEICONS);
  SetRegDWORDValue("SortMode", g_stSettings.SortMode - IDC_SORTBYNAME);
  SetRegDWORDValue("IsEnabledFirst", g_stSettings.IsEnabledFirst);
  SetRegDWORDValue("IsReverseSort", g_stSettings.IsReverseSort);
  SetRegDWORDValue("IsBackgroundImageVisible", g_stSettings.IsBackgroundImageVisible);
  HKEY hRaw = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                      &hRaw, nullptr) == ERROR_SUCCESS) {
    UniqueRegKey hKey(hRaw);
    // The whole buffer, as readers of earlier versions expect.
    RegSetValueExA(hKey.Get(), "BackgroundImage", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(g_stSettings.BackgroundImage), sizeof(g_stSettings.BackgroundImage));
  }
  SetRegDWORDValue("ColumnShortcutWidth", g_stSettings.ColumnShortcutWidth);
  SetRegDWORDValue("ColumnKeysWidth", g_stSettings.ColumnKeysWidth);
  SetRegDWORDValue("ColumnActionWidth", g_stSettings.ColumnActionWidth);
  // Column order messages exist from common controls 4.70 on. Without them, without a list, or
  // when the message fails, the order already in g_stSettings is written again.
  if (g_ComCtl32Version >= kVersion470 && g_hListView) {
    int arrOrder[3] = {0, 1, 2};
    if (SendMessageA(g_hListView, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(arrOrder))) {
      g_stSettings.Column0 = static_cast<DWORD>(arrOrder[0]);
      g_stSettings.Column1 = static_cast<DWORD>(arrOrder[1]);
      g_stSettings.Column2 = static_cast<DWORD>(arrOrder[2]);
    }
  }
  SetRegDWORDValue("Column0", g_stSettings.Column0);
  SetRegDWORDValue("Column1", g_stSettings.Column1);
  SetRegDWORDValue("Column2", g_stSettings.Column2);
  return 1;
}
