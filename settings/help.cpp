// Help of the settings program: the HTML help file's topics, and the context help of every
// dialog and page ("What's This?" help on one control).
#include "settings/help.h"

#include <commctrl.h>

#include <cstring>

#include "actions/pages.h"
#include "actions/tools.h"
#include "actions/tools_library.h"
#include "resources/tavrin_ids.h"
#include "store/textutil.h"

// clang-format off
const DWORD g_arrContextHelpIDs[] = {
  // Action, Keys, Name and Icon pages and the Change Icon dialog.
  247, 1000,
  2000, 1001, 2001, 1001,
  2002, 1002,
  2003, static_cast<DWORD>(-1),
  2004, 1003,
  2005, 1004,
  2006, 1005,
  2007, 1006,
  2008, 1007,
  2009, 1008, 2010, 1008,
  2014, 1009,
  2012, 1010,
  2013, 1011,
  2018, 1012, 2017, 1012,
  2019, static_cast<DWORD>(-1),
  2016, 1013,
  2015, 1014,
  1031, 1015,
  1032, 1016,
  1033, 1017,
  1034, 1018,
  1035, 1019,
  1036, static_cast<DWORD>(-1),
  1, 1020,
  2, 1021,
  // The main window's search box.
  IDC_SEARCHBOX, 1090,
  // The settings pages of the action types.
  // Windows Shell: start a program, open a folder, open a document.
  3901, 1067, 3902, 1068, 3903, 1069, 3904, 1070, 3905, 1071, 3906, 1072,
  4001, 1073, 4002, 1074, 4003, 1075,
  4051, 1076, 4052, 1077, 4053, 1078, 4054, 1079, 4055, 1080,
  // Internet: e-mail and internet address.
  3051, 1032, 3052, 1033, 3053, 1034, 3054, 1035, 3055, 1036, 3056, 1037, 3057, 1038, 3058, 1039,
  3002, 1022, 3003, 1023,
  // Text: the text to paste; the date and time options and their preview.
  3501, 1044,
  3801, 1052, 3802, 1053, 3803, 1054, 3804, 1055, 3805, 1056, 3806, 1057, 3807, 1058,
  3808, 1059, 3809, 1060, 3810, 1061, 3811, 1062, 3812, 1063, 3813, 1064, 3814, 1065,
  // Window Control.
  3101, 1024, 3102, 1025,
  3151, 1026, 3153, 1027, 3152, 1028, 3154, 1029,
  3201, 1030, 3401, 1042, 3601, 1046, 4251, 1084,
  // Display.
  3301, 1031, 3352, 1040, 3353, 1041, 3701, 1050,
  // Multimedia.
  3451, 1043, 3551, 1045, 3651, 1047, 3652, 1048, 3653, 1049, 3751, 1051, 3851, 1066, 4101, 1081,
  4301, 1085,
  // System.
  4151, 1082, 4201, 1083,
  // Import preview and export.
  2900, 1095, 2901, 1096, 2902, 1097, 2903, 1097, 2904, 1098, 2905, 1099, 2906, 1100,
  2920, static_cast<DWORD>(-1), 2921, 1101, 2922, 1102, 2923, 1103,
  static_cast<DWORD>(-2), static_cast<DWORD>(-1),
  0, 0,
};
// clang-format on

