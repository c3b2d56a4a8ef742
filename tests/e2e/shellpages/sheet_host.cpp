// The test's own property sheet host; see sheet_host.h.
#include "sheet_host.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstring>

#include "driver.h"

namespace sheet_test {

namespace {

// Runs a property sheet or wizard on a thread of its own and lets the calling thread drive it with
// window messages. Open copies the page list into the object and starts ThreadProc, which builds
// the page array and stays in PropertySheetA until the sheet ends; meanwhile Open polls for the
// sheet's window and its current page. Close cancels the sheet and waits for the thread.
// HostSettingsPageProc forwards a page's messages to one dialog procedure held in file-level
// variables, so SetHostedSettingsProc has to come before Open. The free functions drop files,
// write and read shell links, and find dialogs.
constexpr DWORD kTimeoutMs = 15000;

// An empty page: a dialog template with no controls, 317 by 143 units.
struct alignas(4) EmptyTemplate {
  // A dialog template in memory must start on a DWORD boundary, hence the alignas(4) on the
  // struct.
  DLGTEMPLATE stTemplate;
  // Zero in these means no menu, the standard dialog class and an empty title.
  WORD wMenu, wClass, wTitle;
};
const EmptyTemplate gs_stEmptyTemplate = {{WS_CHILD | DS_3DLOOK, 0, 0, 0, 0, 317, 143}, 0, 0, 0};

// FALSE leaves notifications at their default result, so the sheet may enter and leave this page
// freely.
INT_PTR CALLBACK EmptyPageProc(HWND, UINT uMsg, WPARAM, LPARAM) { return uMsg == WM_INITDIALOG ? TRUE : FALSE; }

// One variable for the whole process, so one settings procedure can be hosted at a time.
DLGPROC gs_pfnHosted = nullptr;
bool gs_bHostedWizard = false;

}  // namespace

// ---- the settings page host -------------------------------------------------------------

void SetHostedSettingsProc(DLGPROC pfnProc, bool bWizard) {
  gs_pfnHosted = pfnProc;
  gs_bHostedWizard = bWizard;
}

INT_PTR CALLBACK HostSettingsPageProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const INT_PTR result = gs_pfnHosted != nullptr ? gs_pfnHosted(hPage, uMsg, wParam, lParam) : FALSE;
  // WM_INITDIALOG is left out: its result falls through to the FALSE below, so the dialog manager
  // sets no default focus. For other messages TRUE keeps the DWLP_MSGRESULT that the hosted
  // procedure stored.
  if (result != FALSE && uMsg != WM_INITDIALOG) return TRUE;
  // Reached when the hosted procedure did not handle PSN_SETACTIVE itself. Both buttons are then
  // enabled, and the result 0 accepts the activation.
  if (uMsg == WM_NOTIFY && gs_bHostedWizard && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE) {
    SendMessageA(GetParent(hPage), PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_NEXT);
    SetWindowLongPtrA(hPage, DWLP_MSGRESULT, 0);
    return TRUE;
  }
  return FALSE;
}

// ---- SheetHost ------------------------------------------------------------------------------

SheetHost::~SheetHost() { Close(); }

int CALLBACK SheetHost::SheetCallback(HWND, UINT, LPARAM) { return 0; }

DWORD WINAPI SheetHost::ThreadProc(LPVOID lpParam) {
  auto* self = static_cast<SheetHost*>(lpParam);
  // A COM apartment belongs to one thread, so the test thread's own CoInitialize would not cover
  // the page code that runs here.
  CoInitialize(nullptr);
  INITCOMMONCONTROLSEX stInit{sizeof stInit, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&stInit);

  // The header points into this vector, so it must stay alive and unchanged until PropertySheetA
  // returns.
  std::vector<PROPSHEETPAGEA> pages;
  for (const HostedPage& page : self->m_pages) {
    PROPSHEETPAGEA stPage{};
    stPage.dwSize = sizeof stPage;
    stPage.hInstance = GetModuleHandleA(nullptr);
    if (page.uTemplateId != 0) {
      stPage.pszTemplate = MAKEINTRESOURCEA(page.uTemplateId);
    } else {
      // Without a resource id the page takes its template from memory.
      stPage.dwFlags |= PSP_DLGINDIRECT;
      stPage.pResource = &gs_stEmptyTemplate.stTemplate;
    }
    stPage.pfnDlgProc = page.pfnProc != nullptr ? page.pfnProc : EmptyPageProc;
    stPage.lParam = page.lParam;
    if (self->m_bWizard && page.lpszHeaderTitle != nullptr) {
      stPage.dwFlags |= PSP_USEHEADERTITLE;
      stPage.pszHeaderTitle = page.lpszHeaderTitle;
    }
    pages.push_back(stPage);
  }
  PROPSHEETHEADERA stHeader{};
  stHeader.dwSize = sizeof stHeader;
  stHeader.dwFlags = PSH_PROPSHEETPAGE | (self->m_bWizard ? (PSH_WIZARD97 | PSH_HEADER) : 0);
  stHeader.hInstance = GetModuleHandleA(nullptr);
  stHeader.pszCaption = self->m_caption.c_str();
  stHeader.nPages = static_cast<UINT>(pages.size());
  stHeader.ppsp = pages.data();
  // Modal: this call pumps the messages, so the page procedures run on this thread until the sheet
  // ends.
  PropertySheetA(&stHeader);
  CoUninitialize();
  return 0;
}

