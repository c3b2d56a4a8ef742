// What the shortcut health tests watch the real executor with: a stand-in notification area
// that receives its icon, tips and balloons, the shared block in which it publishes the
// state of every shortcut (read as the settings program reads it), and a hot key held by
// this test as another program would hold it.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "executor/protocol.h"

namespace health_test {

// The states of the protocol, as the settings program shows them.
inline constexpr std::uint8_t kActive = 1, kOff = 2, kKeyInUse = 3, kSameKeys = 4, kNoKey = 5, kSuspended = 6;

// ---- the stand-in notification area -----------------------------------------------------

// Wine's shell32 hands every Shell_NotifyIcon call to the first top-level window of class
// "Shell_TrayWnd" as WM_COPYDATA: dwData is the NIM_ message, lpData a block of its own
// (observed: 960 bytes) that holds the window as 32 bits at 0, the identifier at 4, the
// flags at 8, the callback message at 12, the tip (128 wide characters) at 16, the balloon
// text (256) at 280, the time-out at 792, the balloon title (64) at 796 and the balloon flags
// at 924. A window of that class made by the test comes before Wine's own in the z-order, so
// while it lives it is the notification area.
struct TrayCall {
  DWORD message = 0;  // NIM_ADD, NIM_MODIFY, NIM_DELETE, ...
  DWORD hwnd = 0;
  UINT flags = 0;
  std::string tip;
  std::string info;
  std::string infoTitle;
  DWORD infoFlags = 0;
};

class StandInTray {
 public:
  StandInTray();
  ~StandInTray();
  StandInTray(const StandInTray&) = delete;
  StandInTray& operator=(const StandInTray&) = delete;
  bool Ok() const { return m_hwnd != nullptr; }
  std::vector<TrayCall> Calls() const;
  std::vector<TrayCall> Balloons() const;  // the calls that carried NIF_INFO
  // The tip of the last call that set one; empty before any.
  std::string LastTip() const;

 private:
  static DWORD WINAPI ThreadMain(LPVOID p);
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HANDLE m_hThread = nullptr;
  HANDLE m_hReady = nullptr;
  HWND m_hwnd = nullptr;
};

// ---- the published states -----------------------------------------------------------

struct PublishedStates {
  bool ok = false;  // the block was there and could be read whole
  EXECUTOR_STATES_HEADER header{};
  std::vector<EXECUTOR_RECORD_STATE> states;
};
// Reads the block as the settings program does: a settled sequence before and after.
PublishedStates ReadPublishedStates();
std::vector<std::uint8_t> StatusesOf(const PublishedStates& published);

// ---- messages to the executor -------------------------------------------------------------

// Returns once the executor has handled the reloads posted to it so far.
bool SyncExecutor(HWND hExecutor);

}  // namespace health_test