namespace {

constexpr char kContextHelpFile[] = "tavrin_contexthelp.hlp";
constexpr char kContentsTopic[] = "Tavrin.chm::/ManagingKeyboardShortcuts.html";
// The HTML Help control's class: its registration names the file that holds it.
constexpr char kHtmlHelpServerKey[] = "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
constexpr char kHtmlHelpLibrary[] = "hhctrl.ocx";
constexpr WORD kHtmlHelpAnsiOrdinal = 14;
constexpr UINT kHH_DISPLAY_TOPIC = 0x0000;
constexpr UINT kHH_INITIALIZE = 0x001C;
constexpr UINT kHH_UNINITIALIZE = 0x001D;
constexpr UINT kHH_PRETRANSLATEMESSAGE = 0x00FD;
// Widest line of a context help popup, in average characters of its font.
constexpr int kPopupWidthChars = 60;
constexpr UINT kWhatsThisCommand = 1;

using HtmlHelpProc = HWND(WINAPI*)(HWND hwndCaller, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData);

HtmlHelpProc gs_pfnHtmlHelpA = nullptr;
bool gs_bHtmlHelpFailed = false;
// HTML Help is initialised once for the program's life: uninitialising it right after a topic
// would close the help window (or leave it without its message pump). The cookie is 0 where
// the help control does without (Wine's).
bool gs_bHtmlHelpInitialized = false;
DWORD_PTR gs_dwHtmlHelpCookie = 0;

// The popup on show, and the hook that ends it at the user's next key or click.
HWND gs_hHelpPopup = nullptr;
HHOOK gs_hPopupHook = nullptr;

// A file beside the program: false when the path does not fit.
bool GetProgramFolderFile(LPCSTR lpszName, LPSTR lpszPath, std::size_t cbPath) {
  if (cbPath == 0) return false;
  lpszPath[0] = '\0';
  char szModule[MAX_PATH] = {};
  const DWORD cch = GetModuleFileNameA(nullptr, szModule, MAX_PATH);
  if (cch == 0 || cch >= MAX_PATH) return false;
  RemoveFileName(szModule);
  return SafeCopy(lpszPath, cbPath, szModule) && SafeAppend(lpszPath, cbPath, lpszName);
}

// The registered help control, or the one the system finds by name; looked for once.
HtmlHelpProc BindHtmlHelp() {
  if (gs_pfnHtmlHelpA != nullptr || gs_bHtmlHelpFailed) return gs_pfnHtmlHelpA;
  HMODULE hLibrary = nullptr;
  char szServer[MAX_PATH] = {};
  LONG cbServer = sizeof szServer;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, kHtmlHelpServerKey, szServer, &cbServer) == ERROR_SUCCESS &&
      szServer[0] != '\0') {
    char szExpanded[MAX_PATH] = {};
    const DWORD cchExpanded = ExpandEnvironmentStringsA(szServer, szExpanded, MAX_PATH);
    // Only a full path is taken as it stands; a bare name is looked for as below.
    const bool bFullPath = cchExpanded >= 3 && cchExpanded <= MAX_PATH &&
                           ((szExpanded[1] == ':' && szExpanded[2] == '\\') ||
                            (szExpanded[0] == '\\' && szExpanded[1] == '\\'));
    if (bFullPath) hLibrary = LoadLibraryA(szExpanded);
  }
  if (hLibrary == nullptr) hLibrary = LoadSystemLibrary(kHtmlHelpLibrary);
  // The library stays loaded for the program's life: help windows run on it.
  const FARPROC lpProc = hLibrary ? GetProcAddress(hLibrary, MAKEINTRESOURCEA(kHtmlHelpAnsiOrdinal)) : nullptr;
  if (lpProc == nullptr) {
    gs_bHtmlHelpFailed = true;
    return nullptr;
  }
  static_assert(sizeof gs_pfnHtmlHelpA == sizeof lpProc);
  std::memcpy(&gs_pfnHtmlHelpA, &lpProc, sizeof lpProc);
  return gs_pfnHtmlHelpA;
}

// The topic of a control in the shared table: -1 for none, and for a control not listed.
int FindContextHelpTopic(int iControlId) {
  for (const DWORD* lpPair = g_arrContextHelpIDs; lpPair[0] != 0 || lpPair[1] != 0; lpPair += 2) {
    if (static_cast<int>(lpPair[0]) == iControlId) return static_cast<int>(lpPair[1]);
  }
  return -1;
}

// The control's topic when it has one with a text; false otherwise (nothing is shown).
bool LoadControlHelpText(HWND hControl, LPSTR lpszText, int cchText) {
  if (hControl == nullptr || !IsWindow(hControl)) return false;
  const int iTopic = FindContextHelpTopic(GetDlgCtrlID(hControl));
  if (iTopic < 0) return false;
  return LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(IDS_CONTEXTHELP_FIRST + iTopic), lpszText,
                     cchText) > 0;
}

