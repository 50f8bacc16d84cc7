// The drives: KX_DRIVES, the start directory, read-only and not-ready drives,
// free space and the state carried between runs.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "dos_fixture.h"
#include "support/child_checks.h"

namespace {

using DosDrives = DosDrive;

TEST_F(DosDrives, DriveListsAreReadOrRefusedWhole) {
  TempFolder other;
  ASSERT_TRUE(dos::ConfigureDrives("c=" + disk.Path() + ";A=" + other.Path() + ",ro;", ""));
  EXPECT_EQ(dos::DriveLetters(), "AC");
  EXPECT_EQ(dos::DriveRoot(3), disk.Path());
  EXPECT_EQ(dos::DriveRoot(1), other.Path());
  EXPECT_EQ(dos::DriveRoot(2), "");
  for (const std::string bad : {"C=relative/path", "C=/a;C=/b", "1=/x", "C/x", ";", "CC=/x"}) {
    EXPECT_FALSE(dos::ConfigureDrives(bad, "")) << bad;
    EXPECT_EQ(dos::DriveLetters(), "AC") << "nothing changes: " << bad;
  }
}

TEST_F(DosDrives, TheBadEntryOfASettingIsNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"C=/a", ""},
      {" C=/a ; D=/b,RO ;", ""},  // blanks around entries, ",ro" in any case
      {"C=/a;d=/b,Ro", ""},
      {"C=/a;C=/b", "C=/b"},      // a letter given twice
      {"C=/a;c=/b", "c=/b"},
      {"C=relative", "C=relative"},
      {"C=/a;D", "D"},             // no "="
      {"C=", "C="},                // no folder
      {"C=,ro", "C=,ro"},
      {"C=/data,rw", "C=/data,rw"},  // an option it does not have, not a folder "/data,rw"
      {"C=/a;D=/b,ro,ro", "D=/b,ro,ro"},
      {"C=/a, ro", "C=/a, ro"},
      {"C=/a,b/c", "C=/a,b/c"},
      {"CC=/x", "CC=/x"},
      {"1=/x", "1=/x"},
      {";", ";"},                  // no drive at all
  };
  for (const auto& [spec, bad] : cases) EXPECT_EQ(dos::MalformedDriveEntry(spec), bad) << spec;
  TempFolder other;
  ASSERT_TRUE(dos::ConfigureDrives(" C=" + disk.Path() + " ; A=" + other.Path() + ",RO", ""));
  EXPECT_EQ(dos::DriveLetters(), "AC");
  EXPECT_EQ(dos::DriveRoot(1), other.Path());
  EXPECT_EQ(dos::MakeDirectory("A:\\NEW"), dos::WriteProtected) << "RO makes A: read-only";
}

TEST_F(DosDrives, RootsAreMadeCanonical) {
  disk.MakeFolder("real");
  ASSERT_EQ(symlink(disk.Join("real").c_str(), disk.Join("alias").c_str()), 0);
  ASSERT_TRUE(dos::ConfigureDrives("D=" + disk.Path() + "//alias/./", ""));
  EXPECT_EQ(dos::DriveRoot(4), disk.Join("real"));
}

TEST_F(DosDrives, TheDefaultsAreHomeAndTheHostRoot) {
  const char* home = getenv("HOME");
  std::string saved = home ? home : "";
  setenv("HOME", disk.Path().c_str(), 1);
  ASSERT_TRUE(dos::ConfigureDrives("", "/"));
  EXPECT_EQ(dos::DriveLetters(), "CZ");
  EXPECT_EQ(dos::DriveRoot(3), disk.Path());
  EXPECT_EQ(dos::DriveRoot(26), "/");
  EXPECT_EQ(dos::CurrentDisk(), 25) << "/ lies on Z: only";
  if (home) setenv("HOME", saved.c_str(), 1); else unsetenv("HOME");
}

