// tavrin_e2e_anchor: keeps the Wine session and its virtual desktop alive between test
// programs (Wine closes the desktop about a second after its last program ends).
//
//   tavrin_e2e_anchor.exe            waits until told to quit
//   tavrin_e2e_anchor.exe quit       tells the waiting anchor to quit
//   tavrin_e2e_anchor.exe wait NAME  waits on the event NAME instead (a stand-in for a
//                                    running program in tests; "quit NAME" ends it)
//
// Exit codes: 0 done, 1 bad arguments, 2 no event could be made or found.
#include <windows.h>

#include <cstring>

namespace {

constexpr char kDefaultEventName[] = "TavrinE2EAnchorQuit";

int Wait(const char* lpszName) {
  HANDLE hEvent = CreateEventA(nullptr, TRUE, FALSE, lpszName);
  if (hEvent == nullptr) return 2;
  // Wine creates the virtual desktop for the first process that asks for a window station
  // desktop window; without this call a program that only waits would not bring it up.
  GetDesktopWindow();
  // Wait with a message loop: a GUI process that stops pumping messages looks hung.
  for (;;) {
    const DWORD dwResult = MsgWaitForMultipleObjects(1, &hEvent, FALSE, INFINITE, QS_ALLINPUT);
    if (dwResult != WAIT_OBJECT_0 + 1) break;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  CloseHandle(hEvent);
  return 0;
}

int Quit(const char* lpszName) {
  HANDLE hEvent = OpenEventA(EVENT_MODIFY_STATE, FALSE, lpszName);
  if (hEvent == nullptr) return 2;
  SetEvent(hEvent);
  CloseHandle(hEvent);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc <= 1) return Wait(kDefaultEventName);
  const char* lpszName = argc > 2 ? argv[2] : kDefaultEventName;
  if (std::strcmp(argv[1], "quit") == 0) return Quit(lpszName);
  if (std::strcmp(argv[1], "wait") == 0) return Wait(lpszName);
  return 1;
}
