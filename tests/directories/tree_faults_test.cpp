// The tree deletion when the host refuses a step or the program is killed there:
// what was erased stays erased, everything else stays whole; a file or directory
// the host will not let go is named in a box that stops the walk, and a disk fault
// ends the program with its MS-DOS code.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/fatal_error.h"
#include "directories/tree_destroy.h"
#include "directories/tree_fixture.h"
#include "platform/console/console.h"
#include "platform/host/fault_injection.h"
#include "platform/pc/halt.h"

namespace {

using host::Call;

class TreeFaultsTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The walk's order: A.TXT, B.TXT, SUB\C.TXT, SUB\D.TXT, SUB, X.TXT, TREE.
    for (const char* name : {"tree/a.txt", "tree/b.txt", "tree/sub/c.txt", "tree/sub/d.txt", "tree/x.txt"}) {
      folder.MakeFile(name, std::string("contents of ") + name);
    }
    StopKey = 'Y';
    PendingIoResult = 0;
    for (int k = 0; k < 50; ++k) HeadlessAction([] {});
  }
  void TearDown() override {
    host::ClearFaults();
    PanelTest::TearDown();
  }

  int Walk() {
    return RunProgram([] { DestroyTarget("C:\\TREE"); });
  }

  // The files still there, in the walk's order, with their contents whole.
  std::string Remaining() {
    std::string left;
    for (const char* name : {"tree/a.txt", "tree/b.txt", "tree/sub/c.txt", "tree/sub/d.txt", "tree/x.txt"}) {
      if (!folder.Exists(name)) continue;
      EXPECT_EQ(folder.Read(name), std::string("contents of ") + name);
      left += std::string(name) + " ";
    }
    return left;
  }
};

// Another user's file, an immutable one: named in a box, and the walk stops there
// as after Esc. A disk that fails ends the program with its code.
TEST_F(TreeFaultsTest, ARefusedEraseStopsTheWalkThereWithABoxAndADiskFaultEndsIt) {
  struct Case {
    int nth;
    int err;
    int code;
    const char* box;
    const char* remaining;
  };
  const Case cases[] = {
      {1, EACCES, 0, "C:\\TREE\\A.TXT|File access denied",
       "tree/a.txt tree/b.txt tree/sub/c.txt tree/sub/d.txt tree/x.txt "},
      {3, EIO, 162, "", "tree/sub/c.txt tree/sub/d.txt tree/x.txt "},
      {5, EPERM, 0, "C:\\TREE\\X.TXT|File access denied", "tree/x.txt "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nth);
    StopKey = 'Y';
    PendingIoResult = 0;
    host::InjectFault(Call::Unlink, c.nth, c.err);
    WalkBox walked = WalkWatchingForABox([this] { return Walk(); });
    EXPECT_EQ(walked.code, c.code);
    EXPECT_EQ(PendingIoResult, c.code);
    EXPECT_EQ(walked.box, c.box);
    EXPECT_EQ(Remaining(), c.remaining);
    EXPECT_TRUE(folder.Exists("tree"));
    host::ClearFaults();
    // Put the files back for the next case.
    for (const char* name : {"tree/a.txt", "tree/b.txt", "tree/sub/c.txt", "tree/sub/d.txt", "tree/x.txt"}) {
      if (!folder.Exists(name)) folder.MakeFile(name, std::string("contents of ") + name);
    }
  }
}

TEST_F(TreeFaultsTest, ARefusedRemovalKeepsTheEmptiedDirectoryAndWhatFollows) {
  host::InjectFault(Call::Rmdir, 1, EBUSY);
  WalkBox walked = WalkWatchingForABox([this] { return Walk(); });
  EXPECT_EQ(walked.code, 0);
  EXPECT_EQ(walked.box, "C:\\TREE\\SUB|File access denied");
  EXPECT_EQ(Remaining(), "tree/x.txt ");
  EXPECT_TRUE(folder.Exists("tree/sub"));

  host::ClearFaults();
  // Again on what is left, now with the target's own removal refused: SUB goes first.
  host::InjectFault(Call::Rmdir, 2, EACCES);
  StopKey = 'Y';
  walked = WalkWatchingForABox([this] { return Walk(); });
  EXPECT_EQ(walked.code, 0);
  EXPECT_EQ(walked.box, "C:\\TREE|File access denied");
  EXPECT_EQ(Remaining(), "");
  EXPECT_TRUE(folder.Exists("tree"));
  EXPECT_FALSE(folder.Exists("tree/sub"));
}

TEST_F(TreeFaultsTest, AKillHalfwayLeavesTheErasedGoneAndTheRestWhole) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    host::InjectKill(Call::Unlink, 4);
    Walk();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(Remaining(), "tree/sub/d.txt tree/x.txt ");
  EXPECT_TRUE(folder.Exists("tree/sub"));
}

