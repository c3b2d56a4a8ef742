// What the Internet, Text and Window Control tests share: a fresh folder with tavrexec.exe
// and a data file made for the test, the executor started there and ended afterwards, and
// hot keys pressed in the Wine desktop.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "datafile_builder.h"
#include "driver.h"
#include "executor_fixture.h"
#include "store/filename.h"

namespace extext {

inline constexpr char kExecutorWindow[] = "{2612899F-4366-4206-9560-7AF745F110B0}";

inline TestRecord Record(const std::string& name, UINT modifiers, UINT virtualKey, const Guid& type,
                         std::vector<std::uint8_t> actionData) {
  TestRecord r;
  r.name = name;
  r.modifiers = modifiers;
  r.virtualKey = virtualKey;
  r.type = type;
  r.actionData = std::move(actionData);
  return r;
}

inline std::vector<std::uint8_t> Value(std::uint32_t value) {
  std::vector<std::uint8_t> bytes(4);
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

class ExecutorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = e2e::MakeFreshFolder(std::string("extext.") + info->test_suite_name() + "." + info->name());
    ASSERT_FALSE(folder_.empty());
    ASSERT_TRUE(e2e::CopyProductFiles({"tavrexec.exe"}, folder_));
  }

  void TearDown() override { StopExecutor(); }

  void StopExecutor() {
    if (executorWindow_ != nullptr) {
      e2e::SendWithTimeout(executorWindow_, WM_CLOSE, 0, 0);
      if (!executor_.WaitForExit()) executor_.Terminate();
      executorWindow_ = nullptr;
    }
  }

  // Writes the data file beside tavrexec.exe, starts it and waits until it holds every hot key.
  void StartExecutor(const std::vector<TestRecord>& records) {
    ASSERT_TRUE(executor_test::WriteDataFileBeside(folder_ + "tavrexec.exe", records));
    // One executor per desktop: the one of a test before must have let go of its keys, all
    // of which are Ctrl+Alt+F2 onwards here too.
    ASSERT_TRUE(e2e::WaitUntil([] { return e2e::FindTopWindows(kExecutorWindow, kExecutorWindow).empty(); }))
        << "an executor of an earlier test still runs";
    ASSERT_TRUE(executor_.Start(folder_ + "tavrexec.exe", "", folder_)) << executor_.Error();
    executorWindow_ = e2e::WaitForWindow(kExecutorWindow, kExecutorWindow, e2e::kDefaultTimeoutMs, executor_.Pid());
    ASSERT_NE(nullptr, executorWindow_);
    ASSERT_TRUE(executor_test::WaitUntilHoldsHotKeys(executor_, executorWindow_, records));
  }

  std::string folder_;
  e2e::Process executor_;
  HWND executorWindow_ = nullptr;
};

}  // namespace extext
