// Moving the view across block boundaries: single lines both ways around the seam of
// two blocks, pages through several blocks to the end and back, the ends of files of
// one block and a line more, and line numbers past 65,535.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/pc/halt.h"
#include "platform/pc/keys.h"
#include "viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

using ViewerBlocksTest = ViewerTest;

std::string PositionField() { return ScreenText(60, 1, 21); }

// The position field for first column 1 and `line` on the bottom row.
std::string PositionOf(std::uint32_t line, bool atEnd = false) {
  std::string text = "  1::" + std::to_string(line) + (atEnd ? " (EOF)" : "");
  text.resize(21, ' ');
  return text;
}

// A block of 5000 lines and one of 100: from lines 4978..5000, Down enters block 2
// with rows 1..22 keeping block 1's lines; Up goes back into block 1 with block 2's
// first line kept on row 23.
TEST_F(ViewerBlocksTest, TheSeamOfTwoBlocksIsCrossedLineByLineBothWays) {
  MakeFile("seam.txt", NumberedLines(5100));
  Press(Scan::PageDown, 216);  // 4968 lines down
  Press(Scan::Down, 9);
  int readingBefore = 0;
  At([&] {
    readingBefore = ReadingSeen();
    EXPECT_EQ(Viewer.CurrentBlock, 1);
    EXPECT_EQ(Viewer.TopLine, 4978);
    EXPECT_EQ(Viewer.BottomLine, 5000);
    ExpectRowsFrom(4978, 5100);
    EXPECT_EQ(PositionField(), PositionOf(5000));
  });
  Press(Scan::Down);
  At([&] {
    EXPECT_GT(ReadingSeen(), readingBefore);  // the message stood while block 2 loaded
    EXPECT_EQ(Viewer.CurrentBlock, 2);
    EXPECT_EQ(Viewer.TopLine, 1);
    EXPECT_EQ(Viewer.BottomLine, 1);
    ExpectRowsFrom(4979, 5100);
    EXPECT_EQ(PositionField(), PositionOf(5001));
    EXPECT_EQ(ScreenText(15, 1, 42), "\xB3 BUFFER:   100 <- lines ->   5100:TOTAL \xB3");
    EXPECT_EQ(ScreenText(1, 25, 16), "\x18\x19\x1A\x1B PgUP PgDOWN");  // the help row is back
  });
  Press(Scan::Down);
  At([] {
    EXPECT_EQ(Viewer.BottomLine, 2);
    ExpectRowsFrom(4980, 5100);
    EXPECT_EQ(PositionField(), PositionOf(5002));
  });
  Press(Scan::Up);
  At([] {
    EXPECT_EQ(Viewer.CurrentBlock, 1);
    EXPECT_EQ(Viewer.BlockSizes[1], 5000);
    EXPECT_EQ(Viewer.TopLine, 4979);
    EXPECT_EQ(Viewer.BottomLine, 5000);
    ExpectRowsFrom(4979, 5100);  // line 1 of block 2 is still on row 23
    EXPECT_EQ(PositionField(), PositionOf(5001));
    EXPECT_EQ(ScreenText(15, 1, 42), "\xB3 BUFFER:  5000 <- lines ->   5100:TOTAL \xB3");
  });
  Press(Scan::Up);
  At([] {
    EXPECT_EQ(Viewer.TopLine, 4978);
    EXPECT_EQ(Viewer.BottomLine, 5000);
    ExpectRowsFrom(4978, 5100);
  });
  Type("\x1b");
  View("SEAM.TXT");
}

