// The tree deletion: the warnings and refusals, the walk over files of every
// attribute, the current directory inside the tree, Esc, and links, hard links and
// other names that must survive the walk.
#include "directories/tree_deletion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "directories/tree_destroy.h"
#include "directories/tree_fixture.h"
#include "panel/entry_texts.h"
#include "platform/dos/dos.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"
#include "platform/pc/keys.h"

namespace {

// The progress box's inside: screen columns 11..69, rows 16..21.
constexpr int BoxLeft = 11, BoxTop = 16, BoxWidth = 59;

std::string BoxRow(int row) {
  std::string text = ScreenText(BoxLeft, BoxTop + row - 1, BoxWidth);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> BoxRows() {
  std::vector<std::string> rows;
  for (int row = 1; row <= 6; ++row) rows.push_back(BoxRow(row));
  return rows;
}

mode_t ModeOf(const std::string& hostPath) {
  struct stat st {};
  EXPECT_EQ(lstat(hostPath.c_str(), &st), 0) << hostPath;
  return st.st_mode & 07777;
}

class TreeDeletionTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    ResetHeap(1u << 20);
    StopKey = 0;
  }

  // Runs the warnings and the walk as the program would; the exit code.
  int Confirm(std::string_view target) {
    return RunProgram([&] { ConfirmDeleteTree(target); });
  }

  // The walk looks at the keyboard before each entry; the headless script answers
  // each look with an action. `polls` looks find no key.
  static void QuietPolls(int polls = 100) {
    for (int k = 0; k < polls; ++k) HeadlessAction([] {});
  }

  int Tones() {
    int tones = 0;
    for (const HeadlessEvent& event : HeadlessEvents()) tones += event.kind == HeadlessEvent::Tone;
    return tones;
  }
};

TEST_F(TreeDeletionTest, FilesOfEveryAttributeAndSubdirectoriesGoInWalkOrder) {
  folder.MakeFile("tree/a.txt", "a");
  folder.MakeFile("tree/ro.txt", "r");
  ASSERT_EQ(chmod(folder.Join("tree/ro.txt").c_str(), 0444), 0);
  folder.MakeFile("tree/sub/s.sys", "s");
  StoreDosAttributes(folder.Join("tree/sub/s.sys"), "0x24");
  folder.MakeFile("tree/sub/h.txt", "h");
  StoreDosAttributes(folder.Join("tree/sub/h.txt"), "0x22");
  folder.MakeFolder("tree/rodir");
  folder.MakeFile("tree/rodir/in.txt", "i");
  ASSERT_EQ(chmod(folder.Join("tree/rodir").c_str(), 0555), 0);
  folder.MakeFile("keep.txt", "k");
  HeadlessKeys("yy");
    QuietPolls();
  EXPECT_EQ(Confirm("C:\\TREE"), 0);
  EXPECT_FALSE(folder.Exists("tree"));
  EXPECT_TRUE(folder.Exists("keep.txt"));
  EXPECT_EQ(Tones(), 1) << "the beep between the warnings";
  // The last six of eight lines (A.TXT and RO.TXT came first): the box's rows
  // scroll; each directory follows its last entry, the target comes last.
  EXPECT_EQ(BoxRows(), (std::vector<std::string>{
                           "C:\\TREE\\RODIR\\IN.TXT",
                           "C:\\TREE\\RODIR",
                           "C:\\TREE\\SUB\\H.TXT",
                           "C:\\TREE\\SUB\\S.SYS",
                           "C:\\TREE\\SUB",
                           "C:\\TREE",
                       }));
  EXPECT_EQ(ScreenText(10, 15, 61), "\xC9" + std::string(22, '\xCD') + " Destroying... " +
                                         std::string(22, '\xCD') + "\xBB");
  EXPECT_EQ(ScreenText(35, 22, 10), " ESC=STOP ");
}

TEST_F(TreeDeletionTest, AnEmptyTargetShowsOnlyItsOwnPathOnTheSecondRow) {
  folder.MakeFolder("empty");
  HeadlessKeys("yy");
    QuietPolls();
  EXPECT_EQ(Confirm("C:\\EMPTY"), 0);
  EXPECT_FALSE(folder.Exists("empty"));
  EXPECT_EQ(BoxRows(), (std::vector<std::string>{"", "C:\\EMPTY", "", "", "", ""}));
}

