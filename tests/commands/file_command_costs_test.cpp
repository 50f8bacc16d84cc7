// What the commands on many files cost the host: the calls each further file
// adds, in folders of two sizes, so that a cost that grows with the folder shows.
#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "commands/copy_files.h"
#include "commands/delete_files.h"
#include "commands/move_files.h"
#include "commands/transfer_fixture.h"
#include "platform/host/fault_injection.h"
#include "platform/pc/halt.h"

namespace {

std::int64_t AllCalls() {
  std::int64_t calls = 0;
  for (int k = 0; k < host::CallKinds; ++k) calls += host::CallCount(static_cast<host::Call>(k));
  return calls;
}

class FileCommandCosts : public TransferTest {
 protected:
  // Mounts made by other programs meanwhile have the program read the mount table
  // again (a mount may change where a path leads): in a mount namespace of its
  // own, where root may have one, the test counts the command's calls alone.
  static void SetUpTestSuite() {
    if (unshare(CLONE_NEWNS) == 0) (void)mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  }

  // Files with long and short names, in the root of C: beside a folder SUB.
  void MakeFiles(int count) {
    source.MakeFolder("sub");
    for (int i = 0; i < count; ++i) {
      source.MakeFile(i % 2 == 0 ? "a long name of file " + std::to_string(i) + ".text"
                                 : "f" + std::to_string(i) + ".txt",
                      std::string(100, 'x'));
    }
    ShowPanel();
    for (int k = 1; k <= FileCount; ++k) FileTable[k].selected = true;
  }

  // The host calls of `command` on `count` marked files from the moment `keys`
  // starts counting (after the command's questions, which read the folder once
  // whatever it holds), the panel read before.
  std::int64_t CallsFor(int count, void (*command)(), const std::function<void()>& keys) {
    ResetKernelState();
    SetTextMode();
    UseDrives("C=" + source.Path() + ";D=" + target.Path());
    MakeFiles(count);
    keys();
    HeadlessAction([] { host::StartCountingUsualCourse(); });
    // Looks at the keyboard between files that find no key.
    for (int i = 0; i < 3 * count + 20; ++i) HeadlessAction([] {});
    try {
      command();
    } catch (const ProgramHalted& halted) {
      ADD_FAILURE() << "halted with " << static_cast<int>(halted.code);
    } catch (const HeadlessScriptEnded&) {
      ADD_FAILURE() << "the keys ran out";
    }
    std::int64_t calls = AllCalls();
    if (command == CopyFiles) {
      EXPECT_EQ(NamesIn(target).size(), static_cast<std::size_t>(count)) << "every file copied";
    } else {
      EXPECT_EQ(NamesIn(source).size(), 1u) << "every file erased or moved: SUB alone is left";
    }
    if (std::getenv("KX_COST_KINDS") != nullptr) {
      for (int k = 0; k < host::CallKinds; ++k) std::printf(" %d:%lld", k, static_cast<long long>(host::CallCount(static_cast<host::Call>(k))));
      std::printf("\n");
    }
    host::ClearFaults();
    return calls;
  }

  // Each further file's calls between folders of `small` and `large` files. Each
  // count is the least of three runs: without a mount namespace of its own, a
  // mount made elsewhere has the program read the mount table once more.
  double PerFile(void (*command)(), const std::function<void()>& keys, const std::function<void()>& clear) {
    std::int64_t few = 0, many = 0;
    for (int run = 0; run < 3; ++run) {
      std::int64_t a = CallsFor(small, command, keys);
      clear();
      std::int64_t b = CallsFor(large, command, keys);
      clear();
      few = run == 0 ? a : std::min(few, a);
      many = run == 0 ? b : std::min(many, b);
    }
    std::printf("%lld calls for %d files, %lld for %d\n", static_cast<long long>(few), small,
                static_cast<long long>(many), large);
    return static_cast<double>(many - few) / (large - small);
  }

  void ClearSource() { std::system(("rm -rf '" + source.Path() + "'/* '" + source.Path() + "'/.[!.]*").c_str()); }

  static constexpr int small = 100;
  static constexpr int large = 500;
};

TEST_F(FileCommandCosts, EachErasedFileTakesFourHostCalls) {
  double perFile = PerFile(DeleteFiles, [] { HeadlessKeys("a"); }, [this] { ClearSource(); });
  EXPECT_LE(perFile, 4.0);
}

// From the moves on: the directory selector before them lists the folder for its
// own list and for its preview of the highlighted entry.
// The rename itself finds a source erased meanwhile: no look before it.
TEST_F(FileCommandCosts, EachFileMovedOnOneDriveTakesThreeHostCalls) {
  auto keys = [] {
    HeadlessKeys("\r");  // the current drive
    HeadlessExtendedKey(Scan::Down);
    HeadlessKeys("\r");  // SUB
  };
  double perFile = PerFile(MoveFiles, keys, [this] { ClearSource(); });
  EXPECT_LE(perFile, 3.0);
}

// From the copies on, to the root of another drive, the names kept. Each file
// costs the copy 20 calls (among them the look that the source is still there and
// the placement's opening and closing of the destination's directory) and the
// panel's reading of the source folder at the end 2 more (its search opens the
// folder once per 64 entries too).
TEST_F(FileCommandCosts, EachFileCopiedToAnotherDriveTakesTwentyTwoHostCalls) {
  auto keys = [] {
    HeadlessKeys("y");  // keep the names
    HeadlessExtendedKey(Scan::Right);
    HeadlessKeys("\r");    // D:
    HeadlessKeys("\x1B");  // the directory the selector shows: its root
  };
  double perFile = PerFile(CopyFiles, keys, [this] {
    ClearSource();
    std::system(("rm -rf '" + target.Path() + "'/*").c_str());
  });
  EXPECT_LE(perFile, 22.0 + 2.0 / 64);
}

}  // namespace