// Pages from the first line to the last of three blocks and back again; at every
// prompt the rows show the lines where the test's own count says the view is.
TEST_F(ViewerBlocksTest, PagesRunThroughTheBlocksToTheEndAndBack) {
  const std::uint32_t total = 10050;  // blocks of 5000, 5000 and 50 lines
  const std::uint32_t lastTop = total - TextRows + 1;
  MakeFile("pages.txt", NumberedLines(total));
  std::uint32_t top = 1;
  auto expectView = [&] {
    ExpectRowsFrom(top, total);
    std::uint32_t bottom = top + TextRows - 1;
    EXPECT_EQ(PositionField(), PositionOf(bottom, bottom == total));
  };
  const int pages = static_cast<int>((lastTop - 1) / TextRows) + 2;  // one past the end
  for (int page = 0; page < pages; ++page) {
    Press(Scan::PageDown);
    At([&] {
      top = std::min(top + TextRows, lastTop);
      expectView();
    });
  }
  At([] {
    EXPECT_EQ(Viewer.CurrentBlock, 3);
    EXPECT_TRUE(Viewer.AtEnd);
  });
  for (int page = 0; page < pages; ++page) {
    Press(Scan::PageUp);
    At([&] {
      top = top > TextRows ? top - TextRows : 1;
      expectView();
    });
  }
  At([] { EXPECT_EQ(Viewer.CurrentBlock, 1); });
  Type("\x1b");
  View("PAGES.TXT");
}

// A file of exactly one full block ends in it; one line more makes a second block of
// that one line, entered by Down from the block's last line.
TEST_F(ViewerBlocksTest, AFullBlockAndOneLineMore) {
  struct Case {
    std::uint32_t lines;
    int blocksSeen;
  };
  for (Case c : {Case{5000, 1}, Case{5001, 2}}) {
    SCOPED_TRACE(c.lines);
    UseHeadlessBackend();  // a fresh script: the last run's pump is gone
    MakeFile("edge.txt", NumberedLines(c.lines));
    Press(Scan::PageDown, 216);
    Press(Scan::Down, 9);  // lines 4978..5000 on screen
    At([&] {
      EXPECT_EQ(Viewer.TotalLines, c.lines);
      EXPECT_EQ(Viewer.BottomLine, 5000);
      EXPECT_EQ(Viewer.AtEnd, c.lines == 5000);
    });
    Press(Scan::Down);
    At([&] {
      EXPECT_EQ(Viewer.CurrentBlock, c.blocksSeen);
      std::uint32_t top = c.lines == 5000 ? 4978 : 4979;
      ExpectRowsFrom(top, c.lines);
      EXPECT_EQ(PositionField(), PositionOf(c.lines, true));
      if (c.lines == 5001) {
        EXPECT_EQ(ScreenText(15, 1, 42), "\xB3 BUFFER:     1 <- lines ->   5001:TOTAL \xB3");
      }
    });
    Press(Scan::Down);  // the last line is on the bottom row: nothing moves
    At([&] {
      EXPECT_EQ(Viewer.CurrentBlock, c.blocksSeen);
      EXPECT_EQ(PositionField(), PositionOf(c.lines, true));
    });
    Type("\x1b");
    View("EDGE.TXT");
  }
}

// Block 15 of a file of full blocks starts after line 70,000: the position field
// counts on past what 16 bits hold.
// Another program empties the file while it is viewed: the view stops at the real
// end instead of paging on through blank pages up to the old line count.
TEST_F(ViewerBlocksTest, AFileEmptiedWhileViewedEndsWhereItNowEnds) {
  MakeFile("cut.txt", NumberedLines(2 * MaxBlockLines + 100));
  Press(Scan::PageDown);
  At([this] { ASSERT_EQ(truncate(Path("cut.txt").c_str(), 0), 0); });
  Press(Scan::PageDown, 300);  // past the end of block 1, where the old count went on
  At([] {
    EXPECT_EQ(Viewer.CurrentBlock, 1);
    EXPECT_EQ(Viewer.BlockSizes[1], 0) << "read again: the file holds nothing now";
    EXPECT_TRUE(Viewer.AtEnd);
    for (int i = 1; i <= TextRows; ++i) EXPECT_EQ(TextRow(i), std::string(80, ' ')) << i;
    EXPECT_EQ(ScreenText(60, 1, 21), "  1::0 (EOF)         ");
  });
  Press(Scan::PageDown);
  Press(Scan::Up);
  Type("\x1b");
  View("CUT.TXT");
}

