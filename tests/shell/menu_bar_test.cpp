// The menu bar's loop from title to title, the five pull-downs with their enable
// masks, and the Files and Macro items that run commands of their own.
#include "platform/pc/keys.h"
#include "shell/menu_bar_loop.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "commands/about.h"
#include "core/mailbox.h"
#include "core/shell_state.h"
#include "panel/panel_fixture.h"
#include "panel/panel_state.h"
#include "panel/selection.h"
#include "platform/dos/dos.h"
#include "platform/pc/screen_memory.h"
#include "shell/pull_down_tables.h"
#include "support/test_loader_link.h"

namespace {

// The title shown highlighted on the bar (cyan background), "" for none.
std::string HighlightedTitle() {
  std::string title;
  for (int column = 1; column <= ScreenColumns; ++column) {
    if ((CellAttr(column, 1) & 0x70) == 0x30) title += ScreenText(column, 1, 1);
  }
  std::size_t first = title.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return title.substr(first, title.find_last_not_of(' ') - first + 1);
}

// What stands open under the bar, told apart by the first item of each pull-down
// (one row below its frame's top edge, one column right of its left edge) and the
// About box's credit line.
std::string OpenBox() {
  struct Mark {
    const char* name;
    int column, row;
    const char* text;
  };
  const Mark marks[] = {{"Files", 4, 3, "Copy"},           {"Directories", 12, 3, "Change directory"},
                        {"Drive", 26, 3, "Change drive"},  {"Display", 34, 3, "Filter"},
                        {"Macro", 44, 3, "Shell"},         {"About", 31, 8, "by: "}};
  std::string open;
  for (const Mark& mark : marks) {
    std::string text = mark.text;
    if (ScreenText(mark.column, mark.row, static_cast<int>(text.size())) == text) {
      open += open.empty() ? mark.name : std::string("+") + mark.name;
    }
  }
  return open.empty() ? "none" : open;
}

class MenuBarTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    QuitRequested = false;
    LaunchedByLoader = false;
    FillTable(5);
    DrawPanel();
    ShowMenuBar(0);
  }
  void TearDown() override {
    QuitRequested = false;
    LaunchedByLoader = false;
    DetachMailbox();
    PanelTest::TearDown();
  }

  // Records, each time the program waits for a key, the highlighted title and the
  // box that stands open.
  void Observe(std::vector<std::string>& seen) {
    HeadlessAction([&seen] { seen.push_back(HighlightedTitle() + "/" + OpenBox()); });
  }

  // Under the loader, with a mailbox of a link made as the loader makes it.
  void UnderLoader() {
    std::vector<std::string> numbers = loader.KernelParameters();
    ASSERT_TRUE(AttachMailbox(std::stol(numbers[0]), std::stol(numbers[1])));
    LaunchedByLoader = true;
  }

  TestLoaderLink loader;
};

TEST_F(MenuBarTest, LeftAndRightWalkTheBarRoundAndAltLettersJump) {
  struct Step {
    std::uint8_t scan;  // 0: Esc
    const char* seenNext;
  };
  struct Case {
    const char* name;
    std::uint8_t start;
    const char* seenFirst;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"left from Files is About, right from About is Files", Scan::AltF, "Files/Files",
       {{Scan::Left, "About/About"}, {Scan::Right, "Files/Files"}, {0, ""}}},
      {"right all the way round", Scan::AltF, "Files/Files",
       {{Scan::Right, "Directories/Directories"}, {Scan::Right, "Drive/Drive"},
        {Scan::Right, "Display/Display"}, {Scan::Right, "Macro/Macro"},
        {Scan::Right, "About/About"}, {Scan::Right, "Files/Files"}, {0, ""}}},
      {"left from About is Macro", Scan::AltA, "About/About",
       {{Scan::Left, "Macro/Macro"}, {0, ""}}},
      {"an Alt letter inside a pull-down opens its title", Scan::AltF, "Files/Files",
       {{Scan::AltR, "Drive/Drive"}, {Scan::AltS, "Display/Display"}, {Scan::AltA, "About/About"},
        {Scan::AltD, "Directories/Directories"}, {0, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> seen;
    std::vector<std::string> expected = {c.seenFirst};
    Observe(seen);
    for (const Step& step : c.steps) {
      if (step.scan == 0) {
        HeadlessKeys("\x1b");
      } else {
        HeadlessExtendedKey(step.scan);
        Observe(seen);
        expected.push_back(step.seenNext);
      }
    }
    RunMenuBar(c.start);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_EQ(HighlightedTitle(), "") << "the bar is left without a highlighted title";
    EXPECT_EQ(OpenBox(), "none");
  }
}

TEST_F(MenuBarTest, EscOrAnOrdinaryKeyInAboutClosesTheBarAndLeavesThePanelAsItWas) {
  std::string panel;
  for (int row = 2; row <= 25; ++row) panel += ScreenRowText(row);
  struct Case {
    std::uint8_t start;
    std::vector<std::uint8_t> scans;  // extended keys first
    const char* plain;                // then these characters
  };
  const Case cases[] = {
      {Scan::AltF, {}, "\x1b"},          {Scan::AltM, {}, "\x1b"},
      {Scan::AltA, {}, "x"},             {Scan::AltA, {Scan::F1}, ""},
      {Scan::AltD, {Scan::Up}, "\x1b"},  // Up is no exit key: it moves inside the menu
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "opened with " << int(c.start));
    for (std::uint8_t scan : c.scans) HeadlessExtendedKey(scan);
    HeadlessKeys(c.plain);
    RunMenuBar(c.start);
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_FALSE(QuitRequested);
    std::string after;
    for (int row = 2; row <= 25; ++row) after += ScreenRowText(row);
    EXPECT_EQ(after, panel);
    EXPECT_EQ(HighlightedTitle(), "");
  }
}

TEST_F(MenuBarTest, EnableMasksFollowTheTableTheLoaderAndTheDrive) {
  FileCount = 0;
  EXPECT_EQ(EnabledMask(FilesMenu), "00000000001");
  EXPECT_EQ(EnabledMask(MacroMenu), "1110");
  LaunchedByLoader = true;
  EXPECT_EQ(EnabledMask(FilesMenu), "00000000001");
  FileCount = 5;
  EXPECT_EQ(EnabledMask(FilesMenu), AllEnabledMask);
  EXPECT_EQ(EnabledMask(MacroMenu), AllEnabledMask);
  LaunchedByLoader = false;
  EXPECT_EQ(EnabledMask(FilesMenu), "11111111011");
  EXPECT_EQ(EnabledMask(DirectoriesMenu), AllEnabledMask);
  EXPECT_EQ(EnabledMask(DriveMenu), AllEnabledMask);
  EXPECT_EQ(EnabledMask(DisplayMenu), AllEnabledMask);

  // The drive's folder goes away: the drive is not ready, its free space -1.
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Join("GONE"), folder.Path()));
  ASSERT_LT(dos::GetDiskSpace(0).free, 0);
  EXPECT_EQ(EnabledMask(DirectoriesMenu), AllDisabledMask);
  EXPECT_EQ(EnabledMask(DriveMenu), "10");
  EXPECT_EQ(EnabledMask(DisplayMenu), AllEnabledMask);
}

