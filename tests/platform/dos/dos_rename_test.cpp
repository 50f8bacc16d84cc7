// Rename, delete, and the directory services.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "dos_fixture.h"
#include "support/child_checks.h"

namespace {

using DosChanges = DosDrive;

TEST_F(DosChanges, RenameMovesFilesWithinADrive) {
  disk.MakeFile("a.txt", "A");
  disk.MakeFolder("sub");
  ASSERT_EQ(dos::Rename("C:\\A.TXT", "C:\\SUB\\B.TXT"), dos::NoError);
  EXPECT_EQ(disk.Read("sub/b.txt"), "A");
  EXPECT_FALSE(disk.Exists("a.txt"));
}

TEST_F(DosChanges, RenameFailuresHaveMsDosCodes) {
  TempFolder other;
  // A second drive is needed for the NotSameDevice row. C: stays the folder that disk looks into.
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path() + ";D=" + other.Path(), disk.Path()));
  disk.MakeFile("a.txt", "A");
  disk.MakeFile("b.txt", "B");
  disk.MakeFolder("dir/inner");
  disk.MakeFolder("else");
  struct Case {
    const char* from;
    const char* to;
    dos::Error code;
  } cases[] = {
      {"C:\\A.TXT", "D:\\A.TXT", dos::NotSameDevice},
      {"C:\\A.TXT", "C:\\B.TXT", dos::AccessDenied},
      {"C:\\A.TXT", "C:\\A.TXT", dos::AccessDenied},
      {"C:\\NONE.TXT", "C:\\X.TXT", dos::FileNotFound},
      {"C:\\NODIR\\A.TXT", "C:\\X.TXT", dos::PathNotFound},
      {"C:\\A.TXT", "C:\\NODIR\\X.TXT", dos::PathNotFound},
      {"C:\\DIR", "C:\\ELSE\\DIR", dos::AccessDenied},
      {"C:\\", "C:\\ROOT", dos::AccessDenied},
  };
  // A target that exists is refused even when it is the source itself. A directory may not move to
  // another parent, so DIR to ELSE\DIR fails although ELSE is there.
  for (const Case& c : cases) EXPECT_EQ(dos::Rename(c.from, c.to), c.code) << c.from << " " << c.to;
  // The refused renames must leave both files with their contents, B.TXT above all, since it was
  // the target of one.
  EXPECT_EQ(disk.Read("a.txt"), "A");
  EXPECT_EQ(disk.Read("b.txt"), "B");
  ASSERT_EQ(dos::Rename("C:\\DIR", "C:\\RENAMED"), dos::NoError) << "within its own parent";
  ASSERT_EQ(dos::ChangeDirectory("C:\\RENAMED\\INNER"), dos::NoError);
  // The current directory is INNER, so neither it nor the directory above it may change its name;
  // either would leave the current path pointing at nothing.
  EXPECT_EQ(dos::Rename("C:\\RENAMED", "C:\\AGAIN"), dos::CurrentDirectoryError);
  EXPECT_EQ(dos::Rename("C:\\RENAMED\\INNER", "C:\\RENAMED\\X"), dos::CurrentDirectoryError);
}

TEST_F(DosChanges, RenameToTheSourcesDosNameKeepsItsHostName) {
  disk.MakeFile("from/Quarterly Report.pdf", "pdf");
  disk.MakeFolder("to");
  std::string alias = Entry("C:\\FROM\\*.*", 0).name;
  // The last component of the target equals the DOS name of the source, so the long host name goes
  // along. Taken as a new name, the alias would become the host name in lower case and the long
  // one would be lost.
  ASSERT_EQ(dos::Rename("C:\\FROM\\" + alias, "C:\\TO\\" + alias), dos::NoError);
  EXPECT_EQ(disk.Read("to/Quarterly Report.pdf"), "pdf");
  // Any other name is a new one and replaces the long host name, in lower case.
  ASSERT_EQ(dos::Rename("C:\\TO\\" + alias, "C:\\TO\\REPORT.PDF"), dos::NoError);
  EXPECT_EQ(disk.Read("to/report.pdf"), "pdf");
}

