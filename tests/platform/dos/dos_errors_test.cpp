// Host errors as MS-DOS codes: the table, and the codes the services give for a
// real symbolic-link loop and for injected host failures.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <type_traits>

#include "dos_fixture.h"
#include "platform/dos/dos_errors.h"
#include "platform/host/fault_injection.h"

namespace {

using dos::HostCall;

// An errno value or any other number is no MS-DOS code, nor a code a number.
static_assert(!std::is_convertible_v<int, dos::Error>);
static_assert(!std::is_convertible_v<dos::Error, int>);

TEST(DosErrors, HostErrorsBecomeTheCodesOfTheFailingCall) {
  struct Case {
    int err;
    HostCall call;
    dos::Error code;
  } cases[] = {
      {EIO, HostCall::ReadData, dos::ReadFault},
      {EIO, HostCall::WriteData, dos::WriteFault},
      {EIO, HostCall::OpenEntry, dos::GeneralFailure},
      {EIO, HostCall::WalkPath, dos::GeneralFailure},
      {EIO, HostCall::Other, dos::GeneralFailure},
      // A full disk, out of blocks or of inodes, or a quota used up.
      {ENOSPC, HostCall::Other, dos::DiskWriteError},
      {ENOSPC, HostCall::WalkPath, dos::DiskWriteError},
      {ENOSPC, HostCall::WriteData, dos::DiskWriteError},
      {EDQUOT, HostCall::Other, dos::DiskWriteError},
      {EDQUOT, HostCall::OpenEntry, dos::DiskWriteError},
      {ELOOP, HostCall::OpenEntry, dos::PathNotFound},
      {ELOOP, HostCall::WalkPath, dos::PathNotFound},
      {ENOENT, HostCall::OpenEntry, dos::FileNotFound},
      {ENOENT, HostCall::WalkPath, dos::PathNotFound},
      {ENOTDIR, HostCall::OpenEntry, dos::PathNotFound},
      {EROFS, HostCall::Other, dos::WriteProtected},
      {ENOMEDIUM, HostCall::OpenEntry, dos::DriveNotReady},
      {EMFILE, HostCall::OpenEntry, dos::TooManyOpenFiles},
      {EACCES, HostCall::Other, dos::AccessDenied},
      {EBADF, HostCall::ReadData, dos::InvalidHandle},
      // A drive that stops answering, whatever the call: a FUSE daemon gone (and a
      // call it was serving then), a network handle gone stale.
      {ENOTCONN, HostCall::ReadData, dos::DriveNotReady},
      {ENOTCONN, HostCall::WalkPath, dos::DriveNotReady},
      {ECONNABORTED, HostCall::WriteData, dos::DriveNotReady},
      {ESTALE, HostCall::OpenEntry, dos::DriveNotReady},
      {ESTALE, HostCall::Other, dos::DriveNotReady},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::DosErrorFromErrno(c.err, c.call), c.code)
        << "errno " << c.err << " call " << static_cast<int>(c.call);
  }
}

using DosHostErrors = DosDrive;

TEST_F(DosHostErrors, ALoopOfSymbolicLinksIsAPathNotFound) {
  ASSERT_EQ(symlink("loop2", disk.Join("loop1").c_str()), 0);
  ASSERT_EQ(symlink("loop1", disk.Join("loop2").c_str()), 0);
  dos::Handle h = 0;
  // The loop is an entry that is no regular file, and those refuse to open.
  EXPECT_EQ(dos::Open("C:\\LOOP1", dos::OpenForReading, h), dos::AccessDenied);
  EXPECT_EQ(dos::Open("C:\\LOOP1\\X.TXT", dos::OpenForReading, h), dos::PathNotFound);
  EXPECT_EQ(dos::ChangeDirectory("C:\\LOOP1"), dos::PathNotFound);
  EXPECT_EQ(dos::MakeDirectory("C:\\LOOP1\\NEW"), dos::PathNotFound);
  // The loop itself goes as a file: only the link is removed.
  EXPECT_EQ(dos::Delete("C:\\LOOP1"), dos::NoError);
  struct stat st;
  EXPECT_NE(lstat(disk.Join("loop1").c_str(), &st), 0);
  EXPECT_EQ(lstat(disk.Join("loop2").c_str(), &st), 0);
}

