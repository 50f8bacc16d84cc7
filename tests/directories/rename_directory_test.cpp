// "(R)ename a directory": the selector, the new-name field and its refusals.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "directories/directory_fixture.h"
#include "directories/rename_directory.h"

namespace {

class RenameDirectoryTest : public DirectoryCommandTest {
 protected:
  // inside.txt gives UTIL some content, so the tests can tell a directory that was moved whole
  // from one that was made anew.
  void SetUp() override {
    DirectoryCommandTest::SetUp();
    folder.MakeFolder("tools/util");
    folder.MakeFile("tools/util/inside.txt", "inside");
  }
  // In the selector at C:\: Down to TOOLS, Right into it, Down to UTIL, Enter.
  static void PickUtil() {
    // These keys are only queued here; RenameDirectory reads them later, so whatever a test queues
    // next goes to the new-name field.
    Down();
    Right();
    Down();
    Enter();
  }
  // The full width of the field, with underscores for the cells not yet typed in: "UTIL" is
  // followed by eight of them.
  static std::string Field() { return ScreenText(31, 19, 12); }
};

TEST_F(RenameDirectoryTest, UtilInToolsRenamedToNewKeepsItsPlaceAndItsFiles) {
  PickUtil();
  HeadlessAction([] {
    EXPECT_EQ(ScreenText(35, 16, 10), "New name :");
    EXPECT_EQ(Field(), "UTIL________") << "the field starts with the present name";
  });
  // Typing adds to the name already there, so four backspaces must remove UTIL before "new" is
  // typed.
  HeadlessKeys("\b\b\b\bnew\r");
  RenameDirectory();
  EXPECT_TRUE(HostDirectory("tools/new"));
  EXPECT_FALSE(HostDirectory("tools/util"));
  EXPECT_EQ(folder.Read("tools/new/inside.txt"), "inside");
  EXPECT_TRUE(ScreenAsBefore());
  EXPECT_TRUE(PanelWindowCurrent());
  // The empty text stands for the root: the selector went into TOOLS, but the current directory
  // must be what it was before the command.
  EXPECT_EQ(CurrentDirectory(), "");
}

// While the text holds a backslash, neither Enter nor Esc closes the field. Each action runs after
// one of these keys and finds the same text still there.
TEST_F(RenameDirectoryTest, ABackslashKeepsTheFieldOpenUntilItIsGone) {
  PickUtil();
  HeadlessKeys("\\\r");
  HeadlessAction([] { EXPECT_EQ(Field(), "UTIL\\_______") << "Enter did not end the field"; });
  HeadlessKeys("\x1b");
  HeadlessAction([] { EXPECT_EQ(Field(), "UTIL\\_______") << "nor did Esc"; });
  // The backspace takes away the backslash, and "2" then makes UTIL2, which Enter accepts.
  HeadlessKeys("\b2\r");
  RenameDirectory();
  EXPECT_TRUE(HostDirectory("tools/util2"));
  EXPECT_TRUE(HeadlessScriptEmpty());
}

TEST_F(RenameDirectoryTest, EscAndAnEmptyFieldRenameNothing) {
  // The first script erases all four letters of UTIL and presses Enter; the second changes the
  // name to UTILX and then drops it with Esc.
  for (const char* keys : {"\b\b\b\b\r", "X\x1b"}) {
    SCOPED_TRACE(keys);
    PickUtil();
    HeadlessKeys(keys);
    RenameDirectory();
    EXPECT_TRUE(HostDirectory("tools/util"));
    EXPECT_TRUE(ScreenAsBefore());
  }
}

TEST_F(RenameDirectoryTest, TheRootIsRefusedWithItsOwnBox) {
  // The selector opens on the root, so Enter without any arrow key picks it. The refusal comes at
  // once, with no new-name field, and the one key queued below closes the box.
  Enter();  // on the root entry
  HeadlessAction([] {
    EXPECT_EQ(ScreenText(30, 14, 20), "Impossible to rename");
    EXPECT_EQ(ScreenText(29, 15, 16), "        root : \\");
    EXPECT_EQ(ScreenText(35, 12, 11), " Sys-Error ");
  });
  HeadlessKeys("x");
  RenameDirectory();
  EXPECT_TRUE(ScreenAsBefore());
  EXPECT_TRUE(HeadlessScriptEmpty());
}

TEST_F(RenameDirectoryTest, ARefusedRenameShowsTheNewNameAndChangesNothing) {
  folder.MakeFolder("tools/zz");  // sorts after UTIL, which stays the second entry
  // A file in each directory shows that the refused rename neither replaced ZZ nor merged UTIL
  // into it.
  folder.MakeFile("tools/zz/mine.txt", "mine");
  PickUtil();
  HeadlessKeys("\b\b\b\bzz\r");
  HeadlessAction([] {
    EXPECT_EQ(ScreenText(46, 13, 20), "Impossible to rename");
    EXPECT_EQ(ScreenText(46, 15, 9), "with : zz");
  });
  HeadlessKeys("x");
  RenameDirectory();
  EXPECT_EQ(folder.Read("tools/util/inside.txt"), "inside");
  EXPECT_EQ(folder.Read("tools/zz/mine.txt"), "mine");
  EXPECT_TRUE(ScreenAsBefore());
}

TEST_F(RenameDirectoryTest, AFailingHostRenameIsShownAndLeavesTheDirectoryWhereItWas) {
  PickUtil();
  HeadlessKeys("\b\b\b\bnew\r");
  bool shown = false;
  HeadlessAction([&shown] { shown = ScreenText(46, 13, 20) == "Impossible to rename"; });
  HeadlessKeys("x");
  // Set just before the command, so that the first rename counted is the one RenameDirectory
  // makes. The name "new" is free, which leaves the injected error as the only cause of the box.
  host::InjectFault(host::Call::Rename, 1, EIO);
  RenameDirectory();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(HostDirectory("tools/util"));
  EXPECT_FALSE(HostDirectory("tools/new"));
  EXPECT_EQ(folder.Read("tools/util/inside.txt"), "inside");
}

TEST_F(RenameDirectoryTest, AWriteProtectedDriveShowsItsBoxBeforeTheSelector) {
  WriteProtect();
  // selector starts as true, so an action that never ran would fail the test instead of passing
  // for a selector not shown.
  bool shown = false, selector = true;
  HeadlessAction([&] {
    shown = WriteProtectedShown();
    selector = Trim(ScreenRowText(24)) == std::string(30, ' ') + "Select a directory";
  });
  HeadlessKeys("x");
  RenameDirectory();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(selector);
  EXPECT_TRUE(ScreenAsBefore());
  EXPECT_TRUE(HostDirectory("tools/util"));
}

}  // namespace
