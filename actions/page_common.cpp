// The behaviour the settings pages of the Windows Shell, Internet and Text actions share;
// see page_common.h for how a page uses it.
#include "actions/page_common.h"

#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <prsht.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>

#include "actions/tools.h"
#include "actions/tools_handle.h"
#include "store/data.h"
#include "store/textutil.h"

namespace {

// The working copy of the page that runs now (only one wizard or sheet runs at a time).
HOTKEY_RECORD** gs_ppstRecordToEdit = nullptr;
// Holds the address of the host's own pointer, so that when ReplacePageActionData swaps the block,
// the host sees the new one.
void** gs_ppObjectDataToEdit = nullptr;
// Decided by TakePageAddresses when a page is initialised. It chooses whether a change updates the
// wizard's buttons or is reported to the property sheet.
BOOL gs_bIsWizard = FALSE;
// Set while a page fills its controls: the EN_CHANGE of a box filled from the stored data
// is no change of the user's, and must not make the property sheet's Apply available.
BOOL gs_bFillingPage = FALSE;

// OFN_NOCHANGEDIR keeps the process's current directory as it was, whatever folder the user
// browses to.
constexpr DWORD kOpenFileFlags =
    OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT;
// The sum is 0x4 + 0x8 + 0x800 + 0x1000 + 0x02000000, in the order the flags are listed.
static_assert(kOpenFileFlags == 0x0200180C);

constexpr char kExecutableRequiredText[] = "The selected file is not executable. Choose executable file.";
constexpr char kExecutableRequiredCaption[] = "Executable File Required";

// Frees a shell item list with the shell's allocator.
void FreeItemList(LPITEMIDLIST pidl) noexcept {
  if (pidl == nullptr) return;
  IMalloc* pMalloc = nullptr;
  if (SUCCEEDED(::SHGetMalloc(&pMalloc)) && pMalloc != nullptr) {
    pMalloc->Free(pidl);
    pMalloc->Release();
  }
}

// COM for the shell's link object and folder browser: the settings program initialises it
// on its main thread; a thread that has none gets it for the call.
class ScopedCom {
 public:
  // CoInitialize also succeeds, with S_FALSE, on a thread that already has COM, and that call must
  // be balanced too. It fails when the thread uses the other threading model; then there is
  // nothing to undo.
  ScopedCom() noexcept : m_bBalance(SUCCEEDED(::CoInitialize(nullptr))) {}
  ~ScopedCom() {
    if (m_bBalance) ::CoUninitialize();
  }
  ScopedCom(const ScopedCom&) = delete;
  ScopedCom& operator=(const ScopedCom&) = delete;

 private:
  bool m_bBalance;
};

// The value "ProgramFilesDir" of the system, or an empty text.
void ReadProgramFilesDir(LPSTR lpszFolder, std::size_t cbFolder) noexcept {
  // Emptied first, so that each failure below leaves an empty text, which BrowseForFile takes as
  // having no starting folder.
  lpszFolder[0] = '\0';
  HKEY hKey = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, KEY_QUERY_VALUE,
                      &hKey) != ERROR_SUCCESS) {
    return;
  }
  UniqueRegKey key(hKey);
  char szValue[MAX_PATH] = {};
  DWORD dwType = 0;
  DWORD cbValue = sizeof szValue;
  if (::RegQueryValueExA(key.Get(), "ProgramFilesDir", nullptr, &dwType, reinterpret_cast<BYTE*>(szValue),
                         &cbValue) == ERROR_SUCCESS &&
      (dwType == REG_SZ || dwType == REG_EXPAND_SZ)) {
    // A registry string need not be terminated.
    SafeCopy(lpszFolder, cbFolder, std::string_view(szValue, strnlen(szValue, sizeof szValue)));
  }
}

void ReadDesktopFolder(LPSTR lpszFolder, std::size_t cbFolder) noexcept {
  lpszFolder[0] = '\0';
  LPITEMIDLIST pidl = nullptr;
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &pidl)) || pidl == nullptr) return;
  char szPath[MAX_PATH] = {};
  if (::SHGetPathFromIDListA(pidl, szPath)) SafeCopy(lpszFolder, cbFolder, szPath);
  // The list belongs to this function from the moment the shell returned it, so it is freed
  // whether or not a path could be made.
  FreeItemList(pidl);
}

