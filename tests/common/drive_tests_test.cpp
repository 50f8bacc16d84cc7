// The drive tests: the current letter, the scratch file's name, the write test that
// must never touch a user's file, and the room test.
#include "common/drive_tests.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <string>

#include "core/fatal_error.h"
#include "panel/panel_fixture.h"
#include "platform/console/headless.h"
#include "platform/dos/dos.h"
#include "platform/host/fault_injection.h"
#include "platform/pc/halt.h"
#include "platform/text/letter_case.h"
#include "support/child_checks.h"
#include "support/requirement.h"

namespace {

// The host entries of a folder with their sizes, to prove nothing came or went.
std::set<std::string> HostEntries(const std::string& folder) {
  // Regular files become "name:size" and other entries the bare name, so "data" in KEEP.TXT gives
  // KEEP.TXT:4 and a changed length shows up as well as a new name. Subfolders are not entered.
  // The set makes two snapshots comparable whatever order the host lists in.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file()) name += ":" + std::to_string(entry.file_size());
    names.insert(name);
  }
  return names;
}

void SetClock(std::uint16_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
              std::uint8_t minute, std::uint8_t second) {
  HeadlessSetClock(LocalDateTime{year, month, day, 0, hour, minute, second, 0});
}

class DriveTestsTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    SetClock(1996, 3, 1, 8, 30, 0);
  }
};

TEST_F(DriveTestsTest, CurrentDriveLetterIsTheCurrentDrivesLetterAtItsRootAndBelow) {
  TempFolder second;
  second.MakeFolder("TOOLS/UTIL");
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path() + ";D=" + second.Path(), folder.Path()));
  EXPECT_EQ(CurrentDriveLetter(), 'C');
  // Disk numbers here count from A as 0, so 3 is D; GetDiskSpace further down counts from A as 1,
  // so its 3 is C.
  dos::SelectDisk(3);
  EXPECT_EQ(CurrentDriveLetter(), 'D');
  ASSERT_EQ(dos::ChangeDirectory("D:\\TOOLS\\UTIL"), dos::NoError);
  EXPECT_EQ(CurrentDriveLetter(), 'D');
}

TEST_F(DriveTestsTest, ProbeFileNameIsFourLettersAToYAndTheFirstDigitsOfThePackedTime) {
  // 1 March 1996, 08:30:00 packs to 543245248 (date 8289, time 17344).
  std::set<char> letters;
  // 2000 names give 8000 letters, about 320 of each of the 25, so a letter missing by chance is
  // practically impossible.
  for (int draw = 0; draw < 2000; ++draw) {
    std::string name = ProbeFileName().Str();
    ASSERT_EQ(name.size(), 8u);
    EXPECT_EQ(name.substr(4), "5432") << name;
    for (int i = 0; i < 4; ++i) {
      ASSERT_GE(name[i], 'A') << name;
      ASSERT_LE(name[i], 'Y') << name;
      letters.insert(name[i]);
    }
  }
  EXPECT_EQ(letters.size(), 25u) << "every letter from A to Y is drawn";
  SetClock(1980, 1, 1, 0, 0, 0);  // the smallest packed value, 2162688: still four digits
  EXPECT_EQ(ProbeFileName().Str().substr(4), "2162");
  // This value lies above 2147483647: read as a signed 32-bit number it would be -6307971, and the
  // digits would begin with a minus sign.
  SetClock(2107, 12, 31, 23, 59, 58);  // 4288659325
  EXPECT_EQ(ProbeFileName().Str().substr(4), "4288");
}

TEST_F(DriveTestsTest, AWritableDriveIsNotProtectedAndKeepsNoScratchFile) {
  folder.MakeFile("KEEP.TXT", "data");
  folder.MakeFolder("SUB");
  std::set<std::string> before = HostEntries(folder.Path());
  for (int call = 0; call < 20; ++call) EXPECT_FALSE(IsWriteProtected('C'));
  EXPECT_EQ(HostEntries(folder.Path()), before);
}

