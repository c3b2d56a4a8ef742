// The Keys page of the wizard and the property sheet: the hot key of a shortcut, pressed in
// the capture box or picked with the modifier boxes and the key list, and rated at once as
// usable, "NOT RECOMMENDED" or "ALREADY IN USE".
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "actions/dpi.h"
#include "settings/fonts.h"
#include "settings/key_page.h"
#include "settings/psheet.h"
#include "executor/protocol.h"
#include "settings/settings.h"
#include "store/hotkeys.h"
#include "store/textutil.h"
#include "store/win/records.h"

namespace {

// Control ids of template 246 (resources/pages_keys.rc).
enum : int {
  kCaptureBox = 2001,
  kStatusText = 2002,
  kMoreInfo = 2003,
  kWinCheck = 2005,
  kControlCheck = 2006,
  kAltCheck = 2007,
  kShiftCheck = 2008,
  kKeyList = 2010,
};

enum : UINT { kStatusUsable = 0, kStatusInUse = 1, kStatusNotRecommended = 2 };
constexpr const char* kStatusTexts[] = {"This shortcut key can be used", "ALREADY IN USE", "NOT RECOMMENDED"};

constexpr char kProblemCaption[] = "Problem Shortcut Key";
constexpr char kProblemText[] = "Selected shortcut key already in use, please select another keys.";
constexpr std::size_t kKeyTextSize = 64;

// ---- the key list ----------------------------------------------------------------------------

constexpr std::size_t kNumberOfKeys = 113;

// The list's keys in list order: letters, digits, Esc, function keys, the editing, arrow and
// keypad keys, typing keys and punctuation, then the browser, volume, media and launch keys.
constexpr std::array<BYTE, kNumberOfKeys> MakeKeysList() {
  std::array<BYTE, kNumberOfKeys> keys{};
  std::size_t n = 0;
  auto range = [&](int first, int last) {
    for (int vk = first; vk <= last; ++vk) keys[n++] = static_cast<BYTE>(vk);
  };
  auto one = [&](int vk) { keys[n++] = static_cast<BYTE>(vk); };
  range('A', 'Z');
  range('0', '9');
  one(VK_ESCAPE);
  range(VK_F1, VK_F12);
  one(VK_SNAPSHOT), one(VK_SCROLL), one(VK_PAUSE);
  one(VK_INSERT), one(VK_DELETE), one(VK_HOME), one(VK_END), one(VK_PRIOR), one(VK_NEXT);
  one(VK_LEFT), one(VK_UP), one(VK_RIGHT), one(VK_DOWN);
  range(VK_NUMPAD0, VK_NUMPAD9);
  one(VK_NUMLOCK), one(VK_DIVIDE), one(VK_MULTIPLY), one(VK_SUBTRACT), one(VK_ADD), one(VK_DECIMAL);
  one(0xC0), one(VK_TAB), one(VK_CAPITAL), one(VK_SPACE), one(VK_APPS), one(VK_RETURN), one(VK_BACK);
  one(0xBD), one(0xBB), one(0xDC), one(0xDB), one(0xDD), one(0xBA), one(0xDE), one(0xBC), one(0xBE), one(0xBF);
  range(0xA6, 0xB7);
  return n == kNumberOfKeys ? keys : std::array<BYTE, kNumberOfKeys>{};
}
constexpr std::array<BYTE, kNumberOfKeys> gs_arrKeysList = MakeKeysList();
static_assert(gs_arrKeysList[0] == 'A' && gs_arrKeysList[26] == '0' && gs_arrKeysList[36] == VK_ESCAPE);
static_assert(gs_arrKeysList[49] == VK_SNAPSHOT && gs_arrKeysList[62] == VK_NUMPAD0 && gs_arrKeysList[78] == 0xC0);
static_assert(gs_arrKeysList[85] == 0xBD && gs_arrKeysList[95] == 0xA6 && gs_arrKeysList[112] == 0xB7);

// ---- the recommendation table ------------------------------------------------------------------

// Bit m of a mask stands for the exact modifier value m (Alt 1, Control 2, Shift 4, Win 8).
constexpr std::uint16_t Mods(std::initializer_list<unsigned> values) {
  std::uint16_t mask = 0;
  for (unsigned m : values) mask = static_cast<std::uint16_t>(mask | (1u << m));
  return mask;
}
constexpr unsigned A = MOD_ALT, C = MOD_CONTROL, S = MOD_SHIFT;

struct NotRecommendedKeys {
  BYTE vkFirst;
  BYTE vkLast;
  std::uint16_t wModifiers;  // the modifier values for which the keys are not recommended
};

// Esc: alone, or with any value that holds Control or Alt.
constexpr std::uint16_t EscModifiers() {
  std::uint16_t mask = 1;
  for (unsigned m = 0; m < 16; ++m) {
    if ((m & (C | A)) != 0) mask = static_cast<std::uint16_t>(mask | (1u << m));
  }
  return mask;
}

// Combinations that work but get in the way of typing or of the system's own keys.
constexpr NotRecommendedKeys gs_arrNotRecommended[] = {
    {'A', 'Z', Mods({0, C, A, S})},
    {'0', '9', Mods({0, C, S})},
    {VK_ESCAPE, VK_ESCAPE, EscModifiers()},
    {VK_F1, VK_F12, Mods({0, C, S})},
    {VK_SNAPSHOT, VK_SNAPSHOT, Mods({0, A})},
    {VK_INSERT, VK_INSERT, Mods({0, S, C})},
    {VK_DELETE, VK_DELETE, Mods({0, S})},
    {VK_END, VK_HOME, Mods({0, S, C, C | S})},  // End 0x23, Home 0x24
    {VK_PRIOR, VK_NEXT, Mods({0, S})},
    {VK_LEFT, VK_DOWN, Mods({0, S, C, C | S})},
    {0xBA, 0xC0, Mods({0, S})},  // ; = , - . / `
    {0xDB, 0xDE, Mods({0, S})},  // [ \ ] '
    {VK_TAB, VK_TAB, Mods({0, A})},
    {VK_RETURN, VK_RETURN, Mods({0, A})},
    {VK_BACK, VK_BACK, Mods({0, A})},
    {VK_CAPITAL, VK_CAPITAL, Mods({0, A})},
    {VK_SPACE, VK_SPACE, Mods({0, A})},
    {VK_APPS, VK_APPS, Mods({0, A})},
};
static_assert(std::size(gs_arrNotRecommended) == 18);
static_assert(VK_END + 1 == VK_HOME && VK_PRIOR + 1 == VK_NEXT && VK_LEFT + 3 == VK_DOWN);

// Combinations that current Windows (10 and 11) keeps for itself. Some of them register and
// still never arrive, so they are "NOT RECOMMENDED" whatever the registration says; the
// "More Info" balloon names what Windows does with them.
struct ReservedKeys {
  BYTE fsModifiers;
  BYTE vkFirst;
  BYTE vkLast;
  const char* lpszFunction;
};
constexpr unsigned W = MOD_WIN;
constexpr ReservedKeys gs_arrReservedByWindows[] = {
    {W, 'A', 'A', "Quick Settings"},
    {W, 'B', 'B', "the notification area"},
    {W, 'C', 'C', "Copilot"},
    {W, 'D', 'D', "showing the desktop"},
    {W, 'E', 'E', "File Explorer"},
    {W, 'G', 'G', "the Game Bar"},
    {W, 'H', 'H', "voice typing"},
    {W, 'I', 'I', "Settings"},
    {W, 'K', 'K', "casting to a wireless display"},
    {W, 'L', 'L', "locking the computer"},
    {W, 'M', 'M', "minimizing all windows"},
    {W, 'N', 'N', "the notification center"},
    {W, 'P', 'P', "the presentation display mode"},
    {W, 'Q', 'Q', "search"},
    {W, 'R', 'R', "the Run box"},
    {W, 'S', 'S', "search"},
    {W, 'T', 'T', "the buttons of the taskbar"},
    {W, 'U', 'U', "the accessibility settings"},
    {W, 'V', 'V', "the clipboard history"},
    {W, 'W', 'W', "widgets"},
    {W, 'X', 'X', "the Quick Link menu"},
    {W, 'Z', 'Z', "snap layouts"},
    {W, '0', '9', "the programs pinned to the taskbar"},
    {W, VK_TAB, VK_TAB, "Task View"},
    {W, VK_SPACE, VK_SPACE, "switching the input language"},
    {W, VK_LEFT, VK_DOWN, "snapping and maximizing windows"},
    {W, VK_HOME, VK_HOME, "minimizing all but the active window"},
    {W, VK_PAUSE, VK_PAUSE, "the system information"},
    {W, VK_SNAPSHOT, VK_SNAPSHOT, "saving a screenshot"},
    {W, 0xBC, 0xBC, "peeking at the desktop"},  // comma
    {W, 0xBE, 0xBE, "the emoji panel"},         // period
    {W, 0xBA, 0xBA, "the emoji panel"},         // semicolon
    {W, 0xBB, 0xBB, "the Magnifier"},           // plus
    {W | S, 'S', 'S', "taking a screen clipping"},
    {W | S, VK_LEFT, VK_LEFT, "moving a window to another monitor"},
    {W | S, VK_RIGHT, VK_RIGHT, "moving a window to another monitor"},
    {W | C, 'D', 'D', "adding a virtual desktop"},
    {W | C, VK_F4, VK_F4, "closing the virtual desktop"},
    {W | C, VK_LEFT, VK_LEFT, "switching between virtual desktops"},
    {W | C, VK_RIGHT, VK_RIGHT, "switching between virtual desktops"},
    {W | A, 'R', 'R', "recording the screen"},
    {C | S, VK_ESCAPE, VK_ESCAPE, "Task Manager"},
    {C | A, VK_DELETE, VK_DELETE, "the security screen"},
};

const ReservedKeys* FindReservedByWindows(UINT fsModifiers, UINT vk) noexcept {
  for (const ReservedKeys& row : gs_arrReservedByWindows) {
    if (row.fsModifiers == fsModifiers && vk >= row.vkFirst && vk <= row.vkLast) return &row;
  }
  return nullptr;
}

// ---- page state --------------------------------------------------------------------------------

HWND gs_hKeysPage = nullptr;
UINT gs_fsModifiers = 0;
UINT gs_vk = 0;
UINT gs_uKeyStatus = kStatusUsable;
HFONT gs_hBoldFont = nullptr;
HFONT gs_hURLFont = nullptr;
HCURSOR gs_hHandCursor = nullptr;
WNDPROC gs_pOriginalEditBoxProc = nullptr;
WNDPROC gs_lpOriginalMoreInfoProc = nullptr;
WNDPROC gs_lpOriginalToolTipProc = nullptr;
HWND gs_hBalloon = nullptr;
// The capture box has asked the executor to suspend its hot keys and not yet to resume them.
BOOL gs_bBoxHoldsExecutor = FALSE;
// Who holds the key when the status is "ALREADY IN USE": a record of the file, or the
// system's registration (-1).
int gs_nHolderRecord = -1;

struct ModifierBox {
  int nId;
  UINT fsModifier;
};
constexpr ModifierBox kModifierBoxes[] = {
    {kWinCheck, MOD_WIN}, {kControlCheck, MOD_CONTROL}, {kAltCheck, MOD_ALT}, {kShiftCheck, MOD_SHIFT}};

bool IsKeyDown(int vk) noexcept { return (::GetKeyState(vk) & 0x8000) != 0; }

int FindKeyIndex(UINT vk) noexcept {
  for (std::size_t i = 0; i < kNumberOfKeys; ++i) {
    if (gs_arrKeysList[i] == vk) return static_cast<int>(i);
  }
  return static_cast<int>(kNumberOfKeys);
}

void SetModifiersCheckboxes(UINT fsModifiers) noexcept {
  for (const ModifierBox& box : kModifierBoxes) {
    ::SendDlgItemMessageA(gs_hKeysPage, box.nId, BM_SETCHECK,
                          (fsModifiers & box.fsModifier) != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  gs_fsModifiers = fsModifiers;
}

// ---- rating --------------------------------------------------------------------------------------

int IsRecommendedShortcutSelected() noexcept {
  return IsRecommendedHotKey(gs_fsModifiers, gs_vk);
}

// Whether no other program and not the system holds the combination. The executor answers
// that itself (its own registrations do not count); without one that can, the page tries the
// registration, with the executor's keys let go of for the trial unless bExecutorHoldsBack
// says they are already.
bool IsHotKeyFreeOfOthers(UINT fsModifiers, UINT vk, bool bExecutorHoldsBack) noexcept {
  const LRESULT lAnswer = AskExecutorAboutHotKey(fsModifiers, vk);
  if (lAnswer != 0) return lAnswer == kHotKeyFree;
  if (!bExecutorHoldsBack) SuspendExecutorHotKeys();
  const BOOL bFree = ::RegisterHotKey(gs_hKeysPage, 0, fsModifiers, vk);
  if (bFree) ::UnregisterHotKey(gs_hKeysPage, 0);
  if (!bExecutorHoldsBack) ResumeExecutorHotKeys();
  return bFree != FALSE;
}

int IsCorrectShortcutSelected() noexcept {
  const int nSkip = g_bIsWizard ? -1 : g_nRecordToEditIndex;
  // A shortcut without a key conflicts with nothing, another one without a key included.
  if (gs_vk == 0) {
    gs_nHolderRecord = -1;
    return 1;
  }
  gs_nHolderRecord = FindDuplicateKey(gs_fsModifiers, gs_vk, nSkip);
  if (gs_nHolderRecord >= 0) return 0;
  // While the capture box has the focus the executor holds nothing: a key pressed there costs
  // no reload.
  return IsHotKeyFreeOfOthers(gs_fsModifiers, gs_vk, gs_bBoxHoldsExecutor != FALSE) ? 1 : 0;
}

// A new shortcut's first keys: the first of Ctrl + Alt + Shift with A to Z, 0 to 9, F1 to F12
// that no shortcut of the file has, that is not "NOT RECOMMENDED" and that no other program
// holds (the executor holds only keys of the file, so the trial needs no suspension); the
// first of them when all are taken.
void ProposeFreeHotKey(UINT* lpfsModifiers, UINT* lpvk) noexcept {
  constexpr UINT fsProposed = MOD_CONTROL | MOD_ALT | MOD_SHIFT;
  *lpfsModifiers = fsProposed;
  *lpvk = 'A';
  for (std::size_t i = 0; i < kNumberOfKeys; ++i) {
    const UINT vk = gs_arrKeysList[i];
    const bool bCandidate = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || (vk >= VK_F1 && vk <= VK_F12);
    if (!bCandidate || !IsRecommendedHotKey(fsProposed, vk) || FindDuplicateKey(fsProposed, vk, -1) >= 0) continue;
    if (IsHotKeyFreeOfOthers(fsProposed, vk, true)) {
      *lpvk = vk;
      return;
    }
  }
}

void SetStatusFont() noexcept {
  HWND hStatus = ::GetDlgItem(gs_hKeysPage, kStatusText);
  HFONT hFont = gs_uKeyStatus == kStatusUsable ? reinterpret_cast<HFONT>(::SendMessageA(gs_hKeysPage, WM_GETFONT, 0, 0))
                                               : gs_hBoldFont;
  if (hFont != nullptr) ::SendMessageA(hStatus, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
}

void SetWizardButtons() noexcept {
  ::SendMessageA(::GetParent(gs_hKeysPage), PSM_SETWIZBUTTONS, 0,
                 gs_uKeyStatus == kStatusInUse ? PSWIZB_BACK : (PSWIZB_BACK | PSWIZB_NEXT));
}

// KeysPage_Update's argument when the sheet shows the stored keys.
constexpr int kKeepStoredKey = -1;

// A click on a modifier box (nClickedId), a new key list selection (0), or the stored keys
// shown (kKeepStoredKey).
void KeysPage_Update(int nClickedId) noexcept {
  const LRESULT lSel = ::SendDlgItemMessageA(gs_hKeysPage, kKeyList, LB_GETCURSEL, 0, 0);
  // A stored key that the list does not hold (Ctrl+Alt+F13) stays until the user picks a key.
  if (nClickedId == 0 || lSel >= 0) {
    gs_vk = lSel >= 0 && static_cast<std::size_t>(lSel) < kNumberOfKeys ? gs_arrKeysList[static_cast<std::size_t>(lSel)] : 0;
  }
  for (const ModifierBox& box : kModifierBoxes) {
    if (box.nId == nClickedId) gs_fsModifiers ^= box.fsModifier;
  }
  char szKeys[kKeyTextSize + 1] = "";
  HotKeyToString(gs_fsModifiers, gs_vk, szKeys, sizeof szKeys);
  ::SetDlgItemTextA(gs_hKeysPage, kCaptureBox, szKeys);

  if (!IsCorrectShortcutSelected()) {
    gs_uKeyStatus = kStatusInUse;
  } else {
    gs_nHolderRecord = -1;
    gs_uKeyStatus = IsRecommendedShortcutSelected() ? kStatusUsable : kStatusNotRecommended;
  }
  SetStatusFont();
  ::SetDlgItemTextA(gs_hKeysPage, kStatusText, kStatusTexts[gs_uKeyStatus]);
  ::InvalidateRect(::GetDlgItem(gs_hKeysPage, kStatusText), nullptr, TRUE);

  if (g_bIsWizard) {
    SetWizardButtons();
  } else {
    ::SendMessageA(::GetParent(gs_hKeysPage), PSM_CHANGED, reinterpret_cast<WPARAM>(gs_hKeysPage), 0);
  }
}

void IncorrectKeyWarning(HWND hPage) noexcept {
  ::SetFocus(::GetDlgItem(hPage, kCaptureBox));
  ::MessageBoxA(hPage, kProblemText, kProblemCaption, MB_ICONEXCLAMATION);
}

// ---- the explanation balloon ---------------------------------------------------------------

LRESULT CALLBACK ToolTipProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if ((uMsg == WM_KEYUP || uMsg == WM_KILLFOCUS || uMsg == WM_LBUTTONUP) && hWnd == gs_hBalloon) {
    // Destroying the focused balloon sends it WM_KILLFOCUS again: forget it first.
    gs_hBalloon = nullptr;
    ::DestroyWindow(hWnd);
    return 0;
  }
  return ::CallWindowProcA(gs_lpOriginalToolTipProc, hWnd, uMsg, wParam, lParam);
}

void ShowKeysStatusHelp(HWND hPage) {
  if (gs_hBalloon != nullptr) {
    HWND hOld = gs_hBalloon;
    gs_hBalloon = nullptr;
    ::DestroyWindow(hOld);
  }
  DWORD dwStyle = WS_POPUP | TTS_NOPREFIX;
  if (g_ComCtl32Version >= kVersion580) dwStyle |= TTS_BALLOON;
  HWND hTip = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, nullptr, dwStyle, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hPage, nullptr, g_hInstance, nullptr);
  if (hTip == nullptr) return;

  char szText[kStatusHelpTextSize];
  ComposeKeysStatusHelp(gs_uKeyStatus == kStatusInUse, gs_nHolderRecord, gs_fsModifiers, gs_vk, szText,
                        sizeof szText);

  HWND hStatus = ::GetDlgItem(hPage, kStatusText);
  TOOLINFOA stTool{};
  stTool.cbSize = TTTOOLINFOA_V1_SIZE;
  stTool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
  stTool.hwnd = hPage;
  stTool.uId = reinterpret_cast<UINT_PTR>(hStatus);
  stTool.lpszText = szText;
  ::SendMessageA(hTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&stTool));

  RECT rcStatus{};
  ::GetWindowRect(hStatus, &rcStatus);
  const int x = (rcStatus.left + 3 * rcStatus.right) / 4;
  const int y = (rcStatus.top + 3 * rcStatus.bottom) / 4;
  ::SendMessageA(hTip, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
  ::SendMessageA(hTip, TTM_SETMAXTIPWIDTH, 0, ScaleForDpi(260));
  ::SendMessageA(hTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&stTool));
  ::SetWindowPos(hTip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  gs_lpOriginalToolTipProc =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hTip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ToolTipProc)));
  gs_hBalloon = hTip;
  ::SetFocus(hTip);
}

