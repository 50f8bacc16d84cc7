// Journeys of the file commands that change files in place, under the loader in a
// terminal: Del with the "all" answer, a rename, the attributes R and H set and
// found on the host, and a comparison that leaves the differing file marked.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "loader/shell_quote.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace {

// Points at the loader inside the build folder that KX_BUILD_DIR names.
const std::string Loader = std::string(KX_BUILD_DIR) + "/kx";

class FilesEditJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(Loader.c_str(), X_OK) != 0) E2E_SKIP() << "no loader at " << Loader;
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) E2E_SKIP() << "no tmux";
    // The drives are two subfolders, while HOME is the folder above them, so a file written to the
    // home directory would not turn up among the names counted on C:.
    folder.MakeFolder("c");
    folder.MakeFolder("d");
  }

  // kx on C:\ with D: beside it, showing `firstName`.
  void StartLoader(const std::string& firstName) {
    // D: is there for the comparison; the other journeys stay on C:.
    std::string drives = "KX_DRIVES=C=" + folder.Join("c") + ";D=" + folder.Join("d");
    session = std::make_unique<TmuxSession>(
        QuoteForShell(Loader), folder.Join("c"),
        std::vector<std::string>{drives, "COMSPEC=/bin/sh", "SHELL=/bin/sh", "HOME=" + folder.Path()});
    ASSERT_TRUE(session->Started());
    ASSERT_TRUE(session->WaitFor("C:\\*.*")) << session->Screen();
    ASSERT_TRUE(session->WaitFor(firstName)) << session->Screen();
  }

  // Alt+F, then the item of `letter`, once the menu shows `item`.
  void FilesMenu(const std::string& item, const std::string& letter) {
    session->SendKeys({"M-f"});
    // The letter is sent only when its item is visible, so it is taken by the menu and not by the
    // panel.
    ASSERT_TRUE(session->WaitFor(item)) << session->Screen();
    session->SendKeys({letter});
  }

  void Quit() {
    session->SendKeys({"Escape"});
    EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
  }

  // The bare names in one folder, subfolders included but not entered. They are sorted because
  // directory_iterator gives no fixed order.
  std::vector<std::string> HostNames(const std::string& relative) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Join(relative))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Outlives the session, which is declared after it and so destroyed first.
  TempFolder folder;
  std::unique_ptr<TmuxSession> session;
};

TEST_F(FilesEditJourney, DelWithAllErasesEveryMarkedFile) {
  folder.MakeFile("c/one.txt", "1");
  folder.MakeFile("c/two.txt", "2");
  folder.MakeFile("c/three.txt", "3");
  folder.MakeFile("c/keep.txt", "k");
  StartLoader("ONE");
  // Mark all, then unmark KEEP.TXT (the first entry under the cursor).
  session->Type("-");
  // KEEP.TXT sorts ahead of ONE, THREE and TWO, so it is under the cursor at the start, and Space
  // takes its mark off again.
  session->Type(" ");
  // DC is tmux's name for the Delete key.
  session->SendKeys({"DC"});
  ASSERT_TRUE(session->WaitFor("Erase file :")) << session->Screen();
  EXPECT_NE(session->Screen().find("(Y)es  (N)o   (S)top  (A)ll"), std::string::npos);
  // One answer at the first file's question has to cover the other two; no further key is sent for
  // them.
  session->Type("a");
  ASSERT_TRUE(session->WaitFor("KEEP")) << session->Screen();
  // Up to 50 waits of 100 ms, about five seconds, ending early once a single name is left. The
  // comparison below then checks that it is the right one.
  for (int tries = 0; tries < 50 && HostNames("c").size() > 1; ++tries) usleep(100000);
  EXPECT_EQ(HostNames("c"), std::vector<std::string>{"keep.txt"});
  ASSERT_TRUE(session->WaitFor("C:\\*.*")) << session->Screen();
  Quit();
}

