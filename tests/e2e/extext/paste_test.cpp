// Paste Text and Paste Date/Time on the real tavrexec.exe: the text arrives in the focused
// editor (a window of this test with an EDIT control, Wine's notepad and wordpad), the
// clipboard holds exactly what it held before, one paste runs at a time, and the hot key's
// modifiers are released and pressed again around Shift+Insert in a fixed order (seen by a
// low-level keyboard hook).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "extext_fixture.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"

namespace {

using extext::Record;

constexpr UINT kMods = MOD_CONTROL | MOD_ALT;
constexpr UINT WM_APP_HOLDCLIPBOARD = WM_APP + 1;     // wParam 1: hold after the next paste, 0: let go
constexpr UINT WM_APP_RECORDKEYS = WM_APP + 2;        // wParam 1: start recording, 0: stop
constexpr UINT WM_APP_OPENCLIPBOARD = WM_APP + 3;     // opens the clipboard now and keeps it
// The test's own keystrokes carry this mark; a user's key-ups injected from the hook too.
constexpr ULONG_PTR kTestKeystrokeMark = 0x7E57;

// ---- a window with an EDIT control, on a thread of its own ---------------------------

struct KeyEvent {
  DWORD vk;
  bool up;
  bool operator==(const KeyEvent& o) const { return vk == o.vk && up == o.up; }
};
std::ostream& operator<<(std::ostream& out, const KeyEvent& e) {
  return out << (e.vk == VK_CONTROL ? "Ctrl" : e.vk == VK_MENU ? "Alt" : e.vk == VK_SHIFT ? "Shift"
                                             : e.vk == VK_INSERT ? "Insert" : std::to_string(e.vk))
             << (e.up ? " up" : " down");
}

// The hook runs on the window's thread, the test reads on its own: one lock for the list.
CRITICAL_SECTION* KeysSection() {
  static CRITICAL_SECTION section = [] {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    return cs;
  }();
  return &section;
}
class KeysLock {
 public:
  KeysLock() { EnterCriticalSection(KeysSection()); }
  ~KeysLock() { LeaveCriticalSection(KeysSection()); }
  KeysLock(const KeysLock&) = delete;
  KeysLock& operator=(const KeysLock&) = delete;
};

class PasteTarget {
 public:
  PasteTarget() {
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, ThreadMain, this, 0, &threadId_);
    WaitForSingleObject(ready_, 10000);
  }
  ~PasteTarget() {
    if (frame_ != nullptr) PostMessageA(frame_, WM_CLOSE, 0, 0);
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
    CloseHandle(ready_);
  }
  HWND frame() const { return frame_; }
  HWND edit() const { return edit_; }
  std::string Text() const { return e2e::TextOf(edit_); }
  void Clear() { SendMessageA(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("")); }
  // Brings the window to the front with the keyboard focus in the edit control, and waits
  // until a key pressed now reaches the edit control (F24: a key nobody has bound), so that
  // the keyboard's way into the new foreground window is open before the test's keys go.
  bool Focus() {
    if (!e2e::Activate(frame_)) return false;
    SendMessageA(frame_, WM_APP, 0, 0);  // SetFocus on the window's own thread
    const int seen = KeyDownsSeen();
    return e2e::PressKey(VK_F24) && e2e::WaitUntil([&] { return KeyDownsSeen() > seen; });
  }
  void HoldClipboardAfterNextPaste(bool hold) { SendMessageA(frame_, WM_APP_HOLDCLIPBOARD, hold ? 1 : 0, 0); }
  // Opens the clipboard at once and keeps it until HoldClipboardAfterNextPaste(false).
  bool HoldClipboardNow() { return SendMessageA(frame_, WM_APP_OPENCLIPBOARD, 0, 0) != 0; }
  bool IsHoldingClipboard() const { return holding_.load(); }
  // Key-down messages the edit control has received so far.
  int KeyDownsSeen() const { return keyDownsSeen_.load(); }
  void RecordKeys(bool on) { SendMessageA(frame_, WM_APP_RECORDKEYS, on ? 1 : 0, 0); }
  std::vector<KeyEvent> Keys() {
    KeysLock lock;
    return gs_keys;
  }