TEST_F(DosDrives, TheStartIsTheWorkingDirectoryOnTheClosestDrive) {
  disk.MakeFolder("projects/My Project/src");
  ASSERT_TRUE(dos::ConfigureDrives("Z=/;C=" + disk.Path(), disk.Join("projects/My Project/src")));
  EXPECT_EQ(dos::CurrentDisk(), 2);
  std::string current;
  ASSERT_EQ(dos::GetCurrentDirectory(0, current), dos::NoError);
  std::vector<std::string> names = Names("C:\\PROJECTS\\*.*", dos::Directory);
  ASSERT_EQ(names.size(), 3u);  // ".", "..", the alias of "My Project"
  EXPECT_EQ(current, "PROJECTS\\" + names[2] + "\\SRC");
  ASSERT_EQ(dos::GetCurrentDirectory(26, current), dos::NoError);
  EXPECT_EQ(current, "") << "other drives start at their roots";
}

TEST_F(DosDrives, AWorkingDirectoryTooDeepGetsADriveOfItsOwn) {
  std::string deep;
  for (int i = 0; i < 8; ++i) deep += (i ? "/" : "") + std::string("level") + std::to_string(i) + ".dir";
  disk.MakeFolder(deep);
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path() + ";D=" + disk.Path(), disk.Join(deep)));
  EXPECT_EQ(dos::CurrentDisk(), 4) << "D: is taken: E: is the first free letter";
  EXPECT_EQ(dos::DriveRoot(5), disk.Join(deep));
  std::string current;
  ASSERT_EQ(dos::GetCurrentDirectory(0, current), dos::NoError);
  EXPECT_EQ(current, "");
}

// Where the program starts when the working directory is not simply below a drive,
// and the one line that says why it does not start there.
TEST_F(DosDrives, TheStartFollowsTheUsersWayInAndSaysWhyWhenItCannot) {
  TempFolder outside;
  outside.MakeFolder("work");
  ASSERT_EQ(symlink(outside.Join("work").c_str(), disk.Join("link").c_str()), 0);
  const char* saved = getenv("PWD");
  std::string savedPwd = saved ? saved : "";
  // Through a link that stands inside drive C:, as the shell's PWD tells.
  setenv("PWD", disk.Join("link").c_str(), 1);
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path(), outside.Join("work")));
  std::string current;
  EXPECT_EQ(dos::CurrentDisk(), 2);
  ASSERT_EQ(dos::GetCurrentDirectory(0, current), dos::NoError);
  EXPECT_EQ(current, "LINK");
  EXPECT_EQ(dos::StartingPlaceNote(), "");
  // A PWD that names another directory is not believed.
  setenv("PWD", disk.Path().c_str(), 1);
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path(), outside.Join("work")));
  ASSERT_EQ(dos::GetCurrentDirectory(0, current), dos::NoError);
  EXPECT_EQ(current, "");
  EXPECT_EQ(dos::StartingPlaceNote(), "starting in C:\\: " + outside.Join("work") + " is on no drive");
  if (saved) setenv("PWD", savedPwd.c_str(), 1); else unsetenv("PWD");
}

// The line names the host folder as the terminal may show it: a name's control
// characters could otherwise retitle the window or clear the screen.
TEST_F(DosDrives, TheNoteOfAFolderOnNoDriveShowsNoControlCharacters) {
  TempFolder outside;
  outside.MakeFolder("dir\x1B]0;title\x07x");
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path(), outside.Join("dir\x1B]0;title\x07x")));
  EXPECT_EQ(dos::StartingPlaceNote(), "starting in C:\\: " + outside.Join("dir?]0;title?x") + " is on no drive");
}

TEST_F(DosDrives, ATooDeepDirectoryWithEveryLetterTakenStaysOnItsDrive) {
  std::string deep;
  for (int i = 0; i < 8; ++i) deep += (i ? "/" : "") + std::string("level") + std::to_string(i) + ".dir";
  disk.MakeFolder(deep);
  TempFolder other;
  std::string spec = "C=" + disk.Path();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter != 'C') spec += std::string(";") + letter + "=" + other.Path();
  }
  ASSERT_TRUE(dos::ConfigureDrives(spec, disk.Join(deep)));
  EXPECT_EQ(dos::CurrentDisk(), 2) << "the drive that holds it, not A:";
  EXPECT_NE(dos::StartingPlaceNote().find("too deep"), std::string::npos) << dos::StartingPlaceNote();
}

