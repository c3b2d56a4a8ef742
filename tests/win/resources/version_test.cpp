// Every shipped program carries the product's version resource, and the two GUI programs the
// common-controls v6 manifest, read back the way Explorer's Properties and the loader do.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "resources/version.h"

namespace {

struct ProgramCase {
  const char* file;
  const char* description;
  bool hasManifest;
  bool perMonitorDpi;  // the executor, which moves other programs' windows between monitors
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ProgramCase; a failing case then shows its file name instead of raw bytes.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.file; }

const ProgramCase kPrograms[] = {
    {"tavrswap.exe", "Tavrin Update Swapper", false, false},
    {"tavrtool.exe", "Tavrin Data File Tool", false, false},
    {"tavrexec.exe", "Tavrin Keyboard Shortcuts", true, true},
    {"tavrin.exe", "Tavrin Settings", true, false},
};

std::string ProductPath(const char* file) {
  char szModule[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, szModule, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::string path(szModule, n);
  // Keeps the trailing backslash, since the relative part is appended without one.
  path.resize(path.rfind('\\') + 1);
  return path + "..\\bin\\" + file;
}

// A text of the US English / Windows-1252 block, as Explorer shows it.
std::string VersionText(const std::vector<char>& block, const char* name) {
  const std::string query = std::string("\\StringFileInfo\\040904E4\\") + name;
  char* value = nullptr;
  UINT length = 0;
  // The value points into the block, so the text is copied out on return. An absent name yields a
  // marker that makes the caller's comparison fail readably.
  if (!VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || value == nullptr) {
    return "<missing>";
  }
  // The length counts the terminating null: "Tavrin" reports 7 and 6 characters are kept. The zero
  // check stops the unsigned subtraction from wrapping.
  return std::string(value, length > 0 ? length - 1 : 0);
}

class Program : public testing::TestWithParam<ProgramCase> {};

TEST_P(Program, CarriesTheProductVersion) {
  const ProgramCase& c = GetParam();
  const std::string path = ProductPath(c.file);
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << c.file << " is not built yet";

  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  ASSERT_GT(size, 0u) << c.file << " has no version resource";
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));

  // Points into the block as well, so the block must outlive every use of it.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedLength));
  ASSERT_EQ(fixedLength, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // The high word is the major number and the low word the minor: 0x00020005 would read as 2 and
  // 5.
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), TAVRIN_VERSION_MAJOR);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), TAVRIN_VERSION_MINOR);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  EXPECT_EQ(VersionText(block, "ProductName"), "Tavrin");
  // These texts are literals, not built from the version macros, so a version change must be made
  // here too.
  EXPECT_EQ(VersionText(block, "ProductVersion"), "1.01");
  EXPECT_EQ(VersionText(block, "FileVersion"), "1.01");
  EXPECT_EQ(VersionText(block, "CompanyName"), "Brellic");
  EXPECT_EQ(VersionText(block, "OriginalFilename"), c.file);
  EXPECT_EQ(VersionText(block, "FileDescription"), c.description);
}

TEST_P(Program, GuiProgramsAskForCommonControlsSix) {
  const ProgramCase& c = GetParam();
  const std::string path = ProductPath(c.file);
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << c.file << " is not built yet";

  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << GetLastError();
  // Id 1 (CREATEPROCESS_MANIFEST_RESOURCE_ID): the manifest the loader applies to the process.
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  if (!c.hasManifest) {
    FreeLibrary(module);
    return;
  }
  ASSERT_NE(resource, nullptr) << c.file << " has no RT_MANIFEST 1";
  const DWORD size = SizeofResource(module, resource);
  HGLOBAL loaded = LoadResource(module, resource);
  ASSERT_NE(loaded, nullptr);
  const std::string manifest(static_cast<const char*>(LockResource(loaded)), size);
  FreeLibrary(module);
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(manifest.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos);
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  if (c.perMonitorDpi) {
    // Per-monitor (v2) DPI awareness, with the forms that Windows 8.1 and Windows 10 before
    // 1703 read, and system awareness for older Windows.
    EXPECT_NE(manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>"),
              std::string::npos);
    EXPECT_NE(manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, "
                            "PerMonitor</dpiAwareness>"),
              std::string::npos);
    return;
  }
  // System DPI awareness, in the form every Windows since Vista reads and in the newer one.
  EXPECT_NE(manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
            std::string::npos);
  EXPECT_NE(manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">system</dpiAwareness>"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Shipped, Program, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<ProgramCase>& param) {
                           std::string name = param.param.file;
                           // Test names may not contain a dot, so "tavrin.exe" becomes "tavrin";
                           // the stems must stay unique.
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
