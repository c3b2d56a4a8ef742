// The program settings (in the registry, or in Tavrin.ini beside a portable copy: see
// actions/tools_settings.h), and the opening of the data file.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <cstring>

#include "actions/objects.h"
#include "actions/tools_settings.h"
#include "settings/settings.h"
#include "store/filename.h"
#include "store/textutil.h"
#include "store/win/datapath.h"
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
  if (!ReadSettingString("BackgroundImage", g_stSettings.BackgroundImage, sizeof(g_stSettings.BackgroundImage))) {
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

int GetRegDWORDValue(LPCSTR lpszValueName, DWORD* lpdwValue) { return ReadSettingDword(lpszValueName, lpdwValue); }

int SetRegDWORDValue(LPCSTR lpszValueName, DWORD dwValue) { return WriteSettingDword(lpszValueName, dwValue); }

int LoadSettings() {
  for (const DwordSetting& stRow : kDwordSettings) ReadDwordSetting(stRow);
  g_stSettings.IsMaximized = g_stSettings.IsMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  for (const ModeSetting& stRow : kModeSettings) {
    DWORD dwValue = 0;
    if (!GetRegDWORDValue(stRow.lpszName, &dwValue) || dwValue > 3) dwValue = stRow.dwDefault;
    g_stSettings.*stRow.pMember = stRow.dwFirstCommand + dwValue;
  }
  for (const DwordSetting& stRow : kWidthSettings) ReadDwordSetting(stRow);
  ReadColumnOrder();
  ReadBackgroundImage();
  if (g_stSettings.IsBackgroundImageVisible &&
      GetFileAttributesA(g_stSettings.BackgroundImage) == INVALID_FILE_ATTRIBUTES) {
    g_stSettings.IsBackgroundImageVisible = 0;
  }

  // The executor finds the same file by the same rule; a folder too long for it stops both.
  char szPath[MAX_PATH] = {};
  const DataFilePath eFound = FindDataFilePath(szPath);
  if (eFound == DataFilePath::TooLong) {
    MessageBoxA(nullptr, kPathTooLongText, kPathTooLongCaption, MB_OK | MB_ICONSTOP);
    return 0;
  }
  if (eFound != DataFilePath::Found) return 0;
  if (!OpenDataFile(szPath)) return 0;
  if (!MapDataFile(0)) {
    CloseDataFileAndMapping();
    return 0;
  }
  GetAllObjectsPointers();
  GetAllGroupsInfo();
  return 1;
}

int SaveSettings() {
  if (g_ComCtl32Version >= kVersion470 && g_hListView) {
    int arrOrder[3] = {0, 1, 2};
    if (SendMessageA(g_hListView, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(arrOrder))) {
      g_stSettings.Column0 = static_cast<DWORD>(arrOrder[0]);
      g_stSettings.Column1 = static_cast<DWORD>(arrOrder[1]);
      g_stSettings.Column2 = static_cast<DWORD>(arrOrder[2]);
    }
  }
  const auto Dword = [](LPCSTR lpszName, DWORD dwValue) { return SETTING_VALUE{lpszName, REG_DWORD, dwValue, nullptr, 0}; };
  // "IsTrayIconVisible" is written only when the user switches it. Tavrin.ini gets all of
  // them in one write.
  const SETTING_VALUE arrValues[] = {
      Dword("IsMaximized", g_stSettings.IsMaximized == SW_SHOWMAXIMIZED ? 1 : 0),
      Dword("PosX", g_stSettings.PosX),
      Dword("PosY", g_stSettings.PosY),
      Dword("PosWidth", g_stSettings.PosWidth),
      Dword("PosHeight", g_stSettings.PosHeight),
      Dword("IsToolbarVisible", g_stSettings.IsToolbarVisible),
      Dword("IsToolbarHaveText", g_stSettings.IsToolbarHaveText),
      Dword("IsToolbarLargeIcons", g_stSettings.IsToolbarLargeIcons),
      Dword("IsStatusbarVisible", g_stSettings.IsStatusbarVisible),
      Dword("ViewMode", g_stSettings.ViewMode - IDC_VIEWLARGEICONS),
      Dword("SortMode", g_stSettings.SortMode - IDC_SORTBYNAME),
      Dword("IsEnabledFirst", g_stSettings.IsEnabledFirst),
      Dword("IsReverseSort", g_stSettings.IsReverseSort),
      Dword("IsBackgroundImageVisible", g_stSettings.IsBackgroundImageVisible),
      // The whole buffer, as readers of earlier versions expect.
      SETTING_VALUE{"BackgroundImage", REG_SZ, 0, g_stSettings.BackgroundImage,
                    static_cast<DWORD>(sizeof(g_stSettings.BackgroundImage))},
      Dword("ColumnShortcutWidth", g_stSettings.ColumnShortcutWidth),
      Dword("ColumnKeysWidth", g_stSettings.ColumnKeysWidth),
      Dword("ColumnActionWidth", g_stSettings.ColumnActionWidth),
      Dword("Column0", g_stSettings.Column0),
      Dword("Column1", g_stSettings.Column1),
      Dword("Column2", g_stSettings.Column2),
  };
  (void)WriteSettings(arrValues, std::size(arrValues));
  return 1;
}
