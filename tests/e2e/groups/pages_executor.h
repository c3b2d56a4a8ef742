// What the tests of the whole road share: the executor's window, the Keys page's choice of
// keys, and waiting for the executor to hold them and for a stand-in to get a command.
#pragma once

#include <windows.h>

#include <utility>

#include "../exmedia/peer_window.h"
#include "driver.h"

namespace groups_test {

inline constexpr char kExecutorWindow[] = "{2612899F-4366-4206-9560-7AF745F110B0}";

// On the Keys page (in this process or another): no Win, the given modifier boxes and the key
// of the list, as a user chooses them.
inline bool ChooseKeys(HWND hKeysPage, bool bControl, bool bAlt, bool bShift, const wchar_t* lpszKey) {
  const std::pair<int, bool> boxes[] = {{2005, false}, {2006, bControl}, {2007, bAlt}, {2008, bShift}};
  for (const auto& [nId, bWanted] : boxes) {
    if ((SendDlgItemMessageA(hKeysPage, nId, BM_GETCHECK, 0, 0) == BST_CHECKED) != bWanted) {
      SendDlgItemMessageA(hKeysPage, nId, BM_CLICK, 0, 0);
    }
  }
  HWND hList = GetDlgItem(hKeysPage, 2010);
  // The wide form: another process's list box answers the ANSI form with the first letter only.
  const LRESULT lItem = SendMessageW(hList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(lpszKey));
  if (lItem < 0) return false;
  SendMessageA(hList, LB_SETCURSEL, static_cast<WPARAM>(lItem), 0);
  SendMessageA(hKeysPage, WM_COMMAND, MAKEWPARAM(2010, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hList));
  return true;
}

// True once another program holds the hot key (the executor, after its reload).
inline bool WaitUntilKeysAreTaken(UINT uModifiers, UINT uVirtualKey) {
  return e2e::WaitUntil([&] {
    if (RegisterHotKey(nullptr, 0x7001, uModifiers, uVirtualKey)) {
      UnregisterHotKey(nullptr, 0x7001);
      return false;
    }
    return true;
  });
}

inline bool WaitForCommand(PeerWindow& window, WPARAM wCommand) {
  return e2e::WaitUntil([&] {
    for (const PeerMessage& stMessage : window.Messages()) {
      if (stMessage.message == WM_COMMAND && stMessage.wParam == wCommand) return true;
    }
    return false;
  });
}

}  // namespace groups_test
