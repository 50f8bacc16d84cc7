// MoveFile under failing host calls and kills, for each kind of move: a rename on
// one drive, a copy and erase to another drive (another folder, and another host
// file system where a tmpfs can be mounted), and a copy over an existing file.
// After every fault at least one whole copy of the file is left: the source as it
// was, or the destination complete; a destination that existed is old or new as a
// whole, nothing temporary stays, and a failure ends with an error code.
#include <filesystem>
#include <fstream>
#include <memory>

#include "commands/move_files.h"
#include "commands/transfer_fixture.h"
#include "common/copy_fixture.h"
#include "platform/pc/halt.h"
#include "support/tmpfs_folder.h"

namespace {

using host::Call;

enum class MoveKind { Rename, OtherDrive, OtherFileSystem, OntoExisting };

struct MoveCase {
  MoveKind kind;
  const char* name;
};

class MoveFaults : public ::testing::TestWithParam<MoveCase> {
 protected:
  void SetUp() override {
    host::ClearFaults();
    dos::CloseAllHandles();
    ResetHeap(DefaultHeapCapacity);
    if (GetParam().kind == MoveKind::OtherFileSystem) {
      tmpfs = std::make_unique<TmpfsFolder>(16 * 1024 * 1024);
      TEST_NEEDS(tmpfs->Mounted()) << "a tmpfs of its own (mounting needs root); the other-drive "
                                      "variant on two folders runs all the same";
    }
    TempFolder& d = tmpfs ? tmpfs->Folder() : other;
    ASSERT_TRUE(dos::ConfigureDrives("C=" + source.Path() + ";D=" + d.Path(), source.Path()));
  }
  void TearDown() override {
    host::ClearFaults();
    dos::CloseAllHandles();
  }

  bool SameDrive() const {
    return GetParam().kind == MoveKind::Rename || GetParam().kind == MoveKind::OntoExisting;
  }
  TempFolder& TargetFolder() {
    if (SameDrive()) return source;
    return tmpfs ? tmpfs->Folder() : other;
  }
  std::string TargetRelative() const { return SameDrive() ? "sub/f.dat" : "f.dat"; }
  std::string TargetPath() const { return SameDrive() ? "C:\\SUB\\F.DAT" : "D:\\F.DAT"; }

  void MakeFiles() {
    std::filesystem::remove(TargetFolder().Join(TargetRelative()));
    source.MakeFolder("sub");
    source.MakeFile("f.dat", bytes);
    source.SetModified("f.dat", 762512700);
    ASSERT_EQ(dos::SetAttributes("C:\\F.DAT", dos::ReadOnly | dos::SysFile | dos::Archive), dos::NoError);
    if (GetParam().kind == MoveKind::OntoExisting) TargetFolder().MakeFile(TargetRelative(), "old");
    sourceBefore = PictureOf(source, "f.dat");
    targetBefore = PictureOf(TargetFolder(), TargetRelative());
    UseHeadlessBackend();
    if (GetParam().kind == MoveKind::OntoExisting) HeadlessKeys("Y");
  }

  int Move() {
    bool same = SameDrive();
    std::string to = TargetPath();
    result = MoveResult::Kept;
    return RunProgram([&] { result = MoveFile("C:\\F.DAT", to, same); });
  }

  // What must hold after a move that ended with `code` (-1: killed) and `result`.
  void ExpectAWholeCopy(int code, const std::string& what, bool copyMayStay = false) {
    SCOPED_TRACE(what);
    HostFilePicture from = PictureOf(source, "f.dat");
    HostFilePicture to = PictureOf(TargetFolder(), TargetRelative());
    EXPECT_TRUE(from == sourceBefore || !from.exists);
    EXPECT_TRUE(to == targetBefore || to.bytes == bytes);
    if (!from.exists) {
      EXPECT_EQ(to.bytes, bytes);
    }
    // Ended normally: moved, or refused in a box (or as a full disk) with the source
    // as it was; the destination too, but where a refusal came once the copy was
    // whole (the erase of the source refused, the host's flush of the replaced
    // file's folder), which leaves the copy beside its source.
    if (code == 0 && result == MoveResult::Moved) {
      EXPECT_FALSE(from.exists);
    } else if (code == 0) {
      EXPECT_EQ(from, sourceBefore);
      if (!copyMayStay) {
        EXPECT_EQ(to, targetBefore);
      }
    }
    std::vector<std::string> left = NamesIn(source);
    std::erase(left, "sub");
    EXPECT_EQ(left, from.exists ? std::vector<std::string>{"f.dat"} : std::vector<std::string>{});
    std::string directory = SameDrive() ? "sub" : "";
    EXPECT_EQ(NamesIn(TargetFolder(), directory),
              to.exists ? std::vector<std::string>{"f.dat"} : std::vector<std::string>{});
  }

  std::vector<std::int64_t> CountCalls() {
    MakeFiles();
    return CountCallsOf([this] { EXPECT_EQ(Move(), 0); });
  }

