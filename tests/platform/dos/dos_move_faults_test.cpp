// A move between two host file systems (forced here by failing the first rename
// with EXDEV), failed or killed at each of its host calls in turn: the file is
// never lost, and a failed move leaves the disk as it was. Both ways of writing
// the copy are taken: unnamed until complete, and (where the file system cannot
// do that, forced here) under a temporary name; and both ways of copying its data:
// by the host, and (as between most file systems, forced here) read and written.
// A file that another program makes under the target's name at any moment of a
// move is never replaced, also where the file system cannot refuse a rename over
// an entry by itself.
#include <fcntl.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "platform/host/fault_injection.h"

namespace {

using host::Call;

constexpr Call SteppedCalls[] = {Call::Open,     Call::Read,     Call::Write,    Call::Close,
                                 Call::Sync,     Call::Chmod,    Call::Utimes,   Call::Rename,
                                 Call::Link,     Call::Unlink,   Call::GetXattr, Call::SetXattr,
                                 Call::Stat,     Call::Seek,     Call::Truncate, Call::CopyRange,
                                 Call::ListDirectory};

// The open of the unnamed copy comes after the open of the source.
constexpr int UnnamedCopyOpen = 2;

class DosMoveFaults : public DosDrive {
 protected:
  void SetUp() override {
    DosDrive::SetUp();
    // Several reads and writes of the copy's buffer.
    for (int i = 0; contents.size() < 200000; ++i) contents += "line " + std::to_string(i) + "\n";
    Reset();
  }

  void Reset() {
    for (const std::string& name : HostNames()) std::filesystem::remove_all(disk.Join(name));
    disk.MakeFile("src.txt", contents);
    host::ClearFaults();
    host::InjectFault(Call::Rename, 1, EXDEV);
    if (named) host::InjectFault(Call::Open, UnnamedCopyOpen, EOPNOTSUPP);
    if (!byHost) host::InjectFault(Call::CopyRange, 1, EXDEV);
  }

  // The uses a sweep may fail: not those that set the move up.
  std::int64_t FirstUse(Call call) const {
    if (call == Call::Rename) return 2;
    if (call == Call::CopyRange && !byHost) return 2;
    return named && call == Call::Open ? UnnamedCopyOpen + 1 : 1;
  }

  dos::Error Move() { return dos::Rename("C:\\SRC.TXT", "C:\\DST.TXT"); }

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
    EXPECT_EQ(host::CallCount(Call::Link), named ? 0 : 1) << "the way of writing the copy";
    if (byHost) {
      EXPECT_EQ(host::CallCount(Call::Write), 0) << "the host copies by itself";
    } else {
      EXPECT_GE(host::CallCount(Call::Read), 4) << "the copy takes several reads";
    }
    return counts;
  }

  // Runs `step(call, n)` after Reset for the nth use of every kind of call that a
  // move makes, both ways of writing the copy and both ways of copying its data.
  template <typename Step>
  void ForEachStep(Step step) {
    for (bool withName : {false, true}) {
      for (bool host : {true, false}) {
        named = withName;
        byHost = host;
        std::vector<std::int64_t> counts = CountSteps();
        for (std::size_t kind = 0; kind < std::size(SteppedCalls); ++kind) {
          for (std::int64_t n = FirstUse(SteppedCalls[kind]); n <= counts[kind]; ++n) {
            SCOPED_TRACE("named " + std::to_string(named) + " by host " + std::to_string(byHost) +
                         " call " + std::to_string(kind) + " use " + std::to_string(n));
            Reset();
            step(SteppedCalls[kind], static_cast<int>(n));
          }
        }
      }
    }
  }

  std::string contents;
  bool named = false;   // the copy is written under a temporary name
  bool byHost = true;   // the host copies the data itself
};

TEST_F(DosMoveFaults, AFailedStepLeavesTheSourceAndNothingElse) {
  ForEachStep([&](Call call, int n) {
    host::InjectFault(call, n, EIO);
    if (Move() == dos::NoError) {
      // Only a step whose failure loses nothing may be passed over.
      EXPECT_EQ(disk.Read("dst.txt"), contents);
      EXPECT_FALSE(disk.Exists("src.txt"));
      return;
    }
    EXPECT_EQ(disk.Read("src.txt"), contents);
    EXPECT_EQ(HostNames(), std::vector<std::string>{"src.txt"});
  });
}

TEST_F(DosMoveFaults, AFullTargetDiskFailsTheMoveAsAFullDisk) {
  for (bool host : {true, false}) {
    byHost = host;
    Reset();
    host::InjectNoSpaceAfter(100000);
    EXPECT_EQ(Move(), dos::DiskWriteError);
    EXPECT_EQ(disk.Read("src.txt"), contents);
    EXPECT_EQ(HostNames(), std::vector<std::string>{"src.txt"});
  }
}

