// The line editor driven by key scripts: the field on the screen, the keys, insert
// and overwrite typing, the endings and the cursor shapes.
#include "console/line_editor.h"
#include "platform/pc/keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/cursor.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/pc/bios.h"
#include "platform/pc/screen_memory.h"

namespace {

// One step of a script: plain key codes, or (plain empty) one extended key.
struct Step {
  // When this is non-empty it wins and scan is ignored. Several characters count as one step, so
  // "xy" types two keys.
  std::string plain;
  std::uint8_t scan = 0;
};
// The empty plain text is what makes Queue take the scan code.
Step Ext(std::uint8_t scan) { return {"", scan}; }

// Steps join the end of the headless script in order, so calls can be mixed with HeadlessAction to
// place a check between two keys.
void Queue(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.plain.empty()) {
      HeadlessExtendedKey(step.scan);
    } else {
      HeadlessKeys(step.plain);
    }
  }
}

struct Outcome {
  std::string text;
  // Holds a character code when a plain key ended the edit (13 for Enter, 27 for Esc) and a scan
  // code when a function key did (0x3C for F2).
  std::uint8_t key;
};

class LineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    SetTextMode();
  }

  // Runs the editor on a script that must already be queued in full, ending key included. Column
  // and row count from the current window's corner, not the screen's.
  static Outcome Edit(std::string_view initial, int column, int row, int width) {
    // This text and the 0xFF below are results no case expects, so an output the editor fails to
    // set shows up as a mismatch.
    Text result = "untouched";
    std::uint8_t key = 0xFF;
    EditLine(result, key, initial, column, row, width);
    // Keys left over mean the editor ended too early. EXPECT is used because ASSERT cannot return
    // from a function that has a result.
    EXPECT_TRUE(HeadlessScriptEmpty());
    return {result.Str(), key};
  }
};

TEST_F(LineEditorTest, TheFieldShowsTheTextThenUnderscoresWithTheCursorBehindTheText) {
  TextAttr = 0x30;
  // Queued ahead of Enter, so the checks run while the edit is still open. Five letters and seven
  // underscores fill the 12 columns; the 13th character read is the blank beyond the field.
  HeadlessAction([] {
    EXPECT_EQ(ScreenText(1, 4, 13), "ABCDE_______ ");
    EXPECT_EQ(CellAttr(1, 4), 0x30);
    EXPECT_EQ(CellAttr(12, 4), 0x30);
    EXPECT_EQ(CursorX(), 6);
    EXPECT_EQ(CursorY(), 4);
  });
  HeadlessKeys("\r");
  Outcome out = Edit("ABCDE", 1, 4, 12);
  EXPECT_EQ(out.text, "ABCDE");
  EXPECT_EQ(out.key, 13);
  EXPECT_EQ(TextAttr, 0x30);  // the editor changes no colours
}