TEST_F(DosHostErrors, AnIoErrorOfTheDiskIsAReadOrWriteFault) {
  disk.MakeFile("f.txt", "data");
  dos::Handle h = 0;
  ASSERT_EQ(dos::Open("C:\\F.TXT", dos::OpenForBoth, h), dos::NoError);
  char buffer[8];
  std::uint32_t done = 0;
  host::InjectFault(host::Call::Read, 1, EIO);
  EXPECT_EQ(dos::Read(h, buffer, sizeof buffer, done), dos::ReadFault);
  host::InjectFault(host::Call::Write, 1, EIO);
  EXPECT_EQ(dos::Write(h, "x", 1, done), dos::WriteFault);
  host::InjectFault(host::Call::Write, 1, ENOSPC);
  EXPECT_EQ(dos::Write(h, "x", 1, done), dos::NoError) << "a full disk is a short count";
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(dos::Close(h), dos::NoError);
  EXPECT_EQ(disk.Read("f.txt"), "data");
}

// An I/O error is a fault of the disk while the drive still answers, and "drive
// not ready" once it does not (its server or daemon gone): the figures of its file
// system, which reach the server, cannot be had.
TEST_F(DosHostErrors, AnIoErrorOfADriveThatNoLongerAnswersIsNotReady) {
  disk.MakeFile("f.txt", "data");
  dos::Handle h = 0;
  ASSERT_EQ(dos::Open("C:\\F.TXT", dos::OpenForBoth, h), dos::NoError);
  char buffer[8];
  std::uint32_t done = 0;
  for (bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "the drive answers" : "the drive is gone");
    host::InjectFault(host::Call::Read, 1, EIO);
    if (!answers) host::InjectFault(host::Call::FreeSpace, 1, EIO);
    EXPECT_EQ(dos::Read(h, buffer, sizeof buffer, done), answers ? dos::ReadFault : dos::DriveNotReady);
    host::ClearFaults();
    host::InjectFault(host::Call::Write, 1, EIO);
    if (!answers) host::InjectFault(host::Call::ListDirectory, 1, ENOTCONN);
    EXPECT_EQ(dos::Write(h, "x", 1, done), answers ? dos::WriteFault : dos::DriveNotReady);
    host::ClearFaults();
    // A search that can no longer look at the entries it listed says so rather
    // than leave them out.
    host::StartCounting();
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst("C:\\*.*", dos::AnyFile, rec), dos::NoError);
    int stats = static_cast<int>(host::CallCount(host::Call::Stat));
    host::ClearFaults();
    host::InjectFault(host::Call::Stat, stats, EIO);
    if (!answers) host::InjectFault(host::Call::FreeSpace, 1, EIO);
    EXPECT_EQ(dos::FindFirst("C:\\*.*", dos::AnyFile, rec), answers ? dos::GeneralFailure : dos::DriveNotReady);
    host::ClearFaults();
  }
  EXPECT_EQ(dos::Close(h), dos::NoError);
}

TEST_F(DosHostErrors, AnIoErrorReadingADirectoryNeverGivesAPartOfIt) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) disk.MakeFile(name);
  const std::vector<std::string> all = {"A.TXT", "B.TXT", "C.TXT"};
  host::StartCounting();
  ASSERT_EQ(Names("C:\\*.*"), all);
  std::int64_t uses = host::CallCount(host::Call::ListDirectory);
  ASSERT_GE(uses, 3);
  for (std::int64_t n = 1; n <= uses; ++n) {
    host::ClearFaults();
    host::InjectFault(host::Call::ListDirectory, static_cast<int>(n), EIO);
    dos::SearchRec rec;
    dos::Error error = dos::FindFirst("C:\\*.*", dos::AnyFile, rec);
    // The probe of the drive finds it not ready; a failed listing is a general
    // failure; a failed close of a directory that was read whole loses nothing.
    if (error == dos::NoError) {
      std::vector<std::string> names;
      for (dos::Error more = dos::NoError; !more; more = dos::FindNext(rec)) names.emplace_back(rec.name);
      EXPECT_EQ(names, all) << n;
    } else {
      EXPECT_TRUE(error == dos::DriveNotReady || error == dos::GeneralFailure) << n << ": " << error.Number();
    }
  }
}

}  // namespace
