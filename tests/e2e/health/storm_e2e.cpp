// A storm of presses of one shortcut while the settings program saves another one every
// 100 ms: the real tavrexec.exe reloads after every save and must not lose one press of the
// shortcut that did not change. The saves are made the settings program's way, in place
// (the other shortcut's switch flipped in the file) and followed by the posted reload; the
// presses arrive at a window of this test as WM_MDICASCADE from a "Cascade" document
// command, one per press.
//   TAVRIN_STORM_PRESSES   presses of one run (default 2000; scripts/bench-executor.sh: 20000)
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver.h"
#include "executor_fixture.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"

namespace {

using executor_test::ExecutorTest;
using executor_test::IsTaken;

constexpr UINT kPressedMods = MOD_CONTROL | MOD_ALT;
constexpr UINT kPressedKey = VK_F8;

// An MDI frame on a thread of its own; its client counts the cascades it is asked for.
class CascadeCounter {
 public:
  CascadeCounter() {
    m_hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hThread = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
    WaitForSingleObject(m_hReady, 10000);
  }
  ~CascadeCounter() {
    if (m_hFrame != nullptr) PostMessageA(m_hFrame, WM_CLOSE, 0, 0);
    WaitForSingleObject(m_hThread, 10000);
    CloseHandle(m_hThread);
    CloseHandle(m_hReady);
  }
  HWND Frame() const { return m_hFrame; }
  long Count() const { return s_lCascades.load(); }

 private:
  static LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
      PostQuitMessage(0);
      return 0;
    }
    return DefFrameProcA(hwnd, s_hClient, msg, wParam, lParam);
  }
  static LRESULT CALLBACK ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MDICASCADE) {
      ++s_lCascades;
      return 0;
    }
    return CallWindowProcA(s_pfnClientProc, hwnd, msg, wParam, lParam);
  }
  static DWORD WINAPI ThreadMain(LPVOID p) {
    auto* self = static_cast<CascadeCounter*>(p);
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TavrinStormFrame";
    RegisterClassA(&wc);
    self->m_hFrame = CreateWindowExA(0, wc.lpszClassName, "Tavrin Storm Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                     100, 100, 400, 300, nullptr, nullptr, wc.hInstance, nullptr);
    CLIENTCREATESTRUCT ccs{};
    ccs.idFirstChild = 100;
    s_hClient = CreateWindowExA(0, "MDIClient", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, self->m_hFrame,
                                nullptr, wc.hInstance, &ccs);
    s_pfnClientProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(s_hClient, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClientProc)));
    SetEvent(self->m_hReady);
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    UnregisterClassA(wc.lpszClassName, wc.hInstance);
    return 0;
  }
  static inline HWND s_hClient = nullptr;
  static inline WNDPROC s_pfnClientProc = nullptr;
  static inline std::atomic<long> s_lCascades{0};
  HANDLE m_hThread = nullptr;
  HANDLE m_hReady = nullptr;
  HWND m_hFrame = nullptr;
};

// Saves every 100 ms, as the settings program does: the other shortcut's switch flipped in
// place, the file flushed, the reload posted.
class Saver {
 public:
  Saver(std::string path, HWND hExecutor) : m_path(std::move(path)), m_hExecutor(hExecutor) {
    m_hStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hThread = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
  }
  ~Saver() { Stop(); }
  void Stop() {
    if (m_hThread == nullptr) return;
    SetEvent(m_hStop);
    WaitForSingleObject(m_hThread, 10000);
    CloseHandle(m_hThread);
    CloseHandle(m_hStop);
    m_hThread = nullptr;
  }
  long Saves() const { return m_lSaves.load(); }