// lpszInitialDir must not be null, because its first character is read; an empty text leaves the
// starting folder to the system. lpszFilter holds pairs of texts and ends with two zero bytes.
int BrowseForFile(HWND hOwner, LPSTR lpszPath, std::size_t cbPath, LPCSTR lpszTitle, LPCSTR lpszFilter,
                  LPCSTR lpszDefExt, LPCSTR lpszInitialDir) noexcept {
  if (lpszPath == nullptr || cbPath == 0) return 0;
  // The dialog reads this buffer as the initial file name, so leftover content would show up in
  // its name box.
  lpszPath[0] = '\0';
  OPENFILENAMEA stOpen{};
  // The structure as it was before Windows 2000 added its last fields (76 bytes in a
  // 32-bit program), which every system since accepts.
  stOpen.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  stOpen.hwndOwner = hOwner;
  stOpen.lpstrFilter = lpszFilter;
  stOpen.nFilterIndex = 1;
  stOpen.lpstrFile = lpszPath;
  stOpen.nMaxFile = static_cast<DWORD>(cbPath);
  stOpen.lpstrInitialDir = lpszInitialDir[0] != '\0' ? lpszInitialDir : nullptr;
  stOpen.lpstrTitle = lpszTitle;
  stOpen.Flags = kOpenFileFlags;
  stOpen.lpstrDefExt = lpszDefExt;
  const BOOL bChosen = ::GetOpenFileNameA(&stOpen);
  lpszPath[cbPath - 1] = '\0';
  // Only a result of 1 vouches for the buffer: when the path does not fit, the dialog returns
  // FALSE and may leave a required size in its first bytes.
  return bChosen && lpszPath[0] != '\0' ? 1 : 0;
}

// Cuts a text to at most cchMax characters, never inside a double-byte character.
void CutText(std::string* text, std::size_t cchMax) noexcept {
  if (text->size() <= cchMax) return;
  std::size_t end = 0;
  while (end < cchMax) {
    // Steps over whole characters from the start, because a trail byte cannot be recognised alone.
    // With a limit of 2 and a text of one single-byte character followed by a double-byte one, end
    // reaches 1, the next step would make 3, and the text is cut to 1 byte.
    const std::size_t step = ::IsDBCSLeadByte(static_cast<BYTE>((*text)[end])) ? 2 : 1;
    if (end + step > cchMax) break;
    end += step;
  }
  text->resize(end);
}

// Both the control and the notification code must match, so a listed edit box does not count as
// changed when it merely gains the focus.
BOOL IsListedChange(const SETTINGS_PAGE& page, int nCtrlId, UINT uNotifyCode) noexcept {
  for (std::size_t i = 0; i < page.nChanges; ++i) {
    if (page.lpChanges[i].nCtrlId == nCtrlId && page.lpChanges[i].uNotifyCode == uNotifyCode) return TRUE;
  }
  return FALSE;
}

INT_PTR SettingsPage_WM_INITDIALOG(const SETTINGS_PAGE& page, HWND hPage, LPARAM lParam) {
  // Has to come first: the data and size handed to pfnInit below are read through the addresses
  // stored here.
  TakePageAddresses(lParam);
  SetPageTextLimits(hPage, page.lpLimits, page.nLimits);
  if (page.pfnInit != nullptr) {
    gs_bFillingPage = TRUE;
    // In the wizard the data can be null with size 0, so a page's pfnInit must be able to start
    // from nothing.
    page.pfnInit(hPage, GetPageActionData(), GetPageActionDataSize());
    gs_bFillingPage = FALSE;
  }
  // The host moves the controls and gives the focus.
  return FALSE;
}

