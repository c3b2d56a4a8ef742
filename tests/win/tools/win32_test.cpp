// The Win32 helpers against the real system: icons from this program's resources and from
// files, file types registered in HKEY_CLASSES_ROOT of the test prefix, shell links written
// for the test, and edit boxes in windows of the test's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <prsht.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstring>
#include <string>
#include <vector>

#include "actions/tools.h"

namespace {

// The result ends with the backslash, so callers append a file name directly. Without any
// backslash, npos + 1 is 0 and the result is empty.
std::string ModuleFolder() {
  char szPath[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, szPath, MAX_PATH);
  std::string path(szPath);
  return path.substr(0, path.rfind('\\') + 1);
}

std::string ModulePath() {
  char szPath[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, szPath, MAX_PATH);
  return szPath;
}

// Expected paths with variables are expanded at run time, because the Windows folder is not the
// same on every system.
std::string Expanded(const char* text) {
  char sz[MAX_PATH] = {};
  ExpandEnvironmentStringsA(text, sz, MAX_PATH);
  return sz;
}

// Width and the colour pixels of an icon, to tell icons apart.
struct IconPicture {
  // Stays 0 for a handle that is no icon, so such a picture never equals that of a loaded icon.
  LONG width = 0;
  std::vector<std::uint32_t> pixels;
  bool operator==(const IconPicture&) const = default;
};
// Copies what the icon looks like and leaves the icon itself to the caller, who still has to
// destroy it. Handles of two loads always differ, so only the pixels can tell whether both show
// the same resource.
IconPicture Picture(HICON hIcon) {
  IconPicture picture;
  ICONINFO info = {};
  if (!GetIconInfo(hIcon, &info)) return picture;
  BITMAP bm = {};
  GetObjectA(info.hbmColor, sizeof bm, &bm);
  picture.width = bm.bmWidth;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = bm.bmWidth;
  // A positive height gives the rows bottom-up. That does no harm, because both sides of a
  // comparison are read the same way.
  bi.bmiHeader.biHeight = bm.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  // At 32 bits a pixel fills one array element and rows need no padding, so a 32 by 32 icon takes
  // exactly 1024 elements.
  bi.bmiHeader.biBitCount = 32;
  picture.pixels.resize(static_cast<std::size_t>(bm.bmWidth) * static_cast<std::size_t>(bm.bmHeight));
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(bm.bmHeight), picture.pixels.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  // Drops the top byte, which is not part of the colour, so that only red, green and blue are
  // compared.
  for (auto& p : picture.pixels) p &= 0xFFFFFFu;
  // GetIconInfo creates new bitmaps for each call; without these deletes every picture would leak
  // two.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return picture;
}
IconPicture OwnIcon(int id, int size) {
  // Loaded without LR_SHARED, so the icon belongs to this function and is destroyed once its
  // picture is taken.
  HICON h = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
  IconPicture p = Picture(h);
  DestroyIcon(h);
  return p;
}

TEST(LoadItemIcon, Cases) {
  const std::string self = ModulePath();
  struct Case {
    const char* name;
    int index;
    const char* file;
    int expectedOwnId;  // 0: an icon from the file, not one of ours
  } const cases[] = {
      {"own resource 136", -136, "", 136},
      {"own resource, null file", -136, nullptr, 136},
      {"own resource 101", -101, "", 101},
      {"missing own resource", -999, "", 101},
      {"missing file", 0, "C:\\no\\such\\file.ico", 101},
      {"file without that icon", 5, self.c_str(), 101},
      {"file by resource id", -136, self.c_str(), 136},
      {"file by position", 0, self.c_str(), 101},  // the first icon of this program is 101
      {"empty file, index 0", 0, "", 101},
      {"shell library", 3, "shell32.dll", 0},
  };
  const IconPicture red32 = OwnIcon(101, 32), red16 = OwnIcon(101, 16);
  const IconPicture blue32 = OwnIcon(136, 32), blue16 = OwnIcon(136, 16);
  // The checks below mean something only if the reference icons loaded in both sizes and the two
  // resources look different.
  ASSERT_EQ(32, red32.width);
  ASSERT_EQ(16, red16.width);
  ASSERT_NE(red32, blue32);
  for (const Case& c : cases) {
    // Starts from values that are neither null nor icons. If the function left one untouched, it
    // would pass the null check but give a picture of width 0.
    HICON hLarge = reinterpret_cast<HICON>(1), hSmall = reinterpret_cast<HICON>(1);
    // The result is 1 even when the icon asked for is missing; the fallback to icon 101 shows only
    // in the pixels.
    EXPECT_EQ(1, LoadItemIcon(c.index, c.file, &hLarge, &hSmall)) << c.name;
    ASSERT_NE(nullptr, hLarge) << c.name;
    ASSERT_NE(nullptr, hSmall) << c.name;
    const IconPicture large = Picture(hLarge), small = Picture(hSmall);
    EXPECT_EQ(32, large.width) << c.name;
    EXPECT_EQ(16, small.width) << c.name;
    if (c.expectedOwnId == 101) {
      EXPECT_EQ(red32, large) << c.name;
      EXPECT_EQ(red16, small) << c.name;
    } else if (c.expectedOwnId == 136) {
      EXPECT_EQ(blue32, large) << c.name;
      EXPECT_EQ(blue16, small) << c.name;
    } else {
      EXPECT_NE(red32, large) << c.name;
    }
    // The caller owns both icons.
    DestroyIcon(hLarge);
    DestroyIcon(hSmall);
  }
}

TEST(LoadItemIcon, OnlyRequestedSizes) {
  HICON hSmall = nullptr;
  // A null pointer means that this size is not wanted; the other one must still be delivered.
  EXPECT_EQ(1, LoadItemIcon(-136, "", nullptr, &hSmall));
  ASSERT_NE(nullptr, hSmall);
  EXPECT_EQ(16, Picture(hSmall).width);
  DestroyIcon(hSmall);
  HICON hLarge = nullptr;
  // The fallback to the default icon works for a single size as well.
  EXPECT_EQ(1, LoadItemIcon(0, "C:\\missing.ico", &hLarge, nullptr));
  ASSERT_NE(nullptr, hLarge);
  EXPECT_EQ(32, Picture(hLarge).width);
  DestroyIcon(hLarge);
}

// File types of the test, registered in HKEY_CLASSES_ROOT of the throwaway prefix.
class AssociatedIcon : public ::testing::Test {
 protected:
  // Each type takes two steps, as in the shell's own registrations: the extension's default value
  // names a class, and the class's DefaultIcon key holds the icon. The values cover a plain path,
  // a quoted one, one with a variable, one without an index, and "%1", which stands for the
  // document itself.
  void SetUp() override {
    Register(".tavrtxt", "TavrinTest.Text", "C:\\WINDOWS\\system32\\shell32.dll,-152");
    Register(".tavrexe", "TavrinTest.Program", "%1");
    Register(".tavrnocomma", "TavrinTest.NoComma", "C:\\icons\\plain.ico");
    Register(".tavrnocommaquoted", "TavrinTest.NoCommaQuoted", "\"C:\\Program Files\\App\\app.ico\"");
    Register(".tavrquoted", "TavrinTest.Quoted", "\"C:\\Program Files\\App\\app.exe\",2");
    Register(".tavrenv", "TavrinTest.Env", "%SystemRoot%\\system32\\shell32.dll,-152");
    std::string quotedSelf = ModulePath();
    quotedSelf.insert(quotedSelf.begin(), '"');
    quotedSelf.append("\",-136");
    Register(".tavrselfquoted", "TavrinTest.SelfQuoted", quotedSelf.c_str());
    // The class exists but has no DefaultIcon key, while the next extension exists but names no
    // class. Both must end at the default icon.
    Register(".tavrempty", "TavrinTest.Empty", nullptr);
    SetValue(".tavrnoclass", nullptr);
  }
  void TearDown() override {
    // RegDeleteKeyA refuses a key that still has subkeys, so each DefaultIcon comes before its
    // class. A type added in SetUp needs its keys here in the same order.
    for (const char* key : {"TavrinTest.Text\\DefaultIcon", "TavrinTest.Program\\DefaultIcon",
                            "TavrinTest.NoComma\\DefaultIcon", "TavrinTest.NoCommaQuoted\\DefaultIcon",
                            "TavrinTest.NoCommaQuoted", ".tavrnocommaquoted", "TavrinTest.Quoted\\DefaultIcon", "TavrinTest.Env\\DefaultIcon",
                            "TavrinTest.SelfQuoted\\DefaultIcon", "TavrinTest.Env", "TavrinTest.SelfQuoted", "TavrinTest.Text",
                            "TavrinTest.Program", "TavrinTest.NoComma", "TavrinTest.Quoted", "TavrinTest.Empty",
                            ".tavrtxt", ".tavrexe", ".tavrnocomma", ".tavrquoted", ".tavrempty", ".tavrnoclass",
                            ".tavrenv", ".tavrselfquoted"}) {
      RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
    }
  }
  static void SetValue(const char* key, const char* value) {
    HKEY h = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr));
    if (value) {
      // The null name sets the key's default value, and the length includes the terminator. The
      // type is REG_SZ even for the value with %SystemRoot%, so nothing in the registry marks it
      // as one to expand.
      RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>(std::strlen(value) + 1));
    }
    RegCloseKey(h);
  }
  static void Register(const char* extension, const char* className, const char* icon) {
    SetValue(extension, className);
    if (icon) {
      // Creating the subkey creates the class key on the way, so the class needs no call of its
      // own here.
      SetValue((std::string(className) + "\\DefaultIcon").c_str(), icon);
    } else {
      SetValue(className, nullptr);
    }
  }
};

