// Journeys of the file commands that change files in place, under the loader in a
// terminal: Del with the "all" answer, a rename, the attributes R and H set and
// found on the host, and a comparison that leaves the differing file marked.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/journey.h"

namespace {

// Runs the file commands of kx on small files made in a temporary folder, then checks the result
// on the screen, on the host, or both. Tests make their files before StartOnC, because the panel
// must already list them when it waits for a name. From there FilesMenu or a direct key starts a
// command, and HostNames reads back what the folder really holds.
class FilesEditJourney : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    folder.MakeFolder("c");
    folder.MakeFolder("d");
  }

  // kx on C:\ with D: beside it, showing `firstName`.
  void StartOnC(const std::string& firstName) {
    StartLoader("C=" + folder.Join("c") + ";D=" + folder.Join("d"), folder.Join("c"), "C:\\*.*");
    ASSERT_TRUE(session->WaitFor(firstName)) << session->Screen();
  }

  // Alt+F, then the item of `letter`, once the menu shows `item`.
  void FilesMenu(const std::string& item, const std::string& letter) {
    session->SendKeys({"M-f"});
    // The letter is sent only once the menu is open; sent earlier, it could reach the panel
    // instead.
    ASSERT_TRUE(session->WaitFor(item)) << session->Screen();
    session->SendKeys({letter});
  }

  std::vector<std::string> HostNames(const std::string& relative) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Join(relative))) {
      names.push_back(entry.path().filename().string());
    }
    // The directory iterator gives entries in no fixed order, so sorting is what lets a test
    // compare the result with a literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FilesEditJourney, DelWithAllErasesEveryMarkedFile) {
  folder.MakeFile("c/one.txt", "1");
  folder.MakeFile("c/two.txt", "2");
  folder.MakeFile("c/three.txt", "3");
  folder.MakeFile("c/keep.txt", "k");
  StartOnC("ONE");
  // Mark all, then unmark KEEP.TXT (the first entry under the cursor).
  session->Type("-");
  session->Type(" ");
  session->SendKeys({"DC"});
  ASSERT_TRUE(session->WaitFor("Erase file :")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("(Y)es  (N)o   (S)top  (A)ll")) << session->Screen();
  // One answer covers the three marked files; no further question is answered.
  session->Type("a");
  EXPECT_TRUE(Eventually([&] { return HostNames("c") == std::vector<std::string>{"keep.txt"}; }))
      << "left: " << HostNames("c").size();
  // The panel read again: the command is over.
  ASSERT_TRUE(session->WaitForGone("THREE")) << session->Screen();
  EXPECT_NE(session->Screen().find("KEEP"), std::string::npos) << session->Screen();
  Quit();
}

TEST_F(FilesEditJourney, ARenameKeepsTheBytesUnderTheNewName) {
  folder.MakeFile("c/draft.txt", "the text\n");
  StartOnC("DRAFT");
  FilesMenu("Rename", "r");
  ASSERT_TRUE(session->WaitFor("Type in new name for :")) << session->Screen();
  // Twelve is the longest 8.3 name, 8 + 1 + 3. DRAFT.TXT has 9 characters, so the last three
  // presses find the field already empty.
  for (int i = 0; i < 12; ++i) session->SendKeys({"BSpace"});
  session->Type("final.txt");
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitForGone("Type in new name for :")) << session->Screen();
  ASSERT_TRUE(session->WaitForGone("DRAFT")) << "the panel read again:\n" << session->Screen();
  EXPECT_NE(session->Screen().find("FINAL"), std::string::npos) << session->Screen();
  // The whole list is compared, so a leftover draft.txt beside the new name would fail too.
  EXPECT_EQ(HostNames("c"), std::vector<std::string>{"final.txt"});
  EXPECT_EQ(folder.Read("c/final.txt"), "the text\n");
  Quit();
}

TEST_F(FilesEditJourney, ReadOnlyAndHiddenSetInTheEditorReachTheHost) {
  folder.MakeFile("c/notes.txt", "notes\n");
  StartOnC("NOTES");
  FilesMenu("Modify Attributes", "a");
  ASSERT_TRUE(session->WaitFor(" Select attributes ")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("File : NOTES.TXT :")) << session->Screen();
  // The cursor starts on A, which is already set. Each Right moves to the next letter and each
  // Space sets it: first R, then H.
  session->SendKeys({"Right", "Space", "Right", "Space"});
  ASSERT_TRUE(session->WaitFor("A         R         H         .")) << session->Screen();
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitForGone(" Select attributes ")) << session->Screen();
  std::string path = folder.Join("c/notes.txt");
  struct stat st {};
  // The mask 0222 covers the write bits of owner, group and others. Mode 0644 leaves 0200 and
  // keeps waiting, while 0444 leaves 0 and passes.
  EXPECT_TRUE(Eventually([&] { return stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0; }))
      << "read-only: no write bit left";
  // getxattr adds no terminator. Zeroing the buffer and reading at most 31 bytes keeps a final
  // zero for strtoul and for the failure message.
  char value[32] = {};
  auto HiddenStored = [&] {
    ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
    // The value is text: "0x", then hexadecimal digits, in which bit 0x02 means hidden. For
    // example, 0x23 passes and 0x21 does not. A missing attribute gives -1, which counts as not
    // stored yet, so the wait goes on.
    return n > 2 && std::string(value, 2) == "0x" && (std::strtoul(value + 2, nullptr, 16) & 0x02) != 0;
  };
  EXPECT_TRUE(Eventually(HiddenStored)) << "hidden is stored: " << value;
  Quit();
}

TEST_F(FilesEditJourney, ACompareLeavesTheDifferingFileMarked) {
  folder.MakeFile("c/same.dat", std::string(20480, 's'));
  folder.MakeFile("d/same.dat", std::string(20480, 's'));
  folder.MakeFile("c/diff.dat", std::string(10240, 'd'));
  // Both files are 10240 bytes long and differ only in the last one, so neither the size nor the
  // first bytes can reveal the difference.
  folder.MakeFile("d/diff.dat", std::string(10239, 'd') + "x");
  StartOnC("SAME");
  session->Type("-");
  // 20480 + 10240 = 30720 bytes, which is 30 Ko: both files are marked.
  ASSERT_TRUE(session->WaitFor("Selected :       30 Ko")) << session->Screen();
  FilesMenu("Compare", "o");
  ASSERT_TRUE(session->WaitFor(" Select a drive ")) << session->Screen();
  session->SendKeys({"Right", "Enter"});
  ASSERT_TRUE(session->WaitFor("Current Directory : D:\\")) << session->Screen();
  session->SendKeys({"Escape"});
  ASSERT_TRUE(session->WaitFor(" Compare with... ")) << session->Screen();
  EXPECT_TRUE(session->WaitFor("D:\\")) << session->Screen();
  session->SendKeys({"F2"});
  // DIFF.DAT comes before SAME.DAT in the comparison, so the first verdict is the differing one.
  ASSERT_TRUE(session->WaitFor("Files are DIFFERENT")) << session->Screen();
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("Files are EQUAL")) << session->Screen();
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("Only files which successfully passed")) << session->Screen();
  session->SendKeys({"Enter"});
  // 10 Ko is the size of DIFF.DAT alone, so SAME.DAT has lost its mark.
  ASSERT_TRUE(session->WaitFor("Selected :       10 Ko")) << session->Screen();
  Quit();
}

}  // namespace