 private:
  static DWORD WINAPI ThreadMain(LPVOID p) {
    auto* self = static_cast<Saver*>(p);
    std::uint32_t dwEnabled = 0;
    while (WaitForSingleObject(self->m_hStop, 100) == WAIT_TIMEOUT) {
      HANDLE hFile = CreateFileA(self->m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (hFile == INVALID_HANDLE_VALUE) continue;
      // Record 0's switch: the first record starts behind the 256-byte header.
      SetFilePointer(hFile, static_cast<LONG>(256 + offsetof(HOTKEY_RECORD, bEnabled)), nullptr, FILE_BEGIN);
      DWORD dwWritten = 0;
      WriteFile(hFile, &dwEnabled, sizeof dwEnabled, &dwWritten, nullptr);
      FlushFileBuffers(hFile);
      CloseHandle(hFile);
      dwEnabled ^= 1;
      PostMessageA(self->m_hExecutor, WM_APP + 1, 0, 0);
      ++self->m_lSaves;
    }
    return 0;
  }
  std::string m_path;
  HWND m_hExecutor;
  HANDLE m_hStop = nullptr;
  HANDLE m_hThread = nullptr;
  std::atomic<long> m_lSaves{0};
};

void SendKey(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
}

long StormPresses() {
  const char* lpszPresses = std::getenv("TAVRIN_STORM_PRESSES");
  const long n = lpszPresses != nullptr ? std::atol(lpszPresses) : 0;
  return n > 0 ? n : 2000;
}

TEST_F(ExecutorTest, AStormOfPressesWhileTheSettingsProgramSavesLosesNoPressOfTheUnchangedShortcut) {
  // The saved shortcut first, a few hundred others (so that a reload has work to do), and
  // the pressed one.
  std::vector<TestRecord> records;
  records.push_back({"saved", 1, MOD_WIN | MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F12, GUID_OPENURL, {0, 0, 0, 0}});
  constexpr UINT kOtherMods[] = {MOD_WIN | MOD_CONTROL, MOD_WIN | MOD_ALT, MOD_WIN | MOD_SHIFT,
                                 MOD_WIN | MOD_CONTROL | MOD_ALT, MOD_WIN | MOD_CONTROL | MOD_SHIFT,
                                 MOD_WIN | MOD_ALT | MOD_SHIFT, MOD_CONTROL | MOD_ALT | MOD_SHIFT};
  for (UINT mods : kOtherMods) {
    for (UINT vk = VK_F1; vk <= VK_F11; ++vk) records.push_back({"other", 1, mods, vk, GUID_OPENURL, {0, 0, 0, 0}});
    for (UINT vk = 'A'; vk <= 'Z'; ++vk) records.push_back({"other", 1, mods, vk, GUID_OPENURL, {0, 0, 0, 0}});
  }
  records.push_back({"pressed", 1, kPressedMods, kPressedKey, GUID_CASCADETILEMDI, EncodeActionValue(0)});
  WriteData(BuildDataFile(records));

  CascadeCounter counter;
  ASSERT_NE(counter.Frame(), nullptr);
  const HWND hwnd = Start();
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(executor_test::WaitUntilHoldsHotKeys(m_executor, hwnd, {records.back()}));
  ASSERT_TRUE(e2e::Activate(counter.Frame()));
  // One press reaches the frame before the storm starts.
  SendKey(VK_CONTROL, false);
  SendKey(VK_MENU, false);
  SendKey(kPressedKey, false);
  SendKey(kPressedKey, true);
  ASSERT_TRUE(e2e::WaitUntil([&] { return counter.Count() == 1; }));

  const long lPresses = StormPresses();
  Saver saver(m_dataPath, hwnd);
  // The user presses as fast as the executor answers: a few presses ahead at most. A press
  // that does not arrive in half a second counts as lost, so that the storm goes on.
  long lGivenUp = 0;
  for (long i = 0; i < lPresses; ++i) {
    SendKey(kPressedKey, false);
    SendKey(kPressedKey, true);
    if (!e2e::WaitUntil([&] { return counter.Count() + lGivenUp >= i + 2 - 8; }, 500)) ++lGivenUp;
  }
  const bool bAll = e2e::WaitUntil([&] { return counter.Count() == lPresses + 1; }, 10000);
  saver.Stop();
  SendKey(VK_MENU, true);
  SendKey(VK_CONTROL, true);
  std::printf("storm: %ld presses, %ld arrived, %ld saves\n", lPresses, counter.Count() - 1, saver.Saves());
  EXPECT_TRUE(bAll) << lPresses - (counter.Count() - 1) << " of " << lPresses << " presses lost";
  EXPECT_GE(saver.Saves(), 3);
  EXPECT_TRUE(IsTaken(kPressedMods, kPressedKey));
}

}  // namespace
