// Handles: open, create, create new, read, write, seek, close, file times.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos_fixture.h"
#include "platform/dos/dos_errors.h"
#include "support/child_checks.h"

namespace {

using DosFiles = DosDrive;

// Reads in pieces of 7 bytes until a call gives a count of 0, the end of the file. "world" takes
// two calls, one of 5 bytes and one of 0. An error also ends the loop, so a failed read shows up
// only as missing text in the caller's comparison.
std::string ReadAll(dos::Handle h) {
  std::string text;
  char buffer[7];
  std::uint32_t done = 0;
  while (!dos::Read(h, buffer, sizeof buffer, done) && done > 0) text.append(buffer, done);
  return text;
}

TEST_F(DosFiles, OpenFailuresHaveMsDosCodes) {
  disk.MakeFolder("dir");
  dos::Handle h;
  EXPECT_EQ(dos::Open("C:\\NONE.TXT", dos::OpenForReading, h), dos::FileNotFound);
  EXPECT_EQ(dos::Open("C:\\NODIR\\NONE.TXT", dos::OpenForReading, h), dos::PathNotFound);
  EXPECT_EQ(dos::Open("C:\\DIR", dos::OpenForReading, h), dos::AccessDenied);
  EXPECT_EQ(dos::Open("C:\\", dos::OpenForReading, h), dos::AccessDenied);
  // The path names a directory, which by itself gives AccessDenied, as above. Getting
  // InvalidAccessCode instead shows that a bad mode is reported ahead of what the path leads to.
  EXPECT_EQ(dos::Open("C:\\DIR", 3, h), dos::InvalidAccessCode);
  EXPECT_EQ(dos::Close(h), dos::InvalidHandle);
  EXPECT_EQ(dos::Close(4), dos::InvalidHandle);
}

TEST_F(DosFiles, ReadWriteSeekRoundTrip) {
  dos::Handle h;
  ASSERT_EQ(dos::Create("C:\\NEW.TXT", 0, h), dos::NoError);
  // MS-DOS keeps handles 0 to 4 for the standard devices, so a file's handle starts at 5.
  EXPECT_GE(h, 5);
  std::uint32_t done;
  ASSERT_EQ(dos::Write(h, "hello world", 11, done), dos::NoError);
  EXPECT_EQ(done, 11u);
  std::int64_t position;
  // The file is 11 bytes long, so 5 back from its end is 11 - 5 = 6, the "w" of "world".
  ASSERT_EQ(dos::Seek(h, -5, dos::SeekFromEnd, position), dos::NoError);
  EXPECT_EQ(position, 6);
  EXPECT_EQ(ReadAll(h), "world");
  // Position 5 lies just behind "hello". The write of no bytes makes that the new length, so 11
  // bytes become 5, which the host file shows after the close.
  ASSERT_EQ(dos::Seek(h, 5, dos::SeekFromStart, position), dos::NoError);
  ASSERT_EQ(dos::Write(h, "", 0, done), dos::NoError) << "writing nothing ends the file here";
  EXPECT_EQ(dos::Seek(h, 0, 7, position), dos::InvalidFunction);
  ASSERT_EQ(dos::Close(h), dos::NoError);
  EXPECT_EQ(disk.Read("new.txt"), "hello");
  EXPECT_EQ(dos::Close(h), dos::InvalidHandle);
}

// Root passes the host's permission checks, so for root these refusals hold only if the services
// look at the write bits of the file themselves. The mode 2 open succeeds, and the refusal moves
// to the write.
TEST_F(DosFiles, ModeTwoOnAReadOnlyFileOpensForReading) {
  disk.MakeFile("ro.txt", "keep");
  ASSERT_EQ(chmod(disk.Join("ro.txt").c_str(), 0444), 0);
  dos::Handle h;
  EXPECT_EQ(dos::Open("C:\\RO.TXT", dos::OpenForWriting, h), dos::AccessDenied);
  ASSERT_EQ(dos::Open("C:\\RO.TXT", dos::OpenForBoth, h), dos::NoError);
  EXPECT_EQ(ReadAll(h), "keep");
  // Starts at 99 so that the 0 checked below must have been stored by the refused write.
  std::uint32_t done = 99;
  EXPECT_EQ(dos::Write(h, "x", 1, done), dos::AccessDenied);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(dos::Close(h), dos::NoError);
  EXPECT_EQ(disk.Read("ro.txt"), "keep");
}

// Sets or clears the immutable flag of `path`; false when the host does not allow it.
bool SetImmutable(const std::string& path, bool on) { return SetInodeFlags(path, FS_IMMUTABLE_FL, on); }

// Starts `program` (a copy of sleep) in a child and returns once it runs: the
// child's end of a pipe closes on exec.
pid_t StartRunning(const std::string& program) {
  // Nothing is ever written to this pipe; its end of file is the signal. A failed exec gives the
  // same signal through _exit, so a returned child is not proof of a running program, and the
  // caller has to probe for that. A failed pipe2 or fork gives -1.
  int started[2];
  if (pipe2(started, O_CLOEXEC) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    execl(program.c_str(), "running", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent's own copy of the write end must go first, or the read below would never see the
  // end of file.
  close(started[1]);
  char ignored;
  while (read(started[0], &ignored, 1) < 0 && errno == EINTR) {
  }
  close(started[0]);
  return child;
}

// Files whose write bit is set but that still cannot be written: a program that
// is running, an immutable file. Mode 2 reads them all the same. Each case is
// checked where the host makes it, and the test needs both.
TEST_F(DosFiles, ModeTwoReadsFilesTheHostWillNotWrite) {
  std::string program = disk.Join("running");
  ASSERT_EQ(system(("cp /bin/sleep '" + program + "'").c_str()), 0);
  pid_t child = StartRunning(program);
  ASSERT_GT(child, 0);
  // Asks the host directly whether it refuses to write a running program. Only ETXTBSY counts, so
  // any other outcome leaves this case out of the loop below.
  int fd = open(program.c_str(), O_WRONLY | O_CLOEXEC);
  bool busy = fd < 0 && errno == ETXTBSY;
  if (fd >= 0) close(fd);
  disk.MakeFile("fixed.txt", "fixed");
  bool immutable = SetImmutable(disk.Join("fixed.txt"), true);
  std::vector<std::string> names;
  if (busy) names.push_back("C:\\RUNNING");
  if (immutable) names.push_back("C:\\FIXED.TXT");
  for (const std::string& name : names) {
    dos::Handle h;
    if (dos::Open(name, dos::OpenForBoth, h)) {
      // Records the failure and goes on, since a fatal assertion would return from the test with
      // the child still running and the immutable flag still set.
      ADD_FAILURE() << name << " does not open with mode 2";
      continue;
    }
    char buffer[4];
    std::uint32_t done = 0;
    EXPECT_EQ(dos::Read(h, buffer, sizeof buffer, done), dos::NoError) << name;
    // Both files hold at least 4 bytes ("fixed" has 5), so the buffer is filled.
    EXPECT_EQ(done, 4u) << name;
    EXPECT_EQ(dos::Write(h, "x", 1, done), dos::AccessDenied) << name;
    EXPECT_EQ(dos::Close(h), dos::NoError) << name;
    EXPECT_EQ(dos::Open(name, dos::OpenForWriting, h), dos::AccessDenied) << name;
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // The flag has to be cleared here because the host lets nobody delete an immutable file, and the
  // test's folder could not be emptied.
  if (immutable) {
    EXPECT_TRUE(SetImmutable(disk.Join("fixed.txt"), false));
    EXPECT_EQ(disk.Read("fixed.txt"), "fixed");
  }
  // Comes last so that the cases the host did make are checked, and the child and the flag are
  // cleaned up, whatever is missing.
  TEST_NEEDS(busy && immutable) << "a running program the host refuses to write (" << busy
                                 << ") and the immutable flag (" << immutable << ", needs root)";
}

TEST_F(DosFiles, AHandleRefusesWhatItsAccessModeDoesNotAllow) {
  disk.MakeFile("f.txt", "keep");
  dos::Handle h;
  std::uint32_t done = 99;
  char buffer[4];
  ASSERT_EQ(dos::Open("C:\\F.TXT", dos::OpenForReading, h), dos::NoError);
  EXPECT_EQ(dos::Write(h, "x", 1, done), dos::AccessDenied);
  EXPECT_EQ(done, 0u);
  // On a writable handle a write of no bytes ends the file at the current position. Here that is
  // 0, so letting it through would empty the file.
  EXPECT_EQ(dos::Write(h, "", 0, done), dos::AccessDenied) << "nor may it cut the file";
  EXPECT_EQ(dos::Close(h), dos::NoError);
  ASSERT_EQ(dos::Open("C:\\F.TXT", dos::OpenForWriting, h), dos::NoError);
  EXPECT_EQ(dos::Read(h, buffer, sizeof buffer, done), dos::AccessDenied);
  EXPECT_EQ(dos::Close(h), dos::NoError);
  EXPECT_EQ(disk.Read("f.txt"), "keep");
}

TEST_F(DosFiles, AFifoIsRefusedWithoutBlocking) {
  // Nobody writes to the fifo or reads from it: an open that waits for a peer
  // would wait for good, and the child is killed at the deadline.
  ASSERT_EQ(mkfifo(disk.Join("pipe").c_str(), 0666), 0);
  ExpectInChild([] {
    dos::Handle h;
    // Opening a fifo for reading or for writing alone waits for the other side. Linux opens one
    // for both at once, so that mode must be refused for the kind of file and not for a missing
    // peer.
    for (std::uint8_t mode : {dos::OpenForReading, dos::OpenForWriting, dos::OpenForBoth}) {
      EXPECT_EQ(dos::Open("C:\\PIPE", mode, h), dos::AccessDenied) << int(mode);
    }
    EXPECT_EQ(dos::Create("C:\\PIPE", 0, h), dos::AccessDenied);
  });
}

TEST_F(DosFiles, CreateNewNeverTouchesAnExistingFile) {
  disk.MakeFile("here.txt", "precious");
  disk.MakeFolder("dir");
  dos::Handle h;
  EXPECT_EQ(dos::CreateNew("C:\\HERE.TXT", 0, h), dos::FileExistsError);
  // A directory takes the name just as a file does. Create answers AccessDenied for the same
  // directory.
  EXPECT_EQ(dos::CreateNew("C:\\DIR", 0, h), dos::FileExistsError);
  EXPECT_EQ(disk.Read("here.txt"), "precious");
  ASSERT_EQ(dos::CreateNew("C:\\FRESH.TMP", 0, h), dos::NoError);
  EXPECT_EQ(dos::Close(h), dos::NoError);
  EXPECT_TRUE(disk.Exists("fresh.tmp"));
}

TEST_F(DosFiles, CreateTruncatesButRefusesReadOnlyFilesAndDirectories) {
  disk.MakeFile("old.txt", "old contents");
  disk.MakeFile("ro.txt", "ro");
  ASSERT_EQ(chmod(disk.Join("ro.txt").c_str(), 0444), 0);
  disk.MakeFolder("dir");
  dos::Handle h;
  ASSERT_EQ(dos::Create("C:\\OLD.TXT", 0, h), dos::NoError);
  EXPECT_EQ(dos::Close(h), dos::NoError);
  EXPECT_EQ(disk.Read("old.txt"), "");
  EXPECT_EQ(dos::Create("C:\\RO.TXT", 0, h), dos::AccessDenied);
  EXPECT_EQ(disk.Read("ro.txt"), "ro");
  EXPECT_EQ(dos::Create("C:\\DIR", 0, h), dos::AccessDenied);
  EXPECT_EQ(dos::Create("C:\\NODIR\\X", 0, h), dos::PathNotFound);
}

// The attribute binds later opens, not the handle that made the file: the write through it
// succeeds, while opening for writing after the close is refused. Archive is set although the
// caller did not ask for it.
TEST_F(DosFiles, CreateWithTheReadOnlyAttributeStillWritesThroughItsHandle) {
  dos::Handle h;
  ASSERT_EQ(dos::Create("C:\\LOCKED.TXT", dos::ReadOnly | dos::Hidden, h), dos::NoError);
  std::uint32_t done;
  EXPECT_EQ(dos::Write(h, "data", 4, done), dos::NoError);
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(dos::Close(h), dos::NoError);
  std::uint8_t attr;
  ASSERT_EQ(dos::GetAttributes("C:\\LOCKED.TXT", attr), dos::NoError);
  EXPECT_EQ(attr, dos::ReadOnly | dos::Hidden | dos::Archive);
  EXPECT_EQ(dos::Open("C:\\LOCKED.TXT", dos::OpenForWriting, h), dos::AccessDenied);
}

TEST_F(DosFiles, ACopyKeepsTheHostNameOfItsOpenSource) {
  disk.MakeFile("src/long file name.txt", "payload");
  disk.MakeFolder("dst");
  std::string alias = Entry("C:\\SRC\\*.*", 0).name;
  dos::Handle in, out;
  ASSERT_EQ(dos::Open("C:\\SRC\\" + alias, dos::OpenForBoth, in), dos::NoError);
  // The source must still be open at this point. The DOS name alone does not tell the long host
  // name, and the end of the test shows the same call giving another host name after the close.
  ASSERT_EQ(dos::Create("C:\\DST\\" + alias, 0, out), dos::NoError);
  std::uint32_t done;
  char buffer[16];
  ASSERT_EQ(dos::Read(in, buffer, sizeof buffer, done), dos::NoError);
  ASSERT_EQ(dos::Write(out, buffer, done, done), dos::NoError);
  EXPECT_EQ(dos::Close(in), dos::NoError);
  EXPECT_EQ(dos::Close(out), dos::NoError);
  EXPECT_EQ(disk.Read("dst/long file name.txt"), "payload");
  EXPECT_EQ(Names("C:\\DST\\*.*", 0), std::vector<std::string>{alias});
  // Once the source is closed, the same DOS name makes a plain lower-case file.
  ASSERT_EQ(dos::Create("C:\\" + alias, 0, out), dos::NoError);
  EXPECT_EQ(dos::Close(out), dos::NoError);
  std::string lower = alias;
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(disk.Exists(lower));
}

// Drives may overlap on the host (by default C: is HOME and Z: is /), so a copy
// onto "another" drive can name its own source.
TEST_F(DosFiles, CreateNeverTruncatesAFileThatIsOpen) {
  disk.MakeFile("sub/f.txt", "precious");
  // D: is the folder that C: shows as SUB, so the two paths below differ while the host file is
  // one. A check that compared DOS paths would miss this and empty the source.
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path() + ";D=" + disk.Join("sub"), disk.Path()));
  dos::Handle in, out;
  ASSERT_EQ(dos::Open("C:\\SUB\\F.TXT", dos::OpenForReading, in), dos::NoError);
  EXPECT_EQ(dos::Create("D:\\F.TXT", 0, out), dos::AccessDenied);
  EXPECT_EQ(disk.Read("sub/f.txt"), "precious");
  ASSERT_EQ(dos::Close(in), dos::NoError);
  ASSERT_EQ(dos::Create("D:\\F.TXT", 0, out), dos::NoError) << "once closed it may be replaced";
  EXPECT_EQ(dos::Close(out), dos::NoError);
  EXPECT_EQ(disk.Read("sub/f.txt"), "");
}

TEST_F(DosFiles, SixtyFourFilesAtMost) {
  disk.MakeFile("f", "x");
  std::vector<dos::Handle> handles;
  // Opening one file again and again still uses up a handle each time, so a single file is enough
  // to reach the limit.
  for (int i = 0; i < dos::MaxOpenFiles; ++i) {
    dos::Handle h;
    ASSERT_EQ(dos::Open("C:\\F", dos::OpenForReading, h), dos::NoError) << i;
    handles.push_back(h);
  }
  dos::Handle extra;
  EXPECT_EQ(dos::Open("C:\\F", dos::OpenForReading, extra), dos::TooManyOpenFiles);
  // The limit has to be noticed before the host file is made, or a refused call would leave an
  // empty file behind.
  EXPECT_EQ(dos::CreateNew("C:\\G", 0, extra), dos::TooManyOpenFiles);
  EXPECT_FALSE(disk.Exists("g")) << "nothing is created without a handle for it";
  for (dos::Handle h : handles) EXPECT_EQ(dos::Close(h), dos::NoError);
}

TEST_F(DosFiles, FileTimesArePackedAndSet) {
  disk.MakeFile("t.txt", "x");
  disk.SetModified("t.txt", 1000000000);
  dos::Handle h;
  ASSERT_EQ(dos::Open("C:\\T.TXT", dos::OpenForBoth, h), dos::NoError);
  std::uint32_t packed;
  ASSERT_EQ(dos::GetFileTime(h, packed), dos::NoError);
  EXPECT_EQ(packed, dos::PackHostTime(1000000000));
  std::uint32_t wanted = dos::PackHostTime(1234567890);
  ASSERT_EQ(dos::SetFileTime(h, wanted), dos::NoError);
  EXPECT_EQ(dos::Close(h), dos::NoError);
  struct stat st;
  ASSERT_EQ(stat(disk.Join("t.txt").c_str(), &st), 0);
  EXPECT_EQ(dos::PackHostTime(st.st_mtime), wanted);
  // MS-DOS times count seconds in steps of two, so an odd second would be rounded down. 1234567890
  // is even and comes back unchanged. The time is read after the close, so it must also survive
  // that.
  EXPECT_EQ(st.st_mtime, 1234567890 / 2 * 2);
}

TEST_F(DosFiles, AFullDiskGivesAShortWriteAndNoError) {
  TEST_NEEDS(access("/dev/full", W_OK) == 0) << "/dev/full";
  // Only regular files open through the services; the handle's descriptor is
  // pointed at /dev/full behind their back to see how a full disk is reported.
  dos::Handle h;
  ASSERT_EQ(dos::Create("C:\\FULL.TXT", 0, h), dos::NoError);
  dos::OpenFile* file = dos::OpenFileOf(h);
  ASSERT_NE(file, nullptr);
  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  // dup2 keeps the descriptor's number, so the entry of the open file stays valid and closing the
  // handle later closes the duplicate. The first descriptor is then no longer needed.
  ASSERT_GE(dup2(full, file->fd), 0);
  close(full);
  std::uint32_t done = 99;
  // Writes to /dev/full fail with ENOSPC. The service turns that into success with a count of 0,
  // so a caller notices a full disk only by comparing the count with what it asked for.
  EXPECT_EQ(dos::Write(h, "abc", 3, done), dos::NoError);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(dos::Close(h), dos::NoError);
}

}  // namespace