  TempFolder source;  // C:
  TempFolder other;   // D: unless on a tmpfs
  std::unique_ptr<TmpfsFolder> tmpfs;
  std::string bytes = PatternBytes(140000, 5);
  HostFilePicture sourceBefore, targetBefore;
  MoveResult result = MoveResult::Kept;
};

// Each error the host gives at each step: a disk fault ends the program, a refusal
// (no permission, a read-only or full file system, a name gone or too long) is named
// in a box; either way a whole copy is left.
TEST_P(MoveFaults, EveryFailingHostCallLeavesAWholeCopy) {
  std::vector<std::int64_t> counts = CountCalls();
  int failures = 0, refusals = 0;
  for (int err : {EIO, ENOSPC, EDQUOT, EACCES, EPERM, EROFS, ENOENT, EXDEV, EINTR, ENAMETOOLONG}) {
    for (int k = 0; k < host::CallKinds; ++k) {
      for (int nth = 1; nth <= counts[static_cast<std::size_t>(k)]; ++nth) {
        MakeFiles();
        HeadlessKeys("k");  // for the box of a refusal
        host::InjectFault(static_cast<Call>(k), nth, err);
        int code = Move();
        host::ClearFaults();
        if (code != 0) ++failures;
        if (code == 0 && result == MoveResult::Kept) ++refusals;
        ExpectAWholeCopy(code, "errno " + std::to_string(err) + " at call kind " + std::to_string(k) + " use " +
                                   std::to_string(nth), err != EIO);
      }
    }
  }
  EXPECT_GT(failures, 3);
  EXPECT_GT(refusals, 3);
}

// A full disk is no failure of the program: the move says so and keeps the source.
TEST_P(MoveFaults, AFullDiskKeepsTheSource) {
  for (std::int64_t room : {std::int64_t{0}, std::int64_t{70000}}) {
    MakeFiles();
    host::InjectNoSpaceAfter(room);
    MoveResult moved = MoveResult::Moved;
    int code = RunProgram([&] { moved = MoveFile("C:\\F.DAT", TargetPath(), SameDrive()); });
    host::ClearFaults();
    EXPECT_EQ(code, 0);
    if (GetParam().kind == MoveKind::Rename) {
      // A rename writes no data: a full disk is no reason to refuse it.
      EXPECT_EQ(moved, MoveResult::Moved);
      result = moved;
      ExpectAWholeCopy(0, "room " + std::to_string(room));
      continue;
    }
    EXPECT_EQ(moved, MoveResult::DriveFull);
    ExpectAWholeCopy(1, "room " + std::to_string(room));
    EXPECT_EQ(PictureOf(source, "f.dat"), sourceBefore);
    EXPECT_EQ(PictureOf(TargetFolder(), TargetRelative()), targetBefore);
  }
}

TEST_P(MoveFaults, AKillAtAnyStepLeavesAWholeCopy) {
  std::vector<std::int64_t> counts = CountCalls();
  int kills = 0;
  for (int k = 0; k < host::CallKinds; ++k) {
    for (int nth = 1; nth <= counts[static_cast<std::size_t>(k)]; ++nth) {
      MakeFiles();
      bool killed = KilledAt(static_cast<Call>(k), nth, [this] { return Move(); });
      kills += killed;
      std::string what = "kill at call kind " + std::to_string(k) + " use " + std::to_string(nth);
      // The copy over an existing file has a name of its own between its link and
      // its rename over the old file: the one window a kill leaves it in.
      if (killed && GetParam().kind == MoveKind::OntoExisting && static_cast<Call>(k) == Call::Rename) {
        for (const std::string& name : NamesIn(source, "sub")) {
          if (name.rfind(".kx-copy-", 0) != 0) continue;
          EXPECT_EQ(source.Read("sub/" + name), bytes) << what;
          std::filesystem::remove(source.Join("sub/" + name));
        }
      }
      result = MoveResult::Moved;  // the child that was not killed ended its move
      ExpectAWholeCopy(killed ? -1 : 0, what);
    }
  }
  EXPECT_GT(kills, 10);  // the kills did strike
}

// Another program saves a new version under the source's name while the move copies
// the old one (written aside and renamed over it, as editors save): the move takes
// the file it copied, and the new version stays where it was saved.
std::string savedOver;
void SaveANewVersion() {
  std::ofstream(savedOver + ".new") << "a new version";
  std::filesystem::rename(savedOver + ".new", savedOver);
}

TEST_P(MoveFaults, ANewVersionSavedUnderTheSourcesNameMeanwhileIsNotErased) {
  // A rename moves the entry itself, whatever it holds at that moment.
  if (GetParam().kind == MoveKind::Rename) return;
  MakeFiles();
  savedOver = source.Join("f.dat");
  // The copy's time is set once its data is whole, before the source is erased.
  host::InjectAction(Call::Utimes, 1, SaveANewVersion);
  EXPECT_EQ(Move(), 0);
  host::ClearFaults();
  EXPECT_EQ(source.Read("f.dat"), "a new version");
  EXPECT_EQ(TargetFolder().Read(TargetRelative()), bytes);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MoveFaults,
                         ::testing::Values(MoveCase{MoveKind::Rename, "RenameOnOneDrive"},
                                           MoveCase{MoveKind::OtherDrive, "ToAnotherDrive"},
                                           MoveCase{MoveKind::OtherFileSystem, "ToAnotherFileSystem"},
                                           MoveCase{MoveKind::OntoExisting, "OntoAnExistingFile"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

namespace {

// A move of many marked files, killed at any step of any file, as by kill -9 or a
// power cut half-way: every file is left whole at least once, in the source or at
// the destination, and nothing else is left; those not reached are untouched.
class ManyFilesMoveKilled : public TransferTest, public ::testing::WithParamInterface<bool> {
 protected:
  static constexpr int Files = 5;
  bool OneDrive() const { return GetParam(); }
  static std::string Name(int k) { return "f" + std::to_string(k) + ".txt"; }
  std::string Bytes(int k) const { return PatternBytes(20000 + 1000 * static_cast<std::size_t>(k), k); }
  TempFolder& To() { return OneDrive() ? source : target; }
  std::string ToRelative(int k) const { return OneDrive() ? "sub/" + Name(k) : Name(k); }

  void MakeFiles() {
    for (const auto& folder : {&source, &target}) {
      for (const auto& entry : std::filesystem::directory_iterator(folder->Path())) {
        std::filesystem::remove_all(entry.path());
      }
    }
    source.MakeFolder("sub");
    for (int k = 1; k <= Files; ++k) source.MakeFile(Name(k), Bytes(k));
  }

  // The panel, and the keys of the move of every file: all marked, the drive, the
  // folder. Faults armed before this are cleared by it.
  void PrepareMove() {
    UseHeadlessBackend();
    ResetKernelState();
    SetTextMode();
    UseDrives("C=" + source.Path() + ";D=" + target.Path());
    ShowPanel();
    for (int k = 1; k <= Files; ++k) Mark("F" + std::to_string(k) + ".TXT");
    if (OneDrive()) {
      HeadlessKeys("\r");
      HeadlessExtendedKey(Scan::Down);
      HeadlessKeys("\r");
    } else {
      ChooseDriveAndShownDirectory(1);
    }
    for (int i = 0; i < 8; ++i) HeadlessAction([] {});
  }
  static int Move() { return RunProgram([] { MoveFiles(); }); }

  void ExpectEachFileWhole(const std::string& what) {
    SCOPED_TRACE(what);
    for (int k = 1; k <= Files; ++k) {
      bool there = source.Exists(Name(k)), moved = To().Exists(ToRelative(k));
      EXPECT_TRUE(there || moved) << Name(k) << " is lost";
      if (there) {
        EXPECT_EQ(source.Read(Name(k)), Bytes(k)) << Name(k);
      }
      if (moved) {
        EXPECT_EQ(To().Read(ToRelative(k)), Bytes(k)) << Name(k);
      }
    }
    std::vector<std::string> left = NamesIn(source), arrived = NamesIn(To(), OneDrive() ? "sub" : "");
    std::erase(left, "sub");
    EXPECT_LE(left.size() + arrived.size(), static_cast<std::size_t>(2 * Files));
    for (const auto& names : {left, arrived}) {
      for (const std::string& name : names) EXPECT_EQ(name.rfind(".kx-", 0), std::string::npos) << name;
    }
  }
};

TEST_P(ManyFilesMoveKilled, LeavesEveryFileWholeAtLeastOnce) {
  MakeFiles();
  PrepareMove();
  std::vector<std::int64_t> counts = CountCallsOf([] { EXPECT_EQ(Move(), 0); });
  ExpectEachFileWhole("the whole move");
  ASSERT_EQ(NamesIn(To(), OneDrive() ? "sub" : "").size(), static_cast<std::size_t>(Files));
  int kills = 0;
  for (Call call : {Call::Rename, Call::Open, Call::Write, Call::CopyRange, Call::Close, Call::Utimes,
                    Call::Link, Call::Unlink, Call::Stat}) {
    for (int nth = 1; nth <= counts[static_cast<std::size_t>(call)]; ++nth) {
      MakeFiles();
      PrepareMove();
      kills += KilledAt(call, nth, [] { return Move(); });
      ExpectEachFileWhole("killed at call kind " + std::to_string(static_cast<int>(call)) + " use " +
                          std::to_string(nth));
    }
  }
  EXPECT_GE(kills, Files);
}

INSTANTIATE_TEST_SUITE_P(Drives, ManyFilesMoveKilled, ::testing::Bool(),
                         [](const auto& param) { return std::string(param.param ? "OneDrive" : "ToAnotherDrive"); });

}  // namespace
