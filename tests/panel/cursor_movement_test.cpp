// The six cursor movements, scrolling by one row and by pages, and the refusal tone.
#include "panel/cursor_movement.h"
#include "platform/pc/keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "panel_fixture.h"

namespace {

class CursorMovementTest : public PanelTest {
 protected:
  // A table of `count` entries drawn on its first page, with the cursor on `cursor`.
  void Start(int count, int cursor = 1, int firstShown = 1) {
    FillTable(count);
    FirstShown = static_cast<std::uint16_t>(firstShown);
    CursorIndex = static_cast<std::uint16_t>(cursor);
    DrawPanel();
    HeadlessClearEvents();
    // One idle step for each Beep's look for keys typed ahead.
    for (int k = 0; k < 4; ++k) HeadlessAction([] {});
  }
  static int Tones() {
    int tones = 0;
    for (const HeadlessEvent& event : HeadlessEvents()) tones += event.kind == HeadlessEvent::Tone ? 1 : 0;
    return tones;
  }
  static void ExpectOneBeep() {
    std::vector<std::pair<HeadlessEvent::Kind, int>> sounds;
    for (const HeadlessEvent& event : HeadlessEvents()) {
      if (event.kind != HeadlessEvent::Present) sounds.emplace_back(event.kind, event.value);
    }
    std::vector<std::pair<HeadlessEvent::Kind, int>> beep = {
        {HeadlessEvent::Tone, 1396}, {HeadlessEvent::Sleep, 50}, {HeadlessEvent::ToneOff, 0}};
    EXPECT_EQ(sounds, beep);
  }
  static void ExpectAt(int firstShown, int cursor) {
    EXPECT_EQ(FirstShown, firstShown);
    EXPECT_EQ(CursorIndex, cursor);
  }
  // Puts a mark where no entry is drawn (column 79) on a screen row.
  static void Mark(int screenRow) { ScreenMemory[CellOffset(79, screenRow)] = 'Z'; }
};

TEST_F(CursorMovementTest, UpOnTheTopRowOfTheFirstPageBeeps) {
  Start(10, 2);
  MoveUp();
  ExpectAt(1, 2);
  ExpectOneBeep();
  Start(10, 5);
  MoveUp();
  ExpectAt(1, 3);
  EXPECT_EQ(Tones(), 0);
}

TEST_F(CursorMovementTest, DownBeepsWhenNoEntryStandsDirectlyBelow) {
  Start(5, 4);  // entry 5 exists, but in the left column of the next row
  MoveDown();
  ExpectAt(1, 4);
  ExpectOneBeep();
  Start(5, 3);
  MoveDown();
  ExpectAt(1, 5);
  EXPECT_EQ(Tones(), 0);
}

TEST_F(CursorMovementTest, RightOnTheLastEntryAndLeftOnTheFirstAreSilent) {
  const struct {
    int count, cursor, firstShown;
    std::function<void()> move;
  } cases[] = {{7, 7, 1, MoveRight}, {100, 100, 57, MoveRight}, {7, 1, 1, MoveLeft}, {1, 1, 1, MoveLeft},
               {1, 1, 1, MoveRight}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " entries, cursor " << c.cursor);
    Start(c.count, c.cursor, c.firstShown);
    c.move();
    ExpectAt(c.firstShown, c.cursor);
    EXPECT_EQ(Tones(), 0);
  }
}

TEST_F(CursorMovementTest, RightAndLeftStepAlongTheRows) {
  Start(10, 2);
  MoveRight();
  ExpectAt(1, 3);  // on to the next row
  MoveLeft();
  MoveLeft();
  ExpectAt(1, 1);
}

TEST_F(CursorMovementTest, RightOnTheBottomRightEntryScrollsByOneRow) {
  Start(100, 44);
  MoveRight();
  ExpectAt(3, 45);
  EXPECT_EQ(ShownBaseName(1, 1), "F0003   ");
  EXPECT_EQ(ShownBaseName(1, 22), "F0045   ");
  EXPECT_EQ(ShownBaseName(41, 22), "F0046   ");
  EXPECT_EQ(Tones(), 0);
}

TEST_F(CursorMovementTest, LeftOnTheFirstEntryOfALaterPageScrollsBack) {
  Start(100, 45, 45);
  MoveLeft();
  ExpectAt(43, 44);  // the last entry of the new top row
  EXPECT_EQ(ShownBaseName(1, 1), "F0043   ");
  EXPECT_EQ(ShownBaseName(41, 1), "F0044   ");
  EXPECT_EQ(ShownBaseName(1, 2), "F0045   ");
}

TEST_F(CursorMovementTest, ScrollingDownMovesTheRowsAndDrawsOnlyTheNewBottomRow) {
  Start(100, 43);
  Mark(11);
  MoveDown();
  ExpectAt(3, 45);
  EXPECT_EQ(CellChar(79, 10), 'Z');  // moved up with its row, not drawn over
  EXPECT_EQ(CellChar(79, 11), ' ');
  EXPECT_EQ(ShownBaseName(1, 1), "F0003   ");
  EXPECT_EQ(ShownBaseName(1, 21), "F0043   ");
  EXPECT_EQ(ShownBaseName(1, 22), "F0045   ");
  EXPECT_EQ(ShownBaseName(41, 22), "F0046   ");
  EXPECT_EQ(CellChar(1, 24), ' ');  // nothing moved outside the panel
}

