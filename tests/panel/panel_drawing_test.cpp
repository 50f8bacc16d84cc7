// Drawing entry lines, rows and pages, the no-file text and the cursor bar.
#include "panel/panel_drawing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "panel_fixture.h"

namespace {

class PanelDrawingTest : public PanelTest {
 protected:
  // Marks every cell of the panel's screen rows, so that what is not drawn shows.
  static void MarkPanelRows() {
    for (int row = 2; row <= 23; ++row) {
      for (int column = 1; column <= 80; ++column) {
        ScreenMemory[CellOffset(column, row)] = 'Q';
        ScreenMemory[CellOffset(column, row) + 1] = 0x4E;
      }
    }
  }
  static void ExpectAttrs(int column, int row, int count, std::uint8_t attr) {
    for (int k = 0; k < count; ++k) {
      EXPECT_EQ(CellAttr(column + k, row), attr) << "column " << column + k;
    }
  }
};

TEST_F(PanelDrawingTest, AnEntryLineHoldsNameExtensionAttributesAndSize) {
  FileTable[1] = MakeEntry("README.TXT", 1234, 0x20);
  FileCount = 1;
  CursorIndex = FirstShown = 1;
  MarkPanelRows();
  UsePanelWindow();
  DrawEntry(1, 1, 1);
  EXPECT_EQ(ScreenText(1, 2, 37), "README   TXT  A...       1234 bytes Q");
  ExpectAttrs(1, 2, 36, 0x07);
  EXPECT_EQ(CellAttr(37, 2), 0x4E);  // 36 columns, no more
}

TEST_F(PanelDrawingTest, DatesAreShownWhenAskedFor) {
  FileTable[1] = MakeEntry("A", 1, 0x21, (((1994u - 1980u) << 9 | 11u << 5 | 3u) << 16) | (9u << 11 | 5u << 5));
  FileTable[2] = MakeEntry("B.COM", 2, 0x00, 0);
  FileCount = 2;
  CursorIndex = FirstShown = 1;
  DateOrSize = "date";
  DrawPanel();
  EXPECT_EQ(ScreenText(1, 2, 36), "A             AR.. 09:05 03/11/1994 ");
  EXPECT_EQ(ScreenText(41, 2, 36), "B        COM  .... 00:00 00/00/1980 ");
  ExpectAttrs(41, 2, 36, 0x0A);
}

TEST_F(PanelDrawingTest, ASelectedEntryIsInvertedAndTheBarTurnsItsBackgroundMagenta) {
  FileTable[1] = MakeEntry("NOTES.TXT", 10);
  FileTable[2] = MakeEntry("RUN.EXE", 20);
  FileTable[2].selected = true;
  FileTable[3] = MakeEntry("GO.BAT", 30);
  FileCount = 3;
  FirstShown = 1;
  MarkPanelRows();
  UsePanelWindow();
  DrawRow(1);
  ExpectAttrs(41, 2, 36, 0x20);       // black on green
  EXPECT_EQ(TextAttr & 0x7F, 0x0A);  // the entry's own colours again afterwards
  DrawRow(3);
  ExpectAttrs(1, 3, 36, 0x09);

  CursorIndex = 2;
  HighlightCursor();
  ExpectAttrs(41, 2, 35, 0x50);      // black on magenta
  EXPECT_EQ(CellAttr(76, 2), 0x20);  // the 36th cell keeps its colours
  EXPECT_EQ(ScreenText(41, 2, 36), "RUN      EXE  A...         20 bytes ");
  ExpectAttrs(1, 2, 36, 0x07);       // the other entry of the row is left alone

  CursorIndex = 3;
  HighlightCursor();
  ExpectAttrs(1, 3, 35, 0x59);       // light blue keeps its foreground
  EXPECT_EQ(CellAttr(36, 3), 0x09);
}

TEST_F(PanelDrawingTest, TheBarDropsTheBlinkBitAndKeepsTheForeground) {
  FileTable[1] = MakeEntry("A.TXT", 1);
  FileCount = 1;
  CursorIndex = FirstShown = 1;
  DrawPanel();
  for (int column = 1; column <= 35; ++column) ScreenMemory[CellOffset(column, 2) + 1] = 0xCE;
  HighlightCursor();
  ExpectAttrs(1, 2, 35, 0x5E);
}

TEST_F(PanelDrawingTest, AFullPageShowsFortyFourEntriesInTwoColumns) {
  FillTable(45);
  MarkPanelRows();
  DrawPanel();
  EXPECT_EQ(LastShown(), 44);
  EXPECT_EQ(ShownBaseName(1, 1), "F0001   ");
  EXPECT_EQ(ShownBaseName(41, 1), "F0002   ");
  EXPECT_EQ(ShownBaseName(1, 22), "F0043   ");
  EXPECT_EQ(ShownBaseName(41, 22), "F0044   ");
  // The page was cleared: nothing of what stood there before is left.
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(ScreenRowText(row).find('Q'), std::string::npos) << "row " << row;
  }
  WindowRect window = GetWindow();
  EXPECT_EQ(window.top, 2);
  EXPECT_EQ(window.bottom, 23);
  // The next page holds entry 45 alone.
  FirstShown = CursorIndex = 45;
  EXPECT_EQ(LastShown(), 45);
  DrawPanel();
  EXPECT_EQ(ShownBaseName(1, 1), "F0045   ");
  EXPECT_EQ(ScreenText(41, 2, 40), std::string(40, ' '));
  EXPECT_EQ(ScreenRowText(3), std::string(80, ' '));
}

