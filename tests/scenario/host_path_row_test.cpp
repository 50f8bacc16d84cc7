// The row below the screen of a taller terminal: the host path of the entry under
// the cursor bar as it moves, and of nothing that is not there; the 25 rows of the
// screen the same as without that row. (The viewer's own: tests/viewer.)
#include <filesystem>

#include "kernel_scenario.h"
#include "platform/pc/keys.h"

namespace {

class HostPathRowScenario : public KernelScenario {
 protected:
  void SetUp() override {
    KernelScenario::SetUp();
    folder.MakeFile("CMakeLists.txt", "project(x)\r\n");
    folder.MakeFile("readme.txt", "read me\r\n");
    folder.MakeFile("w\xC3\xB6rld notes.txt", "notes\r\n");
  }

  std::string Host(const std::string& name) { return folder.Path() + "/" + name; }
};

TEST_F(HostPathRowScenario, TheRowFollowsTheBar) {
  HeadlessSetLineBelowScreen(true);
  std::vector<std::string> seen;
  auto note = [&] { HeadlessAction([&] { seen.push_back(HeadlessLineBelowScreen()); }); };
  note();
  HeadlessExtendedKey(Scan::Right);
  note();
  HeadlessExtendedKey(Scan::Down);  // no entry below: the bar stays
  note();
  HeadlessExtendedKey(Scan::Left);
  HeadlessExtendedKey(Scan::Down);
  note();
  HeadlessExtendedKey(Scan::Up);
  note();
  HeadlessKeys("\x1b");
  EXPECT_EQ(RunStandAlone(), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{Host("CMakeLists.txt"), Host("readme.txt"), Host("readme.txt"),
                                            Host("w\xC3\xB6rld notes.txt"), Host("CMakeLists.txt")}));
}

// A terminal made taller while the panel waits for a key: the row shows the path at
// once, not only after the next key.
TEST_F(HostPathRowScenario, TheRowShowsOnceTheTerminalGrowsToHaveIt) {
  std::string shown = "unset";
  HeadlessAction([] { HeadlessSetLineBelowScreen(true); });
  HeadlessAction([&] { shown = HeadlessLineBelowScreen(); });
  HeadlessKeys("\x1b");
  EXPECT_EQ(RunStandAlone(), 0);
  EXPECT_EQ(shown, Host("CMakeLists.txt"));
}

TEST_F(HostPathRowScenario, TheScreenIsTheSameWithAndWithoutTheRow) {
  // The rows as text and colours; of the bottom row only what follows the free
  // space, which other programs change meanwhile.
  std::string screens[2];
  for (int taller = 0; taller <= 1; ++taller) {
    UseHeadlessBackend();
    ResetKernelState();
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path(), folder.Path()));
    HeadlessSetLineBelowScreen(taller == 1);
    HeadlessExtendedKey(Scan::Right);
    HeadlessAction([&] {
      for (int row = 1; row <= ScreenRows; ++row) {
        std::string text = ScreenRowText(row);
        if (row == ScreenRows) text = text.substr(text.find(" Ko - Selected"));
        screens[taller] += text + '\n';
        for (int column = 1; column <= ScreenColumns; ++column) screens[taller] += static_cast<char>(CellAttr(column, row));
      }
    });
    HeadlessKeys("\x1b");
    EXPECT_EQ(RunStandAlone(), 0);
  }
  EXPECT_EQ(screens[0], screens[1]);
}

TEST_F(HostPathRowScenario, AnEntryThatIsGoneOrAnEmptyFolderShowsNoPath) {
  HeadlessSetLineBelowScreen(true);
  std::string shown = "unset";
  HeadlessAction([&] { std::filesystem::remove(Host("readme.txt")); });
  HeadlessExtendedKey(Scan::Right);  // onto README.TXT, which another program removed
  HeadlessAction([&] { shown = HeadlessLineBelowScreen(); });
  HeadlessKeys("\x1b");
  EXPECT_EQ(RunStandAlone(), 0);
  EXPECT_EQ(shown, "") << "a path made up for a missing entry would name no file";

  std::filesystem::remove(Host("CMakeLists.txt"));
  std::filesystem::remove(Host("w\xC3\xB6rld notes.txt"));
  UseHeadlessBackend();
  ResetKernelState();
  HeadlessSetLineBelowScreen(true);
  ShowLineBelowScreen("left over");
  HeadlessAction([&] { shown = HeadlessLineBelowScreen(); });
  HeadlessKeys("\x1b");
  EXPECT_EQ(RunStandAlone(), 0);
  EXPECT_EQ(shown, "");
}

}  // namespace