bool ContextHelpFileExists(LPSTR lpszPath, std::size_t cbPath) {
  if (!GetProgramFolderFile(kContextHelpFile, lpszPath, cbPath)) return false;
  const DWORD dwAttributes = GetFileAttributesA(lpszPath);
  return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void HideHelpPopup() {
  if (gs_hPopupHook != nullptr) UnhookWindowsHookEx(gs_hPopupHook);
  gs_hPopupHook = nullptr;
  if (gs_hHelpPopup != nullptr && IsWindow(gs_hHelpPopup)) DestroyWindow(gs_hHelpPopup);
  gs_hHelpPopup = nullptr;
}

// Like the system's help popups: the next key press or click anywhere ends it (and still
// does what it does).
LRESULT CALLBACK HelpPopup_GetMessageHook(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HC_ACTION && wParam == PM_REMOVE) {
    switch (reinterpret_cast<const MSG*>(lParam)->message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
      case WM_MOUSEWHEEL:
        HideHelpPopup();
        break;
      default:
        break;
    }
  }
  return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// Where the popup goes: just below the middle of the control for F1 on the focused control,
// else at the mouse when it points into the control (the title bar's "?" button).
POINT HelpPopupPoint(HWND hControl) {
  const DWORD dwPos = GetMessagePos();
  POINT pt{static_cast<short>(LOWORD(dwPos)), static_cast<short>(HIWORD(dwPos))};
  RECT rc{};
  GetWindowRect(hControl, &rc);
  const bool bFromKeyboard = GetKeyState(VK_F1) < 0;
  if (!bFromKeyboard && PtInRect(&rc, pt)) return POINT{pt.x, pt.y + GetSystemMetrics(SM_CYCURSOR) / 2};
  return POINT{(rc.left + rc.right) / 2, rc.bottom + 2};
}

void ShowHelpPopup(HWND hControl, POINT pt, LPSTR lpszText) {
  HideHelpPopup();
  HWND hOwner = GetAncestor(hControl, GA_ROOT);
  HWND hPopup = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hOwner, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (hPopup == nullptr) return;
  TTTOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  ti.hwnd = hOwner;
  ti.uId = 1;
  ti.lpszText = lpszText;
  if (!SendMessageA(hPopup, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti))) {
    DestroyWindow(hPopup);
    return;
  }
  // Lines wrap at about sixty characters of the tip's font.
  int cxMax = 360;
  if (HDC hdc = GetDC(hPopup)) {
    const HGDIOBJ hOld = SelectObject(hdc, reinterpret_cast<HFONT>(SendMessageA(hPopup, WM_GETFONT, 0, 0)));
    TEXTMETRICA tm{};
    if (GetTextMetricsA(hdc, &tm) && tm.tmAveCharWidth > 0) cxMax = tm.tmAveCharWidth * kPopupWidthChars;
    SelectObject(hdc, hOld);
    ReleaseDC(hPopup, hdc);
  }
  SendMessageA(hPopup, TTM_SETMAXTIPWIDTH, 0, cxMax);
  // Kept on the display that holds the point.
  const LRESULT lSize = SendMessageA(hPopup, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&ti));
  const int cx = LOWORD(lSize);
  const int cy = HIWORD(lSize);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoA(MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &mi)) {
    pt.x -= cx / 2;
    if (pt.x + cx > mi.rcWork.right) pt.x = mi.rcWork.right - cx;
    if (pt.x < mi.rcWork.left) pt.x = mi.rcWork.left;
    if (pt.y + cy > mi.rcWork.bottom) pt.y = mi.rcWork.bottom - cy;
    if (pt.y < mi.rcWork.top) pt.y = mi.rcWork.top;
  }
  SendMessageA(hPopup, TTM_TRACKPOSITION, 0, MAKELPARAM(pt.x, pt.y));
  SendMessageA(hPopup, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
  // Above the dialog it explains, also a dialog that is itself in front of others.
  SetWindowPos(hPopup, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  gs_hHelpPopup = hPopup;
  gs_hPopupHook = SetWindowsHookExA(WH_GETMESSAGE, HelpPopup_GetMessageHook, nullptr, GetCurrentThreadId());
}

// The help file's popup of the control's topic: what HELP_WM_HELP does, asked for directly
// where WinHelp does not take the table (Wine's refuses HELP_WM_HELP and HELP_CONTEXTMENU).
void ShowWinHelpPopup(HWND hControl, LPCSTR lpszHelpFile) {
  if (hControl == nullptr || !IsWindow(hControl)) return;
  const int iTopic = FindContextHelpTopic(GetDlgCtrlID(hControl));
  if (iTopic >= 0) (void)WinHelpA(hControl, lpszHelpFile, HELP_CONTEXTPOPUP, static_cast<ULONG_PTR>(iTopic));
}

}  // namespace

// Help on one control. The WinHelp file is used where it is installed; without it (current
// Windows has no WinHelp, and it would only complain about the missing file) the control's
// text from the string table is shown in a popup at the control.
int ShowContextHelp(HWND hControl) {
  char szHelpFile[MAX_PATH] = {};
  if (ContextHelpFileExists(szHelpFile, sizeof szHelpFile)) {
    if (!WinHelpA(hControl, szHelpFile, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(g_arrContextHelpIDs))) {
      ShowWinHelpPopup(hControl, szHelpFile);
    }
    return 1;
  }
  char szText[kContextHelpTextSize] = {};
  if (LoadControlHelpText(hControl, szText, sizeof szText)) ShowHelpPopup(hControl, HelpPopupPoint(hControl), szText);
  return 1;
}

