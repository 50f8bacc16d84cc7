// The whole program from its start to its first full screen: the panel of the
// folder it starts in, the cursor bar, the menu bar with the clock, the two bottom
// lines; and the main loop's bar and clock while it waits for keys.
#include <regex>

#include "kernel_scenario.h"
#include "platform/pc/keys.h"

namespace {

class StartUpScenario : public KernelScenario {
 protected:
  // Five files whose sorted order differs from the order they are made in.
  void MakeFiveFiles() {
    folder.MakeFileOfSize("readme.txt", 1234);
    folder.MakeFileOfSize("z.bat", 10);
    folder.MakeFileOfSize("big.exe", 7000);
    folder.MakeFileOfSize("a1.txt", 2000);
    folder.MakeFileOfSize("a.txt", 3);
  }
};

TEST_F(StartUpScenario, FirstScreenShowsTheSortedFilesBarMenuAndBottomLines) {
  MakeFiveFiles();
  bool checked = false;
  HeadlessAction([&] {
    checked = true;
    // Two entries a row, in name order: A.TXT before A1.TXT (the dot is below '1').
    EXPECT_TRUE(RowStartsWith(2, "A        TXT  A...          3 bytes ")) << Screen();
    EXPECT_EQ(ScreenText(41, 2, 36), "A1       TXT  A...       2000 bytes ");
    EXPECT_EQ(ScreenText(1, 3, 36), "BIG      EXE  A...       7000 bytes ");
    EXPECT_EQ(ScreenText(41, 3, 36), "README   TXT  A...       1234 bytes ");
    EXPECT_EQ(ScreenText(1, 4, 36), "Z        BAT  A...         10 bytes ");
    EXPECT_EQ(Trimmed(5), "");
    // Colours by extension: programs light green, batch files light blue.
    EXPECT_EQ(CellAttr(2, 3), 0x0A);
    EXPECT_EQ(CellAttr(2, 4), 0x09);
    EXPECT_EQ(CellAttr(42, 3), 0x07);
    // The bar covers 35 cells of the first entry, keeping their foreground.
    for (int column = 1; column <= 35; ++column) EXPECT_EQ(CellAttr(column, 2), 0x57) << column;
    EXPECT_EQ(CellsUnderBar(), 35);
    // The menu bar: white on blue titles across row 1.
    EXPECT_NE(ScreenRowText(1).find("Files"), std::string::npos) << Screen();
    EXPECT_NE(ScreenRowText(1).find("About"), std::string::npos);
    EXPECT_EQ(CellAttr(1, 1) & 0x70, 0x10);
    // 10247 bytes in all, in whole Ko; the root has no second backslash.
    EXPECT_EQ(Trimmed(24), "      10 Ko in C:\\*.*");
    EXPECT_EQ(CellAttr(8, 24), 0x1E);
    EXPECT_EQ(CellAttr(10, 24), 0x1F);
    EXPECT_EQ(CellAttr(80, 24), 0x1F);
    std::string bottom = ScreenRowText(25);
    EXPECT_TRUE(std::regex_match(bottom.substr(0, 46),
                                 std::regex("Free : [ 0-9]{7}[0-9]+ Ko - Selected :        0 Ko - *")))
        << bottom;
    EXPECT_EQ(bottom.substr(46), "SORT:Name                         ");
  });
  // The clock is drawn while the program waits, after the first look for a key.
  HeadlessAction([] {
    EXPECT_EQ(ScreenText(73, 1, 8), "12:00:00") << Screen();
    EXPECT_EQ(CellAttr(73, 1), 0x1E);
    EXPECT_EQ(CellAttr(80, 1), 0x1E);
    EXPECT_EQ(ScreenText(41, 2, 36), "A1       TXT  A...       2000 bytes ") << "row 2 is not the clock's";
  });
  HeadlessKeys("\x1b");
  EXPECT_EQ(RunStandAlone(), 0);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(EnteredTextMode());
}

TEST_F(StartUpScenario, ASubdirectoryIsNamedOnTheTotalsLine) {
  folder.MakeFileOfSize("tools/make.com", 2048);
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path(), folder.Join("tools")));
  HeadlessAction([] {
    EXPECT_EQ(ScreenText(1, 2, 36), "MAKE     COM  A...       2048 bytes ") << Screen();
    EXPECT_EQ(Trimmed(24), "       2 Ko in C:\\TOOLS\\*.*");
  });
  HeadlessKeys("\x1b");
  EXPECT_EQ(RunStandAlone(), 0);
}

