// Find first and find next: masks, patterns, "." and "..", order, kinds of entry.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>

#include "dos_fixture.h"

namespace {

using Strings = std::vector<std::string>;
using DosFind = DosDrive;

// Sets up real files, links and folders on a temporary drive C:, searches them, and compares the
// records that come back with what was put there. Names runs a search to its end and keeps the
// names in order, while Entry keeps the first record alone. A search goes on through the record
// that FindFirst filled, so a test that continues one hands the same record to FindNext. Where the
// cost of a search matters, the host calls are counted between StartCountingUsualCourse and
// ClearFaults.
TEST_F(DosFind, MasksDecideWhichEntriesShow) {
  disk.MakeFile("plain.txt");
  disk.MakeFile(".hidden");
  disk.MakeFile("system.sys");
  disk.MakeFolder("folder");
  // Archive is set beside SysFile and yet the mask SysFile alone finds the file below, so the
  // archive bit need not be in the mask.
  ASSERT_EQ(dos::SetAttributes("C:\\SYSTEM.SYS", dos::SysFile | dos::Archive), dos::NoError);
  // Two entries match this mask, and Entry takes the first. That is the dot file, since "." sorts
  // before "p" in the host names.
  std::string dot = Entry("C:\\*.*", dos::Hidden).name;  // the dot file's alias
  struct Case {
    std::uint8_t mask;
    Strings names;
  } cases[] = {
      {0, {"PLAIN.TXT"}},
      {dos::Directory, {"FOLDER", "PLAIN.TXT"}},
      {dos::Hidden, {dot, "PLAIN.TXT"}},
      {dos::SysFile, {"PLAIN.TXT", "SYSTEM.SYS"}},
      {dos::AnyFile, {dot, "FOLDER", "PLAIN.TXT", "SYSTEM.SYS"}},
  };
  // A mask adds kinds to the plain files and never takes those away, which is why PLAIN.TXT stands
  // in every row.
  for (const Case& c : cases) EXPECT_EQ(Names("C:\\*.*", c.mask), c.names) << int(c.mask);
}

// The search for the lists of subdirectories gives what FindFirst gives with the
// directory bit less everything that is no directory, links to directories
// included, and passes over the files without asking the host about each.
TEST_F(DosFind, ADirectorySearchGivesTheDirectoriesAloneWithoutALookAtEachFile) {
  for (int i = 0; i < 40; ++i) disk.MakeFile("top/file" + std::to_string(i) + ".txt");
  disk.MakeFolder("top/folder");
  // Needs both the directory and the hidden bit, so it makes the difference between the two counts
  // expected below.
  disk.MakeFolder("top/.hidden folder");
  ASSERT_EQ(symlink(disk.Join("top/folder").c_str(), disk.Join("top/way").c_str()), 0);
  ASSERT_EQ(symlink(disk.Join("top/file1.txt").c_str(), disk.Join("top/filelink").c_str()), 0);
  // Leads to nothing, so it is no directory and must be missing from both lists.
  ASSERT_EQ(symlink(disk.Join("top/nowhere").c_str(), disk.Join("top/broken").c_str()), 0);
  for (std::uint8_t mask : {dos::Directory, dos::AnyFile}) {
    SCOPED_TRACE(int(mask));
    Strings expected;
    dos::SearchRec rec;
    // Counting starts before FindFirst, so that the cost of reading the directory is in both
    // totals and the difference is the looks at entries.
    host::StartCountingUsualCourse();
    for (dos::Error error = dos::FindFirst("C:\\TOP\\*.*", mask, rec); !error; error = dos::FindNext(rec)) {
      if ((rec.attr & dos::Directory) != 0) expected.emplace_back(rec.name);
    }
    std::int64_t everyLook = host::CallCount(host::Call::Stat) + host::CallCount(host::Call::GetXattr);
    host::ClearFaults();
    ASSERT_EQ(expected.size(), mask == dos::AnyFile ? 5u : 4u);  // ".", "..", FOLDER, WAY and the hidden one
    Strings given;
    host::StartCountingUsualCourse();
    // No attribute is tested in this loop: a file that FindFirstDirectory let through would land
    // in the list and break the comparison, which also checks the order.
    for (dos::Error error = dos::FindFirstDirectory("C:\\TOP\\*.*", mask, rec); !error; error = dos::FindNext(rec)) {
      given.emplace_back(rec.name);
    }
    // Two questions to the host for each of the 40 files fewer, at the least.
    EXPECT_LE(host::CallCount(host::Call::Stat) + host::CallCount(host::Call::GetXattr), everyLook - 80);
    host::ClearFaults();
    EXPECT_EQ(given, expected);
  }
  dos::SearchRec none;
  EXPECT_EQ(dos::FindFirstDirectory("C:\\NONE\\*.*", dos::Directory, none), dos::PathNotFound);
}

// What is left of a search, counted, is what find next would still give, for
// every mask; where hidden and system files are taken and directories are not,
// the plain files the listing tells apart are counted without a look at each.
TEST_F(DosFind, CountingTheRestOfASearchGivesWhatFindNextWouldGive) {
  for (int i = 0; i < 100; ++i) disk.MakeFile("top/file" + std::to_string(i) + ".txt");
  disk.MakeFile("top/.dot");
  disk.MakeFile("top/system.sys");
  disk.MakeFolder("top/folder");
  ASSERT_EQ(symlink(disk.Join("top/folder").c_str(), disk.Join("top/way").c_str()), 0);
  ASSERT_EQ(symlink(disk.Join("top/file1.txt").c_str(), disk.Join("top/filelink").c_str()), 0);
  ASSERT_EQ(symlink(disk.Join("top/nowhere").c_str(), disk.Join("top/broken").c_str()), 0);
  ASSERT_EQ(dos::SetAttributes("C:\\TOP\\SYSTEM.SYS", dos::SysFile), dos::NoError);
  // Every kind except directories, the one mask here for which the number of looks is checked.
  const std::uint8_t panelMask = dos::ReadOnly | dos::Hidden | dos::SysFile | dos::Archive;
  for (std::uint8_t mask : {std::uint8_t{0}, dos::Hidden, panelMask, dos::AnyFile}) {
    SCOPED_TRACE(int(mask));
    std::size_t given = Names("C:\\TOP\\*.*", mask).size();
    dos::SearchRec rec;
    // This takes the first match, so the count covers one less than the full search: of 10
    // matches, 9 would be left.
    ASSERT_EQ(dos::FindFirst("C:\\TOP\\*.*", mask, rec), dos::NoError);
    host::StartCountingUsualCourse();
    std::uint32_t rest = 99;
    // NoMoreFiles is the success here, because counting runs the search to its end and leaves
    // nothing for FindNext.
    EXPECT_EQ(dos::CountRemainingMatches(rec, rest), dos::NoMoreFiles);
    std::int64_t looks = host::CallCount(host::Call::Stat);
    host::ClearFaults();
    EXPECT_EQ(rest + 1, given);
    EXPECT_EQ(dos::FindNext(rec), dos::NoMoreFiles) << "the search is over";
    // The 40 files or so behind the first batch are not looked at; the links
    // and the directory are.
    if (mask == panelMask) {
      // Four entries need a look: the folder and the three links. The limit of 10 leaves some
      // room, yet a look at each remaining file would go over it.
      EXPECT_LT(looks, 10);
    }
  }
}

TEST_F(DosFind, DotEntriesComeFirstInSubdirectoriesOnly) {
  disk.MakeFile("sub/b.txt");
  disk.MakeFile("sub/a");
  disk.MakeFile("top.txt");
  EXPECT_EQ(Names("C:\\SUB\\*.*"), (Strings{".", "..", "A", "B.TXT"}));
  // A mask without a dot takes only names without an extension, so B.TXT drops out while the dot
  // entries stay.
  EXPECT_EQ(Names("C:\\SUB\\*"), (Strings{".", "..", "A"}));
  EXPECT_EQ(Names("C:\\SUB\\*.TXT"), (Strings{"B.TXT"}));
  // The question mark stands for one character: "." fits, and ".." with its two does not.
  EXPECT_EQ(Names("C:\\SUB\\?"), (Strings{".", "A"})) << "each dot entry matched as itself";
  EXPECT_EQ(Names("C:\\SUB\\*.*", 0), (Strings{"A", "B.TXT"})) << "no directory bit, no dots";
  EXPECT_EQ(Names("C:\\*.*"), (Strings{"SUB", "TOP.TXT"})) << "never in a root";
  // The first record is "." by the order checked above. Its attribute is the directory bit alone,
  // so its leading dot does not make it hidden as it does for other names.
  dos::SearchRec dot = Entry("C:\\SUB\\*.*");
  EXPECT_EQ(dot.attr, dos::Directory);
}

TEST_F(DosFind, OrderIsHostNameOrderAndStable) {
  for (const char* name : {"b.txt", "C.txt", "a.txt", "Z", "_x"}) disk.MakeFile(name);
  Strings first = Names("C:\\*.*");
  // Sorted by the bytes of the host names, capitals before "_" before small letters. The DOS names
  // are in capitals, so the list looks unsorted when read by them.
  EXPECT_EQ(first, (Strings{"C.TXT", "Z", "_X", "A.TXT", "B.TXT"}));
  EXPECT_EQ(Names("C:\\*.*"), first);
}

TEST_F(DosFind, EmptyResultsAndMissingDirectoriesHaveTheirCodes) {
  disk.MakeFile("only.txt");
  dos::SearchRec rec;
  EXPECT_EQ(dos::FindFirst("C:\\*.DOC", dos::AnyFile, rec), dos::NoMoreFiles);
  EXPECT_EQ(dos::FindFirst("C:\\NOWHERE\\*.*", dos::AnyFile, rec), dos::PathNotFound);
  // A file in the place of a directory counts as a missing path, not as an empty result.
  EXPECT_EQ(dos::FindFirst("C:\\ONLY.TXT\\*.*", dos::AnyFile, rec), dos::PathNotFound);
  ASSERT_EQ(dos::FindFirst("C:\\ONLY.TXT", dos::AnyFile, rec), dos::NoError);
  // Asked twice, since a finished search must keep giving the same answer.
  EXPECT_EQ(dos::FindNext(rec), dos::NoMoreFiles);
  EXPECT_EQ(dos::FindNext(rec), dos::NoMoreFiles);
  // A record that no FindFirst has filled behaves like a search that is over.
  dos::SearchRec blank;
  EXPECT_EQ(dos::FindNext(blank), dos::NoMoreFiles);
}

TEST_F(DosFind, RecordsCarryDateSizeAndName) {
  disk.MakeFile("data.bin", std::string(1234, 'x'));
  disk.SetModified("data.bin", 1700000000);  // 2023-11-14 22:13:20 UTC
  disk.MakeFolder("dir");
  dos::SearchRec rec = Entry("C:\\DATA.BIN");
  EXPECT_STREQ(rec.name, "DATA.BIN");
  EXPECT_EQ(rec.size, 1234);
  EXPECT_EQ(rec.attr, dos::Archive);
  EXPECT_EQ(rec.time, dos::PackHostTime(1700000000));
  EXPECT_FALSE(rec.isLink);
  dos::SearchRec dir = Entry("C:\\DIR", dos::Directory);
  EXPECT_EQ(dir.attr, dos::Directory);
  // The host may report a size for a directory, but the record gives 0.
  EXPECT_EQ(dir.size, 0);
  EXPECT_FALSE(dir.isMountRoot);
}

TEST_F(DosFind, SizesBeyondFourGigabytesAreWhole) {
  int fd = open(disk.Join("big.img").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // The cast comes before the shift, which would overflow an int. The size is 5368709127; cut to
  // 32 bits it would be 1073741831, so a narrow field anywhere on the way shows.
  const std::int64_t size = (std::int64_t{5} << 30) + 7;
  ASSERT_EQ(ftruncate(fd, size), 0);  // sparse: no disk space is used
  close(fd);
  EXPECT_EQ(Entry("C:\\BIG.IMG").size, size);
  dos::Handle h;
  ASSERT_EQ(dos::Open("C:\\BIG.IMG", dos::OpenForReading, h), dos::NoError);
  std::int64_t position = 0;
  // Seeking by 0 from the end gives the size as the open file sees it, a second way to the same
  // number.
  EXPECT_EQ(dos::Seek(h, 0, dos::SeekFromEnd, position), dos::NoError);
  EXPECT_EQ(position, size);
  EXPECT_EQ(dos::Close(h), dos::NoError);
}

TEST_F(DosFind, OtherKindsOfEntryShowAsSystemFiles) {
  ASSERT_EQ(mkfifo(disk.Join("pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/nonexistent/target", disk.Join("broken").c_str()), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = disk.Join("sock");
  // A socket's path has to fit the fixed array sun_path. Under a long temporary folder no socket
  // is made, and the loop below passes over it.
  if (socketPath.size() < sizeof address.sun_path) {
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  // Closing the descriptor leaves the socket's name in the folder, which is what the search needs.
  close(sock);
  EXPECT_EQ(Names("C:\\*.*", 0), Strings{}) << "hidden from a plain search";
  for (const char* name : {"C:\\PIPE", "C:\\BROKEN", "C:\\SOCK"}) {
    if (std::string(name) == "C:\\SOCK" && !disk.Exists("sock")) continue;
    dos::SearchRec rec = Entry(name, dos::SysFile);
    // Only the system bit is compared, so other bits may be set as well.
    EXPECT_EQ(rec.attr & dos::SysFile, dos::SysFile) << name;
    EXPECT_EQ(rec.size, 0) << name;
  }
  EXPECT_TRUE(Entry("C:\\BROKEN", dos::SysFile).isLink);
}

TEST_F(DosFind, SymbolicLinksShowTheirTargets) {
  disk.MakeFile("real/inside.txt", "12345");
  ASSERT_EQ(symlink("real", disk.Join("dirlink").c_str()), 0);
  ASSERT_EQ(symlink("real/inside.txt", disk.Join("filelink").c_str()), 0);
  dos::SearchRec dir = Entry("C:\\DIRLINK", dos::Directory);
  EXPECT_EQ(dir.attr, dos::Directory);
  EXPECT_TRUE(dir.isLink);
  dos::SearchRec file = Entry("C:\\FILELINK");
  // The 5 bytes of the target; the link's own size would be 15, the length of "real/inside.txt".
  EXPECT_EQ(file.size, 5);
  EXPECT_TRUE(file.isLink);
}

TEST_F(DosFind, MountRootsAreMarked) {
  struct stat tmp, shm;
  // The mark can only be tested with a folder on another device than the drive's, which st_dev
  // tells.
  TEST_NEEDS(stat(disk.Path().c_str(), &tmp) == 0 && stat("/dev/shm", &shm) == 0 && tmp.st_dev != shm.st_dev)
      << "/dev/shm on a file system of its own";
  // A link brings the other file system under the drive without mounting anything, which would
  // need privileges.
  ASSERT_EQ(symlink("/dev/shm", disk.Join("shm").c_str()), 0);
  EXPECT_TRUE(Entry("C:\\SHM", dos::Directory).isMountRoot);
  disk.MakeFolder("same");
  EXPECT_FALSE(Entry("C:\\SAME", dos::Directory).isMountRoot);
}

TEST_F(DosFind, SearchesInterleaveAndOldRecordsGoStale) {
  for (const char* name : {"a", "b", "c"}) disk.MakeFile(name);
  dos::SearchRec one, two;
  ASSERT_EQ(dos::FindFirst("C:\\*.*", 0, one), dos::NoError);
  ASSERT_EQ(dos::FindFirst("C:\\*.*", 0, two), dos::NoError);
  EXPECT_EQ(dos::FindNext(one), dos::NoError);
  EXPECT_STREQ(one.name, "B");
  // The step made through the other record must not have moved this one on.
  EXPECT_EQ(dos::FindNext(two), dos::NoError);
  EXPECT_STREQ(two.name, "B");
  // Push `one` out of the table with as many newer searches as there are slots.
  for (std::size_t i = 0; i < dos::SearchSlotCount; ++i) {
    dos::SearchRec other;
    ASSERT_EQ(dos::FindFirst("C:\\*.*", 0, other), dos::NoError);
  }
  // C would have come next. With its slot taken, the old record has to end rather than go on in
  // the search that now holds the slot.
  EXPECT_EQ(dos::FindNext(one), dos::NoMoreFiles);
}

TEST_F(DosFind, TheSnapshotDoesNotFollowLaterChanges) {
  disk.MakeFile("a");
  disk.MakeFile("b");
  dos::SearchRec rec;
  ASSERT_EQ(dos::FindFirst("C:\\*.*", 0, rec), dos::NoError);
  disk.MakeFile("c");
  // B is still given after this and C is not: the names are fixed at FindFirst, so a caller must
  // expect a found entry to be gone already.
  ASSERT_EQ(unlink(disk.Join("b").c_str()), 0);
  ASSERT_EQ(dos::FindNext(rec), dos::NoError);
  EXPECT_STREQ(rec.name, "B");
  EXPECT_EQ(dos::FindNext(rec), dos::NoMoreFiles);
}

}  // namespace