// Another program cuts the file while its last block is viewed, so that the blocks
// above hold fewer lines than before, or none: moving up shows the file's real last
// page with its true line numbers, never blank rows counted on from the old length.
TEST_F(ViewerBlocksTest, AFileCutWhileItsEndIsViewedShowsItsNewEndGoingUp) {
  for (std::uint32_t kept : {100, MaxBlockLines + 10, MaxBlockLines + 50, 2 * MaxBlockLines - 10}) {
    MakeFile("cut.txt", NumberedLines(2 * MaxBlockLines + 100));
    Press(Scan::End);
    At([this, kept] {
      ASSERT_EQ(Viewer.CurrentBlock, 3);
      ASSERT_EQ(truncate(Path("cut.txt").c_str(), static_cast<off_t>(NumberedLines(kept).size())), 0);
    });
    // The last block's 100 lines are still in memory: the cut shows once the view
    // moves up out of them.
    Press(Scan::Up, 100 - TextRows + 1);
    At([kept] {
      ExpectRowsFrom(kept - TextRows + 1, kept);
      EXPECT_EQ(PositionField(), PositionOf(kept, true)) << "kept " << kept;
    });
    Press(Scan::Down);
    At([kept] { EXPECT_EQ(PositionField(), PositionOf(kept, true)) << "kept " << kept; });
    Press(Scan::PageUp, 2);
    At([kept] { ExpectRowsFrom(kept - 3 * TextRows + 1, kept); });
    Press(Scan::Home);
    At([kept] { ExpectRowsFrom(1, kept); });
    Type("\x1b");
    View("CUT.TXT");
    UseHeadlessBackend();
  }
}

// Another program removes the file, or puts a new one in its place (a log rotated),
// while it is viewed: every block still comes from the file that was opened, which
// lives on for as long as the viewer holds it.
TEST_F(ViewerBlocksTest, AFileRemovedOrReplacedWhileViewedStaysTheOneOpened) {
  for (bool replaced : {false, true}) {
    MakeFile("gone.txt", NumberedLines(2 * MaxBlockLines + 100));
    Press(Scan::PageDown);
    At([this, replaced] {
      ASSERT_EQ(unlink(Path("gone.txt").c_str()), 0);
      if (replaced) MakeFile("gone.txt", "new\r\n");
    });
    Press(Scan::End);
    At([] { ExpectRowsFrom(2 * MaxBlockLines + 100 - TextRows + 1, 2 * MaxBlockLines + 100); });
    Press(Scan::Home);
    At([] { ExpectRowsFrom(1, 2 * MaxBlockLines + 100); });
    Type("\x1b");
    int code = RunProgram([this] { View("GONE.TXT"); });
    EXPECT_EQ(code, 0) << "replaced " << replaced;
    UseHeadlessBackend();
  }
}

TEST_F(ViewerBlocksTest, LineNumbersCountOnPast65535) {
  MakeFile("big.txt", NumberedLines(70100));
  Press(Scan::PageDown, 3044);  // lines 70013..70035 on screen
  At([] {
    EXPECT_EQ(Viewer.CurrentBlock, 15);
    EXPECT_EQ(LinesUpTo(14), 70000u);
    EXPECT_EQ(Viewer.BottomLine, 35);
    ExpectRowsFrom(70013, 70100);
    EXPECT_EQ(PositionField(), PositionOf(70035));
    EXPECT_EQ(ScreenText(15, 1, 42), "\xB3 BUFFER:   100 <- lines ->  70100:TOTAL \xB3");
  });
  Type("\x1b");
  View("BIG.TXT");
}

}  // namespace
}  // namespace viewer_test