// Another program makes dst.txt just before one of the move's host calls, each in
// turn, on a file system that cannot refuse a rename over an entry by itself
// (RENAME_NOREPLACE refused with EINVAL, forced): its file is never replaced, and
// the moved file is never lost either.
TEST_F(DosMoveFaults, AFileMadeUnderTheTargetsNameMeanwhileIsNeverReplaced) {
  // The move between two file systems, and the rename within one (no EXDEV).
  for (bool across : {true, false}) {
    for (bool withName : {false, true}) {
      named = withName;
      auto arm = [&] {
        Reset();
        if (!across) host::ClearFaults();
        if (named) host::InjectFault(Call::Open, UnnamedCopyOpen, EOPNOTSUPP);
        host::InjectFault(Call::Rename, across ? 2 : 1, EINVAL);
      };
      arm();
      host::StartCounting();
      ASSERT_EQ(Move(), dos::NoError);
      std::vector<std::int64_t> counts;
      for (Call call : SteppedCalls) counts.push_back(host::CallCount(call));
      for (std::size_t kind = 0; kind < std::size(SteppedCalls); ++kind) {
        for (std::int64_t n = 1; n <= counts[kind]; ++n) {
          SCOPED_TRACE("across " + std::to_string(across) + " named " + std::to_string(named) + " call " +
                       std::to_string(kind) + " use " + std::to_string(n));
          arm();
          bool made = false;
          std::string path = disk.Join("dst.txt");
          host::InjectAction(SteppedCalls[kind], static_cast<int>(n), [&made, path] {
            int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            made = fd >= 0 && write(fd, "theirs", 6) == 6;
            if (fd >= 0) close(fd);
          });
          dos::Error error = Move();
          host::ClearFaults();
          bool moved = !disk.Exists("src.txt");
          if (made) {
            EXPECT_EQ(disk.Read("dst.txt"), "theirs");
            EXPECT_FALSE(moved);
          }
          EXPECT_EQ(moved ? disk.Read("dst.txt") : disk.Read("src.txt"), contents);
          EXPECT_EQ(error == dos::NoError, moved);
        }
      }
    }
  }
}

// Another program saves a new version under the source's name (written aside and
// renamed over it, as editors save) at any step of a move between two file systems:
// the new version is never erased, and the file moved is the whole old one or the
// whole new one. The one moment left out is the instant between the last look at
// the source and its erase, which no call of the host closes (rm has it too).
TEST_F(DosMoveFaults, ANewVersionSavedUnderTheSourcesNameAtAnyStepIsNeverErased) {
  std::vector<std::int64_t> counts = CountSteps();
  const std::string source = disk.Join("src.txt");
  for (std::size_t kind = 0; kind < std::size(SteppedCalls); ++kind) {
    if (SteppedCalls[kind] == Call::Unlink) continue;
    for (std::int64_t n = FirstUse(SteppedCalls[kind]); n <= counts[kind]; ++n) {
      SCOPED_TRACE("call " + std::to_string(kind) + " use " + std::to_string(n));
      Reset();
      host::InjectAction(SteppedCalls[kind], static_cast<int>(n), [source] {
        std::ofstream(source + ".new") << "a new version";
        std::filesystem::rename(source + ".new", source);
      });
      EXPECT_EQ(Move(), dos::NoError);
      host::ClearFaults();
      bool newMoved = disk.Read("dst.txt") == "a new version";
      EXPECT_TRUE(newMoved || disk.Read("dst.txt") == contents);
      if (!newMoved) {
        EXPECT_EQ(disk.Read("src.txt"), "a new version");
      }
    }
  }
}

// Another program erases the source just before the move does, once the copy is
// whole: the copy is then all that is left of the file, and it stays.
TEST_F(DosMoveFaults, ASourceErasedMeanwhileLeavesTheWholeCopy) {
  const std::string source = disk.Join("src.txt");
  host::InjectAction(Call::Unlink, 1, [source] { std::filesystem::remove(source); });
  EXPECT_EQ(Move(), dos::NoError);
  host::ClearFaults();
  EXPECT_EQ(disk.Read("dst.txt"), contents);
  EXPECT_FALSE(disk.Exists("src.txt"));
}

TEST_F(DosMoveFaults, AStoredAttributeTheTargetRefusesFailsTheMove) {
  TEST_NEEDS(setxattr(disk.Join("src.txt").c_str(), "user.DOSATTRIB", "0x24", 4, 0) == 0)
      << "extended attributes in the temporary folder";
  host::InjectFault(Call::SetXattr, 1, EIO);
  EXPECT_EQ(Move(), dos::GeneralFailure);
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
  ForEachStep([&](Call call, int n) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      host::InjectKill(call, n);
      (void)Move();  // never returns: the kill comes first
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
    // A copy without a name goes with the process; a named one may stay.
    if (!named) {
      for (const std::string& name : HostNames()) {
        EXPECT_TRUE(name == "src.txt" || name == "dst.txt") << name << " is left";
      }
    }
  });
}

}  // namespace