TEST_F(AssociatedIcon, Cases) {
  const std::string self = ModulePath();              // holds icons
  const std::string recorder = ModuleFolder() + "recorder.exe";  // a program without icons
  // The recorder program may not have been built; its case is then left out and the others still
  // run.
  const bool haveRecorder = GetFileAttributesA(recorder.c_str()) != INVALID_FILE_ATTRIBUTES;
  // Replaces the four characters ".exe" with the registered extension. The copy keeps the icons,
  // so "%1" leads to a file that has some.
  const std::string selfTyped = self.substr(0, self.size() - 4) + ".tavrexe";
  CopyFileA(self.c_str(), selfTyped.c_str(), FALSE);
  const std::string recorderTyped = ModuleFolder() + "recorder_copy.tavrexe";
  if (haveRecorder) CopyFileA(recorder.c_str(), recorderTyped.c_str(), FALSE);

  struct Case {
    std::string path;
    std::string iconFile;
    int index;
  };
  std::vector<Case> cases = {
      {"C:\\docs\\letter.tavrtxt", "C:\\WINDOWS\\system32\\shell32.dll", -152},
      {"C:\\docs\\LETTER.TAVRTXT", "C:\\WINDOWS\\system32\\shell32.dll", -152},
      {selfTyped, selfTyped, 0},  // "%1" and the file has icons: the file itself
      {"C:\\docs\\README", "shell32.dll", 0},
      {"C:\\docs\\file.unknownext", "shell32.dll", 0},
      // Without ",index" the whole value is the icon file, and its first icon the one.
      {"C:\\docs\\plain.tavrnocomma", "C:\\icons\\plain.ico", 0},
      {"C:\\docs\\x.tavrnocommaquoted", "C:\\Program Files\\App\\app.ico", 0},
      // Registered icon files may be quoted, and Windows writes its own with environment
      // variables: the icon file is one that the icon extraction can open.
      {"C:\\docs\\x.tavrquoted", "C:\\Program Files\\App\\app.exe", 2},
      {"C:\\docs\\x.tavrenv", Expanded("%SystemRoot%\\system32\\shell32.dll"), -152},
      {"C:\\docs\\x.tavrselfquoted", self, -136},
      {"C:\\docs\\x.tavrempty", "shell32.dll", 0},
      {"C:\\docs\\x.tavrnoclass", "shell32.dll", 0},
      {"C:\\docs\\missing.tavrexe", "shell32.dll", 0},  // "%1" of nothing
  };
  // A file that exists but holds no icons gives index 2 of shell32.dll, unlike a missing file of
  // the same type, which gives index 0.
  if (haveRecorder) cases.push_back({recorderTyped, "shell32.dll", 2});  // a program without icons
  for (const Case& c : cases) {
    char szIconFile[MAX_PATH];
    // The filler and the odd index match no expected result, so an output that was not written, or
    // a name without its terminator, shows up.
    std::memset(szIconFile, 'X', sizeof szIconFile);
    int index = 12345;
    GetAssociatedIconInfo(c.path.c_str(), szIconFile, &index);
    EXPECT_STREQ(c.iconFile.c_str(), szIconFile) << c.path;
    EXPECT_EQ(c.index, index) << c.path;
  }
  // What the settings program then shows for such a file: the type's own icon, not the
  // default one.
  char szIconFile[MAX_PATH];
  int index = 0;
  // Passes the first function's output straight to the second. Quotes left around the path would
  // make the load fall back to icon 101, and the picture would differ from 136.
  GetAssociatedIconInfo("C:\\docs\\x.tavrselfquoted", szIconFile, &index);
  HICON hLarge = nullptr;
  EXPECT_EQ(1, LoadItemIcon(index, szIconFile, &hLarge, nullptr));
  EXPECT_EQ(OwnIcon(136, 32), Picture(hLarge));
  DestroyIcon(hLarge);
  // The checks since the copies were made are all EXPECTs, which do not end the test, so a failed
  // case does not leave the copies behind.
  DeleteFileA(selfTyped.c_str());
  if (haveRecorder) DeleteFileA(recorderTyped.c_str());
}