bool SheetHost::Open(bool bWizard, const std::vector<HostedPage>& pages, const char* lpszCaption) {
  // A running thread reads m_pages, m_bWizard and m_caption, so an earlier sheet has to end before
  // they change.
  Close();
  m_bWizard = bWizard;
  m_pages = pages;
  m_caption = lpszCaption;
  m_hSheet = nullptr;
  m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
  if (m_hThread == nullptr) return false;
  const DWORD dwThread = GetThreadId(m_hThread);
  return e2e::WaitUntil(
      [&] {
        for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, GetCurrentProcessId())) {
          // Other dialogs of the process share the class #32770; the thread id tells this sheet
          // from them.
          if (GetWindowThreadProcessId(hWnd, nullptr) == dwThread && IsWindowVisible(hWnd)) {
            // Stored before the page exists, so Close can still cancel the sheet when this wait
            // runs out.
            m_hSheet = hWnd;
            return CurrentPage() != nullptr;
          }
        }
        return false;
      },
      kTimeoutMs);
}

void SheetHost::Close() {
  // Makes a second Close, or the destructor after Close, do nothing.
  if (m_hThread == nullptr) return;
  if (m_hSheet != nullptr && IsWindow(m_hSheet)) {
    // Message boxes of the pages first: they hold the sheet's thread.
    for (int i = 0; i < 5; ++i) {
      bool bAny = false;
      for (HWND hWnd : e2e::FindTopWindows("#32770", nullptr, GetCurrentProcessId())) {
        // Closing one box may let the page open another, so the search repeats, up to five times.
        if (hWnd != m_hSheet && GetWindowThreadProcessId(hWnd, nullptr) == GetThreadId(m_hThread)) {
          PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
          PostMessageA(hWnd, WM_CLOSE, 0, 0);
          bAny = true;
        }
      }
      if (!bAny) break;
      Sleep(100);
    }
    PostMessageA(m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    // WM_NULL has no effect of its own; it gives the sheet's message loop one more message to
    // fetch after the button press.
    PostMessageA(m_hSheet, WM_NULL, 0, 0);
  }
  // The sheet's thread uses this object and the caller's page data, so callers free that data only
  // after Close.
  WaitForSingleObject(m_hThread, kTimeoutMs);
  CloseHandle(m_hThread);
  m_hThread = nullptr;
  m_hSheet = nullptr;
}

// The handle stays stored when the sheet ends by itself, hence the IsWindow test.
bool SheetHost::IsOpen() const { return m_hSheet != nullptr && IsWindow(m_hSheet); }

HWND SheetHost::CurrentPage() const {
  return m_hSheet != nullptr ? reinterpret_cast<HWND>(SendMessageA(m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
}

HWND SheetHost::Page(int iIndex) const {
  return reinterpret_cast<HWND>(SendMessageA(m_hSheet, PSM_INDEXTOHWND, static_cast<WPARAM>(iIndex), 0));
}

std::string SheetHost::Text(int nId) const { return e2e::TextOf(Control(nId)); }

bool SheetHost::ButtonEnabled(int nButtonId) const {
  HWND hButton = GetDlgItem(m_hSheet, nButtonId);
  return hButton != nullptr && IsWindowVisible(hButton) && IsWindowEnabled(hButton);
}

void SheetHost::Press(int nPsBtn) const {
  PostMessageA(m_hSheet, PSM_PRESSBUTTON, static_cast<WPARAM>(nPsBtn), 0);
  PostMessageA(m_hSheet, WM_NULL, 0, 0);
}

bool SheetHost::WaitForPage(int iIndex) const {
  // Without the null check, two null answers would count as a match.
  return e2e::WaitUntil([&] { return CurrentPage() != nullptr && CurrentPage() == Page(iIndex); }, kTimeoutMs);
}

// ---- files and pictures --------------------------------------------------------------------

bool PostDroppedFile(HWND hWnd, const std::string& path) {
  // The 2 covers the path's own zero and the one that ends the list: "C:\a.txt" has 8 characters,
  // which makes 20 + 8 + 2 = 30 bytes.
  const SIZE_T cbSize = sizeof(DROPFILES) + path.size() + 2;
  // GHND zero-fills the block, so the second zero is already in place when the path is copied.
  HGLOBAL hDrop = GlobalAlloc(GHND, cbSize);
  if (hDrop == nullptr) return false;
  auto* lpDrop = static_cast<DROPFILES*>(GlobalLock(hDrop));
  lpDrop->pFiles = sizeof(DROPFILES);
  lpDrop->fWide = FALSE;
  std::memcpy(reinterpret_cast<char*>(lpDrop) + sizeof(DROPFILES), path.c_str(), path.size() + 1);
  GlobalUnlock(hDrop);
  // Once posted, the handle is the receiver's to release with DragFinish.
  return PostMessageA(hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0) != FALSE;
}

void SaveScreen(const std::string& folder, const std::string& name) {
  const std::string dir = e2e::LogFolder() + folder + "\\";
  // Creates the last level only; failure because the folder exists is ignored.
  CreateDirectoryA(dir.c_str(), nullptr);
  // Only a picture: give the windows a moment to finish painting.
  Sleep(400);
  e2e::SaveScreenshot(dir + name + ".bmp");
}

bool WriteShellLink(const std::string& linkPath, const std::string& target, const std::string& arguments,
                    const std::string& workingFolder, int nShowCmd) {
  // The calling thread must have initialized COM, or the creation fails.
  IShellLinkA* pLink = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&pLink)))) {
    return false;
  }
  pLink->SetPath(target.c_str());
  pLink->SetArguments(arguments.c_str());
  pLink->SetWorkingDirectory(workingFolder.c_str());
  pLink->SetShowCmd(nShowCmd);
  IPersistFile* pFile = nullptr;
  bool bSaved = false;
  if (SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile)))) {
    WCHAR wszPath[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, linkPath.c_str(), -1, wszPath, MAX_PATH);
    bSaved = SUCCEEDED(pFile->Save(wszPath, TRUE));
    pFile->Release();
  }
  pLink->Release();
  return bSaved;
}