 private:
  static DWORD WINAPI ThreadMain(LPVOID p) {
    static_cast<PasteTarget*>(p)->Run();
    return 0;
  }
  static DWORD Normalize(DWORD vk) {
    switch (vk) {
      case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
      case VK_LMENU: case VK_RMENU: return VK_MENU;
      case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
      default: return vk;
    }
  }
  static LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
      const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
      const bool up = wParam == WM_KEYUP || wParam == WM_SYSKEYUP;
      {
        KeysLock lock;
        gs_keys.push_back({Normalize(k->vkCode), up});
      }
      // The user lets go of the hot key's modifiers right as the paste releases Ctrl: their
      // key-ups arrive in the middle of the paste's keystrokes.
      if (gs_releaseDuringPaste && up && Normalize(k->vkCode) == VK_CONTROL && k->dwExtraInfo != kTestKeystrokeMark) {
        gs_releaseDuringPaste = false;
        INPUT in[2] = {};
        for (INPUT& i : in) {
          i.type = INPUT_KEYBOARD;
          i.ki.dwFlags = KEYEVENTF_KEYUP;
          i.ki.dwExtraInfo = kTestKeystrokeMark;
        }
        in[0].ki.wVk = VK_CONTROL;
        in[1].ki.wVk = VK_MENU;
        SendInput(2, in, sizeof(INPUT));
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<PasteTarget*>(GetWindowLongPtrA(GetParent(hwnd), GWLP_USERDATA));
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) ++self->keyDownsSeen_;
    const LRESULT r = CallWindowProcA(self->editProc_, hwnd, msg, wParam, lParam);
    // The edit control has pasted: keep the clipboard open, as a busy program might.
    if (msg == WM_KEYDOWN && wParam == VK_INSERT && self->holdNext_) {
      for (int i = 0; i < 20 && !self->holding_; ++i) {
        if (OpenClipboard(hwnd)) self->holding_ = true; else Sleep(2);
      }
      self->holdNext_ = false;
    }
    return r;
  }
  static LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<PasteTarget*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (msg) {
      case WM_SIZE:
        if (self != nullptr && self->edit_ != nullptr) MoveWindow(self->edit_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
      case WM_APP:
        SetFocus(self->edit_);
        return 0;
      case WM_APP_HOLDCLIPBOARD:
        if (wParam != 0) {
          self->holdNext_ = true;
        } else if (self->holding_) {
          CloseClipboard();
          self->holding_ = false;
        }
        return 0;
      case WM_APP_OPENCLIPBOARD:
        if (!self->holding_ && OpenClipboard(hwnd)) self->holding_ = true;
        return self->holding_ ? 1 : 0;
      case WM_APP_RECORDKEYS:
        if (wParam != 0) {
          {
            KeysLock lock;
            gs_keys.clear();
          }
          self->hook_ = SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardHook, GetModuleHandleA(nullptr), 0);
        } else if (self->hook_ != nullptr) {
          UnhookWindowsHookEx(self->hook_);
          self->hook_ = nullptr;
        }
        return 0;
      case WM_DESTROY:
        if (self->hook_ != nullptr) UnhookWindowsHookEx(self->hook_);
        PostQuitMessage(0);
        return 0;
      default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
  }
  void Run() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TavrinPasteTarget";
    RegisterClassA(&wc);
    frame_ = CreateWindowExA(0, wc.lpszClassName, "Tavrin Paste Target", WS_OVERLAPPEDWINDOW, 100, 100, 500, 300,
                             nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrA(frame_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    edit_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                            0, 0, 480, 260, frame_, nullptr, wc.hInstance, nullptr);
    SendMessageA(edit_, EM_SETLIMITTEXT, 0, 0);
    editProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
    ShowWindow(frame_, SW_SHOWNORMAL);
    SetEvent(ready_);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  static std::vector<KeyEvent> gs_keys;

 public:
  static inline std::atomic<bool> gs_releaseDuringPaste{false};

 private:
  HANDLE ready_ = nullptr;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
  HWND frame_ = nullptr;
  HWND edit_ = nullptr;
  WNDPROC editProc_ = nullptr;
  HHOOK hook_ = nullptr;
  std::atomic<int> keyDownsSeen_{0};
  bool holdNext_ = false;
  std::atomic<bool> holding_{false};
};
std::vector<KeyEvent> PasteTarget::gs_keys;

// ---- the clipboard as a reader sees it ------------------------------------------------