// Shell links written by the test with the system's ShellLink object.
class ShellLinks : public ::testing::Test {
 protected:
  // COM must be initialised on this thread before a shell link object can be created, and TearDown
  // balances the call.
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
  // Fills a link object and saves it through the IPersistFile interface of that same object. Null
  // arguments or a null folder leave that part of the link unset, which is how the bare link is
  // made.
  static bool WriteLink(const std::string& linkPath, const std::string& target, const char* args, const char* dir) {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link)))) {
      return false;
    }
    link->SetPath(target.c_str());
    if (args) link->SetArguments(args);
    if (dir) link->SetWorkingDirectory(dir);
    link->SetShowCmd(SW_SHOWNORMAL);
    IPersistFile* file = nullptr;
    bool ok = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    if (ok) {
      WCHAR wsz[MAX_PATH];
      // Save takes a wide path only. The length of -1 converts the terminator as well.
      MultiByteToWideChar(CP_ACP, 0, linkPath.c_str(), -1, wsz, MAX_PATH);
      ok = SUCCEEDED(file->Save(wsz, TRUE));
      file->Release();
    }
    // Reached whether or not saving worked, so the link object is released either way.
    link->Release();
    return ok;
  }
};

TEST_F(ShellLinks, Cases) {
  const std::string folder = ModuleFolder();
  const std::string target = ModulePath();
  const std::string withAll = folder + "tools_test_all.lnk";
  const std::string bare = folder + "tools_test_bare.lnk";
  // The working folder goes in without its trailing backslash, and the case below expects it back
  // in just that form.
  ASSERT_TRUE(WriteLink(withAll, target, "-a \"b c\"", folder.substr(0, folder.size() - 1).c_str()));
  ASSERT_TRUE(WriteLink(bare, target, nullptr, nullptr));

  struct Case {
    std::string link;
    bool readable;
    const char* arguments;
    std::string workingFolder;
  } const cases[] = {
      {withAll, true, "-a \"b c\"", folder.substr(0, folder.size() - 1)},
      {bare, true, "", ""},
      {folder + "no_such_link.lnk", false, "unchanged", "unchanged"},
  };
  for (const Case& c : cases) {
    char szPath[MAX_PATH] = {};
    std::memcpy(szPath, c.link.c_str(), c.link.size() + 1);
    // The start text separates two outcomes: a readable link without arguments must overwrite it
    // with an empty string, while a missing link must leave it alone.
    char szArgs[1024] = "unchanged";
    char szFolder[MAX_PATH] = "unchanged";
    int show = -1;
    // The result is 1 for the missing link too, so a caller can tell only from the path, which
    // then still names the link.
    EXPECT_EQ(1, ResolveIt(nullptr, szPath, szArgs, szFolder, &show)) << c.link;
    if (c.readable) {
      // Compared without regard to case, as Windows paths may come back in another case than they
      // were stored.
      EXPECT_EQ(0, lstrcmpiA(target.c_str(), szPath)) << c.link << " gave " << szPath;
      // Wine reports 1 whatever the link holds; this link holds 1 anyway.
      EXPECT_EQ(SW_SHOWNORMAL, show) << c.link;
    } else {
      EXPECT_STREQ(c.link.c_str(), szPath) << "the path stays the link's own";
      EXPECT_EQ(-1, show);
    }
    EXPECT_STREQ(c.arguments, szArgs) << c.link;
    EXPECT_STREQ(c.workingFolder.c_str(), szFolder) << c.link;
  }
  // Only the path asked for.
  char szPath[MAX_PATH] = {};
  std::memcpy(szPath, withAll.c_str(), withAll.size() + 1);
  // Null outputs are allowed and skipped; the path buffer is both input and output.
  EXPECT_EQ(1, ResolveIt(nullptr, szPath, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, lstrcmpiA(target.c_str(), szPath));
  DeleteFileA(withAll.c_str());
  DeleteFileA(bare.c_str());
}

TEST_F(ShellLinks, LinkToSomethingThatIsNoFileKeepsTheLinksPath) {
  // A link to "My Computer": the shell has no file path to give for it.
  LPITEMIDLIST pidl = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &pidl)));
  IShellLinkA* link = nullptr;
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                         reinterpret_cast<void**>(&link))));
  // The target is set as an item list, since this folder has no path that SetPath could take.
  link->SetIDList(pidl);
  link->SetArguments("-x");
  // SHGetSpecialFolderLocation leaves freeing the list to its caller.
  CoTaskMemFree(pidl);
  IPersistFile* file = nullptr;
  ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
  const std::string linkPath = ModuleFolder() + "tools_test_computer.lnk";
  WCHAR wsz[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, linkPath.c_str(), -1, wsz, MAX_PATH);
  ASSERT_TRUE(SUCCEEDED(file->Save(wsz, TRUE)));
  file->Release();
  link->Release();

  char szPath[MAX_PATH] = {};
  std::memcpy(szPath, linkPath.c_str(), linkPath.size() + 1);
  char szArgs[1024] = {};
  // Having no path is not a failure: the buffer keeps the link's own path, and the arguments are
  // still read from the link.
  EXPECT_EQ(1, ResolveIt(nullptr, szPath, szArgs, nullptr, nullptr));
  EXPECT_STREQ(linkPath.c_str(), szPath);
  EXPECT_STREQ("-x", szArgs);
  DeleteFileA(linkPath.c_str());
}

