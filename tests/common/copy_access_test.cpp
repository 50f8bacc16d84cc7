// What a copy keeps of its source and of the file it replaces: who may read it
// (the permission bits, the owner and group of a replaced file), the host's own
// time to the nanosecond, and no change to any file outside the drives through a
// symbolic link that is the destination.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "commands/move_files.h"
#include "common/copy_file.h"
#include "common/copy_fixture.h"
#include "platform/dos/dos_replace.h"
#include "platform/pc/halt.h"
#include "support/requirement.h"

namespace {

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

class CopyAccess : public CopyDrives {
 protected:
  void SetUp() override {
    CopyDrives::SetUp();
    oldMask = umask(022);
  }
  void TearDown() override {
    umask(oldMask);
    CopyDrives::TearDown();
  }
  // C:\SHARED.TXT, and on D: an older one of user 2345, group 2346, mode 0660;
  // its host path.
  std::string MakeSharedFiles() {
    source.MakeFile("shared.txt", "new");
    target.MakeFile("shared.txt", "old");
    std::string path = target.Join("shared.txt");
    EXPECT_EQ(chown(path.c_str(), 2345, 2346), 0);
    EXPECT_EQ(chmod(path.c_str(), 0660), 0);
    return path;
  }
  mode_t oldMask = 0;
};

struct ModeCase {
  mode_t source;
  mode_t replaced;  // the mode of the file replaced; 0 for a new copy
  mode_t copy;
};

class CopyModes : public CopyAccess, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(CopyModes, ACopyHasItsSourcesBitsAndAReplacedFileKeepsItsOwn) {
  const ModeCase& c = GetParam();
  source.MakeFile("f.txt", "new");
  ASSERT_EQ(chmod(source.Join("f.txt").c_str(), c.source), 0);
  if (c.replaced != 0) {
    target.MakeFile("f.txt", "old");
    ASSERT_EQ(chmod(target.Join("f.txt").c_str(), c.replaced), 0);
  }

  EXPECT_EQ(CopyFile("C:\\F.TXT", "D:\\F.TXT"), CopyResult::Copied);

