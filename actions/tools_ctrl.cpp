// Reading edit boxes: trimmed text on the heap, and the wizard's Next button.
#include "tools.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstring>

#include "tools_handle.h"

namespace {

// Reads the control's text into a zeroed heap block of the text's length plus 1 bytes.
char* ReadControlText(HWND hDlg, int nCtrlId, std::size_t* pcbSize) noexcept {
  const int length = ::GetWindowTextLengthA(::GetDlgItem(hDlg, nCtrlId));
  const std::size_t cbSize = static_cast<std::size_t>(length > 0 ? length : 0) + 1;
  auto* text = static_cast<char*>(::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, cbSize));
  if (text == nullptr) return nullptr;
  ::GetDlgItemTextA(hDlg, nCtrlId, text, static_cast<int>(cbSize));
  text[cbSize - 1] = '\0';
  *pcbSize = cbSize;
  return text;
}

}  // namespace

int AllocBufferAndGetTrimmedCtrlText(HWND hDlg, int nCtrlId, LPSTR* lplpszText) noexcept {
  std::size_t cbSize = 0;
  char* text = ReadControlText(hDlg, nCtrlId, &cbSize);
  *lplpszText = text;
  if (text == nullptr) return 0;
  TrimString(text, cbSize);
  return static_cast<int>(strnlen(text, cbSize) + 1);
}

int CheckEditboxAndSetWizButtons(HWND hPage, int nEditId, BOOL bTrim) noexcept {
  std::size_t cbSize = 0;
  UniqueHeapBlock block(ReadControlText(hPage, nEditId, &cbSize));
  auto* text = static_cast<char*>(block.Get());
  if (text != nullptr && bTrim) TrimString(text, cbSize);
  const bool bHasText = text != nullptr && text[0] != '\0';
  ::SendMessageA(::GetParent(hPage), PSM_SETWIZBUTTONS, 0,
                 static_cast<LPARAM>(bHasText ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_BACK));
  return 1;
}