// ---- subclassed controls ---------------------------------------------------------------------

LRESULT CALLBACK URLSubClassFunc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_SETCURSOR && gs_hHandCursor != nullptr) {
    ::SetCursor(gs_hHandCursor);
    return TRUE;
  }
  return ::CallWindowProcA(gs_lpOriginalMoreInfoProc, hWnd, uMsg, wParam, lParam);
}

// The keypad sends these with Num Lock off; the separate cursor block sends them as
// extended keys, which keep their codes.
UINT MapKeypadKey(UINT vk) noexcept {
  switch (vk) {
    case VK_CLEAR: return VK_NUMPAD5;
    case VK_PRIOR: return VK_NUMPAD9;
    case VK_NEXT: return VK_NUMPAD3;
    case VK_END: return VK_NUMPAD1;
    case VK_HOME: return VK_NUMPAD7;
    case VK_LEFT: return VK_NUMPAD4;
    case VK_UP: return VK_NUMPAD8;
    case VK_RIGHT: return VK_NUMPAD6;
    case VK_DOWN: return VK_NUMPAD2;
    case VK_INSERT: return VK_NUMPAD0;
    case VK_DELETE: return VK_DECIMAL;
    default: return vk;
  }
}

// The sheet's message loop has translated the key before the box gets it: the character
// (WM_SYSCHAR for Alt+N) already waits in the queue, and the dialog manager would take it
// for a mnemonic of the page, the wizard or the sheet (Alt+N pressing Next) without asking
// the box. A key pressed in the box belongs to the box alone, so its characters go here.
void DropTranslatedCharacters(HWND hBox) noexcept {
  MSG stMsg;
  while (::PeekMessageA(&stMsg, hBox, WM_CHAR, WM_DEADCHAR, PM_REMOVE | PM_NOYIELD)) {
  }
  while (::PeekMessageA(&stMsg, hBox, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE | PM_NOYIELD)) {
  }
}