int ReadShellLinkShowCmd(const std::string& linkPath) {
  IShellLinkA* pLink = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&pLink)))) {
    return -1;
  }
  // Stays -1 if the interface or the load fails.
  int nShowCmd = -1;
  IPersistFile* pFile = nullptr;
  if (SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile)))) {
    WCHAR wszPath[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, linkPath.c_str(), -1, wszPath, MAX_PATH);
    if (SUCCEEDED(pFile->Load(wszPath, STGM_READ))) pLink->GetShowCmd(&nShowCmd);
    pFile->Release();
  }
  pLink->Release();
  return nShowCmd;
}

HWND WaitForDialog(const char* lpszTitle, DWORD dwTimeoutMs) {
  HWND hFound = nullptr;
  e2e::WaitUntil(
      [&] {
        for (HWND hWnd : e2e::FindTopWindows("#32770", lpszTitle, GetCurrentProcessId())) {
          if (IsWindowVisible(hWnd)) {
            hFound = hWnd;
            return true;
          }
        }
        return false;
      },
      dwTimeoutMs);
  // Null when no visible dialog turned up in time.
  return hFound;
}

std::string MessageBoxText(HWND hDialog) {
  std::string found;
  for (HWND hChild = GetWindow(hDialog, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
    if (lstrcmpiA(e2e::ClassNameOf(hChild).c_str(), "Static") != 0) continue;
    const std::string text = e2e::TextOf(hChild);
    // The icon of a message box is a Static too, so empty texts are passed over.
    if (!text.empty()) found = text;
  }
  return found;
}

}  // namespace sheet_test
