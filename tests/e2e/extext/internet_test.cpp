// E-mail and internet address shortcuts on the real tavrexec.exe. The e-mail goes to a
// recording mapi32.dll in the system folder; the addresses go to the recorder, registered in
// the test prefix as the open command of the http, ftp and two test schemes.
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "extext_fixture.h"
#include "recorder_log.h"
#include "store/actiondata.h"
#include "store/actiontypes.h"

namespace {

using extext::Record;

constexpr UINT kMods = MOD_CONTROL | MOD_ALT;

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::string bytes;
  if (!e2e::ReadFileBytes(path, &bytes)) return lines;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::size_t CountStarting(const std::vector<std::string>& lines, const std::string& head) {
  std::size_t n = 0;
  for (const std::string& line : lines) if (line.rfind(head, 0) == 0) ++n;
  return n;
}

TestRecord EmailRecord(std::size_t i, const std::string_view (&texts)[8]) {
  return Record("mail " + std::to_string(i), kMods, VK_F2 + static_cast<UINT>(i), GUID_SENDEMAIL,
                EncodeSendEmail(texts));
}

// The same override for this one program in the prefix's registry, which Wine reads at
// the program's start whatever environment it inherited.
constexpr char kOverrideKey[] = "Software\\Wine\\AppDefaults\\tavrexec.exe\\DllOverrides";

class Email : public extext::ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    // The executor loads the mail system from the system folder only: the stand-in goes
    // there, and Wine takes it instead of its own only when told to prefer a native one.
    ASSERT_TRUE(mapi_.Install(e2e::TestFolder() + "mapi32.dll", "mapi32.dll"));
    log_ = folder_ + "mapi.log";
    ASSERT_TRUE(e2e::RegWriteString(HKEY_CURRENT_USER, kOverrideKey, "mapi32", "native,builtin"));
    SetEnvironmentVariableA("TAVRIN_MAPI_LOG", log_.c_str());
  }
  void TearDown() override {
    if (hold_ != nullptr) {
      SetEvent(hold_);
      CloseHandle(hold_);
    }
    ExecutorTest::TearDown();
    e2e::RegDeleteTree(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\tavrexec.exe");
    mapi_.Restore();
    SetEnvironmentVariableA("TAVRIN_MAPI_LOG", nullptr);
    SetEnvironmentVariableA("TAVRIN_MAPI_HOLD", nullptr);
  }
  // Waits until the log holds `n` complete runs (logoff lines) and returns it.
  std::vector<std::string> WaitForRuns(std::size_t n) {
    std::vector<std::string> lines;
    EXPECT_TRUE(e2e::WaitUntil([&] {
      lines = ReadLines(log_);
      return CountStarting(lines, "logoff ") >= n;
    })) << "runs logged: " << CountStarting(lines, "logoff ");
    return lines;
  }
  std::string log_;
  HANDLE hold_ = nullptr;
  e2e::SystemStandIn mapi_;
};

TEST_F(Email, RecipientSlotsSubjectTextAndTheFlagsOfAllThreeCalls) {
  struct Case {
    const char* name;
    std::string_view texts[8];  // To name, To address, CC name, CC address, BCC name, BCC address, subject, text
    std::vector<std::string> lines;  // what the mail system is handed, after the logon
  } const cases[] = {
      {"only a CC address",
       {"", "", "", "cc@example.com", "", "", "", ""},
       {"sendmail session=4711 ui=0 flags=0x8 reserved=0 subject=null note=null recips=1 originator=null files=0 "
        "msgflags=0x0",
        "recip 0 class=2 name=null address=\"cc@example.com\""}},
      {"To name, BCC name and address",
       {"Ann", "", "", "", "Bob", "bob@example.com", "Hello", "Line 1\r\nLine 2"},
       {"sendmail session=4711 ui=0 flags=0x8 reserved=0 subject=\"Hello\" note=\"Line 1\\r\\nLine 2\" recips=2 "
        "originator=null files=0 msgflags=0x0",
        "recip 0 class=1 name=\"Ann\" address=null", "recip 1 class=3 name=\"Bob\" address=\"bob@example.com\""}},
      {"all empty",
       {"", "", "", "", "", "", "", ""},
       {"sendmail session=4711 ui=0 flags=0x8 reserved=0 subject=null note=null recips=0 originator=null files=0 "
        "msgflags=0x0"}},
      {"every field",
       {"To N", "to@x.org", "Cc N", "cc@x.org", "Bcc N", "bcc@x.org", "Subject ", " text only"},
       {"sendmail session=4711 ui=0 flags=0x8 reserved=0 subject=\"Subject \" note=\" text only\" recips=3 "
        "originator=null files=0 msgflags=0x0",
        "recip 0 class=1 name=\"To N\" address=\"to@x.org\"", "recip 1 class=2 name=\"Cc N\" address=\"cc@x.org\"",
        "recip 2 class=3 name=\"Bcc N\" address=\"bcc@x.org\""}},
  };
  std::vector<TestRecord> records;
  for (std::size_t i = 0; i < std::size(cases); ++i) records.push_back(EmailRecord(i, cases[i].texts));
  StartExecutor(records);

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::size_t before = ReadLines(log_).size();
    ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F2 + static_cast<UINT>(i)));
    const std::vector<std::string> lines = WaitForRuns(i + 1);
    ASSERT_GE(lines.size(), before) << cases[i].name;
    const std::vector<std::string> run(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
    std::vector<std::string> expected = {"logon ui=0x0 profile=null password=null flags=0x20001 reserved=0"};
    expected.insert(expected.end(), cases[i].lines.begin(), cases[i].lines.end());
    expected.push_back("sendmail-end");
    expected.push_back("logoff session=4711 ui=0 flags=0x0 reserved=0");
    EXPECT_EQ(expected, run) << cases[i].name;
  }
}