// Each case: the keys, the field as it shows before the ending key, the ending key,
// the result. The field is 12 wide at (1, 4).
TEST_F(LineEditorTest, KeysEditTheText) {
  struct Case {
    const char* name;
    const char* initial;
    std::vector<Step> keys;
    const char* shown;
    Step ending;
    const char* text;
    std::uint8_t key;
  };
  // Exactly as long as the field is wide. The cases keep pointers into this string, so it has to
  // outlive them.
  const std::string full = "ABCDEFGHIJKL";
  // The cursor starts behind the text in insert mode. In the first case two Lefts move it from
  // behind E to between C and D, so x gives ABCxDE.
  const Case cases[] = {
      {"insert in the middle", "ABCDE", {Ext(Scan::Left), Ext(Scan::Left), {"x"}}, "ABCxDE______", {"\r"}, "ABCxDE", 13},
      {"home then type", "ABCDE", {Ext(Scan::Home), {"z"}}, "zABCDE______", {"\r"}, "zABCDE", 13},
      {"end after home", "ABCDE", {Ext(Scan::Home), Ext(Scan::End), {"x"}}, "ABCDEx______", {"\r"}, "ABCDEx", 13},
      {"overwrite replaces", "ABCDE", {Ext(Scan::Insert), Ext(Scan::Home), {"xy"}}, "xyCDE_______", {"\r"}, "xyCDE", 13},
      {"overwrite appends at the end", "ABCDE", {Ext(Scan::Insert), {"FG"}}, "ABCDEFG_____", {"\r"}, "ABCDEFG", 13},
      {"insert again after two Ins", "ABCDE", {Ext(Scan::Insert), Ext(Scan::Insert), Ext(Scan::Home), {"z"}}, "zABCDE______", {"\r"}, "zABCDE", 13},
      {"backspace covers the old end", "ABCDE", {{"\b"}}, "ABCD________", {"\r"}, "ABCD", 13},
      {"backspace in the middle", "ABCDE", {Ext(Scan::Left), {"\b"}}, "ABCE________", {"\r"}, "ABCE", 13},
      {"backspace at the start", "ABCDE", {Ext(Scan::Home), {"\b"}}, "ABCDE_______", {"\r"}, "ABCDE", 13},
      {"del at the end", "ABCDE", {Ext(Scan::Delete)}, "ABCDE_______", {"\r"}, "ABCDE", 13},
      {"del at the start", "ABCDE", {Ext(Scan::Home), Ext(Scan::Delete)}, "BCDE________", {"\r"}, "BCDE", 13},
      {"right at the end", "ABCDE", {Ext(Scan::Right), {"x"}}, "ABCDEx______", {"\r"}, "ABCDEx", 13},
      {"left at the start", "AB", {Ext(Scan::Home), Ext(Scan::Left), {"x"}}, "xAB_________", {"\r"}, "xAB", 13},
      {"empty text", "", {{"ab"}}, "ab__________", {"\r"}, "ab", 13},
      {"full field ignores insert typing", full.c_str(), {{"x"}, Ext(Scan::Home), {"y"}}, "ABCDEFGHIJKL", {"\r"}, "ABCDEFGHIJKL", 13},
      {"full field takes overwrite typing", full.c_str(), {Ext(Scan::Insert), Ext(Scan::Home), {"xy"}}, "xyCDEFGHIJKL", {"\r"}, "xyCDEFGHIJKL", 13},
      {"overwrite at the end of a full field", full.c_str(), {Ext(Scan::Insert), {"x"}}, "ABCDEFGHIJKL", {"\r"}, "ABCDEFGHIJKL", 13},
      {"tab and lower case are typed as they are", "AB", {{"\tc"}}, "AB\tc________", {"\r"}, "AB\tc", 13},
      {"other extended keys do nothing", "AB", {Ext(Scan::PageUp), Ext(Scan::Up), Ext(0x85)}, "AB__________", {"\r"}, "AB", 13},
      {"esc hands back the edited text", "ABCDE", {{"x"}}, "ABCDEx______", {"\x1b"}, "ABCDEx", 27},
      {"F2 ends with its scan code", "ABCDE", {{"\b"}}, "ABCD________", Ext(Scan::F2), "ABCD", 0x3C},
      {"F1 ends", "A", {}, "A___________", Ext(Scan::F1), "A", 0x3B},
      {"F10 ends", "A", {}, "A___________", Ext(Scan::F10), "A", 0x44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, not once per case, so each case prepares its own screen
    // and script.
    UseHeadlessBackend();
    SetTextMode();
    Queue(c.keys);
    std::string shown = c.shown;
    // The lambda captures its own copy of the expected text, as it runs only later, inside Edit.
    HeadlessAction([shown] { EXPECT_EQ(ScreenText(1, 4, 12), shown); });
    Queue({c.ending});
    Outcome out = Edit(c.initial, 1, 4, 12);
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.key, c.key);
  }
}

TEST_F(LineEditorTest, TheCursorFollowsThePositionAndStandsRightOfAFullField) {
  // Runs before any key: the text fills columns 3 to 14, so the cursor stands at 15, one past the
  // field.
  HeadlessAction([] { EXPECT_EQ(CursorX(), 3 + 12); });
  HeadlessExtendedKey(Scan::Home);
  HeadlessAction([] { EXPECT_EQ(CursorX(), 3); });
  HeadlessExtendedKey(Scan::Right);
  HeadlessAction([] { EXPECT_EQ(CursorX(), 4); });
  HeadlessKeys("\r");
  Edit("ABCDEFGHIJKL", 3, 4, 12);
}

