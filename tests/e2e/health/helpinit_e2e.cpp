// The real tavrin.exe with a help control that gives a cookie at HH_INITIALIZE, as Windows'
// does (Wine's gives none): the program initialises HTML Help once, passes its messages
// through HH_PRETRANSLATEMESSAGE, and uninitialises it once, at its end, so that an open help
// window is neither closed nor left without its message pump.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "executor_fixture.h"

namespace {

constexpr char kMainClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
constexpr char kSettingsKey[] = "Software\\Brellic\\Tavrin";
constexpr char kHelpServerKey[] = "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
constexpr WORD kHelpContents = 226;

std::vector<std::string> Lines(const std::string& path) {
  std::string text;
  std::vector<std::string> lines;
  if (!e2e::ReadFileBytes(path, &text)) return lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The help control's registration points at the stand-in while the test runs: the user's
// classes where the system merges them into HKEY_CLASSES_ROOT, else the machine's, put back
// as they were afterwards.
class HelpServerRegistration {
 public:
  explicit HelpServerRegistration(const std::string& dllPath) {
    const std::string userKey = std::string("Software\\Classes\\") + kHelpServerKey;
    if (e2e::RegWriteString(HKEY_CURRENT_USER, userKey, "", dllPath) && Registered() == dllPath) {
      m_root = HKEY_CURRENT_USER;
      m_key = userKey;
      return;
    }
    e2e::RegDeleteTree(HKEY_CURRENT_USER, std::string("Software\\Classes\\CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}"));
    const std::string machineKey = std::string("Software\\Classes\\") + kHelpServerKey;
    m_hadMachineValue = e2e::RegReadString(HKEY_LOCAL_MACHINE, machineKey, "", &m_machineValue);
    if (e2e::RegWriteString(HKEY_LOCAL_MACHINE, machineKey, "", dllPath) && Registered() == dllPath) {
      m_root = HKEY_LOCAL_MACHINE;
      m_key = machineKey;
    }
  }
  ~HelpServerRegistration() {
    if (m_root == HKEY_CURRENT_USER) {
      e2e::RegDeleteTree(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}");
    } else if (m_root == HKEY_LOCAL_MACHINE && m_hadMachineValue) {
      e2e::RegWriteString(HKEY_LOCAL_MACHINE, m_key, "", m_machineValue);
    }
  }
  HelpServerRegistration(const HelpServerRegistration&) = delete;
  HelpServerRegistration& operator=(const HelpServerRegistration&) = delete;
  bool Ok() const { return m_root != nullptr; }

 private:
  static std::string Registered() {
    char szValue[MAX_PATH] = {};
    LONG cbValue = sizeof szValue;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, kHelpServerKey, szValue, &cbValue) != ERROR_SUCCESS) return {};
    return szValue;
  }
  HKEY m_root = nullptr;
  std::string m_key;
  bool m_hadMachineValue = false;
  std::string m_machineValue;
};

TEST(HelpInitialization, OnceForTheProgramWithItsMessagesPassedThroughAndEndedAtTheEnd) {
  e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
  const std::string folder = e2e::MakeFreshFolder("health.HelpInitialization");
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(e2e::CopyProductFiles({"tavrin.exe"}, folder));
  const std::string dll = folder + "hhctrl_standin.dll";
  ASSERT_TRUE(CopyFileA((e2e::TestFolder() + "hhctrl_standin.dll").c_str(), dll.c_str(), FALSE));
  ASSERT_TRUE(executor_test::WriteDataFileBeside(folder + "tavrin.exe", {}));
  HelpServerRegistration registration(dll);
  ASSERT_TRUE(registration.Ok());

  e2e::Process program;
  ASSERT_TRUE(program.Start(folder + "tavrin.exe", "", folder));
  const HWND hMain = e2e::WaitForWindow(kMainClass, "Tavrin", e2e::kDefaultTimeoutMs, program.Pid());
  ASSERT_NE(hMain, nullptr);
  const std::string log = folder + "hhctrl.log";
  for (std::size_t n = 1; n <= 2; ++n) {
    ASSERT_TRUE(PostMessageA(hMain, WM_COMMAND, kHelpContents, 0));
    ASSERT_TRUE(e2e::WaitUntil([&] { return Lines(log).size() == n + 1; })) << n;
  }
  // The help windows would live on these messages.
  for (int i = 0; i < 5; ++i) PostMessageA(hMain, WM_NULL, 0, 0);
  ASSERT_TRUE(program.WaitForIdle());
  PostMessageA(hMain, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.WaitForExit());
  e2e::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);

  const std::vector<std::string> lines = Lines(log);
  ASSERT_EQ(lines.size(), 4u) << log;
  EXPECT_EQ(lines[0], "initialize");
  const std::string topic = "display " + folder + "Tavrin.chm::/ManagingKeyboardShortcuts.html";
  EXPECT_EQ(lines[1], topic);
  EXPECT_EQ(lines[2], topic);
  EXPECT_EQ(lines[3].rfind("uninitialize cookie pretranslated=", 0), 0u) << lines[3];
  EXPECT_NE(lines[3], "uninitialize cookie pretranslated=0") << "the loop passes its messages through";
}

}  // namespace
