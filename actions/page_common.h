// What the settings pages of the Windows Shell, Internet and Text actions share: the page
// contract with the wizard and the property sheet, the Next button rule, the text limits,
// the change notifications, and the browse and drop helpers.
//
// HOW A PAGE USES IT
//
// A page describes itself once, in a constant SETTINGS_PAGE, and its dialog procedure hands
// every message to RunSettingsPage:
//
//   constexpr PAGE_TEXT_LIMIT kLimits[] = {{3901, 1285}, {3903, 261}};
//   constexpr PAGE_CHANGE kChanges[] = {{3901, EN_CHANGE}, {3903, EN_CHANGE},
//                                       {3905, CBN_SELCHANGE}, {3906, BN_CLICKED}};
//   constexpr SETTINGS_PAGE kPage = {
//       3901,                      // the main box: Next stays disabled while it is blank
//       kLimits, std::size(kLimits), kChanges, std::size(kChanges),
//       StartProgramPage_Init,     // fills lists and boxes (action data null: defaults)
//       StartProgram_CreateObject, // builds the block from the controls
//       StartProgramPage_Command,  // the page's own buttons (may be null)
//       StartProgramPage_Drop};    // a dropped file (null: the page takes no drops)
//
//   INT_PTR CALLBACK StartProgram_DialogProc(HWND h, UINT m, WPARAM w, LPARAM l) {
//     return RunSettingsPage(kPage, h, m, w, l);
//   }
//
// RunSettingsPage then does, in this order of the page's life:
//   WM_INITDIALOG   takes the page parameter (OBJECT_ADDRESSES, the lParam of the page's
//                   PROPSHEETPAGE), decides wizard (no action data yet) or property sheet,
//                   sets the text limits and calls Init; returns FALSE so that the host does
//                   its own layout.
//   PSN_SETACTIVE   wizard: Back and Next while the trimmed main box is not empty, Back
//                   alone otherwise. Handled (reply 0) in both hosts.
//   PSN_KILLACTIVE  CreateObject: the page is written back whenever it is left. Reply 0.
//   WM_COMMAND      Command first (a browse button); then a listed change notification:
//                   property sheet: PSM_CHANGED (handled); wizard: the Next rule again (not
//                   handled). Filling a box by browsing or dropping counts as a change.
//   WM_DROPFILES    the first dropped file into a 260-byte buffer, DragFinish, then Drop.
//   WM_HELP         ShowContextHelp with the item; reply TRUE.
//   WM_CONTEXTMENU  ShowContextHelpMenu with the control's window.
// A handled message stores its reply in DWLP_MSGRESULT and returns TRUE; everything else
// returns FALSE, so that the host's SettingsPageProc handles PSN_WIZNEXT, PSN_WIZBACK and
// PSN_APPLY.
//
// Pages that depart from this (their own WM_NOTIFY, other controls) can call the single
// steps below instead: TakePageAddresses, SetPageTextLimits, SetPageNextButton,
// NotifyPageChanged, TakeDroppedFile, SetPageReply.
//
// CreateObject builds its bytes (the store's encoders give the layouts) and calls
// ReplacePageActionData, which swaps the heap block and sets the record's dwActionDataSize.
// ReadPageText reads a box trimmed and cut to its stored limit.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "actions/pages.h"
#include "actions/tools.h"

struct HOTKEY_RECORD;

// ---- the page's state ----------------------------------------------------------------------

// The working copy, through the page parameter; null before the first WM_INITDIALOG.
[[nodiscard]] HOTKEY_RECORD* GetPageRecord() noexcept;
[[nodiscard]] void* GetPageActionData() noexcept;
// The length of the action data block (the record's dwActionDataSize), 0 without a block.
[[nodiscard]] std::uint32_t GetPageActionDataSize() noexcept;
// 1 when the page was opened without action data (a new shortcut in the wizard).
[[nodiscard]] BOOL IsPageInWizard() noexcept;

// ---- the description of a page ---------------------------------------------------------------

struct PAGE_TEXT_LIMIT {
  int nCtrlId;
  UINT uLimit;  // characters (EM_LIMITTEXT)
};

struct PAGE_CHANGE {
  int nCtrlId;
  UINT uNotifyCode;  // EN_CHANGE, CBN_SELCHANGE, BN_CLICKED ...
};

struct SETTINGS_PAGE {
  int nMainBoxId;  // the required box; 0 when the page has none (Next always offered)
  const PAGE_TEXT_LIMIT* lpLimits;
  std::size_t nLimits;
  const PAGE_CHANGE* lpChanges;
  std::size_t nChanges;
  // Fills the lists and boxes: from the block (lpActionData, cbActionData) when there is
  // one, else the type's defaults. Called after the limits are set.
  void (*pfnInit)(HWND hPage, const void* lpActionData, std::uint32_t cbActionData);
  // The type's CreateObject.
  int (*pfnCreateObject)(HWND hPage);
  // The page's own commands, before the change notifications; TRUE when it consumed the
  // command (nothing more is done then). May be null.
  BOOL (*pfnCommand)(HWND hPage, int nCtrlId, UINT uNotifyCode);
  // A dropped file or shell link (its path, at most 259 characters). Null: no drops.
  void (*pfnDrop)(HWND hPage, LPCSTR lpszPath);
};

