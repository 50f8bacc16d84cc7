// Another file system mounted inside the tree, or a folder of the same file system
// bound there: the view passes over it and the deletion never enters it. Mounting
// needs a mount namespace of the test's own, in a forked child, and root.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "core/fatal_error.h"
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
  TempFolder outside;  // the folder a bind mount shows inside the tree
};

TEST_P(TreeMountsTest, AMountInsideIsNeitherListedNorEntered) {
  folder.MakeFile("tree/a.txt", "a");
  folder.MakeFolder("tree/mnt");
  folder.MakeFile("tree/z.txt", "z");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        !MountInside()) {
      _exit(NoNamespace);
    }
    std::ofstream(folder.Join("tree/mnt/inside.txt")) << "on another file system";
    ResetHeap(1u << 20);
    TreeNode* root = BuildTree();
    const TreeNode* tree = root->firstChild;
    bool listed = tree == nullptr || tree->name != "TREE" || tree->firstChild != nullptr;
    ReleaseTree(root);
    if (listed) _exit(MountListed);
    for (int k = 0; k < 50; ++k) HeadlessAction([] {});
    StopKey = 'Y';
    // The removal of TREE must fail: MNT is still in it.
    if (RunProgram([] { DestroyTarget("C:\\TREE"); }) != 5) _exit(WrongExit);
    if (!folder.Exists("tree/mnt/inside.txt")) _exit(MountEntered);
    if (folder.Exists("tree/a.txt") || folder.Exists("tree/z.txt")) _exit(FilesKept);
    umount(folder.Join("tree/mnt").c_str());
    _exit(AllHeld);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  TEST_NEEDS(WEXITSTATUS(status) != NoNamespace) << "a mount namespace of its own (needs root)";
  EXPECT_EQ(WEXITSTATUS(status), AllHeld);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TreeMountsTest,
                         ::testing::Values(MountKind::Tmpfs, MountKind::BindOfSameFileSystem));

}  // namespace
