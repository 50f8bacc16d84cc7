// A move between two host file systems (forced here by failing the first rename
// with EXDEV), failed or killed at each of its host calls in turn: the file is
// never lost, and a failed move leaves the disk as it was.
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "platform/fault_injection.h"

namespace {

using host::Call;

constexpr Call SteppedCalls[] = {Call::Open, Call::Read,     Call::Write,    Call::Close,
                                 Call::Sync, Call::Chmod,    Call::Utimes,   Call::Rename,
                                 Call::Unlink, Call::GetXattr, Call::SetXattr, Call::Stat};

class DosMoveFaults : public DosDrive {
 protected:
  void SetUp() override {
    DosDrive::SetUp();
    // Several reads and writes of the copy's buffer.
    for (int i = 0; contents.size() < 200000; ++i) contents += "line " + std::to_string(i) + "\n";
    Reset();
  }

  void Reset() {
    std::filesystem::remove_all(disk.Join("dst.txt"));
    disk.MakeFile("src.txt", contents);
    host::ClearFaults();
    host::InjectFault(Call::Rename, 1, EXDEV);
  }

  int Move() { return dos::Rename("C:\\SRC.TXT", "C:\\DST.TXT"); }

  std::vector<std::string> HostNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(disk.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // How often each kind of call is used by a move that succeeds.
  std::vector<std::int64_t> CountSteps() {
    Reset();
    EXPECT_EQ(Move(), dos::NoError);
    std::vector<std::int64_t> counts;
    for (Call call : SteppedCalls) counts.push_back(host::CallCount(call));
    EXPECT_EQ(disk.Read("dst.txt"), contents);
    return counts;
  }

  std::string contents;
};

TEST_F(DosMoveFaults, AFailedStepLeavesTheSourceAndNothingElse) {
  std::vector<std::int64_t> counts = CountSteps();
  ASSERT_GE(counts[1], 4) << "the copy takes several reads";
  for (std::size_t kind = 0; kind < std::size(SteppedCalls); ++kind) {
    Call call = SteppedCalls[kind];
    // The first rename is the EXDEV that starts the copy.
    for (std::int64_t n = call == Call::Rename ? 2 : 1; n <= counts[kind]; ++n) {
      SCOPED_TRACE("call " + std::to_string(kind) + " use " + std::to_string(n));
      Reset();
      host::InjectFault(call, static_cast<int>(n), EIO);
      int error = Move();
      if (error == dos::NoError) {
        // Only a step whose failure loses nothing may be passed over.
        EXPECT_EQ(disk.Read("dst.txt"), contents);
        EXPECT_FALSE(disk.Exists("src.txt"));
        continue;
      }
      EXPECT_EQ(disk.Read("src.txt"), contents);
      EXPECT_EQ(HostNames(), std::vector<std::string>{"src.txt"});
    }
  }
}

TEST_F(DosMoveFaults, AFullTargetDiskFailsTheMove) {
  host::InjectNoSpaceAfter(100000);
  EXPECT_NE(Move(), dos::NoError);
  EXPECT_EQ(disk.Read("src.txt"), contents);
  EXPECT_EQ(HostNames(), std::vector<std::string>{"src.txt"});
}

TEST_F(DosMoveFaults, AStoredAttributeTheTargetRefusesFailsTheMove) {
  if (setxattr(disk.Join("src.txt").c_str(), "user.DOSATTRIB", "0x24", 4, 0) != 0) {
    GTEST_SKIP() << "the temporary folder cannot hold extended attributes";
  }
  host::InjectFault(Call::SetXattr, 1, EIO);
  EXPECT_EQ(Move(), 162);
  EXPECT_EQ(disk.Read("src.txt"), contents);
  EXPECT_EQ(HostNames(), std::vector<std::string>{"src.txt"});

  // A target file system that cannot hold them at all is no reason to refuse.
  Reset();
  setxattr(disk.Join("src.txt").c_str(), "user.DOSATTRIB", "0x24", 4, 0);
  host::InjectFault(Call::SetXattr, 1, EOPNOTSUPP);
  EXPECT_EQ(Move(), dos::NoError);
  EXPECT_EQ(disk.Read("dst.txt"), contents);

  Reset();
  setxattr(disk.Join("src.txt").c_str(), "user.DOSATTRIB", "0x24", 4, 0);
  EXPECT_EQ(Move(), dos::NoError);
  char value[8] = {};
  EXPECT_EQ(getxattr(disk.Join("dst.txt").c_str(), "user.DOSATTRIB", value, sizeof value - 1), 4);
  EXPECT_STREQ(value, "0x24");
}

TEST_F(DosMoveFaults, AMoveKilledAtAnyStepKeepsOneWholeCopy) {
  std::vector<std::int64_t> counts = CountSteps();
  for (std::size_t kind = 0; kind < std::size(SteppedCalls); ++kind) {
    Call call = SteppedCalls[kind];
    for (std::int64_t n = call == Call::Rename ? 2 : 1; n <= counts[kind]; ++n) {
      SCOPED_TRACE("call " + std::to_string(kind) + " use " + std::to_string(n));
      Reset();
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        host::InjectKill(call, static_cast<int>(n));
        Move();
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      bool source = disk.Exists("src.txt");
      bool target = disk.Exists("dst.txt");
      EXPECT_TRUE(source || target);
      if (source) {
        EXPECT_EQ(disk.Read("src.txt"), contents);
      }
      if (target) {
        EXPECT_EQ(disk.Read("dst.txt"), contents);
      }
    }
  }
}

}  // namespace