TEST_F(DosDrives, AReadOnlyDriveRefusesEveryChangeBeforeTouchingTheHost) {
  disk.MakeFile("f.txt", "data");
  disk.MakeFolder("d");
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path() + ",ro", disk.Path()));
  dos::Handle h;
  EXPECT_EQ(dos::Create("C:\\NEW.TXT", 0, h), dos::WriteProtected);
  EXPECT_EQ(dos::CreateNew("C:\\NEW.TXT", 0, h), dos::WriteProtected);
  EXPECT_EQ(dos::Delete("C:\\F.TXT"), dos::WriteProtected);
  EXPECT_EQ(dos::Rename("C:\\F.TXT", "C:\\G.TXT"), dos::WriteProtected);
  EXPECT_EQ(dos::MakeDirectory("C:\\E"), dos::WriteProtected);
  EXPECT_EQ(dos::RemoveDirectory("C:\\D"), dos::WriteProtected);
  EXPECT_EQ(dos::SetAttributes("C:\\F.TXT", 0), dos::WriteProtected);
  EXPECT_EQ(dos::Open("C:\\F.TXT", dos::OpenForWriting, h), dos::WriteProtected);
  // Mode 2 reads, as from a write-protected floppy disk; writes are refused.
  ASSERT_EQ(dos::Open("C:\\F.TXT", dos::OpenForBoth, h), dos::NoError);
  std::uint32_t done;
  EXPECT_EQ(dos::Write(h, "x", 1, done), dos::WriteProtected);
  EXPECT_EQ(dos::SetFileTime(h, 0), dos::WriteProtected);
  EXPECT_EQ(dos::Close(h), dos::NoError);
  EXPECT_EQ(disk.Read("f.txt"), "data");
  EXPECT_TRUE(disk.Exists("d"));
  EXPECT_FALSE(disk.Exists("new.txt"));
}

// When the probe of whether the drive is ready fails (a listing refused for a
// moment), a read-only drive answers that it is not ready: the change never
// reaches the host folder behind it.
TEST_F(DosDrives, AReadOnlyDriveWhoseReadinessCannotBeToldStillChangesNothing) {
  disk.MakeFile("f.txt", "data");
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path() + ",ro", disk.Path()));
  dos::Handle h;
  host::InjectFault(host::Call::ListDirectory, 1, ENOMEM);
  EXPECT_EQ(dos::CreateNew("C:\\NEW.TXT", 0, h), dos::DriveNotReady);
  host::InjectFault(host::Call::ListDirectory, 1, ENOMEM);
  EXPECT_EQ(dos::Delete("C:\\F.TXT"), dos::DriveNotReady);
  EXPECT_FALSE(disk.Exists("new.txt"));
  EXPECT_EQ(disk.Read("f.txt"), "data");
}

TEST_F(DosDrives, AMissingRootIsNotReady) {
  std::string gone = disk.Join("gone");
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path() + ";A=" + gone, disk.Path()));
  dos::SelectDisk(0);
  EXPECT_EQ(dos::CurrentDisk(), 0) << "select disk accepts a drive without a disk";
  dos::SearchRec rec;
  dos::Handle h;
  EXPECT_EQ(dos::FindFirst("A:\\*.*", dos::AnyFile, rec), dos::DriveNotReady);
  EXPECT_EQ(dos::Open("A:\\X", dos::OpenForReading, h), dos::DriveNotReady);
  EXPECT_EQ(dos::ChangeDirectory("A:\\X"), dos::DriveNotReady);
  EXPECT_EQ(dos::GetDiskSpace(1).free, -1);
  EXPECT_EQ(dos::GetDiskSpace(0).total, -1);
  // The disk comes in: the same drive works.
  disk.MakeFile("gone/x", "in");
  EXPECT_EQ(dos::Open("A:\\X", dos::OpenForReading, h), dos::NoError);
  EXPECT_EQ(dos::Close(h), dos::NoError);
  EXPECT_GT(dos::GetDiskSpace(1).total, 0);
}

TEST_F(DosDrives, SelectDiskIgnoresUnknownDrives) {
  dos::SelectDisk(2);
  dos::SelectDisk(7);
  dos::SelectDisk(-1);
  dos::SelectDisk(26);
  EXPECT_EQ(dos::CurrentDisk(), 2);
}