// What another program does in the middle of the walk, between two batches of a
// directory's entries: it renames the directory being walked and puts a link to a
// folder outside the drive in its place.
std::string walkedDirectory, movedDirectory, outsideFolder;
void SwapTheDirectoryForALink() {
  std::filesystem::rename(walkedDirectory, movedDirectory);
  std::filesystem::create_directory_symlink(outsideFolder, walkedDirectory);
}

// The walk holds each directory open for its whole search: the swap changes nothing
// of what it erases, and the folder behind the link keeps every file, also those
// named as the entries the walk had still to come to.
TEST_F(TreeFaultsTest, ADirectorySwappedForALinkBetweenTwoBatchesNeverTurnsTheWalkElsewhere) {
  TempFolder outside;
  for (int k = 0; k < 100; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.txt", k);
    folder.MakeFile(std::string("tree/big/") + name, "inside");
    outside.MakeFile(name, "outside");
  }
  walkedDirectory = folder.Join("tree/big");
  movedDirectory = folder.Join("tree/moved");
  outsideFolder = outside.Path();
  // A.TXT and B.TXT go first; the tenth erase is in BIG, in its first batch of 64.
  host::InjectAction(Call::Unlink, 10, SwapTheDirectoryForALink);
  WalkBox walked = WalkWatchingForABox([this] { return Walk(); });
  host::ClearFaults();
  for (int k = 0; k < 100; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.txt", k);
    ASSERT_EQ(outside.Read(name), "outside") << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(movedDirectory)) << "the directory held was walked whole";
  EXPECT_TRUE(std::filesystem::is_symlink(walkedDirectory));
  // The name BIG now holds the link, not the directory the walk emptied: its
  // removal is refused, and the walk stops there.
  EXPECT_EQ(walked.code, 0);
  EXPECT_EQ(walked.box, "C:\\TREE\\BIG|Path not found");
}

// A read-only directory is lent its write permission while its entries go; one that
// stays - after Esc, or a refusal on the way - has its mode back as it was.
TEST_F(TreeFaultsTest, AReadOnlyDirectoryThatStaysKeepsItsMode) {
  for (bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "a refusal");
    UseHeadlessBackend();  // a script of this case's own
    SetTextMode();
    StopKey = 'Y';
    for (const char* name : {"tree/a.txt", "tree/b.txt", "tree/sub/c.txt", "tree/sub/d.txt", "tree/x.txt"}) {
      if (!folder.Exists(name)) folder.MakeFile(name, std::string("contents of ") + name);
    }
    ASSERT_EQ(chmod(folder.Join("tree/sub").c_str(), 0555), 0);
    if (esc) {
      // The looks before A.TXT, B.TXT, SUB: Esc before C.TXT.
      for (int k = 0; k < 3; ++k) HeadlessAction([] {});
      HeadlessKeys("\x1b");
      EXPECT_EQ(Walk(), 0);
    } else {
      for (int k = 0; k < 50; ++k) HeadlessAction([] {});
      host::InjectFault(Call::Unlink, 4, EIO);  // D.TXT
      EXPECT_EQ(Walk(), 162);
      host::ClearFaults();
    }
    EXPECT_TRUE(folder.Exists("tree/sub/d.txt"));
    struct stat st {};
    ASSERT_EQ(stat(folder.Join("tree/sub").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0555u);
    ASSERT_EQ(chmod(folder.Join("tree/sub").c_str(), 0755), 0);
  }
}

// A folder the user may not read (chmod 000) cannot be searched, so the walk stops
// with "File access denied" there - with the folder's mode as it was, not with the
// write permission the walk lends to read-only directories.
// Root reads any folder: the walk runs as a user of its own, in a child.
TEST_F(TreeFaultsTest, AFolderThatCannotBeReadEndsTheWalkWithItsModeAsItWas) {
  folder.MakeFile("tree/locked/in.txt", "in");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (getuid() == 0) {
      constexpr uid_t Nobody = 65534;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
        if (lchown(entry.path().c_str(), Nobody, Nobody) != 0) _exit(70);
      }
      if (lchown(folder.Path().c_str(), Nobody, Nobody) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) {
        _exit(70);
      }
    }
    if (chmod(folder.Join("tree/locked").c_str(), 0) != 0) _exit(71);
    WalkBox walked = WalkWatchingForABox([this] { return Walk(); });
    struct stat st {};
    if (stat(folder.Join("tree/locked").c_str(), &st) != 0) _exit(72);
    bool boxed = walked.code == 0 && walked.box == "C:\\TREE\\LOCKED|File access denied";
    _exit(boxed && (st.st_mode & 07777) == 0 ? 0 : (st.st_mode & 07777) == 0 ? 73 : 74);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "70: no user of its own, 73: no box or another code, 74: the mode changed";
  EXPECT_EQ(folder.Read("tree/locked/in.txt"), "in");
  ASSERT_EQ(chmod(folder.Join("tree/locked").c_str(), 0755), 0);
}

