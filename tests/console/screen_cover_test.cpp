// A cover owns the screen it saved: it takes itself off when it ends, hands itself
// on when moved, and gives its image back without drawing when the program halts
// while it is on.
#include "console/screen_cover.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"

namespace {

class ScreenCoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    SetTextMode();
    ResetHeap(10000);
    FillScreen('p', 0x1F);
    UsePanelWindow();
  }
  void TearDown() override { ResetHeap(); }

  static std::vector<std::uint8_t> Screen() {
    return std::vector<std::uint8_t>(ScreenMemory, ScreenMemory + ScreenBytes);
  }

  static void UsePanelWindow() {
    SetWindow(1, 2, 80, 23);
    MoveTo(4, 5);
  }

  // A box drawn over everything, in a window of its own.
  static void DrawBox() {
    SetWindow(10, 10, 30, 14);
    TextAttr = 0x4E;
    ClearWindow();
    Write("box");
  }

  static void ExpectPanelWindow() {
    EXPECT_EQ(GetWindow().top, 2);
    EXPECT_EQ(GetWindow().bottom, 23);
    EXPECT_EQ(CursorX(), 4);
    EXPECT_EQ(CursorY(), 5);
  }
};

TEST_F(ScreenCoverTest, ACoverTakesItsImageFromTheHeapAndGivesEverythingBackWhenItEnds) {
  std::vector<std::uint8_t> before = Screen();
  {
    ScreenCover outer;
    DrawBox();
    {
      ScreenCover inner;
      EXPECT_EQ(MaxAvail(), 10000u - 8000u);
      SetWindow(1, 1, 80, 25);
      ClearWindow();
    }
    EXPECT_EQ(ScreenText(10, 10, 3), "box");  // the inner cover gave back the box
    EXPECT_EQ(MaxAvail(), 10000u - 4000u);
  }
  EXPECT_EQ(Screen(), before);
  ExpectPanelWindow();
  EXPECT_EQ(MaxAvail(), 10000u);
  // A third image does not fit beside two: the program halts with heap overflow.
  EXPECT_EQ(RunProgram([] {
              ScreenCover first;
              ScreenCover second;
              ScreenCover third;
            }),
            203);
  EXPECT_EQ(MaxAvail(), 10000u);
}

TEST_F(ScreenCoverTest, TakenOffOrDroppedEarlyTheCoverEndsWithoutDrawingAgain) {
  std::vector<std::uint8_t> before = Screen();
  {
    ScreenCover cover;
    DrawBox();
    UncoverScreen(cover);
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(MaxAvail(), 10000u);
    DrawBox();  // drawn after the cover was taken off: it stays
  }
  EXPECT_EQ(ScreenText(10, 10, 3), "box");
  UsePanelWindow();
  {
    ScreenCover cover;
    DrawBox();
    DropCover(cover);  // the window comes back, the box stays on the screen
    ExpectPanelWindow();
    ClearWindow();
  }
  EXPECT_EQ(ScreenText(10, 10, 3), "   ");
  EXPECT_EQ(MaxAvail(), 10000u);
}

TEST_F(ScreenCoverTest, AMovedCoverIsTakenOffOnceByItsNewOwner) {
  std::vector<std::uint8_t> before = Screen();
  std::vector<ScreenCover> held;
  {
    ScreenCover cover;
    DrawBox();
    held.push_back(std::move(cover));
  }
  EXPECT_EQ(ScreenText(10, 10, 3), "box") << "the cover moved from took nothing off";
  EXPECT_EQ(MaxAvail(), 10000u - 4000u);
  held.clear();
  EXPECT_EQ(Screen(), before);
  ExpectPanelWindow();
  EXPECT_EQ(MaxAvail(), 10000u);
}

// The exit procedures give the user's screen back before the program unwinds
// through the open boxes: a cover that drew then would put the box's screen over
// the user's and move the cursor of what the report writes.
void LeaveUsersScreen() {
  FillScreen('u', 0x07);
  SetWindow(1, 1, 80, 25);
  MoveTo(1, 20);
}

TEST_F(ScreenCoverTest, ACoverEndedByTheProgramHaltingGivesItsImageBackAndDrawsNothing) {
  FillScreen('u', 0x07);
  const std::vector<std::uint8_t> users = Screen();
  FillScreen('p', 0x1F);
  EXPECT_EQ(RunProgram([] {
              ExitProc = LeaveUsersScreen;
              ScreenCover menu;
              DrawBox();
              ScreenCover box;
              Halt(RunCode::CtrlBreak);
            }),
            255);
  EXPECT_EQ(Screen(), users);
  EXPECT_EQ(GetWindow().top, 1);
  EXPECT_EQ(CursorY(), 20);
  EXPECT_EQ(MaxAvail(), 10000u);
}

}  // namespace
