// The size the loader asks of a terminal too small for the screen, and the control
// it sends for it.
#include "loader/screen_size.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenSizeTest, TheWantedSizeGrowsOnlyTheSidesThatAreShort) {
  struct Case {
    TerminalSize now;
    TerminalSize wanted;
  };
  const Case cases[] = {
      {{24, 80}, {25, 80}},   {{25, 80}, {25, 80}},   {{10, 30}, {25, 80}},
      {{24, 132}, {25, 132}}, {{50, 60}, {50, 80}},   {{40, 100}, {40, 100}},
  };
  for (const Case& c : cases) {
    TerminalSize wanted = WantedSize(c.now);
    EXPECT_EQ(wanted.rows, c.wanted.rows) << c.now.rows << " x " << c.now.columns;
    EXPECT_EQ(wanted.columns, c.wanted.columns) << c.now.rows << " x " << c.now.columns;
  }
  EXPECT_EQ(ResizeControl({25, 80}), "\x1b[8;25;80t");
  EXPECT_EQ(ResizeControl({24, 132}), "\x1b[8;24;132t");
}

}  // namespace
