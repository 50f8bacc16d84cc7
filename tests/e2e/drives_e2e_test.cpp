// Journeys over the drives under the loader in a terminal: the Drive menu to
// another drive and back with the information box, and a floppy drive without a
// disk.
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "loader/shell_quote.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace {

// The loader's path is fixed when the tests are built, through KX_BUILD_DIR.
const std::string Loader = std::string(KX_BUILD_DIR) + "/kx";

class DrivesJourney : public ::testing::Test {
 protected:
  // Makes only the files; each test starts the session itself through StartLoader. Creating the
  // files also creates the folders c and d.
  void SetUp() override {
    if (access(Loader.c_str(), X_OK) != 0) E2E_SKIP() << "no loader at " << Loader;
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) E2E_SKIP() << "no tmux";
    folder.MakeFile("c/cfile.txt", "on c\n");
    folder.MakeFile("d/dfile.txt", "on d\n");
  }

  // kx on C:\ with D: beside it and an A: whose folder does not exist (no disk).
  void StartLoader() {
    // Entries are separated by semicolons. The folder named floppy is never made, and that is what
    // leaves A: without a disk.
    std::string drives = "KX_DRIVES=A=" + folder.Join("floppy") + ";C=" + folder.Join("c") +
                         ";D=" + folder.Join("d");
    session = std::make_unique<TmuxSession>(
        QuoteForShell(Loader), folder.Join("c"),
        std::vector<std::string>{drives, "COMSPEC=/bin/sh", "SHELL=/bin/sh", "HOME=" + folder.Path()});
    ASSERT_TRUE(session->Started());
    ASSERT_TRUE(session->WaitFor("C:\\*.*")) << session->Screen();
    // The path line alone does not show that the files have been listed, so a file name is awaited
    // too.
    ASSERT_TRUE(session->WaitFor("CFILE")) << session->Screen();
  }

  // Alt+R, then (C)hange drive: the drive choice box.
  void OpenDriveChoice() {
    // Each key waits for the text of the step before it; a letter sent before the menu is open
    // would go to the panel instead.
    session->SendKeys({"M-r"});
    ASSERT_TRUE(session->WaitFor("Change drive")) << session->Screen();
    session->SendKeys({"c"});
    ASSERT_TRUE(session->WaitFor(" Select a drive ")) << session->Screen();
  }

  void Quit() {
    session->SendKeys({"Escape"});
    EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
  }

  // Destroyed after the session, as members go in reverse order, so the drives' folders outlast
  // the program that uses them.
  TempFolder folder;
  std::unique_ptr<TmuxSession> session;
};

TEST_F(DrivesJourney, TheDriveMenuGoesToDAndBackAndShowsTheDrivesSizes) {
  StartLoader();
  OpenDriveChoice();
  EXPECT_NE(session->Row(12).find("A C D"), std::string::npos) << session->Screen();
  // The choice starts on the current drive C, so in the row A C D one step right is D and, in the
  // other test, one step left is A.
  session->SendKeys({"Right", "Enter"});
  ASSERT_TRUE(session->WaitFor("D:\\*.*")) << session->Screen();
  ASSERT_TRUE(session->WaitFor("DFILE")) << session->Screen();

  session->SendKeys({"M-r"});
  ASSERT_TRUE(session->WaitFor("Informations")) << session->Screen();
  session->SendKeys({"i"});
  ASSERT_TRUE(session->WaitFor(" DRIVE D: ")) << session->Screen();
  struct statvfs fs;
  ASSERT_EQ(statvfs(folder.Join("d").c_str(), &fs), 0);
  // f_blocks counts units of f_frsize, not of f_bsize. Both factors are widened first so that the
  // product is computed in 64 bits.
  std::int64_t total = static_cast<std::int64_t>(fs.f_blocks) * static_cast<std::int64_t>(fs.f_frsize);
  EXPECT_NE(session->Row(12).find("Total Size     : "), std::string::npos) << session->Screen();
  EXPECT_NE(session->Row(12).find(std::to_string(total) + "  o"), std::string::npos) << session->Screen();
  // Whole units, rounded down: 1000000 bytes would read 976 Ko and 0 Mo.
  EXPECT_NE(session->Row(13).find(std::to_string(total / 1024) + " Ko"), std::string::npos);
  EXPECT_NE(session->Row(14).find(std::to_string(total / 1048576) + " Mo"), std::string::npos);
  // Only the label is compared, since the free space can change between the program's reading and
  // the test's.
  EXPECT_NE(session->Row(15).find("Available Size : "), std::string::npos) << session->Screen();
  session->SendKeys({"x"});
  // Waits for the panel to be back before looking for the box's title; its absence means nothing
  // until the screen is redrawn.
  ASSERT_TRUE(session->WaitFor("DFILE")) << session->Screen();
  EXPECT_EQ(session->Screen().find(" DRIVE D: "), std::string::npos) << session->Screen();

  OpenDriveChoice();
  // The choice now starts on D, the current drive, so one step left is C.
  session->SendKeys({"Left", "Enter"});
  ASSERT_TRUE(session->WaitFor("C:\\*.*")) << session->Screen();
  ASSERT_TRUE(session->WaitFor("CFILE")) << session->Screen();
  Quit();
}

TEST_F(DrivesJourney, AFloppyDriveWithoutADiskSaysSoAndTheChoiceComesBack) {
  StartLoader();
  OpenDriveChoice();
  session->SendKeys({"Left", "Enter"});
  ASSERT_TRUE(session->WaitFor("Drive is not Ready")) << session->Screen();
  EXPECT_NE(session->Screen().find("Switching to disk A:"), std::string::npos) << session->Screen();
  EXPECT_NE(session->Screen().find("Press any key"), std::string::npos);
  session->SendKeys({"x"});
  // After the failure the choice box returns by itself, without going through the menu again.
  ASSERT_TRUE(session->WaitFor(" Select a drive ")) << session->Screen();
  EXPECT_EQ(session->Screen().find("Drive is not Ready"), std::string::npos) << session->Screen();
  // One step right reaches C, so the box must have come back with A still selected.
  session->SendKeys({"Right", "Enter"});
  ASSERT_TRUE(session->WaitFor("C:\\*.*")) << session->Screen();
  ASSERT_TRUE(session->WaitFor("CFILE")) << session->Screen();
  Quit();
}

}  // namespace