struct ClipboardSnapshot {
  bool opened = false;
  std::vector<UINT> formats;                 // in enumeration order
  std::map<UINT, std::string> bytes;         // global memory formats: their bytes
  std::string bitmapPixels;                  // CF_BITMAP as 32-bit pixels
  bool operator==(const ClipboardSnapshot& o) const {
    return opened && o.opened && formats == o.formats && bytes == o.bytes && bitmapPixels == o.bitmapPixels;
  }
};
std::ostream& operator<<(std::ostream& out, const ClipboardSnapshot& s) {
  out << (s.opened ? "" : "(not opened) ") << s.formats.size() << " formats:";
  for (UINT f : s.formats) out << " " << f;
  auto it = s.bytes.find(CF_TEXT);
  if (it != s.bytes.end()) out << ", text \"" << it->second.substr(0, 40) << "\"";
  return out << ", bitmap " << s.bitmapPixels.size() << " bytes";
}

// The user's copied picture: 8x8 pixels, read and written as 32-bit pixels.
BITMAPINFO PictureFormat() {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 8;
  bi.bmiHeader.biHeight = 8;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  return bi;
}

UINT PrivateFormat() { return RegisterClipboardFormatA("Tavrin Test Private Format"); }

ClipboardSnapshot ReadClipboard() {
  ClipboardSnapshot s;
  if (!OpenClipboard(nullptr)) return s;
  s.opened = true;
  for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
    s.formats.push_back(f);
    if (f == CF_TEXT || f == CF_UNICODETEXT || f == PrivateFormat()) {
      HANDLE h = GetClipboardData(f);
      if (h == nullptr) continue;
      const char* p = static_cast<const char*>(GlobalLock(h));
      if (p != nullptr) s.bytes[f].assign(p, GlobalSize(h));
      GlobalUnlock(h);
    } else if (f == CF_BITMAP) {
      auto hBitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
      BITMAPINFO bi = PictureFormat();
      s.bitmapPixels.assign(8 * 8 * 4, '\0');
      HDC hdc = GetDC(nullptr);
      GetDIBits(hdc, hBitmap, 0, 8, s.bitmapPixels.data(), &bi, DIB_RGB_COLORS);
      ReleaseDC(nullptr, hdc);
    }
  }
  CloseClipboard();
  // CF_UNICODETEXT and CF_TEXT sizes may differ by what the system rounded up; compare the texts.
  for (auto& [format, data] : s.bytes) {
    if (format == CF_TEXT) data = data.c_str();
  }
  s.bytes.erase(CF_UNICODETEXT);
  return s;
}

// The user's clipboard before the paste: a text, a private format of some program and a picture.
void FillClipboard(bool empty) {
  ASSERT_TRUE(e2e::WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }));
  EmptyClipboard();
  if (!empty) {
    const char text[] = "What the user copied";
    HGLOBAL hText = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    memcpy(GlobalLock(hText), text, sizeof text);
    GlobalUnlock(hText);
    SetClipboardData(CF_TEXT, hText);
    const unsigned char priv[300] = {1, 2, 3, 0, 5, 6, 7, 0xFF};
    HGLOBAL hPriv = GlobalAlloc(GMEM_MOVEABLE, sizeof priv);
    memcpy(GlobalLock(hPriv), priv, sizeof priv);
    GlobalUnlock(hPriv);
    SetClipboardData(PrivateFormat(), hPriv);
    DWORD pixels[64];
    for (int i = 0; i < 64; ++i) pixels[i] = (i % 3 == 0) ? 0x00FF0000u : (i % 3 == 1) ? 0x0000FF00u : 0x000000FFu;
    HDC hdc = GetDC(nullptr);
    HBITMAP hBitmap = CreateCompatibleBitmap(hdc, 8, 8);
    BITMAPINFO bi = PictureFormat();
    SetDIBits(hdc, hBitmap, 0, 8, pixels, &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, hdc);
    SetClipboardData(CF_BITMAP, hBitmap);
  }
  CloseClipboard();
}

TestRecord PasteText(std::size_t i, const std::string& text, UINT mods = kMods) {
  return Record("paste " + std::to_string(i), mods, VK_F2 + static_cast<UINT>(i), GUID_PASTETEXT,
                EncodePasteText(text));
}

