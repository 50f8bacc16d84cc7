// The fault-injection hook on each MS-DOS service: the DOS code a failed host
// call gives, and what is left on disk.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_fixture.h"
#include "platform/host/fault_injection.h"
#include "platform/host/host_calls.h"

namespace {

using host::Call;
using Faults = DosDrive;

using dos::GeneralFailure, dos::ReadFault, dos::WriteFault;

// Fatal ASSERT_ checks need a void function, so a failed create is only recorded here, and the
// test runs on with whatever h then holds.
dos::Handle CreateOrFail(const char* path) {
  dos::Handle h = 0;
  EXPECT_EQ(dos::Create(path, 0, h), dos::NoError) << path;
  return h;
}

TEST_F(Faults, TheHookFailsTheNthUseOnlyAndCounts) {
  // No file "none" exists, so the host's own answer is ENOENT and the injected EIO can be told
  // from it.
  host::InjectFault(Call::Unlink, 2, EIO);
  EXPECT_EQ(host::Unlink(disk.Join("none").c_str()), -1);
  EXPECT_EQ(errno, ENOENT) << "the first use is the host's own";
  EXPECT_EQ(host::Unlink(disk.Join("none").c_str()), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(host::Unlink(disk.Join("none").c_str()), -1);
  EXPECT_EQ(errno, ENOENT) << "a fault strikes once";
  // The faulted use counts too: one failed by the hook and two that reached the host make 3.
  EXPECT_EQ(host::CallCount(Call::Unlink), 3);
  EXPECT_EQ(host::CallCount(Call::Rmdir), 0);
  host::ClearFaults();
  EXPECT_EQ(host::CallCount(Call::Unlink), 0);
}

TEST_F(Faults, AFullDiskStopsAWriteShortAndKeepsWhatFitted) {
  dos::Handle h = CreateOrFail("C:\\FULL.TXT");
  // Armed after the create. The room is shared by the writes that follow: "hello" uses up all 5
  // bytes, so "more" finds none left.
  host::InjectNoSpaceAfter(5);
  std::uint32_t done = 0;
  EXPECT_EQ(dos::Write(h, "hello world", 11, done), dos::NoError);
  EXPECT_EQ(done, 5u) << "MS-DOS tells of a full disk by a short count";
  // Even a write that stores nothing gives NoError, so a caller must compare done with the length
  // it asked for.
  EXPECT_EQ(dos::Write(h, "more", 4, done), dos::NoError);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(dos::Close(h), dos::NoError);
  EXPECT_EQ(disk.Read("full.txt"), "hello");
}

TEST_F(Faults, AShortWriteWithoutErrorIsCarriedOn) {
  dos::Handle h = CreateOrFail("C:\\SHORT.TXT");
  // The first host write takes 3 of the 11 bytes, so dos::Write must call again for the other 8,
  // which makes the two calls counted below.
  host::InjectShortWrite(1, 3);
  std::uint32_t done = 0;
  EXPECT_EQ(dos::Write(h, "hello world", 11, done), dos::NoError);
  EXPECT_EQ(done, 11u);
  EXPECT_EQ(host::CallCount(Call::Write), 2);
  EXPECT_EQ(dos::Close(h), dos::NoError);
  EXPECT_EQ(disk.Read("short.txt"), "hello world");
}

// The code depends on the call as well as on errno: EIO is a WriteFault from a write or a close, a
// ReadFault from a read and a GeneralFailure from a seek.
TEST_F(Faults, HandleServicesReportTheFailedCall) {
  disk.MakeFile("data.txt", "contents");
  struct Case {
    Call call;
    int err;
    dos::Error code;
  } cases[] = {
      {Call::Write, EIO, WriteFault},    {Call::Read, EIO, ReadFault},
      {Call::Close, EIO, WriteFault},    {Call::Utimes, EPERM, dos::AccessDenied},
      {Call::Seek, EIO, GeneralFailure}, {Call::Open, EMFILE, dos::TooManyOpenFiles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    dos::Handle h = 0;
    // Armed before the open, so for the other calls this also needs dos::Open not to use them: it
    // would spend the fault before the service under test.
    host::InjectFault(c.call, 1, c.err);
    dos::Error error = dos::Open("C:\\DATA.TXT", dos::OpenForBoth, h);
    // Here the open itself fails, so there is no handle to try a service on or to close.
    if (c.call == Call::Open) {
      EXPECT_EQ(error, c.code);
      host::ClearFaults();
      continue;
    }
    ASSERT_EQ(error, dos::NoError);
    char buffer[16];
    // Starts at 99 so that the 0 expected after a failed read or write must have been set by the
    // service.
    std::uint32_t done = 99;
    std::int64_t position = 0;
    switch (c.call) {
      case Call::Write: error = dos::Write(h, "XY", 2, done); break;
      case Call::Read: error = dos::Read(h, buffer, sizeof buffer, done); break;
      case Call::Close: error = dos::Close(h); break;
      case Call::Utimes: error = dos::SetFileTime(h, 0x21000000u); break;
      default: error = dos::Seek(h, 0, dos::SeekFromEnd, position); break;
    }
    EXPECT_EQ(error, c.code);
    if (c.call == Call::Write || c.call == Call::Read) {
      EXPECT_EQ(done, 0u);
    }
    // A failed close still gives the handle back.
    EXPECT_EQ(dos::Close(h), c.call == Call::Close ? dos::InvalidHandle : dos::NoError);
    EXPECT_EQ(disk.Read("data.txt"), "contents");
    host::ClearFaults();
  }
}

// The file and folder are made once for all rounds, and every round checks all the names, not just
// the one its own service was given.
TEST_F(Faults, PathServicesLeaveTheDiskAsItWas) {
  disk.MakeFile("keep.txt", "kept");
  disk.MakeFolder("dir");
  struct Case {
    Call call;
    int err;
    dos::Error code;
  } cases[] = {
      {Call::Unlink, EIO, GeneralFailure}, {Call::Unlink, EPERM, dos::AccessDenied},
      {Call::Rmdir, EIO, GeneralFailure},  {Call::Mkdir, ENOSPC, dos::DiskWriteError},
      {Call::Rename, EIO, GeneralFailure}, {Call::Rename, EACCES, dos::AccessDenied},
      {Call::Chmod, EPERM, dos::AccessDenied}, {Call::Open, EIO, GeneralFailure},
      {Call::Open, ENOSPC, dos::DiskWriteError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    host::InjectFault(c.call, 1, c.err);
    dos::Handle h = 0;
    dos::Error error = dos::NoError;
    switch (c.call) {
      case Call::Unlink: error = dos::Delete("C:\\KEEP.TXT"); break;
      case Call::Rmdir: error = dos::RemoveDirectory("C:\\DIR"); break;
      case Call::Mkdir: error = dos::MakeDirectory("C:\\NEWDIR"); break;
      // Only EXDEV turns a rename into a copy; EIO and EACCES must fail at once, with no other.txt
      // made.
      case Call::Rename: error = dos::Rename("C:\\KEEP.TXT", "C:\\OTHER.TXT"); break;
      case Call::Chmod: error = dos::SetAttributes("C:\\KEEP.TXT", dos::ReadOnly); break;
      default: error = dos::Create("C:\\NEW.TXT", 0, h); break;
    }
    EXPECT_EQ(error, c.code);
    EXPECT_EQ(disk.Read("keep.txt"), "kept");
    EXPECT_TRUE(disk.Exists("dir"));
    EXPECT_FALSE(disk.Exists("newdir"));
    EXPECT_FALSE(disk.Exists("other.txt"));
    EXPECT_FALSE(disk.Exists("new.txt"));
    EXPECT_EQ(Entry("C:\\KEEP.TXT").attr & dos::ReadOnly, 0);
    // Ends the round, so that a fault its service never reached cannot strike in the next one.
    host::ClearFaults();
  }
}

TEST_F(Faults, AttributeChangesAndQueriesReportTheFailedCall) {
  disk.MakeFile("f.txt", "data");
  std::uint8_t attr = 0;
  host::InjectFault(Call::SetXattr, 1, EIO);
  EXPECT_EQ(dos::SetAttributes("C:\\F.TXT", dos::Hidden | dos::Archive), GeneralFailure);
  // Hidden was asked for as well, but the file still shows the plain Archive it has with nothing
  // stored.
  EXPECT_EQ(Entry("C:\\F.TXT").attr, dos::Archive) << "nothing was stored";
  host::InjectFault(Call::SetXattr, 1, ENOTSUP);
  EXPECT_EQ(dos::SetAttributes("C:\\F.TXT", dos::Hidden), dos::NoError)
      << "a file system that cannot store the bits is no failure";
  host::InjectFault(Call::Stat, 1, EIO);
  EXPECT_EQ(dos::GetAttributes("C:\\F.TXT", attr), GeneralFailure);
  host::InjectFault(Call::FreeSpace, 1, EIO);
  // A free count of -1 tells a failed query from a full disk, which would give 0. The fault is
  // then spent, so the next query succeeds.
  EXPECT_EQ(dos::GetDiskSpace(3).free, -1);
  EXPECT_GT(dos::GetDiskSpace(3).total, 0) << "only the failed query";
  dos::Handle h = 0;
  ASSERT_EQ(dos::Open("C:\\F.TXT", dos::OpenForReading, h), dos::NoError);
  std::uint32_t packed = 0;
  // Armed after the open, which might otherwise spend it. Stat has already failed once above, so
  // the 1 counts from this arming, not from the start of the test.
  host::InjectFault(Call::Stat, 1, EIO);
  EXPECT_EQ(dos::GetFileTime(h, packed), GeneralFailure);
  EXPECT_EQ(dos::Close(h), dos::NoError);
  EXPECT_EQ(disk.Read("f.txt"), "data");
}

TEST_F(Faults, AKillStopsTheProcessBeforeTheCallActs) {
  disk.MakeFile("victim.txt", "still here");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Armed in the child only, so the kill cannot reach the test process.
    host::InjectKill(Call::Unlink, 1);
    (void)dos::Delete("C:\\VICTIM.TXT");  // never returns: the kill comes first
    // Reached only if the kill did not come. _exit skips the exit handlers and buffered output
    // copied from the parent, and the normal exit fails the WIFSIGNALED check.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Fatal, because WTERMSIG means something only for a child ended by a signal.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(disk.Read("victim.txt"), "still here");
}

}  // namespace
