// A program whose windows the Window Control tests size, dock, arrange and move:
//   wintarget normal   a normal overlapped window        "Tavrin Target Normal"
//   wintarget noboxes  one without maximize/minimize box "Tavrin Target Plain"
//   wintarget mdi      an MDI frame ("MDIClient")        "Tavrin MDI Frame"
//   wintarget excel    a frame titled "Microsoft Excel - Book1" whose document windows
//                      live in an "XLDESK" child, as in Microsoft Excel
// The MDI frames hold three document windows "Doc 1" to "Doc 3". Ends on WM_CLOSE.
#include <windows.h>

#include <cstring>

namespace {

HWND gs_hClient = nullptr;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefFrameProcA(hwnd, gs_hClient, msg, wParam, lParam);
}

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

void Register(const char* lpszClass, WNDPROC pfnProc) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = pfnProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = lpszClass;
  RegisterClassA(&wc);
}

// "XLDESK": an MDI client under another class name.
void RegisterExcelDesk() {
  WNDCLASSA wc = {};
  GetClassInfoA(nullptr, "MDIClient", &wc);
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "XLDESK";
  RegisterClassA(&wc);
}

HWND CreateFrame(const char* lpszTitle, const char* lpszClientClass) {
  HWND hFrame = CreateWindowExA(0, "TavrinMdiFrame", lpszTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 50, 50, 600,
                                450, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  CLIENTCREATESTRUCT ccs = {};
  ccs.idFirstChild = 100;
  RECT rc = {};
  GetClientRect(hFrame, &rc);
  gs_hClient = CreateWindowExA(WS_EX_CLIENTEDGE, lpszClientClass, nullptr,
                               WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, rc.right,
                               rc.bottom, hFrame, nullptr, GetModuleHandleA(nullptr), &ccs);
  for (int i = 1; i <= 3; ++i) {
    char szTitle[16] = "Doc 0";
    szTitle[4] = static_cast<char>('0' + i);
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = "TavrinMdiChild";
    mcs.szTitle = szTitle;
    mcs.hOwner = GetModuleHandleA(nullptr);
    mcs.x = 10 * i;
    mcs.y = 10 * i;
    mcs.cx = 200;
    mcs.cy = 150;
    mcs.style = WS_OVERLAPPEDWINDOW;
    SendMessageA(gs_hClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
  }
  return hFrame;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpszCmdLine, int) {
  Register("TavrinTarget", PlainProc);
  Register("TavrinMdiFrame", FrameProc);
  Register("TavrinMdiChild", ChildProc);
  RegisterExcelDesk();

  HWND hwnd = nullptr;
  if (std::strstr(lpszCmdLine, "noboxes") != nullptr) {
    hwnd = CreateWindowExA(0, "TavrinTarget", "Tavrin Target Plain", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                           120, 110, 400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  } else if (std::strstr(lpszCmdLine, "excel") != nullptr) {
    hwnd = CreateFrame("Microsoft Excel - Book1", "XLDESK");
  } else if (std::strstr(lpszCmdLine, "mdi") != nullptr) {
    hwnd = CreateFrame("Tavrin MDI Frame", "MDIClient");
  } else {
    hwnd = CreateWindowExA(0, "TavrinTarget", "Tavrin Target Normal", WS_OVERLAPPEDWINDOW, 120, 110, 400, 300, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  if (hwnd == nullptr) return 1;
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (gs_hClient != nullptr && TranslateMDISysAccel(gs_hClient, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
