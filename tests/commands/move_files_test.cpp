// The move command: a rename on one drive, a copy and erase across drives and
// onto an existing file, its refusals, the stop key and the full drive.
#include "commands/move_files.h"

#include <sys/stat.h>

#include "commands/transfer_fixture.h"
#include "platform/host/fault_injection.h"
#include "support/tmpfs_folder.h"

namespace {

void Pauses(int count = 8) {
  for (int i = 0; i < count; ++i) HeadlessAction([] {});
}

ino_t InodeOf(const TempFolder& folder, const std::string& relative) {
  struct stat st;
  EXPECT_EQ(stat(folder.Join(relative).c_str(), &st), 0) << relative;
  return st.st_ino;
}

std::uint8_t AttributesOf(const std::string& path) {
  std::uint8_t attr = 0;
  EXPECT_EQ(dos::GetAttributes(path, attr), dos::NoError) << path;
  return attr;
}

class MoveFilesTest : public TransferTest {
 protected:
  // The drive choice on the current drive, then SUB (the selector's second entry).
  static void ChooseSubdirectoryOfC() {
    HeadlessKeys("\r");
    HeadlessExtendedKey(Scan::Down);
    HeadlessKeys("\r");
  }
};

TEST_F(MoveFilesTest, OnOneDriveTheFileIsRenamedIntoTheDirectory) {
  source.MakeFile("a.txt", "data");
  source.MakeFolder("sub");
  ino_t inode = InodeOf(source, "a.txt");
  ShowPanel();
  ChooseSubdirectoryOfC();
  Pauses();

  MoveFiles();

  EXPECT_EQ(NamesIn(source), std::vector<std::string>{"sub"});
  EXPECT_EQ(InodeOf(source, "sub/a.txt"), inode);  // moved, not copied
}

TEST_F(MoveFilesTest, ToAnotherDriveAReadOnlySourceIsCopiedThenErased) {
  source.MakeFile("a.txt", "data");
  ASSERT_EQ(dos::SetAttributes("C:\\A.TXT", dos::ReadOnly | dos::Hidden | dos::Archive), dos::NoError);
  ShowPanel();
  ChooseDriveAndShownDirectory(1);
  Pauses();

  MoveFiles();

  EXPECT_TRUE(NamesIn(source).empty());
  EXPECT_EQ(target.Read("a.txt"), "data");
  EXPECT_EQ(AttributesOf("D:\\A.TXT"), dos::ReadOnly | dos::Hidden | dos::Archive);
}

TEST_F(MoveFilesTest, OntoAnExistingFileOfTheSameDriveItCopiesOverItAfterYes) {
  source.MakeFile("a.txt", "new");
  source.MakeFile("sub/a.txt", "old");
  ShowPanel();
  ChooseSubdirectoryOfC();
  HeadlessKeys("Y");
  Pauses();

  MoveFiles();

  EXPECT_EQ(NamesIn(source), std::vector<std::string>{"sub"});
  EXPECT_EQ(source.Read("sub/a.txt"), "new");
}

TEST_F(MoveFilesTest, NoToTheWarningLeavesBothFiles) {
  source.MakeFile("a.txt", "new");
  target.MakeFile("a.txt", "old");
  ShowPanel();
  ChooseDriveAndShownDirectory(1);
  HeadlessKeys("N");
  Pauses();

  MoveFiles();

  EXPECT_EQ(source.Read("a.txt"), "new");
  EXPECT_EQ(target.Read("a.txt"), "old");
}

// A file the user may not read still exists: it is not replaced unasked.
TEST_F(MoveFilesTest, AnUnreadableFileAtTheDestinationIsWarnedAbout) {
  source.MakeFile("a.txt", "new");
  target.MakeFile("a.txt", "precious");
  HeadlessKeys("N");
  host::InjectFault(host::Call::Open, 1, EACCES);  // the look at the destination

  MoveFile("C:\\A.TXT", "D:\\A.TXT", false);
  host::ClearFaults();

  EXPECT_EQ(source.Read("a.txt"), "new");
  EXPECT_EQ(target.Read("a.txt"), "precious");
}

TEST_F(MoveFilesTest, IntoTheShownDirectoryNothingMoves) {
  source.MakeFile("a.txt", "data");
  ShowPanel();
  ChooseDriveAndShownDirectory(0);
  NoteScreen(27, 12, 25);
  HeadlessKeys("x");

  MoveFiles();

  EXPECT_EQ(noted, std::vector<std::string>{"Impossible to move a file"});
  EXPECT_EQ(NamesIn(source), std::vector<std::string>{"a.txt"});
}

// A move erases on the source drive too: a write-protected one refuses it.
TEST_F(MoveFilesTest, AWriteProtectedSourceDriveMovesNothing) {
  UseDrives("C=" + source.Path() + ",ro;D=" + target.Path());
  source.MakeFile("a.txt", "data");
  ShowPanel();
  HeadlessExtendedKey(Scan::Right);
  HeadlessKeys("\r");
  NoteScreen(26, 13, 29);
  HeadlessKeys("x");

  MoveFiles();

  EXPECT_EQ(noted, std::vector<std::string>{"This drive is write-protected"});
  EXPECT_TRUE(NamesIn(target).empty());
  EXPECT_EQ(NamesIn(source), std::vector<std::string>{"a.txt"});
}

TEST_F(MoveFilesTest, STypedDuringAMoveEndsItAfterThatFile) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) source.MakeFile(name, name);
  ShowPanel();
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) Mark(name);
  ChooseDriveAndShownDirectory(1);
  HeadlessKeys("s");
  Pauses();

  MoveFiles();

  EXPECT_EQ(NamesIn(target), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(NamesIn(source), (std::vector<std::string>{"b.txt", "c.txt"}));
}

// Across drives the next file must fit; on one drive no room is needed.
TEST_F(MoveFilesTest, AFileThatDoesNotFitOnTheOtherDriveEndsTheMove) {
  TmpfsFolder small(256 * 1024);
  TEST_NEEDS(small.Mounted()) << "a small tmpfs of its own (mounting needs root)";
  UseDrives("C=" + source.Path() + ";D=" + small.Folder().Path());
  source.MakeFile("a.txt", "fits");
  source.MakeFileOfSize("b.txt", 512 * 1024);
  ShowPanel();
  Mark("A.TXT");
  Mark("B.TXT");
  ChooseDriveAndShownDirectory(1);
  Pauses(2);
  NoteScreen(31, 13, 18);
  HeadlessKeys("x");

  MoveFiles();

  EXPECT_EQ(noted, std::vector<std::string>{"This drive is full"});
  EXPECT_EQ(NamesIn(small.Folder()), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(NamesIn(source), std::vector<std::string>{"b.txt"});
}

// A destination that is the source itself through a drive sharing its folder: the
// copy is refused, and the source is not erased.
TEST_F(MoveFilesTest, OntoItselfThroughAnotherDriveTheFileStays) {
  UseDrives("C=" + source.Path() + ";Z=" + source.Path());
  source.MakeFile("a.txt", "precious");
  ShowPanel();
  ChooseDriveAndShownDirectory(1);
  HeadlessKeys("Y");   // the warning: the "other" file exists
  NoteScreen(27, 12, 25);
  HeadlessKeys("x");
  Pauses();

  MoveFiles();

  EXPECT_EQ(noted, std::vector<std::string>{"Impossible to copy a file"});
  EXPECT_EQ(source.Read("a.txt"), "precious");
}

}  // namespace
