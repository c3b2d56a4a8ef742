/*
 * Finds windows of other processes, reads and changes what they show and sends them commands.
 * Searches hand a parameter struct to an enumeration callback, and the waiting functions repeat
 * such a lookup through WaitUntil until it succeeds or time runs out. Messages that need an answer
 * are sent with a timeout, so a hung program costs a test some seconds instead of blocking it.
 * Texts are read through buffers the system carries across processes, except for list views, which
 * need memory inside the target.
 */
#include <commctrl.h>

#include <vector>

#include "driver.h"
#include "internal.h"

namespace e2e {
namespace {

// Pause between two checks: short enough to react quickly, long enough not to keep the processor
// busy.
constexpr DWORD kPollMs = 20;

// A window must pass each filter that is given; pid 0 and a null or empty string switch a filter
// off. The owner is compared first, so windows of other processes are dropped before their texts
// are fetched.
bool Matches(HWND hwnd, const char* className, const char* title, DWORD pid, bool partialTitle) {
  if (pid != 0) {
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner != pid) return false;
  }
  if (className != nullptr && className[0] != '\0' && ClassNameOf(hwnd) != className) return false;
  if (title != nullptr && title[0] != '\0') {
    // Top-level windows of other processes: GetWindowTextA reads the title from the
    // window manager's copy, which does not block on a hung program.
    char szTitle[512];
    const int n = GetWindowTextA(hwnd, szTitle, static_cast<int>(sizeof(szTitle)));
    const std::string text(szTitle, n > 0 ? static_cast<std::size_t>(n) : 0);
    // A partial title may stand anywhere in the text; otherwise the two must be equal. Both
    // comparisons are case-sensitive.
    if (partialTitle ? text.find(title) == std::string::npos : text != title) return false;
  }
  return true;
}

// Carries one search through the LPARAM of EnumWindows. The struct and the vector it points to
// live on the caller's stack, which is enough because EnumWindows returns only after the last
// callback.
struct FindParams {
  const char* className;
  const char* title;
  DWORD pid;
  bool partialTitle;
  bool visibleOnly;
  std::vector<HWND>* found;
};

BOOL CALLBACK CollectTopWindow(HWND hwnd, LPARAM lParam) {
  auto* params = reinterpret_cast<FindParams*>(lParam);
  if (params->visibleOnly && !IsWindowVisible(hwnd)) return TRUE;
  if (Matches(hwnd, params->className, params->title, params->pid, params->partialTitle)) {
    params->found->push_back(hwnd);
  }
  // TRUE continues the enumeration, so the caller gets all matches and not just the first.
  return TRUE;
}

// Search terms and result of one FindChild call; found stays null when nothing matches.
struct ChildParams {
  const char* className;
  const char* title;
  HWND found;
};

// A named CALLBACK, not a lambda: 32-bit builds need the stdcall convention.
BOOL CALLBACK FindChildProc(HWND hwnd, LPARAM lParam) {
  auto* p = reinterpret_cast<ChildParams*>(lParam);
  // Only null means any here. An empty title, unlike in Matches, asks for a window whose text is
  // empty.
  if (p->className != nullptr && ClassNameOf(hwnd) != p->className) return TRUE;
  if (p->title != nullptr && TextOf(hwnd) != p->title) return TRUE;
  p->found = hwnd;
  // FALSE ends the enumeration, so the first match is kept.
  return FALSE;
}

std::string WideToAnsi(const std::wstring& wide) {
  if (wide.empty()) return {};
  // The first call measures and the second converts. Characters the ANSI code page lacks come out
  // as its substitute character.
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
  }
  return text;
}

