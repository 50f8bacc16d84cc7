// CopyFile under failing host calls: every step of a copy is failed in turn, and
// the process is killed at every step, for a new destination and for one that is
// replaced, with the data copied by the host itself and read and written (as
// between two file systems, forced here). After each, the source is exactly as it
// was, the destination is absent or old or new as a whole, nothing temporary is
// left, and a failure ends the program with an error code.
#include <linux/fs.h>

#include "common/copy_file.h"
#include "common/copy_fixture.h"
#include "core/fatal_error.h"
#include "platform/pc/halt.h"
#include "support/requirement.h"

namespace {

using host::Call;

constexpr std::size_t FileSize = 150000;  // three blocks

int OpenHandles() {
  int open = 0;
  for (int h = dos::FirstHandle; h < dos::FirstHandle + dos::MaxOpenFiles; ++h) {
    if (dos::OpenFileOf(static_cast<dos::Handle>(h)) != nullptr) ++open;
  }
  return open;
}

struct FaultCase {
  bool overwrites;
  bool byHost;  // the host copies the data itself; else it is read and written
  const char* name;
};

class CopyFaults : public CopyDrives, public ::testing::WithParamInterface<FaultCase> {
 protected:
  bool Overwrites() const { return GetParam().overwrites; }

  // The host has no copy of its own between the two drives from now on.
  void ForceWay() {
    if (!GetParam().byHost) host::InjectFault(Call::CopyRange, 1, EXDEV);
  }
  bool ForcedStep(Call call, int nth) const { return !GetParam().byHost && call == Call::CopyRange && nth == 1; }

  // A read-only, hidden source and, for an overwrite, an old destination.
  void MakeFiles() {
    std::filesystem::remove(target.Join("f.dat"));
    source.MakeFile("f.dat", newBytes);
    source.SetModified("f.dat", 762512700);
    ASSERT_EQ(dos::SetAttributes("C:\\F.DAT", dos::ReadOnly | dos::Hidden | dos::Archive), dos::NoError);
    if (Overwrites()) {
      target.MakeFile("f.dat", "the old destination");
      target.SetModified("f.dat", 700000000);
    }
    sourceBefore = PictureOf(source, "f.dat");
    targetBefore = PictureOf(target, "f.dat");
  }

  int Copy() {
    ForceWay();
    return RunProgram([this] { result = CopyFile("C:\\F.DAT", "D:\\F.DAT"); });
  }

  // What must hold after a copy that ended with `code` (or was killed: -1).
  void ExpectNothingLost(int code, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(PictureOf(source, "f.dat"), sourceBefore);
    HostFilePicture after = PictureOf(target, "f.dat");
    if (code == 0 && result == CopyResult::Copied) {
      EXPECT_EQ(after.bytes, newBytes);
    } else if (code >= 0 && !replacedBeforeFailure) {
      EXPECT_EQ(after, targetBefore);  // untouched, or still absent
    } else {
      EXPECT_TRUE(after == targetBefore || after.bytes == newBytes) << after.bytes.size();
    }
    EXPECT_EQ(NamesIn(target), after.exists ? std::vector<std::string>{"f.dat"}
                                            : std::vector<std::string>{});
    EXPECT_EQ(NamesIn(source), std::vector<std::string>{"f.dat"});
  }

  // How often a whole copy uses each kind of call.
  std::vector<std::int64_t> CountCalls() {
    MakeFiles();
    return CountCallsOf([this] { EXPECT_EQ(Copy(), 0); });
  }

