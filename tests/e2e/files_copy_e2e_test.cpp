// Journeys of copying and moving under the loader in a terminal: two marked files
// copied with Alt+C to D: and checked byte for byte on the host, a private file
// whose copy keeps its mode and its time to the nanosecond, a move to another
// drive from the Files menu, and the overwrite warning's comparison (C) before it
// is answered Y.
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "support/journey.h"

namespace {

// Bytes of every value, so that no byte is changed or lost on the way.
std::string AllBytes(std::size_t size, unsigned step) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * step + i / 256) & 0xFF);
  return bytes;
}

class FilesCopyJourney : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    c.MakeFile("alpha.bin", AllBytes(200000, 7));
    c.MakeFile("beta.txt", AllBytes(70000, 13));
  }

  // kx on C:, D: a second folder.
  void StartOnC() {
    StartLoader("C=" + c.Path() + ";D=" + d.Path(), c.Path(), "C:\\*.*");
    ASSERT_TRUE(session->WaitFor("ALPHA")) << session->Screen();
  }

  // The drive choice to D: (one Right from C:), then the selector's Esc: D:\.
  void ChooseD() {
    ASSERT_TRUE(session->WaitFor(" Select a drive ")) << session->Screen();
    session->SendKeys({"Right", "Enter"});
    ASSERT_TRUE(session->WaitFor("Current Directory : D:\\")) << session->Screen();
    session->SendKeys({"Escape"});
  }

  // Once the transfer's box has gone: an Esc read while it shows would stop the
  // transfer instead of quitting.
  void Quit() {
    ASSERT_TRUE(session->WaitForGone("Copying :")) << session->Screen();
    ASSERT_TRUE(session->WaitForGone("Moving :")) << session->Screen();
    ASSERT_TRUE(session->WaitFor("C:\\*.*")) << session->Screen();
    Journey::Quit();
  }

  // Waits until `relative` in `folder` holds `bytes`.
  static bool WaitForFile(const TempFolder& folder, const std::string& relative, const std::string& bytes) {
    return Eventually([&] { return folder.Exists(relative) && folder.Read(relative) == bytes; });
  }

  TempFolder c, d;
};

TEST_F(FilesCopyJourney, TwoMarkedFilesCopiedWithAltCToDAreByteForByteTheSame) {
  StartOnC();
  session->SendKeys({"Space", "Space"});  // marks both entries
  session->SendKeys({"M-c"});
  ASSERT_TRUE(session->WaitFor("Keep original names")) << session->Screen();
  session->SendKeys({"y"});
  ChooseD();
  EXPECT_TRUE(WaitForFile(d, "alpha.bin", c.Read("alpha.bin"))) << session->Screen();
  EXPECT_TRUE(WaitForFile(d, "beta.txt", c.Read("beta.txt"))) << session->Screen();
  Quit();
}

TEST_F(FilesCopyJourney, APrivateFilesCopyKeepsItsModeAndItsTimeToTheNanosecond) {
  std::string path = c.Join("alpha.bin");
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  // 2150-06-01 12:34:56.123456789, beyond what a DOS date holds.
  struct timespec times[2] = {{5693373296, 0}, {5693373296, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  StartOnC();
  session->SendKeys({"M-c"});  // ALPHA.BIN, under the bar
  ASSERT_TRUE(session->WaitFor("Keep original names")) << session->Screen();
  session->SendKeys({"y"});
  ChooseD();
  ASSERT_TRUE(WaitForFile(d, "alpha.bin", c.Read("alpha.bin"))) << session->Screen();
  struct stat st {};
  ASSERT_EQ(stat(d.Join("alpha.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_mtim.tv_sec, 5693373296);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
  Quit();
}

TEST_F(FilesCopyJourney, AMoveToAnotherDriveFromTheFilesMenu) {
  std::string bytes = c.Read("beta.txt");
  StartOnC();
  session->SendKeys({"Right"});  // BETA.TXT, on the right of ALPHA.BIN
  session->SendKeys({"M-f"});
  ASSERT_TRUE(session->WaitFor("Move")) << session->Screen();
  session->SendKeys({"m"});
  ChooseD();
  EXPECT_TRUE(WaitForFile(d, "beta.txt", bytes)) << session->Screen();
  Quit();
  EXPECT_FALSE(c.Exists("beta.txt"));
  EXPECT_TRUE(c.Exists("alpha.bin"));
}

TEST_F(FilesCopyJourney, TheOverwriteWarningComparesOnCThenReplacesTheFileOnY) {
  d.MakeFile("beta.txt", "an older beta");
  StartOnC();
  session->SendKeys({"Right", "M-c"});
  ASSERT_TRUE(session->WaitFor("Keep original names")) << session->Screen();
  session->SendKeys({"y"});
  ChooseD();
  ASSERT_TRUE(session->WaitFor("already exists. Do you want to OVERWRITE it ?")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("D:\\BETA.TXT")) << session->Screen();
  session->SendKeys({"c"});
  ASSERT_TRUE(session->WaitFor("Files are DIFFERENT")) << session->Screen();
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitForGone("Files are DIFFERENT")) << session->Screen();
  ASSERT_TRUE(session->WaitFor("already exists. Do you want to OVERWRITE it ?")) << session->Screen();
  EXPECT_EQ(d.Read("beta.txt"), "an older beta");
  session->SendKeys({"y"});
  EXPECT_TRUE(WaitForFile(d, "beta.txt", c.Read("beta.txt"))) << session->Screen();
  Quit();
}

}  // namespace
