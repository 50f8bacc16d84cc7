// The tree deletion when the host refuses a step or the program is killed there:
// what was erased stays erased, everything else stays whole, and a refusal ends the
// program with its MS-DOS code.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