INT_PTR SettingsPage_WM_NOTIFY(const SETTINGS_PAGE& page, HWND hPage, const NMHDR* lpHeader) {
  switch (lpHeader->code) {
    case PSN_SETACTIVE:
      // Done at each activation because the buttons belong to the wizard and are shared by its
      // pages; the state left by another page may not suit this one.
      if (gs_bIsWizard) SetPageNextButton(hPage, page.nMainBoxId);
      return SetPageReply(hPage, 0);
    case PSN_KILLACTIVE:
      // Leaving the page is the moment its controls are turned into action data. The FALSE reply
      // then lets the page lose activation.
      if (page.pfnCreateObject != nullptr) page.pfnCreateObject(hPage);
      return SetPageReply(hPage, FALSE);
    default:
      return FALSE;
  }
}

INT_PTR SettingsPage_WM_COMMAND(const SETTINGS_PAGE& page, HWND hPage, WPARAM wParam) {
  const int nCtrlId = LOWORD(wParam);
  const UINT uNotifyCode = HIWORD(wParam);
  // The page's own handler comes first and, by returning nonzero, ends the processing: no button
  // update or change notice follows. It is called while the page is being filled too, since that
  // test comes after it.
  if (page.pfnCommand != nullptr && page.pfnCommand(hPage, nCtrlId, uNotifyCode)) return SetPageReply(hPage, 0);
  if (gs_bFillingPage || !IsListedChange(page, nCtrlId, uNotifyCode)) return FALSE;
  if (gs_bIsWizard) {
    // The message still counts as unhandled in the wizard; only the button state is refreshed.
    SetPageNextButton(hPage, page.nMainBoxId);
    return FALSE;
  }
  NotifyPageChanged(hPage);
  return SetPageReply(hPage, 0);
}

INT_PTR SettingsPage_WM_DROPFILES(const SETTINGS_PAGE& page, HWND hPage, WPARAM wParam) {
  char szPath[kPathBufferSize] = "";
  // TakeDroppedFile releases the drop handle, so wParam must not be used after this call.
  const int bTaken = TakeDroppedFile(reinterpret_cast<HDROP>(wParam), szPath, sizeof szPath);
  if (bTaken && page.pfnDrop != nullptr) page.pfnDrop(hPage, szPath);
  return SetPageReply(hPage, 0);
}

}  // namespace

// ---- state -------------------------------------------------------------------------------

HOTKEY_RECORD* GetPageRecord() noexcept { return gs_ppstRecordToEdit != nullptr ? *gs_ppstRecordToEdit : nullptr; }

void* GetPageActionData() noexcept { return gs_ppObjectDataToEdit != nullptr ? *gs_ppObjectDataToEdit : nullptr; }

// Reports 0 when there is no block, even if the record names a length, so a nonzero size means
// there is a block to read.
std::uint32_t GetPageActionDataSize() noexcept {
  const HOTKEY_RECORD* lpRecord = GetPageRecord();
  if (lpRecord == nullptr || GetPageActionData() == nullptr) return 0;
  return lpRecord->dwActionDataSize;
}

BOOL IsPageInWizard() noexcept { return gs_bIsWizard; }

// ---- the page procedure ------------------------------------------------------------------