// The dialog procedure of a page described by `page` (see the top of this file).
INT_PTR RunSettingsPage(const SETTINGS_PAGE& page, HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

// ---- single steps ------------------------------------------------------------------------------

// WM_INITDIALOG: lParam is the page's PROPSHEETPAGE, whose lParam points to the two
// addresses. Stores them and decides wizard or property sheet. 0 when there are none.
int TakePageAddresses(LPARAM lParam) noexcept;
void SetPageTextLimits(HWND hPage, const PAGE_TEXT_LIMIT* lpLimits, std::size_t nLimits) noexcept;
// Wizard only: Back and Next when the box's trimmed text is not empty, else Back alone.
void SetPageNextButton(HWND hPage, int nMainBoxId) noexcept;
// Property sheet: PSM_CHANGED for the page (Apply becomes available).
void NotifyPageChanged(HWND hPage) noexcept;
// The first dropped file into the buffer (kPathBufferSize bytes); the drop is finished.
// 0 when nothing could be read.
int TakeDroppedFile(HDROP hDrop, LPSTR lpszPath, std::size_t cbPath) noexcept;
// Stores a handled message's reply and returns TRUE.
INT_PTR SetPageReply(HWND hPage, LONG_PTR lReply) noexcept;

// ---- action data -------------------------------------------------------------------------------

// Replaces the working copy's action data block by a new heap block holding the bytes and
// sets the record's dwActionDataSize. 1; 0 when the heap has no room (the old block and
// size stay, so the page can be left again).
int ReplacePageActionData(const void* lpData, std::size_t cbData) noexcept;
// A control's text with spaces and tabs removed at both ends, cut to `cchMax` characters
// (never inside a double-byte character), so that a text set by browsing or dropping
// never passes the stored limit.
[[nodiscard]] std::string ReadPageText(HWND hPage, int nCtrlId, std::size_t cchMax);

// ---- run modes ---------------------------------------------------------------------------------

// Fills a "&Run:" list with the three names and selects `uMode` (Normal Window when out of range).
void FillRunModeList(HWND hPage, int nListId, const char* const (&arrModes)[3], std::uint32_t uMode) noexcept;
// The run mode of a shell link's show command: 1 Normal Window (0), 7 Minimized (1),
// 3 Maximized (2); -1 for any other.
[[nodiscard]] int RunModeOfShowCommand(int nShowCmd) noexcept;

// ---- browsing ------------------------------------------------------------------------------------

// The open-file dialog for a program / a document into the caller's buffer (emptied first).
// Nonzero when the user chose a file.
int BrowseForExeFile(HWND hOwner, LPSTR lpszPath, std::size_t cbPath) noexcept;
int BrowseForDocumentFile(HWND hOwner, LPSTR lpszPath, std::size_t cbPath) noexcept;
// The folder browser; a chosen folder replaces the text of the box. 1 when one was chosen.
int BrowseForFolderIntoBox(HWND hPage, int nBoxId) noexcept;
// 1 when the shell reports the file as a program; else "Executable File Required" and 0.
int CheckForExecutable(HWND hOwner, LPCSTR lpszPath) noexcept;
// Puts a path into a box, enclosed in quotes when it contains a space, followed by a space
// and `lpszArguments` when there are any.
void SetBoxPath(HWND hPage, int nBoxId, LPCSTR lpszPath, LPCSTR lpszArguments = nullptr) noexcept;
// Puts a path's folder (up to and including its last backslash) into a box.
void SetBoxFolderOf(HWND hPage, int nBoxId, LPCSTR lpszPath) noexcept;

// ---- dropping ----------------------------------------------------------------------------------

// What a dropped item gives: its path (the target's, for a shell link), and the link's
// arguments, working folder and show command (empty and 0 for anything else).
struct DROPPED_ITEM {
  char szPath[kPathBufferSize];
  char szArguments[kArgumentsBufferSize];
  char szWorkingFolder[kPathBufferSize];
  int nShowCmd;
};
// 1 when the path ends in ".lnk" or ".pif" (any case) and is longer than 4 characters.
[[nodiscard]] int IsShellLinkPath(LPCSTR lpszPath) noexcept;
// Brings the page to the front and reads a dropped path; a shell link is resolved (COM is
// initialised around it when the thread has none). Arguments and working folder are asked
// of the link only when wanted.
void ReadDroppedItem(HWND hPage, LPCSTR lpszPath, BOOL bWantArguments, BOOL bWantWorkingFolder,
                     DROPPED_ITEM* lpItem) noexcept;
