// CopyFile onto FUSE drives (sshfs, bindfs) that cannot make a file without a name
// (O_TMPFILE) nor refuse a rename onto a taken name (RENAME_NOREPLACE): the copy
// is written under a hidden name and given its own name whole. Killed at every
// step, the source is intact and the destination absent, old or new as a whole;
// what a killed copy leaves under its hidden name the next copy into that folder
// takes away. Without hard links too, the copy still arrives.
#include "common/copy_file.h"
#include "common/copy_fixture.h"

#include <fstream>

#include "platform/pc/halt.h"
#include "support/drive_matrix.h"

namespace {

using host::Call;

struct FallbackCase {
  DriveKind kind;
  bool overwrite;
};

class CopyFallback : public ::testing::TestWithParam<FallbackCase> {
 protected:
  CopyFallback() : drive(GetParam().kind) {}

  void SetUp() override {
    TEST_NEEDS(drive.Mounted()) << DriveKindName(drive.Kind()) << " drive: " << drive.Problem();
    UseHeadlessBackend();
    ResetHeap(DefaultHeapCapacity);
    dos::CloseAllHandles();
    host::ClearFaults();
    ASSERT_TRUE(dos::ConfigureDrives("C=" + source.Path() + ";D=" + drive.Path(), source.Path()));
  }
  void TearDown() override {
    host::ClearFaults();
    dos::CloseAllHandles();
  }

  // The drive's files are made and removed through the mount, as the program
  // sees them: behind sshfs's back its caches would still show them.
  std::string OnDrive(const std::string& name) const { return drive.Path() + "/" + name; }

  void MakeFiles() {
    std::filesystem::remove(OnDrive("f.dat"));
    source.MakeFile("f.dat", newBytes);
    source.SetModified("f.dat", 762512700);
    if (GetParam().overwrite) std::ofstream(OnDrive("f.dat"), std::ios::binary) << "the old destination";
    sourceBefore = PictureOf(source, "f.dat");
    targetBefore = PictureOf(drive.Store(), "f.dat");
  }

  static int Copy() {
    return RunProgram([] { CopyFile("C:\\F.DAT", "D:\\F.DAT"); });
  }

  // The names of the drive's folder, without the hidden one a killed copy may
  // leave (which it gives in `left`).
  std::vector<std::string> NamesBeside(std::string& left) {
    std::vector<std::string> names;
    for (const std::string& name : NamesIn(drive.Store())) {
      if (name.rfind(".kx-copy-", 0) == 0) {
        left = name;
      } else {
        names.push_back(name);
      }
    }
    return names;
  }

  MatrixDrive drive;  // D:
  TempFolder source;  // C:, current
  std::string newBytes = PatternBytes(150000, 5);
  HostFilePicture sourceBefore, targetBefore;
};

TEST_P(CopyFallback, AKillAtAnyStepLeavesAWholeFileAndTheNextCopyClearsWhatWasLeft) {
  MakeFiles();
  std::vector<std::int64_t> counts = CountCallsOf([] { EXPECT_EQ(Copy(), 0); });
  ASSERT_EQ(counts[static_cast<int>(Call::Write)], 3);
  int kills = 0, leftovers = 0;
  for (int k = 0; k < host::CallKinds; ++k) {
    for (int nth = 1; nth <= counts[static_cast<std::size_t>(k)]; ++nth) {
      SCOPED_TRACE("kill at call kind " + std::to_string(k) + " use " + std::to_string(nth));
      MakeFiles();
      bool killed = KilledAt(static_cast<Call>(k), nth, [] { return Copy(); });
      kills += killed;
      EXPECT_EQ(PictureOf(source, "f.dat"), sourceBefore);
      HostFilePicture after = PictureOf(drive.Store(), "f.dat");
      EXPECT_TRUE(after == targetBefore || after.bytes == newBytes) << after.bytes.size();
      std::string left;
      EXPECT_EQ(NamesBeside(left), after.exists ? std::vector<std::string>{"f.dat"}
                                                : std::vector<std::string>{});
      if (left.empty()) continue;
      ++leftovers;
      EXPECT_TRUE(killed) << "only a killed copy leaves its hidden name";
      EXPECT_EQ(Copy(), 0);
      EXPECT_EQ(NamesIn(drive.Store()), std::vector<std::string>{"f.dat"});
      EXPECT_EQ(drive.Store().Read("f.dat"), newBytes);
    }
  }
  EXPECT_GT(kills, 10);      // the kills did strike
  EXPECT_GT(leftovers, 3);   // and some left a hidden name behind
}

TEST_P(CopyFallback, AFailingStepLeavesNothingBehind) {
  MakeFiles();
  std::vector<std::int64_t> counts = CountCallsOf([] { EXPECT_EQ(Copy(), 0); });
  int failures = 0;
  for (int k = 0; k < host::CallKinds; ++k) {
    for (int nth = 1; nth <= counts[static_cast<std::size_t>(k)]; ++nth) {
      SCOPED_TRACE("fail call kind " + std::to_string(k) + " use " + std::to_string(nth));
      MakeFiles();
      host::InjectFault(static_cast<Call>(k), nth, EIO);
      int code = Copy();
      host::ClearFaults();
      dos::CloseAllHandles();
      failures += code != 0;
      EXPECT_EQ(PictureOf(source, "f.dat"), sourceBefore);
      HostFilePicture after = PictureOf(drive.Store(), "f.dat");
      // The flush of the folder after the rename over the old file fails once the
      // destination is replaced by the whole copy.
      bool replacedFirst = GetParam().overwrite && static_cast<Call>(k) == Call::Sync && nth == 2;
      EXPECT_TRUE(code == 0 || replacedFirst ? after.bytes == newBytes : after == targetBefore) << code;
      std::string left;
      NamesBeside(left);
      // The one name left: the hidden one of a copy that has its own name already,
      // when taking the hidden one away fails. It is the whole copy too.
      if (!left.empty() && static_cast<Call>(k) == Call::Unlink) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(drive.Store().Read(left), newBytes);
        std::filesystem::remove(OnDrive(left));
        left.clear();
      }
      EXPECT_EQ(left, "") << "a failed copy takes its hidden name away";
    }
  }
  EXPECT_GT(failures, 10);
}

TEST_P(CopyFallback, ADriveWithoutHardLinksStillGetsTheCopy) {
  // The second link that would refuse a taken name is refused itself.
  for (int err : {EPERM, EOPNOTSUPP}) {
    MakeFiles();
    host::InjectFault(Call::Link, 1, err);
    EXPECT_EQ(Copy(), 0) << err;
    host::ClearFaults();
    EXPECT_EQ(NamesIn(drive.Store()), std::vector<std::string>{"f.dat"}) << err;
    EXPECT_EQ(drive.Store().Read("f.dat"), newBytes) << err;
  }
}

INSTANTIATE_TEST_SUITE_P(Drives, CopyFallback,
                         ::testing::Values(FallbackCase{DriveKind::Sshfs, false},
                                           FallbackCase{DriveKind::Sshfs, true},
                                           FallbackCase{DriveKind::Bindfs, false},
                                           FallbackCase{DriveKind::Bindfs, true}),
                         [](const auto& param) {
                           return DriveKindName(param.param.kind) + (param.param.overwrite ? "Overwrite" : "New");
                         });

}  // namespace