void CaptureBox_WM_KEYDOWN(HWND hBox, UINT vk, LPARAM lKeyData) {
  HWND hSheet = ::GetParent(gs_hKeysPage);
  if (vk == VK_TAB) {
    HWND hNext = ::GetNextDlgTabItem(hSheet, hBox, IsKeyDown(VK_SHIFT));
    if (hNext != nullptr) ::SetFocus(hNext);
    return;
  }
  if (vk == VK_RETURN && !IsKeyDown(VK_SHIFT) && !IsKeyDown(VK_MENU) && !IsKeyDown(VK_CONTROL) &&
      !IsKeyDown(VK_LWIN) && !IsKeyDown(VK_RWIN)) {
    ::SendMessageA(hSheet, PSM_PRESSBUTTON, g_bIsWizard ? PSBTN_NEXT : PSBTN_OK, 0);
    return;
  }
  if ((lKeyData & (1 << 24)) == 0) vk = MapKeypadKey(vk);
  if (vk == VK_CONTROL || vk == VK_SHIFT || vk == VK_MENU || vk == VK_LWIN || vk == VK_RWIN) return;

  UINT fsModifiers = 0;
  if (IsKeyDown(VK_MENU)) fsModifiers |= MOD_ALT;
  if (IsKeyDown(VK_CONTROL)) fsModifiers |= MOD_CONTROL;
  if (IsKeyDown(VK_SHIFT)) fsModifiers |= MOD_SHIFT;
  if (IsKeyDown(VK_LWIN) || IsKeyDown(VK_RWIN)) fsModifiers |= MOD_WIN;

  SetModifiersCheckboxes(fsModifiers);
  const int nIndex = FindKeyIndex(vk);
  ::SendDlgItemMessageA(gs_hKeysPage, kKeyList, LB_SETCURSEL,
                        static_cast<std::size_t>(nIndex) < kNumberOfKeys ? static_cast<WPARAM>(nIndex)
                                                                         : static_cast<WPARAM>(-1),
                        0);
  ::SendMessageA(gs_hKeysPage, WM_COMMAND, MAKEWPARAM(kKeyList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(::GetDlgItem(gs_hKeysPage, kKeyList)));
}

LRESULT CALLBACK EditBoxWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_SETFOCUS:
      // While the box has the focus the existing shortcuts' keys reach it like any other.
      SuspendExecutorHotKeys();
      gs_bBoxHoldsExecutor = TRUE;
      break;
    case WM_KILLFOCUS:
      ResumeExecutorHotKeys();
      gs_bBoxHoldsExecutor = FALSE;
      break;
    case WM_DESTROY:
      // A sheet closed from the box (Enter, or OK pressed while it had the focus) can take the
      // box away without a WM_KILLFOCUS: the executor must not stay without its keys.
      if (gs_bBoxHoldsExecutor) ResumeExecutorHotKeys();
      gs_bBoxHoldsExecutor = FALSE;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_CONTEXTMENU:
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      DropTranslatedCharacters(hWnd);
      CaptureBox_WM_KEYDOWN(hWnd, static_cast<UINT>(wParam), lParam);
      return 0;
    default:
      break;
  }
  return ::CallWindowProcA(gs_pOriginalEditBoxProc, hWnd, uMsg, wParam, lParam);
}