TEST_F(DosDrives, FreeSpaceIsWhatTheUserMayWrite) {
  dos::DiskSpace space = dos::GetDiskSpace(3);
  EXPECT_GT(space.total, 0);
  EXPECT_GE(space.free, 0);
  EXPECT_LE(space.free, space.total);
  EXPECT_EQ(dos::GetDiskSpace(5).total, -1) << "no such drive";
}

TEST_F(DosDrives, StateRoundTripsAndFallsBackToExistingAncestors) {
  disk.MakeFolder("a/b/c");
  TempFolder other;
  other.MakeFolder("x/y");
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path() + ";D=" + other.Path(), disk.Path()));
  ASSERT_EQ(dos::ChangeDirectory("C:\\A\\B\\C"), dos::NoError);
  ASSERT_EQ(dos::ChangeDirectory("D:\\X\\Y"), dos::NoError);
  dos::SelectDisk(3);
  dos::DosState state;
  dos::SaveDosState(state);
  EXPECT_EQ(state.currentDrive, 3);
  EXPECT_STREQ(state.directories[2], "A\\B\\C");
  // A new run: the drives start over, then take the state over.
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path() + ";D=" + other.Path(), "/"));
  ASSERT_EQ(rmdir(disk.Join("a/b/c").c_str()), 0);
  std::strcpy(state.directories[25], "NOT\\CONFIGURED");
  dos::LoadDosState(state);
  std::string current;
  EXPECT_EQ(dos::CurrentDisk(), 3);
  ASSERT_EQ(dos::GetCurrentDirectory(3, current), dos::NoError);
  EXPECT_EQ(current, "A\\B") << "the nearest ancestor that still exists";
  ASSERT_EQ(dos::GetCurrentDirectory(4, current), dos::NoError);
  EXPECT_EQ(current, "X\\Y");
  EXPECT_EQ(dos::GetCurrentDirectory(26, current), dos::InvalidDrive);
}

// The drives' state comes back with a directory the user may enter but not list
// (mode 0300): it exists, so the run goes on in it, not in its parent. Root may list
// anything, so the check runs as an ordinary user in a child process.
TEST_F(DosDrives, ADirectoryThatCannotBeListedIsStillWhereTheStateSaysItIs) {
  disk.MakeFolder("a/locked");
  ASSERT_EQ(chmod(disk.Join("a/locked").c_str(), 0300), 0);
  ExpectUnprivileged({disk.Path()}, [&] {
    ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path(), "/"));
    dos::DosState state;
    dos::SaveDosState(state);
    std::strcpy(state.directories[2], "A\\LOCKED");
    dos::LoadDosState(state);
    std::string current;
    ASSERT_FALSE(dos::GetCurrentDirectory(3, current));
    EXPECT_EQ(current, "A\\LOCKED");
  });
}

TEST_F(DosDrives, AStateOfBadTextsCannotMisleadTheDrives) {
  disk.MakeFolder("ok");
  dos::DosState state;
  std::memset(&state, 'A', sizeof state);  // no NUL anywhere
  state.currentDrive = 200;
  std::strcpy(state.directories[2] + 10, "");
  dos::LoadDosState(state);
  std::string current;
  EXPECT_EQ(dos::CurrentDisk(), 2);
  ASSERT_EQ(dos::GetCurrentDirectory(3, current), dos::NoError);
  EXPECT_EQ(current, "") << "AAAAAAAAAA is no directory of C:";
  std::strcpy(state.directories[2], "OK\\..\\..\\OK");
  dos::LoadDosState(state);
  ASSERT_EQ(dos::GetCurrentDirectory(3, current), dos::NoError);
  EXPECT_EQ(current, "OK") << "only plain names, and only while they exist";
}

