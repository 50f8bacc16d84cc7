// The viewer's screen and keys: the status fields, the text rows, the columns
// shown, the keys that do nothing, page moves and the too-long file.
#include <gtest/gtest.h>

#include <string>

#include "platform/console/console.h"
#include "platform/pc/bios.h"
#include "platform/pc/halt.h"
#include "platform/pc/keys.h"
#include "viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

using ViewerScreenTest = ViewerTest;

// The attribute of every cell of `row` from `first` to `last`, when all agree; -1 otherwise.
int RowAttr(int row, int first, int last) {
  int attr = CellAttr(first, row);
  for (int column = first; column <= last; ++column) {
    if (CellAttr(column, row) != attr) return -1;
  }
  return attr;
}

TEST_F(ViewerScreenTest, AnEmptyFileShowsItsStatusFieldsAndBlankRows) {
  MakeFile("empty.txt", "");
  At([] {
    EXPECT_EQ(Viewer.TotalLines, 0u);
    EXPECT_EQ(Viewer.CurrentBlock, 1);
    EXPECT_EQ(Viewer.BlockSizes[1], 0);
    EXPECT_EQ(Viewer.TopLine, 1);
    EXPECT_EQ(Viewer.BottomLine, 0);
    EXPECT_TRUE(Viewer.AtEnd);
    EXPECT_EQ(ScreenText(1, 1, 14), "EMPTY.TXT     ");
    EXPECT_EQ(ScreenText(15, 1, 45), "\xB3 BUFFER:     0 <- lines ->      0:TOTAL \xB3   ");
    EXPECT_EQ(ScreenText(60, 1, 21), "  1::0 (EOF)         ");
    EXPECT_EQ(RowAttr(1, 1, 80), 0x70);
    EXPECT_EQ(ScreenText(1, 25, 16), "\x18\x19\x1A\x1B PgUP PgDOWN");
    EXPECT_EQ(ScreenText(60, 25, 21), "ESC=Quit/Next File   ");
    EXPECT_EQ(RowAttr(25, 1, 80), 0x70);
    for (int i = 1; i <= TextRows; ++i) {
      EXPECT_EQ(TextRow(i), std::string(80, ' '));
      EXPECT_EQ(RowAttr(i + 1, 1, 80), 0x1E);
    }
  });
  Press(Scan::Down);
  Press(Scan::Up);
  Press(Scan::PageDown);
  At([] {
    EXPECT_EQ(Viewer.TopLine, 1);
    EXPECT_EQ(Viewer.BottomLine, 0);
    EXPECT_EQ(TextRow(1), std::string(80, ' '));
  });
  Type("\x1b");
  View("EMPTY.TXT");
}

TEST_F(ViewerScreenTest, TenLinesLeaveTheRowsBelowBlankAndDownDoesNothing) {
  MakeFile("ten.txt", NumberedLines(10));
  auto expectStill = [] {
    EXPECT_EQ(Viewer.BottomLine, 10);
    EXPECT_TRUE(Viewer.AtEnd);
    ExpectRowsFrom(1, 10);
    EXPECT_EQ(ScreenText(60, 1, 13), "  1::10 (EOF)");
    EXPECT_EQ(ScreenText(15, 1, 42), "\xB3 BUFFER:    10 <- lines ->     10:TOTAL \xB3");
  };
  At(expectStill);
  Press(Scan::Down);
  At(expectStill);
  Type("\x1b");
  View("TEN.TXT");
}

TEST_F(ViewerScreenTest, TabsAndLongLinesOnTheRows) {
  std::string line300;
  for (int n = 0; n < 300; ++n) line300 += static_cast<char>('!' + n % 90);
  MakeFile("mixed.txt", "a\tb\r\n" + line300 + "\r\nnext\r\n");
  At([&] {
    EXPECT_EQ(Viewer.BlockLines.Length(1), 10);
    EXPECT_EQ(TextRow(1), RowOf("a        b"));
    EXPECT_EQ(Viewer.BlockLines.Length(2), 255);
    EXPECT_EQ(TextRow(2), RowOf(line300));
    EXPECT_EQ(TextRow(3), RowOf("next"));
  });
  Press(Scan::Right, 35);
  At([&] {
    EXPECT_EQ(Viewer.FirstColumn, 176);
    EXPECT_EQ(TextRow(2), line300.substr(175, 80));  // characters 176..255, no more
    EXPECT_EQ(TextRow(3), std::string(80, ' '));
    EXPECT_EQ(ScreenText(60, 1, 11), "176::3 (EOF");
  });
  Type("\x1b");
  View("MIXED.TXT");
}

