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
      {ENOSPC, HostCall::Other, dos::AccessDenied},  // a full directory, as MS-DOS has it
      {ENOSPC, HostCall::WalkPath, dos::AccessDenied},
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
