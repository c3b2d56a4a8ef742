// The settings program run inside the test process: its own start-up (TavrinMain) on a
// thread of its own, driven from the test's thread with the messages a user's actions
// produce. Everything is in one address space, so the list's item texts, the menus and
// the status bar can be read directly, which another process cannot do under Wine.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/data.h"

namespace settings_test {

// One shortcut of a data file built for a test.
struct TestRecord {
  std::string name;
  std::uint32_t enabled = 1;
  std::uint32_t modifiers = 0;
  std::uint32_t virtualKey = 0;
  Guid type{};
  std::vector<std::uint8_t> actionData;
  std::string iconFile;
  std::int32_t iconIndex = -101;
};

std::string BuildDataFile(const std::vector<TestRecord>& records);

// Folder of the test program (its data file lives here), with a trailing backslash.
std::string Folder();
// The product folder as it ships.
std::string ProductFolder();
// The data file the program opens: this folder, the user's name, ".tvr".
std::string DataFilePath();
// The file's bytes, read beside the program that holds it open for writing.
std::string ReadShared(const std::string& path);
bool WriteFile(const std::string& path, const std::string& bytes);

// Records as the file holds them now (the walk the executor makes).
struct FileRecord {
  std::string name;
  std::uint32_t enabled;
};
std::vector<FileRecord> FileRecords();

class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Starts the program's thread and waits for its main window; false when the program
  // ended (or hung) first.
  bool Start(const char* lpszCmdLine = "tavrin.exe");
  // Starts the thread without waiting (for starts that are meant to fail).
  bool StartThread(const char* lpszCmdLine = "tavrin.exe");
  // Closes the main window (as the close box does) and waits for the end; the exit code,
  // or -1 when it did not end.
  long Stop();
  // Waits for the thread's end; the exit code or -1.
  long WaitForEnd(DWORD dwTimeoutMs);
  bool Running() const;

  HWND Main() const;
  HWND List() const;
  // SendMessage to the main window / the list (runs on the program's thread).
  LRESULT Command(UINT uId) const;
  void PostCommand(UINT uId) const;

  // Returns once the program's thread has come back to its message loop after what it was
  // doing (a command and the requests it sent meanwhile): messages posted to the list are
  // taken in order, and only by a message loop, never while the thread waits for the answer
  // to a message it sent.
  bool WaitUntilBackInItsLoop() const;

  int ItemCount() const;
  std::string ItemText(int iItem, int iSubItem) const;
  // The record number of an item, as the main window tells it (WM_APP_GETITEMRECORD).
  LPARAM ItemParam(int iItem) const;
  int ItemImage(int iItem) const;
  bool ItemChecked(int iItem) const;
  // Sets an item's check box by a real click on it (nothing when it is already so).
  void SetItemChecked(int iItem, bool bChecked) const;
  // A point of the item's check box in the list's client area (scrolled into view first),
  // and a real click there; the click returns at once.
  POINT CheckBoxPoint(int iItem) const;
  bool ClickCheckBox(int iItem) const;
  void Select(const std::vector<int>& items) const;
  // The lParams of the items in list order.
  std::vector<LPARAM> Order() const;
  // Finds the item whose lParam is this record number; -1 when none.
  int ItemOfRecord(LPARAM lRecord) const;
  std::string StatusText(int iPart) const;
  // Menu item state of the main menu (MF_CHECKED, MF_GRAYED ...).
  UINT MenuState(UINT uId) const;
  // Runs fn on the program's thread, between two of its messages (as a command of the
  // program itself would run), and returns when it has.
  bool RunOnThread(const std::function<void()>& fn) const;

 private:
  static DWORD WINAPI ThreadProc(LPVOID lpParam);
  HANDLE m_hThread = nullptr;
  std::string m_cmdLine;
};

// A window of the executor's class and title in this process, on a thread of its own,
// that counts the reloads it is asked for and notes the file's record count each time.
class StubExecutor {
 public:
  StubExecutor();
  ~StubExecutor();
  StubExecutor(const StubExecutor&) = delete;
  StubExecutor& operator=(const StubExecutor&) = delete;
  bool Ok() const { return m_hWnd != nullptr; }
  long Reloads() const;
  // Record counts seen on disk at each reload.
  std::vector<std::size_t> CountsSeen() const;
  long TrayChanges() const;

 private:
  static DWORD WINAPI ThreadProc(LPVOID lpParam);
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  HANDLE m_hThread = nullptr;
  HANDLE m_hReady = nullptr;
  HWND m_hWnd = nullptr;
};

// The top-level dialog with this title, once it exists (null after the timeout).
HWND WaitForDialog(const char* lpszTitle, DWORD dwTimeoutMs = 10000);
// The text of a message box (its static text control).
std::string MessageBoxText(HWND hDialog);
// Presses a message box's button.
void AnswerDialog(HWND hDialog, int iButton);

}  // namespace settings_test