// A directory deeper than MS-DOS's 64-character paths: the walk says why in a box
// and stops there, as after Esc, instead of ending the program with "File access
// denied".
TEST_F(TreeFaultsTest, ADirectoryTooDeepForMsDosPathsIsNamedAndStopsTheWalk) {
  std::string deep = "tree/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh";
  folder.MakeFile(deep + "/f.txt", "deep");
  WalkBox walked = WalkWatchingForABox([this] { return Walk(); });
  EXPECT_EQ(walked.code, 0);
  EXPECT_EQ(walked.box.substr(walked.box.find('|') + 1), "is deeper than MS-DOS's paths reach");
  EXPECT_EQ(StopKey, 27);
  EXPECT_EQ(folder.Read(deep + "/f.txt"), "deep");
  EXPECT_FALSE(folder.Exists("tree/a.txt")) << "what came first went";
}

}  // namespace

namespace {

// Every step of the walk failed with each error the host gives, and killed at each:
// what was erased stays erased, every file left is whole, a read-only directory left
// keeps its mode when the walk ends by itself, and nothing beside the tree changes.
class TreeStepFaultsTest : public TreeFaultsTest {
 protected:
  void Reset() {
    host::ClearFaults();
    if (folder.Exists("tree")) {
      chmod(folder.Join("tree/sub").c_str(), 0755);
      std::filesystem::remove_all(folder.Join("tree"));
    }
    for (const char* name : {"tree/a.txt", "tree/b.txt", "tree/sub/c.txt", "tree/sub/d.txt", "tree/x.txt"}) {
      folder.MakeFile(name, std::string("contents of ") + name);
    }
    ASSERT_EQ(chmod(folder.Join("tree/sub").c_str(), 0555), 0);
    UseHeadlessBackend();
    SetTextMode();
    StopKey = 'Y';
    for (int k = 0; k < 50; ++k) HeadlessAction([] {});
    HeadlessKeys("k");  // for a box
  }
  void ExpectTheRestWhole(bool killed) {
    Remaining();
    EXPECT_EQ(folder.Read("keep.txt"), "beside the tree");
    struct stat st {};
    if (!killed && stat(folder.Join("tree/sub").c_str(), &st) == 0) {
      EXPECT_EQ(st.st_mode & 07777, 0555u) << "a read-only directory that stays";
    }
  }
  std::vector<std::int64_t> CountSteps() {
    folder.MakeFile("keep.txt", "beside the tree");
    Reset();
    host::StartCounting();
    EXPECT_EQ(Walk(), 0);
    std::vector<std::int64_t> counts;
    for (int k = 0; k < host::CallKinds; ++k) counts.push_back(host::CallCount(static_cast<Call>(k)));
    host::ClearFaults();
    EXPECT_FALSE(folder.Exists("tree"));
    return counts;
  }
};

TEST_F(TreeStepFaultsTest, EveryFailingStepWithEveryErrorLeavesTheRestWhole) {
  std::vector<std::int64_t> counts = CountSteps();
  int stopped = 0;
  for (int err : {EIO, ENOSPC, EDQUOT, EACCES, EPERM, EROFS, ENOENT, EXDEV, EINTR, EBUSY, ENAMETOOLONG}) {
    for (int k = 0; k < host::CallKinds; ++k) {
      for (int nth = 1; nth <= counts[static_cast<std::size_t>(k)]; ++nth) {
        SCOPED_TRACE("errno " + std::to_string(err) + " at call kind " + std::to_string(k) + " use " +
                     std::to_string(nth));
        Reset();
        host::InjectFault(static_cast<Call>(k), nth, err);
        (void)Walk();
        host::ClearFaults();
        stopped += folder.Exists("tree");
        ExpectTheRestWhole(false);
      }
    }
  }
  EXPECT_GT(stopped, 10);
}

TEST_F(TreeStepFaultsTest, AKillAtAnyStepLeavesTheRestWhole) {
  std::vector<std::int64_t> counts = CountSteps();
  for (int k = 0; k < host::CallKinds; ++k) {
    for (int nth = 1; nth <= counts[static_cast<std::size_t>(k)]; ++nth) {
      SCOPED_TRACE("kill at call kind " + std::to_string(k) + " use " + std::to_string(nth));
      Reset();
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        host::InjectKill(static_cast<Call>(k), nth);
        Walk();
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      ExpectTheRestWhole(true);
    }
  }
}

}  // namespace