TEST_F(ViewerScreenTest, ColumnsStopAt176AndAt1) {
  MakeFile("wide.txt", std::string(255, 'w') + "\r\n");
  std::uint32_t draws = 0;
  Press(Scan::Left);
  At([&] {
    EXPECT_EQ(Viewer.FirstColumn, 1);
    draws = Viewer.Redraws;
  });
  Press(Scan::Right, 34);
  At([] { EXPECT_EQ(Viewer.FirstColumn, 171); });
  Press(Scan::Right);
  At([&] {
    EXPECT_EQ(Viewer.FirstColumn, 176);
    draws = Viewer.Redraws;
  });
  Press(Scan::Right);
  At([&] {
    EXPECT_EQ(Viewer.FirstColumn, 176);
    EXPECT_EQ(Viewer.Redraws, draws);
  });
  Press(Scan::Left);
  At([] {
    EXPECT_EQ(Viewer.FirstColumn, 171);
    EXPECT_EQ(ScreenText(60, 1, 5), "171::");
  });
  Type("\x1b");
  View("WIDE.TXT");
}

// Home and End have their own test (viewer_ends_test.cpp).
TEST_F(ViewerScreenTest, OtherKeysAndLettersDoNothingOnlyEscLeaves) {
  MakeFile("keys.txt", NumberedLines(100));
  std::string screen;
  std::uint32_t draws = 0;
  Press(Scan::Down, 3);
  At([&] {
    screen.assign(reinterpret_cast<const char*>(ScreenMemory), ScreenBytes);
    draws = Viewer.Redraws;
  });
  Press(Scan::Insert);
  Press(Scan::F1);
  Type("a");
  Type("Q");
  Type("\r");
  Type(" ");
  At([&] {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ScreenMemory), ScreenBytes), screen);
    EXPECT_EQ(Viewer.Redraws, draws);
    EXPECT_EQ(Viewer.TopLine, 4);
    EXPECT_EQ(Viewer.FirstColumn, 1);
  });
  Type("\x1b");
  View("KEYS.TXT");
}

TEST_F(ViewerScreenTest, PageDownNearTheEndStopsAtTheLastLineAndDrawsOnce) {
  MakeFile("hundred.txt", NumberedLines(100));
  std::uint32_t draws = 0;
  At([&] { draws = Viewer.Redraws; });
  Press(Scan::PageDown, 3);
  At([&] {
    EXPECT_EQ(Viewer.Redraws, draws + 3);
    EXPECT_EQ(Viewer.TopLine, 70);  // 69 lines down from line 1
    EXPECT_EQ(Viewer.BottomLine, 92);
    ExpectRowsFrom(70, 100);
    EXPECT_EQ(ScreenText(60, 1, 8), "  1::92 ");
    draws = Viewer.Redraws;
  });
  Press(Scan::PageDown);
  At([&] {
    EXPECT_EQ(Viewer.Redraws, draws + 1);
    EXPECT_EQ(Viewer.TopLine, 78);
    EXPECT_EQ(Viewer.BottomLine, 100);
    ExpectRowsFrom(78, 100);
    EXPECT_EQ(ScreenText(60, 1, 14), "  1::100 (EOF)");
  });
  Press(Scan::PageUp, 3);
  At([] { ExpectRowsFrom(9, 100); });
  Press(Scan::PageUp);
  At([] {
    EXPECT_EQ(Viewer.TopLine, 1);
    ExpectRowsFrom(1, 100);
  });
  Type("\x1b");
  View("HUNDRED.TXT");
}

TEST_F(ViewerScreenTest, AKeyWaitingWhenAPageMoveStartsIsThrownAway) {
  MakeFile("hundred.txt", NumberedLines(100));
  Type(std::string("\0", 1) + static_cast<char>(Scan::PageDown) + "\x1b");
  At([] { EXPECT_EQ(Viewer.TopLine, 24); });  // still viewing: the Esc went
  Type("\x1b");
  View("HUNDRED.TXT");
}

