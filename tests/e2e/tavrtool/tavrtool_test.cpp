// The shipped tavrtool.exe run for real in a folder of its own: its exit statuses, dump
// through a console redirection and build back to the same bytes, and a refused build
// that leaves the file it would have replaced as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"

namespace {

constexpr char kTool[] = "tavrtool.exe";
constexpr char kSample[] = "Sample.dat";

std::string Folder(const char* name) {
  const std::string folder = e2e::MakeFreshFolder(name);
  EXPECT_TRUE(e2e::CopyProductFiles({kTool, kSample}, folder));
  return folder;
}

// tavrtool.exe with `arguments`, run in `folder`; its exit status, -1 when it did not run.
long Tool(const std::string& folder, const std::string& arguments) {
  return e2e::RunToExit(folder + kTool, arguments, folder);
}

// The same through cmd.exe, for a redirection of its standard output into a file.
long ToolThroughShell(const std::string& folder, const std::string& commandLine) {
  char system[MAX_PATH];
  const UINT length = GetSystemDirectoryA(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return -1;
  return e2e::RunToExit(std::string(system) + "\\cmd.exe", "/c " + std::string(kTool) + " " + commandLine, folder);
}

std::string Read(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(e2e::ReadFileBytes(path, &bytes)) << path;
  return bytes;
}

TEST(TavrtoolExe, ChecksTheShippedSampleAndRefusesDamagedOrMissingFiles) {
  const std::string folder = Folder("tavrtool.Check");
  EXPECT_EQ(Tool(folder, std::string("check ") + kSample), 0);

  const std::string sample = Read(folder + kSample);
  ASSERT_GT(sample.size(), 256u);
  ASSERT_TRUE(e2e::WriteFileBytes(folder + "short.tvr", sample.substr(0, 100)));
  EXPECT_EQ(Tool(folder, "check short.tvr"), 1);
  ASSERT_TRUE(e2e::WriteFileBytes(folder + "cut.tvr", sample.substr(0, sample.size() - 1)));
  EXPECT_EQ(Tool(folder, "check cut.tvr"), 1);

  EXPECT_EQ(Tool(folder, "check missing.tvr"), 2);
  EXPECT_EQ(Tool(folder, "check"), 2);
}

TEST(TavrtoolExe, DumpThenBuildGivesBackTheSampleByteForByte) {
  const std::string folder = Folder("tavrtool.RoundTrip");
  ASSERT_EQ(ToolThroughShell(folder, std::string("dump ") + kSample + " > sample.json"), 0);
  const std::string json = Read(folder + "sample.json");
  EXPECT_NE(json.find("\"records\""), std::string::npos) << json.substr(0, 200);

  // The console's text mode ends the dumped lines with CR LF; build reads them all the same.
  ASSERT_EQ(Tool(folder, "build sample.json rebuilt.tvr"), 0);
  EXPECT_EQ(Read(folder + "rebuilt.tvr"), Read(folder + kSample));
}

TEST(TavrtoolExe, BuildReplacesAFileWholeOrNotAtAll) {
  const std::string folder = Folder("tavrtool.Replace");
  ASSERT_EQ(ToolThroughShell(folder, std::string("dump ") + kSample + " > sample.json"), 0);
  ASSERT_TRUE(e2e::WriteFileBytes(folder + "user.tvr", "an older file"));

  // An existing file is replaced by the complete new one.
  ASSERT_EQ(Tool(folder, "build sample.json user.tvr"), 0);
  const std::string built = Read(folder + "user.tvr");
  EXPECT_EQ(built, Read(folder + kSample));

  // A refused input leaves it as it was, and no temporary file behind.
  ASSERT_TRUE(e2e::WriteFileBytes(folder + "bad.json", R"({"records": [{"name": "x", "type": "NoSuchType"}]})"));
  EXPECT_EQ(Tool(folder, "build bad.json user.tvr"), 1);
  EXPECT_EQ(Read(folder + "user.tvr"), built);
  for (const std::string& name : e2e::ListFiles(folder)) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " was left behind";
  }
}

}  // namespace
