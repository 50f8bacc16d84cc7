// The room a copy needs on a real small drive (a tmpfs): a sparse file needs only
// the room of its data, and a drive that fills up in the middle of a copy (out of
// inodes here) stops the command with "This drive is full", leaving no part of the
// file that did not fit, and the program going on.
#include <fcntl.h>
#include <unistd.h>

#include "platform/pc/keys.h"

#include "commands/copy_files.h"
#include "commands/move_files.h"
#include "commands/transfer_fixture.h"
#include "support/tmpfs_folder.h"

namespace {

void Pauses(int count) {
  for (int i = 0; i < count; ++i) HeadlessAction([] {});
}

class CopyRoomTest : public TransferTest {};

TEST_F(CopyRoomTest, ASparseFileNeedsTheRoomOfItsDataAlone) {
  TmpfsFolder small(4 * 1024 * 1024);
  TEST_NEEDS(small.Mounted()) << "a small tmpfs of its own (mounting needs root)";
  UseDrives("C=" + source.Path() + ";D=" + small.Folder().Path());
  // 1 GiB, of which 64 KiB of data.
  int fd = open(source.Join("big.img").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  std::string data = PatternBytes(65536, 8);
  ASSERT_EQ(pwrite(fd, data.data(), data.size(), 512 << 20), 65536);
  ASSERT_EQ(ftruncate(fd, std::int64_t{1} << 30), 0);
  close(fd);
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "copy");
    std::filesystem::remove(small.Folder().Join("big.img"));
    ShowPanel();
    if (!move) HeadlessKeys("Y");
    ChooseDriveAndShownDirectory(1);
    Pauses(2);
    if (move) {
      MoveFiles();
    } else {
      CopyFiles();
    }
    EXPECT_EQ(NamesIn(small.Folder()), std::vector<std::string>{"big.img"});
    EXPECT_EQ(std::filesystem::file_size(small.Folder().Join("big.img")), std::uintmax_t{1} << 30);
    EXPECT_EQ(source.Exists("big.img"), !move);
    EXPECT_TRUE(HeadlessScriptEmpty());
  }
}

TEST_F(CopyRoomTest, ADriveOutOfInodesStopsTheCommandAsAFullDrive) {
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "copy");
    // The root and one file: the write test's scratch file comes and goes, a.txt
    // takes the last inode.
    TmpfsFolder small(1024 * 1024, "nr_inodes=2");
    TEST_NEEDS(small.Mounted()) << "a small tmpfs of its own (mounting needs root)";
    UseDrives("C=" + source.Path() + ";D=" + small.Folder().Path());
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) source.MakeFile(name, name);
    ShowPanel();
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) Mark(name);
    if (!move) HeadlessKeys("Y");
    ChooseDriveAndShownDirectory(1);
    Pauses(2);  // the looks at the keyboard after a.txt and after the loop
    NoteScreen(31, 13, 18);
    HeadlessKeys("x");

    if (move) {
      MoveFiles();
    } else {
      CopyFiles();
    }

    EXPECT_EQ(noted, std::vector<std::string>{"This drive is full"});
    noted.clear();
    EXPECT_EQ(NamesIn(small.Folder()), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(NamesIn(source), move ? (std::vector<std::string>{"b.txt", "c.txt"})
                                    : (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_TRUE(HeadlessScriptEmpty());
    UseDrives("C=" + source.Path() + ";D=" + target.Path());
    for (const std::string& name : NamesIn(source)) std::filesystem::remove(source.Join(name));
  }
}

// A move on one drive into a folder of another, full file system (a link to a
// small tmpfs): the rename copies, finds no room, and the command says so with
// the source where it was.
TEST_F(CopyRoomTest, AMoveOnOneDriveIntoAFullFileSystemSaysTheDriveIsFull) {
  TmpfsFolder small(64 * 1024);
  TEST_NEEDS(small.Mounted()) << "a small tmpfs of its own (mounting needs root)";
  ASSERT_EQ(symlink(small.Folder().Path().c_str(), source.Join("small").c_str()), 0);
  source.MakeFile("big.txt", PatternBytes(200000, 3));
  std::string bytes = source.Read("big.txt");
  ShowPanel();
  HeadlessExtendedKey(Scan::Right);  // C: is current: back to it
  HeadlessExtendedKey(Scan::Left);
  HeadlessKeys("\r");
  HeadlessExtendedKey(Scan::Down);  // SMALL, below the root
  HeadlessKeys("\r");
  Pauses(1);  // the look at the keyboard after the loop
  NoteScreen(31, 13, 18);
  HeadlessKeys("x");

  MoveFiles();

  EXPECT_EQ(noted, std::vector<std::string>{"This drive is full"});
  EXPECT_EQ(source.Read("big.txt"), bytes);
  EXPECT_TRUE(NamesIn(small.Folder()).empty());
  EXPECT_TRUE(HeadlessScriptEmpty());
}

}  // namespace