INT_PTR RunSettingsPage(const SETTINGS_PAGE& page, HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // WM_INITDIALOG returns its value directly, as dialog procedures must for that message. Most
  // other handled messages answer through SetPageReply, and a FALSE leaves the message to the
  // default processing.
  switch (uMsg) {
    case WM_INITDIALOG:
      return SettingsPage_WM_INITDIALOG(page, hPage, lParam);
    case WM_NOTIFY:
      return SettingsPage_WM_NOTIFY(page, hPage, reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
      return SettingsPage_WM_COMMAND(page, hPage, wParam);
    case WM_DROPFILES:
      return SettingsPage_WM_DROPFILES(page, hPage, wParam);
    case WM_HELP:
      // For WM_HELP the control in question comes inside the HELPINFO structure, while
      // WM_CONTEXTMENU passes the window handle in wParam.
      ShowContextHelp(static_cast<HWND>(reinterpret_cast<const HELPINFO*>(lParam)->hItemHandle));
      return SetPageReply(hPage, TRUE);
    case WM_CONTEXTMENU:
      ShowContextHelpMenu(reinterpret_cast<HWND>(wParam));
      return SetPageReply(hPage, 0);
    default:
      return FALSE;
  }
}

// ---- single steps --------------------------------------------------------------------------

int TakePageAddresses(LPARAM lParam) noexcept {
  // At WM_INITDIALOG, lParam of a property sheet page points to its PROPSHEETPAGE, whose own
  // lParam carries the addresses the host put there.
  const auto* lpSheetPage = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
  const auto* lpAddresses =
      lpSheetPage != nullptr ? reinterpret_cast<const OBJECT_ADDRESSES*>(lpSheetPage->lParam) : nullptr;
  if (lpAddresses == nullptr) {
    gs_ppstRecordToEdit = nullptr;
    gs_ppObjectDataToEdit = nullptr;
    gs_bIsWizard = TRUE;
    return 0;
  }
  gs_ppstRecordToEdit = lpAddresses->lplpstRecordToEdit;
  gs_ppObjectDataToEdit = lpAddresses->lplpObjectDataToEdit;
  // An action without data yet means the wizard is creating it; existing data means a property
  // sheet. The test is made only here, so a block stored later by ReplacePageActionData does not
  // turn a running wizard page into a sheet page.
  gs_bIsWizard = (gs_ppObjectDataToEdit == nullptr || *gs_ppObjectDataToEdit == nullptr) ? TRUE : FALSE;
  return 1;
}

// EM_LIMITTEXT limits what the user enters, not text set by the program, so ReadPageText still
// cuts to a length of its own.
void SetPageTextLimits(HWND hPage, const PAGE_TEXT_LIMIT* lpLimits, std::size_t nLimits) noexcept {
  for (std::size_t i = 0; i < nLimits; ++i) {
    ::SendDlgItemMessageA(hPage, lpLimits[i].nCtrlId, EM_LIMITTEXT, lpLimits[i].uLimit, 0);
  }
}

void SetPageNextButton(HWND hPage, int nMainBoxId) noexcept {
  // A page without a main box has nothing that must be filled in, so Back and Next are both
  // available at once.
  if (nMainBoxId == 0) {
    ::SendMessageA(::GetParent(hPage), PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_NEXT);
    return;
  }
  CheckEditboxAndSetWizButtons(hPage, nMainBoxId, TRUE);
}

void NotifyPageChanged(HWND hPage) noexcept {
  ::SendMessageA(::GetParent(hPage), PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0);
}

// Takes over hDrop: each path with a handle ends in DragFinish, including the one without a usable
// buffer. Only the first file of a drop is read.
int TakeDroppedFile(HDROP hDrop, LPSTR lpszPath, std::size_t cbPath) noexcept {
  if (hDrop == nullptr) return 0;
  if (lpszPath == nullptr || cbPath == 0) {
    ::DragFinish(hDrop);
    return 0;
  }
  lpszPath[0] = '\0';
  const UINT cch = ::DragQueryFileA(hDrop, 0, lpszPath, static_cast<UINT>(cbPath));
  lpszPath[cbPath - 1] = '\0';
  ::DragFinish(hDrop);
  return cch > 0 && lpszPath[0] != '\0' ? 1 : 0;
}

// A dialog procedure's return value merely says that the message was handled; the answer the
// sender gets is taken from DWLP_MSGRESULT. Callers therefore return this function's TRUE as it
// is.
INT_PTR SetPageReply(HWND hPage, LONG_PTR lReply) noexcept {
  ::SetWindowLongPtrA(hPage, DWLP_MSGRESULT, lReply);
  return TRUE;
}

// ---- action data -----------------------------------------------------------------------------

int ReplacePageActionData(const void* lpData, std::size_t cbData) noexcept {
  HOTKEY_RECORD* lpRecord = GetPageRecord();
  if (lpRecord == nullptr || gs_ppObjectDataToEdit == nullptr) return 0;
  // Empty data still gets a block of 1 byte, because a null pointer stands for no action data at
  // all.
  void* lpBlock = ::HeapAlloc(::GetProcessHeap(), 0, cbData > 0 ? cbData : 1);
  if (lpBlock == nullptr) return 0;
  // Copied before the old block is freed, so lpData may point into that block, and a failed
  // allocation leaves data and size untouched.
  if (cbData > 0) std::memcpy(lpBlock, lpData, cbData);
  // The old block must come from the process heap too. Pointers obtained earlier from
  // GetPageActionData are void from here on.
  if (*gs_ppObjectDataToEdit != nullptr) ::HeapFree(::GetProcessHeap(), 0, *gs_ppObjectDataToEdit);
  *gs_ppObjectDataToEdit = lpBlock;
  // Pointer and size are changed together, since GetPageActionDataSize reports the record's value
  // for whatever block is current.
  lpRecord->dwActionDataSize = static_cast<std::uint32_t>(cbData);
  return 1;
}

std::string ReadPageText(HWND hPage, int nCtrlId, std::size_t cchMax) {
  LPSTR lpszText = nullptr;
  AllocBufferAndGetTrimmedCtrlText(hPage, nCtrlId, &lpszText);
  // Owns the buffer from here on, so it is freed even if building the string throws.
  UniqueHeapBlock block(lpszText);
  std::string text = lpszText != nullptr ? std::string(lpszText) : std::string();
  CutText(&text, cchMax);
  return text;
}

// ---- run modes -------------------------------------------------------------------------------

void FillRunModeList(HWND hPage, int nListId, const char* const (&arrModes)[3], std::uint32_t uMode) noexcept {
  for (const char* lpszMode : arrModes) {
    ::SendDlgItemMessageA(hPage, nListId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszMode));
  }
  ::SendDlgItemMessageA(hPage, nListId, CB_SETCURSEL, uMode < 3 ? uMode : 0, 0);
}

