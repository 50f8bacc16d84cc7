// Marking entries and the sum of the marked sizes on the bottom line.
#include "panel/selection.h"

#include <gtest/gtest.h>

#include <string>

#include "panel_fixture.h"

namespace {

// Checks that the marks in FileTable, the sum in SelectedBytes and the colours and Ko figure on
// the screen stay in step. A test fills the table, places the cursor, draws the panel once and
// then calls the marking operations, which redraw what they change. In tables made by Start, entry
// k is k bytes long, so expected sums are sums of indexes. ToggleSelection acts on the entry under
// the cursor and then moves on, so the cursor has to be set again to mark entries that are not
// neighbours.
class SelectionTest : public PanelTest {
 protected:
  void Start(int count, int cursor = 1) {
    FillTable(count);
    TotalBytes = 0;
    // The total is taken from the table itself, so that tests can compare it with SelectedBytes
    // after everything is marked or reversed.
    for (int k = 1; k <= count; ++k) TotalBytes += FileTable[k].size;
    CursorIndex = static_cast<std::uint16_t>(cursor);
    DrawPanel();
  }
  static std::string SelectedField() { return ScreenText(22, 25, 24); }  // "Selected : nnnnnnnn Ko -"
  static std::string Marks() {
    std::string marks;
    for (int k = 1; k <= FileCount; ++k) marks += FileTable[k].selected ? 'x' : '.';
    return marks;
  }
};

// The sum is kept in bytes and divided only for display: 600 / 1024 shows 0, but 1200 / 1024 shows
// 1. Rounding file by file would stay at 0.
TEST_F(SelectionTest, TwoMarkedFilesOfSixHundredBytesShowOneKo) {
  FileTable[1] = MakeEntry("A.TXT", 600);
  FileTable[2] = MakeEntry("B.TXT", 600);
  FileTable[3] = MakeEntry("C.TXT", 5000);
  FileCount = 3;
  CursorIndex = FirstShown = 1;
  DrawPanel();
  ToggleSelection();
  EXPECT_EQ(CursorIndex, 2);
  EXPECT_EQ(SelectedField(), "Selected :        0 Ko -");
  ToggleSelection();
  EXPECT_EQ(SelectedBytes, 1200);
  EXPECT_EQ(SelectedField(), "Selected :        1 Ko -");
  EXPECT_EQ(Marks(), "xx.");
  // Drawn in their new colours: black on light grey.
  EXPECT_EQ(CellAttr(1, 2), 0x70);
  EXPECT_EQ(CellAttr(41, 2), 0x70);
}

TEST_F(SelectionTest, SpaceOnTheLastEntryMarksItAndKeepsTheCursor) {
  Start(5, 5);
  HeadlessAction([] {});
  ToggleSelection();
  EXPECT_EQ(CursorIndex, 5);
  EXPECT_TRUE(FileTable[5].selected);
  EXPECT_EQ(SelectedBytes, 5);
  // Entries run across in pairs from row 2, so entry 5 is on the left of row 2 + (5 - 1) / 2 = 4.
  EXPECT_EQ(CellAttr(1, 4), 0x70);
  ToggleSelection();
  EXPECT_FALSE(FileTable[5].selected);
  EXPECT_EQ(SelectedBytes, 0);
  EXPECT_EQ(CellAttr(1, 4), 0x07);
  for (const HeadlessEvent& event : HeadlessEvents()) EXPECT_NE(event.kind, HeadlessEvent::Tone);
}

TEST_F(SelectionTest, SpaceOnTheLastEntryOfAFullPageScrolls) {
  Start(50, 44);
  ToggleSelection();
  // The cursor leaves the page of entries 1 to 44, and the page moves by one row, which is two
  // entries: it now starts at 3.
  EXPECT_EQ(FirstShown, 3);
  EXPECT_EQ(CursorIndex, 45);
  EXPECT_EQ(CellAttr(41, 22), 0x70);  // entry 44, marked, now a row higher
}

TEST_F(SelectionTest, ReverseTwiceGivesBackMarksAndSum) {
  Start(10);
  for (int cursor : {2, 5, 9}) {
    CursorIndex = static_cast<std::uint16_t>(cursor);
    ToggleSelection();
  }
  std::string marks = Marks();
  std::int64_t selected = SelectedBytes;
  // Entries 2, 5 and 9 give 2 + 5 + 9 = 16.
  ASSERT_EQ(selected, 16);
  ReverseSelection();
  EXPECT_EQ(Marks(), "x.xx.xxx.x");
  EXPECT_EQ(SelectedBytes, TotalBytes - 16);
  ReverseSelection();
  EXPECT_EQ(Marks(), marks);
  EXPECT_EQ(SelectedBytes, selected);
}

TEST_F(SelectionTest, SelectAllSumsToTheTotalAndUnselectAllToNothing) {
  Start(60);
  SelectAll();
  EXPECT_EQ(SelectedBytes, TotalBytes);
  EXPECT_EQ(Marks(), std::string(60, 'x'));
  EXPECT_EQ(CellAttr(41, 23), 0x70);  // the page was redrawn
  EXPECT_EQ(SelectedField(), "Selected :        1 Ko -");
  UnselectAll();
  EXPECT_EQ(SelectedBytes, 0);
  EXPECT_EQ(Marks(), std::string(60, '.'));
  EXPECT_EQ(CellAttr(41, 23), 0x07);
}

TEST_F(SelectionTest, RecountFollowsMarksChangedInTheTable) {
  Start(8);
  FileTable[3].selected = true;
  FileTable[8].selected = true;
  // A wrong sum shows that the recount starts from zero: 3 + 8 = 11, whatever was there before.
  SelectedBytes = 999;
  RecountSelection();
  EXPECT_EQ(SelectedBytes, 11);
  EXPECT_EQ(CellAttr(1, 3), 0x70);
  EXPECT_EQ(CellAttr(41, 5), 0x70);
}

// Two files of 3 GiB add up to more than 32 bits can hold; 6 GiB is 6291456 Ko.
TEST_F(SelectionTest, SumsOfTodaysFilesStayPositive) {
  FileTable[1] = MakeEntry("BIG1.DAT", 3LL << 30);
  FileTable[2] = MakeEntry("BIG2.DAT", 3LL << 30);
  FileCount = 2;
  CursorIndex = FirstShown = 1;
  DrawPanel();
  SelectAll();
  EXPECT_EQ(SelectedBytes, 6LL << 30);
  EXPECT_EQ(ScreenText(33, 25, 8), " 6291456");
}

TEST_F(SelectionTest, SumsOfHugeSparseFilesAreHeldAtTheTopAndComeBackExactly) {
  constexpr std::int64_t Largest = INT64_MAX;
  FileTable[1] = MakeEntry("HUGE1.DAT", Largest);
  FileTable[2] = MakeEntry("HUGE2.DAT", 1000000000000000000LL);
  FileTable[3] = MakeEntry("SMALL.DAT", 5000);
  FileCount = 3;
  CursorIndex = FirstShown = 1;
  DrawPanel();
  SelectAll();
  EXPECT_EQ(SelectedBytes, Largest) << "held, never wrapped below zero";
  CursorIndex = 1;
  // Subtracting HUGE1 from the held sum would leave 0, since both equal INT64_MAX. Only a new
  // count over the marked entries gives 1000000000000000000 + 5000.
  ToggleSelection();  // unmarks HUGE1: the held sum is counted again
  EXPECT_EQ(SelectedBytes, 1000000000000005000LL);
  CursorIndex = 2;
  ToggleSelection();
  EXPECT_EQ(SelectedBytes, 5000);
}

}  // namespace
