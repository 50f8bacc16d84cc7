// The viewer on a short heap (its capacity given by KX_HEAP): blocks cut short by
// memory still join up, a block that gets too few lines ends what can be shown, a
// block with no line at all does not loop, and a file that would need more than 500
// short blocks stops at block 500.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/pc/keys.h"
#include "viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

// Each line of WideLines takes 16 bytes of the heap; a block goes on while more than
// LineReserve bytes are free.
constexpr std::size_t WideLineBytes = 16;

class ViewerMemoryTest : public ViewerTest {
 protected:
  // A heap that leaves room for exactly `lines` wide lines in a block.
  void UseRoomForLines(std::size_t lines) {
    std::size_t fixed = ViewerFixedBytes();
    UseHeapFromEnvironment(fixed + LineReserve + lines * WideLineBytes);
  }
};

std::string PositionField() { return ScreenText(60, 1, 21); }

constexpr const char* NoMemoryText = "---- NOT ENOUGH MEMORY FOR THE REST OF THE FILE ----";

TEST_F(ViewerMemoryTest, BlocksCutShortByMemoryStillJoinUp) {
  const std::uint32_t total = 1000;  // blocks of 400, 400 and 200 lines
  UseRoomForLines(400);
  MakeFile("short.txt", WideLines(total));
  std::uint32_t top = 1;
  auto expectView = [&] { ExpectRowsFrom(top, total, WideLine); };
  for (int page = 0; page < 45; ++page) {  // 44 pages reach the end
    Press(Scan::PageDown);
    At([&] {
      top = std::min<std::uint32_t>(top + TextRows, total - TextRows + 1);
      expectView();
    });
  }
  At([] {
    EXPECT_EQ(Viewer.CurrentBlock, 3);
    EXPECT_EQ(Viewer.BlockSizes[1], 400);
    EXPECT_EQ(Viewer.BlockSizes[2], 400);
    EXPECT_EQ(Viewer.BlockSizes[3], 200);
    EXPECT_EQ(PositionField().substr(0, 14), "  1::1000 (EOF");
  });
  for (int step = 0; step < 600; ++step) {  // across the seam of blocks 2 and 3 line by line
    Press(Scan::Up);
    At([&] {
      top = top > 1 ? top - 1 : 1;
      expectView();
    });
  }
  Press(Scan::PageUp, 20);
  At([] {
    EXPECT_EQ(Viewer.CurrentBlock, 1);
    ExpectRowsFrom(1, 1000, WideLine);
  });
  Type("\x1b");
  View("SHORT.TXT");
}

TEST_F(ViewerMemoryTest, NoRoomForALineShowsNothingAndDoesNotLoop) {
  UseRoomForLines(0);
  MakeFile("none.txt", WideLines(100));
  auto expectEmpty = [] {
    EXPECT_EQ(Viewer.CurrentBlock, 1);
    EXPECT_EQ(Viewer.BlockSizes[1], 0);
    EXPECT_FALSE(Viewer.AtEnd);
    EXPECT_EQ(Viewer.TotalLines, 100u);
    EXPECT_EQ(TextRow(1), std::string(80, ' '));
    EXPECT_EQ(PositionField(), "  1::0               ");  // not the end of the file
    EXPECT_EQ(ScreenRowText(25).rfind(NoMemoryText, 0), 0u) << "nor a silent dead end";
  };
  At(expectEmpty);
  Press(Scan::Down);
  Press(Scan::PageDown);
  Press(Scan::Up);
  Press(Scan::PageUp);
  At(expectEmpty);
  Type("\x1b");
  View("NONE.TXT");
}

// Lines 101..200 are 255 characters long, 256 bytes each: the block that reaches
// them (lines 91..102) gets fewer lines than the screen has rows. The view cannot
// go into it, so line 90 at the bottom of block 3 is the last that can be shown.
TEST_F(ViewerMemoryTest, ABlockWithFewerLinesThanRowsEndsTheView) {
  UseRoomForLines(30);
  std::string text;
  for (std::uint32_t n = 1; n <= 300; ++n) {
    std::string line = WideLine(n);
    if (n > 100 && n <= 200) line.resize(MaxLineLength, 'L');
    text += line + "\r\n";
  }
  MakeFile("starved.txt", text);
  auto expectLast = [] {
    EXPECT_EQ(Viewer.CurrentBlock, 3);
    EXPECT_EQ(Viewer.BottomLine, 30);
    ExpectRowsFrom(68, 90, WideLine);
    EXPECT_EQ(PositionField(), "  1::90              ");
    EXPECT_EQ(ScreenRowText(25).rfind(NoMemoryText, 0), 0u) << "why the view goes no further";
  };
  Press(Scan::PageDown, 3);  // lines 70..92 would be shown: it stops at 68..90
  At(expectLast);
  Press(Scan::Down);
  Press(Scan::PageDown);
  At(expectLast);
  Press(Scan::PageUp, 3);
  At([] { ExpectRowsFrom(1, 90, WideLine); });
  Type("\x1b");
  View("STARVED.TXT");
}

TEST_F(ViewerMemoryTest, AFileOfMoreThan500ShortBlocksStopsAtBlock500) {
  UseRoomForLines(30);  // 500 blocks hold 15,000 lines
  MakeFile("many.txt", WideLines(15100));
  auto expectLast = [] {
    EXPECT_EQ(Viewer.CurrentBlock, MaxBlocks);
    EXPECT_EQ(Viewer.BottomLine, 30);
    EXPECT_EQ(LinesUpTo(MaxBlocks), 15000u);
    ExpectRowsFrom(14978, 15000, WideLine);
    EXPECT_EQ(PositionField(), "  1::15000           ");
  };
  Press(Scan::PageDown, 652);  // 651 pages stop 4 lines short of the last line that can be shown
  At(expectLast);
  Press(Scan::Down);
  At(expectLast);
  Type("\x1b");
  View("MANY.TXT");
}

}  // namespace
}  // namespace viewer_test
