// Frames drawn over text, boxes with centred titles and footers, and hot-letter texts.
#include "console/boxes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/pc/screen_memory.h"

namespace {

constexpr char TL = '\xC9', TR = '\xBB', BL = '\xC8', BR = '\xBC', HZ = '\xCD', VT = '\xBA';

class BoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    SetTextMode();
  }
};

// Every cell gets its own character and attribute, so that a cell moved or
// overwritten by mistake shows.
void FillScreenWithPattern() {
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      ScreenMemory[CellOffset(column, row)] = static_cast<std::uint8_t>('a' + (column + 3 * row) % 26);
      ScreenMemory[CellOffset(column, row) + 1] = static_cast<std::uint8_t>((column + row) % 0x7F);
    }
  }
}

// The frame character that belongs to (column, row) of a window of width w, height h.
char FrameCharAt(int column, int row, int w, int h) {
  bool top = row == 1, bottom = row == h, left = column == 1, right = column == w;
  if (top && left) return TL;
  if (top && right) return TR;
  if (bottom && left) return BL;
  if (bottom && right) return BR;
  if (top || bottom) return HZ;
  return VT;
}

struct Rect {
  int left, top, right, bottom;
};

TEST_F(BoxesTest, AFrameChangesOnlyTheBorderCellsOfTheWindow) {
  const Rect windows[] = {{10, 5, 20, 9}, {1, 1, 80, 25}, {70, 20, 80, 25}, {30, 12, 31, 12 + 4},
                          {40, 3, 52, 4}, {5, 5, 6, 6}};
  for (const Rect& r : windows) {
    SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "-" << r.right << "," << r.bottom);
    FillScreenWithPattern();
    std::vector<std::uint8_t> before(ScreenMemory, ScreenMemory + ScreenBytes);
    SetWindow(r.left, r.top, r.right, r.bottom);
    TextAttr = 0x5E;
    DrawFrame();
    int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    for (int row = 1; row <= ScreenRows; ++row) {
      for (int column = 1; column <= ScreenColumns; ++column) {
        std::size_t at = CellOffset(column, row);
        int x = column - r.left + 1, y = row - r.top + 1;
        bool inWindow = x >= 1 && x <= w && y >= 1 && y <= h;
        bool border = inWindow && (x == 1 || x == w || y == 1 || y == h);
        if (border) {
          ASSERT_EQ(static_cast<char>(ScreenMemory[at]), FrameCharAt(x, y, w, h)) << column << "," << row;
          ASSERT_EQ(ScreenMemory[at + 1], 0x5E) << column << "," << row;
        } else {
          ASSERT_EQ(ScreenMemory[at], before[at]) << column << "," << row;
          ASSERT_EQ(ScreenMemory[at + 1], before[at + 1]) << column << "," << row;
        }
      }
    }
  }
}

TEST_F(BoxesTest, NarrowAndLowFramesHaveNoEdgesBetweenTheirCorners) {
  SetWindow(10, 5, 11, 8);  // two wide: corners and side bars, no top or bottom edge
  DrawFrame();
  EXPECT_EQ(ScreenText(10, 5, 2), std::string({TL, TR}));
  EXPECT_EQ(ScreenText(10, 6, 2), std::string({VT, VT}));
  EXPECT_EQ(ScreenText(10, 8, 2), std::string({BL, BR}));
  SetWindow(20, 5, 24, 6);  // two high: top and bottom edges, no side bars
  DrawFrame();
  EXPECT_EQ(ScreenText(20, 5, 5), std::string({TL, HZ, HZ, HZ, TR}));
  EXPECT_EQ(ScreenText(20, 6, 5), std::string({BL, HZ, HZ, HZ, BR}));
  SetWindow(30, 5, 31, 6);  // two by two: the corners alone
  DrawFrame();
  EXPECT_EQ(ScreenText(30, 5, 2), std::string({TL, TR}));
  EXPECT_EQ(ScreenText(30, 6, 2), std::string({BL, BR}));
}