TEST_F(ViewerScreenTest, ALongNameIsCutToTheNameField) {
  MakeFile("subdir/longname.txt", "x\r\n");
  At([] {
    EXPECT_EQ(ScreenText(1, 1, 14), "SUBDIR\\LONGNA ");
    EXPECT_EQ(ScreenText(15, 1, 9), "\xB3 BUFFER:");
  });
  Type("\x1b");
  View("SUBDIR\\LONGNAME.TXT");
}

// The terminal shows the screen only when the viewer looks at the keyboard, so the
// counting and reading messages must be shown before the long reads they announce,
// not after. The file is changed at the first look that shows each message: only a
// read that starts after that look sees the change.
TEST_F(ViewerScreenTest, TheMessagesAreShownBeforeTheFileIsRead) {
  MakeFile("grows.txt", NumberedLines(3));
  std::string changedTo;  // the contents the file gets at the next look, when not empty
  WhileReading([&] {
    if (changedTo.empty()) return;
    MakeFile("grows.txt", changedTo);
    changedTo.clear();
  });
  changedTo = NumberedLines(5001);
  At([] {
    EXPECT_EQ(Viewer.TotalLines, 5001u);  // counted after the counting message stood
    EXPECT_EQ(ScreenText(1, 25, 16), "\x18\x19\x1A\x1B PgUP PgDOWN");
  });
  Press(Scan::PageDown, 216);
  Press(Scan::Down, 9);  // lines 4978..5000 on screen
  At([&] { changedTo = NumberedLines(5000) + "changed\r\n"; });
  Press(Scan::PageDown);  // its first step loads block 2 (the script answers its first look)
  At([] {
    EXPECT_EQ(Viewer.CurrentBlock, 2);
    EXPECT_EQ(TextRow(TextRows), RowOf("changed"));  // block 2 was read after the message stood
  });
  Type("\x1b");
  View("GROWS.TXT");
}

TEST_F(ViewerScreenTest, ATooLongFileIsRefusedUntilEscWithoutBuffers) {
  MakeFile("long.txt", std::string(MaxFileLines + 1, '\r'));
  At([] {
    EXPECT_EQ(ScreenText(1, 25, 55), "---- FILE IS TOO LONG -----     ...Press ESC to exit...");
    EXPECT_EQ(RowAttr(25, 1, 80), 0xF0);
    EXPECT_FALSE(Viewer.BlockSizes);
    EXPECT_FALSE(Viewer.ScreenLines);
    EXPECT_EQ(MaxAvail(), DefaultHeapCapacity - TextBufferSize);  // only the read buffer
  });
  Press(Scan::Down);
  Type("x");
  At([] { EXPECT_EQ(ScreenText(1, 25, 4), "----"); });
  Type("\x1b");
  View("LONG.TXT");
}

TEST_F(ViewerScreenTest, AFileOfExactlyTheLimitIsShown) {
  MakeFile("limit.txt", std::string(MaxFileLines, '\r'));
  At([] {
    EXPECT_EQ(Viewer.TotalLines, MaxFileLines);
    EXPECT_EQ(ScreenText(15, 1, 43), "\xB3 BUFFER:  5000 <- lines -> 2500000:TOTAL \xB3");
  });
  Type("\x1b");
  View("LIMIT.TXT");
}

TEST_F(ViewerScreenTest, LeavingKeepsTheTextModeTheHiddenCursorAndTheLastField) {
  MakeFile("one.txt", "one\r\n");
  Type("\x1b");
  View("ONE.TXT");
  EXPECT_TRUE(InTextMode());
  EXPECT_NE(BiosCursorShape() & 0x2000, 0);
  WindowRect window = GetWindow();
  EXPECT_EQ(window.left, 60);  // the position field was written last
  EXPECT_EQ(window.right, 80);
  EXPECT_EQ(TextAttr, 0x70);
}

TEST_F(ViewerScreenTest, AFileThatCannotBeOpenedEndsTheProgram) {
  int code = RunProgram([] { ViewFile("MISSING.TXT"); });
  EXPECT_EQ(code, dos::FileNotFound.Number());
  // The run ended before its buffers could be given back; the heap starts over.
  ResetHeap(DefaultHeapCapacity);
}

}  // namespace
}  // namespace viewer_test