// A stand-in wizard: records the buttons a page asks for. The page is a child of it and
// holds the edit box, as a property sheet page would.
constexpr int kEditId = 1001;
// No combination of button flags used here equals -1, so it means that no request has arrived.
LPARAM gs_lastButtons = -1;
LRESULT CALLBACK FakeWizardProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == PSM_SETWIZBUTTONS) {
    // The button flags travel in lParam.
    gs_lastButtons = lParam;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class EditBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FakeWizardProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TavrinToolsTestWizard";
    // Runs before each test. Once the class is registered in this process, a further attempt fails
    // harmlessly and the windows use the existing class, so the result is not checked.
    RegisterClassA(&wc);
    wizard_ = CreateWindowExA(0, wc.lpszClassName, "wizard", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                              nullptr, wc.hInstance, nullptr);
    // The page is the wizard's child because the function under test gets only the page, and its
    // button request has to arrive at the window above.
    page_ = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 300, 200, wizard_, nullptr, wc.hInstance, nullptr);
    // For a child window the menu argument carries the control's id, by which the tests name the
    // edit box.
    edit_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 200, 20, page_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), wc.hInstance, nullptr);
    // A limit of 0 does not forbid text; it sets the largest length the control supports.
    SendMessageA(edit_, EM_SETLIMITTEXT, 0, 0);
  }
  // Destroying the wizard destroys the page and the edit box with it.
  void TearDown() override { DestroyWindow(wizard_); }
  HWND wizard_ = nullptr, page_ = nullptr, edit_ = nullptr;
};