TEST_F(Email, ASecondPressWhileTheMessageWindowIsOpenDoesNothing) {
  const char* kHold = "TavrinMapiHold.extext";
  hold_ = CreateEventA(nullptr, TRUE, FALSE, kHold);
  ASSERT_NE(nullptr, hold_);
  SetEnvironmentVariableA("TAVRIN_MAPI_HOLD", kHold);
  const std::string_view first[8] = {"", "first@example.com", "", "", "", "", "", ""};
  const std::string_view second[8] = {"", "second@example.com", "", "", "", "", "", ""};
  StartExecutor({EmailRecord(0, first), EmailRecord(1, second)});

  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F2));
  ASSERT_TRUE(e2e::WaitUntil([&] { return CountStarting(ReadLines(log_), "sendmail ") == 1; }));
  // The first message window is open: the same and another e-mail shortcut do nothing.
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F2));
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F3));
  Sleep(1000);
  EXPECT_EQ(1u, CountStarting(ReadLines(log_), "logon "));

  // Once the user is done with it, the next press opens a message again.
  SetEvent(hold_);
  WaitForRuns(1);
  ResetEvent(hold_);
  SetEvent(hold_);  // the next message window closes at once
  ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F3));
  const std::vector<std::string> lines = WaitForRuns(2);
  EXPECT_EQ(2u, CountStarting(lines, "logon "));
  ASSERT_EQ(2u, CountStarting(lines, "recip 0 "));
  EXPECT_EQ(1u, CountStarting(lines, "recip 0 class=1 name=null address=\"second@example.com\""));
  EXPECT_EQ(1u, CountStarting(lines, "recip 0 class=1 name=null address=\"first@example.com\""));
}

// ---- internet addresses ----

// Makes the recorder the open command of a URL scheme in the prefix, and puts the scheme's
// former key back afterwards.
class SchemeHandler {
 public:
  SchemeHandler(const std::string& scheme, const std::string& command) : scheme_(scheme) {
    backup_ = "TavrinTestBackup." + scheme;
    HKEY hExisting = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, scheme.c_str(), 0, KEY_READ, &hExisting) == ERROR_SUCCESS) {
      HKEY hBackup = nullptr;
      RegCreateKeyExA(HKEY_CLASSES_ROOT, backup_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hBackup, nullptr);
      hadKey_ = RegCopyTreeA(hExisting, nullptr, hBackup) == ERROR_SUCCESS;
      RegCloseKey(hBackup);
      RegCloseKey(hExisting);
    }
    e2e::RegDeleteTree(HKEY_CLASSES_ROOT, scheme);
    e2e::RegWriteString(HKEY_CLASSES_ROOT, scheme, "", "URL:" + scheme);
    e2e::RegWriteString(HKEY_CLASSES_ROOT, scheme, "URL Protocol", "");
    // Set from here: reg.exe would keep a backslash before each quote.
    ok_ = e2e::RegWriteString(HKEY_CLASSES_ROOT, scheme + "\\shell\\open\\command", "", command);
  }
  ~SchemeHandler() {
    e2e::RegDeleteTree(HKEY_CLASSES_ROOT, scheme_);
    if (hadKey_) {
      HKEY hBackup = nullptr, hScheme = nullptr;
      RegOpenKeyExA(HKEY_CLASSES_ROOT, backup_.c_str(), 0, KEY_READ, &hBackup);
      RegCreateKeyExA(HKEY_CLASSES_ROOT, scheme_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hScheme, nullptr);
      RegCopyTreeA(hBackup, nullptr, hScheme);
      RegCloseKey(hScheme);
      RegCloseKey(hBackup);
    }
    e2e::RegDeleteTree(HKEY_CLASSES_ROOT, backup_);
  }
  bool ok() const { return ok_; }

 private:
  std::string scheme_, backup_;
  bool hadKey_ = false;
  bool ok_ = false;
};

