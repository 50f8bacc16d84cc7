// The clock over the right end of the menu bar.
#include "shell/clock_display.h"

#include <gtest/gtest.h>

#include "console/screen.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"

namespace {

// Checks that drawing the clock writes its eight cells in row 1 and hands back the console state
// it found. The fixture fills the screen with dots, so a stray write shows up as a missing dot.
class ShowClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    SetTextMode();
    FillScreen('.', 0x07);
  }
};

TEST_F(ShowClockTest, WritesTwoDigitFieldsYellowOnBlueInColumns73To80) {
  struct Case {
    std::uint8_t hour, minute, second;
    const char* shown;
  };
  // 9, 5, 3 needs a leading zero in each field; the screen is not refilled between cases, so each
  // time must fully overwrite the last.
  for (const Case& c : {Case{9, 5, 3, "09:05:03"}, Case{23, 59, 59, "23:59:59"},
                        Case{0, 0, 0, "00:00:00"}}) {
    HeadlessSetClock({2026, 1, 5, 1, c.hour, c.minute, c.second, 99});
    ShowClock();
    EXPECT_EQ(ScreenText(73, 1, 8), c.shown);
    for (int column = 73; column <= 80; ++column) EXPECT_EQ(CellAttr(column, 1), 0x1E) << column;
  }
  EXPECT_EQ(ScreenText(65, 1, 8), "........") << "nothing left of column 73";
  EXPECT_EQ(ScreenText(73, 2, 8), "........") << "the second row is never written, nothing scrolls";
}

TEST_F(ShowClockTest, GivesBackTheWindowAttributeAndCursor) {
  // Row 1 lies outside this window and 0x8C differs from the clock's 0x1E, so state left
  // unrestored would show below.
  SetWindow(1, 2, 80, 23);
  TextAttr = 0x8C;
  MoveTo(41, 22);
  ShowClock();
  WindowRect window = GetWindow();
  EXPECT_EQ(window.left, 1);
  EXPECT_EQ(window.top, 2);
  EXPECT_EQ(window.right, 80);
  EXPECT_EQ(window.bottom, 23);
  EXPECT_EQ(TextAttr, 0x8C);
  EXPECT_EQ(CursorX(), 41);
  EXPECT_EQ(CursorY(), 22);
}

}  // namespace