TEST_F(EditBoxes, AllocBufferAndGetTrimmedCtrlText) {
  // 5003 characters, far beyond a path buffer, so a fixed-size buffer in the function would show
  // as cut text.
  const std::string longText = "  " + std::string(5000, 'z') + "\t";
  struct Case {
    std::string text;
    std::string trimmed;
  } const cases[] = {
      {"  hello \t", "hello"},
      {"", ""},
      {" \t ", ""},
      {"a b", "a b"},
      {longText, std::string(5000, 'z')},
  };
  for (const Case& c : cases) {
    SetWindowTextA(edit_, c.text.c_str());
    LPSTR lpszText = nullptr;
    const int result = AllocBufferAndGetTrimmedCtrlText(page_, kEditId, &lpszText);
    ASSERT_NE(nullptr, lpszText);
    EXPECT_STREQ(c.trimmed.c_str(), lpszText);
    // The result counts the terminator of the trimmed text. For "  hello \t" it is 6, while the
    // block holds 10 bytes: 9 characters as typed and the terminator.
    EXPECT_EQ(static_cast<int>(c.trimmed.size()) + 1, result);
    // The block keeps the size it was allocated with: the text's length plus 1.
    EXPECT_EQ(c.text.size() + 1, HeapSize(GetProcessHeap(), 0, lpszText));
    // The block comes from the process heap and belongs to the caller.
    HeapFree(GetProcessHeap(), 0, lpszText);
  }
}

