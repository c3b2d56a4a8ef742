// A wizard or property sheet of the system's property sheet control, run modally on a thread
// of the test program, hosting the program's own pages from this program's resources (the
// test links the settings program's resources). The test's thread drives it with the
// messages a user's actions produce and reads the controls back.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

namespace sheet_test {

struct HostedPage {
  UINT uTemplateId;  // a dialog resource of this program; 0: an empty page
  DLGPROC pfnProc;   // null: a page that does nothing
  LPARAM lParam;     // the page parameter
  const char* lpszHeaderTitle = nullptr;
};

class SheetHost {
 public:
  SheetHost() = default;
  ~SheetHost();
  SheetHost(const SheetHost&) = delete;
  SheetHost& operator=(const SheetHost&) = delete;

  // Starts the sheet on its thread and waits until its first page is shown.
  bool Open(bool bWizard, const std::vector<HostedPage>& pages, const char* lpszCaption = "Test Sheet");
  // Cancels the sheet (if still open) and waits for the thread.
  void Close();
  bool IsOpen() const;

  HWND Sheet() const { return m_hSheet; }
  HWND CurrentPage() const;
  HWND Page(int iIndex) const;
  // A control of the current page.
  HWND Control(int nId) const { return GetDlgItem(CurrentPage(), nId); }
  std::string Text(int nId) const;
  bool ButtonEnabled(int nButtonId) const;  // 0x3023 Back, 0x3024 Next, 0x3021 Apply, IDOK
  // Presses a sheet button as the user would (posted, so that a message box it opens does
  // not block the test).
  void Press(int nPsBtn) const;
  // Waits until the current page is the page of this index.
  bool WaitForPage(int iIndex) const;

 private:
  static DWORD WINAPI ThreadProc(LPVOID lpParam);
  static int CALLBACK SheetCallback(HWND hDlg, UINT uMsg, LPARAM lParam);
  HANDLE m_hThread = nullptr;
  HWND m_hSheet = nullptr;
  bool m_bWizard = false;
  std::string m_caption;
  std::vector<HostedPage> m_pages;
};

// The settings page host of the program, as the wizard and the property sheet give it to a
// type's settings page: the type's procedure first; the wizard's Back and Next.
INT_PTR CALLBACK HostSettingsPageProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
void SetHostedSettingsProc(DLGPROC pfnProc, bool bWizard);

// Drops one file on a window as the shell would (posted WM_DROPFILES).
bool PostDroppedFile(HWND hWnd, const std::string& path);

// Saves a picture of the desktop as <log folder>\<folder>\<name>.png (.bmp).
void SaveScreen(const std::string& folder, const std::string& name);

// A shell link file. Returns false when it could not be written.
bool WriteShellLink(const std::string& linkPath, const std::string& target, const std::string& arguments,
                    const std::string& workingFolder, int nShowCmd);
// The show command a shell link gives back when this system reads it.
int ReadShellLinkShowCmd(const std::string& linkPath);

// The top-level dialog of this process with this title, once it is visible.
HWND WaitForDialog(const char* lpszTitle, DWORD dwTimeoutMs = 10000);
// The text of a message box (its last non-empty static text).
std::string MessageBoxText(HWND hDialog);

}  // namespace sheet_test
