// Cascade/Tile Windows: which system call the operation makes, with which arguments, seen
// through the executor's window arranger table (Wine's own CascadeWindows and TileWindows
// arrange nothing, so their effect cannot be watched here).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "exec_window.h"
#include "execute.h"

namespace {

struct ArrangeCall {
  std::string function;
  HWND hwndParent;
  UINT uHow;
  const RECT* lpRect;
  UINT cKids;
  const HWND* lpKids;
};
std::vector<ArrangeCall> gs_calls;

WORD WINAPI RecordCascade(HWND hwndParent, UINT uHow, const RECT* lpRect, UINT cKids, const HWND* lpKids) {
  gs_calls.push_back({"CascadeWindows", hwndParent, uHow, lpRect, cKids, lpKids});
  return 0;
}
WORD WINAPI RecordTile(HWND hwndParent, UINT uHow, const RECT* lpRect, UINT cKids, const HWND* lpKids) {
  gs_calls.push_back({"TileWindows", hwndParent, uHow, lpRect, cKids, lpKids});
  return 0;
}

TEST(CascadeTileWindows, EachCommandMakesItsCallOnTheWholeDesktop) {
  const WINDOW_ARRANGER saved = g_stWindowArranger;
  g_stWindowArranger = {RecordCascade, RecordTile};
  struct Case {
    std::uint32_t value;
    const char* function;  // null: no call
    UINT uHow;
  } const cases[] = {
      {0, "CascadeWindows", 0},                     // "Cascade"
      {1, "TileWindows", MDITILE_HORIZONTAL},       // "Tile Horizontlly"
      {2, "TileWindows", MDITILE_VERTICAL},         // "Tile Vertically"
      {3, nullptr, 0},                              // no such command
      {0xFFFFFFFC, "CascadeWindows", 0},            // bits beyond 0-1 are not read
      {0x00000106, "TileWindows", MDITILE_VERTICAL},
  };
  for (const Case& c : cases) {
    gs_calls.clear();
    // The executor hands every operation a zero-padded copy of the action data.
    std::uint8_t data[4 + 16] = {};
    std::memcpy(data, &c.value, sizeof c.value);
    EXPECT_EQ(1u, CascadeTileWindows_Execute(data)) << c.value;
    if (c.function == nullptr) {
      EXPECT_TRUE(gs_calls.empty()) << c.value;
      continue;
    }
    ASSERT_EQ(1u, gs_calls.size()) << c.value;
    const ArrangeCall& call = gs_calls[0];
    EXPECT_EQ(c.function, call.function) << c.value;
    EXPECT_EQ(nullptr, call.hwndParent) << c.value;
    EXPECT_EQ(c.uHow, call.uHow) << c.value;
    EXPECT_EQ(nullptr, call.lpRect) << c.value;
    EXPECT_EQ(0u, call.cKids) << c.value;
    EXPECT_EQ(nullptr, call.lpKids) << c.value;
  }
  g_stWindowArranger = saved;
}

}  // namespace