TEST_F(CursorMovementTest, ScrollingUpMovesTheRowsAndDrawsOnlyTheNewTopRow) {
  Start(100, 4, 3);
  Mark(11);
  ScreenMemory[CellOffset(1, 1)] = 'M';
  MoveUp();
  ExpectAt(1, 2);
  EXPECT_EQ(CellChar(79, 12), 'Z');
  EXPECT_EQ(ShownBaseName(1, 1), "F0001   ");
  EXPECT_EQ(ShownBaseName(41, 1), "F0002   ");
  EXPECT_EQ(ShownBaseName(1, 2), "F0003   ");
  EXPECT_EQ(ShownBaseName(41, 22), "F0044   ");  // the old bottom row dropped out
  EXPECT_EQ(CellChar(1, 1), 'M');
}

TEST_F(CursorMovementTest, RowMovementsGiveTheWindowBack) {
  Start(100, 43);
  SetWindow(1, 2, 80, 23);
  MoveTo(7, 9);
  TextAttr = 0x1E;
  MoveDown();
  EXPECT_EQ(CursorX(), 7);
  EXPECT_EQ(CursorY(), 9);
  EXPECT_EQ(TextAttr, 0x1E);
  MoveUp();
  MoveUp();
  EXPECT_EQ(GetWindow().top, 2);
  EXPECT_EQ(CursorY(), 9);
}

TEST_F(CursorMovementTest, PageUpKeepsTheCursorsPlaceOrGoesToTheFirstEntry) {
  Start(100, 47, 45);
  PageUp();
  ExpectAt(1, 3);
  Start(100, 30, 3);
  PageUp();
  ExpectAt(1, 1);
  Start(100, 1, 1);
  Mark(11);
  PageUp();  // nothing, not even a redraw
  ExpectAt(1, 1);
  EXPECT_EQ(CellChar(79, 11), 'Z');
  Start(100, 45, 45);  // the cursor at the top-left: stays there on the page before
  PageUp();
  ExpectAt(1, 1);
}

TEST_F(CursorMovementTest, PageDownStopsAtTheLastEntry) {
  Start(50, 10);
  PageDown();
  ExpectAt(45, 50);
  EXPECT_EQ(ShownBaseName(1, 1), "F0045   ");
  EXPECT_EQ(ShownBaseName(41, 3), "F0050   ");
  Mark(11);
  PageDown();
  ExpectAt(45, 50);
  EXPECT_EQ(CellChar(79, 11), 'Z');  // not redrawn
  Start(100, 10);
  PageDown();
  ExpectAt(45, 54);  // a whole page keeps the cursor's place
  Start(40, 10);
  PageDown();
  ExpectAt(1, 40);   // one page only: its last entry
}

TEST_F(CursorMovementTest, BeepThrowsAwayTheKeysTypedAhead) {
  // Two repeats and a letter queued behind the refused key, then a pause.
  HeadlessClearEvents();
  HeadlessExtendedKey(Scan::Down);
  HeadlessExtendedKey(Scan::Down);
  HeadlessKeys("x");
  bool idleReached = false;
  HeadlessAction([&] { idleReached = true; });
  HeadlessKeys("k");  // typed after the refusal: kept
  Beep();
  ExpectOneBeep();
  EXPECT_TRUE(idleReached);
  EXPECT_FALSE(HeadlessScriptEmpty());
  EXPECT_EQ(ReadKey(), 'k');
}

// Any walk over the table keeps the panel invariant, and the screen the row
// movements leave is the page a full redraw gives.
TEST_F(CursorMovementTest, AnyWalkKeepsTheInvariantAndTheScreenInStep) {
  std::mt19937 random(44);
  void (*moves[])() = {MoveUp, MoveDown, MoveRight, MoveLeft, PageUp, PageDown};
  for (int count : {1, 2, 3, 43, 44, 45, 46, 88, 89, 131}) {
    SCOPED_TRACE(testing::Message() << count << " entries");
    Start(count);
    for (int step = 0; step < 400; ++step) {
      HeadlessAction([] {});
      int move = static_cast<int>(random() % 6);
      moves[move]();
      ASSERT_GE(FirstShown, 1);
      ASSERT_EQ(FirstShown % 2, 1);
      ASSERT_LE(FirstShown, CursorIndex);
      ASSERT_LE(CursorIndex, LastShown());
      ASSERT_LE(LastShown(), FileCount);
      std::string shown;
      for (int row = 2; row <= 23; ++row) shown += ScreenRowText(row);
      DrawPanel();
      std::string redrawn;
      for (int row = 2; row <= 23; ++row) redrawn += ScreenRowText(row);
      ASSERT_EQ(shown, redrawn) << "after move " << move << " at step " << step;
    }
  }
}

}  // namespace
