// What the export, import and duplicate tests share: the real tavrin.exe run from a folder of
// its own with a data file the test writes, a stand-in for the executor that counts the reloads
// it is asked for, and the steps through the file dialogs, the preview and message boxes.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile_builder.h"
#include "driver.h"

namespace exchange_test {

inline constexpr char kMainClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
inline constexpr char kExecutorWindow[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
inline constexpr char kExportTitle[] = "Export Shortcuts";
inline constexpr char kImportTitle[] = "Import Shortcuts";
inline constexpr char kSettingsKey[] = "Software\\Brellic\\Tavrin";

// The File menu's commands.
inline constexpr WORD kExportCommand = 270;
inline constexpr WORD kImportCommand = 271;
inline constexpr WORD kDuplicateCommand = 272;
// The preview's controls, the export question's choices.
inline constexpr int kPreviewList = 2901;
inline constexpr int kPreviewChoice = 2903;
inline constexpr int kPreviewSummary = 2904;
inline constexpr int kPreviewImport = 2905;
inline constexpr int kExportAll = 2921;
inline constexpr int kExportSelected = 2922;
inline constexpr int kExportContinue = 2923;
// The preview's columns.
inline constexpr int kNameColumn = 0;
inline constexpr int kWhatColumn = 3;
inline constexpr int kNoteColumn = 4;

// A window of the executor's class and title on a thread of this process: it counts the
// reloads it is asked for and keeps the data file as it was on disk at each of them.
class StubExecutor {
 public:
  explicit StubExecutor(std::string dataFile);
  ~StubExecutor();
  StubExecutor(const StubExecutor&) = delete;
  StubExecutor& operator=(const StubExecutor&) = delete;
  bool Ok() const { return m_hWnd != nullptr; }
  long Reloads() const;
  // Waits until the window has handled every message posted to it so far (the reload requests
  // are posted); false on timeout.
  bool Flush();
  // The file's bytes at each reload.
  std::vector<std::string> FilesSeen() const;

 private:
  static DWORD WINAPI ThreadProc(LPVOID lpParam);
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  std::string m_dataFile;
  HANDLE m_hThread = nullptr;
  HANDLE m_hReady = nullptr;
  HWND m_hWnd = nullptr;
  mutable CRITICAL_SECTION m_cs;
  long m_lReloads = 0;
  long m_lFlushes = 0;
  std::vector<std::string> m_files;
};

class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the data file and starts tavrin.exe on it; the main window and its list.
  void StartWith(const std::vector<std::uint8_t>& dataFile);
  std::string DataFile() const { return m_dataFile; }
  std::string ReadDataFile() const;
  std::string Folder() const { return m_folder; }

  // A dialog of the program with this title that has control `id` (the file dialogs and the
  // dialogs they lead to share their titles).
  HWND WaitForDialogWith(const char* lpszTitle, int id, DWORD timeoutMs = e2e::kDefaultTimeoutMs) const;
  // The file dialog with this title: the file type chosen (its place in the list, from 0; -1
  // leaves it), the name typed in, then Open or Save; waits until the dialog is gone unless
  // it asks a question first (bWaitGone false).
  bool ChooseFile(const char* lpszTitle, const std::string& path, int fileType = -1, bool bWaitGone = true) const;
  // The message box with this caption: its text, and the button pressed.
  std::string AnswerMessageBox(const char* lpszCaption, int button = IDOK) const;
  // The preview after File > Import Shortcuts and the file chosen.
  HWND OpenPreview(const std::string& path);
  // The texts of one column of the preview.
  static std::vector<std::string> Column(HWND hPreview, int column);
  // Presses a button of a dialog, posted (a modal dialog may follow).
  static void Click(HWND hDialog, int id);
  // Selects exactly these items of another process's list view (and focuses the first).
  static bool SelectItems(HWND hList, const std::vector<int>& items);
  // The text of a part of the main window's status bar (in simple mode, part 0 is the hint).
  std::string StatusText(int part) const;
  // The indexes of the list's selected items.
  static std::vector<int> SelectedItems(HWND hList);
  // The names of the main list in their order, and the names of the selected items.
  std::vector<std::string> ListNames() const;
  std::vector<std::string> SelectedNames() const;
  // Runs tavrtool.exe in the test folder (through cmd.exe, for a redirection); its status.
  long Tavrtool(const std::string& commandLine) const;
  // Waits until the program is idle again (its message loop waits for input).
  void WaitIdle() const;
  // A picture of the desktop for a person to look at: exchange\<name>.bmp in the log folder.
  void SavePicture(const std::string& name) const;

  std::string m_folder;
  std::string m_dataFile;
  e2e::Process m_tavrin;
  HWND m_hMain = nullptr;
  HWND m_hList = nullptr;
  StubExecutor* m_pExecutor = nullptr;
};

// A record as the test means it; the file's bytes are built from it by the test's own builder.
inline TestRecord Rec(const std::string& name, std::uint32_t enabled, std::uint32_t modifiers, std::uint32_t key,
                      const Guid& type, std::vector<std::uint8_t> data) {
  TestRecord record;
  record.name = name;
  record.enabled = enabled;
  record.modifiers = modifiers;
  record.virtualKey = key;
  record.type = type;
  record.actionData = std::move(data);
  return record;
}

inline std::string AsString(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace exchange_test
