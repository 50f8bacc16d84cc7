// Journeys over the drives under the loader in a terminal: the Drive menu to
// another drive and back with the information box, and a floppy drive without a
// disk.
#include <sys/statvfs.h>

#include <cstdint>
#include <string>

#include "support/journey.h"

namespace {

// Sends keystrokes to kx in a terminal session and judges it by what the screen then shows, with
// subfolders of one temporary folder serving as drives. SetUp fills the folders of C: and D:
// before the loader starts, and each test then calls StartOnC before OpenDriveChoice, which needs
// a running session. Steps wait for the text of the next box or panel before sending more keys, so
// that no key reaches the wrong one.
class DrivesJourney : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    folder.MakeFile("c/cfile.txt", "on c\n");
    folder.MakeFile("d/dfile.txt", "on d\n");
  }

  // kx on C:\ with D: beside it and an A: whose folder does not exist (no disk).
  void StartOnC() {
    StartLoader("A=" + folder.Join("floppy") + ";C=" + folder.Join("c") + ";D=" + folder.Join("d"),
                folder.Join("c"), "C:\\*.*");
    ASSERT_TRUE(session->WaitFor("CFILE")) << session->Screen();
  }

  // Alt+R, then (C)hange drive: the drive choice box.
  void OpenDriveChoice() {
    session->SendKeys({"M-r"});
    ASSERT_TRUE(session->WaitFor("Change drive")) << session->Screen();
    session->SendKeys({"c"});
    ASSERT_TRUE(session->WaitFor(" Select a drive ")) << session->Screen();
  }
};

TEST_F(DrivesJourney, TheDriveMenuGoesToDAndBackAndShowsTheDrivesSizes) {
  StartOnC();
  OpenDriveChoice();
  // The choice starts on the current drive. With C: in the middle, one Right reaches D: and one
  // Left reaches A:.
  EXPECT_TRUE(session->WaitForRow(12, "A C D")) << session->Screen();
  session->SendKeys({"Right", "Enter"});
  ASSERT_TRUE(session->WaitFor("D:\\*.*")) << session->Screen();
  ASSERT_TRUE(session->WaitFor("DFILE")) << session->Screen();

  session->SendKeys({"M-r"});
  ASSERT_TRUE(session->WaitFor("Informations")) << session->Screen();
  session->SendKeys({"i"});
  ASSERT_TRUE(session->WaitFor(" DRIVE D: ")) << session->Screen();
  struct statvfs fs;
  ASSERT_EQ(statvfs(folder.Join("d").c_str(), &fs), 0);
  // f_blocks counts units of f_frsize, and both are widened to 64 bits before the product. For
  // example, 1000000 blocks of 4096 bytes give 4096000000 o, then 4000000 Ko and, rounded down,
  // 3906 Mo.
  std::int64_t total = static_cast<std::int64_t>(fs.f_blocks) * static_cast<std::int64_t>(fs.f_frsize);
  EXPECT_TRUE(session->WaitForRow(12, "Total Size     : ")) << session->Screen();
  EXPECT_TRUE(session->WaitForRow(12, std::to_string(total) + "  o")) << session->Screen();
  EXPECT_TRUE(session->WaitForRow(13, std::to_string(total / 1024) + " Ko")) << session->Screen();
  EXPECT_TRUE(session->WaitForRow(14, std::to_string(total / 1048576) + " Mo")) << session->Screen();
  // Free space can change while the test runs, so only the label is checked here.
  EXPECT_TRUE(session->WaitForRow(15, "Available Size : ")) << session->Screen();
  session->SendKeys({"x"});
  ASSERT_TRUE(session->WaitForGone(" DRIVE D: ")) << session->Screen();
  EXPECT_NE(session->Screen().find("DFILE"), std::string::npos) << session->Screen();

  OpenDriveChoice();
  // The choice now starts on D:, so one Left is C:.
  session->SendKeys({"Left", "Enter"});
  ASSERT_TRUE(session->WaitFor("C:\\*.*")) << session->Screen();
  ASSERT_TRUE(session->WaitFor("CFILE")) << session->Screen();
  Quit();
}

TEST_F(DrivesJourney, AFloppyDriveWithoutADiskSaysSoAndTheChoiceComesBack) {
  StartOnC();
  OpenDriveChoice();
  session->SendKeys({"Left", "Enter"});
  ASSERT_TRUE(session->WaitFor("Drive is not Ready")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("Switching to disk A:")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("Press any key")) << session->Screen();
  session->SendKeys({"x"});
  ASSERT_TRUE(session->WaitForGone("Drive is not Ready")) << session->Screen();
  EXPECT_NE(session->Screen().find(" Select a drive "), std::string::npos) << session->Screen();
  // The choice is still on A:, so one Right returns to C:.
  session->SendKeys({"Right", "Enter"});
  ASSERT_TRUE(session->WaitFor("C:\\*.*")) << session->Screen();
  ASSERT_TRUE(session->WaitFor("CFILE")) << session->Screen();
  Quit();
}

}  // namespace
