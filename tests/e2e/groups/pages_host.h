// Driving a type's settings page in the settings program's wizard and property sheet, from
// the test's thread: choosing the type on the Action page, reading and changing controls
// as a user would, leaving the page, applying, reading the stored shortcut back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"

namespace groups_test {

inline constexpr int kNextButton = 0x3024;
inline constexpr int kApplyButton = 0x3021;

// Four little-endian bytes of an action value.
std::string Value(std::uint32_t dwValue);
// Texts, each followed by its zero byte.
std::string Texts(const std::vector<std::string>& texts);

// What a control shows: a list's selected item, a button's check ("[x]" / "[ ]"; a group
// box its text), a trackbar's position, any other control's text; " (disabled)" follows
// when the control is disabled.
std::string ControlState(HWND hPage, int nCtrlId);
using Checks = std::vector<std::pair<int, std::string>>;

// A user's change of one control.
enum class OpKind { Select, Click, Track, Text };
struct Op {
  OpKind kind;
  int nCtrlId;
  int nValue = 0;         // list item, trackbar position
  std::string text = {};  // text typed into a box
};
void Perform(HWND hPage, const Op& op);

// The sheet's (or wizard's) current page.
HWND CurrentPage(HWND hSheet);
// Waits until the current page has control nCtrlId; the page or null.
HWND WaitForPageWith(HWND hSheet, int nCtrlId);

// Starts the wizard of the running program and goes to the settings page of the type whose
// Action page entry reads lpszTypeText. The wizard's window (its page in *phPage), or null.
HWND OpenWizardOnType(settings_test::Program& program, const char* lpszTypeText, int nPageCtrlId, HWND* phPage);
// From the settings page on: Next to the Keys page, Next to the Name and Icon page; the
// name proposed there. Then Finish, and waits for the wizard to close.
std::string FinishWizard(HWND hWizard);
void PressButton(HWND hSheet, int nButton);  // PSBTN_* posted, as a click
// Opens the property sheet of list item 0 on its "Settings" page. The sheet or null.
HWND OpenSheetOnSettings(settings_test::Program& program, int nPageCtrlId, HWND* phPage);
bool IsApplyEnabled(HWND hSheet);
// Presses Apply and waits for it to be disabled again.
bool Apply(HWND hSheet);
void CloseSheet(HWND hSheet);
// Cancels a wizard or sheet that a failed test left open, so the program can end.
void CancelOpenSheets();

// The stored block of record n, as the data file holds it.
std::string StoredBlock(DWORD dwRecord);
// Problems the store's decoder finds in record n's block (0: none).
std::uint32_t BlockProblems(DWORD dwRecord);

// A screenshot in the log folder's "pages" set (converted to PNG after the run).
void SavePageScreenshot(const std::string& name);

}  // namespace groups_test