TEST_F(LineEditorTest, ATextLongerThanTheFieldShowsWholeWithoutUnderscores) {
  HeadlessAction([] {
    // All 16 letters show although the field is 12 wide, which puts the cursor at column 17.
    EXPECT_EQ(ScreenText(1, 4, 17), "ABCDEFGHIJKLMNOP ");
    EXPECT_EQ(CursorX(), 17);
  });
  HeadlessKeys("x\r");  // a full field in insert mode takes nothing
  EXPECT_EQ(Edit("ABCDEFGHIJKLMNOP", 1, 4, 12).text, "ABCDEFGHIJKLMNOP");
}

TEST_F(LineEditorTest, TheFieldLiesInTheCurrentWindow) {
  SetWindow(29, 16, 50, 18);
  HeadlessAction([] {
    // ScreenText takes screen positions: window column 2 is 29 + 2 - 1 = 30 and row 2 is 17. The
    // cursor checks below count within the window, hence 2 + 2 = 4.
    EXPECT_EQ(ScreenText(30, 17, 12), "AB__________");
    EXPECT_EQ(CursorX(), 4);
    EXPECT_EQ(CursorY(), 2);
  });
  HeadlessKeys("\r");
  Edit("AB", 2, 2, 12);
}

TEST_F(LineEditorTest, InsSwitchesTheCursorShapeAndTheShapeFoundComesBack) {
  // Neither shape is one the editor sets itself, so the last check passes only if the shape found
  // was put back.
  for (std::uint16_t found : {std::uint16_t{0x2000}, std::uint16_t{0x0B0C}}) {
    SCOPED_TRACE(found);
    SetCursorShape(found);
    HeadlessAction([] { EXPECT_EQ(BiosCursorShape(), 0x0607); });
    HeadlessExtendedKey(Scan::Insert);
    HeadlessAction([] { EXPECT_EQ(BiosCursorShape(), 0x0007); });
    HeadlessExtendedKey(Scan::Insert);
    HeadlessAction([] { EXPECT_EQ(BiosCursorShape(), 0x0607); });
    HeadlessKeys("\x1b");
    Edit("", 1, 1, 12);
    EXPECT_EQ(BiosCursorShape(), found);
  }
}

TEST_F(LineEditorTest, ControlBytesShowAsGlyphsAndTheBoxNeverScrolls) {
  // A field on the bottom row of its window, reaching its right edge.
  FillScreen('.', 0x07);
  // The window is 21 columns wide and its row 3 is screen row 12, so the field's last cell is the
  // bottom-right corner, where ordinary console output would scroll the window.
  SetWindow(10, 10, 30, 12);
  HeadlessKeys(std::string("\x0a\x07", 2));
  HeadlessAction([] {
    // A scroll would have moved the field's row up into these dots.
    EXPECT_EQ(ScreenText(10, 10, 21), std::string(21, '.'));
    EXPECT_EQ(ScreenText(10, 11, 21), std::string(21, '.'));
    EXPECT_EQ(ScreenText(10, 12, 21), "\x0a\x07" + std::string(19, '_'));
  });
  HeadlessKeys("\r");
  EXPECT_EQ(Edit("", 1, 3, 21).text, "\x0a\x07");
  // Byte 7 sent as ordinary output would ring the bell instead of showing a glyph.
  for (const HeadlessEvent& event : HeadlessEvents()) EXPECT_NE(event.kind, HeadlessEvent::Bell);
}

TEST_F(LineEditorTest, AFieldPastTheWindowsEdgeIsCutThere) {
  FillScreen('.', 0x07);
  SetWindow(10, 10, 30, 12);
  HeadlessAction([] {
    // Window column 15 is screen column 24, and the edge at 30 leaves room for 7 of the 12 cells:
    // AB and five underscores. The dot at column 31 lies outside the window and must survive.
    EXPECT_EQ(ScreenText(24, 10, 8), "AB_____.");
    EXPECT_EQ(ScreenText(10, 11, 21), std::string(21, '.'));  // nothing wrapped
  });
  HeadlessKeys("\r");
  Edit("AB", 15, 1, 12);
}

}  // namespace
