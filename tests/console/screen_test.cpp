// Screen and window snapshots, cell attributes, the cursor shapes, the keyboard rate
// and the small text helpers.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console/cursor.h"
#include "console/keyboard_rate.h"
#include "console/short_text.h"
#include "console/texts.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/pc/bios.h"

namespace {

// The fixture tests begin from the headless backend in text mode, so window, attribute and cursor
// shape have known starting values. They then change the shared globals (ScreenMemory, TextAttr,
// the current window) through the console calls and read the outcome back from those same globals
// or from the recorded BIOS and keyboard state. Because that state outlives a test, the set-up
// must run before each of them. The ShortText test touches none of it and needs no fixture.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    SetTextMode();
  }
};

TEST_F(ScreenTest, ABoxDrawnAndTheScreenRestoredLeavesNoTrace) {
  // Stepping by 7 makes a displaced image visible: one row is 160 bytes, and 160 * 7 = 1120 leaves
  // 96 modulo 256, so a screen scrolled by a line differs from the copy in every byte that moved.
  for (std::size_t at = 0; at < ScreenBytes; ++at) ScreenMemory[at] = static_cast<std::uint8_t>(at * 7);
  ScreenImage before;
  SaveScreen(before);
  std::vector<std::uint8_t> copy(ScreenMemory, ScreenMemory + ScreenBytes);
  SetWindow(60, 20, 80, 25);
  TextAttr = 0x4E;
  ClearWindow();
  // The window is 21 columns by 6 rows, 126 cells, so 200 characters cannot fit.
  Write(std::string(200, '#'));  // runs into the bottom-right cell and scrolls
  WindowRect window = GetWindow();
  RestoreScreen(before);
  EXPECT_EQ(std::memcmp(ScreenMemory, copy.data(), ScreenBytes), 0);
  WindowRect after = GetWindow();  // the window is not the screen's business
  EXPECT_EQ(after.left, window.left);
  EXPECT_EQ(TextAttr, 0x4E);
}

TEST_F(ScreenTest, CellAttributesUseScreenCoordinatesWhateverTheWindow) {
  ScreenMemory[1] = 0x11;
  // Cell (80, 25) starts at 24 * 160 + 79 * 2 = 3998 with its character; the attribute follows at
  // 3999.
  ScreenMemory[3999] = 0x99;
  ScreenMemory[3998] = 'Z';
  SetWindow(25, 10, 55, 16);
  EXPECT_EQ(GetCellAttr(1, 1), 0x11);
  EXPECT_EQ(GetCellAttr(80, 25), 0x99);
  SetCellAttr(80, 25, 0xF0);
  EXPECT_EQ(ScreenMemory[3999], 0xF0);
  EXPECT_EQ(ScreenMemory[3998], 'Z');
  // Outside the screen nothing is read or written.
  std::vector<std::uint8_t> copy(ScreenMemory, ScreenMemory + ScreenBytes);
  // One position just past each edge. Column 81 of row 1 would compute to byte 161, the attribute
  // of cell (1, 2), so a missing column check shows up in the comparison below.
  for (auto [column, row] : std::vector<std::pair<int, int>>{{0, 1}, {81, 1}, {1, 0}, {1, 26}}) {
    SetCellAttr(column, row, 0x55);
    EXPECT_EQ(GetCellAttr(column, row), 0);
  }
  EXPECT_EQ(std::memcmp(ScreenMemory, copy.data(), ScreenBytes), 0);
}

TEST_F(ScreenTest, AWindowStateComesBackAfterOtherWindows) {
  SetWindow(26, 11, 54, 15);
  MoveTo(1, 3);
  TextAttr = 0x9E;
  WindowState saved;
  SaveWindowState(saved);
  EXPECT_EQ(saved.left, 26);
  EXPECT_EQ(saved.top, 11);
  EXPECT_EQ(saved.right, 54);
  EXPECT_EQ(saved.bottom, 15);
  EXPECT_EQ(saved.attribute, 0x9E);
  EXPECT_EQ(saved.cursorColumn, 1);
  EXPECT_EQ(saved.cursorRow, 3);
  // Window, attribute and cursor all have to differ from the saved state here, or the restore
  // would prove nothing.
  SetWindow(1, 1, 10, 3);
  TextAttr = 0x07;
  RestoreWindowState(saved);
  WindowRect window = GetWindow();
  EXPECT_EQ(window.left, 26);
  EXPECT_EQ(window.bottom, 15);
  EXPECT_EQ(TextAttr, 0x9E);
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 3);
}