// The right-click menu of a control: one item, "What's This?", which shows its help.
int ShowContextHelpMenu(HWND hWnd) {
  if (hWnd == nullptr || !IsWindow(hWnd)) return 1;
  char szHelpFile[MAX_PATH] = {};
  const bool bHelpFile = ContextHelpFileExists(szHelpFile, sizeof szHelpFile);
  if (bHelpFile &&
      WinHelpA(hWnd, szHelpFile, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(g_arrContextHelpIDs))) {
    return 1;
  }
  const DWORD dwPos = GetMessagePos();
  POINT pt{static_cast<short>(LOWORD(dwPos)), static_cast<short>(HIWORD(dwPos))};
  HWND hControl = hWnd;
  // A click on a label or a frame reaches the dialog itself: the control under the mouse.
  if (FindContextHelpTopic(GetDlgCtrlID(hWnd)) < 0 || (GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD) == 0) {
    POINT ptClient = pt;
    ScreenToClient(hWnd, &ptClient);
    HWND hChild = ChildWindowFromPointEx(hWnd, ptClient, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (hChild != nullptr && hChild != hWnd) hControl = hChild;
  }
  char szText[kContextHelpTextSize] = {};
  if (bHelpFile ? FindContextHelpTopic(GetDlgCtrlID(hControl)) < 0
                : !LoadControlHelpText(hControl, szText, sizeof szText)) {
    return 1;
  }
  RECT rc{};
  GetWindowRect(hControl, &rc);
  // From the keyboard (Shift+F10, the menu key) the mouse may be anywhere.
  if (!PtInRect(&rc, pt)) pt = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  char szItem[64] = {};
  if (LoadStringA(GetModuleHandleA(nullptr), IDS_WHATSTHIS, szItem, sizeof szItem) <= 0) {
    (void)SafeCopy(szItem, "&What's This?");
  }
  HMENU hMenu = CreatePopupMenu();
  if (hMenu == nullptr) return 1;
  // A menu of a window in the background would not close at a click elsewhere.
  HWND hRoot = GetAncestor(hControl, GA_ROOT);
  (void)SetForegroundWindow(hRoot);
  AppendMenuA(hMenu, MF_STRING, kWhatsThisCommand, szItem);
  const UINT uChosen = static_cast<UINT>(TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                        pt.x, pt.y, 0, hRoot, nullptr));
  DestroyMenu(hMenu);
  if (uChosen != kWhatsThisCommand) return 1;
  if (bHelpFile) {
    ShowWinHelpPopup(hControl, szHelpFile);
  } else {
    ShowHelpPopup(hControl, POINT{pt.x, pt.y + 2}, szText);
  }
  return 1;
}

int DisplayTopic(LPCSTR lpszTopic) {
  const HtmlHelpProc pfnHtmlHelpA = BindHtmlHelp();
  if (pfnHtmlHelpA == nullptr) return 0;
  if (!gs_bHtmlHelpInitialized) {
    gs_bHtmlHelpInitialized = true;
    (void)pfnHtmlHelpA(nullptr, nullptr, kHH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&gs_dwHtmlHelpCookie));
  }
  // A help control without the initialization (Wine's) leaves the cookie at 0 and still
  // shows topics, so only a missing help control means that help is not available.
  char szPath[MAX_PATH + 64] = {};
  if (GetProgramFolderFile(lpszTopic, szPath, sizeof szPath)) {
    (void)pfnHtmlHelpA(GetDesktopWindow(), szPath, kHH_DISPLAY_TOPIC, 0);
  }
  return 1;
}

bool PreTranslateHelpMessage(MSG* lpMsg) {
  // Only a help control that gave a cookie runs its windows on our message loop.
  if (gs_dwHtmlHelpCookie == 0 || gs_pfnHtmlHelpA == nullptr) return false;
  return gs_pfnHtmlHelpA(nullptr, nullptr, kHH_PRETRANSLATEMESSAGE, reinterpret_cast<DWORD_PTR>(lpMsg)) != nullptr;
}

void UninitializeHelp() {
  if (gs_bHtmlHelpInitialized && gs_dwHtmlHelpCookie != 0 && gs_pfnHtmlHelpA != nullptr) {
    (void)gs_pfnHtmlHelpA(nullptr, nullptr, kHH_UNINITIALIZE, gs_dwHtmlHelpCookie);
  }
  gs_bHtmlHelpInitialized = false;
  gs_dwHtmlHelpCookie = 0;
}

int DisplayHelpContents() {
  (void)DisplayTopic(kContentsTopic);
  return 1;
}
