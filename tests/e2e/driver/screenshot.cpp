/*
 * Captures the screen into a .bmp file and hooks this into GoogleTest, so that a failing test
 * leaves a picture behind. The listener hears of assertion results while the test runs; the first
 * failure leads to a file named after the test in the log folder. The capture draws into a bitmap
 * whose memory already has the layout of .bmp pixel data, so the file is just two headers followed
 * by that memory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "driver.h"
#include "internal.h"

namespace e2e {
namespace {

// File names of failed tests: "Suite/Param.Test/0" must not make folders.
std::string SafeFileName(std::string name) {
  for (char& ch : name) {
    if (ch == '/' || ch == '\\' || ch == ':' || ch == '*' || ch == '?' || ch == '"' || ch == '<' || ch == '>' ||
        ch == '|') {
      ch = '_';
    }
  }
  return name;
}

// The picture is taken at the test's first failed assertion, while the windows it is
// about are still open: by the end of the test its programs have been closed.
class ScreenshotOnFailure : public testing::EmptyTestEventListener {
  // Clearing the flag for each test lets the next one take its own picture.
  void OnTestStart(const testing::TestInfo&) override { m_bTaken = false; }
  void OnTestPartResult(const testing::TestPartResult& result) override {
    // Both fatal and non-fatal failures count. Later ones in the same test are ignored, so they
    // cannot replace the first picture.
    if (m_bTaken || !result.failed()) return;
    m_bTaken = true;
    const std::string path = SaveScreenshotOfCurrentTest();
    if (!path.empty()) std::printf("screenshot of the failed test: %s\n", path.c_str());
  }

  bool m_bTaken = false;
};

}  // namespace

bool SaveScreenshot(const std::string& bmpPath) {
  HDC hdcScreen = GetDC(nullptr);
  if (hdcScreen == nullptr) return false;
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  bool ok = false;
  HDC hdcMemory = CreateCompatibleDC(hdcScreen);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = height;  // bottom-up, as .bmp files store it
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP hbm = CreateDIBSection(hdcScreen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (hdcMemory != nullptr && hbm != nullptr) {
    HGDIOBJ old = SelectObject(hdcMemory, hbm);
    // CAPTUREBLT includes layered windows, which a plain SRCCOPY may miss.
    if (BitBlt(hdcMemory, 0, 0, width, height, hdcScreen, 0, 0, SRCCOPY | CAPTUREBLT)) {
      // GDI may batch its drawing, so it has to be flushed before the pixels are read directly
      // through bits.
      GdiFlush();
      // Bitmap rows are padded to a multiple of 4 bytes: a width of 1366 needs 4098 bytes, and
      // (4098 + 3) & ~3 gives 4100.
      const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
      const DWORD imageSize = stride * static_cast<DWORD>(height);
      BITMAPFILEHEADER bfh{};
      bfh.bfType = 0x4D42;  // "BM"
      // The pixels follow straight after the headers, at 14 + 40 = 54; a 24-bit picture has no
      // color table.
      bfh.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
      bfh.bfSize = bfh.bfOffBits + imageSize;
      bmi.bmiHeader.biSizeImage = imageSize;
      std::string file(reinterpret_cast<const char*>(&bfh), sizeof(bfh));
      file.append(reinterpret_cast<const char*>(&bmi.bmiHeader), sizeof(BITMAPINFOHEADER));
      file.append(static_cast<const char*>(bits), imageSize);
      ok = WriteFileBytes(bmpPath, file);
    }
    // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
    // first.
    SelectObject(hdcMemory, old);
  }
  if (hbm != nullptr) DeleteObject(hbm);
  if (hdcMemory != nullptr) DeleteDC(hdcMemory);
  ReleaseDC(nullptr, hdcScreen);
  return ok;
}

std::string SaveScreenshotOfCurrentTest() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test there is no test info, and the file is called "screen".
  std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "screen";
  const std::string path = LogFolder() + SafeFileName(name) + ".bmp";
  return SaveScreenshot(path) ? path : std::string();
}

void InstallScreenshotOnFailure() {
  // Append passes ownership of the listener to GoogleTest, which deletes it.
  testing::UnitTest::GetInstance()->listeners().Append(new ScreenshotOnFailure);
}

}  // namespace e2e