class Paste : public extext::ExecutorTest {
 protected:
  // Waits for the text in the editor and then for the clipboard as it was before.
  void ExpectPasted(const std::function<std::string()>& readText, const std::string& expected,
                    const ClipboardSnapshot& before, const char* what) {
    std::string got;
    EXPECT_TRUE(e2e::WaitUntil([&] { return (got = readText()) == expected; }))
        << what << ": the editor holds " << got.size() << " characters: \"" << got.substr(0, 60) << "\"";
    ClipboardSnapshot after;
    EXPECT_TRUE(e2e::WaitUntil([&] { return (after = ReadClipboard()) == before; }))
        << what << ": clipboard before " << before << ", after " << after;
  }
};

TEST_F(Paste, TextArrivesInAnEditControlAndTheClipboardIsPutBack) {
  std::string longText;
  for (int i = 0; longText.size() < 100000; ++i) longText += "line " + std::to_string(i) + " of a long text\r\n";
  longText.resize(100000);
  const std::string multiLine = "First line\r\nSecond line\r\n\r\n  indented, \"quoted\"";
  StartExecutor({PasteText(0, multiLine), PasteText(1, longText), PasteText(2, "x")});
  PasteTarget target;
  ASSERT_TRUE(target.Focus());

  struct Case {
    const char* name;
    std::size_t record;
    const std::string* text;
    bool emptyClipboard;
  };
  const std::string x = "x";
  const Case cases[] = {
      {"multi-line text over text, private data and a picture", 0, &multiLine, false},
      {"100,000 characters", 1, &longText, false},
      {"into an empty clipboard", 0, &multiLine, true},
      {"one character", 2, &x, false},
  };
  for (const Case& c : cases) {
    target.Clear();
    FillClipboard(c.emptyClipboard);
    const ClipboardSnapshot before = ReadClipboard();
    ASSERT_EQ(c.emptyClipboard, before.formats.empty()) << c.name;
    ASSERT_TRUE(c.emptyClipboard || before.bitmapPixels.size() == 256) << c.name;
    ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F2 + static_cast<UINT>(c.record)));
    ExpectPasted([&] { return target.Text(); }, *c.text, before, c.name);
  }
}

// A program that reads the clipboard whenever it can, as a clipboard viewer that polls does:
// it opens the clipboard without a window of its own, looks at the formats and closes it
// again, over and over.
class ClipboardReader {
 public:
  ClipboardReader() : thread_(CreateThread(nullptr, 0, Loop, this, 0, nullptr)) {}
  ~ClipboardReader() {
    stop_ = true;
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
  }
  ClipboardReader(const ClipboardReader&) = delete;
  ClipboardReader& operator=(const ClipboardReader&) = delete;
  int Reads() const { return reads_; }
  int Loops() const { return loops_; }

 private:
  static DWORD WINAPI Loop(LPVOID parameter) {
    auto* self = static_cast<ClipboardReader*>(parameter);
    while (!self->stop_) {
      if (OpenClipboard(nullptr)) {
        for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
        }
        CloseClipboard();
        ++self->reads_;
      }
      ++self->loops_;
      Sleep(0);
    }
    return 0;
  }
  std::atomic<bool> stop_{false};
  std::atomic<int> reads_{0};
  std::atomic<int> loops_{0};
  HANDLE thread_;
};

// Such a program reading while the paste puts the user's clipboard back takes nothing away:
// the paste waits for the editor, which keeps the clipboard open after it pasted, and the
// reader begins before the editor lets go, so that the two meet while the clipboard is put
// back. (Another program can never enter the paste's own use of the clipboard.)
TEST_F(Paste, AProgramReadingTheClipboardMeanwhileCostsTheUserNothing) {
  StartExecutor({PasteText(0, "read")});
  PasteTarget target;
  ASSERT_TRUE(target.Focus());
  std::string expected;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("paste " + std::to_string(i + 1));
    FillClipboard(false);
    const ClipboardSnapshot before = ReadClipboard();
    ASSERT_GE(before.formats.size(), 3u) << before;
    target.HoldClipboardAfterNextPaste(true);
    ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F2));
    expected += "read";
    ASSERT_TRUE(e2e::WaitUntil([&] { return target.IsHoldingClipboard() && target.Text() == expected; }))
        << target.Text();
    // The reader reads from before the editor lets go until well after the clipboard has
    // changed back (its sequence number moves), and the clipboard is compared once it is gone.
    const DWORD dwSequence = GetClipboardSequenceNumber();
    {
      ClipboardReader reader;
      ASSERT_TRUE(e2e::WaitUntil([&] { return reader.Loops() > 0; }));
      target.HoldClipboardAfterNextPaste(false);
      ASSERT_TRUE(e2e::WaitUntil([&] { return GetClipboardSequenceNumber() != dwSequence; }));
      const int nReads = reader.Reads();
      ASSERT_TRUE(e2e::WaitUntil([&] { return reader.Reads() > nReads + 20; }));
    }
    ClipboardSnapshot after;
    EXPECT_TRUE(e2e::WaitUntil([&] { return (after = ReadClipboard()) == before; }))
        << "clipboard before " << before << ", after " << after;
    if (HasFailure()) return;
  }
}

