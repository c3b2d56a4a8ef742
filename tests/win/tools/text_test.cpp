// The text operations: one table of cases per operation. Double-byte cases run with code
// page 932, where 0x95 0x5C is one character whose trail byte looks like a backslash.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <set>
#include <string>

#include "actions/tools.h"

namespace {

constexpr UINT kAnsi = CP_ACP;
constexpr UINT kJapanese = 932;
// One double-byte character of code page 932 whose trail byte is 0x5C ('\').
#define DBCS_BACKSLASH_TRAIL "\x95\x5C"

// The files that "exist" for the command-line cases; a trailing backslash marks a folder.
const std::set<std::string>* gs_pFiles = nullptr;
DWORD FakeProbe(LPCSTR lpszPath) {
  if (gs_pFiles == nullptr) return INVALID_FILE_ATTRIBUTES;
  if (gs_pFiles->count(lpszPath)) return FILE_ATTRIBUTE_ARCHIVE;
  if (gs_pFiles->count(std::string(lpszPath) + "\\")) return FILE_ATTRIBUTE_DIRECTORY;
  return INVALID_FILE_ATTRIBUTES;
}
class WithFiles {
 public:
  explicit WithFiles(const std::set<std::string>& files) { gs_pFiles = &files; }
  ~WithFiles() { gs_pFiles = nullptr; }
};

TEST(IsStringFitInBuffer, Cases) {
  struct Case {
    const char* text;
    std::size_t size;
    UINT cp;
    int expected;
  } const cases[] = {
      {"abcde", 6, kAnsi, 1},
      {"abcde", 5, kAnsi, 0},
      {"abcde", 100, kAnsi, 1},
      {"", 1, kAnsi, 1},
      {"", 0, kAnsi, 0},
      {"a", 1, kAnsi, 0},
      // "ab" + one double-byte character: the character crosses the end at size 4.
      {"ab" DBCS_BACKSLASH_TRAIL, 4, kJapanese, 0},
      {"ab" DBCS_BACKSLASH_TRAIL, 5, kJapanese, 1},
      {"ab" DBCS_BACKSLASH_TRAIL, 4, kAnsi, 0},
      // A lead byte right before the terminator counts as one character.
      {"a\x95", 3, kJapanese, 1},
  };
  for (const Case& c : cases) {
    // The text lives in a buffer of exactly `size` bytes, so a read past it would be
    // outside the array (and found by the test of the last byte).
    std::string buffer(c.text, std::strlen(c.text) + 1);
    EXPECT_EQ(c.expected, IsStringFitInBuffer(buffer.c_str(), c.size, c.cp))
        << "text \"" << c.text << "\" size " << c.size << " cp " << c.cp;
  }
}

TEST(TrimString, Cases) {
  struct Case {
    const char* text;
    std::size_t size;  // 0: the text's own size
    int expected;
    const char* result;
  } const cases[] = {
      {"\t a b ", 0, 1, "a b"},
      {" \t \t ", 0, 1, ""},
      {"", 0, 1, ""},
      {"plain", 0, 1, "plain"},
      {"  x\ty\t\t", 0, 1, "x\ty"},
      {"\r\n keep \r\n", 0, 1, "\r\n keep \r\n"},  // only spaces and tabs are blanks
      {"  too long  ", 5, 0, "  too long  "},        // refused, unchanged
  };
  for (const Case& c : cases) {
    char buffer[64] = {};
    std::memcpy(buffer, c.text, std::strlen(c.text) + 1);
    const std::size_t size = c.size ? c.size : std::strlen(c.text) + 1;
    EXPECT_EQ(c.expected, TrimString(buffer, size)) << '"' << c.text << '"';
    EXPECT_STREQ(c.result, buffer) << '"' << c.text << '"';
  }
}

TEST(RemoveFileName, Cases) {
  struct Case {
    const char* path;
    UINT cp;
    const char* result;
  } const cases[] = {
      {"C:\\Tools\\edit.exe", kAnsi, "C:\\Tools\\"},
      {"C:\\Tools\\", kAnsi, "C:\\Tools\\"},
      {"C:\\edit.exe", kAnsi, "C:\\"},
      {"\\\\server\\share\\x.exe", kAnsi, "\\\\server\\share\\"},
      // No folder part at all: nothing remains.
      {"edit.exe", kAnsi, ""},
      {"", kAnsi, ""},
      // The trail byte is no backslash when the code page says it is part of a character.
      {"C:\\dir\\" DBCS_BACKSLASH_TRAIL "x.exe", kJapanese, "C:\\dir\\"},
      {"C:\\dir\\" DBCS_BACKSLASH_TRAIL "x.exe", kAnsi, "C:\\dir\\" DBCS_BACKSLASH_TRAIL},
  };
  for (const Case& c : cases) {
    char buffer[MAX_PATH] = {};
    std::memcpy(buffer, c.path, std::strlen(c.path) + 1);
    EXPECT_EQ(1, RemoveFileName(buffer, c.cp));
    EXPECT_STREQ(c.result, buffer) << c.path << " cp " << c.cp;
  }
}

TEST(FindCommandLineArgs, Cases) {
  const std::set<std::string> files = {
      "C:\\Program Files\\Editor\\edit.exe",
      "C:\\Tools\\run.bat",
      "C:\\Tools\\old.com",
      "C:\\Tools\\notes.txt",
      "C:\\Tools\\bare.exe",
      "C:\\Tools\\folder.exe\\",
      "notepad.exe",
  };
  WithFiles with(files);
  const std::string longName = "C:\\" + std::string(300, 'a');
  const std::string longLine = longName + " -x";
  struct Case {
    const char* commandLine;
    const char* arguments;  // null: none
  } const cases[] = {
      {"\"C:\\My Tools\\prog.exe\" -x", "-x"},
      {"\"C:\\My Tools\\prog.exe\"", nullptr},
      {"\"C:\\My Tools\\prog.exe\"-x", nullptr},  // no space behind the closing quote
      {"\"C:\\My Tools\\prog.exe -x", nullptr},   // no closing quote
      {"\"\" -x", "-x"},
      {"notepad", nullptr},
      {"notepad -n", "-n"},                        // found as notepad.exe
      {"C:\\Program Files\\Editor\\edit.exe -n", "-n"},
      {"C:\\Program Files\\Editor\\edit -n file", "-n file"},  // found with ".exe" added
      {"C:\\Program Files\\Other\\edit.exe -n", nullptr},    // nothing exists
      {"C:\\Tools\\run.bat a b", "a b"},
      {"C:\\Tools\\run a b", "a b"},
      {"C:\\Tools\\old a", "a"},
      {"C:\\Tools\\notes.txt x", nullptr},  // only programs split a command line
      {"C:\\Tools\\folder.exe x", nullptr}, // a folder named like a program is none
      {"C:\\Tools\\bare.exe", nullptr},
      {"C:\\Tools\\bare.exe ", ""},
      {"", nullptr},
      {longLine.c_str(), nullptr},          // a location longer than any path
  };
  for (const Case& c : cases) {
    LPCSTR result = FindCommandLineArgs(c.commandLine, FakeProbe);
    if (c.arguments == nullptr) {
      EXPECT_EQ(nullptr, result) << c.commandLine;
    } else {
      ASSERT_NE(nullptr, result) << c.commandLine;
      EXPECT_STREQ(c.arguments, result) << c.commandLine;
      // The result points into the command line itself.
      EXPECT_GE(result, c.commandLine);
      EXPECT_LE(result, c.commandLine + std::strlen(c.commandLine));
    }
  }
}

TEST(FindCommandLineArgs, RealFilesRelativeToCurrentFolder) {
  char szFolder[MAX_PATH];
  ASSERT_NE(0u, GetTempPathA(MAX_PATH, szFolder));
  char szFile[MAX_PATH];
  ASSERT_NE(0u, GetTempFileNameA(szFolder, "tvr", 0, szFile));
  DeleteFileA(szFile);
  std::string program = std::string(szFile) + ".exe";
  HANDLE h = CreateFileA(program.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  CloseHandle(h);
  std::string withArgs = std::string(szFile) + " -q";  // found with ".exe" added
  EXPECT_STREQ("-q", FindCommandLineArgs(withArgs.c_str()));
  DeleteFileA(program.c_str());
  EXPECT_EQ(nullptr, FindCommandLineArgs(withArgs.c_str()));
}

TEST(RemoveCommandLineArgs, Cases) {
  const std::set<std::string> files = {"C:\\Tools\\edit.exe"};
  WithFiles with(files);
  struct Case {
    const char* commandLine;
    const char* result;
  } const cases[] = {
      {"\"C:\\My Tools\\prog.exe\" -x", "C:\\My Tools\\prog.exe"},
      {"\"C:\\My Tools\\prog.exe\"", "\"C:\\My Tools\\prog.exe\""},  // no arguments: quotes stay
      {"C:\\Tools\\edit.exe -n x", "C:\\Tools\\edit.exe"},
      {"C:\\Tools\\other.exe -n", "C:\\Tools\\other.exe -n"},
  };
  for (const Case& c : cases) {
    char buffer[MAX_PATH] = {};
    std::memcpy(buffer, c.commandLine, std::strlen(c.commandLine) + 1);
    RemoveCommandLineArgs(buffer, FakeProbe);
    EXPECT_STREQ(c.result, buffer) << c.commandLine;
  }
}

TEST(SetQuotesIfNeeded, Cases) {
  struct Case {
    const char* path;
    std::size_t size;  // 0: MAX_PATH
    int expected;
    const char* result;
  } const cases[] = {
      {"C:\\Tools\\edit.exe", 0, 1, "C:\\Tools\\edit.exe"},
      {"C:\\Program Files\\edit.exe", 0, 1, "\"C:\\Program Files\\edit.exe\""},
      {"\"C:\\a b\"", 0, 1, "\"\"C:\\a b\"\""},  // quoted again
      {"a b", 6, 1, "\"a b\""},                  // exactly fits: 3 + 2 + terminator
      {"a b", 5, 0, "a b"},                      // refused, unchanged
      {"a b c", 3, 0, "a b c"},                  // the text itself does not fit the size
      {"", 0, 1, ""},
  };
  for (const Case& c : cases) {
    char buffer[MAX_PATH] = {};
    std::memcpy(buffer, c.path, std::strlen(c.path) + 1);
    EXPECT_EQ(c.expected, SetQuotesIfNeeded(buffer, c.size ? c.size : sizeof buffer)) << c.path;
    EXPECT_STREQ(c.result, buffer) << c.path;
  }
}

TEST(RemoveQuotes, Cases) {
  struct Case {
    const char* text;
    const char* result;
  } const cases[] = {
      {"\"C:\\My Tools\\prog.exe\" -x", "C:\\My Tools\\prog.exe"},
      {"\"C:\\My Tools\\prog.exe\"", "C:\\My Tools\\prog.exe"},
      {"C:\\Tools\\edit.exe", "C:\\Tools\\edit.exe"},
      {"\"unclosed", "\"unclosed"},
      {"no \"opening\"", "no \"opening\""},
      {"\"\"", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    char buffer[MAX_PATH] = {};
    std::memcpy(buffer, c.text, std::strlen(c.text) + 1);
    RemoveQuotes(buffer);
    EXPECT_STREQ(c.result, buffer) << c.text;
  }
}

TEST(DetachFileNameFromPath, Cases) {
  const std::set<std::string> files = {"C:\\Tools\\edit.exe"};
  WithFiles with(files);
  const std::string longPath = "C:\\" + std::string(400, 'b') + ".exe";
  const std::string longName = "B" + std::string(62, 'b');
  struct Case {
    const char* path;
    std::size_t nameSize;
    UINT cp;
    const char* name;
  } const cases[] = {
      {"C:\\Tools\\MYTOOL.EXE", 64, kAnsi, "Mytool"},
      {"C:\\My Documents\\Letter to Bob.doc", 64, kAnsi, "Letter to bob"},
      {"C:\\Windows\\", 64, kAnsi, "Windows"},
      {"\"C:\\My Tools\\prog\"", 64, kAnsi, "Prog\""},  // quotes go only with arguments
      {"\"C:\\My Tools\\prog.exe\" -x", 64, kAnsi, "Prog"},
      {"C:\\Tools\\edit.exe -n", 64, kAnsi, "Edit"},
      {"C:\\a.b\\file", 64, kAnsi, "File"},  // a dot in a folder is no extension
      {"archive.tar.gz", 64, kAnsi, "Archive.tar"},
      {"C:\\Tools\\MYTOOL.EXE", 4, kAnsi, "Myt"},  // cut to the name's buffer
      {"", 64, kAnsi, ""},
      {longPath.c_str(), 64, kAnsi, longName.c_str()},  // cut to a path buffer, then to the name's
      {"C:\\dir\\" DBCS_BACKSLASH_TRAIL ".txt", 64, kJapanese, DBCS_BACKSLASH_TRAIL},
  };
  for (const Case& c : cases) {
    char name[64];
    std::memset(name, 'X', sizeof name);
    EXPECT_EQ(name, DetachFileNameFromPath(name, c.nameSize, c.path, FakeProbe, c.cp));
    EXPECT_STREQ(c.name, name) << c.path;
    // Nothing written behind the given size.
    if (c.nameSize < sizeof name) {
      EXPECT_EQ('X', name[c.nameSize]) << c.path;
    }
  }
}

}  // namespace