// A dot name is hidden by its name alone: renamed to a name without the dot, the
// entry keeps the hidden bit (stored now) and every other attribute, its mode too.
TEST_F(DosChanges, RenameKeepsTheHiddenBitOfADotName) {
  struct Case {
    const char* hostName;
    const char* stored;  // user.DOSATTRIB before, "" none
    // Without the write bits, as in 0444, the entry is expected to show as ReadOnly.
    mode_t mode;
    std::uint8_t attr;   // of the renamed entry
  } cases[] = {
      {".secret", "", 0644, dos::Hidden | dos::Archive},
      {".system", "0x24", 0644, dos::Hidden | dos::SysFile | dos::Archive},
      {".locked", "", 0444, dos::ReadOnly | dos::Hidden | dos::Archive},
      {".folder", "", 0755, dos::Directory | dos::Hidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostName);
    if (std::string(c.hostName) == ".folder") {
      disk.MakeFolder(c.hostName);
    } else {
      disk.MakeFile(c.hostName, "text");
    }
    if (c.stored[0] != '\0') {
      // The value 0x24 is system (0x04) and archive (0x20) without hidden (0x02), so the Hidden
      // expected for .system can only come from its dot. It is written before the chmod, since a
      // file without write permission takes no user attribute from an ordinary user.
      ASSERT_EQ(setxattr(disk.Join(c.hostName).c_str(), "user.DOSATTRIB", c.stored, strlen(c.stored), 0), 0);
    }
    ASSERT_EQ(chmod(disk.Join(c.hostName).c_str(), c.mode), 0);
    std::string alias = Entry("C:\\*.*", dos::AnyFile).name;
    ASSERT_EQ(dos::Rename("C:\\" + alias, "C:\\VIS"), dos::NoError);
    std::uint8_t attr = 0;
    ASSERT_EQ(dos::GetAttributes("C:\\VIS", attr), dos::NoError);
    EXPECT_EQ(attr, c.attr);
    struct stat st;
    ASSERT_EQ(stat(disk.Join("vis").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions to compare.
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    ASSERT_EQ(chmod(disk.Join("vis").c_str(), 0755), 0);
    // The next case takes its alias from a search of the whole root, so this entry must be gone by
    // then.
    std::filesystem::remove_all(disk.Join("vis"));
  }
}

TEST_F(DosChanges, RenameNeverReplacesAHostEntryThatNoDosNameShows) {
  // Case twins both show under aliases: README.TXT names neither.
  disk.MakeFile("README.TXT", "upper");
  disk.MakeFile("readme.txt", "lower");
  disk.MakeFile("new.txt", "new");
  // The new host name would be readme.txt, which is taken although no DOS lookup finds it. A plain
  // host rename would replace that file without an error, so the refusal has to look at host names
  // too.
  EXPECT_EQ(dos::Rename("C:\\NEW.TXT", "C:\\README.TXT"), dos::AccessDenied);
  EXPECT_EQ(disk.Read("readme.txt"), "lower");
  EXPECT_EQ(disk.Read("new.txt"), "new");
}

TEST_F(DosChanges, RenameAcrossHostFileSystemsMovesTheFile) {
  struct stat a, b;
  // The process id keeps test runs at the same time out of each other's folder.
  std::string elsewhere = "/dev/shm/kx-dos-test-" + std::to_string(getpid());
  // Differing device numbers mean differing file systems, between which the host's rename fails
  // with EXDEV and the contents have to be copied.
  TEST_NEEDS(stat(disk.Path().c_str(), &a) == 0 && stat("/dev/shm", &b) == 0 && a.st_dev != b.st_dev)
      << "/dev/shm on a file system of its own";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0) << elsewhere;
  // The link brings the other file system into C:, so to DOS both paths are on one drive and
  // NotSameDevice does not apply.
  ASSERT_EQ(symlink(elsewhere.c_str(), disk.Join("shm").c_str()), 0);
  disk.MakeFile("Moved File.dat", "contents");
  disk.SetModified("Moved File.dat", 1500000000);
  ASSERT_EQ(chmod(disk.Join("Moved File.dat").c_str(), 0640), 0);
  // The value 0x22 is hidden (0x02) and archive (0x20). With the time and mode set above, it shows
  // whether the move carries over more than the contents.
  ASSERT_EQ(setxattr(disk.Join("Moved File.dat").c_str(), "user.DOSATTRIB", "0x22", 4, 0), 0);
  // The file is hidden by now, so the search has to ask for Hidden to find it.
  std::string alias = Entry("C:\\*.DAT", dos::Hidden).name;
  EXPECT_EQ(dos::Rename("C:\\" + alias, "C:\\SHM\\" + alias), dos::NoError);
  std::string moved = elsewhere + "/Moved File.dat";
  struct stat st;
  ASSERT_EQ(stat(moved.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1500000000);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  std::uint8_t attr;
  EXPECT_EQ(dos::GetAttributes("C:\\SHM\\" + alias, attr), dos::NoError);
  EXPECT_EQ(attr, dos::Hidden | dos::Archive);
  EXPECT_FALSE(disk.Exists("Moved File.dat"));
  // Without the Directory bit "." and ".." stay out, so the moved file must be the only name.
  EXPECT_EQ(Names("C:\\SHM\\*.*", dos::AnyFile & ~dos::Directory), std::vector<std::string>{alias})
      << "no temporary file is left";
  // Into an existing name: refused, and the source stays.
  disk.MakeFile("again.dat", "again");
  EXPECT_EQ(dos::Rename("C:\\AGAIN.DAT", "C:\\SHM\\" + alias), dos::AccessDenied);
  EXPECT_TRUE(disk.Exists("again.dat"));
  // The folder lies outside the drive's own, so it is removed by hand, the file first because
  // rmdir takes only an empty folder.
  unlink(moved.c_str());
  rmdir(elsewhere.c_str());
}

TEST_F(DosChanges, DeleteFailuresHaveMsDosCodes) {
  disk.MakeFile("ro.txt");
  ASSERT_EQ(chmod(disk.Join("ro.txt").c_str(), 0444), 0);
  disk.MakeFolder("dir");
  EXPECT_EQ(dos::Delete("C:\\NONE.TXT"), dos::FileNotFound);
  EXPECT_EQ(dos::Delete("C:\\NODIR\\NONE.TXT"), dos::PathNotFound);
  // The host asks for write permission on the folder, not on the file, and would let this file go.
  // The refusal comes from the DOS read-only attribute.
  EXPECT_EQ(dos::Delete("C:\\RO.TXT"), dos::AccessDenied) << "even for root";
  EXPECT_EQ(dos::Delete("C:\\DIR"), dos::AccessDenied);
  EXPECT_TRUE(disk.Exists("ro.txt"));
  // Setting Archive alone leaves ReadOnly out, which clears it, and the same delete then succeeds.
  ASSERT_EQ(dos::SetAttributes("C:\\RO.TXT", dos::Archive), dos::NoError);
  EXPECT_EQ(dos::Delete("C:\\RO.TXT"), dos::NoError);
  EXPECT_FALSE(disk.Exists("ro.txt"));
}

TEST_F(DosChanges, DeleteOfALinkRemovesOnlyTheLink) {
  disk.MakeFile("target/keep.txt", "kept");
  ASSERT_EQ(symlink("target", disk.Join("link").c_str()), 0);
  // A real directory is refused, as DIR is in the test above, but a link to one is an entry of its
  // own that can be deleted.
  EXPECT_EQ(dos::Delete("C:\\LINK"), dos::NoError);
  EXPECT_FALSE(disk.Exists("link"));
  EXPECT_EQ(disk.Read("target/keep.txt"), "kept");
}

TEST_F(DosChanges, PermissionDeniedIsAccessDenied) {
  disk.MakeFile("locked/f.txt");
  // Making and deleting entries needs write permission on the folder, which 0555 takes away.
  ASSERT_EQ(chmod(disk.Join("locked").c_str(), 0555), 0);
  // Mode bits do not hold root back, so the checks go through ExpectUnprivileged.
  ExpectUnprivileged({disk.Path()}, [] {
    EXPECT_EQ(dos::Delete("C:\\LOCKED\\F.TXT"), dos::AccessDenied);
    EXPECT_EQ(dos::MakeDirectory("C:\\LOCKED\\NEW"), dos::AccessDenied);
    dos::Handle h;
    EXPECT_EQ(dos::Create("C:\\LOCKED\\G.TXT", 0, h), dos::AccessDenied);
  });
  EXPECT_TRUE(disk.Exists("locked/f.txt"));
  EXPECT_FALSE(disk.Exists("locked/new"));
  EXPECT_FALSE(disk.Exists("locked/g.txt"));
}

TEST_F(DosChanges, DirectoryServices) {
  disk.MakeFile("full/f.txt");
  disk.MakeFile("file.txt");
  EXPECT_EQ(dos::MakeDirectory("C:\\NEW"), dos::NoError);
  EXPECT_EQ(dos::MakeDirectory("C:\\NEW"), dos::AccessDenied);
  EXPECT_EQ(dos::MakeDirectory("C:\\FILE.TXT"), dos::AccessDenied);
  EXPECT_EQ(dos::MakeDirectory("C:\\NODIR\\NEW"), dos::PathNotFound);
  EXPECT_EQ(dos::MakeDirectory("C:\\OTHER\\"), dos::PathNotFound) << "a closing backslash";
  EXPECT_FALSE(disk.Exists("other"));
  EXPECT_EQ(dos::MakeDirectory("C:\\"), dos::AccessDenied) << "the root is there";
  EXPECT_EQ(dos::ChangeDirectory("C:\\NONE"), dos::PathNotFound);
  EXPECT_EQ(dos::ChangeDirectory("C:\\FILE.TXT"), dos::PathNotFound);
  // FULL still holds F.TXT, and only an empty directory can be removed.
  EXPECT_EQ(dos::RemoveDirectory("C:\\FULL"), dos::AccessDenied);
  EXPECT_EQ(dos::RemoveDirectory("C:\\"), dos::AccessDenied);
  EXPECT_EQ(dos::RemoveDirectory("C:\\FILE.TXT"), dos::AccessDenied);
  EXPECT_EQ(dos::RemoveDirectory("C:\\NONE"), dos::PathNotFound);
  ASSERT_EQ(dos::MakeDirectory("C:\\NEW\\DEEP"), dos::NoError);
  ASSERT_EQ(dos::ChangeDirectory("C:\\NEW\\DEEP"), dos::NoError);
  EXPECT_EQ(dos::RemoveDirectory("C:\\NEW\\DEEP"), dos::CurrentDirectoryError);
  EXPECT_EQ(dos::RemoveDirectory("C:\\NEW"), dos::CurrentDirectoryError) << "it holds one";
  std::string current;
  // Drives count from 1 here, so 3 is C: and 4 is D:, which is not configured; 0 is the current
  // drive.
  ASSERT_EQ(dos::GetCurrentDirectory(3, current), dos::NoError);
  EXPECT_EQ(current, "NEW\\DEEP");
  EXPECT_EQ(dos::GetCurrentDirectory(4, current), dos::InvalidDrive);
  // This steps up to NEW, which frees DEEP for removal by its relative name.
  ASSERT_EQ(dos::ChangeDirectory(".."), dos::NoError);
  EXPECT_EQ(dos::RemoveDirectory("DEEP"), dos::NoError);
  EXPECT_FALSE(disk.Exists("new/deep"));
}

TEST_F(DosChanges, TheCurrentDirectoryOfAnotherDriveCountsToo) {
  disk.MakeFolder("shared/inner");
  // The root of D: is a folder inside C:, so the same host folder can be reached through both
  // drives.
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path() + ";D=" + disk.Join("shared"), disk.Path()));
  ASSERT_EQ(dos::ChangeDirectory("D:\\INNER"), dos::NoError);
  // CurrentDisk counts from 0, so 2 is C:, where GetCurrentDirectory takes 3 for it.
  EXPECT_EQ(dos::CurrentDisk(), 2) << "changing D:'s directory does not select D:";
  // Only D: has its current directory here, so the check has to compare host folders across the
  // drives and not DOS paths on C: alone.
  EXPECT_EQ(dos::RemoveDirectory("C:\\SHARED\\INNER"), dos::CurrentDirectoryError);
  EXPECT_EQ(dos::RemoveDirectory("C:\\SHARED"), dos::CurrentDirectoryError);
}

}  // namespace
