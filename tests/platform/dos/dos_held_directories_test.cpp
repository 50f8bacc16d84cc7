// The current directory is held by the folder itself: renamed and replaced by a
// link to a folder outside the drive, it is still the folder paths in it reach;
// moved out of the drive, or removed, it is a path that no longer exists.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "dos_fixture.h"

namespace {

class DosHeldDirectories : public DosDrive {
 protected:
  // C:\JUNK current, with the panel's listing of it.
  void SetUp() override {
    DosDrive::SetUp();
    disk.MakeFile("junk/victim.txt", "shown");
    outside.MakeFile("victim.txt", "outside");
    ASSERT_TRUE(dos::ConfigureDrives("C=" + disk.Path(), disk.Join("junk")));
    ASSERT_EQ(Names("*.*", 0), (std::vector<std::string>{"VICTIM.TXT"}));
  }

  // Only its victim.txt, as it was (moved in folders aside).
  bool OutsideUntouched() const {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(outside.Path())) count += !entry.is_directory();
    return count == 1 && outside.Read("victim.txt") == "outside";
  }

  // mv junk junk2; ln -s OUTSIDE junk
  void SwapJunk() {
    ASSERT_EQ(rename(disk.Join("junk").c_str(), disk.Join("junk2").c_str()), 0);
    ASSERT_EQ(symlink(outside.Path().c_str(), disk.Join("junk").c_str()), 0);
  }

  TempFolder outside;  // on no drive
};

TEST_F(DosHeldDirectories, AFolderSwappedForALinkIsStillTheCurrentDirectory) {
  SwapJunk();
  std::string current;
  ASSERT_EQ(dos::GetCurrentDirectory(0, current), dos::NoError);
  EXPECT_EQ(current, "JUNK");
  EXPECT_EQ(Names("C:\\JUNK\\*.*", 0), (std::vector<std::string>{"VICTIM.TXT"}));
  // Going back to it, as a command does after the selector, keeps the folder.
  ASSERT_EQ(dos::ChangeDirectory("C:\\JUNK"), dos::NoError);
  EXPECT_EQ(Names("*.*", 0), (std::vector<std::string>{"VICTIM.TXT"}));
  // The host path shown is where the folder is now, never a descriptor's.
  std::string host;
  ASSERT_EQ(dos::EntryHostPath("C:\\JUNK\\VICTIM.TXT", host), dos::NoError);
  EXPECT_EQ(host, disk.Join("junk2/victim.txt"));
  ASSERT_EQ(dos::HostPath("NEW.TXT", host), dos::NoError);
  EXPECT_EQ(host, disk.Join("junk2/new.txt"));

  EXPECT_EQ(dos::Delete("C:\\JUNK\\VICTIM.TXT"), dos::NoError);
  EXPECT_EQ(dos::MakeDirectory("SUB"), dos::NoError);
  ASSERT_EQ(dos::ChangeDirectory("SUB"), dos::NoError);
  EXPECT_EQ(dos::MakeDirectory("DEEPER"), dos::NoError);
  EXPECT_TRUE(std::filesystem::is_directory(disk.Join("junk2/sub/deeper")));
  EXPECT_FALSE(disk.Exists("junk2/victim.txt"));
  EXPECT_TRUE(OutsideUntouched());
}

// Moved out of the drive, or removed (and another folder made under its name): the
// files in it are files that cannot be found, and nothing else is reached. Changing
// to the name again then takes whatever it leads to now, as a fresh listing shows.
struct Vanishing {
  const char* what;
  const char* shell;  // run in the drive's folder, OUT being the folder outside
  dos::Error again;   // changing to C:\JUNK afterwards
};

void PrintTo(const Vanishing& v, std::ostream* out) { *out << v.what; }

class DosHeldDirectoryVanishing : public DosHeldDirectories, public ::testing::WithParamInterface<Vanishing> {};

TEST_P(DosHeldDirectoryVanishing, IsAMissingPathAndNothingElseIsReached) {
  const Vanishing& c = GetParam();
  std::string command = "cd '" + disk.Path() + "' && OUT='" + outside.Path() + "' && " + c.shell;
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(dos::Delete("C:\\JUNK\\VICTIM.TXT"), dos::PathNotFound);
  EXPECT_EQ(dos::Rename("VICTIM.TXT", "OTHER.TXT"), dos::PathNotFound);
  EXPECT_EQ(dos::MakeDirectory("NEW"), dos::PathNotFound);
  EXPECT_EQ(dos::ChangeDirectory("C:\\JUNK"), c.again);
  EXPECT_TRUE(OutsideUntouched());
  if (c.again == dos::NoError) {
    EXPECT_EQ(disk.Read("junk/victim.txt"), "new\n") << "not the file the panel showed";
    EXPECT_EQ(Names("*.*", 0), (std::vector<std::string>{"VICTIM.TXT"}));
    EXPECT_EQ(dos::Delete("VICTIM.TXT"), dos::NoError) << "the new folder, now listed";
    EXPECT_FALSE(disk.Exists("junk/victim.txt"));
  } else {
    EXPECT_EQ(outside.Read("junk/victim.txt"), "shown");
    EXPECT_FALSE(outside.Exists("junk/new"));
  }
}

const Vanishing Vanishings[] = {
    {"MovedOut", "mv junk \"$OUT/junk\"", dos::PathNotFound},
    {"RemovedAndMadeAgain", "rm -r junk && mkdir junk && echo new > junk/victim.txt", dos::NoError},
};

INSTANTIATE_TEST_SUITE_P(Ways, DosHeldDirectoryVanishing, ::testing::ValuesIn(Vanishings),
                         [](const ::testing::TestParamInfo<Vanishing>& param) { return std::string(param.param.what); });

}  // namespace