// ---- message handlers ----------------------------------------------------------------------------

void KeysPage_WM_INITDIALOG(HWND hPage) {
  gs_hKeysPage = hPage;
  gs_fsModifiers = 0;
  gs_vk = 0;
  gs_nHolderRecord = -1;
  gs_hHandCursor = LoadHandCursor();

  // The status text's font is the page's: the bold status and the link follow the dialog's
  // font at every DPI.
  LOGFONTA stFont{};
  HFONT hFont = reinterpret_cast<HFONT>(::SendDlgItemMessageA(hPage, kStatusText, WM_GETFONT, 0, 0));
  if (hFont == nullptr) hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  ::GetObjectA(hFont, sizeof stFont, &stFont);
  gs_hBoldFont = CreateEmphasisFont(stFont, 200, FALSE);
  gs_hURLFont = CreateEmphasisFont(stFont, 200, TRUE);

  HWND hMoreInfo = ::GetDlgItem(hPage, kMoreInfo);
  if (g_ComCtl32Version < kVersion470) {
    ::DestroyWindow(hMoreInfo);
  } else {
    if (gs_hURLFont != nullptr) ::SendMessageA(hMoreInfo, WM_SETFONT, reinterpret_cast<WPARAM>(gs_hURLFont), FALSE);
    gs_lpOriginalMoreInfoProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hMoreInfo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(URLSubClassFunc)));
  }

  for (BYTE vk : gs_arrKeysList) {
    char szName[kKeyTextSize + 1] = "";
    HotKeyToString(0, vk, szName, sizeof szName);
    ::SendDlgItemMessageA(hPage, kKeyList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szName));
  }

  if (g_bIsWizard) {
    // A new shortcut starts with keys that are free, rated like any other choice.
    UINT fsProposed = 0;
    UINT vkProposed = 0;
    ProposeFreeHotKey(&fsProposed, &vkProposed);
    SetModifiersCheckboxes(fsProposed);
    ::SendDlgItemMessageA(hPage, kKeyList, LB_SETCURSEL, static_cast<WPARAM>(FindKeyIndex(vkProposed)), 0);
    KeysPage_Update(0);
  } else {
    UINT fsModifiers = 0;
    UINT vk = 0;
    GetHotKeys(g_lpstRecordToEdit, &fsModifiers, &vk);
    SetModifiersCheckboxes(fsModifiers);
    gs_vk = vk;
    const int nIndex = FindKeyIndex(vk);
    ::SendDlgItemMessageA(hPage, kKeyList, LB_SETCURSEL,
                          static_cast<std::size_t>(nIndex) < kNumberOfKeys ? static_cast<WPARAM>(nIndex)
                                                                           : static_cast<WPARAM>(-1),
                          0);
    KeysPage_Update(kKeepStoredKey);
  }

  if (!g_bIsWizard) {
    MoveAllControls(hPage, -14, 6);
  } else if (g_ComCtl32Version < kVersion471) {
    MoveAllControls(hPage, -21, 0);
  }

  gs_pOriginalEditBoxProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
      ::GetDlgItem(hPage, kCaptureBox), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditBoxWindowProc)));
}