// List boxes and combo boxes answer the same three questions under different message numbers, so
// the caller passes those in. These are standard control messages, for which the system copies the
// text between processes, so a local buffer will do.
std::vector<std::string> ItemsByWideMessages(HWND hwnd, UINT countMessage, UINT lengthMessage, UINT textMessage) {
  std::vector<std::string> items;
  DWORD_PTR count = 0;
  if (!SendMessageTimeoutW(hwnd, countMessage, 0, 0, SMTO_ABORTIFHUNG, 5000, &count)) return items;
  // The signed cast turns an error reply into a negative count, and the loop then does not run.
  const auto n = static_cast<LRESULT>(count);
  for (LRESULT i = 0; i < n; ++i) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, lengthMessage, static_cast<WPARAM>(i), 0, SMTO_ABORTIFHUNG, 5000, &length) ||
        static_cast<LRESULT>(length) < 0) {
      // An empty entry holds the place of an unreadable item, so positions in the result still
      // match the control's indexes.
      items.emplace_back();
      continue;
    }
    // The reported length leaves out the terminating null, which the control writes too.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(hwnd, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 5000, &copied);
    // Cuts off the null. An error reply is negative and a timeout leaves 0, and both give an empty
    // text.
    text.resize(static_cast<LRESULT>(copied) > 0 ? copied : 0);
    items.push_back(WideToAnsi(text));
  }
  return items;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    // Checking before looking at the clock means the condition is tried at least once, even with a
    // timeout of 0. With 50 ms, quick checks fall at about 0, 20, 40 and 60 ms, so a wait can
    // overrun by one pause plus the check itself.
    if (condition()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(kPollMs);
  }
}

std::vector<HWND> FindTopWindows(const char* className, const char* title, DWORD pid, bool partialTitle) {
  std::vector<HWND> found;
  FindParams params{className, title, pid, partialTitle, false, &found};
  EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&params));
  return found;
}

HWND WaitForWindow(const char* className, const char* title, DWORD timeoutMs, DWORD pid, bool partialTitle) {
  HWND hwnd = nullptr;
  WaitUntil(
      [&] {
        const std::vector<HWND> found = FindTopWindows(className, title, pid, partialTitle);
        // The lambda stores its find in the outer variable, which is still null after a timeout.
        hwnd = found.empty() ? nullptr : found.front();
        return hwnd != nullptr;
      },
      timeoutMs);
  return hwnd;
}

bool WaitForWindowGone(HWND hwnd, DWORD timeoutMs) {
  return WaitUntil([&] { return !IsWindow(hwnd); }, timeoutMs);
}

std::vector<HWND> VisibleWindowsOf(DWORD pid) {
  std::vector<HWND> found;
  // Only the process and visibility filters are active here.
  FindParams params{nullptr, nullptr, pid, false, true, &found};
  EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&params));
  return found;
}

HWND FindChild(HWND parent, const char* className, const char* title) {
  ChildParams params{className, title, nullptr};
  EnumChildWindows(parent, FindChildProc, reinterpret_cast<LPARAM>(&params));
  return params.found;
}

HWND WaitForControl(HWND dialog, int controlId, DWORD timeoutMs) {
  HWND control = nullptr;
  WaitUntil([&] { return (control = GetDlgItem(dialog, controlId)) != nullptr; }, timeoutMs);
  return control;
}