class Address : public extext::ExecutorTest {
 protected:
  void TearDown() override {
    ExecutorTest::TearDown();
    EndRecordedProcesses(log_);
    SetEnvironmentVariableA("TAVRIN_RECORDER_LOG", nullptr);
  }
  std::string log_;
};

TEST_F(Address, SchemesAddedOrKeptAndTheShowCommand) {
  ASSERT_TRUE(CopyFileA((e2e::TestFolder() + "recorder.exe").c_str(), (folder_ + "browser.exe").c_str(), FALSE));
  log_ = folder_ + "browser.log";
  SetEnvironmentVariableA("TAVRIN_RECORDER_LOG", log_.c_str());
  const std::string command = "\"" + folder_ + "browser.exe\" \"%1\"";
  const SchemeHandler http("http", command), ftp("ftp", command), custom("tavrtest", command),
      dotted("ftp.tavrin.test", command);
  ASSERT_TRUE(http.ok() && ftp.ok() && custom.ok() && dotted.ok());

  // Wine's shell32 builds the handler's command line in a buffer of its own and fails on one
  // much longer than 1000 characters, so the longest address opened here is shorter than the
  // 1016 characters that fit the executor's buffer with "http://".
  const std::string longest(900, 'a');
  const std::string tooLong(1017, 'b');     // does not fit with its scheme: refused
  struct Case {
    std::string stored;
    std::uint32_t flags;
    std::string opened;  // empty: nothing is opened
    const char* show;
  } const cases[] = {
      {"www.example.com/index.html", 0, "http://www.example.com/index.html", "1"},
      {"ftp.example.org/pub", 1, "ftp://ftp.example.org/pub", "3"},
      {"FtP.Example.org", 0, "ftp://FtP.Example.org", "1"},
      {"ftpserver.example.com", 0, "http://ftpserver.example.com", "1"},
      {"ftp", 0, "http://ftp", "1"},
      {"http://www.example.com/a", 1, "http://www.example.com/a", "3"},
      {"tavrtest:some/thing?x=1", 0, "tavrtest:some/thing?x=1", "1"},
      // A colon anywhere keeps the address as it is, even one that starts with "ftp.".
      {"ftp.tavrin.test:21/pub", 0, "ftp.tavrin.test:21/pub", "1"},
      {longest, 0, "http://" + longest, "1"},
      {tooLong, 0, "", ""},
      {"", 0, "", ""},  // an empty address opens nothing
      {"tavrtest:sentinel", 0, "tavrtest:sentinel", "1"},
  };
  std::vector<TestRecord> records;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    records.push_back(Record("url " + std::to_string(i), kMods, VK_F2 + static_cast<UINT>(i), GUID_OPENURL,
                             EncodeOpenURL(cases[i].flags, cases[i].stored)));
  }
  StartExecutor(records);

  std::size_t starts = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    ASSERT_TRUE(e2e::PressHotKey(kMods, VK_F2 + static_cast<UINT>(i)));
    if (c.opened.empty()) continue;  // the next case's start shows that this press opened nothing
    RecorderLog log;
    ASSERT_TRUE(WaitForStarts(log_, ++starts, &log)) << c.stored;
    ASSERT_EQ(starts, log.starts.size()) << c.stored << ": a press before it opened something";
    const std::string& cmdline = log.starts.back()["cmdline"];
    const std::string tail = "\"" + c.opened + "\"";
    EXPECT_TRUE(cmdline.size() >= tail.size() && cmdline.compare(cmdline.size() - tail.size(), tail.size(), tail) == 0)
        << c.stored << " opened as " << cmdline;
    EXPECT_EQ(c.show, log.starts.back()["show"]) << c.stored;
  }
}

}  // namespace