BOOL KeysPage_WM_COMMAND(HWND hPage, WPARAM wParam) {
  const int nId = LOWORD(wParam);
  const UINT uCode = HIWORD(wParam);
  if (uCode == BN_CLICKED && nId >= kWinCheck && nId <= kShiftCheck) {
    KeysPage_Update(nId);
    return TRUE;
  }
  if (uCode == LBN_SELCHANGE && nId == kKeyList) {
    KeysPage_Update(0);
    return TRUE;
  }
  if (uCode == STN_CLICKED && nId == kMoreInfo) {
    ShowKeysStatusHelp(hPage);
    return TRUE;
  }
  return FALSE;
}

// Returns the brush for a static it colours, or null for default painting.
HBRUSH KeysPage_WM_CTLCOLORSTATIC(HDC hDC, HWND hControl) {
  const int nId = ::GetDlgCtrlID(hControl);
  if (nId == kStatusText) {
    if (gs_uKeyStatus == kStatusUsable) return nullptr;
    if (gs_uKeyStatus == kStatusInUse) {
      // Red text on a reddish face would not be read: keep the default colour there.
      const COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
      const long dr = static_cast<long>(GetRValue(crFace)) - 255;
      const long dg = GetGValue(crFace);
      const long db = GetBValue(crFace);
      if (dr * dr + dg * dg + db * db > 30000) ::SetTextColor(hDC, RGB(255, 0, 0));
    }
    if (gs_hBoldFont != nullptr) ::SelectObject(hDC, gs_hBoldFont);
  } else if (nId == kMoreInfo) {
    ::SetTextColor(hDC, GetHyperlinkColor());
    if (gs_hURLFont != nullptr) ::SelectObject(hDC, gs_hURLFont);
    // Only the words themselves react to the mouse: the control shrinks to its text,
    // centred where it was.
    char szText[kKeyTextSize + 1] = "";
    const int cch = ::GetWindowTextA(hControl, szText, sizeof szText);
    SIZE stSize{};
    if (cch > 0 && ::GetTextExtentPoint32A(hDC, szText, cch, &stSize)) {
      RECT rc{};
      ::GetWindowRect(hControl, &rc);
      ::MapWindowPoints(nullptr, ::GetParent(hControl), reinterpret_cast<POINT*>(&rc), 2);
      const int cx = stSize.cx;
      if (cx != rc.right - rc.left || stSize.cy != rc.bottom - rc.top) {
        const int x = rc.left + (rc.right - rc.left - cx) / 2;
        ::SetWindowPos(hControl, nullptr, x, rc.top, cx, stSize.cy, SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
  } else {
    return nullptr;
  }
  ::SetBkMode(hDC, TRANSPARENT);
  ::SetBkColor(hDC, ::GetSysColor(COLOR_BTNFACE));
  return ::GetSysColorBrush(COLOR_BTNFACE);
}

// Returns TRUE when handled, with the reply in *plReply.
BOOL KeysPage_WM_NOTIFY(HWND hPage, const NMHDR* lpHeader, LONG_PTR* plReply) {
  switch (lpHeader->code) {
    case PSN_SETACTIVE:
      if (!g_bIsWizard) return FALSE;
      SetWizardButtons();
      *plReply = 0;
      return TRUE;
    case PSN_WIZNEXT:
      if (!g_bIsWizard) return FALSE;
      // Next is disabled for a key in use, but the sheet moves on for a pressed Next button
      // (Enter in the capture box) whether it is enabled or not: stay on the page then.
      if (gs_uKeyStatus == kStatusInUse) {
        *plReply = -1;
        return TRUE;
      }
      SetHotKeys(g_lpstRecordToEdit, gs_fsModifiers, gs_vk);
      *plReply = 0;
      return TRUE;
    case PSN_WIZBACK:
      if (!g_bIsWizard) return FALSE;
      *plReply = static_cast<LONG_PTR>(g_uActionSettingsPage);
      return TRUE;
    case PSN_KILLACTIVE:
      if (g_bIsWizard) return FALSE;
      if (gs_uKeyStatus == kStatusInUse) {
        IncorrectKeyWarning(hPage);
        *plReply = TRUE;
      } else {
        *plReply = FALSE;
      }
      return TRUE;
    case PSN_APPLY: {
      if (g_bIsWizard) return FALSE;
      const BusyScope stBusy;
      if (gs_uKeyStatus == kStatusInUse) {
        IncorrectKeyWarning(hPage);
        *plReply = PSNRET_INVALID;
        return TRUE;
      }
      SetHotKeys(g_lpstRecordToEdit, gs_fsModifiers, gs_vk);
      // A file that cannot take the keys (the store has told the user) keeps the sheet open
      // with them, so that OK or Apply can be tried again.
      *plReply = ApplyKeysSettings(hPage) ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void KeysPage_WM_DESTROY() {
  if (gs_hBalloon != nullptr) {
    HWND hBalloon = gs_hBalloon;
    gs_hBalloon = nullptr;
    ::DestroyWindow(hBalloon);
  }
  if (gs_hBoldFont != nullptr) ::DeleteObject(gs_hBoldFont);
  if (gs_hURLFont != nullptr) ::DeleteObject(gs_hURLFont);
  gs_hBoldFont = nullptr;
  gs_hURLFont = nullptr;
  ::SetCursor(nullptr);
  // The hand cursor is the program's shared one (LoadHandCursor): not ours to destroy.
  gs_hHandCursor = nullptr;
  gs_hKeysPage = nullptr;
}

}  // namespace

// ---- what the rest of the program uses -------------------------------------------------------------

int IsRecommendedHotKey(UINT fsModifiers, UINT vk) noexcept {
  if (fsModifiers > 15) return 1;
  if (FindReservedByWindows(fsModifiers, vk) != nullptr) return 0;
  for (const NotRecommendedKeys& row : gs_arrNotRecommended) {
    if (vk >= row.vkFirst && vk <= row.vkLast) return (row.wModifiers & (1u << fsModifiers)) != 0 ? 0 : 1;
  }
  return 1;
}

int FindDuplicateKey(UINT fsModifiers, UINT vk, int nSkipRecord) {
  int nNumber = 0;
  for (const HOTKEY_RECORD* lpRecord = GetRecordByNumber(0); lpRecord != nullptr;
       lpRecord = GetNextRecord(lpRecord), ++nNumber) {
    if (nNumber == nSkipRecord) continue;
    UINT fsRecord = 0;
    UINT vkRecord = 0;
    GetHotKeys(lpRecord, &fsRecord, &vkRecord);
    if (fsRecord == fsModifiers && vkRecord == vk) return nNumber;
  }
  return -1;
}

int IsDuplicateKey(UINT fsModifiers, UINT vk, int nSkipRecord) {
  return FindDuplicateKey(fsModifiers, vk, nSkipRecord) >= 0 ? 1 : 0;
}

int ComposeKeysStatusHelp(BOOL bInUse, int nHolderRecord, UINT fsModifiers, UINT vk, LPSTR lpszText,
                          std::size_t cbText) {
  if (lpszText == nullptr || cbText == 0) return 0;
  lpszText[0] = '\0';
  const ReservedKeys* lpReserved = FindReservedByWindows(fsModifiers, vk);
  char szKeys[kKeyTextSize + 1] = "";
  if (lpReserved != nullptr) HotKeyToString(fsModifiers, vk, szKeys, sizeof szKeys);
  const HOTKEY_RECORD* lpHolder =
      bInUse && nHolderRecord >= 0 ? GetRecordByNumber(static_cast<DWORD>(nHolderRecord)) : nullptr;
  char szName[kDescriptionSize] = "";
  if (lpHolder != nullptr && GetDescription(lpHolder, szName, sizeof szName)) {
    SafeFormat(lpszText, cbText, "Used by the shortcut \"%s\".\n\n", szName);
  } else if (lpReserved != nullptr) {
    // In use or only not recommended: what Windows does with the keys.
    SafeFormat(lpszText, cbText, "Windows uses %s for %s.\n\n", szKeys, lpReserved->lpszFunction);
  } else if (bInUse) {
    SafeCopy(lpszText, cbText, "Windows or another program already uses this shortcut key.\n\n");
  }
  SafeAppend(lpszText, cbText,
             "\"ALREADY IN USE\" status means that the selected shortcut key already in use by Tavrin, or any other "
             "application, and can't be used with this shortcut - you have to choose another key. For example Win "
             "+ M combination can't be selected because Windows uses this shortcut key for \"Minimize All "
             "Windows\" action.\n\n \"NOT RECOMMENDED\" status means that the selected shortcut key can be used, "
             "but it's using can cause some problems - for example if you select Shift + Q key you will be unable "
             "to enter capital Q letter without using Caps Lock key etc.");
  return 1;
}

INT_PTR CALLBACK KeysPageProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      KeysPage_WM_INITDIALOG(hPage);
      return TRUE;
    case WM_COMMAND:
      if (!KeysPage_WM_COMMAND(hPage, wParam)) return FALSE;
      ::SetWindowLongPtrA(hPage, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_NOTIFY: {
      LONG_PTR lReply = 0;
      if (!KeysPage_WM_NOTIFY(hPage, reinterpret_cast<const NMHDR*>(lParam), &lReply)) return FALSE;
      ::SetWindowLongPtrA(hPage, DWLP_MSGRESULT, lReply);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(
          KeysPage_WM_CTLCOLORSTATIC(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_HELP:
      ShowContextHelp(static_cast<HWND>(reinterpret_cast<const HELPINFO*>(lParam)->hItemHandle));
      ::SetWindowLongPtrA(hPage, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_CONTEXTMENU:
      ShowContextHelpMenu(reinterpret_cast<HWND>(wParam));
      ::SetWindowLongPtrA(hPage, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_DESTROY:
      KeysPage_WM_DESTROY();
      return FALSE;
    default:
      return FALSE;
  }
}
