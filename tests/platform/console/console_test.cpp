// The console library on the screen memory: windows, writing with wrapping and
// scrolling, the four control bytes, lines, colours, and the keyboard.
#include "platform/console/console.h"
#include "platform/pc/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/console/active_backend.h"
#include "platform/console/headless.h"
#include "platform/pc/halt.h"
#include "platform/pc/monotonic_clock.h"
#include "platform/pc/screen_memory.h"

namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    SetTextMode();
  }
};

// Fills the whole screen with rows of letters: row r holds the letter 'A' + r - 1.
void FillRowsWithLetters() {
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      ScreenMemory[CellOffset(column, row)] = static_cast<std::uint8_t>('A' + row - 1);
      ScreenMemory[CellOffset(column, row) + 1] = 0x07;
    }
  }
}

TEST_F(ConsoleTest, TextModeClearsTheScreenAndMakesItTheWindow) {
  SetWindow(10, 5, 20, 6);
  TextAttr = 0x4E;
  Write("xyz");
  SetTextMode();
  EXPECT_EQ(ScreenRowText(5), std::string(80, ' '));
  EXPECT_EQ(CellAttr(12, 5), 0x07);
  WindowRect window = GetWindow();
  EXPECT_EQ(window.left, 1);
  EXPECT_EQ(window.bottom, 25);
  EXPECT_EQ(TextAttr, 0x07);
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 1);
}

TEST_F(ConsoleTest, WritingWrapsAtTheWindowsRightEdge) {
  SetWindow(11, 3, 14, 6);
  TextAttr = 0x1E;
  Write("abcdef");
  EXPECT_EQ(ScreenText(10, 3, 6), " abcd ");
  EXPECT_EQ(ScreenText(10, 4, 6), " ef   ");
  EXPECT_EQ(CellAttr(11, 3), 0x1E);
  EXPECT_EQ(CursorX(), 3);
  EXPECT_EQ(CursorY(), 2);
}

TEST_F(ConsoleTest, WritingTheBottomRightCellScrollsTheWindow) {
  FillRowsWithLetters();
  SetWindow(5, 10, 8, 12);  // three rows J, K, L in columns 5..8
  TextAttr = 0x30;
  MoveTo(4, 3);
  Write("z");
  // The window moved up one line: K, L then blank; the z went up with row L.
  EXPECT_EQ(ScreenText(4, 10, 6), "JKKKKJ");
  EXPECT_EQ(ScreenText(4, 11, 6), "KLLLzK");
  EXPECT_EQ(ScreenText(4, 12, 6), "L    L");
  EXPECT_EQ(CellAttr(5, 12), 0x30);
  EXPECT_EQ(CellAttr(4, 12), 0x07);  // outside the window nothing moved
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 3);
}

TEST_F(ConsoleTest, EndingALineOnTheBottomRowScrolls) {
  FillRowsWithLetters();
  MoveTo(1, 25);
  WriteLine("end");
  EXPECT_EQ(ScreenText(1, 23, 3), "XXX");
  EXPECT_EQ(ScreenText(1, 24, 4), "endY");
  EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
  EXPECT_EQ(CursorY(), 25);
}

TEST_F(ConsoleTest, WritingIntoTheTopRightCellOnlyMovesToTheNextRow) {
  SetWindow(1, 1, 80, 25);
  MoveTo(80, 1);
  Write("q");
  EXPECT_EQ(CellChar(80, 1), 'q');
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 2);
  EXPECT_EQ(ScreenText(1, 1, 1), " ");
}

TEST_F(ConsoleTest, FourControlBytesActAndOthersAreGlyphs) {
  SetWindow(3, 2, 12, 5);
  Write("ab\x08" "c");  // back one column: c overwrites b
  EXPECT_EQ(ScreenText(3, 2, 3), "ac ");
  Write("\r");
  EXPECT_EQ(CursorX(), 1);
  Write("\x08\x08");  // never past the left edge
  EXPECT_EQ(CursorX(), 1);
  MoveTo(4, 1);
  Write("\n");  // a line feed keeps the column
  EXPECT_EQ(CursorX(), 4);
  EXPECT_EQ(CursorY(), 2);
  HeadlessClearEvents();
  Write(std::string("\x07\x09\x1A\x00", 4));
  ASSERT_EQ(HeadlessEvents().size(), 1u);
  EXPECT_EQ(HeadlessEvents()[0].kind, HeadlessEvent::Bell);
  EXPECT_EQ(CellChar(6, 3), 0x09);
  EXPECT_EQ(CellChar(7, 3), 0x1A);
  EXPECT_EQ(CellChar(8, 3), 0x00);
}

