// "(N)ew directory": the name field, the refusal box and the write-protected drive.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "directories/directory_fixture.h"
#include "directories/make_directory.h"
#include "platform/pc/bios.h"

namespace {

using MakeDirectoryTest = DirectoryCommandTest;

// The whole script is queued before the call, because MakeDirectory reads it as it waits for keys.
// The action comes first, so it looks at the box while the field is still empty, before "tools" is
// typed.
TEST_F(MakeDirectoryTest, ATypedNameIsMadeAndTheScreenComesBack) {
  bool cursorShown = false;
  HeadlessAction([&cursorShown] {
    EXPECT_EQ(ScreenText(28, 16, 25), "Name of the new directory");
    EXPECT_EQ(ScreenText(28, 17, 15), "to be created :");
    // Twelve cells hold the longest MS-DOS name: eight characters, the dot and three more.
    EXPECT_EQ(ScreenText(28, 19, 12), "____________");
    EXPECT_EQ(Trim(ScreenText(27, 20, 28)), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD ESC=Stop \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
    EXPECT_EQ(CellAttr(28, 16), 0x30);
    // Bit 0x2000 of the BIOS cursor shape hides the cursor, so a clear bit means that it is
    // visible in the field.
    cursorShown = (BiosCursorShape() & 0x2000) == 0;
  });
  HeadlessKeys("tools\r");
  MakeDirectory();
  EXPECT_TRUE(cursorShown);
  EXPECT_TRUE(HostDirectory("tools"));
  EXPECT_TRUE(ScreenAsBefore());
  EXPECT_TRUE(PanelWindowCurrent());
  EXPECT_NE(BiosCursorShape() & 0x2000, 0) << "the cursor is hidden again";
  EXPECT_EQ(UserCursorShape, 0x0607) << "the user's shape is kept";
}

// F1 arrives between "ne" and "w". The directory must be called "new", so the key neither ends the
// field nor drops or adds a character.
TEST_F(MakeDirectoryTest, AFunctionKeyGoesOnWithTheTextTypedSoFar) {
  HeadlessKeys("ne");
  HeadlessExtendedKey(Scan::F1);
  HeadlessKeys("w\r");
  MakeDirectory();
  EXPECT_TRUE(HostDirectory("new"));
}

TEST_F(MakeDirectoryTest, EscAndAnEmptyFieldMakeNothing) {
  // Esc drops a typed name, Enter takes a field never filled, and two backspaces empty "ab" before
  // Enter.
  for (const char* keys : {"abc\x1b", "\r", "ab\b\b\r"}) {
    SCOPED_TRACE(keys);
    HeadlessKeys(keys);
    MakeDirectory();
    EXPECT_FALSE(HostDirectory("abc"));
    EXPECT_FALSE(HostDirectory("ab"));
    EXPECT_TRUE(ScreenAsBefore());
  }
}

TEST_F(MakeDirectoryTest, ARefusedNameIsShownAndTheDiskStaysAsItWas) {
  folder.MakeFolder("tools");
  folder.MakeFile("tools/keep.txt", "kept");
  folder.MakeFile("afile", "a file of that name");
  // The first two names are taken, by a directory and by a file; the third holds a space; the last
  // lies in x\y, which does not exist.
  for (const char* name : {"tools", "afile", "bad name", "x\\y\\z"}) {
    SCOPED_TRACE(name);
    HeadlessKeys(std::string(name) + "\r");
    HeadlessAction([name] {
      EXPECT_EQ(ScreenText(42, 13, 20), "Impossible to create");
      EXPECT_EQ(Trim(ScreenText(42, 15, 12)), name);
      EXPECT_EQ(ScreenText(46, 12, 11), " Sys-Error ");
      EXPECT_EQ(CellAttr(42, 13), 0x4E);
    });
    // This key closes the box. Left unread, it would be typed into the next name's field.
    HeadlessKeys("x");
    MakeDirectory();
    EXPECT_TRUE(ScreenAsBefore());
    EXPECT_TRUE(HeadlessScriptEmpty()) << "the box took its key";
  }
  EXPECT_EQ(folder.Read("tools/keep.txt"), "kept");
  EXPECT_EQ(folder.Read("afile"), "a file of that name");
}

TEST_F(MakeDirectoryTest, AFailingMkdirIsShownAndLeavesNothing) {
  // "newdir" is a valid, free name, so only the injected EIO on the first mkdir can cause the
  // refusal.
  host::InjectFault(host::Call::Mkdir, 1, EIO);
  bool shown = false;
  HeadlessKeys("newdir\r");
  HeadlessAction([&shown] { shown = ScreenText(42, 13, 20) == "Impossible to create"; });
  HeadlessKeys("x");
  MakeDirectory();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(HostDirectory("newdir"));
  EXPECT_TRUE(ScreenAsBefore());
}

TEST_F(MakeDirectoryTest, AWriteProtectedDriveShowsItsBoxBeforeTheField) {
  WriteProtect();
  // field starts as true so that the check below also fails if the action never runs.
  bool shown = false, field = true;
  HeadlessAction([&] {
    shown = WriteProtectedShown();
    field = ScreenText(28, 16, 25) == "Name of the new directory";
  });
  HeadlessKeys("x");
  MakeDirectory();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(field);
  EXPECT_TRUE(ScreenAsBefore());
  EXPECT_TRUE(HeadlessScriptEmpty());
}

}  // namespace
