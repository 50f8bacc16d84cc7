// Create with attributes that the host refuses: the create fails as a whole.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos_fixture.h"
#include "platform/host/fault_injection.h"

namespace {

using host::Call;
using DosCreateFaults = DosDrive;

// Each row refuses the first use of one host call inside Create, for a new file or an existing
// one. The expected code depends on both the call and the errno: EIO gives GeneralFailure from
// SetXattr but WriteFault from Truncate.
TEST_F(DosCreateFaults, RefusedAttributesFailTheCreateAndLeaveNothingBehind) {
  disk.MakeFile("old.txt", "old contents");
  struct Case {
    const char* path;
    std::uint8_t attr;
    Call call;
    int err;
    dos::Error code;
  } cases[] = {
      {"C:\\NEW.TXT", dos::Hidden, Call::SetXattr, EIO, dos::GeneralFailure},
      {"C:\\NEW.TXT", dos::SysFile, Call::SetXattr, EDQUOT, dos::DiskWriteError},
      {"C:\\NEW.TXT", dos::ReadOnly, Call::Chmod, EPERM, dos::AccessDenied},
      {"C:\\OLD.TXT", dos::Hidden, Call::SetXattr, EIO, dos::GeneralFailure},
      {"C:\\OLD.TXT", dos::ReadOnly, Call::Chmod, EPERM, dos::AccessDenied},
      {"C:\\OLD.TXT", 0, Call::Truncate, EIO, dos::WriteFault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.attr));
    host::InjectFault(c.call, 1, c.err);
    dos::Handle h = 0;
    EXPECT_EQ(dos::Create(c.path, c.attr, h), c.code);
    EXPECT_FALSE(disk.Exists("new.txt"));
    // In the SetXattr and Chmod rows this fails if Create empties the file before its attributes
    // are accepted and does not restore it.
    EXPECT_EQ(disk.Read("old.txt"), "old contents") << "the old contents are kept";
    EXPECT_EQ(dos::Close(h), dos::InvalidHandle) << "no handle is left open";
    host::ClearFaults();
  }
}

// Whichever look at the new file the host refuses (the check that it is a regular
// file among them), a create that fails leaves no empty file behind.
TEST_F(DosCreateFaults, AFailedCreateNewLeavesNoEmptyFile) {
  // Refuses the first Stat, then the second, and so on, until a create succeeds. If CreateNew used
  // three, rounds 1 to 3 could fail and round 4 would end the loop.
  for (int nth = 1; nth < 50; ++nth) {
    host::InjectFault(Call::Stat, nth, EIO);
    dos::Handle h = 0;
    dos::Error error = dos::CreateNew("C:\\NEW.TXT", 0, h);
    // Disarmed before the checks, so that a fault not yet reached cannot strike them.
    host::ClearFaults();
    if (!error) {
      EXPECT_EQ(dos::Close(h), dos::NoError);
      break;
    }
    EXPECT_FALSE(disk.Exists("new.txt")) << "Stat " << nth << " refused";
    // A leftover file would make the next round's CreateNew fail because the name exists, hiding
    // the fault under test.
    unlink(disk.Join("new.txt").c_str());
  }
}

TEST_F(DosCreateFaults, AFileSystemWithoutStoredAttributesStillCreates) {
  // The second round finds new.txt from the first, so it goes through the existing-file path.
  for (int err : {ENOTSUP, EOPNOTSUPP}) {
    host::InjectFault(Call::SetXattr, 1, err);
    dos::Handle h = 0;
    ASSERT_EQ(dos::Create("C:\\NEW.TXT", dos::Hidden, h), dos::NoError);
    std::uint32_t done = 0;
    EXPECT_EQ(dos::Write(h, "data", 4, done), dos::NoError);
    EXPECT_EQ(dos::Close(h), dos::NoError);
    EXPECT_EQ(disk.Read("new.txt"), "data");
    host::ClearFaults();
  }
}

TEST_F(DosCreateFaults, ATruncatingCreateStillEmptiesAFileItMakesReadOnly) {
  disk.MakeFile("old.txt", "old contents");
  dos::Handle h = 0;
  ASSERT_EQ(dos::Create("C:\\OLD.TXT", dos::ReadOnly, h), dos::NoError);
  std::uint32_t done = 0;
  // The handle must stay writable although the file's mode no longer allows writing.
  EXPECT_EQ(dos::Write(h, "new", 3, done), dos::NoError);
  EXPECT_EQ(done, 3u);
  EXPECT_EQ(dos::Close(h), dos::NoError);
  // Without the truncation, three bytes written over "old contents" would read "new contents".
  EXPECT_EQ(disk.Read("old.txt"), "new");
  EXPECT_EQ(Entry("C:\\OLD.TXT").attr & dos::ReadOnly, dos::ReadOnly);
}

}  // namespace
