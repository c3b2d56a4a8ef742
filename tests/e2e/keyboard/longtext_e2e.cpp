// The Paste Text page of the real tavrin.exe with long texts: the longest text a shortcut can
// hold (1,048,575 characters) in one line opens, takes a typed letter and is stored with OK;
// a long line pasted into the wizard's box arrives whole. Such a text is shown without
// wrapping (a horizontal scroll bar), which the edit control does in a time that grows with
// the square of the line's length; ordinary texts still wrap. Times are the benchmark's
// (bench/run.sh); here a hang shows as the test's time limit.
#include "keyboard_fixture.h"

#include <cstring>

#include "store/actiondata.h"
#include "store/actiontypes.h"

namespace keyboard_test {
namespace {

constexpr int kTextBox = 3501;

std::string LongLine(std::size_t cch) {
  std::string text;
  text.reserve(cch);
  for (std::size_t i = 0; i < cch; ++i) text += (i % 6 == 5) ? ' ' : static_cast<char>('a' + i % 26);
  return text;
}

bool ScrollsSideways(HWND hBox) { return (GetWindowLongA(hBox, GWL_STYLE) & WS_HSCROLL) != 0; }

// The stored text of the first record of a data file.
std::string FirstRecordText(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < sizeof(DATAFILE_HEADER) + sizeof(HOTKEY_RECORD)) return "<no record>";
  HOTKEY_RECORD stRecord{};
  std::memcpy(&stRecord, bytes.data() + sizeof(DATAFILE_HEADER), sizeof stRecord);
  const std::size_t offset = sizeof(DATAFILE_HEADER) + sizeof(HOTKEY_RECORD);
  if (bytes.size() < offset + stRecord.dwActionDataSize || stRecord.dwActionDataSize == 0) return "<no text>";
  const char* lpText = reinterpret_cast<const char*>(bytes.data() + offset);
  if (lpText[stRecord.dwActionDataSize - 1] != '\0') return "<unterminated>";
  return std::string(lpText, stRecord.dwActionDataSize - 1);
}

bool PutOnClipboard(const std::string& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool bOk = false;
  if (hData != nullptr) {
    std::memcpy(GlobalLock(hData), text.c_str(), text.size() + 1);
    GlobalUnlock(hData);
    bOk = SetClipboardData(CF_TEXT, hData) != nullptr;
    if (!bOk) GlobalFree(hData);
  }
  CloseClipboard();
  return bOk;
}

using LongTextTest = RealProgramTest;

TEST_F(LongTextTest, TheLongestTextInOneLineOpensTakesALetterAndIsStoredWithOK) {
  std::string text = LongLine(kMaxPasteText);
  TestRecord stRecord;
  stRecord.name = "Long Text";
  stRecord.modifiers = MOD_CONTROL | MOD_ALT;
  stRecord.virtualKey = 'L';
  stRecord.type = GUID_PASTETEXT;
  stRecord.actionData = EncodePasteText(text);
  Start({stRecord});
  HWND hSheet = OpenSheet(0);
  ASSERT_NE(hSheet, nullptr);
  HWND hPage = ShowTab(hSheet, 2, kTextBox);
  ASSERT_NE(hPage, nullptr);
  HWND hBox = GetDlgItem(hPage, kTextBox);
  LRESULT lLength = 0;
  ASSERT_TRUE(e2e::SendWithTimeout(hBox, WM_GETTEXTLENGTH, 0, 0, &lLength));
  EXPECT_EQ(lLength, static_cast<LRESULT>(kMaxPasteText));
  EXPECT_TRUE(ScrollsSideways(hBox)) << "a line this long is not wrapped";
  SavePicture("keyboard-screens", "paste-text-longest");

  // A letter typed over the last one: the box is full, so one added would be refused.
  ASSERT_TRUE(FocusControl(hSheet, hBox));
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, VK_END}));
  ASSERT_TRUE(e2e::PressKeys({VK_SHIFT, VK_LEFT}));
  const auto dwLength = static_cast<DWORD>(kMaxPasteText);
  auto selection = [&] {
    DWORD dwStart = 0;
    DWORD dwEnd = 0;
    e2e::SendWithTimeout(hBox, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    return std::make_pair(dwStart, dwEnd);
  };
  ASSERT_TRUE(e2e::WaitUntil([&] { return selection() == std::make_pair(dwLength - 1, dwLength); }));
  ASSERT_TRUE(e2e::TypeText("z"));
  ASSERT_TRUE(e2e::WaitUntil([&] { return selection() == std::make_pair(dwLength, dwLength); }));
  // Tab leaves the box that took the place of the wrapping one, in the sheet's order.
  ASSERT_TRUE(e2e::PressKey(VK_TAB));
  EXPECT_TRUE(e2e::WaitUntil([&] { return FocusOf(hSheet) == GetDlgItem(hSheet, IDOK); })) << "Tab goes on to OK";

  PressButton(hSheet, PSBTN_OK);
  ASSERT_TRUE(e2e::WaitForWindowGone(hSheet));
  WaitForProgramLoop();
  text.back() = 'z';
  const std::string stored = FirstRecordText(DataFileBytes());
  EXPECT_EQ(stored.size(), kMaxPasteText);
  EXPECT_TRUE(stored == text) << "the stored text is the shown one with the typed letter";
}