  EXPECT_EQ(StatOf(target.Join("f.txt")).st_mode & 07777, c.copy);
  EXPECT_EQ(target.Read("f.txt"), "new");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CopyModes,
    ::testing::Values(ModeCase{0600, 0, 0600}, ModeCase{0640, 0, 0640}, ModeCase{0755, 0, 0755},
                      ModeCase{0666, 0, 0644},  // less the umask, as cp gives it
                      ModeCase{0440, 0, 0440},  // read-only
                      ModeCase{0644, 0600, 0600}, ModeCase{0600, 0664, 0664},
                      // the copy carries the source's read-only bit, set or clear
                      ModeCase{0444, 0660, 0440}, ModeCase{0644, 0440, 0640}));

// Another user's file that the group may write: the super-user's copy over it is
// still that user's file, with its mode.
TEST_F(CopyAccess, AReplacedFileOfAnotherOwnerKeepsItsOwnerGroupAndMode) {
  TEST_NEEDS(geteuid() == 0) << "root, to give a file another owner";
  std::string path = MakeSharedFiles();

  EXPECT_EQ(CopyFile("C:\\SHARED.TXT", "D:\\SHARED.TXT"), CopyResult::Copied);

  struct stat st = StatOf(path);
  EXPECT_EQ(st.st_uid, 2345u);
  EXPECT_EQ(st.st_gid, 2346u);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(target.Read("shared.txt"), "new");
}

// A user who may write another user's file (through its group) cannot give a copy
// that user as owner: the copy is refused with a box, the file stays as it was.
TEST_F(CopyAccess, AFileWhoseOwnerCannotBeKeptIsNotReplaced) {
  TEST_NEEDS(geteuid() == 0) << "root, to play two users";
  std::string path = MakeSharedFiles();
  ASSERT_EQ(chmod(target.Path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(source.Path().c_str(), 0755), 0);
  HostFilePicture before = PictureOf(target, "shared.txt");

  pid_t child = fork();
  if (child == 0) {
    // A member of the file's group, not its owner.
    gid_t group = 2346;
    if (setgroups(1, &group) != 0 || setgid(2346) != 0 || setuid(3456) != 0) _exit(90);
    std::string shown;
    HeadlessAction([&] { shown = ScreenText(27, 12, 25) + "|" + ScreenText(28, 14, 26); });
    HeadlessKeys("x");
    CopyResult result = CopyResult::Copied;
    if (RunProgram([&] { result = CopyFile("C:\\SHARED.TXT", "D:\\SHARED.TXT"); }) != 0) _exit(91);
    if (result != CopyResult::Skipped) _exit(92);
    if (shown != "Impossible to copy a file|its owner cannot be kept !") _exit(93);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(PictureOf(target, "shared.txt"), before);
  EXPECT_EQ(NamesIn(target), std::vector<std::string>{"shared.txt"});
  struct stat st = StatOf(path);
  EXPECT_EQ(st.st_uid, 2345u);
}

// A move is the same file in another place: moved by the super-user to another
// drive, or between two file systems of one drive, another user's file keeps its
// owner and group, as a rename keeps them, instead of becoming the mover's (which
// its owner could no longer read).
TEST_F(CopyAccess, AMovedFileKeepsItsOwnerAndGroup) {
  TEST_NEEDS(geteuid() == 0) << "giving a file another owner needs root";
  for (bool oneDrive : {false, true}) {
    SCOPED_TRACE(oneDrive ? "between two file systems of one drive" : "to another drive");
    source.MakeFile("owned.txt", "theirs");
    std::string path = source.Join("owned.txt");
    ASSERT_EQ(chown(path.c_str(), 2345, 2346), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    source.MakeFolder("sub");
    // One drive: the first rename finds another file system, as across a mount.
    if (oneDrive) host::InjectFault(host::Call::Rename, 1, EXDEV);
    std::string to = oneDrive ? "C:\\SUB\\OWNED.TXT" : "D:\\OWNED.TXT";
    EXPECT_EQ(RunProgram([&] { EXPECT_EQ(MoveFile("C:\\OWNED.TXT", to, oneDrive), MoveResult::Moved); }), 0);
    host::ClearFaults();
    std::string moved = oneDrive ? source.Join("sub/owned.txt") : target.Join("owned.txt");
    struct stat st = StatOf(moved);
    EXPECT_EQ(st.st_uid, 2345u);
    EXPECT_EQ(st.st_gid, 2346u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_FALSE(source.Exists("owned.txt"));
  }
}

// An access list: the owner rw, user 2345 denied everything, the group r, the mask
// r, others nothing (as `setfacl -m u:2345:-,g::r,o:-` leaves it on a 0640 file).
std::string DenyingAccessList() {
  struct Entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  const Entry entries[] = {{0x01, 6, ~0u}, {0x02, 0, 2345}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}};
  std::uint32_t version = 2;
  std::string bytes(reinterpret_cast<const char*>(&version), sizeof version);
  for (const Entry& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
  return bytes;
}

std::string AccessListOf(const std::string& path) {
  char value[256];
  ssize_t length = getxattr(path.c_str(), "system.posix_acl_access", value, sizeof value);
  return length > 0 ? std::string(value, static_cast<std::size_t>(length)) : std::string();
}

// Who else may read a file is in its access list too: user 2345, in the file's
// group, is denied it. A copy that replaces the file, and a move, keep that list;
// without it user 2345 would read the file through its group.
TEST_F(CopyAccess, AReplacedOrMovedFileKeepsItsAccessList) {
  const std::string list = DenyingAccessList();
  source.MakeFile("probe.txt", "");
  TEST_NEEDS(setxattr(source.Join("probe.txt").c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0)
      << "a file system with access lists";
  struct Case {
    const char* what;
    const char* listed;  // the host file that has the list at the start
    const char* to;      // the DOS destination
    bool move;
    const char* result;  // the host file that must have it at the end
  } cases[] = {
      {"a copy over the file", "d/f.txt", "D:\\F.TXT", false, "d/f.txt"},
      {"a move to another drive", "f.txt", "D:\\F.TXT", true, "d/f.txt"},
      {"a move between two file systems of one drive", "f.txt", "C:\\SUB\\F.TXT", true, "sub/f.txt"},
  };
  auto hostPath = [&](std::string_view name) {
    return name.substr(0, 2) == "d/" ? target.Join(name.substr(2)) : source.Join(name);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(target.Path());
    std::filesystem::create_directories(target.Path());
    std::filesystem::remove_all(source.Join("sub"));
    source.MakeFolder("sub");
    source.MakeFile("f.txt", "new");
    ASSERT_EQ(chmod(source.Join("f.txt").c_str(), 0640), 0);
    if (!c.move) target.MakeFile("f.txt", "old");
    ASSERT_EQ(setxattr(hostPath(c.listed).c_str(), "system.posix_acl_access", list.data(), list.size(), 0), 0);
    bool oneDrive = c.to[0] == 'C';
    if (oneDrive) host::InjectFault(host::Call::Rename, 1, EXDEV);
    EXPECT_EQ(RunProgram([&] {
                if (c.move) {
                  EXPECT_EQ(MoveFile("C:\\F.TXT", c.to, oneDrive), MoveResult::Moved);
                } else {
                  EXPECT_EQ(CopyFile("C:\\F.TXT", c.to), CopyResult::Copied);
                }
              }),
              0);
    host::ClearFaults();
    EXPECT_EQ(AccessListOf(hostPath(c.result)), list);
    EXPECT_EQ(StatOf(hostPath(c.result)).st_mode & 07777, 0640u);
    std::ifstream copied(hostPath(c.result));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "new") << c.result;
  }
}

// The host's own modification time, whatever the year and to the nanosecond; the
// DOS date that the panel shows stays the packed one of both.
TEST_F(CopyAccess, ACopyKeepsItsSourcesTimeToTheNanosecond) {
  for (std::int64_t seconds : {std::int64_t{762512700}, std::int64_t{5693373296}, std::int64_t{173667723}}) {
    SCOPED_TRACE(seconds);
    std::filesystem::remove(target.Join("t.txt"));
    source.MakeFile("t.txt", "dated");
    struct timespec times[2] = {{static_cast<time_t>(seconds), 5}, {static_cast<time_t>(seconds), 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.Join("t.txt").c_str(), times, 0), 0);

    EXPECT_EQ(CopyFile("C:\\T.TXT", "D:\\T.TXT"), CopyResult::Copied);

    struct stat copy = StatOf(target.Join("t.txt"));
    EXPECT_EQ(copy.st_mtim.tv_sec, static_cast<time_t>(seconds));
    EXPECT_EQ(copy.st_mtim.tv_nsec, 123456789);
    dos::SearchRec a, b;
    ASSERT_EQ(dos::FindFirst("C:\\T.TXT", dos::AnyFile, a), dos::NoError);
    ASSERT_EQ(dos::FindFirst("D:\\T.TXT", dos::AnyFile, b), dos::NoError);
    EXPECT_EQ(a.time, b.time);
  }
}

// D:\CONF.TXT is a link to a private file outside every drive, which has a second
// hard link: a copy or a move there replaces the link, never that file.
class OutsideLink : public CopyAccess, public ::testing::WithParamInterface<bool> {
 protected:
  void MakeFiles() {
    outside.MakeFile("conf.txt", "private");
    ASSERT_EQ(chmod(outside.Join("conf.txt").c_str(), 0600), 0);
    ASSERT_EQ(link(outside.Join("conf.txt").c_str(), outside.Join("conf.bak").c_str()), 0);
    ASSERT_EQ(symlink(outside.Join("conf.txt").c_str(), target.Join("conf.txt").c_str()), 0);
    source.MakeFile("conf.txt", "from C:");
    inode = StatOf(outside.Join("conf.txt")).st_ino;
  }
  TempFolder outside;  // on no drive
  ino_t inode = 0;
};

TEST_P(OutsideLink, IsReplacedAsALinkAndItsFileStaysAsItWas) {
  bool move = GetParam();
  MakeFiles();
  bool leads = false;
  ASSERT_EQ(dos::IsLinkOutsideDrives("D:\\CONF.TXT", leads), dos::NoError);
  EXPECT_TRUE(leads);
  HeadlessKeys("Y");  // the warning of the move

  if (move) {
    EXPECT_EQ(RunProgram([] { EXPECT_EQ(MoveFile("C:\\CONF.TXT", "D:\\CONF.TXT", false), MoveResult::Moved); }), 0);
  } else {
    EXPECT_EQ(CopyFile("C:\\CONF.TXT", "D:\\CONF.TXT"), CopyResult::Copied);
  }

  struct stat st = StatOf(outside.Join("conf.txt"));
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(st.st_nlink, 2u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(outside.Read("conf.txt"), "private");
  EXPECT_TRUE(S_ISREG(StatOf(target.Join("conf.txt")).st_mode));
  EXPECT_EQ(target.Read("conf.txt"), "from C:");
  EXPECT_EQ(source.Exists("conf.txt"), !move);
}

INSTANTIATE_TEST_SUITE_P(CopyAndMove, OutsideLink, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Move" : "Copy"; });

TEST_F(CopyAccess, OnlyALinkToAFileOutsideTheDrivesIsReplacedAsALink) {
  TempFolder outside;
  outside.MakeFile("far.txt");
  target.MakeFile("near.txt");
  ASSERT_EQ(symlink(outside.Join("far.txt").c_str(), target.Join("far.txt").c_str()), 0);
  ASSERT_EQ(symlink("near.txt", target.Join("link.txt").c_str()), 0);
  ASSERT_EQ(symlink(source.Join("x.txt").c_str(), target.Join("broken.txt").c_str()), 0);
  for (auto [path, expected] : {std::pair{"D:\\FAR.TXT", true}, std::pair{"D:\\LINK.TXT", false},
                                std::pair{"D:\\NEAR.TXT", false}, std::pair{"D:\\BROKEN.TXT", false},
                                std::pair{"D:\\NONE.TXT", false}}) {
    bool leads = !expected;
    EXPECT_EQ(dos::IsLinkOutsideDrives(path, leads), dos::NoError) << path;
    EXPECT_EQ(leads, expected) << path;
  }
}

}  // namespace