// Turns a link's show command into a position of the run mode list: SW_SHOWMAXIMIZED gives 2. For
// a command with no entry the result is -1, which callers must test before using it as a position.
int RunModeOfShowCommand(int nShowCmd) noexcept {
  switch (nShowCmd) {
    case SW_SHOWNORMAL: return 0;
    case SW_SHOWMINNOACTIVE: return 1;
    case SW_SHOWMAXIMIZED: return 2;
    default: return -1;
  }
}

// ---- browsing --------------------------------------------------------------------------------

int BrowseForExeFile(HWND hOwner, LPSTR lpszPath, std::size_t cbPath) noexcept {
  char szInitialDir[MAX_PATH];
  ReadProgramFilesDir(szInitialDir, sizeof szInitialDir);
  // The filter is one name and pattern pair after another; the last \0 written here and the
  // literal's own terminator form the double zero that ends it.
  return BrowseForFile(hOwner, lpszPath, cbPath, "Browse for Executable File",
                       "Programs\0*.exe;*.com;*.bat\0All files\0*.*\0", "exe", szInitialDir);
}

int BrowseForDocumentFile(HWND hOwner, LPSTR lpszPath, std::size_t cbPath) noexcept {
  char szInitialDir[MAX_PATH];
  ReadDesktopFolder(szInitialDir, sizeof szInitialDir);
  return BrowseForFile(hOwner, lpszPath, cbPath, "Browse for Document File", "All files\0*.*\0", nullptr,
                       szInitialDir);
}

int BrowseForFolderIntoBox(HWND hPage, int nBoxId) noexcept {
  // Declared first so that COM stays available until the item list has been freed.
  ScopedCom com;
  char szDisplayName[MAX_PATH] = "";
  BROWSEINFOA stBrowse{};
  stBrowse.hwndOwner = hPage;
  stBrowse.pszDisplayName = szDisplayName;
  stBrowse.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST pidl = ::SHBrowseForFolderA(&stBrowse);
  // On cancel, or for an item without a path, the box keeps its text.
  if (pidl == nullptr) return 0;
  char szPath[MAX_PATH] = "";
  const BOOL bPath = ::SHGetPathFromIDListA(pidl, szPath);
  FreeItemList(pidl);
  if (!bPath || szPath[0] == '\0') return 0;
  ::SetDlgItemTextA(hPage, nBoxId, szPath);
  return 1;
}

