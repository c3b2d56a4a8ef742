// The real tavrin.exe, started from a folder of its own with a data file the test writes, and
// the steps a keyboard user takes in its wizard and property sheet: the pages reached with
// the sheets' own buttons, keys pressed with SendInput, texts and focus read back from the
// windows of the program.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datafile_builder.h"
#include "driver.h"

namespace keyboard_test {

inline constexpr char kMainClass[] = "{FFC8CB49-D1A6-4d68-A72A-AB11E7B723EE}";
inline constexpr char kExecutorName[] = "{2612899F-4366-4206-9560-7AF745F110B0}";
inline constexpr char kSettingsKey[] = "Software\\Brellic\\Tavrin";

// The sheets' own buttons.
inline constexpr int kApplyButton = 0x3021;
inline constexpr int kBackButton = 0x3023;
inline constexpr int kNextButton = 0x3024;
inline constexpr int kFinishButton = 0x3025;

// Controls of the program's own pages.
inline constexpr int kActionTree = 247;
inline constexpr int kCaptureBox = 2001;
inline constexpr int kKeyList = 2010;
inline constexpr int kNameBox = 2012;

// A shortcut of type `typeIndex` (the catalogue's order) with a block its page reads: the
// value 0, or "x" for each text of the type.
TestRecord RecordOfType(int typeIndex, const std::string& name, UINT uModifiers, UINT uKey);

// One shortcut of every type of the catalogue, in its order, each with its own key.
std::vector<TestRecord> RecordsOfEveryType();

// The DPI that programs started from now on get (the user's "LogPixels"), put back as it was
// when the object goes.
class LogPixelsSetting {
 public:
  LogPixelsSetting();
  ~LogPixelsSetting();
  LogPixelsSetting(const LogPixelsSetting&) = delete;
  LogPixelsSetting& operator=(const LogPixelsSetting&) = delete;
  bool Use(int dpi);

 private:
  bool m_bHad = false;
  DWORD m_dwValue = 96;
};

// The window that has the keyboard focus in the thread of `hWnd`.
HWND FocusOf(HWND hWnd);
HWND CurrentPage(HWND hSheet);
// The current page once it is the one with control `id` and shows; or null.
HWND WaitForPageWith(HWND hSheet, int id, DWORD timeoutMs = e2e::kDefaultTimeoutMs);
// Posts a PSBTN_* press (a sent one leaves a modal sheet open under Wine).
void PressButton(HWND hSheet, int psbtn);

// A tree view of another process: children of an item (TVI_ROOT for the top) and texts.
std::vector<HTREEITEM> TreeChildren(HWND hTree, HTREEITEM hParent);
std::string TreeItemText(HWND hTree, HTREEITEM hItem);
// Every leaf under `hParent`, depth first, in the tree's order.
std::vector<HTREEITEM> TreeLeaves(HWND hTree, HTREEITEM hParent);
// The leaf with this label, or null.
HTREEITEM FindTreeLeaf(HWND hTree, const std::string& label);

// Sends a message whose lParam points to `cb` bytes, copied into the target process and
// back out again; false when the copy or the message failed (result 0 counts as failure
// only when `zeroFails`).
bool SendWithRemoteBuffer(HWND hWnd, UINT uMsg, WPARAM wParam, void* lpBuffer, std::size_t cb,
                          LRESULT* plResult = nullptr, bool zeroFails = true);

// The letter after the single '&' of a control text ("Dock to &border" gives 'B'), or 0.
char MnemonicOf(const std::string& text);

// What the screen shows in a rectangle (screen coordinates): 0x00RRGGBB, row by row from
// the top.
struct ScreenPicture {
  int cx = 0;
  int cy = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(cx) + static_cast<std::size_t>(x)];
  }
};
ScreenPicture CaptureScreen(const RECT& rcScreen);
// The rectangle of a window's client area on the screen.
RECT ClientRectOnScreen(HWND hWnd);
// How far a pixel's colour lies from another, 0 to 765 (the sum over red, green, blue).
int ColourDistance(std::uint32_t a, std::uint32_t b);

// Saves a picture of the desktop as <log folder>\<set>\<name>.bmp (converted to PNG after
// the run), once the programs have painted.
void SavePicture(const std::string& set, const std::string& name);

class RealProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the data file and starts tavrin.exe (with tavrexec.exe first when `withExecutor`).
  void Start(const std::vector<TestRecord>& records, bool withExecutor = false, const std::string& folderName = {});
  // Ends tavrin.exe with its own " -u" and waits until it is gone (its settings are saved).
  void StopProgram();

  // Returns once the program's thread has come back to its message loop.
  void WaitForProgramLoop();
  // The program's wizard or property sheet once it shows a page.
  HWND WaitForSheet();
  // The wizard on its Action page.
  HWND OpenWizard();
  // From the Action page: the type with this label chosen and Next pressed; the settings
  // page that came, or null.
  HWND ChooseType(HWND hWizard, HTREEITEM hLeaf);
  HWND ChooseType(HWND hWizard, const std::string& label);
  // The property sheet of list item iItem (focused with the keyboard, then Properties).
  HWND OpenSheet(int iItem);
  // A tab of the property sheet, shown with PSM_SETCURSEL; the page, or null.
  HWND ShowTab(HWND hSheet, int iIndex, int idOnPage);
  HWND ShowTabAt(HWND hSheet, int iIndex);
  // From the Action page: the settings page of every type it lists, one after the other,
  // each given to `visit` with its name while it shows; after the first, the wizard's Keys
  // and Name and Icon pages too ("the Keys page", "the Name and Icon page"). Back on the
  // Action page at the end; the number of settings pages shown.
  int VisitWizardPages(HWND hWizard, const std::function<void(const std::string&, HWND)>& visit);
  // Back from a settings page (or the Keys page) to the Action page.
  bool BackToActionPage(HWND hWizard);
  // Closes whatever sheet or dialog of the program is open (Cancel) and waits.
  void CloseDialogs();
  // Gives a control of a page the focus as a click or Tab would (the sheet's WM_NEXTDLGCTL)
  // and waits until it has it.
  bool FocusControl(HWND hSheet, HWND hControl);

  HWND List() const { return e2e::FindChild(m_hMain, WC_LISTVIEWA); }
  std::string DataPath() const { return m_dataPath; }
  std::vector<std::uint8_t> DataFileBytes() const;

  std::string m_folder;
  std::string m_dataPath;
  e2e::Process m_executor;
  e2e::Process m_program;
  HWND m_hMain = nullptr;
};

}  // namespace keyboard_test
