// What the in-process tests of the settings program share: data files, registry helpers,
// the list's own notifications and the fixture that starts and ends the program.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actions/objects.h"
#include "driver.h"
#include "program.h"
#include "settings/settings.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/hotkeys.h"
#include "store/win/records.h"

namespace settings_test {

// Lies under HKEY_CURRENT_USER. The fixture deletes this tree before and after a test, so saved
// settings do not pass from one test to the next.
inline constexpr char kKey[] = "Software\\Brellic\\Tavrin";

// A failed read gives dwMissing, so an absent value can be told from a stored 0; tests compare
// with 0xDEADBEEF to assert that nothing was written.
inline DWORD RegDword(const char* lpszName, DWORD dwMissing = 0xDEADBEEF) {
  DWORD dwValue = 0;
  return e2e::RegReadDword(HKEY_CURRENT_USER, kKey, lpszName, &dwValue) ? dwValue : dwMissing;
}
inline void SetRegDword(const char* lpszName, DWORD dwValue) { e2e::RegWriteDword(HKEY_CURRENT_USER, kKey, lpszName, dwValue); }

// The icon fields keep TestRecord's defaults: no icon file and index -101. Tests that need another
// icon set them afterwards.
inline TestRecord Rec(const char* lpszName, std::uint32_t dwEnabled, std::uint32_t dwMods, std::uint32_t dwKey,
               const Guid& guidType, std::vector<std::uint8_t> data) {
  TestRecord stRecord;
  stRecord.name = lpszName;
  stRecord.enabled = dwEnabled;
  stRecord.modifiers = dwMods;
  stRecord.virtualKey = dwKey;
  stRecord.type = guidType;
  stRecord.actionData = std::move(data);
  return stRecord;
}

// Four shortcuts whose names, keys and enabled flags give a different order for every key.
inline std::vector<TestRecord> FourRecords() {
  return {
      Rec("beta", 1, MOD_SHIFT, 'B', GUID_WINDOWSIZING, EncodeActionValue(0)),
      Rec("Alpha", 0, MOD_CONTROL, 'A', GUID_WINDOWSIZING, EncodeActionValue(1)),
      Rec("gamma", 1, MOD_ALT, 'C', GUID_STARTSCREENSAVER, EncodeActionValue(0)),
      Rec("delta", 0, MOD_WIN, 'D', GUID_WINDOWSIZING, EncodeActionValue(2)),
  };
}

inline std::vector<TestRecord> Numbered(int n) {
  std::vector<TestRecord> records;
  for (int i = 0; i < n; ++i) {
    const std::string name = "Shortcut " + std::to_string(i);
    // The key runs on from 'A' and the action value cycles through 0, 1, 2: record 4 gets
    // Ctrl+Alt+E and value 1. From i = 26 on the key code passes 'Z'.
    records.push_back(Rec(name.c_str(), 1, MOD_CONTROL | MOD_ALT, static_cast<std::uint32_t>('A' + i),
                          GUID_WINDOWSIZING, EncodeActionValue(static_cast<std::uint32_t>(i % 3))));
  }
  return records;
}

// Asks the program's own formatter, so list texts can be compared without repeating its wording
// here. The number refers to the running program's records, so call it after start-up.
inline std::string ActionTextOf(DWORD dwRecord) {
  char szText[260] = {};
  GetActionText(GetRecordByNumber(dwRecord), szText, sizeof(szText));
  return szText;
}

inline std::string KeysTextOf(DWORD dwRecord) {
  char szText[260] = {};
  GetHotKeysString(GetRecordByNumber(dwRecord), szText, sizeof(szText));
  return szText;
}

// Sends the list's own notification to the main window, as the list would.
inline LRESULT SendListNotify(Program& program, NMHDR* lpHeader) {
  // The caller fills in the code and the notification's own fields. The message is sent, not
  // posted, so its effect can be checked as soon as this returns.
  lpHeader->hwndFrom = program.List();
  lpHeader->idFrom = 0;
  return SendMessageA(program.Main(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(lpHeader));
}

inline void ClickHeader(Program& program, int iSubItem) {
  NMLISTVIEW stNotify{};
  stNotify.hdr.code = LVN_COLUMNCLICK;
  stNotify.iItem = -1;
  stNotify.iSubItem = iSubItem;
  SendListNotify(program, &stNotify.hdr);
}

inline std::string ScreensFolder() {
  const std::string folder = e2e::LogFolder() + "settings-screens\\";
  // Fails when the folder is already there, which does no harm, so the result is not looked at.
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Start-up depends on the saved settings and the data file, so both are removed before the
    // program's thread exists.
    ASSERT_TRUE(e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey));
    m_dataPath = settings_test::DataFilePath();
    ASSERT_FALSE(m_dataPath.empty());
    DeleteFileA(m_dataPath.c_str());
    // The background picture ships beside the program.
    CopyFileA((settings_test::ProductFolder() + "Background1.gif").c_str(),
              (settings_test::Folder() + "Background1.gif").c_str(), FALSE);
  }
  void TearDown() override {
    // The program ends first: it writes its settings while closing and would bring the key back if
    // the tree were deleted before that.
    if (m_program.Running()) m_program.Stop();
    DeleteFileA(m_dataPath.c_str());
    e2e::RegDeleteTree(HKEY_CURRENT_USER, kKey);
  }
  void StartWith(const std::vector<TestRecord>& records) {
    // The file has to be in place before the start, because the program reads its records at
    // start-up.
    ASSERT_TRUE(settings_test::WriteFile(m_dataPath, settings_test::BuildDataFile(records)));
    ASSERT_TRUE(m_program.Start());
  }

  Program m_program;
  std::string m_dataPath;
};

}  // namespace settings_test