TEST_F(Paste, ASecondPressDuringAPasteDoesNothing) {
  StartExecutor({PasteText(0, "one"), PasteText(1, "two")});
  PasteTarget target;
  ASSERT_TRUE(target.Focus());
  FillClipboard(false);
  const ClipboardSnapshot before = ReadClipboard();

  // The editor keeps the clipboard open after it pasted: the paste waits to put the
  // clipboard back, and meanwhile both shortcuts are pressed again.
  target.HoldClipboardAfterNextPaste(true);
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F2));
  ASSERT_TRUE(e2e::WaitUntil([&] { return target.IsHoldingClipboard(); }));
  ASSERT_TRUE(e2e::WaitUntil([&] { return target.Text() == "one"; })) << target.Text();
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F3));
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F2));
  Sleep(800);
  target.HoldClipboardAfterNextPaste(false);
  ExpectPasted([&] { return target.Text(); }, "one", before, "while the first paste waited");
  Sleep(500);
  EXPECT_EQ("one", target.Text());

  // The paste is over: the next press pastes again.
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F3));
  ExpectPasted([&] { return target.Text(); }, "onetwo", before, "after the first paste");
}

TEST_F(Paste, AClipboardHeldByAnotherProgramIsLeftAloneAndNothingIsPasted) {
  StartExecutor({PasteText(0, "held")});
  PasteTarget target;
  ASSERT_TRUE(target.Focus());
  FillClipboard(false);
  const ClipboardSnapshot before = ReadClipboard();
  ASSERT_TRUE(target.HoldClipboardNow());
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F2));
  // The paste tries for about a second, then gives up without having touched anything.
  Sleep(2000);
  EXPECT_EQ("", target.Text());
  target.HoldClipboardAfterNextPaste(false);
  EXPECT_EQ(before, ReadClipboard());
  Sleep(500);
  EXPECT_EQ("", target.Text()) << "a paste that gave up must not come back later";

  // It gave up cleanly: the next press pastes.
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F2));
  ExpectPasted([&] { return target.Text(); }, "held", before, "after the held clipboard was let go");
}

// The executor ends (the tray's Exit, or the " -u" an update or uninstall runs) while a
// paste waits to put the user's clipboard back: it waits for the paste before it goes.
TEST_F(Paste, AnExitDuringAPastePutsTheClipboardBackFirst) {
  StartExecutor({PasteText(0, "pasted")});
  PasteTarget target;
  ASSERT_TRUE(target.Focus());
  FillClipboard(false);
  const ClipboardSnapshot before = ReadClipboard();
  target.HoldClipboardAfterNextPaste(true);
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F2));
  ASSERT_TRUE(e2e::WaitUntil([&] { return target.IsHoldingClipboard(); }));
  ASSERT_TRUE(e2e::WaitUntil([&] { return target.Text() == "pasted"; })) << target.Text();

  e2e::Process unload;
  ASSERT_TRUE(unload.Start(folder_ + "tavrexec.exe", "-u", folder_));
  // The executor's window goes first: its keys are free once it has begun to end.
  ASSERT_TRUE(e2e::WaitUntil([] { return !executor_test::IsTaken(kMods, VK_F2); }));
  target.HoldClipboardAfterNextPaste(false);
  EXPECT_TRUE(executor_.WaitForExit());
  EXPECT_TRUE(unload.WaitForExit());
  executorWindow_ = nullptr;
  EXPECT_EQ(before, ReadClipboard()) << "the user's clipboard is back";
}

