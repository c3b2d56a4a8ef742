// Pixel sizes at the screen's DPI. The sizes the program is designed with (column widths,
// the status bar's parts, icons, cells) are pixels at 96 DPI, the 100% of the display
// settings; the program declares itself DPI-aware, so the system draws nothing larger for it
// and every such size is scaled here. Sizes the user sets (column widths, the window's size)
// are kept at 96 DPI as well, so that a change of the display settings keeps them in
// proportion.
#pragma once

inline constexpr int kDesignDpi = 96;

// `pixels` at 96 DPI as pixels at `dpi`, rounded to the nearest (halves away from zero).
[[nodiscard]] constexpr int ScalePixels(int pixels, int dpi) noexcept {
  if (dpi <= 0) return pixels;
  const long long product = static_cast<long long>(pixels) * dpi;
  const long long half = kDesignDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi));
}

// The other way: `pixels` at `dpi` as pixels at 96 DPI. For a DPI of 96 or more,
// UnscalePixels(ScalePixels(n, dpi), dpi) == n.
[[nodiscard]] constexpr int UnscalePixels(int pixels, int dpi) noexcept {
  if (dpi <= 0) return pixels;
  const long long product = static_cast<long long>(pixels) * kDesignDpi;
  const long long half = dpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / dpi : -((-product + half) / dpi));
}

static_assert(ScalePixels(200, 144) == 300 && UnscalePixels(300, 144) == 200);
static_assert(ScalePixels(220, 96) == 220 && ScalePixels(16, 120) == 20);

#if defined(_WIN32)
// The screen's DPI as the program sees it (its system DPI, the same for the whole run).
[[nodiscard]] int ScreenDpi() noexcept;
// A size given at 96 DPI, at the screen's DPI; and back.
[[nodiscard]] int ScaleForDpi(int pixels) noexcept;
[[nodiscard]] int UnscaleForDpi(int pixels) noexcept;
#endif
