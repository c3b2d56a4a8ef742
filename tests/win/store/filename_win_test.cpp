// The data file's name from the real module path and user name, as the programs get them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "store/filename.h"

namespace {

std::string ModulePath() {
  char szModule[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, szModule, MAX_PATH);
  EXPECT_GT(n, 0u);
  EXPECT_LT(n, static_cast<DWORD>(MAX_PATH));
  return szModule;
}

std::string UserName() {
  char szUser[256];
  DWORD size = sizeof(szUser);
  EXPECT_TRUE(GetUserNameA(szUser, &size));
  return szUser;
}

}  // namespace

TEST(FileNameOnWindows, ModuleFolderIsTheExecutablesFolderWithItsBackslash) {
  const std::string module = ModulePath();
  char szFolder[kMaxPathSize];
  ASSERT_EQ(GetModuleFolder(module.c_str(), szFolder, sizeof(szFolder)), 1);
  const std::string folder = szFolder;
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_EQ(module.compare(0, folder.size(), folder), 0);
  EXPECT_EQ(module.substr(folder.size()), "tavrin_wintests.exe");
  // The folder exists as Windows sees it.
  const DWORD attributes = GetFileAttributesA(szFolder);
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(FileNameOnWindows, DataFileIsNamedAfterTheLoggedOnUser) {
  const std::string module = ModulePath();
  const std::string user = UserName();
  ASSERT_FALSE(user.empty());
  char szPath[kMaxPathSize];
  ASSERT_EQ(MakeDataFilePath(module.c_str(), user.c_str(), szPath, sizeof(szPath)), 1);
  const std::string folder = module.substr(0, module.rfind('\\') + 1);
  EXPECT_EQ(std::string(szPath), folder + user + ".tvr");

  // A file of that name can be created where the programs would create it.
  HANDLE h = CreateFileA(szPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << szPath << " error " << GetLastError();
  CloseHandle(h);
  EXPECT_TRUE(DeleteFileA(szPath));
}

TEST(FileNameOnWindows, DeepFoldersLimitTheName) {
  // A folder of 230 characters leaves 24 of the 254 for the user name and its terminator:
  // the real (short) name fits, a 30-character one falls back to "KeyboardShortcuts"; a
  // folder of 250 leaves no room for the whole path within 260.
  const std::string user = UserName();
  ASSERT_LT(user.size(), 23u) << "this test assumes a short user name";
  std::string deep = "C:\\";
  while (deep.size() < 229) deep += "d";
  deep += "\\";
  const std::string module = deep + "tavrexec.exe";
  char szPath[kMaxPathSize];
  ASSERT_EQ(MakeDataFilePath(module.c_str(), user.c_str(), szPath, sizeof(szPath)), 1);
  EXPECT_EQ(std::string(szPath), deep + user + ".tvr");
  ASSERT_EQ(MakeDataFilePath(module.c_str(), "a-user-name-of-thirty-letters!", szPath, sizeof(szPath)), 1);
  EXPECT_EQ(std::string(szPath), deep + "KeyboardShortcuts.tvr");

  std::string deeper = "C:\\";
  while (deeper.size() < 249) deeper += "e";
  deeper += "\\";
  EXPECT_EQ(MakeDataFilePath((deeper + "tavrexec.exe").c_str(), user.c_str(), szPath, sizeof(szPath)), 0);
  EXPECT_STREQ(szPath, "");
}