std::string ClassNameOf(HWND hwnd) {
  char szClass[256];
  const int n = GetClassNameA(hwnd, szClass, static_cast<int>(sizeof(szClass)));
  return std::string(szClass, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::string TextOf(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
  std::string text(length + 1, '\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           5000, &copied)) {
    return {};
  }
  // The buffer counts the null but the reply does not: for "Save" the length is 4, the buffer 5
  // and the reply 4, so the text is cut to 4 characters. The other branch drops at least the last
  // byte.
  text.resize(copied < text.size() ? copied : text.size() - 1);
  return text;
}

std::string ControlText(HWND dialog, int controlId) {
  HWND control = GetDlgItem(dialog, controlId);
  return control != nullptr ? TextOf(control) : std::string();
}

bool SetText(HWND hwnd, const std::string& text) {
  LRESULT result = 0;
  // Two things must hold: the window answered in time, and its answer says that it took the text.
  return SendWithTimeout(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), &result) && result != 0;
}

std::vector<std::string> ListBoxItems(HWND listBox) {
  return ItemsByWideMessages(listBox, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

std::vector<std::string> ComboBoxItems(HWND comboBox) {
  return ItemsByWideMessages(comboBox, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

int ListViewItemCount(HWND listView) {
  LRESULT count = 0;
  // The -1 tells a list view that did not answer from an empty one; ListViewColumn returns no
  // texts for either.
  return SendWithTimeout(listView, LVM_GETITEMCOUNT, 0, 0, &count) ? static_cast<int>(count) : -1;
}

std::string ListViewItemText(HWND listView, int item, int subItem) {
  DWORD pid = 0;
  GetWindowThreadProcessId(listView, &pid);
  // List view messages lie above WM_USER, where the system does not translate pointers between
  // processes. The rights asked for allow allocating, writing and reading memory in the target.
  internal::ScopedHandle process(
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION, FALSE, pid));
  if (!process.Valid()) return {};
  // The item structure and its text buffer in the target's address space: the list view
  // writes through pszText in its own process.
  constexpr std::size_t kTextSize = 1024;
  void* remote = VirtualAllocEx(process.Get(), nullptr, sizeof(LVITEMA) + kTextSize, MEM_COMMIT | MEM_RESERVE,
                                PAGE_READWRITE);
  if (remote == nullptr) return {};
  // The text buffer directly follows the structure in the same block, so one call frees both. This
  // is an address in the target and must not be dereferenced here.
  char* remoteText = static_cast<char*>(remote) + sizeof(LVITEMA);
  LVITEMA lvi{};
  lvi.iSubItem = subItem;
  lvi.pszText = remoteText;
  lvi.cchTextMax = static_cast<int>(kTextSize);
  std::string text;
  LRESULT length = 0;
  if (WriteProcessMemory(process.Get(), remote, &lvi, sizeof(lvi), nullptr) &&
      SendWithTimeout(listView, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(remote),
                      &length) &&
      length > 0) {
    std::vector<char> buffer(kTextSize, '\0');
    if (ReadProcessMemory(process.Get(), remoteText, buffer.data(), buffer.size(), nullptr)) {
      // Guarantees a terminator before the buffer is read as a C string.
      buffer.back() = '\0';
      text = buffer.data();
    }
  }
  // MEM_RELEASE requires a size of 0 and frees the whole allocation.
  VirtualFreeEx(process.Get(), remote, 0, MEM_RELEASE);
  return text;
}

std::vector<std::string> ListViewColumn(HWND listView, int subItem) {
  std::vector<std::string> texts;
  const int count = ListViewItemCount(listView);
  for (int i = 0; i < count; ++i) texts.push_back(ListViewItemText(listView, i, subItem));
  return texts;
}

UINT ListViewItemState(HWND listView, int item, UINT mask) {
  LRESULT state = 0;
  SendWithTimeout(listView, LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask), &state);
  return static_cast<UINT>(state);
}

LRESULT SendCommand(HWND hwnd, WORD commandId, WORD notifyCode) {
  LRESULT result = 0;
  // The id goes in the low word and the notification code in the high one: id 5 with code 1 makes
  // 0x00010005. The lParam is 0, so the receiver gets no control handle.
  SendWithTimeout(hwnd, WM_COMMAND, MAKEWPARAM(commandId, notifyCode), 0, &result);
  return result;
}

bool PostCommand(HWND hwnd, WORD commandId, WORD notifyCode) {
  return PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(commandId, notifyCode), 0) != FALSE;
}

bool SendWithTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result, DWORD timeoutMs) {
  DWORD_PTR reply = 0;
  // SMTO_ABORTIFHUNG gives up early on a window already known to be hung. A zero return means a
  // timeout or failure and is kept apart from the reply, which may itself be 0.
  const LRESULT ok = SendMessageTimeoutA(hwnd, message, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs, &reply);
  if (result != nullptr) *result = static_cast<LRESULT>(reply);
  return ok != 0;
}

UINT BroadcastRegisteredMessage(const char* name, WPARAM wParam, LPARAM lParam, bool post) {
  // Programs that register the same name get the same id, which is how sender and receivers agree
  // on it.
  const UINT message = RegisterWindowMessageA(name);
  if (message == 0) return 0;
  if (post) {
    PostMessageA(HWND_BROADCAST, message, wParam, lParam);
  } else {
    DWORD_PTR reply = 0;
    // For a broadcast the timeout applies to each window in turn, so the whole call can take
    // longer than 5 seconds.
    SendMessageTimeoutA(HWND_BROADCAST, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &reply);
  }
  return message;
}

bool Activate(HWND hwnd, DWORD timeoutMs) {
  // A minimized window must be restored to be seen; the asynchronous call does not wait for the
  // other program to do it.
  if (IsIconic(hwnd)) ShowWindowAsync(hwnd, SW_RESTORE);
  SetForegroundWindow(hwnd);
  return WaitUntil(
      [&] {
        HWND foreground = GetForegroundWindow();
        // A dialog owned by the window also counts: with a modal dialog open it is the dialog that
        // comes to the front, and its root owner is hwnd.
        return foreground == hwnd || GetAncestor(foreground, GA_ROOTOWNER) == hwnd;
      },
      timeoutMs);
}

}  // namespace e2e