TEST_F(LongTextTest, ALongLinePastedIntoTheWizardArrivesWholeAndOrdinaryTextsStillWrap) {
  Start({});
  HWND hWizard = OpenWizard();
  ASSERT_NE(hWizard, nullptr);
  HWND hPage = ChooseType(hWizard, "Paste Text");
  ASSERT_NE(hPage, nullptr);
  HWND hBox = GetDlgItem(hPage, kTextBox);
  EXPECT_FALSE(ScrollsSideways(hBox)) << "an empty box wraps its lines";
  ASSERT_TRUE(FocusControl(hWizard, hBox));
  ASSERT_TRUE(e2e::TypeText("Dear all,"));
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::TextOf(hBox) == "Dear all,"; }));
  EXPECT_FALSE(ScrollsSideways(GetDlgItem(hPage, kTextBox))) << "a short text wraps";

  // 200,000 characters in one line after the typed words (a wrapping box needs minutes).
  const std::string line = LongLine(200000);
  ASSERT_TRUE(PutOnClipboard(line));
  ASSERT_TRUE(e2e::PressKeys({VK_CONTROL, 'V'}));
  ASSERT_TRUE(e2e::WaitUntil([&] {
    HWND hNow = GetDlgItem(hPage, kTextBox);
    LRESULT lLength = 0;
    return hNow != nullptr && e2e::SendWithTimeout(hNow, WM_GETTEXTLENGTH, 0, 0, &lLength) &&
           lLength == static_cast<LRESULT>(9 + line.size());
  }, 60000)) << "the pasted line arrives whole";
  hBox = GetDlgItem(hPage, kTextBox);
  EXPECT_TRUE(ScrollsSideways(hBox));
  EXPECT_EQ(FocusOf(hWizard), hBox) << "the box keeps the focus";
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hWizard, kNextButton)));

  PressButton(hWizard, PSBTN_NEXT);
  ASSERT_NE(WaitForPageWith(hWizard, kCaptureBox), nullptr);
  PressButton(hWizard, PSBTN_NEXT);
  ASSERT_NE(WaitForPageWith(hWizard, kNameBox), nullptr);
  ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowEnabled(GetDlgItem(hWizard, kFinishButton)) != FALSE; }));
  PressButton(hWizard, PSBTN_FINISH);
  ASSERT_TRUE(e2e::WaitForWindowGone(hWizard));
  WaitForProgramLoop();
  EXPECT_TRUE(FirstRecordText(DataFileBytes()) == "Dear all," + line);
}

}  // namespace
}  // namespace keyboard_test
