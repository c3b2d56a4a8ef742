// Tab in the multi-line boxes of the settings pages. A multi-line edit control asks the
// dialog manager for every key (DLGC_WANTALLKEYS) and handles Tab itself by moving the focus
// within its own parent: on a page inside a wizard or a property sheet that parent is the
// page, so Tab would go round the page and never reach the host's buttons. The boxes here
// leave plain Tab and Shift+Tab to the sheet's dialog manager, which goes through the page
// and the host's buttons in order; Ctrl+Tab types a tab character into a box that takes text.
#include "actions/tabkeys.h"

#include <windows.h>

namespace {

constexpr char kOriginalProcProperty[] = "TavrinTabKeysProc";

bool IsControlDown() noexcept { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

bool IsReadOnly(HWND hBox) noexcept { return (::GetWindowLongA(hBox, GWL_STYLE) & ES_READONLY) != 0; }

bool IsTabKeyMessage(const MSG* lpMsg) noexcept {
  return lpMsg != nullptr && (lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_CHAR) && lpMsg->wParam == VK_TAB;
}

// Ctrl+Tab stays with a box that takes text (it types a tab); every other Tab goes to the
// dialog manager.
bool LeavesTabToDialog(HWND hBox) noexcept { return !IsControlDown() || IsReadOnly(hBox); }

LRESULT CALLBACK MultilineBoxProc(HWND hBox, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const auto pfnOriginal = reinterpret_cast<WNDPROC>(::GetPropA(hBox, kOriginalProcProperty));
  if (pfnOriginal == nullptr) return ::DefWindowProcA(hBox, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_GETDLGCODE: {
      LRESULT lCode = ::CallWindowProcA(pfnOriginal, hBox, uMsg, wParam, lParam);
      if (IsTabKeyMessage(reinterpret_cast<const MSG*>(lParam)) && LeavesTabToDialog(hBox)) {
        lCode &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
      }
      return lCode;
    }
    case WM_KEYDOWN:
      if (wParam != VK_TAB) break;
      // Only Ctrl+Tab in a box that takes text gets here; the box's own Tab handling would
      // move the focus within the page.
      if (!LeavesTabToDialog(hBox)) ::SendMessageA(hBox, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\t"));
      return 0;
    case WM_CHAR:
      // The tab character of the key handled above.
      if (wParam == '\t') return 0;
      break;
    case WM_NCDESTROY:
      ::SetWindowLongPtrA(hBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnOriginal));
      ::RemovePropA(hBox, kOriginalProcProperty);
      return ::CallWindowProcA(pfnOriginal, hBox, uMsg, wParam, lParam);
    default:
      break;
  }
  return ::CallWindowProcA(pfnOriginal, hBox, uMsg, wParam, lParam);
}

BOOL CALLBACK SubclassMultilineBoxProc(HWND hChild, LPARAM) {
  char szClass[16] = "";
  ::GetClassNameA(hChild, szClass, static_cast<int>(sizeof szClass));
  if (lstrcmpiA(szClass, "Edit") != 0 || (::GetWindowLongA(hChild, GWL_STYLE) & ES_MULTILINE) == 0) return TRUE;
  if (::GetPropA(hChild, kOriginalProcProperty) != nullptr) return TRUE;
  const LONG_PTR lOriginal = ::GetWindowLongPtrA(hChild, GWLP_WNDPROC);
  if (!::SetPropA(hChild, kOriginalProcProperty, reinterpret_cast<HANDLE>(lOriginal))) return TRUE;
  ::SetWindowLongPtrA(hChild, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MultilineBoxProc));
  return TRUE;
}

}  // namespace

void LetTabLeaveMultilineBoxes(HWND hPage) { ::EnumChildWindows(hPage, SubclassMultilineBoxProc, 0); }
