/*
 * Checks how the data file's path is made from the module's path and the user name, and how a
 * module's folder is split off. Results go into a buffer whose size the caller passes; 1 means the
 * result fits, 0 that it does not and the buffer holds an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "store/filename.h"

namespace {

TEST(DataFilePath, UserNameOrFallbackBesideTheModule) {
  const std::string folder = "C:\\Tavrin\\";  // 10 characters
  const std::string user250(250, 'u');
  const std::string user243(243, 'v');
  struct Case {
    const char* what;
    std::string module;
    const char* user;  // null: could not be obtained
    std::string expected;
  };
  // The length compared with 244 includes the terminator: 243 + 1 just fits, 250 + 1 does not.
  // Falling back to the fixed name still returns 1.
  const Case cases[] = {
      {"ordinary", "C:\\Program Files\\Tavrin\\tavrexec.exe", "alice", "C:\\Program Files\\Tavrin\\alice.tvr"},
      {"user name unknown", folder + "tavrin.exe", nullptr, folder + "KeyboardShortcuts.tvr"},
      {"empty user name", folder + "tavrin.exe", "", folder + "KeyboardShortcuts.tvr"},
      {"250 characters in a 10-character folder do not fit (251 > 244)", folder + "x.exe", user250.c_str(),
       folder + "KeyboardShortcuts.tvr"},
      {"243 characters in a 10-character folder just fit (244 = 244)", folder + "x.exe", user243.c_str(),
       folder + user243 + ".tvr"},
      {"no backslash: no folder", "tavrin.exe", "bob", "bob.tvr"},
  };
  for (const Case& c : cases) {
    char path[260];
    EXPECT_EQ(MakeDataFilePath(c.module.c_str(), c.user, path, sizeof(path)), 1) << c.what;
    EXPECT_EQ(std::string(path), c.expected) << c.what;
  }
}

TEST(DataFilePath, RefusesWhatDoesNotFitInMaxPath) {
  // A folder of 255 characters leaves no room for "KeyboardShortcuts.tvr" in 260.
  const std::string module = "C:\\" + std::string(251, 'd') + "\\x.exe";
  char path[260] = "garbage";
  // Neither name fits: 255 + 5 + 1 = 261 for "u.tvr" and 255 + 21 + 1 = 277 for the fallback.
  EXPECT_EQ(MakeDataFilePath(module.c_str(), "u", path, sizeof(path)), 0);
  EXPECT_STREQ(path, "");
  // A small buffer is never overrun.
  char small[12];
  EXPECT_EQ(MakeDataFilePath("C:\\T\\x.exe", "someone", small, sizeof(small)), 0);
  EXPECT_STREQ(small, "");
}

TEST(ModuleFolder, KeepsTheLastBackslash) {
  char folder[260];
  ASSERT_EQ(GetModuleFolder("Z:\\tmp\\a b\\tavrswap.exe", folder, sizeof(folder)), 1);
  EXPECT_STREQ(folder, "Z:\\tmp\\a b\\");
  // Without a backslash the folder is empty but the call succeeds; the return value tells this
  // from a refusal.
  ASSERT_EQ(GetModuleFolder("tavrswap.exe", folder, sizeof(folder)), 1);
  EXPECT_STREQ(folder, "");
  char tiny[4];
  EXPECT_EQ(GetModuleFolder("C:\\abc\\x.exe", tiny, sizeof(tiny)), 0);
  EXPECT_STREQ(tiny, "");
}

}  // namespace
