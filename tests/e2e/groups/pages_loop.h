// The fixture of the whole road inside the test program: the settings program on a thread of
// the test, the real tavrexec.exe beside it on the same data file.
#pragma once

#include <windows.h>

#include <string>

#include "pages_executor.h"
#include "pages_host.h"

namespace groups_test {

class PagesLoop : public settings_test::SettingsTest {
 protected:
  void TearDown() override {
    CancelOpenSheets();
    if (m_executor.IsRunning()) {
      const auto found = e2e::FindTopWindows(kExecutorWindow, kExecutorWindow, m_executor.Pid());
      if (!found.empty()) PostMessageA(found.front(), WM_CLOSE, 0, 0);
      if (!m_executor.WaitForExit(5000)) m_executor.Terminate();
    }
    settings_test::SettingsTest::TearDown();
  }
  void StartExecutor() {
    ASSERT_TRUE(CopyFileA((settings_test::ProductFolder() + "tavrexec.exe").c_str(),
                          (settings_test::Folder() + "tavrexec.exe").c_str(), FALSE));
    ASSERT_TRUE(m_executor.Start(settings_test::Folder() + "tavrexec.exe")) << m_executor.Error();
    ASSERT_NE(e2e::WaitForWindow(kExecutorWindow, kExecutorWindow, e2e::kDefaultTimeoutMs, m_executor.Pid()),
              nullptr);
    ASSERT_TRUE(m_executor.WaitForIdle());
  }
  e2e::Process m_executor;
};

// From the settings page on: the Keys page with Ctrl+Alt+Shift and the key, the Name and Icon
// page, Finish. The name proposed there.
inline std::string FinishWithKeys(HWND hWizard, const wchar_t* lpszKey) {
  PressButton(hWizard, PSBTN_NEXT);
  HWND hKeys = WaitForPageWith(hWizard, 2010);
  if (hKeys == nullptr || !ChooseKeys(hKeys, true, true, true, lpszKey)) return "<keys not chosen>";
  PressButton(hWizard, PSBTN_NEXT);
  HWND hName = WaitForPageWith(hWizard, 2012);
  if (hName == nullptr) return "<no Name and Icon page>";
  const std::string name = e2e::TextOf(GetDlgItem(hName, 2012));
  PressButton(hWizard, PSBTN_FINISH);
  return e2e::WaitForWindowGone(hWizard) ? name : "<wizard still open>";
}

}  // namespace groups_test