TEST_F(ConsoleTest, InsertAndDeleteLineMoveOnlyTheWindow) {
  FillRowsWithLetters();
  SetWindow(1, 2, 40, 5);  // rows B..E, left half
  TextAttr = 0x1F;
  MoveTo(1, 2);
  InsertLine();
  EXPECT_EQ(ScreenText(40, 3, 2), " C");
  EXPECT_EQ(CellAttr(1, 3), 0x1F);
  EXPECT_EQ(ScreenText(1, 4, 1), "C");
  EXPECT_EQ(ScreenText(1, 5, 1), "D");  // E was dropped
  EXPECT_EQ(ScreenText(1, 6, 1), "F");  // below the window nothing moved
  EXPECT_EQ(ScreenText(41, 4, 1), "D");  // beside it neither
  DeleteLine();
  EXPECT_EQ(ScreenText(1, 3, 1), "C");
  EXPECT_EQ(ScreenText(1, 4, 1), "D");
  EXPECT_EQ(ScreenText(1, 5, 1), " ");
  EXPECT_EQ(CursorY(), 2);
}

TEST_F(ConsoleTest, InvalidWindowsAndPositionsAreIgnored) {
  SetWindow(10, 10, 20, 15);
  MoveTo(3, 4);
  struct Corners {
    int left, top, right, bottom;
  };
  const std::vector<Corners> invalid = {
      {21, 10, 20, 15}, {10, 16, 20, 15}, {0, 1, 80, 25}, {1, 0, 80, 25},
      {1, 1, 81, 25},   {1, 1, 80, 26},   {-3, 1, 4, 4},  {90, 1, 95, 2}};
  for (const Corners& c : invalid) {
    SetWindow(c.left, c.top, c.right, c.bottom);
    WindowRect window = GetWindow();
    EXPECT_EQ(window.left, 10) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    EXPECT_EQ(window.bottom, 15);
    EXPECT_EQ(CursorX(), 3);
    EXPECT_EQ(CursorY(), 4);
  }
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 1}, {12, 1}, {1, 7}, {-1, -1}}) {
    MoveTo(x, y);
    EXPECT_EQ(CursorX(), 3);
    EXPECT_EQ(CursorY(), 4);
  }
}

TEST_F(ConsoleTest, ClearingStaysInsideTheWindow) {
  FillRowsWithLetters();
  SetWindow(5, 5, 9, 6);
  TextAttr = 0x20;
  MoveTo(3, 1);
  ClearToEnd();
  EXPECT_EQ(ScreenText(4, 5, 7), "EEE   E");
  EXPECT_EQ(CursorX(), 3);
  ClearWindow();
  EXPECT_EQ(ScreenText(4, 6, 7), "F     F");
  EXPECT_EQ(CellAttr(9, 6), 0x20);
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 1);
}

TEST_F(ConsoleTest, ColoursSetTheirBitsOfTheAttribute) {
  TextAttr = 0x00;
  SetForeground(0x8E);  // yellow, blinking
  SetBackground(12);    // red: background colours are taken modulo 8
  EXPECT_EQ(TextAttr, 0xCE);
  Dim();
  EXPECT_EQ(TextAttr, 0xC6);
  Bright();
  EXPECT_EQ(TextAttr, 0xCE);
  SetForeground(1);
  EXPECT_EQ(TextAttr, 0x41);
}

TEST_F(ConsoleTest, ExtendedKeysArriveAsZeroThenTheirScanCode) {
  HeadlessKeys("a");
  HeadlessExtendedKey(Scan::Up);
  HeadlessKeys("\r");
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());  // the scan code waits
  EXPECT_EQ(ReadKey(), Scan::Up);
  EXPECT_EQ(ReadKey(), 13);
  EXPECT_THROW(KeyPressed(), HeadlessScriptEnded);
}

