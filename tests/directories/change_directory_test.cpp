// Tab and Backspace: the current directory changed and the panel read afresh.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "directories/change_directory.h"
#include "directories/directory_fixture.h"

namespace {

class ChangeDirectoryTest : public DirectoryCommandTest {
 protected:
  void SetUp() override {
    DirectoryCommandTest::SetUp();
    folder.MakeFolder("tools/util");
    folder.MakeFile("tools/tool.exe", "program");
  }
  // The directory the status line names, as "C:\TOOLS\*.*" shows it.
  static bool PanelShows(const std::string& directory) {
    return ScreenRowText(24).find(directory + "*.*") != std::string::npos;
  }
};

TEST_F(ChangeDirectoryTest, ThePickedDirectoryBecomesCurrentAndThePanelIsReadAgain) {
  Down();  // TOOLS
  Enter();
  ChangeDirectory();
  EXPECT_EQ(CurrentDirectory(), "TOOLS");
  ASSERT_EQ(FileCount, 1);
  EXPECT_EQ(FileTable[1].name, "TOOL.EXE");
  EXPECT_TRUE(PanelShows("C:\\TOOLS\\")) << ScreenRowText(24);
  EXPECT_TRUE(PanelWindowCurrent());
}

TEST_F(ChangeDirectoryTest, EscKeepsTheDirectoryAndRedrawsThePanel) {
  ASSERT_EQ(dos::ChangeDirectory("C:\\TOOLS"), dos::NoError);
  ShowPanel();
  Down();
  Esc();
  ChangeDirectory();
  EXPECT_EQ(CurrentDirectory(), "TOOLS");
  // Row 25 holds the free space, which other programs change meanwhile.
  for (int row = 1; row <= 24; ++row) {
    std::string now = ScreenRowText(row);
    std::string then(80, ' ');
    for (int c = 1; c <= 80; ++c) then[c - 1] = static_cast<char>(before[CellOffset(c, row)]);
    EXPECT_EQ(now, then) << "the panel drawn again, row " << row;
  }
}

TEST_F(ChangeDirectoryTest, BackspaceGoesUpOneLevelAndAtARootDoesNothing) {
  ASSERT_EQ(dos::ChangeDirectory("C:\\TOOLS\\UTIL"), dos::NoError);
  GoToParent();
  EXPECT_EQ(CurrentDirectory(), "TOOLS");
  EXPECT_EQ(FileCount, 1);
  GoToParent();
  EXPECT_EQ(CurrentDirectory(), "");
  EXPECT_TRUE(PanelShows("C:\\"));
  FillScreen('#', 0x17);
  ShowPanel();
  FillScreen('#', 0x17);
  GoToParent();
  EXPECT_EQ(CurrentDirectory(), "");
  EXPECT_EQ(ScreenRowText(10), std::string(80, '#')) << "at a root the panel is not even redrawn";
}

TEST_F(ChangeDirectoryTest, BackspaceInADirectoryGoneWithItsParentLandsOnTheNearestOneLeft) {
  folder.MakeFolder("a/b/c");
  ASSERT_EQ(dos::ChangeDirectory("C:\\A\\B\\C"), dos::NoError);
  std::filesystem::remove_all(folder.Join("a/b"));
  GoToParent();
  EXPECT_EQ(CurrentDirectory(), "A");
  EXPECT_TRUE(PanelShows("C:\\A\\"));
}

TEST_F(ChangeDirectoryTest, TabInADirectoryThatWasRemovedStartsFromTheNearestOne) {
  folder.MakeFolder("a/b");
  ASSERT_EQ(dos::ChangeDirectory("C:\\A\\B"), dos::NoError);
  std::filesystem::remove_all(folder.Join("a"));
  Esc();
  ChangeDirectory();
  EXPECT_EQ(CurrentDirectory(), "");
  EXPECT_EQ(FileCount, 1) << "PANEL.TXT of the root";
}

// A folder of the path that can no longer be searched (its owner took the
// permission away from another shell) is as far out of reach as a removed one: Tab
// starts from the nearest directory that can still be reached, whichever listing
// of the walk is refused.
TEST_F(ChangeDirectoryTest, TabWhereAFolderOfThePathCannotBeSearchedStartsFromTheNearestOne) {
  folder.MakeFolder("a/b");
  ASSERT_EQ(dos::ChangeDirectory("C:\\A\\B"), dos::NoError);
  host::StartCounting();
  ASSERT_EQ(dos::ChangeDirectory("C:\\A\\B"), dos::NoError);
  std::int64_t steps = host::CallCount(host::Call::ListDirectory);
  int refusals = 0;
  for (int n = 1; n <= steps; ++n) {
    SCOPED_TRACE(n);
    host::ClearFaults();
    host::InjectFault(host::Call::ListDirectory, n, EACCES);
    bool refused = dos::ChangeDirectory("C:\\A\\B") == dos::AccessDenied;
    host::ClearFaults();
    if (!refused) continue;  // the drive's own folder: a drive that is not ready
    ++refusals;
    host::InjectFault(host::Call::ListDirectory, n, EACCES);
    Esc();
    EXPECT_NO_THROW(ChangeDirectory());
    host::ClearFaults();
    EXPECT_TRUE(CurrentDirectory() == "A\\B" || CurrentDirectory() == "A" || CurrentDirectory() == "")
        << CurrentDirectory();
    EXPECT_TRUE(HeadlessScriptEmpty());
    ASSERT_EQ(dos::ChangeDirectory("C:\\A\\B"), dos::NoError);
  }
  EXPECT_GT(refusals, 0);
}

}  // namespace
