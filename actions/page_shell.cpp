// The settings pages of the Windows Shell actions: the program page (3900), the folder page
// (4000) and the document page (4050), and the blocks they build.
#include <windows.h>
#include <commctrl.h>

#include <iterator>
#include <vector>

#include "actions/act_types.h"
#include "actions/page_common.h"
#include "actions/tools.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"
#include "store/data.h"

namespace {

// Control ids of the three templates (resources/pages_shell.rc).
enum : int {
  kProgramBox = 3901,
  kProgramBrowse = 3902,
  kProgramStartInBox = 3903,
  kProgramStartInBrowse = 3904,
  kProgramRunList = 3905,
  kProgramNewCopyCheck = 3906,

  kFolderBox = 4001,
  kFolderBrowse = 4002,
  kFolderRunList = 4003,

  kDocumentBox = 4051,
  kDocumentBrowse = 4052,
  kDocumentStartInBox = 4053,
  kDocumentStartInBrowse = 4054,
  kDocumentRunList = 4055,
};

constexpr char kFolderRequiredText[] = "This is not a folder. Please choose folder or shortcut to folder.";
constexpr char kFolderRequiredCaption[] = "Folder Required";

// The texts of a block the page was opened with. The registry hands the pages only the
// record's own block, whose texts the store has checked; the decoder still never reads
// outside it.
struct StoredTexts {
  // Stays 0 when there is no block, and the Init functions derive the run mode of a new shortcut
  // from that.
  std::uint32_t dwFlags = 0;
  // Views into the caller's action data block, not copies. They hold only as long as that block
  // does, so the Init functions put them into the boxes at once.
  std::string_view first;
  std::string_view second;
};

// The texts may outlive the local decoded because they refer to lpActionData and not to it.
// Without a block the result is flags 0 and two empty texts.
StoredTexts ReadStoredBlock(ActionLayout layout, const void* lpActionData, std::uint32_t cbActionData) {
  StoredTexts stored;
  if (lpActionData == nullptr) return stored;
  DecodedAction decoded;
  (void)DecodeActionData(layout, lpActionData, cbActionData, &decoded);
  stored.dwFlags = decoded.dwValue;
  // The number of texts depends on the layout: a folder block has one, so second stays empty
  // there.
  if (decoded.numberOfTexts > 0) stored.first = decoded.texts[0];
  if (decoded.numberOfTexts > 1) stored.second = decoded.texts[1];
  return stored;
}

// The copy supplies the terminating zero that SetDlgItemTextA needs and a view may lack.
void SetBoxText(HWND hPage, int nBoxId, std::string_view text) {
  const std::string copy(text);
  ::SetDlgItemTextA(hPage, nBoxId, copy.c_str());
}

std::uint32_t SelectedRunMode(HWND hPage, int nListId) noexcept {
  const LRESULT lSel = ::SendDlgItemMessageA(hPage, nListId, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL answers -1 when nothing is selected; that and any index beyond the three modes
  // become kRunNormal, so the stored mode is one the list knows.
  return lSel >= 0 && lSel < 3 ? static_cast<std::uint32_t>(lSel) : kRunNormal;
}

// A dropped shell link sets the run mode of its show command; anything else leaves the
// user's choice as it is.
void SelectRunModeOfDrop(HWND hPage, int nListId, int nShowCmd) noexcept {
  // A link saved as maximized brings show command 3 and selects entry 2. A plain file brings 0,
  // which is no listed command, gives -1 and ends here.
  const int nMode = RunModeOfShowCommand(nShowCmd);
  if (nMode < 0) return;
  ::SendDlgItemMessageA(hPage, nListId, CB_SETCURSEL, static_cast<WPARAM>(nMode), 0);
  // CB_SETCURSEL sends no notification: the change is the page's own to announce.
  ::SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(nListId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(::GetDlgItem(hPage, nListId)));
}

// The bytes are copied into a new heap block, so callers can pass the encoder's temporary vector.
// The result is 0 when the heap has no room, and the old block then stays in place.
int StoreBlock(const std::vector<std::uint8_t>& block) noexcept {
  return ReplacePageActionData(block.data(), block.size());
}

// ---- program page ------------------------------------------------------------------------

void StartProgramPage_Init(HWND hPage, const void* lpActionData, std::uint32_t cbActionData) {
  const StoredTexts stored = ReadStoredBlock(ActionLayout::StartProgram, lpActionData, cbActionData);
  // Comes before the test for a missing block, because a new shortcut needs the filled list too.
  FillRunModeList(hPage, kProgramRunList, g_arrStartProgramsModes, RunMode(stored.dwFlags));
  if (lpActionData == nullptr) return;
  SetBoxText(hPage, kProgramBox, stored.first);
  SetBoxText(hPage, kProgramStartInBox, stored.second);
  ::SendDlgItemMessageA(hPage, kProgramNewCopyCheck, BM_SETCHECK,
                        (stored.dwFlags & kStartProgramAlwaysNew) != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

// TRUE means that the command is consumed, also when the user cancels the dialog: the button press
// itself is no change. The boxes report their new text themselves through EN_CHANGE.
BOOL StartProgramPage_Command(HWND hPage, int nCtrlId, UINT uNotifyCode) {
  // Other notifications must pass as FALSE so that RunSettingsPage compares them with the change
  // list. The CBN_SELCHANGE sent by SelectRunModeOfDrop takes this way as well.
  if (uNotifyCode != BN_CLICKED) return FALSE;
  if (nCtrlId == kProgramBrowse) {
    char szPath[kPathBufferSize] = "";
    // The check runs only on a chosen path, and both boxes keep their text unless both calls
    // succeed.
    if (BrowseForExeFile(hPage, szPath, sizeof szPath) && CheckForExecutable(hPage, szPath)) {
      // For C:\My Tools\a.exe the program box gets the path in quotes, because of the space, and
      // the start folder becomes C:\My Tools\, replacing whatever stood there.
      SetBoxPath(hPage, kProgramBox, szPath);
      SetBoxFolderOf(hPage, kProgramStartInBox, szPath);
    }
    return TRUE;
  }
  if (nCtrlId == kProgramStartInBrowse) {
    // The result is not needed: on cancel the box simply keeps its text.
    BrowseForFolderIntoBox(hPage, kProgramStartInBox);
    return TRUE;
  }
  return FALSE;
}

void StartProgramPage_Drop(HWND hPage, LPCSTR lpszPath) {
  DROPPED_ITEM stItem;
  ReadDroppedItem(hPage, lpszPath, TRUE, TRUE, &stItem);
  // For a shell link this tests the target, not the link file. CheckForExecutable shows its own
  // message, and a refused drop leaves the page as it was.
  if (!CheckForExecutable(hPage, stItem.szPath)) return;
  // Only the path is quoted; the link's arguments follow outside the quotes, so they remain
  // separate arguments on the command line.
  SetBoxPath(hPage, kProgramBox, stItem.szPath, stItem.szArguments);
  // A working folder set in the link wins; without one, as for a plain program file, the program's
  // own folder is used.
  if (stItem.szWorkingFolder[0] != '\0') {
    ::SetDlgItemTextA(hPage, kProgramStartInBox, stItem.szWorkingFolder);
  } else {
    SetBoxFolderOf(hPage, kProgramStartInBox, stItem.szPath);
  }
  SelectRunModeOfDrop(hPage, kProgramRunList, stItem.nShowCmd);
}

// ---- folder page -------------------------------------------------------------------------

void OpenFolderPage_Init(HWND hPage, const void* lpActionData, std::uint32_t cbActionData) {
  const StoredTexts stored = ReadStoredBlock(ActionLayout::OpenFolder, lpActionData, cbActionData);
  FillRunModeList(hPage, kFolderRunList, g_arrOpenFolderModes, RunMode(stored.dwFlags));
  // Only the first text is used, since a folder block has no start folder.
  if (lpActionData != nullptr) SetBoxText(hPage, kFolderBox, stored.first);
}

BOOL OpenFolderPage_Command(HWND hPage, int nCtrlId, UINT uNotifyCode) {
  if (uNotifyCode != BN_CLICKED || nCtrlId != kFolderBrowse) return FALSE;
  BrowseForFolderIntoBox(hPage, kFolderBox);
  return TRUE;
}

void OpenFolderPage_Drop(HWND hPage, LPCSTR lpszPath) {
  DROPPED_ITEM stItem;
  // The page has no box for arguments or a working folder, so neither is asked of the link. The
  // show command is still used below.
  ReadDroppedItem(hPage, lpszPath, FALSE, FALSE, &stItem);
  const DWORD dwAttributes = ::GetFileAttributesA(stItem.szPath);
  // The failure value has all bits set, the directory bit included, so the second test alone would
  // take a missing path for a folder.
  if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ::MessageBoxA(hPage, kFolderRequiredText, kFolderRequiredCaption, MB_ICONEXCLAMATION);
    // Leaves before the box and the run list are touched, so a refused drop changes nothing.
    return;
  }
  ::SetDlgItemTextA(hPage, kFolderBox, stItem.szPath);
  // The path above went into the box as it stands, without the quotes that SetBoxPath adds on the
  // other two pages.
  SelectRunModeOfDrop(hPage, kFolderRunList, stItem.nShowCmd);
}

// ---- document page -----------------------------------------------------------------------

void OpenDocPage_Init(HWND hPage, const void* lpActionData, std::uint32_t cbActionData) {
  const StoredTexts stored = ReadStoredBlock(ActionLayout::OpenDoc, lpActionData, cbActionData);
  FillRunModeList(hPage, kDocumentRunList, g_arrOpenDocModes, RunMode(stored.dwFlags));
  // For a new shortcut only the run list is filled; both boxes stay as the template made them.
  if (lpActionData == nullptr) return;
  SetBoxText(hPage, kDocumentBox, stored.first);
  SetBoxText(hPage, kDocumentStartInBox, stored.second);
}

BOOL OpenDocPage_Command(HWND hPage, int nCtrlId, UINT uNotifyCode) {
  if (uNotifyCode != BN_CLICKED) return FALSE;
  if (nCtrlId == kDocumentBrowse) {
    char szPath[kPathBufferSize] = "";
    // Any chosen file will do here; unlike the program page, there is no check for an executable.
    if (BrowseForDocumentFile(hPage, szPath, sizeof szPath)) {
      SetBoxPath(hPage, kDocumentBox, szPath);
      SetBoxFolderOf(hPage, kDocumentStartInBox, szPath);
    }
    return TRUE;
  }
  if (nCtrlId == kDocumentStartInBrowse) {
    BrowseForFolderIntoBox(hPage, kDocumentStartInBox);
    return TRUE;
  }
  return FALSE;
}

void OpenDocPage_Drop(HWND hPage, LPCSTR lpszPath) {
  DROPPED_ITEM stItem;
  // Arguments are not requested, because the document box takes the path alone.
  ReadDroppedItem(hPage, lpszPath, FALSE, TRUE, &stItem);
  // Same choice as on the program page: the link's working folder first, else the folder of the
  // document. A document D:\Texts\a.txt dropped directly gives D:\Texts\.
  if (stItem.szWorkingFolder[0] != '\0') {
    ::SetDlgItemTextA(hPage, kDocumentStartInBox, stItem.szWorkingFolder);
  } else {
    SetBoxFolderOf(hPage, kDocumentStartInBox, stItem.szPath);
  }
  SetBoxPath(hPage, kDocumentBox, stItem.szPath);
  SelectRunModeOfDrop(hPage, kDocumentRunList, stItem.nShowCmd);
}

// ---- the three page descriptions ---------------------------------------------------------

constexpr PAGE_TEXT_LIMIT kProgramLimits[] = {{kProgramBox, kMaxCommandLine}, {kProgramStartInBox, kMaxFolder}};
// Every control that StartProgram_CreateObject reads is listed, so that an edit to any of them
// counts as a change. The browse buttons are absent because they act only through the boxes.
constexpr PAGE_CHANGE kProgramChanges[] = {{kProgramBox, EN_CHANGE},
                                           {kProgramStartInBox, EN_CHANGE},
                                           {kProgramRunList, CBN_SELCHANGE},
                                           {kProgramNewCopyCheck, BN_CLICKED}};

constexpr PAGE_TEXT_LIMIT kFolderLimits[] = {{kFolderBox, kMaxFolder}};
constexpr PAGE_CHANGE kFolderChanges[] = {{kFolderBox, EN_CHANGE}, {kFolderRunList, CBN_SELCHANGE}};

// The limits are the same constants that OpenDoc_CreateObject passes to ReadPageText; keep the two
// in step, or typed text could be cut when it is stored.
constexpr PAGE_TEXT_LIMIT kDocumentLimits[] = {{kDocumentBox, kMaxFolder}, {kDocumentStartInBox, kMaxFolder}};
constexpr PAGE_CHANGE kDocumentChanges[] = {
    {kDocumentBox, EN_CHANGE}, {kDocumentStartInBox, EN_CHANGE}, {kDocumentRunList, CBN_SELCHANGE}};

}  // namespace

// Runs each time the page is left, so it must work from the controls alone. A blank program box is
// not refused here; in the wizard, the Next rule deals with that.
int StartProgram_CreateObject(HWND hPage) {
  std::uint32_t dwFlags = SelectedRunMode(hPage, kProgramRunList);
  if (::SendDlgItemMessageA(hPage, kProgramNewCopyCheck, BM_GETCHECK, 0, 0) == BST_CHECKED) {
    // The run mode, 0 to 2, and this flag share one number; StartProgramPage_Init separates them
    // again with RunMode and the same flag.
    dwFlags |= kStartProgramAlwaysNew;
  }
  return StoreBlock(EncodeStartProgram(dwFlags, ReadPageText(hPage, kProgramBox, kMaxCommandLine),
                                       ReadPageText(hPage, kProgramStartInBox, kMaxFolder)));
}

int OpenFolder_CreateObject(HWND hPage) {
  return StoreBlock(EncodeOpenFolder(SelectedRunMode(hPage, kFolderRunList),
                                     ReadPageText(hPage, kFolderBox, kMaxFolder)));
}

int OpenDoc_CreateObject(HWND hPage) {
  return StoreBlock(EncodeOpenDoc(SelectedRunMode(hPage, kDocumentRunList),
                                  ReadPageText(hPage, kDocumentBox, kMaxFolder),
                                  ReadPageText(hPage, kDocumentStartInBox, kMaxFolder)));
}

namespace {

// The values are positional and must follow the member order of SETTINGS_PAGE. Limits and changes
// are held by pointer, so their arrays have to live as long as the page description.
constexpr SETTINGS_PAGE kProgramPage = {kProgramBox,
                                        kProgramLimits,
                                        std::size(kProgramLimits),
                                        kProgramChanges,
                                        std::size(kProgramChanges),
                                        StartProgramPage_Init,
                                        StartProgram_CreateObject,
                                        StartProgramPage_Command,
                                        StartProgramPage_Drop};

constexpr SETTINGS_PAGE kFolderPage = {kFolderBox,
                                       kFolderLimits,
                                       std::size(kFolderLimits),
                                       kFolderChanges,
                                       std::size(kFolderChanges),
                                       OpenFolderPage_Init,
                                       OpenFolder_CreateObject,
                                       OpenFolderPage_Command,
                                       OpenFolderPage_Drop};

// Only the document box is required; the start folder may stay blank without holding back Next.
constexpr SETTINGS_PAGE kDocumentPage = {kDocumentBox,
                                         kDocumentLimits,
                                         std::size(kDocumentLimits),
                                         kDocumentChanges,
                                         std::size(kDocumentChanges),
                                         OpenDocPage_Init,
                                         OpenDoc_CreateObject,
                                         OpenDocPage_Command,
                                         OpenDocPage_Drop};

}  // namespace

// A dialog procedure has no parameter for a page description, so each page has its own procedure
// that binds its constant to the shared RunSettingsPage.
INT_PTR CALLBACK StartProgram_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return RunSettingsPage(kProgramPage, hPage, uMsg, wParam, lParam);
}

INT_PTR CALLBACK OpenFolder_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return RunSettingsPage(kFolderPage, hPage, uMsg, wParam, lParam);
}

INT_PTR CALLBACK OpenDoc_DialogProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return RunSettingsPage(kDocumentPage, hPage, uMsg, wParam, lParam);
}
