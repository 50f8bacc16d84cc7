// Another file system mounted inside the tree, or a folder of the same file system
// bound there: the view passes over it and the deletion never enters it. Mounting
// needs a mount namespace of the test's own, in a forked child, and root.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "core/fatal_error.h"
#include "directories/tree_deletion.h"
#include "directories/tree_destroy.h"
#include "directories/tree_fixture.h"
#include "directories/tree_nodes.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"
#include "support/requirement.h"

namespace {

// What the child found, as its exit code: 0 when everything held.
enum MountCheck {
  AllHeld = 0,
  NoNamespace = 70,
  MountListed,
  WrongExit,
  MountEntered,
  FilesKept,
};

// A tmpfs has a device of its own; a bind mount shows the device of the folder it
// binds, the same as the tree's, and is known as a mount only by the host's word.
enum class MountKind { Tmpfs, BindOfSameFileSystem };

class TreeMountsTest : public PanelTest, public ::testing::WithParamInterface<MountKind> {
 protected:
  bool MountInside() {
    std::string mountPoint = folder.Join("tree/mnt");
    if (GetParam() == MountKind::Tmpfs) return mount("none", mountPoint.c_str(), "tmpfs", 0, nullptr) == 0;
    return mount(outside.Path().c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }

  // Runs `check` in a child of a mount namespace of its own, with TREE\MNT mounted
  // and a file on the mounted side; what the check found, or NoNamespace.
  MountCheck CheckWithMountInside(const std::function<MountCheck()>& check) {
    folder.MakeFolder("tree/mnt");
    pid_t child = fork();
    if (child < 0) return NoNamespace;
    if (child == 0) {
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          !MountInside()) {
        _exit(NoNamespace);
      }
      std::ofstream(folder.Join("tree/mnt/inside.txt")) << "on another file system";
      MountCheck found = check();
      if (found == AllHeld && !folder.Exists("tree/mnt/inside.txt")) found = MountEntered;
      umount(folder.Join("tree/mnt").c_str());
      _exit(found);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return WrongExit;
    return static_cast<MountCheck>(WEXITSTATUS(status));
  }

  TempFolder outside;  // the folder a bind mount shows inside the tree
};

TEST_P(TreeMountsTest, AMountInsideIsNeitherListedNorEntered) {
  folder.MakeFile("tree/a.txt", "a");
  folder.MakeFile("tree/z.txt", "z");
  MountCheck found = CheckWithMountInside([this] {
    ResetHeap(1u << 20);
    DirectoryTree built = BuildTree();
    const TreeNode* tree = built.Root()->firstChild;
    bool listed = tree == nullptr || tree->name != "TREE" || tree->firstChild != nullptr;
    built.Release();
    if (listed) return MountListed;
    StopKey = 'Y';
    // The removal of TREE must fail, in a box that stops the walk: MNT is still in it.
    WalkBox walked = WalkWatchingForABox([] { return RunProgram([] { DestroyTarget("C:\\TREE"); }); });
    if (walked.code != 0 || walked.box != "C:\\TREE|File access denied") return WrongExit;
    if (folder.Exists("tree/a.txt") || folder.Exists("tree/z.txt")) return FilesKept;
    return AllHeld;
  });
  TEST_NEEDS(found != NoNamespace) << "a mount namespace of its own (needs root)";
  EXPECT_EQ(found, AllHeld);
}

// The target itself a mount point: refused with a box before the warnings, so that
// nothing of the mounted file system goes.
TEST_P(TreeMountsTest, AMountPointAsTheTargetIsRefusedBeforeTheWarnings) {
  MountCheck found = CheckWithMountInside([] {
    std::string why;
    HeadlessAction([&why] { why = ScreenText(12, 15, 35); });
    HeadlessKeys("k");  // the box's key; Y to a warning would delete
    if (RunProgram([] { ConfirmDeleteTree("C:\\TREE\\MNT"); }) != 0 || !HeadlessScriptEmpty()) return WrongExit;
    return why == "another file system is mounted here" ? AllHeld : MountListed;
  });
  TEST_NEEDS(found != NoNamespace) << "a mount namespace of its own (needs root)";
  EXPECT_EQ(found, AllHeld) << "71: the box's text, 72: a question asked, 73: files went";
}

INSTANTIATE_TEST_SUITE_P(Kinds, TreeMountsTest,
                         ::testing::Values(MountKind::Tmpfs, MountKind::BindOfSameFileSystem));

}  // namespace