TEST_F(DriveTestsTest, AFileOfTheDrawnNameIsLeftUntouchedAndAFreshNameIsDrawn) {
  struct Case {
    const char* what;
    bool upperHostName;
    bool readOnly;
  };
  const Case cases[] = {
      {"a file of the drawn name in lower case", false, false},
      {"a file of the drawn name in upper case", true, false},
      {"a read-only file of the drawn name", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same seed and clock give the same name, so the name drawn here is the first one
    // IsWriteProtected tries after the second seeding below. Without that second seeding it would
    // draw a later name and miss the planted file.
    SeedProbeLetters(4242);
    std::string drawn = ProbeFileName().Str() + ".TMP";
    std::string host = c.upperHostName ? drawn : LowerCaseText(drawn);
    folder.MakeFile(host, "the user's own data");
    if (c.readOnly) {
      ASSERT_EQ(chmod(folder.Join(host).c_str(), 0444), 0);
    }
    std::set<std::string> before = HostEntries(folder.Path());
    SeedProbeLetters(4242);
    EXPECT_FALSE(IsWriteProtected('C'));
    EXPECT_EQ(folder.Read(host), "the user's own data");
    EXPECT_EQ(HostEntries(folder.Path()), before);
    ASSERT_EQ(chmod(folder.Join(host).c_str(), 0644), 0);
    std::filesystem::remove(folder.Join(host));
  }
}

TEST_F(DriveTestsTest, ADirectoryOfTheDrawnNameIsLeftAlone) {
  SeedProbeLetters(99);
  std::string drawn = ProbeFileName().Str() + ".TMP";
  // The slash makes the drawn name a folder with a file inside. HostEntries does not look into it,
  // hence the separate read of inside.txt at the end.
  folder.MakeFile(drawn + "/inside.txt", "x");
  std::set<std::string> before = HostEntries(folder.Path());
  SeedProbeLetters(99);
  EXPECT_FALSE(IsWriteProtected('C'));
  EXPECT_EQ(HostEntries(folder.Path()), before);
  EXPECT_EQ(folder.Read(drawn + "/inside.txt"), "x");
}

TEST_F(DriveTestsTest, DrivesThatCannotTakeTheScratchFileAreProtected) {
  TempFolder readOnly, unwritable;
  readOnly.MakeFile("OLD.TXT", "old");
  std::string missing = folder.Join("no-such-folder");
  // One drive for each kind of refusal: A has no folder behind it, D is marked ro, E loses its
  // write permission below, and Q is left out of the list.
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path() + ";A=" + missing + ";D=" +
                                       readOnly.Path() + ",ro;E=" + unwritable.Path(),
                                   folder.Path()));
  EXPECT_TRUE(IsWriteProtected('A')) << "a drive that is not ready";
  EXPECT_TRUE(IsWriteProtected('D')) << "a read-only drive";
  EXPECT_TRUE(IsWriteProtected('Q')) << "no such drive";
  EXPECT_EQ(HostEntries(readOnly.Path()), std::set<std::string>{"OLD.TXT:3"});
  EXPECT_FALSE(std::filesystem::exists(missing));
  // The super-user writes whatever the permissions say: an ordinary user's view.
  ASSERT_EQ(chmod(unwritable.Path().c_str(), 0555), 0);
  ExpectUnprivileged({unwritable.Path()}, [] {
    EXPECT_TRUE(IsWriteProtected('E')) << "a root the user may not write";
  });
  ASSERT_EQ(chmod(unwritable.Path().c_str(), 0755), 0);
  EXPECT_TRUE(std::filesystem::is_empty(unwritable.Path()));
}

TEST_F(DriveTestsTest, ARefusedCreationCountsAsProtectionAndLeavesNothing) {
  folder.MakeFile("KEEP.TXT", "data");
  std::set<std::string> before = HostEntries(folder.Path());
  for (int err : {EROFS, EACCES, ENOSPC, EIO, EDQUOT}) {
    SCOPED_TRACE(err);
    // Fails the first open with this error. Each of the five counts as protection, a full disk
    // (ENOSPC) included, so true means that the scratch file could not be made, whatever the
    // reason.
    host::InjectFault(host::Call::Open, 1, err);
    EXPECT_TRUE(IsWriteProtected('C'));
    host::ClearFaults();
    EXPECT_EQ(HostEntries(folder.Path()), before);
  }
}

TEST_F(DriveTestsTest, ARefusedCloseOrDeleteEndsTheProgramAndTouchesNoUserFile) {
  folder.MakeFile("KEEP.TXT", "data");
  std::set<std::string> before = HostEntries(folder.Path());
  {
    SCOPED_TRACE("close refused: the scratch file is removed all the same");
    host::InjectFault(host::Call::Close, 1, EIO);
    // RunProgram turns the end of the program into an exit code the test can look at; the same
    // number must be left in PendingIoResult.
    int code = RunProgram([] { IsWriteProtected('C'); });
    host::ClearFaults();
    EXPECT_NE(code, 0);
    EXPECT_EQ(PendingIoResult, code);
    EXPECT_EQ(HostEntries(folder.Path()), before);
  }
  {
    SCOPED_TRACE("delete refused: only the empty scratch file stays");
    // The case above leaves its error code in PendingIoResult, so it is cleared before the next
    // program runs.
    PendingIoResult = 0;
    host::InjectFault(host::Call::Unlink, 1, EIO);
    int code = RunProgram([] { IsWriteProtected('C'); });
    host::ClearFaults();
    EXPECT_NE(code, 0);
    std::set<std::string> after = HostEntries(folder.Path());
    EXPECT_EQ(after.size(), before.size() + 1);
    for (const std::string& entry : before) EXPECT_EQ(after.count(entry), 1u) << entry;
    for (const std::string& entry : after) {
      if (before.count(entry) == 0) {
        // The last six characters are ".tmp" and ":0": a lower-case host name and a size of zero,
        // so no data stays in it.
        EXPECT_EQ(entry.substr(entry.size() - 6), ".tmp:0") << entry;
      }
    }
  }
  EXPECT_EQ(folder.Read("KEEP.TXT"), "data");
}

