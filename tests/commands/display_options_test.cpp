// The filter prompt, the sort box and the date/size box: what they show, which keys
// move them, and what they leave in the panel's settings.
#include "commands/display_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shell_state.h"
#include "panel/panel_fixture.h"
#include "platform/pc/bios.h"
#include "platform/pc/keys.h"

namespace {

// Text-mode attribute bytes: the high digit is the background, the low digit the foreground. Both
// choosers draw the chosen item in 4E and the others in 1E, so the tests find the highlight by
// colour alone.
constexpr std::uint8_t YellowOnBlue = 0x1E, YellowOnRed = 0x4E;

// Joins the text of the rows from top to bottom, so that one comparison covers the screen before
// and after a box.
std::string WholeScreen() {
  std::string all;
  for (int row = 1; row <= ScreenRows; ++row) all += ScreenRowText(row);
  return all;
}

class DisplayOptionsTest : public PanelTest {
 protected:
  // The sizes run against the names (3, 2 and 1 bytes), so sorting by size puts C.TXT first, and
  // the single .DOC comes first by extension. The panel is read after the files exist, or its
  // table would lack them.
  void SetUp() override {
    PanelTest::SetUp();
    folder.MakeFile("A.TXT", "aaa");
    folder.MakeFile("B.DOC", "bb");
    folder.MakeFile("C.TXT", "c");
    RefreshPanel();
    UserCursorShape = 0x0607;
  }
};

TEST_F(DisplayOptionsTest, FilterPromptShowsItsTextsAndGivesTheScreenBack) {
  std::string before = WholeScreen();
  std::vector<std::string> rows;
  // Queued ahead of the Enter key, this runs while the prompt waits for input, the only time the
  // box can be seen. The texts are kept and checked after the call.
  HeadlessAction([&rows] {
    for (int row = 10; row <= 17; ++row) rows.push_back(ScreenText(30, row, 30));
    EXPECT_EQ(CellAttr(31, 11), 0x30) << "a dialog box: black on cyan";
  });
  HeadlessKeys("\r");
  EXPECT_EQ(AskFilter(), "*.*");
  ASSERT_EQ(rows.size(), 8u);
  // rows[0] is screen row 10 and each text starts at column 30, so rows[1].substr(1, 28) is row 11
  // from column 31, inside the frame.
  EXPECT_EQ(rows[1].substr(1, 28), "Type in a new filter :      ");
  EXPECT_EQ(rows[2].substr(1, 28), "(* , ? accepted)            ");
  EXPECT_EQ(rows[4].substr(1, 12), "*.*_________") << "the field starts from the pattern";
  EXPECT_EQ(rows[6].substr(9, 7), "ESC=*.*");
  EXPECT_EQ(WholeScreen(), before);
}

TEST_F(DisplayOptionsTest, FilterAnswers) {
  struct Case {
    const char* name;
    const char* stored;  // FileFilter when the prompt opens
    std::vector<std::string> steps;  // key texts; "F1" is the function key
    const char* result;
  };
  const std::vector<Case> cases = {
      {"Esc after typing keeps nothing", "*.DOC", {"\b\b\bTXT", "\x1b"}, "*.*"},
      {"an emptied field confirmed", "*.DOC", {"\b\b\b\b\b", "\r"}, "*.*"},
      {"lower case is stored upper case", "*.*", {"\b\b\b*.txt", "\r"}, "*.TXT"},
      {"a function key goes on with the field", "*.*", {"\b\b\ba*.t", "F1", "xt\r"}, "A*.TXT"},
      {"at most twelve characters", "", {"abcdefghijklmnop\r"}, "ABCDEFGHIJKL"},
      // The panel's names are taken in the current directory: a pattern that lists
      // another directory or drive would make the commands act on other files.
      {"a directory part is dropped", "*.*", {"\b\b\b..\\*.*\r"}, "*.*"},
      {"a drive part is dropped", "*.*", {"\b\b\bd:*.txt\r"}, "*.TXT"},
      {"a slash separates too", "*.*", {"\b\b\bsub/a*.c\r"}, "A*.C"},
      {"a path alone shows every file", "*.*", {"\b\b\b..\\\r"}, "*.*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The prompt starts from this value, so the backspaces in each case must match its length:
    // three turn "*.DOC" into "*.", five empty it.
    FileFilter = c.stored;
    for (const std::string& step : c.steps) {
      if (step == "F1") {
        HeadlessExtendedKey(Scan::F1);
      } else {
        HeadlessKeys(step);
      }
    }
    EXPECT_EQ(AskFilter(), c.result);
    // A key left over would be taken as input by the next case.
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
}

TEST_F(DisplayOptionsTest, FilterItemShowsOnlyMatchingFiles) {
  // Three backspaces clear the "*.*" the field starts with. B.DOC then drops out and C.TXT moves
  // up to entry 2.
  HeadlessKeys("\b\b\b*.txt\r");
  ChangeFilter();
  EXPECT_EQ(FileFilter, "*.TXT");
  ASSERT_EQ(FileCount, 2);
  EXPECT_EQ(FileTable[1].name, "A.TXT");
  EXPECT_EQ(FileTable[2].name, "C.TXT");
}

TEST_F(DisplayOptionsTest, DateSizeBoxHighlightsTheSettingAndMovesWithTheArrows) {
  std::vector<std::string> texts;
  std::vector<std::uint8_t> sizeAttr, dateAttr;
  // Each look adds one entry to every list, so index n is the same moment in all three. Columns 32
  // and 40 lie inside the Date and Size items.
  auto look = [&] {
    texts.push_back(ScreenText(21, 11, 37) + "|" + ScreenText(21, 12, 37) + "|" +
                    ScreenText(21, 16, 37));
    dateAttr.push_back(CellAttr(20 + 12, 14));
    sizeAttr.push_back(CellAttr(20 + 20, 14));
  };
  HeadlessAction(look);
  HeadlessExtendedKey(Scan::Right);  // already at the right end
  HeadlessAction(look);
  // Esc does not close this box; if it did, the steps queued after it would not find it open.
  HeadlessKeys("\x1b x");  // ignored
  HeadlessAction(look);
  HeadlessExtendedKey(Scan::Left);
  HeadlessAction([&] {
    look();
    EXPECT_EQ(DateOrSize, "date") << "the setting follows the arrow at once";
  });
  HeadlessExtendedKey(Scan::Left);
  HeadlessAction(look);
  HeadlessKeys("\r");
  ChooseDateOrSize();
  ASSERT_EQ(texts.size(), 5u);
  // Codes 1A and 1B are the right and left arrow glyphs of the PC character set.
  EXPECT_EQ(texts[0],
            "       Display dates or sizes        |             of files ?              |"
            "        \x1A\x1B:choose  ENTER:valid       ");
  EXPECT_EQ(ScreenText(20, 10, 1), " ") << "the box is gone: the panel was redrawn";
  EXPECT_EQ(sizeAttr, (std::vector<std::uint8_t>{YellowOnRed, YellowOnRed, YellowOnRed, YellowOnBlue, YellowOnBlue}));
  EXPECT_EQ(dateAttr, (std::vector<std::uint8_t>{YellowOnBlue, YellowOnBlue, YellowOnBlue, YellowOnRed, YellowOnRed}));
  EXPECT_EQ(DateOrSize, "date");
  // The entry lines show dates now where the sizes stood.
  EXPECT_NE(ScreenText(1, 2, 36).find('/'), std::string::npos) << ScreenText(1, 2, 36);
}

TEST_F(DisplayOptionsTest, DateSizeItemsAreBlankFollowedByTheirNames) {
  HeadlessAction([] {
    EXPECT_EQ(ScreenText(32, 14, 7), " Date  ");
    EXPECT_EQ(ScreenText(40, 14, 5), " Size");
  });
  HeadlessKeys("\r");
  // Set after the action is queued but before it runs, since queued steps wait for the call below.
  // Enter with no arrow key must leave the setting alone.
  DateOrSize = "date";
  ChooseDateOrSize();
  EXPECT_EQ(DateOrSize, "date");
}

TEST_F(DisplayOptionsTest, SortBoxHighlightsTheOrderAndStopsAtItsEnds) {
  std::vector<int> highlighted;
  auto look = [&] {
    int chosen = 0;
    for (int k = 1; k <= 4; ++k) {
      // The names start at columns 19, 30, 41 and 52: ten characters each and one column between.
      int column = 17 + 11 * (k - 1) + 2;
      EXPECT_EQ(ScreenText(column, 12, 10), SortNames[k].Str());
      std::uint8_t attr = CellAttr(column, 12);
      // No highlight leaves 0 and a second one gives -1, so neither can pass for a valid position.
      if (attr == YellowOnRed) chosen = chosen == 0 ? k : -1;
      else EXPECT_EQ(attr, YellowOnBlue) << k;
    }
    highlighted.push_back(chosen);
  };
  HeadlessAction([&] {
    EXPECT_EQ(ScreenText(31, 10, 18), " Select sort-type ");
    EXPECT_EQ(ScreenText(29, 15, 22), "\x1A\x1B:choose  ENTER:valid");
    look();
  });
  HeadlessExtendedKey(Scan::Left);  // at "Name": nothing moves
  HeadlessAction(look);
  // One press more than the three needed to get from the first name to the fourth, to show that
  // the highlight does not wrap round.
  for (int k = 0; k < 4; ++k) {
    HeadlessExtendedKey(Scan::Right);
    HeadlessAction(look);
  }
  HeadlessKeys("\x1bq");
  HeadlessAction(look);
  HeadlessExtendedKey(Scan::Left);
  HeadlessAction(look);
  HeadlessKeys("\r");
  ChooseSortType();
  // The opening look, one after Left, four after Right, one after the ignored keys, and one after
  // the last Left, which goes back from 4 to 3.
  EXPECT_EQ(highlighted, (std::vector<int>{1, 1, 2, 3, 4, 4, 4, 3}));
  EXPECT_EQ(SortName, "Size      ");
  EXPECT_EQ(CompareEntries, &CompareBySize);
  EXPECT_EQ(FileTable[1].name, "C.TXT") << "read again and sorted by size";
}

TEST_F(DisplayOptionsTest, SortBoxOpensAtTheCurrentOrderAndEverySortReadsAgain) {
  SortName = "Extension ";
  // The name and the comparison are separate variables, so both are set to describe the same order
  // before the panel is read.
  CompareEntries = CompareByExtension;
  RefreshPanel();
  FileTable[2].selected = true;
  // Marking an entry directly does not update the total, so it is set by hand; otherwise the zero
  // expected below would prove nothing.
  SelectedBytes = FileTable[2].size;
  // Column 52 is where the fourth name, Extension, starts.
  HeadlessAction([] { EXPECT_EQ(CellAttr(17 + 35, 12), YellowOnRed); });
  HeadlessKeys("\r");
  ChooseSortType();
  EXPECT_EQ(SortName, "Extension ");
  EXPECT_EQ(CompareEntries, &CompareByExtension);
  for (int k = 1; k <= FileCount; ++k) EXPECT_FALSE(FileTable[k].selected);
  EXPECT_EQ(SelectedBytes, 0);
  EXPECT_EQ(FileTable[1].name, "B.DOC");
}

}  // namespace