TEST_F(TreeDeletionTest, TheWarningBoxAndItsKeys) {
  folder.MakeFile("tree/a.txt", "a");
  std::vector<std::string> first, second;
  auto look = [](std::vector<std::string>& rows) {
    for (int row = 14; row <= 19; ++row) rows.push_back(ScreenText(22, row, 37));
    EXPECT_EQ(CellAttr(22, 17), 0xB0) << "blinking black on cyan";
    EXPECT_EQ(CellAttr(22, 14), 0x30);
  };
  HeadlessAction([&] { look(first); });
  HeadlessKeys("x\r");  // only Y or N answer
  HeadlessExtendedKey(0x59);  // Shift+F6, whose scan code is the code of "Y": no answer
  HeadlessKeys("y");
  HeadlessAction([&] {
    look(second);
    EXPECT_EQ(Tones(), 1);
  });
  HeadlessKeys("n");
  EXPECT_EQ(Confirm("C:\\TREE"), 0);
  EXPECT_TRUE(folder.Exists("tree/a.txt")) << "N to the second warning deletes nothing";
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(first[0], "WATCH-OUT !" + std::string(26, ' '));
  EXPECT_EQ(first[1], "Delete :" + std::string(29, ' '));
  EXPECT_EQ(first[2], "C:\\TREE" + std::string(30, ' '));
  EXPECT_EQ(first[3], "AND ALL ITS FILES AND SUB-DIRECTORIES");
  EXPECT_EQ(first[5], std::string(12, ' ') + "(Y)es  (N)o" + std::string(14, ' '));
  EXPECT_EQ(second[0], "         ----- WARNING! -----        ");
  EXPECT_EQ(StopKey, 'N');

  HeadlessClearEvents();
  HeadlessKeys("N");
  EXPECT_EQ(Confirm("C:\\TREE"), 0);
  EXPECT_TRUE(HeadlessScriptEmpty()) << "N to the first warning asks nothing more";
  EXPECT_EQ(Tones(), 0);
  EXPECT_TRUE(folder.Exists("tree/a.txt"));
}

TEST_F(TreeDeletionTest, ALongTargetPushesTheBlinkingLineDown) {
  std::string host = "abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh";
  folder.MakeFolder(host);
  std::string target = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH";  // 47 characters
  std::vector<std::string> rows;
  HeadlessAction([&rows] {
    for (int row = 14; row <= 19; ++row) rows.push_back(ScreenText(22, row, 37));
    EXPECT_EQ(CellAttr(22, 18), 0xB0);
  });
  HeadlessKeys("n");
  EXPECT_EQ(Confirm(target), 0);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[2], target.substr(0, 37));
  EXPECT_EQ(rows[3].substr(0, 10), target.substr(37));
  EXPECT_EQ(rows[4], "AND ALL ITS FILES AND SUB-DIRECTORIES");
  EXPECT_EQ(rows[5], std::string(12, ' ') + "(Y)es  (N)o" + std::string(14, ' '));
  EXPECT_TRUE(folder.Exists(host));
}

TEST_F(TreeDeletionTest, TheRootAndTheCurrentDirectoryAreRefused) {
  folder.MakeFile("work/a.txt", "a");
  ASSERT_EQ(dos::ChangeDirectory("C:\\WORK"), dos::NoError);
  for (std::string target : {"C:\\", "C:\\WORK"}) {
    SCOPED_TRACE(target);
    std::vector<std::string> rows;
    HeadlessKeys("yy");
    HeadlessAction([&rows] {
      for (int row = 13; row <= 15; ++row) rows.push_back(ScreenText(11, row, 56));
      EXPECT_EQ(CellAttr(11, 13), 0x4E);
    });
    HeadlessKeys("k");
    EXPECT_EQ(Confirm(target), 0);
    EXPECT_TRUE(HeadlessScriptEmpty());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], " " + target + std::string(55 - target.size(), ' '));
    EXPECT_EQ(rows[2], " current directory or \\ cannot be deleted" + std::string(15, ' '));
    EXPECT_EQ(ScreenText(10, 12, 58).substr(23, 11), " Sys-Error ");
    EXPECT_TRUE(folder.Exists("work/a.txt"));
  }
}