TEST_F(FilesEditJourney, ARenameKeepsTheBytesUnderTheNewName) {
  folder.MakeFile("c/draft.txt", "the text\n");
  StartLoader("DRAFT");
  FilesMenu("Rename", "r");
  ASSERT_TRUE(session->WaitFor("Type in new name for :")) << session->Screen();
  // Twelve is the longest 8.3 name, 8 + 1 + 3. DRAFT.TXT has nine characters, so the last three
  // Backspaces meet an empty field and must do nothing.
  for (int i = 0; i < 12; ++i) session->SendKeys({"BSpace"});
  session->Type("final.txt");
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("FINAL")) << session->Screen();
  // The whole listing is compared, so a leftover draft.txt would fail as well.
  EXPECT_EQ(HostNames("c"), std::vector<std::string>{"final.txt"});
  EXPECT_EQ(folder.Read("c/final.txt"), "the text\n");
  Quit();
}

TEST_F(FilesEditJourney, ReadOnlyAndHiddenSetInTheEditorReachTheHost) {
  folder.MakeFile("c/notes.txt", "notes\n");
  StartLoader("NOTES");
  FilesMenu("Modify Attributes", "a");
  ASSERT_TRUE(session->WaitFor(" Select attributes ")) << session->Screen();
  EXPECT_NE(session->Screen().find("File : NOTES.TXT :"), std::string::npos) << session->Screen();
  // The cursor starts on A, which is left as it is; each Right moves to the next attribute and
  // Space switches it, first R, then H.
  session->SendKeys({"Right", "Space", "Right", "Space"});
  // Waits until A, R and H all show as set, with S still a dot, before Enter confirms.
  ASSERT_TRUE(session->WaitFor("A         R         H         .")) << session->Screen();
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("C:\\*.*")) << session->Screen();
  std::string path = folder.Join("c/notes.txt");
  struct stat st {};
  for (int tries = 0; tries < 50; ++tries) {
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // 0222 is the write bit of owner, group and others; read-only means that none of the three is
    // left.
    if ((st.st_mode & 0222) == 0) break;
    usleep(100000);
  }
  EXPECT_EQ(st.st_mode & 0222, 0u) << "read-only: no write bit left";
  char value[32] = {};
  // One byte is held back from the zeroed buffer, so the value stays terminated for strtoul below.
  ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  // More than two characters means at least one digit after 0x; a failed call returns -1 and fails
  // here too.
  ASSERT_GT(n, 2) << "hidden is stored";
  EXPECT_EQ(std::string(value, 2), "0x");
  // Only the hidden bit is tested, as others may be set beside it: 0x23 would pass, 0x21 would
  // not.
  EXPECT_NE(std::strtoul(value + 2, nullptr, 16) & 0x02, 0u) << value;
  Quit();
}

TEST_F(FilesEditJourney, ACompareLeavesTheDifferingFileMarked) {
  folder.MakeFile("c/same.dat", std::string(20480, 's'));
  folder.MakeFile("d/same.dat", std::string(20480, 's'));
  folder.MakeFile("c/diff.dat", std::string(10240, 'd'));
  // Same size as its partner on C: and different only in the last byte, so neither the sizes nor
  // the first 10239 bytes give it away.
  folder.MakeFile("d/diff.dat", std::string(10239, 'd') + "x");
  StartLoader("SAME");
  session->Type("-");
  // 20480 + 10240 bytes are 20 + 10 Ko: both files are marked.
  ASSERT_TRUE(session->WaitFor("Selected :       30 Ko")) << session->Screen();
  FilesMenu("Compare", "o");
  ASSERT_TRUE(session->WaitFor(" Select a drive ")) << session->Screen();
  session->SendKeys({"Right", "Enter"});
  ASSERT_TRUE(session->WaitFor("\\")) << session->Screen();
  // Escape leaves the directory selector with D: at its root, which the next box must show.
  session->SendKeys({"Escape"});
  ASSERT_TRUE(session->WaitFor(" Compare with... ")) << session->Screen();
  EXPECT_NE(session->Screen().find("D:\\"), std::string::npos) << session->Screen();
  session->SendKeys({"F2"});
  // DIFF.DAT sorts before SAME.DAT, so its result is the first to appear; Enter goes on to the
  // next pair.
  ASSERT_TRUE(session->WaitFor("Files are DIFFERENT")) << session->Screen();
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("Files are EQUAL")) << session->Screen();
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("Only files which successfully passed")) << session->Screen();
  session->SendKeys({"Enter"});
  // 10 Ko is the size of DIFF.DAT alone: the 20 Ko file that compared equal has lost its mark.
  ASSERT_TRUE(session->WaitFor("Selected :       10 Ko")) << session->Screen();
  Quit();
}

}  // namespace
