// What a tooltip window of another process shows: the texts of its tools, read through
// memory allocated in that process (a tooltip keeps its texts there).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "driver.h"

// Gives one text per tool that could be enumerated, converted to the ANSI code page. Windows whose
// process cannot be opened are skipped.
inline std::vector<std::string> ToolTexts(const std::vector<HWND>& tooltipWindows) {
  std::vector<std::string> texts;
  for (HWND hTip : tooltipWindows) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hTip, &pid);
    HANDLE hProcess = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (hProcess == nullptr) continue;
    constexpr SIZE_T kText = 1024;
    // One block serves both needs: the tool structure first, room for 1024 characters right behind
    // it.
    auto* remote = static_cast<BYTE*>(VirtualAllocEx(hProcess, nullptr, sizeof(TTTOOLINFOW) + kText * sizeof(WCHAR),
                                                     MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (remote != nullptr) {
      const auto count = static_cast<UINT>(SendMessageW(hTip, TTM_GETTOOLCOUNT, 0, 0));
      for (UINT i = 0; i < count; ++i) {
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        WriteProcessMemory(hProcess, remote, &ti, sizeof ti, nullptr);
        if (!SendMessageW(hTip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(remote))) continue;
        ReadProcessMemory(hProcess, remote, &ti, sizeof ti, nullptr);
        // This address is valid only in the other process and must not be dereferenced here. The
        // zero written there keeps a tool without text from showing the previous tool's.
        ti.lpszText = reinterpret_cast<LPWSTR>(remote + sizeof ti);
        const WCHAR zero = 0;
        WriteProcessMemory(hProcess, ti.lpszText, &zero, sizeof zero, nullptr);
        WriteProcessMemory(hProcess, remote, &ti, sizeof ti, nullptr);
        SendMessageW(hTip, TTM_GETTEXTW, kText, reinterpret_cast<LPARAM>(remote));
        // The additional element stays zero and ends the string even if all 1024 characters are
        // filled.
        std::vector<WCHAR> wide(kText + 1, 0);
        ReadProcessMemory(hProcess, remote + sizeof ti, wide.data(), kText * sizeof(WCHAR), nullptr);
        std::string text(kText * 2, '\0');
        const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, text.data(), static_cast<int>(text.size()),
                                          nullptr, nullptr);
        // The count includes the terminating zero: "Tavrin" gives 7 and is cut to 6. A failed
        // conversion gives 0 and an empty text.
        text.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
        texts.push_back(text);
      }
      VirtualFreeEx(hProcess, remote, 0, MEM_RELEASE);
    }
    CloseHandle(hProcess);
  }
  return texts;
}

// The visible tooltip windows of one process: a context help popup on show.
inline std::vector<HWND> VisibleTooltipsOf(DWORD pid) {
  std::vector<HWND> shown;
  for (HWND h : e2e::FindTopWindows(TOOLTIPS_CLASSA, nullptr, pid)) {
    // A tooltip window exists while hidden too, so finding it does not mean that it is on show.
    if (IsWindowVisible(h)) shown.push_back(h);
  }
  return shown;
}