TEST_F(TreeDeletionTest, TheCurrentDirectoryInsideTheTreeOrSharingItsTextGoesToTheRoot) {
  struct Case {
    const char* current;
    const char* target;
    const char* gone;
    const char* stays;
  };
  const Case cases[] = {
      {"C:\\TREE\\SUB", "C:\\TREE", "tree", "ab"},
      {"C:\\AB", "C:\\A", "a", "ab/in.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    folder.MakeFile("tree/sub/x.txt", "x");
    folder.MakeFile("a/y.txt", "y");
    folder.MakeFile("ab/in.txt", "i");
    ASSERT_EQ(dos::ChangeDirectory(c.current), dos::NoError);
    HeadlessKeys("yy");
    QuietPolls();
    EXPECT_EQ(Confirm(c.target), 0);
    EXPECT_FALSE(folder.Exists(c.gone));
    EXPECT_TRUE(folder.Exists(c.stays));
    EXPECT_EQ(CurrentDirectoryText().Str(), "C:\\");
  }
}

// While the warnings wait, someone who may write in the folder that holds the tree
// renames that folder and puts a link to another folder in its place, one holding a
// tree of the same name: the deletion never turns onto the tree the link leads to.
// The tree chosen is held by its search, but its name now leads elsewhere: it is
// named in a box, and the walk stops there.
TEST_F(TreeDeletionTest, AFolderSwappedForALinkWhileTheWarningsWaitNeverTurnsTheDeletionElsewhere) {
  TempFolder outside;
  outside.MakeFile("ssl/certs/ca.pem", "precious");
  folder.MakeFile("junk/ssl/x.txt", "chosen");
  std::string junk = folder.Join("junk"), moved = folder.Join("moved"), elsewhere = outside.Path();
  HeadlessKeys("y");
  HeadlessAction([junk, moved, elsewhere] {
    std::filesystem::rename(junk, moved);
    std::filesystem::create_directory_symlink(elsewhere, junk);
  });
  HeadlessKeys("y");
  QuietPolls();
  EXPECT_EQ(Confirm("C:\\JUNK\\SSL"), 0);
  // The walk goes through the folders it holds: the tree chosen goes, wherever it
  // has been moved, and the tree the name now leads to stays whole.
  EXPECT_EQ(outside.Read("ssl/certs/ca.pem"), "precious");
  EXPECT_FALSE(folder.Exists("moved/ssl"));
  EXPECT_TRUE(folder.Exists("moved"));
}

TEST_F(TreeDeletionTest, EscInsideASubdirectoryKeepsItItsParentsAndTheTarget) {
  folder.MakeFile("tree/a.txt", "a");
  folder.MakeFile("tree/sub/1.txt", "1");
  folder.MakeFile("tree/sub/2.txt", "2");
  folder.MakeFile("tree/sub/3.txt", "3");
  folder.MakeFile("tree/z.txt", "z");
  HeadlessKeys("yy");
  // One look at the keyboard before each entry (none for "." and ".."): A.TXT, SUB,
  // then in SUB 1.TXT; Esc is seen before 2.TXT, which still goes.
  for (int poll = 1; poll <= 2; ++poll) HeadlessAction([] {});
  HeadlessAction([this] {
    EXPECT_FALSE(folder.Exists("tree/a.txt"));
    EXPECT_TRUE(folder.Exists("tree/sub/1.txt"));
  });
  HeadlessKeys("\x1b");
  EXPECT_EQ(Confirm("C:\\TREE"), 0);
  EXPECT_EQ(StopKey, 27);
  EXPECT_FALSE(folder.Exists("tree/sub/1.txt"));
  EXPECT_FALSE(folder.Exists("tree/sub/2.txt"));
  EXPECT_TRUE(folder.Exists("tree/sub/3.txt"));
  EXPECT_TRUE(folder.Exists("tree/z.txt"));
  EXPECT_EQ(BoxRows(), (std::vector<std::string>{"", "C:\\TREE\\A.TXT", "C:\\TREE\\SUB\\1.TXT",
                                                 "C:\\TREE\\SUB\\2.TXT", "", ""}));
}

TEST_F(TreeDeletionTest, LinksGoAsEntriesAndWhatTheyPointAtStays) {
  TempFolder outside;
  outside.MakeFile("folder/data.txt", "precious");
  outside.MakeFile("file.txt", "also precious");
  ASSERT_EQ(chmod(outside.Join("file.txt").c_str(), 0444), 0);
  outside.MakeFile("shared.txt", "hard linked");
  ASSERT_EQ(chmod(outside.Join("shared.txt").c_str(), 0444), 0);
  StoreDosAttributes(outside.Join("shared.txt"), "0x27");
  folder.MakeFolder("tree/sub");
  ASSERT_EQ(symlink(outside.Join("folder").c_str(), folder.Join("tree/dirlink").c_str()), 0);
  ASSERT_EQ(symlink(outside.Join("file.txt").c_str(), folder.Join("tree/sub/filelink").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", folder.Join("tree/dangling").c_str()), 0);
  ASSERT_EQ(symlink("..", folder.Join("tree/sub/up").c_str()), 0);
  ASSERT_EQ(link(outside.Join("shared.txt").c_str(), folder.Join("tree/hard.txt").c_str()), 0);
  ASSERT_EQ(link(outside.Join("shared.txt").c_str(), folder.Join("tree/sub/hard2.txt").c_str()), 0);
  HeadlessKeys("yy");
    QuietPolls();
  EXPECT_EQ(Confirm("C:\\TREE"), 0);
  EXPECT_FALSE(folder.Exists("tree"));
  EXPECT_EQ(outside.Read("folder/data.txt"), "precious");
  EXPECT_EQ(outside.Read("file.txt"), "also precious");
  EXPECT_EQ(ModeOf(outside.Join("file.txt")), 0444u) << "the target's mode is untouched";
  EXPECT_EQ(ModeOf(outside.Join("folder")) & 0200u, 0200u);
  EXPECT_EQ(outside.Read("shared.txt"), "hard linked");
  EXPECT_EQ(ModeOf(outside.Join("shared.txt")), 0444u) << "the other name keeps its mode";
  char stored[16] = {};
  if (getxattr(outside.Join("shared.txt").c_str(), "user.DOSATTRIB", stored, sizeof stored - 1) > 0) {
    EXPECT_STREQ(stored, "0x27") << "and its attributes";
  }
}

TEST_F(TreeDeletionTest, ATargetThatIsALinkGoesAloneAndItsFolderStays) {
  TempFolder outside;
  outside.MakeFile("data.txt", "precious");
  ASSERT_EQ(symlink(outside.Path().c_str(), folder.Join("linked").c_str()), 0);
  HeadlessKeys("yy");
    QuietPolls();
  EXPECT_EQ(Confirm("C:\\LINKED"), 0);
  EXPECT_FALSE(folder.Exists("linked"));
  EXPECT_EQ(outside.Read("data.txt"), "precious");
  EXPECT_EQ(BoxRow(2), "C:\\LINKED");
}

}  // namespace

namespace {

class DeleteTreeCommandTest : public TreeDeletionTest {};

TEST_F(DeleteTreeCommandTest, ATreeChosenInTheSelectorGoesAndThePanelIsReadAgain) {
  folder.MakeFile("keep/k.txt", "k");
  folder.MakeFile("tree/sub/t.txt", "t");
  folder.MakeFile("top.txt", "t");
  // The selector lists "\", KEEP, TREE; Enter takes the highlighted one.
  HeadlessExtendedKey(Scan::Down);
  HeadlessExtendedKey(Scan::Down);
  HeadlessKeys("\ryy");
  QuietPolls();
  FillTable(3);  // what the panel held before
  EXPECT_EQ(RunProgram([] { DeleteTree(); }), 0);
  EXPECT_FALSE(folder.Exists("tree"));
  EXPECT_EQ(folder.Read("keep/k.txt"), "k");
  std::vector<std::string> names;
  for (int k = 1; k <= FileCount; ++k) names.push_back(FileTable[k].name.Str());
  EXPECT_EQ(names, (std::vector<std::string>{"TOP.TXT"})) << "the panel was read again";
  WindowRect window = GetWindow();
  EXPECT_EQ(window.top, 2);
  EXPECT_EQ(window.bottom, 23);
}

TEST_F(DeleteTreeCommandTest, AWriteProtectedDriveShowsItsBoxAndDeletesNothing) {
  folder.MakeFile("tree/t.txt", "t");
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path() + ",ro", folder.Path()));
  bool shown = false;
  HeadlessAction([&shown] { shown = WholeScreen().find("This drive is write-protected") != std::string::npos; });
  HeadlessKeys("y");
  FillTable(3);
  EXPECT_EQ(RunProgram([] { DeleteTree(); }), 0);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(HeadlessScriptEmpty()) << "no selector, no warning";
  EXPECT_EQ(folder.Read("tree/t.txt"), "t");
  EXPECT_EQ(FileCount, 0) << "the panel was read again";
}

}  // namespace
