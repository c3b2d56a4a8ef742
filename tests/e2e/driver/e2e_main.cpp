// main() of the end-to-end test programs: GoogleTest with a screenshot for every failed test.
#include <gtest/gtest.h>

#include "driver.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  e2e::InstallScreenshotOnFailure();
  return RUN_ALL_TESTS();
}