// Presses the modifiers and the key, keeps the modifiers held until the paste is over, then
// lets them go, recording every key event meanwhile.
std::vector<KeyEvent> PressAndHold(PasteTarget* target, const std::vector<WORD>& modifiers, WORD key,
                                   const std::string& expectedText, const ClipboardSnapshot& before) {
  auto send = [](WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
  };
  // In the full suite on a busy machine the executor now and then never sees the first
  // press of these held keys (the cause lies outside the paste; see the closing note): a
  // press that pasted nothing at all within 3 seconds is made once more, from the start.
  bool pasted = false;
  for (int attempt = 0; attempt < 2 && !pasted; ++attempt) {
    target->RecordKeys(true);
    const int seen = target->KeyDownsSeen();
    for (WORD vk : modifiers) send(vk, false);
    // As a user holds them: down before the key, and already handed to the focused window.
    // Wine counts a key as down for other programs only once the window has taken its message.
    EXPECT_TRUE(e2e::WaitUntil([&] { return target->KeyDownsSeen() >= seen + static_cast<int>(modifiers.size()); }));
    send(key, false);
    send(key, true);
    pasted = e2e::WaitUntil([&] { return !target->Text().empty(); }, attempt == 0 ? 3000 : e2e::kDefaultTimeoutMs);
    if (!pasted) {
      for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) send(*it, true);
      Sleep(200);
      target->RecordKeys(false);
      std::printf("note: the held press pasted nothing; pressed once more\n");
    }
  }
  EXPECT_TRUE(e2e::WaitUntil([&] { return target->Text() == expectedText; })) << target->Text();
  EXPECT_TRUE(e2e::WaitUntil([&] { return ReadClipboard() == before; }));
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) send(*it, true);
  EXPECT_TRUE(e2e::WaitUntil([&] { return target->Keys().size() >= 2 * modifiers.size() + 2; }));
  Sleep(200);
  target->RecordKeys(false);
  // The hot key's own key goes down and up while the executor types: where its events fall
  // among the executor's says nothing about the paste, so they are left out.
  std::vector<KeyEvent> keys;
  for (const KeyEvent& e : target->Keys()) {
    if (e.vk != key) keys.push_back(e);
  }
  return keys;
}

TEST_F(Paste, HeldModifiersAreReleasedAndPressedAgainAroundShiftInsert) {
  StartExecutor({PasteText(0, "alpha"), PasteText(1, "beta", MOD_SHIFT)});
  PasteTarget target;
  ASSERT_TRUE(target.Focus());
  FillClipboard(false);
  const ClipboardSnapshot before = ReadClipboard();
  const KeyEvent ctrlDown{VK_CONTROL, false}, ctrlUp{VK_CONTROL, true}, altDown{VK_MENU, false},
      altUp{VK_MENU, true}, shiftDown{VK_SHIFT, false}, shiftUp{VK_SHIFT, true}, insDown{VK_INSERT, false},
      insUp{VK_INSERT, true};

  // Ctrl+Alt: Ctrl up; a Ctrl tap before Alt goes up; Shift+Insert; Ctrl and Alt down again.
  const std::vector<KeyEvent> ctrlAlt = PressAndHold(&target, {VK_CONTROL, VK_MENU}, VK_F2, "alpha", before);
  const std::vector<KeyEvent> expectedCtrlAlt = {
      ctrlDown, altDown,                                                  // the user holds them
      ctrlUp, ctrlDown, ctrlUp, altUp, shiftDown, insDown, insUp, shiftUp, ctrlDown, altDown,
      altUp, ctrlUp};                                                     // the user lets go
  EXPECT_EQ(expectedCtrlAlt, ctrlAlt);

  // Shift only: it goes up with Shift+Insert and down again afterwards.
  target.Clear();
  const std::vector<KeyEvent> shift = PressAndHold(&target, {VK_SHIFT}, VK_F3, "beta", before);
  const std::vector<KeyEvent> expectedShift = {shiftDown, shiftDown, insDown, insUp, shiftUp, shiftDown, shiftUp};
  EXPECT_EQ(expectedShift, shift);
}