TEST_F(ConsoleTest, AnActionRunsWhenTheProgramWaitsAndKeyPressedAnswersFalse) {
  int runs = 0;
  HeadlessAction([&] { ++runs; });
  HeadlessKeys("x");
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(ConsoleTest, CtrlBreakEndsTheProgramAtTheNextKeyRead) {
  HeadlessKeys("ab");
  HeadlessBreak();
  int reads = 0;
  int code = RunProgram([&] {
    EXPECT_TRUE(KeyPressed());
    for (;;) {
      ReadKey();
      ++reads;
    }
  });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(reads, 0);  // the pending break wins over the keys typed before it
}

TEST_F(ConsoleTest, DelayAndToneAreRecorded) {
  HeadlessClearEvents();
  LocalDateTime before = HeadlessClock();
  Sound(1396);
  Delay(50);
  NoSound();
  std::vector<HeadlessEvent::Kind> kinds;
  for (const HeadlessEvent& e : HeadlessEvents()) {
    if (e.kind != HeadlessEvent::Present) kinds.push_back(e.kind);
  }
  EXPECT_EQ(kinds, (std::vector<HeadlessEvent::Kind>{HeadlessEvent::Tone, HeadlessEvent::Sleep,
                                                     HeadlessEvent::ToneOff}));
  EXPECT_EQ(HeadlessEvents()[0].value, 1396);
  LocalDateTime after = HeadlessClock();
  EXPECT_EQ(after.hundredths - before.hundredths, 5);
}

TEST(ConsoleStreamTest, OutsideTextModeWritesGoToTheUsersScreenAsAStream) {
  UseHeadlessBackend();
  WriteLine("first line");
  WriteLine("second");
  EXPECT_EQ(HeadlessStreamText(), "first line\nsecond");
  SetTextMode();
  Write("not streamed");
  LeaveTextMode();
  MoveTo(1, 25);
  Write("after");
  EXPECT_EQ(HeadlessStreamText(), "first line\nsecond\nafter");
}

// A backend that records how long KeyPressed was willing to wait, and the cells
// each wait handed it as changed.
class WaitRecorder : public ConsoleBackend {
 public:
  std::vector<int> timeouts;
  std::vector<std::vector<std::pair<int, int>>> presented;  // (column, row) per Present
  void EnterTextMode() override {}
  void LeaveTextMode() override {}
  void Present(int, int, ScreenChanges& changes) override {
    std::vector<std::pair<int, int>> cells;
    for (int row = 1; row <= ScreenRows; ++row) {
      for (int column = 1; column <= ScreenColumns && changes.RowChanged(row); ++column) {
        if (changes.CellChanged(column, row)) cells.emplace_back(column, row);
      }
    }
    presented.push_back(cells);
  }
  int ReadKeys(int timeoutMs, KeyEvent*, int) override {
    timeouts.push_back(timeoutMs);
    return 0;
  }
  int MillisecondsToNextSecond() override { return 640; }
  void Sleep(int) override {}
  void StartTone(int) override {}
  void StopTone() override {}
  LocalDateTime Now() override { return {}; }
  void StreamCells(int, int, int) override {}
  void StreamScroll(int, int, int, int, int, std::uint8_t) override {}
  void StreamCursor(int, int) override {}
  void StreamBell() override {}
};

// A loop's boxes go out at once after a key read, then at most once a 25th of a
// second while the loop goes on, and at once again after the next key read.
TEST(KeyPressedWaitTest, BoxesShownAtPaceGoOutAtOnceAfterAKeyThenTwentyFiveTimesASecond) {
  class KeyTyper : public WaitRecorder {
   public:
    int ReadKeys(int, KeyEvent* events, int) override {
      events[0] = KeyEvent{KeyEvent::Character, 'y'};
      return 1;
    }
  } typer;
  UseHeadlessBackend();
  UseTestClock(1000);
  SetBackend(&typer);
  SetTextMode();
  auto presents = [&] { return typer.presented.size(); };
  ReadKey();
  std::size_t before = presents();
  ShowAtPace();
  EXPECT_EQ(presents(), before + 1) << "the first box after a key";
  for (int file = 0; file < 10; ++file) {
    AdvanceTestClock(3);
    ShowAtPace();
  }
  EXPECT_EQ(presents(), before + 1) << "30 ms of fast files";
  AdvanceTestClock(10);
  ShowAtPace();
  EXPECT_EQ(presents(), before + 2) << "40 ms after the last one shown";
  ReadKey();
  before = presents();
  ShowAtPace();
  EXPECT_EQ(presents(), before + 1) << "after the next key";
  SetBackend(nullptr);
  UseRealClock();
}

TEST(KeyPressedWaitTest, WaitsForTheNextSecondOnlyWhenTheProgramIsIdle) {
  UseHeadlessBackend();
  WaitRecorder recorder;
  SetBackend(&recorder);
  SetTextMode();
  KeyPressed();           // just after the start: real work came before
  KeyPressed();           // nothing happened in between: idle
  Write("12:00:01");      // the clock shows the second the wait ended at
  KeyPressed();
  Write("\r12:00:01");    // the same text again: the screen did not change
  KeyPressed();
  Delay(60);              // a moving bar that sleeps between its steps
  KeyPressed();
  Write("\r12:00:02");    // a change after a call that did not wait
  KeyPressed();
  Write("\r12:00:03");    // ... and another: a screen that keeps changing
  KeyPressed();
  SetBackend(nullptr);
  EXPECT_EQ(recorder.timeouts, (std::vector<int>{0, 640, 640, 640, 0, 0, 0}));
}

// Every wait hands the backend the cells that differ from what the previous wait
// handed on, whatever was written in between: a cell written and written back is
// no change.
TEST(KeyPressedWaitTest, EachWaitHandsOnTheCellsChangedSinceThePreviousWait) {
  UseHeadlessBackend();
  WaitRecorder recorder;
  SetBackend(&recorder);
  SetTextMode();
  Delay(0);
  MoveTo(5, 3);
  Write("ab");
  ScreenMemory[CellOffset(80, 25) + 1] = 0x1F;
  MoveTo(1, 10);
  Write("x");
  MoveTo(1, 10);
  Write(" ");
  KeyPressed();
  Delay(0);
  SetBackend(nullptr);
  using Cells = std::vector<std::pair<int, int>>;
  ASSERT_EQ(recorder.presented.size(), 3u);
  EXPECT_EQ(recorder.presented[1], (Cells{{5, 3}, {6, 3}, {80, 25}}));
  EXPECT_EQ(recorder.presented[2], Cells{});
}

}  // namespace
