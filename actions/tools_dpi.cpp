// The screen's DPI for the pixel sizes of the settings program (actions/dpi.h).
#include "actions/dpi.h"

#include <windows.h>

int ScreenDpi() noexcept {
  // A system-DPI-aware program sees one DPI from its start to its end.
  static const int s_iDpi = [] {
    HDC hScreen = ::GetDC(nullptr);
    const int iDpi = hScreen != nullptr ? ::GetDeviceCaps(hScreen, LOGPIXELSY) : kDesignDpi;
    if (hScreen != nullptr) ::ReleaseDC(nullptr, hScreen);
    return iDpi > 0 ? iDpi : kDesignDpi;
  }();
  return s_iDpi;
}

int ScaleForDpi(int pixels) noexcept { return ScalePixels(pixels, ScreenDpi()); }

int UnscaleForDpi(int pixels) noexcept { return UnscalePixels(pixels, ScreenDpi()); }