// Sets or clears the append-only flag of a folder (chattr +a); false where the host
// refuses (not the super-user, or a file system without the flag).
bool SetAppendOnly(const std::string& folder, bool on) { return SetInodeFlags(folder, FS_APPEND_FL, on); }

// A root that refuses erasing would keep a scratch file for good: the write test
// makes none there, and the drive can be written.
TEST_F(DriveTestsTest, ARootThatRefusesErasingKeepsNoScratchFile) {
  folder.MakeFile("KEEP.TXT", "data");
  std::set<std::string> before = HostEntries(folder.Path());
  TEST_NEEDS(SetAppendOnly(folder.Path(), true)) << "an append-only folder (needs root)";
  // Starts as true, the answer the test rejects, so a run that ends before the assignment cannot
  // pass.
  bool writeProtected = true;
  int code = RunProgram([&] { writeProtected = IsWriteProtected('C'); });
  std::set<std::string> after = HostEntries(folder.Path());
  // The flag comes off before the results are judged: while it is set the host refuses to delete
  // KEEP.TXT, and the temporary folder could not be emptied.
  ASSERT_TRUE(SetAppendOnly(folder.Path(), false));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(writeProtected);
  EXPECT_EQ(after, before);
}

TEST_F(DriveTestsTest, AScratchFileLeftByAKilledRunIsATakenNameForTheNextOne) {
  folder.MakeFile("KEEP.TXT", "data");
  SeedProbeLetters(7);
  // The child inherits the seed and dies by SIGKILL at its first unlink, after the scratch file is
  // made and before it is removed. If the kill does not come, _exit gives a normal end, which
  // WIFSIGNALED rejects, and keeps the child from running on into the rest of the tests.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    host::InjectKill(host::Call::Unlink, 1);
    IsWriteProtected('C');
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  std::set<std::string> left = HostEntries(folder.Path());
  ASSERT_EQ(left.size(), 2u) << "KEEP.TXT and the empty scratch file";
  SeedProbeLetters(7);  // the next run draws the same name first
  EXPECT_FALSE(IsWriteProtected('C'));
  EXPECT_EQ(HostEntries(folder.Path()), left);
  EXPECT_EQ(folder.Read("KEEP.TXT"), "data");
}

TEST_F(DriveTestsTest, HasRoomForComparesTheFreeSpaceIn64Bits) {
  std::int64_t free = dos::GetDiskSpace(3).free;
  ASSERT_GT(free, 0);
  EXPECT_TRUE(HasRoomFor(0, 'C'));
  // Half the free space leaves a wide margin for other programs writing to the same disk
  // meanwhile. For the largest count the low 32 bits are all ones, so a comparison cut to a signed
  // 32 bits would see -1 and find room.
  EXPECT_TRUE(HasRoomFor(free / 2, 'C'));
  EXPECT_FALSE(HasRoomFor(std::numeric_limits<std::int64_t>::max(), 'C'));
  if (free > (std::int64_t{1} << 32)) {
    EXPECT_TRUE(HasRoomFor(std::int64_t{1} << 32, 'C')) << "4 GiB, beyond 32 bits";
  }
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path() + ";A=" + folder.Join("gone"), folder.Path()));
  EXPECT_FALSE(HasRoomFor(0, 'A')) << "an unreadable drive has room for nothing";
  // On this drive 0 does not fit and -1 does, which is how a free count of -1 compares.
  EXPECT_TRUE(HasRoomFor(-1, 'A'));
  EXPECT_FALSE(HasRoomFor(0, 'Q'));
  host::InjectFault(host::Call::FreeSpace, 1, EIO);
  EXPECT_FALSE(HasRoomFor(0, 'C')) << "a free-space query the host refuses";
  host::ClearFaults();
}

}  // namespace
