// What the wizard's and the property sheet's tests share: the settings program run in this
// process (tests/e2e/settings/program.h), and the steps a user takes in the wizard, the sheet
// and the Change Icon dialog, done with the messages those steps produce.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace wizard_test {

using settings_test::Program;
using settings_test::TestRecord;

// The sheet's own buttons.
inline constexpr int kBackButton = 0x3023;
inline constexpr int kNextButton = 0x3024;
inline constexpr int kFinishButton = 0x3025;

inline constexpr char kWizardTitle[] = "Keyboard Shortcut Wizard";
inline constexpr char kNotepad[] = "C:\\windows\\notepad.exe";
inline constexpr char kWinhelp[] = "C:\\windows\\winhlp32.exe";

// Versions of the common controls that choose the wizard's look.
inline constexpr DWORD kComCtl600 = 0x60000;
inline constexpr DWORD kComCtl500 = 0x50000;
inline constexpr DWORD kComCtl470 = 0x40046;

// A top-level dialog of this process whose title is `title` (or contains it), visible.
HWND WaitForTopDialog(const std::string& title, bool partial = false, DWORD timeoutMs = 10000);
HWND CurrentPage(HWND hSheet);
// Waits until the current page has the control `id`; the page, or null.
HWND WaitForPageWith(HWND hSheet, int id, DWORD timeoutMs = 10000);
// Presses a button of the sheet (posted: a sent press leaves a modal sheet open).
void Press(HWND hSheet, int psbtn);
bool ButtonEnabled(HWND hSheet, int id);
bool ButtonShown(HWND hSheet, int id);

// The tree item with this path of labels under the root ("Windows Shell", "Start Program").
HTREEITEM FindTreeItem(HWND hTree, const std::vector<std::string>& path);
std::string TreeItemText(HWND hTree, HTREEITEM hItem);
std::vector<std::string> TreeChildren(HWND hTree, HTREEITEM hParent);
bool SelectTreeItem(HWND hTree, const std::vector<std::string>& path);
// A double click on the label of the item.
bool DoubleClickTreeItem(HWND hTree, const std::vector<std::string>& path);
// A double click at a point of a window's client area (its mouse messages).
void DoubleClickAt(HWND hWnd, POINT ptClient);

// Returns once the tree's thread has handled every message posted to its windows before the
// call, and what they posted in turn (a double click posts the press of Next).
void WaitForPostedMessages(HWND hTree);

// The rectangle of a control in dialog units of its page (the page's own conversion).
RECT ControlRectInDialogUnits(HWND hPage, int id);

// Saves a picture of the desktop as wizard-screens\<name>.bmp in the log folder.
void SaveScreen(const std::string& name);

// Clicks a button of a dialog (BM_CLICK, posted: the button may open a modal dialog).
void Click(HWND hDlg, int id);
// The message box with this caption, its text, and an answer.
std::string AnswerMessageBox(const char* lpszCaption, int iButton = IDOK, DWORD timeoutMs = 10000);

class WizardTest : public settings_test::SettingsTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens the wizard with the common controls version `dwVersion`.
  HWND OpenWizard(DWORD dwVersion = kComCtl600);
  // From the Action page: chooses the type and goes on to its settings page.
  HWND ChooseType(HWND hWizard, const std::vector<std::string>& path, int firstControl);
  // Opens the property sheet for list item iItem.
  HWND OpenSheet(int iItem, const std::string& name);
  // Ends a sheet or wizard that is still open (Cancel) and waits for it to go.
  void CloseSheet(HWND hSheet);

  settings_test::StubExecutor m_executor;
};

TestRecord StartProgramRecord(const char* lpszName, const std::string& commandLine, UINT uModifiers, UINT uKey);

}  // namespace wizard_test