TEST_F(StartUpScenario, AFolderWithoutFilesShowsTheNoFileTextAndNoBar) {
  folder.MakeFolder("only-a-folder");  // directories are not listed
  int idlePasses = 0;
  auto emptyPanel = [&] {
    ++idlePasses;
    EXPECT_EQ(Trimmed(2), "*** NO FILE ***") << Screen();
    EXPECT_EQ(CellAttr(1, 2), 0x07);
    for (int row = 3; row <= 23; ++row) EXPECT_EQ(Trimmed(row), "") << row;
    EXPECT_EQ(CellsUnderBar(), 0);
    EXPECT_EQ(Trimmed(24), "       0 Ko in C:\\*.*");
    EXPECT_EQ(ScreenRowText(25).substr(46, 15), "SORT:Name      ");
  };
  HeadlessAction(emptyPanel);
  // The keys that act on entries do nothing and make no sound on an empty table.
  for (std::uint8_t scan : {Scan::Up, Scan::Down, Scan::Left, Scan::Right, Scan::PageUp,
                            Scan::PageDown, Scan::Delete, Scan::AltC}) {
    HeadlessExtendedKey(scan);
    HeadlessAction(emptyPanel);
  }
  HeadlessKeys(" -\r");
  HeadlessAction(emptyPanel);
  HeadlessAction([] { EXPECT_EQ(ScreenText(73, 1, 8), "12:00:00") << "the clock runs"; });
  HeadlessKeys("\x1b");
  EXPECT_EQ(RunStandAlone(), 0);
  EXPECT_EQ(idlePasses, 10);
  EXPECT_FALSE(Happened(HeadlessEvent::Tone));
}

TEST_F(StartUpScenario, TheClockFollowsTheTimeOfDayWhileTheProgramWaits) {
  folder.MakeFile("a.txt");
  struct Moment {
    std::uint8_t hour, minute, second;
    const char* shown;
  };
  const Moment moments[] = {{9, 5, 3, "09:05:03"}, {23, 59, 59, "23:59:59"}, {0, 0, 0, "00:00:00"}};
  for (const Moment& moment : moments) {
    HeadlessAction([moment] { HeadlessSetClock({2026, 3, 1, 0, moment.hour, moment.minute, moment.second, 50}); });
    HeadlessAction([moment] {
      EXPECT_EQ(ScreenText(73, 1, 8), moment.shown);
      EXPECT_EQ(ScreenText(73, 2, 8), std::string(8, ' ')) << "the clock writes one row only";
    });
  }
  HeadlessKeys("\x1b");
  EXPECT_EQ(RunStandAlone(), 0);
}

TEST_F(StartUpScenario, TheBarIsOnlyEverOnTheCursorEntry) {
  MakeFiveFiles();
  auto barOn = [](int column, int row) {
    return [column, row] {
      EXPECT_TRUE(UnderBar(column, row) && UnderBar(column + 34, row)) << Screen();
      EXPECT_FALSE(UnderBar(column + 35, row));
      EXPECT_EQ(CellsUnderBar(), 35);
    };
  };
  HeadlessExtendedKey(Scan::Down);
  HeadlessAction(barOn(1, 3));  // BIG.EXE, light green under the bar
  HeadlessAction([] { EXPECT_EQ(CellAttr(1, 3), 0x5A); EXPECT_EQ(CellAttr(1, 2), 0x07); });
  HeadlessExtendedKey(Scan::Right);
  HeadlessAction(barOn(41, 3));  // README.TXT
  HeadlessExtendedKey(Scan::Left);
  HeadlessAction(barOn(1, 3));  // BIG.EXE again
  HeadlessAction([] { EXPECT_EQ(CellAttr(41, 3), 0x07) << "README.TXT lost its bar"; });
  HeadlessKeys("\x1b");
  EXPECT_EQ(RunStandAlone(), 0);
}

}  // namespace
