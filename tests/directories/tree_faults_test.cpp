// The tree deletion when the host refuses a step or the program is killed there:
// what was erased stays erased, everything else stays whole, and a refusal ends the
// program with its MS-DOS code.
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

TEST_F(TreeFaultsTest, ARefusedEraseEndsTheWalkThereWithItsCode) {
  struct Case {
    int nth;
    int err;
    int code;
    const char* remaining;
  };
  const Case cases[] = {
      {1, EACCES, 5, "tree/a.txt tree/b.txt tree/sub/c.txt tree/sub/d.txt tree/x.txt "},
      {3, EIO, 162, "tree/sub/c.txt tree/sub/d.txt tree/x.txt "},
      {5, EPERM, 5, "tree/x.txt "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nth);
    host::InjectFault(Call::Unlink, c.nth, c.err);
    EXPECT_EQ(Walk(), c.code);
    EXPECT_EQ(PendingIoResult, c.code);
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
  EXPECT_EQ(Walk(), 5);
  EXPECT_EQ(Remaining(), "tree/x.txt ");
  EXPECT_TRUE(folder.Exists("tree/sub"));

  host::ClearFaults();
  // Again on what is left, now with the target's own removal refused: SUB goes first.
  host::InjectFault(Call::Rmdir, 2, EACCES);
  for (int k = 0; k < 50; ++k) HeadlessAction([] {});
  EXPECT_EQ(Walk(), 5);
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
  for (int k = 0; k < 100; ++k) HeadlessAction([] {});
  // A.TXT and B.TXT go first; the tenth erase is in BIG, in its first batch of 64.
  host::InjectAction(Call::Unlink, 10, SwapTheDirectoryForALink);
  int code = Walk();
  host::ClearFaults();
  for (int k = 0; k < 100; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.txt", k);
    ASSERT_EQ(outside.Read(name), "outside") << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(movedDirectory)) << "the directory held was walked whole";
  EXPECT_TRUE(std::filesystem::is_symlink(walkedDirectory));
  // The name BIG now holds the link, not the directory the walk emptied.
  EXPECT_EQ(code, 3);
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

// A folder the user may not read (chmod 000) cannot be searched, so the walk ends
// with "File access denied" there, as every refusal does - with the folder's mode as
// it was, not with the write permission the walk lends to read-only directories.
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
    int code = Walk();
    struct stat st {};
    if (stat(folder.Join("tree/locked").c_str(), &st) != 0) _exit(72);
    _exit(code == 5 && (st.st_mode & 07777) == 0 ? 0 : (st.st_mode & 07777) == 0 ? 73 : 74);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "70: no user of its own, 73: another code, 74: the mode changed";
  EXPECT_EQ(folder.Read("tree/locked/in.txt"), "in");
  ASSERT_EQ(chmod(folder.Join("tree/locked").c_str(), 0755), 0);
}

// A directory deeper than MS-DOS's 64-character paths: the walk says why in a box
// and stops there, as after Esc, instead of ending the program with "File access
// denied".
TEST_F(TreeFaultsTest, ADirectoryTooDeepForMsDosPathsIsNamedAndStopsTheWalk) {
  UseHeadlessBackend();  // a script of this test's own
  SetTextMode();
  std::string deep = "tree/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh";
  folder.MakeFile(deep + "/f.txt", "deep");
  std::string box;
  // The walk looks at the keyboard before each entry; the box waits for its key.
  for (int k = 0; k < 200; ++k) {
    HeadlessAction([&] {
      if (box.empty() && ScreenRowText(11).find(" Sys-Error ") != std::string::npos) {
        box = ScreenText(12, 14, 36);
      }
    });
  }
  HeadlessKeys("k");
  for (int k = 0; k < 50; ++k) HeadlessAction([] {});
  EXPECT_EQ(Walk(), 0);
  EXPECT_EQ(box, "is deeper than MS-DOS's paths reach ");
  EXPECT_EQ(StopKey, 27);
  EXPECT_EQ(folder.Read(deep + "/f.txt"), "deep");
  EXPECT_FALSE(folder.Exists("tree/a.txt")) << "what came first went";
}

}  // namespace
