// The whole road for the Text and Window Control actions: a shortcut made in the wizard, run
// by the real tavrexec.exe on the window in front, a window of the test's own.
#include <gtest/gtest.h>

#include "pages_loop.h"

namespace groups_test {
namespace {

// A window of the test's own, with an edit box, on a thread of its own: what the user works in
// when the keys are pressed.
class TargetWindow {
 public:
  TargetWindow() {
    m_hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hThread = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
    WaitForSingleObject(m_hReady, 10000);
  }
  ~TargetWindow() {
    if (m_hWnd != nullptr) PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
    WaitForSingleObject(m_hThread, 10000);
    CloseHandle(m_hThread);
    CloseHandle(m_hReady);
  }
  TargetWindow(const TargetWindow&) = delete;
  TargetWindow& operator=(const TargetWindow&) = delete;
  HWND Hwnd() const { return m_hWnd; }
  HWND Edit() const { return m_hEdit; }
  // In front, with the keyboard focus in the edit box (given on the window's own thread).
  bool Focus() {
    if (!e2e::Activate(m_hWnd)) return false;
    SendMessageA(m_hWnd, WM_APP, 0, 0);
    return true;
  }

 private:
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_SETFOCUS || uMsg == WM_APP) {
      SetFocus(GetWindow(hWnd, GW_CHILD));
      return 0;
    }
    if (uMsg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  }
  static DWORD WINAPI ThreadMain(LPVOID lpParam) {
    auto* self = static_cast<TargetWindow*>(lpParam);
    WNDCLASSA wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "GroupsTargetWindow";
    RegisterClassA(&wc);
    self->m_hWnd = CreateWindowExA(0, wc.lpszClassName, "Target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 100, 360,
                                   240, nullptr, nullptr, wc.hInstance, nullptr);
    self->m_hEdit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0, 340,
                                    200, self->m_hWnd, nullptr, wc.hInstance, nullptr);
    SetEvent(self->m_hReady);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    return 0;
  }
  HANDLE m_hReady = nullptr;
  HANDLE m_hThread = nullptr;
  HWND m_hWnd = nullptr;
  HWND m_hEdit = nullptr;
};

TEST_F(PagesLoop, PasteTextMadeInTheWizardIsTypedIntoTheWindowInFront) {
  StartWith({});
  StartExecutor();
  HWND hPage = nullptr;
  HWND hWizard = OpenWizardOnType(m_program, "Paste Text", 3501, &hPage);
  ASSERT_NE(hPage, nullptr);
  Perform(hPage, Op{OpKind::Text, 3501, 0, "Dear team,\r\n  see you at 10."});
  EXPECT_EQ(FinishWithKeys(hWizard, L"T"), "Paste Text");
  // The list takes the new item once the wizard has gone and the file has it.
  ASSERT_TRUE(e2e::WaitUntil([&] { return m_program.ItemCount() == 1; })) << m_program.ItemCount() << " items";
  ASSERT_TRUE(WaitUntilKeysAreTaken(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'T'));

  TargetWindow target;
  ASSERT_TRUE(target.Focus());
  ASSERT_TRUE(e2e::PressHotKey(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'T'));
  EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::TextOf(target.Edit()) == "Dear team,\r\n  see you at 10."; }))
      << "\"" << e2e::TextOf(target.Edit()) << "\"";
}

TEST_F(PagesLoop, MaximizeRestoreMadeInTheWizardActsOnTheWindowInFront) {
  StartWith({});
  StartExecutor();
  HWND hPage = nullptr;
  HWND hWizard = OpenWizardOnType(m_program, "Maximize/Minimize/Restore Current Window", 3101, &hPage);
  ASSERT_NE(hPage, nullptr);
  EXPECT_EQ(FinishWithKeys(hWizard, L"X"), "Maximize/Restore Current Window");
  ASSERT_TRUE(WaitUntilKeysAreTaken(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'X'));

  TargetWindow target;
  ASSERT_TRUE(e2e::Activate(target.Hwnd()));
  ASSERT_FALSE(IsZoomed(target.Hwnd()));
  ASSERT_TRUE(e2e::PressHotKey(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'X'));
  EXPECT_TRUE(e2e::WaitUntil([&] { return IsZoomed(target.Hwnd()) != FALSE; })) << "maximized";
  ASSERT_TRUE(e2e::PressHotKey(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 'X'));
  EXPECT_TRUE(e2e::WaitUntil([&] { return IsZoomed(target.Hwnd()) == FALSE; })) << "restored";
}

}  // namespace
}  // namespace groups_test
