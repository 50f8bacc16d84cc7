// Attributes: the owner's write bit, dot names and user.DOSATTRIB, both ways.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "dos_fixture.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_replace.h"
#include "platform/host/fault_injection.h"
#include "platform/host/host_calls.h"
#include "support/drive_matrix.h"
#include "platform/text/letter_case.h"

namespace {

class DosAttributes : public DosDrive {
 protected:
  void SetUp() override {
    DosDrive::SetUp();
    disk.MakeFile("probe");
    TEST_NEEDS(setxattr(disk.Join("probe").c_str(), "user.test", "1", 1, 0) == 0)
        << "extended attributes in the temporary folder";
  }

  // The stored value, "" when there is none.
  std::string Stored(const std::string& relative) {
    char buffer[64] = {};
    ssize_t n = getxattr(disk.Join(relative).c_str(), "user.DOSATTRIB", buffer, sizeof buffer - 1);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
  }
  void Store(const std::string& relative, std::string_view value) {
    ASSERT_EQ(setxattr(disk.Join(relative).c_str(), "user.DOSATTRIB", value.data(), value.size(), 0), 0);
  }
  mode_t Mode(const std::string& relative) {
    struct stat st;
    EXPECT_EQ(stat(disk.Join(relative).c_str(), &st), 0);
    return st.st_mode & 07777;
  }
  std::uint8_t Get(const std::string& path) {
    std::uint8_t attr = 0xFF;
    EXPECT_EQ(dos::GetAttributes(path, attr), dos::NoError) << path;
    return attr;
  }
};

TEST_F(DosAttributes, DefaultsOfFilesDirectoriesAndDotNames) {
  disk.MakeFile("file.txt");
  disk.MakeFolder("dir");
  disk.MakeFile(".dotfile");
  EXPECT_EQ(Get("C:\\FILE.TXT"), dos::Archive);
  EXPECT_EQ(Get("C:\\DIR"), dos::Directory);
  std::string alias = Entry("C:\\*.*", dos::Hidden).name;
  EXPECT_EQ(Get("C:\\" + alias), dos::Hidden | dos::Archive);
}

TEST_F(DosAttributes, ReadOnlyIsTheOwnersWriteBit) {
  disk.MakeFile("f.txt");
  ASSERT_EQ(chmod(disk.Join("f.txt").c_str(), 0664), 0);
  ASSERT_EQ(dos::SetAttributes("C:\\F.TXT", dos::ReadOnly | dos::Archive), dos::NoError);
  EXPECT_EQ(Mode("f.txt"), 0444u) << "every write bit goes";
  EXPECT_EQ(Get("C:\\F.TXT"), dos::ReadOnly | dos::Archive);
  EXPECT_EQ(Stored("f.txt"), "") << "read-only is not stored";
  ASSERT_EQ(dos::SetAttributes("C:\\F.TXT", dos::Archive), dos::NoError);
  EXPECT_EQ(Mode("f.txt"), 0644u) << "the owner's write bit comes back";
  ASSERT_EQ(chmod(disk.Join("f.txt").c_str(), 0464), 0);
  EXPECT_EQ(Get("C:\\F.TXT") & dos::ReadOnly, dos::ReadOnly) << "group write does not count";
}

TEST_F(DosAttributes, HiddenSystemAndArchiveAreStoredInTheCommonForm) {
  disk.MakeFile("f.txt");
  struct Case {
    std::uint8_t set;
    const char* stored;
  } cases[] = {
      {dos::Hidden | dos::Archive, "0x22"},
      {dos::SysFile, "0x4"},
      {dos::Hidden | dos::SysFile | dos::Archive, "0x26"},
      {0, "0x0"},
      {dos::Archive, ""},  // the default removes the stored value
  };
  for (const Case& c : cases) {
    ASSERT_EQ(dos::SetAttributes("C:\\F.TXT", c.set), dos::NoError);
    EXPECT_EQ(Stored("f.txt"), c.stored) << int(c.set);
    EXPECT_EQ(Get("C:\\F.TXT"), c.set) << int(c.set);
  }
}

TEST_F(DosAttributes, ValuesOfOtherProgramsAreRead) {
  disk.MakeFile("f");
  struct Case {
    std::string value;
    std::uint8_t attr;
  } cases[] = {
      {"0x22", dos::Hidden | dos::Archive},
      {"0X6", dos::Hidden | dos::SysFile},
      {std::string("0x20\0\x04\x00\x04\x00garbage", 16), dos::Archive},  // newer binary tail
      {"0x827", dos::Hidden | dos::SysFile | dos::Archive},              // bits beyond DOS's
      {"0x1", 0},                                                        // read-only is the mode's
      {"junk", dos::Archive},                                            // not the form: ignored
  };
  for (const Case& c : cases) {
    Store("f", c.value);
    EXPECT_EQ(Get("C:\\F"), c.attr) << c.value;
  }
}

// A search reads the stored value relative to the directory it holds where the
// host can, by the path where it cannot (Linux before 6.13): the same bits both
// ways, for a file, a file without a value, and a link to a file.
TEST_F(DosAttributes, TheStoredValueReadInAHeldDirectoryIsTheSameEitherWay) {
  disk.MakeFile("marked");
  disk.MakeFile("plain");
  Store("marked", "0x22");
  ASSERT_EQ(symlink(disk.Join("marked").c_str(), disk.Join("link").c_str()), 0);
  int directory = open(disk.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  const std::pair<const char*, std::uint8_t> cases[] = {
      {"marked", dos::Hidden | dos::Archive}, {"plain", dos::Archive}, {"link", dos::Hidden | dos::Archive}};
  for (bool fallback : {false, true}) {
    host::UseGetXattrAtFallback(fallback);
    for (const auto& [name, expected] : cases) {
      SCOPED_TRACE(std::string(name) + (fallback ? " by the path" : ""));
      dos::EntryStatus status;
      ASSERT_EQ(dos::StatEntryAt(directory, name, status), dos::NoError);
      EXPECT_EQ(dos::AttributesAt(directory, disk.Path(), name, status), expected);
    }
  }
  host::UseGetXattrAtFallback(false);
  close(directory);
}

TEST_F(DosAttributes, DirectoriesStoreTheirBitsToo) {
  disk.MakeFolder("d");
  ASSERT_EQ(dos::SetAttributes("C:\\D", dos::Hidden), dos::NoError);
  EXPECT_EQ(Get("C:\\D"), dos::Directory | dos::Hidden);
  EXPECT_EQ(Stored("d"), "0x2");
  ASSERT_EQ(dos::SetAttributes("C:\\D", 0), dos::NoError);
  EXPECT_EQ(Stored("d"), "") << "no bits is a directory's default";
  EXPECT_EQ(Get("C:\\D"), dos::Directory);
}

TEST_F(DosAttributes, ADotNameStaysHiddenAndStoresNoHiddenBit) {
  disk.MakeFile(".rc");
  std::string path = std::string("C:\\") + Entry("C:\\*.*", dos::Hidden).name;
  ASSERT_EQ(dos::SetAttributes(path, dos::Archive), dos::NoError);
  EXPECT_EQ(Get(path), dos::Hidden | dos::Archive);
  EXPECT_EQ(Stored(".rc"), "");
  ASSERT_EQ(dos::SetAttributes(path, dos::Hidden | dos::SysFile | dos::Archive), dos::NoError);
  EXPECT_EQ(Stored(".rc"), "0x24");
}

TEST_F(DosAttributes, CopyingLeavesNoTraceOnTheSource) {
  // The copy command sets archive-only on its source, then gives the old bits back.
  disk.MakeFile("plain.txt");
  disk.MakeFile("wine.txt");
  Store("wine.txt", "0x20");
  disk.MakeFile("ro.txt");
  ASSERT_EQ(chmod(disk.Join("ro.txt").c_str(), 0444), 0);
  for (const char* name : {"plain.txt", "wine.txt", "ro.txt"}) {
    std::string path = std::string("C:\\") + UpperCaseText(name);
    std::string before = Stored(name);
    mode_t mode = Mode(name);
    std::uint8_t attr = Get(path);
    ASSERT_EQ(dos::SetAttributes(path, dos::Archive), dos::NoError);
    ASSERT_EQ(dos::SetAttributes(path, attr), dos::NoError);
    EXPECT_EQ(Stored(name), before) << name;
    EXPECT_EQ(Mode(name), mode) << name;
  }
}

// A link shows and takes the attributes of its file when that file is on the
// drive; a file outside the drive is no business of the drive's attribute change.
TEST_F(DosAttributes, ALinkChangesItsFileOnTheDriveAndNeverOneOutside) {
  TempFolder outside;
  outside.MakeFile("far.txt");
  disk.MakeFile("near.txt");
  struct Case {
    const char* link;
    std::string target;
    const char* dosName;
    dos::Error error;
  } cases[] = {
      {"in.txt", "near.txt", "C:\\IN.TXT", dos::NoError},
      {"out.txt", outside.Join("far.txt"), "C:\\OUT.TXT", dos::AccessDenied},
      {"relout.txt", std::filesystem::relative(outside.Join("far.txt"), disk.Path()).string(),
       "C:\\RELOUT.TXT", dos::AccessDenied},
      {"chain.txt", "out.txt", "C:\\CHAIN.TXT", dos::AccessDenied},
      {"dangling.txt", "missing.txt", "C:\\DANGLING.TXT", dos::NoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    ASSERT_EQ(symlink(c.target.c_str(), disk.Join(c.link).c_str()), 0);
    EXPECT_EQ(dos::SetAttributes(c.dosName, dos::ReadOnly | dos::Hidden | dos::Archive), c.error);
  }
  EXPECT_EQ(Mode("near.txt"), 0444u);
  EXPECT_EQ(Stored("near.txt"), "0x22");
  struct stat st;
  EXPECT_NE(stat(disk.Join("missing.txt").c_str(), &st), 0) << "a broken link changes nothing";
  ASSERT_EQ(stat(outside.Join("far.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u) << "the file outside keeps its mode";
  EXPECT_EQ(getxattr(outside.Join("far.txt").c_str(), "user.DOSATTRIB", nullptr, 0), -1)
      << "and stores nothing";
}

// Another user who may write in the file's directory swaps it for a link to a file
// outside the drive while its attributes change: the change stays with the file
// that was looked at, under whatever name it went, and never reaches the one outside.
TEST_F(DosAttributes, AFileSwappedForALinkMeanwhileNeverTurnsTheChangeOutside) {
  TempFolder outside;
  outside.MakeFile("far.txt");
  ASSERT_EQ(chmod(outside.Join("far.txt").c_str(), 0644), 0);
  struct Case {
    host::Call call;  // the swap comes just before the first use of this call
    std::uint8_t attr;
    mode_t mode;         // the file's mode afterwards
    const char* stored;  // and its stored value
  } cases[] = {
      {host::Call::GetXattr, dos::ReadOnly | dos::Hidden | dos::Archive, 0444, "0x22"},
      {host::Call::SetXattr, dos::Hidden | dos::Archive, 0644, "0x22"},
      {host::Call::Chmod, dos::ReadOnly | dos::Archive, 0444, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    std::filesystem::remove(disk.Join("victim.txt"));
    std::filesystem::remove(disk.Join("swap"));
    disk.MakeFile("victim.txt", "checked");
    ASSERT_EQ(chmod(disk.Join("victim.txt").c_str(), 0644), 0);
    ASSERT_EQ(symlink(outside.Join("far.txt").c_str(), disk.Join("swap").c_str()), 0);
    std::string victim = disk.Join("victim.txt"), swap = disk.Join("swap");
    host::InjectAction(c.call, 1, [victim, swap] {
      renameat2(AT_FDCWD, victim.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
    });
    EXPECT_EQ(dos::SetAttributes("C:\\VICTIM.TXT", c.attr), dos::NoError);
    host::ClearFaults();
    ASSERT_TRUE(std::filesystem::is_symlink(disk.Join("victim.txt"))) << "the swap came";
    struct stat st;
    ASSERT_EQ(stat(outside.Join("far.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << "the file outside keeps its mode";
    EXPECT_EQ(getxattr(outside.Join("far.txt").c_str(), "user.DOSATTRIB", nullptr, 0), -1)
        << "and stores nothing";
    EXPECT_EQ(Mode("swap"), c.mode);
    EXPECT_EQ(Stored("swap"), c.stored);
  }
}

TEST_F(DosAttributes, MissingEntriesAndReadOnlyDrives) {
  std::uint8_t attr;
  EXPECT_EQ(dos::GetAttributes("C:\\NONE.TXT", attr), dos::FileNotFound);
  EXPECT_EQ(dos::GetAttributes("C:\\NODIR\\NONE.TXT", attr), dos::PathNotFound);
  EXPECT_EQ(dos::SetAttributes("C:\\NONE.TXT", 0), dos::FileNotFound);
  disk.MakeFile("f");
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path() + ",ro", ""));
  EXPECT_EQ(dos::SetAttributes("C:\\F", dos::ReadOnly), dos::WriteProtected);
  EXPECT_EQ(Mode("f") & 0200, 0200u);
  EXPECT_EQ(dos::GetAttributes("C:\\F", attr), dos::NoError);
}

// A drive without user extended attributes (sshfs): read-only comes from the mode
// and a dot name is hidden as everywhere; hidden, system and archive set on other
// names are not kept, without an error (the command tells the user), and a copy
// of a file with stored bits goes on without them.
TEST(DosAttributesWithoutExtendedAttributes, TheModeAndTheNameAloneAreKept) {
  MatrixDrive drive(DriveKind::Sshfs);
  TEST_NEEDS(drive.Mounted()) << DriveKindName(drive.Kind()) << " drive: " << drive.Problem();
  TempFolder local;
  ResetKernelState();
  ASSERT_TRUE(dos::ConfigureDrives("C=" + local.Path() + ";D=" + drive.Path(), local.Path()));
  drive.Store().MakeFile("plain.txt", "p");
  drive.Store().MakeFile(".dotted", "d");
  local.MakeFile("stored.txt", "s");
  ASSERT_EQ(dos::SetAttributes("C:\\STORED.TXT", dos::Hidden | dos::SysFile | dos::ReadOnly), dos::NoError);
  std::uint8_t attr = 0;
  ASSERT_EQ(dos::GetAttributes("D:\\PLAIN.TXT", attr), dos::NoError);
  EXPECT_EQ(attr, dos::Archive);
  for (std::uint8_t asked : {std::uint8_t(dos::Hidden | dos::Archive), std::uint8_t(dos::SysFile),
                             std::uint8_t(dos::ReadOnly | dos::Archive)}) {
    EXPECT_EQ(dos::SetAttributes("D:\\PLAIN.TXT", asked), dos::NoError) << int(asked);
    ASSERT_EQ(dos::GetAttributes("D:\\PLAIN.TXT", attr), dos::NoError);
    EXPECT_EQ(attr, dos::Archive | (asked & dos::ReadOnly)) << int(asked);
  }
  struct stat st {};
  ASSERT_EQ(stat(drive.Store().Join("plain.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u) << "read-only reached the server";
  dos::SearchRec rec;
  ASSERT_EQ(dos::FindFirst("D:\\*.*", dos::AnyFile, rec), dos::NoError);
  EXPECT_EQ(rec.attr & dos::Hidden, dos::Hidden) << rec.name;  // the dot name comes first
  // The copy: a replacement committed with the source's bits.
  dos::Handle source = 0, handle = 0;
  ASSERT_EQ(dos::Open("C:\\STORED.TXT", dos::OpenForReading, source), dos::NoError);
  dos::ReplaceRefusal refusal = dos::ReplaceRefusal::None;
  ASSERT_EQ(dos::CreateReplacement("D:\\STORED.TXT", source, handle, refusal), dos::NoError);
  std::uint32_t done = 0;
  ASSERT_EQ(dos::Write(handle, "s", 1, done), dos::NoError);
  ASSERT_EQ(dos::GetAttributes("C:\\STORED.TXT", attr), dos::NoError);
  EXPECT_EQ(dos::CommitReplacement(handle, attr, false), dos::NoError);
  EXPECT_EQ(drive.Store().Read("stored.txt"), "s");
  ASSERT_EQ(dos::GetAttributes("D:\\STORED.TXT", attr), dos::NoError);
  EXPECT_EQ(attr, dos::Archive | dos::ReadOnly);
  dos::ResetSearches();
  dos::CloseAllHandles();
}

}  // namespace