// The user lets go of Ctrl and Alt while the paste types: the paste does not press them
// again, so they are not left down.
TEST_F(Paste, ModifiersLetGoOfDuringThePasteAreNotPressedAgain) {
  StartExecutor({PasteText(0, "alpha")});
  PasteTarget target;
  ASSERT_TRUE(target.Focus());
  FillClipboard(false);
  const ClipboardSnapshot before = ReadClipboard();
  auto send = [](WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.ki.dwExtraInfo = kTestKeystrokeMark;
    SendInput(1, &in, sizeof in);
  };
  target.RecordKeys(true);
  const int seen = target.KeyDownsSeen();
  send(VK_CONTROL, false);
  send(VK_MENU, false);
  ASSERT_TRUE(e2e::WaitUntil([&] { return target.KeyDownsSeen() >= seen + 2; }));
  PasteTarget::gs_releaseDuringPaste = true;
  send(VK_F2, false);
  send(VK_F2, true);
  ExpectPasted([&] { return target.Text(); }, "alpha", before, "a paste during which the user let go");
  target.RecordKeys(false);
  EXPECT_FALSE(PasteTarget::gs_releaseDuringPaste) << "the user's keys went up during the paste";
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0) << "Ctrl is not left down";
  EXPECT_EQ(GetAsyncKeyState(VK_MENU) & 0x8000, 0) << "Alt is not left down";
  // After the Shift+Insert the paste pressed nothing.
  const std::vector<KeyEvent> keys = target.Keys();
  const auto insertUp = std::find(keys.begin(), keys.end(), KeyEvent{VK_INSERT, true});
  ASSERT_NE(insertUp, keys.end());
  for (auto it = insertUp; it != keys.end(); ++it) EXPECT_TRUE(it->up || it->vk == VK_F2) << *it;
  PasteTarget::gs_releaseDuringPaste = false;
  // Whatever happened, the next test starts with the keys up.
  send(VK_MENU, true);
  send(VK_CONTROL, true);
}

TEST_F(Paste, DateAndTimeAsTheSystemFormatsThem) {
  StartExecutor({Record("date time", kMods, VK_F2, GUID_PASTEDATETIME, extext::Value(0x1F)),
                 Record("date", kMods, VK_F3, GUID_PASTEDATETIME, extext::Value(0x08))});
  PasteTarget target;
  ASSERT_TRUE(target.Focus());
  FillClipboard(false);
  const ClipboardSnapshot before = ReadClipboard();

  auto format = [](const SYSTEMTIME& st, DWORD flags) {
    char date[256] = {}, time[256] = {};
    GetDateFormatA(LOCALE_USER_DEFAULT, (flags & 1) ? DATE_LONGDATE : DATE_SHORTDATE, &st, nullptr, date, sizeof date);
    GetTimeFormatA(LOCALE_USER_DEFAULT, (flags & 2) ? 0 : TIME_NOSECONDS, &st, nullptr, time, sizeof time);
    std::string text;
    if (flags & 16) text += time;
    if ((flags & 16) && (flags & 8)) text += (flags & 4) ? "\r\n" : " ";
    if (flags & 8) text += date;
    return text;
  };
  struct Case {
    UINT key;
    DWORD flags;
  } const cases[] = {{VK_F2, 0x1F}, {VK_F3, 0x08}};
  for (const Case& c : cases) {
    target.Clear();
    SYSTEMTIME st0;
    GetLocalTime(&st0);
    ASSERT_TRUE(e2e::PressHotKey(kMods, c.key));
    std::string got;
    ASSERT_TRUE(e2e::WaitUntil([&] { return !(got = target.Text()).empty() && ReadClipboard() == before; }));
    SYSTEMTIME st1;
    GetLocalTime(&st1);
    // The moment of the paste lies between the two readings.
    FILETIME ft0, ft1;
    SystemTimeToFileTime(&st0, &ft0);
    SystemTimeToFileTime(&st1, &ft1);
    ULARGE_INTEGER t0{{ft0.dwLowDateTime, ft0.dwHighDateTime}}, t1{{ft1.dwLowDateTime, ft1.dwHighDateTime}};
    bool matched = false;
    std::string example;
    for (ULONGLONG t = t0.QuadPart - t0.QuadPart % 10000000; t <= t1.QuadPart && !matched; t += 10000000) {
      ULARGE_INTEGER u;
      u.QuadPart = t;
      FILETIME ft{u.LowPart, u.HighPart};
      SYSTEMTIME st;
      FileTimeToSystemTime(&ft, &st);
      example = format(st, c.flags);
      matched = got == example;
    }
    EXPECT_TRUE(matched) << "flags 0x" << std::hex << c.flags << ": pasted \"" << got << "\", expected like \"" << example
                         << "\"";
  }
}

