// The pixel sizes of the settings program at other DPIs than 96: the numbers a size at
// 150% (144 DPI) and 125% (120 DPI) must come to, and the way back that keeps a size the
// user set, stored at 96 DPI, the same over any number of runs.
#include <gtest/gtest.h>

#include "actions/dpi.h"

namespace {

struct Scaled {
  int pixels;
  int dpi;
  int expected;
};

TEST(DpiTest, DesignSizesComeToTheirSizeAtTheScreensDpi) {
  const Scaled kCases[] = {
      {220, 144, 330}, {130, 144, 195}, {160, 144, 240},  // the list's column widths
      {200, 144, 300},                                   // the status bar's second part
      {16, 144, 24},   {32, 144, 48},   {40, 144, 60},    // small and large icons, icon cells
      {220, 120, 275}, {16, 120, 20},   {130, 120, 163},  // 162.5 rounds up
      {220, 96, 220},  {0, 144, 0},     {-4, 144, -6},    {1, 144, 2},
      {530, 192, 1060},
  };
  for (const Scaled& c : kCases) {
    EXPECT_EQ(ScalePixels(c.pixels, c.dpi), c.expected) << c.pixels << " at " << c.dpi;
  }
}

TEST(DpiTest, AStoredSizeComesBackUnchangedFromTheScreen) {
  for (int dpi : {96, 120, 144, 168, 192, 240}) {
    for (int pixels = 0; pixels <= 2000; ++pixels) {
      ASSERT_EQ(UnscalePixels(ScalePixels(pixels, dpi), dpi), pixels) << pixels << " at " << dpi;
    }
  }
  // Widths the user dragged at 144 DPI, stored at 96.
  EXPECT_EQ(UnscalePixels(361, 144), 241);
  EXPECT_EQ(UnscalePixels(100, 144), 67);
}

TEST(DpiTest, ANonsenseDpiLeavesSizesAsTheyAre) {
  EXPECT_EQ(ScalePixels(220, 0), 220);
  EXPECT_EQ(UnscalePixels(220, -5), 220);
}

}  // namespace