TEST_F(ScreenTest, AnInvalidWindowStateStillSetsTheAttribute) {
  SetWindow(5, 5, 10, 10);
  // Left 30 lies beyond right 20, so the window is refused and the old one stays, while the
  // attribute 0x1F is still taken over.
  WindowState bad{30, 5, 20, 10, 0x1F, 1, 1};
  RestoreWindowState(bad);
  EXPECT_EQ(GetWindow().left, 5);
  EXPECT_EQ(TextAttr, 0x1F);
}

TEST_F(ScreenTest, HidingTheCursorKeepsTheShapeFoundEvenWhenAlreadyHidden) {
  std::uint16_t user = 0;
  HideCursor(user);
  EXPECT_EQ(user, 0x0607);
  EXPECT_NE(BiosCursorShape() & 0x2000, 0);
  std::uint16_t again = 0;
  HideCursor(again);  // the cursor was hidden already
  // The second call stored the hidden shape, so putting it back keeps the cursor off. With nested
  // hiding only the outermost saved value, user, brings the cursor back.
  SetCursorShape(again);
  EXPECT_NE(BiosCursorShape() & 0x2000, 0);
  BlockCursor();
  EXPECT_EQ(BiosCursorShape(), 0x0007);
  LineCursor();
  EXPECT_EQ(BiosCursorShape(), 0x0607);
  CursorOff();
  SetCursorShape(user);
  EXPECT_EQ(BiosCursorShape(), 0x0607);
}

TEST_F(ScreenTest, TheKeyboardRateIsTheCommandThenItsParameter) {
  HeadlessKeyboardAcknowledges(true);
  EXPECT_TRUE(SetKeyboardRate(0, 0));
  EXPECT_EQ(HeadlessKeyboardBytes(), (std::vector<std::uint8_t>{0xF3, 0x00}));
  // The first argument goes to bits 5 and 6, the second to the low five: 3 * 32 + 31 = 127, or
  // 0x7F.
  EXPECT_TRUE(SetKeyboardRate(3, 31));
  EXPECT_EQ(HeadlessKeyboardBytes().back(), 0x7F);
}

TEST_F(ScreenTest, ASilentKeyboardFailsAfterThreeAttemptsAtTheCommand) {
  EXPECT_FALSE(SendTypematic(0x00));
  // The parameter 0x00 is missing from the list: it is not sent until the command has been
  // acknowledged.
  EXPECT_EQ(HeadlessKeyboardBytes(), (std::vector<std::uint8_t>{0xF3, 0xF3, 0xF3}));
  // ...at once: every start sets the rate, and nothing may spin waiting for a reply
  // that cannot come. One look at the status after each attempt, no loop of them.
  EXPECT_EQ(HeadlessKeyboardStatusReads(), 3);
}

TEST_F(ScreenTest, UpperTextChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(UpperText("readme.txt"), "README.TXT");
  EXPECT_EQ(UpperText("\x82t\xe9-Z"), "\x82T\xe9-Z");
  EXPECT_EQ(UpperText(std::string(300, 'a')).Length(), 255u);
}

TEST_F(ScreenTest, WriteBrightLeavesTheIntensityCleared) {
  TextAttr = 0x1F;
  // Even an empty text clears the intensity bit: 0x1F without 0x08 is 0x17.
  WriteBright("");
  EXPECT_EQ(TextAttr, 0x17);
  WriteBright("K");
  EXPECT_EQ(CellAttr(1, 1), 0x1F);
  WriteDim("X");
  EXPECT_EQ(CellAttr(2, 1), 0x17);
  EXPECT_EQ(TextAttr, 0x17);
}

TEST(ShortTextTest, ALongerTextIsCutToTheMaximum) {
  // The text has 16 characters and the first 12 are kept.
  ShortText<12> name = "LONGFILENAME.TXT";
  EXPECT_EQ(name, "LONGFILENAME");
  name = "A.B";
  EXPECT_EQ(name.Length(), 3u);
  ShortText<3> empty;
  EXPECT_TRUE(empty.Empty());
}

}  // namespace