// Wine's own editors, started as the user would, in the foreground. Each ends with its
// Process object, by its handle.
class PasteEditors : public Paste {
 protected:
  // A child window by class name in any case ("Edit", "EDIT").
  struct ClassSearch {
    const char* lpszClass;
    HWND found;
  };
  static BOOL CALLBACK FindClassProc(HWND hwnd, LPARAM lParam) {
    auto* p = reinterpret_cast<ClassSearch*>(lParam);
    if (lstrcmpiA(e2e::ClassNameOf(hwnd).c_str(), p->lpszClass) != 0) return TRUE;
    p->found = hwnd;
    return FALSE;
  }
  static HWND FindChildOfClass(HWND parent, const char* lpszClass) {
    ClassSearch search{lpszClass, nullptr};
    EnumChildWindows(parent, FindClassProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  static BOOL CALLBACK ListClassProc(HWND hwnd, LPARAM lParam) {
    *reinterpret_cast<std::string*>(lParam) += " " + e2e::ClassNameOf(hwnd);
    return TRUE;
  }
  // The editor's main window: its first visible top-level window.
  HWND StartEditor(e2e::Process* p, const std::string& exe) {
    if (!p->Start(exe, "", folder_)) return nullptr;
    HWND hwnd = nullptr;
    e2e::WaitUntil([&] {
      const std::vector<HWND> windows = e2e::VisibleWindowsOf(p->Pid());
      hwnd = windows.empty() ? nullptr : windows.front();
      return hwnd != nullptr;
    });
    return hwnd;
  }
};

TEST_F(PasteEditors, NotepadAndWordpad) {
  const std::string notepadText = "Dear notepad,\r\nthis came from a shortcut.";
  const std::string wordpadText = "Pasted into wordpad by a shortcut";
  StartExecutor({PasteText(0, notepadText), PasteText(1, wordpadText)});
  FillClipboard(false);
  const ClipboardSnapshot before = ReadClipboard();

  char szWindows[MAX_PATH] = {};
  GetWindowsDirectoryA(szWindows, MAX_PATH);
  e2e::Process notepad;
  HWND hNotepad = StartEditor(&notepad, std::string(szWindows) + "\\system32\\notepad.exe");
  ASSERT_NE(nullptr, hNotepad);
  HWND hNotepadEdit = FindChildOfClass(hNotepad, "Edit");
  ASSERT_NE(nullptr, hNotepadEdit);
  ASSERT_TRUE(e2e::Activate(hNotepad));
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F2));
  ExpectPasted([&] { return e2e::TextOf(hNotepadEdit); }, notepadText, before, "notepad");

  char szProgramFiles[MAX_PATH] = {};
  ASSERT_GT(ExpandEnvironmentStringsA("%ProgramFiles%", szProgramFiles, MAX_PATH), 0u);
  e2e::Process wordpad;
  HWND hWordpad = StartEditor(&wordpad, std::string(szProgramFiles) + "\\Windows NT\\Accessories\\wordpad.exe");
  ASSERT_NE(nullptr, hWordpad);
  std::string children;
  EnumChildWindows(hWordpad, ListClassProc, reinterpret_cast<LPARAM>(&children));
  HWND hRich = FindChildOfClass(hWordpad, "RICHEDIT50W");
  if (hRich == nullptr) hRich = FindChildOfClass(hWordpad, "RichEdit20W");
  ASSERT_NE(nullptr, hRich) << e2e::ClassNameOf(hWordpad) << " holds" << children;
  ASSERT_TRUE(e2e::Activate(hWordpad));
  // Wine's rich edit control pastes on Ctrl+V but not on Shift+Insert. Whether this one
  // does is tried by hand first; where it does not, the shortcut must still put the
  // clipboard back and leave the document alone.
  ASSERT_TRUE(e2e::PressKeys({VK_SHIFT, VK_INSERT}));
  const bool bTakesShiftInsert = e2e::WaitUntil([&] { return !e2e::TextOf(hRich).empty(); }, 1500);
  if (bTakesShiftInsert) {
    SendMessageA(hRich, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::TextOf(hRich).empty(); }));
  }
  // The clipboard as it is just before the shortcut, whatever the editor did with it.
  FillClipboard(false);
  const ClipboardSnapshot beforeWordpad = ReadClipboard();
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F3));
  ExpectPasted([&] { return e2e::TextOf(hRich); }, bTakesShiftInsert ? wordpadText : "", beforeWordpad, "wordpad");
  if (!bTakesShiftInsert) std::printf("note: this wordpad does not paste on Shift+Insert\n");
}

}  // namespace
