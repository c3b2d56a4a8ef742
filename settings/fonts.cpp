// Fonts made from a dialog's own (settings/fonts.h).
#include "settings/fonts.h"

#include <cstdint>

#include "store/textutil.h"

namespace {

// Faces tried, in this order, when the dialog's face draws no bold at the size it is used.
constexpr const char* kFacesWithBold[] = {"Arial", "Verdana"};
constexpr char kSample[] = "More Info Keys Wizard";
constexpr int kSampleWidth = 400;
constexpr int kSampleHeight = 64;

// How much ink a font puts on paper for the sample text: the sum of the darkness of the
// pixels of a black-on-white picture.
long InkOf(HFONT hFont) {
  HDC hScreen = ::GetDC(nullptr);
  HDC hDC = ::CreateCompatibleDC(hScreen);
  BITMAPINFO stInfo{};
  stInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  stInfo.bmiHeader.biWidth = kSampleWidth;
  stInfo.bmiHeader.biHeight = -kSampleHeight;
  stInfo.bmiHeader.biPlanes = 1;
  stInfo.bmiHeader.biBitCount = 32;
  stInfo.bmiHeader.biCompression = BI_RGB;
  void* lpBits = nullptr;
  HBITMAP hBitmap = ::CreateDIBSection(hScreen, &stInfo, DIB_RGB_COLORS, &lpBits, nullptr, 0);
  long lInk = -1;
  if (hDC != nullptr && hBitmap != nullptr && lpBits != nullptr) {
    HGDIOBJ hOldBitmap = ::SelectObject(hDC, hBitmap);
    HGDIOBJ hOldFont = ::SelectObject(hDC, hFont);
    RECT rc{0, 0, kSampleWidth, kSampleHeight};
    ::FillRect(hDC, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetTextColor(hDC, RGB(0, 0, 0));
    ::SetBkMode(hDC, TRANSPARENT);
    ::TextOutA(hDC, 2, 2, kSample, static_cast<int>(sizeof kSample - 1));
    ::GdiFlush();
    const auto* lpPixels = static_cast<const std::uint32_t*>(lpBits);
    lInk = 0;
    for (int i = 0; i < kSampleWidth * kSampleHeight; ++i) lInk += 255 - static_cast<long>(lpPixels[i] & 0xFF);
    ::SelectObject(hDC, hOldFont);
    ::SelectObject(hDC, hOldBitmap);
  }
  if (hBitmap != nullptr) ::DeleteObject(hBitmap);
  if (hDC != nullptr) ::DeleteDC(hDC);
  ::ReleaseDC(nullptr, hScreen);
  return lInk;
}

// True when the face of `stFont` draws heavier strokes at `stFont`'s weight than at the
// normal weight (compared without underline, which adds the same ink to both).
bool DrawsHeavier(const LOGFONTA& stFont) {
  LOGFONTA stRegular = stFont;
  stRegular.lfWeight = FW_NORMAL;
  stRegular.lfUnderline = FALSE;
  LOGFONTA stHeavy = stFont;
  stHeavy.lfUnderline = FALSE;
  HFONT hRegular = ::CreateFontIndirectA(&stRegular);
  HFONT hHeavy = ::CreateFontIndirectA(&stHeavy);
  bool bHeavier = true;
  if (hRegular != nullptr && hHeavy != nullptr) {
    const long lRegular = InkOf(hRegular);
    const long lHeavy = InkOf(hHeavy);
    // A true bold puts on a good deal more ink (about half as much again); a measurement that
    // failed says nothing against the face.
    if (lRegular > 0 && lHeavy >= 0) bHeavier = lHeavy * 10 > lRegular * 11;
  }
  if (hRegular != nullptr) ::DeleteObject(hRegular);
  if (hHeavy != nullptr) ::DeleteObject(hHeavy);
  return bHeavier;
}

}  // namespace

HFONT CreateEmphasisFont(const LOGFONTA& stBase, LONG lWeightIncrease, BOOL bUnderline) {
  LOGFONTA stFont = stBase;
  // A font that leaves its weight to the system (0) has the normal weight.
  if (stFont.lfWeight == FW_DONTCARE) stFont.lfWeight = FW_NORMAL;
  stFont.lfWeight += lWeightIncrease;
  stFont.lfUnderline = bUnderline ? TRUE : FALSE;
  if (lWeightIncrease > 0 && stFont.lfWeight >= FW_SEMIBOLD && !DrawsHeavier(stFont)) {
    for (const char* lpszFace : kFacesWithBold) {
      LOGFONTA stOther = stFont;
      SafeCopy(stOther.lfFaceName, lpszFace);
      if (DrawsHeavier(stOther)) {
        stFont = stOther;
        break;
      }
    }
  }
  return ::CreateFontIndirectA(&stFont);
}
