// The totals line, the free-space and selection field, and the sort field.
#include "panel/status_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/screen.h"
#include "panel_fixture.h"
#include "platform/dos/dos.h"

namespace {

class StatusLinesTest : public PanelTest {
 protected:
  // The free space as the field shows it: whole Ko, right-aligned in 8.
  static std::string FreeKoText() {
    char text[32];
    std::snprintf(text, sizeof text, "%8lld", static_cast<long long>(dos::GetDiskSpace(0).free / 1024));
    return text;
  }

  // The disk is shared with whatever else runs, and its free space may change while
  // the line is drawn: draws until the free space read before and after agrees, and
  // returns it as the field shows it.
  static std::string DrawTotalsWithSteadyFreeSpace() {
    for (int attempt = 1;; ++attempt) {
      std::string before = FreeKoText();
      DrawTotalsLines();
      if (FreeKoText() == before || attempt == 50) return before;
    }
  }
};

TEST_F(StatusLinesTest, TheTotalsLineOfARootHasNoSecondBackslash) {
  TotalBytes = 12 * 1024 + 1023;  // truncated to 12
  DrawTotalsLines();
  EXPECT_EQ(ScreenRowText(24), "      12 Ko in C:\\*.*" + std::string(59, ' '));
  for (int column = 1; column <= 8; ++column) EXPECT_EQ(CellAttr(column, 24), 0x1E);
  for (int column = 9; column <= 80; ++column) EXPECT_EQ(CellAttr(column, 24), 0x1F);
}

TEST_F(StatusLinesTest, TheTotalsLineOfASubdirectoryEndsInItsPathAndPattern) {
  folder.MakeFolder("dos");
  ASSERT_EQ(dos::ChangeDirectory("DOS"), dos::NoError);
  FileFilter = "*.EXE";
  TotalBytes = 1023;
  DrawTotalsLines();
  EXPECT_EQ(ScreenText(1, 24, 28), "       0 Ko in C:\\DOS\\*.EXE ");
}

TEST_F(StatusLinesTest, ATotalsLineLongerThanTheRowShowsWhatFollowsTheEightiethCharacter) {
  // "       0 Ko in C:\" is 18 characters; the path makes the line 86 long.
  std::string directory = "ABCDEFGH\\IJKLMNOP\\QRSTUVWX\\ABCDEFGH\\IJKLMNOP\\QRSTUVWX\\ABCDEFGH";
  folder.MakeFolder("abcdefgh/ijklmnop/qrstuvwx/abcdefgh/ijklmnop/qrstuvwx/abcdefgh");
  ASSERT_EQ(dos::ChangeDirectory("C:\\" + directory), dos::NoError);
  std::string line = "       0 Ko in C:\\" + directory + "\\*.*";
  ASSERT_GT(line.size(), 80u);
  ScreenMemory[CellOffset(1, 23)] = 'P';  // the panel above stays as it is
  DrawTotalsLines();
  std::string rest = line.substr(80);
  EXPECT_EQ(ScreenRowText(24), rest + std::string(80 - rest.size(), ' '));
  EXPECT_EQ(CellChar(1, 23), 'P');
}

TEST_F(StatusLinesTest, TheFieldShowsFreeSpaceAndSelectionInKo) {
  SelectedBytes = 1200;
  std::string field = "Free : " + DrawTotalsWithSteadyFreeSpace() + " Ko - Selected :        1 Ko -";
  ASSERT_EQ(field.size(), 45u) << "a free space this test's disk cannot show in 8 digits";
  EXPECT_EQ(ScreenText(1, 25, 46), field + " ");
  EXPECT_EQ(CellAttr(1, 25), 0x1F);
  EXPECT_EQ(CellAttr(8, 25), 0x1E);
  EXPECT_EQ(CellAttr(37, 25), 0x1E);
  EXPECT_EQ(CellAttr(46, 25), 0x1F);
  EXPECT_EQ(CellChar(47, 25), ' ');
  EXPECT_EQ(CellAttr(47, 25), 0x07);  // the sort field is not this operation's
}

TEST_F(StatusLinesTest, ADriveThatCannotBeReadShowsNoFreeSpace) {
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Join("missing"), folder.Path()));
  ASSERT_EQ(dos::GetDiskSpace(0).free, -1);
  DrawTotalsLines();
  EXPECT_EQ(ScreenText(1, 25, 45), "Free :        0 Ko - Selected :        0 Ko -");
}

TEST_F(StatusLinesTest, WideNumbersAreCutBeforeTheFieldsLastCell) {
  // Ten digits of Ko: the field would reach past its last cell and, as that scrolls
  // its one-row window, vanish; instead its end is left out.
  SelectedBytes = 1234567890LL * 1024;
  std::string expected =
      "Free : " + DrawTotalsWithSteadyFreeSpace() + " Ko - Selected : 1234567890 Ko -";
  EXPECT_EQ(ScreenText(1, 25, 45), expected.substr(0, 45));
  EXPECT_EQ(CellChar(46, 25), ' ');
  EXPECT_EQ(CellChar(47, 25), ' ');
}

TEST_F(StatusLinesTest, StatusLinesDrawMenuBarTotalsAndSortFieldAndKeepTheWindow) {
  SetWindow(1, 2, 80, 23);
  MoveTo(5, 7);
  TextAttr = 0x0A;
  DrawStatusLines();
  EXPECT_EQ(ScreenText(47, 25, 34), "SORT:Name      " + std::string(19, ' '));
  for (int column = 47; column <= 80; ++column) EXPECT_EQ(CellAttr(column, 25), 0x1F);
  EXPECT_NE(ScreenRowText(1).find("Files"), std::string::npos);
  EXPECT_EQ(CellAttr(1, 1) & 0x70, 0x10);  // the bar's blue background
  EXPECT_EQ(ScreenText(1, 24, 21), "       0 Ko in C:\\*.*");
  WindowRect window = GetWindow();
  EXPECT_EQ(window.left, 1);
  EXPECT_EQ(window.top, 2);
  EXPECT_EQ(window.right, 80);
  EXPECT_EQ(window.bottom, 23);
  EXPECT_EQ(CursorX(), 5);
  EXPECT_EQ(CursorY(), 7);
  EXPECT_EQ(TextAttr, 0x0A);
}

}  // namespace