TEST_F(MenuBarTest, FilesItemsMarkEntriesAndQuit) {
  FileTable[2].selected = true;
  RecountSelection();
  struct Case {
    const char* letter;
    const char* marks;  // entries 1..5 afterwards
    std::int64_t bytes;
  };
  const Case cases[] = {
      {"v", "x.xxx", 1 + 3 + 4 + 5},  // reverse selection
      {"s", "xxxxx", 15},             // select all
      {"u", ".....", 0},              // unselect all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    HeadlessKeys(c.letter);
    RunMenuBar(Scan::AltF);
    std::string marks;
    for (int k = 1; k <= 5; ++k) marks += FileTable[k].selected ? 'x' : '.';
    EXPECT_EQ(marks, c.marks);
    EXPECT_EQ(SelectedBytes, c.bytes);
    EXPECT_FALSE(QuitRequested);
  }
  HeadlessKeys("q");
  RunMenuBar(Scan::AltF);
  EXPECT_TRUE(QuitRequested);
}

TEST_F(MenuBarTest, DisabledItemsOfTheFilesMenuDoNothing) {
  // Stand-alone, Execute cannot be chosen: its letter and Enter on it are ignored.
  HeadlessKeys("x");
  for (int k = 0; k < 8; ++k) HeadlessExtendedKey(Scan::Down);
  HeadlessKeys("\r\x1b");
  RunMenuBar(Scan::AltF);
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_FALSE(QuitRequested);
  EXPECT_EQ(OpenBox(), "none") << "no parameters prompt, no error box";

  // With an empty table only Quit is left; Enter on Copy does nothing.
  FileCount = 0;
  HeadlessKeys("\rcs");
  HeadlessKeys("Q");
  RunMenuBar(Scan::AltF);
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_TRUE(QuitRequested);
}

TEST_F(MenuBarTest, ShellLeavesTheCommandInterpreterOnlyUnderTheLoader) {
  ASSERT_EQ(setenv("COMSPEC", "/bin/sh", 1), 0);
  // Stand-alone: the item only closes the menu.
  HeadlessKeys("s");
  RunMenuBar(Scan::AltM);
  EXPECT_FALSE(QuitRequested);
  EXPECT_EQ(HighlightedTitle(), "");

  UnderLoader();
  loader.SetParameters("LEFT OVER");
  HeadlessKeys("s");
  RunMenuBar(Scan::AltM);
  EXPECT_TRUE(QuitRequested);
  EXPECT_EQ(loader.Command(), "/bin/sh");
  EXPECT_EQ(loader.Parameters(), "");
}

TEST_F(MenuBarTest, TheArchiverItemsOnlySayComingSoon) {
  UnderLoader();
  for (const char* letter : {"p", "a"}) {
    SCOPED_TRACE(letter);
    std::string shown;
    HeadlessKeys(letter);
    HeadlessAction([&shown] { shown = ScreenText(34, 12, 12) + "|" + ScreenText(18, 10, 45); });
    HeadlessKeys(" ");
    RunMenuBar(Scan::AltM);
    EXPECT_EQ(shown.substr(0, 13), "Coming Soon!|");
    EXPECT_NE(shown.find(" Yup, that would be nice "), std::string::npos) << shown;
    EXPECT_EQ(OpenBox(), "none");
    EXPECT_FALSE(QuitRequested);
    EXPECT_EQ(loader.Command(), "");
  }
}

}  // namespace