// Asks the shell for the executable type, which is 0 for other files and also when the file cannot
// be examined. The user then sees the message and the caller gets 0.
int CheckForExecutable(HWND hOwner, LPCSTR lpszPath) noexcept {
  SHFILEINFOA stInfo{};
  if (::SHGetFileInfoA(lpszPath, 0, &stInfo, sizeof stInfo, SHGFI_EXETYPE) != 0) return 1;
  ::MessageBoxA(hOwner, kExecutableRequiredText, kExecutableRequiredCaption, MB_ICONEXCLAMATION);
  return 0;
}

void SetBoxPath(HWND hPage, int nBoxId, LPCSTR lpszPath, LPCSTR lpszArguments) noexcept {
  // Room for the path, its two quotes and the terminator.
  char szQuoted[kPathBufferSize + 2];
  SafeCopy(szQuoted, lpszPath);
  // Quoting comes before the arguments are appended, so the quotes enclose the path alone and the
  // arguments stay separate.
  SetQuotesIfNeeded(szQuoted, sizeof szQuoted);
  // Sized for the quoted path with its terminator, one blank and the arguments buffer.
  char szText[sizeof szQuoted + 1 + kArgumentsBufferSize];
  SafeCopy(szText, szQuoted);
  if (lpszArguments != nullptr && lpszArguments[0] != '\0') {
    SafeAppend(szText, " ");
    SafeAppend(szText, lpszArguments);
  }
  ::SetDlgItemTextA(hPage, nBoxId, szText);
}

void SetBoxFolderOf(HWND hPage, int nBoxId, LPCSTR lpszPath) noexcept {
  char szFolder[kPathBufferSize];
  SafeCopy(szFolder, lpszPath);
  // Edits its buffer in place, hence the copy of the caller's path.
  RemoveFileName(szFolder);
  ::SetDlgItemTextA(hPage, nBoxId, szFolder);
}

// ---- dropping --------------------------------------------------------------------------------

int IsShellLinkPath(LPCSTR lpszPath) noexcept {
  const std::size_t length = std::strlen(lpszPath);
  // A name must precede the extension: ".lnk" has 4 characters and is refused, while "a.lnk" has 5
  // and its last four are compared, ignoring case.
  if (length <= 4) return 0;
  const char* lpszExtension = lpszPath + length - 4;
  return (::lstrcmpiA(lpszExtension, ".lnk") == 0 || ::lstrcmpiA(lpszExtension, ".pif") == 0) ? 1 : 0;
}

void ReadDroppedItem(HWND hPage, LPCSTR lpszPath, BOOL bWantArguments, BOOL bWantWorkingFolder,
                     DROPPED_ITEM* lpItem) noexcept {
  *lpItem = DROPPED_ITEM{};
  // The page is a child of the sheet: the sheet is what comes to the front.
  HWND hTop = ::GetAncestor(hPage, GA_ROOT);
  ::SetForegroundWindow(hTop != nullptr ? hTop : hPage);
  // lpItem was cleared just before, so lpszPath must not point into it.
  SafeCopy(lpItem->szPath, lpszPath);
  // An ordinary file is done here: its path is taken as dropped, and arguments and working folder
  // stay empty.
  if (!IsShellLinkPath(lpItem->szPath)) return;
  ScopedCom com;
  // The path field is both the link to resolve and the place for its target. Null tells ResolveIt
  // which of the two optional texts are not wanted.
  ResolveIt(hPage, lpItem->szPath, bWantArguments ? lpItem->szArguments : nullptr,
            bWantWorkingFolder ? lpItem->szWorkingFolder : nullptr, &lpItem->nShowCmd);
  // Ends both texts inside their buffers, however the call above filled them.
  lpItem->szArguments[sizeof lpItem->szArguments - 1] = '\0';
  lpItem->szWorkingFolder[sizeof lpItem->szWorkingFolder - 1] = '\0';
}