TEST_F(PanelDrawingTest, ARowStopsAfterTheLastEntryShown) {
  FillTable(45);
  FirstShown = CursorIndex = 45;
  MarkPanelRows();
  UsePanelWindow();
  DrawRow(45);
  EXPECT_EQ(ShownBaseName(1, 1), "F0045   ");
  EXPECT_EQ(ScreenText(37, 2, 44), std::string(44, 'Q'));
  DrawRow(0);  // draws nothing
  EXPECT_EQ(ScreenText(1, 3, 80), std::string(80, 'Q'));
}

// Sizes are 64-bit: a size of 14 or more digits (Linux's /proc/kcore has 15) makes
// the line longer than 36 columns. It must stay in its half of the row: the left one
// must not run into the right entry, the right one must not wrap into the next row
// or, on the bottom row, scroll the panel.
TEST_F(PanelDrawingTest, AWideSizeStaysInsideItsHalfOfTheRow) {
  const struct {
    int index;
    const char* shown;  // the size column as far as the half allows
  } cases[] = {{9, "140737477885952 bytes"},  // left: up to column 40
               {10, "137438943248 Ko"},       // right: too wide in bytes, so in Ko; column 80 stays free
               {44, "137438943248 Ko"},       // right, on the bottom row
               {43, "140737477885952 bytes"},
               {20, "10000000000000 bytes"}}; // 14 digits: its closing blank would be column 80
  for (auto c : cases) {
    SCOPED_TRACE(c.index);
    FillTable(44);
    FileTable[c.index].size = c.index == 20 ? 10000000000000 : 140737477885952;
    auto expectPageIntact = [&] {
      for (int k = 1; k <= 44; ++k) {
        if (k == c.index) continue;
        char line[40];
        std::snprintf(line, sizeof line, "F%04d    TXT  A... %10d bytes ", k, k);
        auto entry = static_cast<std::uint16_t>(k);
        EXPECT_EQ(ScreenText(EntryColumn(entry), EntryRow(entry) + 1, 36), line) << "entry " << k;
      }
      int column = EntryColumn(static_cast<std::uint16_t>(c.index));
      int row = EntryRow(static_cast<std::uint16_t>(c.index)) + 1;
      std::string shown = c.shown;
      EXPECT_EQ(ScreenText(column + 19, row, static_cast<int>(shown.size())), shown);
      EXPECT_EQ(CellChar(80, row), ' ');
    };
    DrawPanel();
    expectPageIntact();
    UsePanelWindow();
    DrawEntry(EntryColumn(static_cast<std::uint16_t>(c.index)), EntryRow(static_cast<std::uint16_t>(c.index)),
              static_cast<std::uint16_t>(c.index));  // as the main loop takes the bar off
    expectPageIntact();
  }
}

TEST_F(PanelDrawingTest, AnEmptyTableShowsTheNoFileTextAndNoBar) {
  MarkPanelRows();
  DrawPanel();
  EXPECT_EQ(ScreenRowText(2), std::string(80, ' '));
  DrawEntry(EntryColumn(CursorIndex), EntryRow(CursorIndex), CursorIndex);
  HighlightCursor();
  EXPECT_EQ(ScreenText(1, 2, 16), "*** NO FILE *** ");
  ExpectAttrs(1, 2, 15, 0x07);
  EXPECT_EQ(EntryColumn(0), 0);
  EXPECT_EQ(EntryRow(0), 0);
}

TEST_F(PanelDrawingTest, GeometryPlacesOddEntriesLeftFromTheFirstShown) {
  FillTable(100);
  FirstShown = 45;
  const struct {
    int index, column, row;
  } cases[] = {{45, 1, 1}, {46, 41, 1}, {47, 1, 2}, {88, 41, 22}, {87, 1, 22}};
  for (auto c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(EntryColumn(static_cast<std::uint16_t>(c.index)), c.column);
    EXPECT_EQ(EntryRow(static_cast<std::uint16_t>(c.index)), c.row);
  }
  EXPECT_EQ(LastShown(), 88);
  FirstShown = 89;
  EXPECT_EQ(LastShown(), 100);
}

}  // namespace