TEST_F(EditBoxes, CheckEditboxAndSetWizButtons) {
  struct Case {
    const char* text;
    BOOL trim;
    LPARAM buttons;
  } const cases[] = {
      {"C:\\Tools", TRUE, PSWIZB_BACK | PSWIZB_NEXT},
      {"", TRUE, PSWIZB_BACK},
      {"", FALSE, PSWIZB_BACK},
      {" \t ", TRUE, PSWIZB_BACK},
      {" \t ", FALSE, PSWIZB_BACK | PSWIZB_NEXT},
      {" x ", TRUE, PSWIZB_BACK | PSWIZB_NEXT},
  };
  for (const Case& c : cases) {
    SetWindowTextA(edit_, c.text);
    // Reset for each case, since neighbouring cases expect the same buttons and an old value could
    // pass for a new one.
    gs_lastButtons = -1;
    EXPECT_EQ(1, CheckEditboxAndSetWizButtons(page_, kEditId, c.trim));
    // No message loop runs here, so the request must have reached the wizard before the function
    // returned. Three blanks count as empty only with trimming: Back alone with TRUE, Back and
    // Next with FALSE.
    EXPECT_EQ(c.buttons, gs_lastButtons) << '"' << c.text << "\" trim " << c.trim;
  }
}

}  // namespace
