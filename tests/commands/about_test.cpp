// The About box: its texts, the travelling bar and its pace, and the key it hands
// back to the menu bar.
#include "commands/about.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/message_texts.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/pc/screen_memory.h"
#include "shell/kernel_state.h"

namespace {

// The bar's cells: column 1, row 7 of the window 29..48 x 6..17.
std::string ShownBar() { return ScreenText(29, 12, AboutBarLength); }

std::string RotatedRight(std::string bar, int places) {
  for (int k = 0; k < places; ++k) bar = bar.back() + bar.substr(0, bar.size() - 1);
  return bar;
}

class AboutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    ResetKernelState();
    SetTextMode();
    FillScreen('.', 0x07);
    SetWindow(1, 2, 80, 23);
    MoveTo(5, 6);
    HeadlessClearEvents();
  }

  // Lets the box animate `steps` times (each wait for a key with none queued is one
  // step), recording the bar as it stands at each wait.
  static void Idle(int steps, std::vector<std::string>& bars) {
    for (int k = 0; k < steps; ++k) HeadlessAction([&bars] { bars.push_back(ShownBar()); });
  }
};

TEST_F(AboutTest, TheBoxShowsCreditDateKeysAndFrameInBlueOnGrey) {
  std::vector<std::string> rows;
  HeadlessAction([&rows] {
    for (int row = 5; row <= 18; ++row) rows.push_back(ScreenText(28, row, 21));
    EXPECT_EQ(CellAttr(28, 5), 0x71);
    EXPECT_EQ(CellAttr(40, 10), 0x71);
  });
  HeadlessKeys("x");
  ShowAbout();
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(rows[0], "\xC9" + std::string(19, '\xCD') + "\xBB");
  EXPECT_EQ(rows[13], "\xC8" + std::string(19, '\xCD') + "\xBC");
  // The product and its version, centred on the first row.
  std::string product = "KX " KX_VERSION;
  std::size_t left = (19 - product.size()) / 2;
  EXPECT_EQ(rows[1].substr(1, 19), std::string(left, ' ') + product + std::string(19 - left - product.size(), ' '));
  EXPECT_EQ(rows[3].substr(1, 19), "  by: " + AuthorMark().Str() + std::string(13 - AuthorMark().Length(), ' '));
  EXPECT_EQ(rows[5].substr(6, 8), std::string(ReleaseDate));
  EXPECT_EQ(rows[10].substr(1, 19), "\x18\x19\x1B\x1APg\x18Pg\x19 : Move  ");
  EXPECT_EQ(rows[11].substr(1, 19), "SPACEBAR   : Select");
  EXPECT_EQ(rows[12].substr(1, 19), "BACKSPACE  : CD..  ");
  for (const std::string& row : rows) {
    EXPECT_EQ(row.size(), 21u);
    EXPECT_NE(row.front(), '.');
    EXPECT_NE(row.back(), '.') << "the frame's right-hand column stays whole";
  }
}

TEST_F(AboutTest, TheBarMovesOnePlaceEverySixtyMillisecondsAndComesBackAfterNineteen) {
  std::vector<std::string> bars;
  Idle(21, bars);
  HeadlessKeys("x");
  ShowAbout();
  ASSERT_EQ(bars.size(), 21u);
  // The first wait comes before the bar is written; wait k + 2 sees k steps done.
  const std::string first(AboutBarShades);
  EXPECT_EQ(bars[1], first);
  for (int steps = 1; steps < 19; ++steps) {
    EXPECT_EQ(bars[steps + 1], RotatedRight(first, steps)) << steps;
    EXPECT_NE(bars[steps + 1], first) << steps;
  }
  EXPECT_EQ(bars[20], first);

  // Each step sleeps in Delay; nothing else takes time.
  int sleeps = 0;
  for (const HeadlessEvent& event : HeadlessEvents()) {
    if (event.kind == HeadlessEvent::Sleep) {
      EXPECT_EQ(event.value, AboutBarStep);
      ++sleeps;
    }
  }
  EXPECT_EQ(sleeps, 21);
}

TEST_F(AboutTest, TheClosingKeyIsConsumedAndOnlyExitKeysComeBack) {
  struct Case {
    const char* name;
    bool extended;
    std::uint8_t code;
    std::uint8_t result;
  };
  const Case cases[] = {
      {"a letter", false, 'q', 0},        {"Enter", false, 13, 0},
      {"Esc", false, 27, 0},              {"Left", true, 0x4B, 0x4B},
      {"Right", true, 0x4D, 0x4D},        {"Alt+F", true, 0x21, 0x21},
      {"Alt+A", true, 0x1E, 0x1E},        {"F1", true, 0x3B, 0},
      {"Down", true, 0x50, 0},            {"Alt+C", true, 0x2E, 0},
  };
  std::string before;
  for (int row = 1; row <= ScreenRows; ++row) before += ScreenRowText(row);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.extended) {
      HeadlessExtendedKey(c.code);
    } else {
      HeadlessKeys(std::string(1, static_cast<char>(c.code)));
    }
    HeadlessKeys("z");  // the next key of the program stays queued
    EXPECT_EQ(ShowAbout(), c.result);
    EXPECT_EQ(ReadKey(), 'z');
    std::string after;
    for (int row = 1; row <= ScreenRows; ++row) after += ScreenRowText(row);
    EXPECT_EQ(after, before);
    WindowRect window = GetWindow();
    EXPECT_EQ(window.top, 2);
    EXPECT_EQ(window.bottom, 23);
    EXPECT_EQ(CursorX(), 5);
    EXPECT_EQ(CursorY(), 6);
  }
}

}  // namespace