// Every service that changes the disk on a drive that is not ready, and on one
// that is read-only too: without its disk a drive cannot know it is
// write-protected, so "not ready" wins.
TEST_F(DosDrives, ChangesOnADriveThatIsNotReadyFailWithNotReady) {
  std::string gone = disk.Join("gone");
  for (const char* mode : {"", ",ro"}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path() + ";A=" + gone + mode, disk.Path()));
    dos::Handle h = 0;
    EXPECT_EQ(dos::Create("A:\\NEW.TXT", 0, h), dos::DriveNotReady);
    EXPECT_EQ(dos::CreateNew("A:\\NEW.TXT", 0, h), dos::DriveNotReady);
    EXPECT_EQ(dos::Open("A:\\F.TXT", dos::OpenForWriting, h), dos::DriveNotReady);
    EXPECT_EQ(dos::Open("A:\\F.TXT", dos::OpenForBoth, h), dos::DriveNotReady);
    EXPECT_EQ(dos::Delete("A:\\F.TXT"), dos::DriveNotReady);
    EXPECT_EQ(dos::Rename("A:\\F.TXT", "A:\\G.TXT"), dos::DriveNotReady);
    EXPECT_EQ(dos::MakeDirectory("A:\\E"), dos::DriveNotReady);
    EXPECT_EQ(dos::RemoveDirectory("A:\\D"), dos::DriveNotReady);
    EXPECT_EQ(dos::SetAttributes("A:\\F.TXT", 0), dos::DriveNotReady);
    EXPECT_EQ(dos::Rename("C:\\F.TXT", "A:\\F.TXT"), dos::NotSameDevice);
  }
  EXPECT_FALSE(disk.Exists("gone"));
}

// D: is DRIVE, C: a link to it as configured. After start DRIVE is renamed away and
// a link to an outside folder put under its name: the drive reads as not ready,
// whatever the command, until a folder of its own stands at the name again.
TEST_F(DosDrives, ARootSwappedForALinkIsNotReadyUntilAFolderStandsThereAgain) {
  disk.MakeFile("drive/a.txt", "in");
  ASSERT_EQ(symlink(disk.Join("drive").c_str(), disk.Join("alias").c_str()), 0);
  TempFolder outside;
  outside.MakeFile("a.txt", "out");
  ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Join("alias") + ";D=" + disk.Join("drive"), ""));
  dos::Handle h = 0;
  for (const char* path : {"C:\\A.TXT", "D:\\A.TXT"}) {
    ASSERT_EQ(dos::Open(path, dos::OpenForReading, h), dos::NoError) << path;
    ASSERT_EQ(dos::Close(h), dos::NoError);
  }

  ASSERT_EQ(rename(disk.Join("drive").c_str(), disk.Join("drive2").c_str()), 0);
  ASSERT_EQ(symlink(outside.Path().c_str(), disk.Join("drive").c_str()), 0);
  for (char letter : {'C', 'D'}) {
    SCOPED_TRACE(letter);
    std::string drive{letter, ':', '\\'};
    dos::SearchRec rec;
    EXPECT_EQ(dos::FindFirst(drive + "*.*", dos::AnyFile, rec), dos::DriveNotReady);
    EXPECT_EQ(dos::Open(drive + "A.TXT", dos::OpenForReading, h), dos::DriveNotReady);
    EXPECT_EQ(dos::Create(drive + "B.TXT", 0, h), dos::DriveNotReady);
    EXPECT_EQ(dos::Delete(drive + "A.TXT"), dos::DriveNotReady);
    EXPECT_EQ(dos::Rename(drive + "A.TXT", drive + "B.TXT"), dos::DriveNotReady);
    EXPECT_EQ(dos::MakeDirectory(drive + "NEW"), dos::DriveNotReady);
    EXPECT_EQ(dos::SetAttributes(drive + "A.TXT", dos::ReadOnly), dos::DriveNotReady);
  }
  EXPECT_EQ(outside.Read("a.txt"), "out");
  EXPECT_FALSE(outside.Exists("new"));
  EXPECT_FALSE(outside.Exists("b.txt"));
  struct stat after {};
  ASSERT_EQ(stat(outside.Join("a.txt").c_str(), &after), 0);
  EXPECT_NE(after.st_mode & 0200, 0u) << "not made read-only";

  // The link goes and a new folder is made under the name: that is the drive now.
  ASSERT_EQ(unlink(disk.Join("drive").c_str()), 0);
  disk.MakeFile("drive/b.txt", "new");
  ASSERT_EQ(dos::Open("D:\\B.TXT", dos::OpenForReading, h), dos::NoError);
  EXPECT_EQ(dos::Close(h), dos::NoError);
  ASSERT_EQ(dos::Open("C:\\B.TXT", dos::OpenForReading, h), dos::NoError);
  EXPECT_EQ(dos::Close(h), dos::NoError);
}

}  // namespace