TEST_F(BoxesTest, ABoxCentresItsTitleWithTheSpareBlankOnTheRight) {
  FillScreenWithPattern();
  OpenBox(28, 15, 51, 19, " Sys-Error ", "", 14, 4);
  // 24 wide, 11 for the title: 13 to spare, 6 left of it (corner and five edges), 7 right.
  EXPECT_EQ(ScreenText(28, 15, 24), TL + std::string(5, HZ) + " Sys-Error " + std::string(6, HZ) + TR);
  EXPECT_EQ(ScreenText(28, 19, 24), BL + std::string(22, HZ) + BR);  // no footer: unbroken
  EXPECT_EQ(ScreenText(28, 16, 24), VT + std::string(22, ' ') + VT);
  EXPECT_EQ(CellAttr(34, 15), 0x4E);
  EXPECT_EQ(CellAttr(40, 17), 0x4E);
  WindowRect inside = GetWindow();
  EXPECT_EQ(inside.left, 29);
  EXPECT_EQ(inside.top, 16);
  EXPECT_EQ(inside.right, 50);
  EXPECT_EQ(inside.bottom, 18);
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 1);
  EXPECT_EQ(TextAttr, 0x4E);
  EXPECT_EQ(CellChar(27, 15), 'a' + (27 + 3 * 15) % 26);  // outside the box nothing changed
}

TEST_F(BoxesTest, AnEmptyTitleLeavesTheTopEdgeUnbrokenAndTheFooterIsCentred) {
  OpenDialogBox(10, 5, 29, 8, "", " ESC=Stop ");
  EXPECT_EQ(ScreenText(10, 5, 20), TL + std::string(18, HZ) + TR);
  EXPECT_EQ(ScreenText(10, 8, 20), BL + std::string(4, HZ) + " ESC=Stop " + std::string(4, HZ) + BR);
  EXPECT_EQ(CellAttr(15, 8), 0x30);
  EXPECT_EQ(TextAttr, 0x30);
  OpenAlertBox(1, 1, 10, 3, " W ", "");
  EXPECT_EQ(ScreenText(1, 1, 10), TL + std::string(2, HZ) + " W " + std::string(3, HZ) + TR);
  EXPECT_EQ(TextAttr, 0x4E);
}

TEST_F(BoxesTest, TextsLongerThanTheBoxAreCutBetweenTheCorners) {
  OpenBox(10, 5, 17, 7, "ABCDEFGHIJ", "abcdefghij", 15, 1);
  EXPECT_EQ(ScreenText(10, 5, 8), TL + std::string("ABCDEF") + TR);
  // A footer reaching the bottom-right cell would have scrolled the box away.
  EXPECT_EQ(ScreenText(10, 7, 8), BL + std::string("abcdef") + BR);
  EXPECT_EQ(ScreenText(10, 6, 8), VT + std::string(6, ' ') + VT);
}

TEST_F(BoxesTest, HotTextDropsTheParenthesesAndColoursByThem) {
  struct Case {
    const char* text;
    bool bright;
    std::uint8_t startAttr;
    std::string shown;
    std::vector<std::uint8_t> attrs;
  };
  const Case cases[] = {
      {"(F)iles", true, 0x10, "Files", {0x1C, 0x1F, 0x1F, 0x1F, 0x1F}},
      {"(F)iles", false, 0x10, "Files", {0x14, 0x17, 0x17, 0x17, 0x17}},
      // Before the first "(" the foreground found stays; intensity as for the rest.
      {"-> (A)rj", true, 0x12, "-> Arj", {0x1A, 0x1A, 0x1A, 0x1C, 0x1F, 0x1F}},
      {"-> (A)rj", false, 0x3A, "-> Arj", {0x32, 0x32, 0x32, 0x34, 0x37, 0x37}},
      {"Quit", true, 0x47, "Quit", {0x4F, 0x4F, 0x4F, 0x4F}},
      {"Quit", false, 0x4F, "Quit", {0x47, 0x47, 0x47, 0x47}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FillScreen('.', 0x07);
    MoveTo(5, 2);
    TextAttr = c.startAttr;
    WriteHotText(c.text, c.bright, 12, 15);
    EXPECT_EQ(ScreenText(5, 2, static_cast<int>(c.shown.size()) + 1), c.shown + ".");
    for (std::size_t i = 0; i < c.attrs.size(); ++i) {
      EXPECT_EQ(CellAttr(5 + static_cast<int>(i), 2), c.attrs[i]) << i;
    }
    EXPECT_EQ(CursorX(), 5 + static_cast<int>(c.shown.size()));
    EXPECT_EQ(TextAttr & 0x70, c.startAttr & 0x70);  // the background never changes
  }
}

}  // namespace