  std::string newBytes = PatternBytes(FileSize, 3);
  HostFilePicture sourceBefore, targetBefore;
  bool replacedBeforeFailure = false;
  CopyResult result = CopyResult::Skipped;
};

// Each error the host gives at each step: a disk fault ends the program, a refusal
// (no permission, a read-only or full file system, a name gone or too long) is named
// in a box or reported as a full disk; either way nothing is lost or left half-made.
TEST_P(CopyFaults, EveryFailingHostCallLeavesSourceAndDestinationWhole) {
  std::vector<std::int64_t> counts = CountCalls();
  ASSERT_GE(counts[static_cast<int>(GetParam().byHost ? Call::CopyRange : Call::Write)], 2);
  int failures = 0, refusals = 0;
  for (int err : {EIO, ENOSPC, EDQUOT, EACCES, EPERM, EROFS, ENOENT, EXDEV, EINTR, ENAMETOOLONG}) {
    for (int k = 0; k < host::CallKinds; ++k) {
      for (int nth = 1; nth <= counts[static_cast<std::size_t>(k)]; ++nth) {
        if (ForcedStep(static_cast<Call>(k), nth)) continue;
        MakeFiles();
        HeadlessKeys("k");  // for the box of a refusal
        host::InjectFault(static_cast<Call>(k), nth, err);
        // The flush of the directory after the rename over the old file is the one
        // failure that comes after the destination is replaced, by the whole copy.
        replacedBeforeFailure = Overwrites() && static_cast<Call>(k) == Call::Sync && nth == 2;
        result = CopyResult::Copied;
        int code = Copy();
        host::ClearFaults();
        if (code != 0) ++failures;
        if (code == 0 && result != CopyResult::Copied) ++refusals;
        ExpectNothingLost(code, "errno " + std::to_string(err) + " at call kind " + std::to_string(k) + " use " +
                                    std::to_string(nth));
        replacedBeforeFailure = false;
        EXPECT_EQ(OpenHandles(), 0);
        EXPECT_EQ(MemAvail(), DefaultHeapCapacity);
      }
    }
  }
  EXPECT_GT(failures, 10);  // the faults did strike
  EXPECT_GT(refusals, 10);
}

// A full disk is no fault of the program: the copy is discarded and reported as
// such, for the command to stop and say so.
TEST_P(CopyFaults, AFullDiskLeavesNoPartialFileAndIsReported) {
  for (std::int64_t room : {std::int64_t{0}, std::int64_t{1000}, std::int64_t{CopyBufferLimit},
                            std::int64_t{FileSize - 1}}) {
    MakeFiles();
    host::InjectNoSpaceAfter(room);
    EXPECT_EQ(Copy(), 0) << room;
    host::ClearFaults();
    EXPECT_EQ(result, CopyResult::DriveFull) << room;
    ExpectNothingLost(101, "room " + std::to_string(room));
  }
  // A quota counts as a full disk too, and so does a disk out of inodes.
  for (auto [call, err] : {std::pair{GetParam().byHost ? Call::CopyRange : Call::Write, EDQUOT},
                           std::pair{Call::Open, ENOSPC}}) {
    MakeFiles();
    host::InjectFault(call, 2, err);
    EXPECT_EQ(Copy(), 0);
    host::ClearFaults();
    EXPECT_EQ(result, CopyResult::DriveFull) << err;
    ExpectNothingLost(101, "errno " + std::to_string(err));
  }
}

TEST_P(CopyFaults, AFailingCloseOrFlushOfTheCopyIsAFailedCopy) {
  // The first close is the source's, the second the copy's checked one; only a
  // copy over an existing file is flushed.
  std::vector<std::pair<Call, int>> steps = {{Call::Close, 2}};
  if (Overwrites()) steps.push_back({Call::Sync, 1});
  for (auto [call, nth] : steps) {
    MakeFiles();
    host::InjectFault(call, nth, EIO);
    int code = Copy();
    host::ClearFaults();
    EXPECT_EQ(code, 160) << static_cast<int>(call);  // the critical error "write fault"
    ExpectNothingLost(code, "close or flush");
  }
}

// A copy killed at any step, as by a power cut or kill -9.
TEST_P(CopyFaults, AKillAtAnyStepLeavesAWholeFile) {
  std::vector<std::int64_t> counts = CountCalls();
  int kills = 0;
  for (int k = 0; k < host::CallKinds; ++k) {
    for (int nth = 1; nth <= counts[static_cast<std::size_t>(k)]; ++nth) {
      if (ForcedStep(static_cast<Call>(k), nth)) continue;
      MakeFiles();
      bool killed = KilledAt(static_cast<Call>(k), nth, [this] { return Copy(); });
      kills += killed;
      std::string what = "kill at call kind " + std::to_string(k) + " use " + std::to_string(nth);
      // The one window with a name of its own: an overwrite killed between the
      // link of the whole new copy under a hidden name and its rename over the old.
      if (killed && Overwrites() && static_cast<Call>(k) == Call::Rename) {
        std::vector<std::string> names = NamesIn(target);
        ASSERT_EQ(names.size(), 2u) << what;
        EXPECT_EQ(names[0].rfind(".kx-copy-", 0), 0u) << what;
        EXPECT_EQ(target.Read(names[0]), newBytes) << what;
        std::filesystem::remove(target.Join(names[0]));
      }
      ExpectNothingLost(killed ? -1 : 0, what);
    }
  }
  EXPECT_GT(kills, 10);  // the kills did strike
}

// Another program removes the destination's folder (D:\SUB) at any step of the
// copy: an ordinary event, named in a box; the source stays as it was, and nothing
// of the copy is left anywhere (the folder, if made again, is empty).
TEST_P(CopyFaults, ADestinationFolderRemovedAtAnyStepIsARefusal) {
  auto makeFiles = [this] {
    MakeFiles();
    std::filesystem::remove(target.Join("f.dat"));
    std::filesystem::remove_all(target.Join("sub"));
    target.MakeFolder("sub");
    if (Overwrites()) target.MakeFile("sub/f.dat", "the old destination");
  };
  auto copy = [this] {
    ForceWay();
    return RunProgram([this] { result = CopyFile("C:\\F.DAT", "D:\\SUB\\F.DAT"); });
  };
  makeFiles();
  std::vector<std::int64_t> counts = CountCallsOf([&] { EXPECT_EQ(copy(), 0); });
  int refusals = 0;
  for (int k = 0; k < host::CallKinds; ++k) {
    for (int nth = 1; nth <= counts[static_cast<std::size_t>(k)]; ++nth) {
      if (ForcedStep(static_cast<Call>(k), nth)) continue;
      SCOPED_TRACE("removed before call kind " + std::to_string(k) + " use " + std::to_string(nth));
      makeFiles();
      HeadlessKeys("k");  // for the box
      std::string sub = target.Join("sub");
      host::InjectAction(static_cast<Call>(k), nth, [sub] { std::filesystem::remove_all(sub); });
      result = CopyResult::Copied;
      EXPECT_EQ(copy(), 0);
      host::ClearFaults();
      refusals += result == CopyResult::Skipped;
      EXPECT_EQ(PictureOf(source, "f.dat"), sourceBefore);
      EXPECT_EQ(NamesIn(source), std::vector<std::string>{"f.dat"});
      EXPECT_EQ(NamesIn(target), std::vector<std::string>{}) << "the folder is gone, with all it held";
      EXPECT_EQ(OpenHandles(), 0);
      EXPECT_EQ(MemAvail(), DefaultHeapCapacity);
    }
  }
  EXPECT_GT(refusals, 5);
}

// A folder that gives up no name once made (append-only): a file linked there under
// a hidden name on its way could never go again. A new copy where the host makes a
// file without a name is placed; one that would pass through a hidden name (the
// host cannot make a nameless file, or the copy replaces a file) is refused in a
// box before it is written.
TEST_F(CopyDrives, AFolderThatGivesUpNoNameKeepsNoHiddenNameOfACopy) {
  struct Case {
    const char* what;
    bool replaces, named;
    CopyResult result;
  } cases[] = {
      {"a new file", false, false, CopyResult::Copied},
      {"a new file under a hidden name first", false, true, CopyResult::Skipped},
      {"a file copied over", true, false, CopyResult::Skipped},
      {"a file copied over, under a hidden name first", true, true, CopyResult::Skipped},
  };
  source.MakeFile("f.dat", "new");
  TEST_NEEDS(SetInodeFlags(target.Path(), FS_APPEND_FL, true)) << "an append-only folder (root, and a file system "
                                                                  "that has the flag)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(SetInodeFlags(target.Path(), FS_APPEND_FL, false));
    std::filesystem::remove(target.Join("f.dat"));
    if (c.replaces) target.MakeFile("f.dat", "old");
    ASSERT_TRUE(SetInodeFlags(target.Path(), FS_APPEND_FL, true));
    HeadlessKeys("k");  // for the box
    // The second open is the nameless file's, after the source's.
    if (c.named) host::InjectFault(host::Call::Open, 2, EOPNOTSUPP);
    CopyResult result = CopyResult::DriveFull;
    EXPECT_EQ(RunProgram([&] { result = CopyFile("C:\\F.DAT", "D:\\F.DAT"); }), 0);
    host::ClearFaults();
    EXPECT_EQ(result, c.result);
    bool there = c.replaces || c.result == CopyResult::Copied;
    EXPECT_EQ(NamesIn(target), there ? std::vector<std::string>{"f.dat"} : std::vector<std::string>{});
    if (there) {
      EXPECT_EQ(target.Read("f.dat"), c.result == CopyResult::Copied ? "new" : "old");
    }
  }
  ASSERT_TRUE(SetInodeFlags(target.Path(), FS_APPEND_FL, false));
}

INSTANTIATE_TEST_SUITE_P(NewAndOverwrite, CopyFaults,
                         ::testing::Values(FaultCase{false, true, "New"}, FaultCase{true, true, "Overwrite"},
                                           FaultCase{false, false, "NewReadAndWritten"},
                                           FaultCase{true, false, "OverwriteReadAndWritten"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
