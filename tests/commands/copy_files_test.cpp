// The copy command: which entries it takes, its questions and refusals, the stop
// key and the full drive.
#include "commands/copy_files.h"
#include "commands/move_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "commands/transfer_fixture.h"
#include "platform/pc/screen_memory.h"
#include "support/tmpfs_folder.h"

namespace {

// Enough pauses for the looks at the keyboard between files and at the end.
void Pauses(int count = 8) {
  for (int i = 0; i < count; ++i) HeadlessAction([] {});
}

class CopyFilesTest : public TransferTest {
 protected:
  void MakeThreeFiles() {
    source.MakeFile("a.txt", "aaa");
    source.MakeFile("b.txt", "bbbb");
    source.MakeFile("c.txt", "ccccc");
    ShowPanel();
  }
};

TEST_F(CopyFilesTest, WithNothingMarkedTheCursorEntryAloneIsCopied) {
  MakeThreeFiles();
  CursorIndex = 2;
  HeadlessKeys("y");
  ChooseDriveAndShownDirectory(1);
  Pauses();

  CopyFiles();

  EXPECT_EQ(NamesIn(target), std::vector<std::string>{"b.txt"});
  EXPECT_EQ(target.Read("b.txt"), "bbbb");
  EXPECT_EQ(CursorIndex, 1);  // the panel was read again
}

TEST_F(CopyFilesTest, MarkedEntriesAreCopiedAndTheCursorEntryOnlyWhenMarked) {
  MakeThreeFiles();
  CursorIndex = 2;
  Mark("A.TXT");
  Mark("C.TXT");
  HeadlessKeys("Y");
  ChooseDriveAndShownDirectory(1);
  Pauses();

  CopyFiles();

  EXPECT_EQ(NamesIn(target), (std::vector<std::string>{"a.txt", "c.txt"}));
  for (int i = 1; i <= FileCount; ++i) EXPECT_FALSE(FileTable[i].selected);
}

// Another program renames the panel's folder while the directory selector is open:
// neither command ends the program, and neither copies or moves a file of the same
// name from the folder the program is left in.
TEST_F(CopyFilesTest, ThePanelsFolderRenamedInTheSelectorTransfersNothing) {
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "copy");
    std::filesystem::remove_all(source.Join("moved"));
    source.MakeFile("work/a.txt", "in WORK");
    source.MakeFile("a.txt", "another file of the same name, in C:\\");
    ASSERT_EQ(dos::ChangeDirectory("C:\\WORK"), dos::NoError);
    ShowPanel();
    if (!move) HeadlessKeys("y");
    HeadlessExtendedKey(Scan::Right);
    HeadlessKeys("\r");
    HeadlessAction([this] {
      ASSERT_EQ(rename(source.Join("work").c_str(), source.Join("moved").c_str()), 0);
    });
    HeadlessKeys("\x1B");
    Pauses();
    if (move) {
      MoveFiles();
    } else {
      CopyFiles();
    }
    EXPECT_TRUE(NamesIn(target).empty()) << "nothing reached D:";
    EXPECT_EQ(source.Read("a.txt"), "another file of the same name, in C:\\");
    EXPECT_EQ(source.Read("moved/a.txt"), "in WORK");
    EXPECT_EQ(CurrentDirectoryText().Str(), "C:\\");
  }
}

TEST_F(CopyFilesTest, StopAtTheFirstQuestionLeavesThePanelAsItWas) {
  MakeThreeFiles();
  Mark("B.TXT");
  CursorIndex = 3;
  std::vector<std::uint8_t> before(ScreenMemory, ScreenMemory + ScreenBytes);
  HeadlessKeys("xs");

  CopyFiles();

  EXPECT_TRUE(NamesIn(target).empty());
  EXPECT_TRUE(FileTable[2].selected);
  EXPECT_EQ(CursorIndex, 3);
  EXPECT_EQ(std::vector<std::uint8_t>(ScreenMemory, ScreenMemory + ScreenBytes), before);
}

TEST_F(CopyFilesTest, KeptNamesIntoTheShownDirectoryAreRefused) {
  MakeThreeFiles();
  HeadlessKeys("Y");
  ChooseDriveAndShownDirectory(0);
  NoteScreen(22, 10, 38);
  NoteScreen(27, 12, 25);
  NoteScreen(29, 14, 22);
  HeadlessKeys("x");
  Pauses();

  CopyFiles();

  ASSERT_EQ(noted.size(), 3u);
  EXPECT_NE(noted[0].find(" Sys-Error "), std::string::npos) << noted[0];
  EXPECT_EQ(noted[1], "Impossible to copy a file");
  EXPECT_EQ(noted[2], "in its own directory !");
  EXPECT_EQ(NamesIn(source), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(CopyFilesTest, NewNamesCopyIntoTheShownDirectoryAndAnEmptyNameKeepsTheOwn) {
  source.MakeFile("a.txt", "aaa");
  ShowPanel();
  HeadlessKeys("N");
  ChooseDriveAndShownDirectory(0);
  HeadlessKeys("\b\b\b\b\bnew.txt\r");
  Pauses();
  ASSERT_NO_FATAL_FAILURE(CopyFiles());
  EXPECT_EQ(NamesIn(source), (std::vector<std::string>{"a.txt", "new.txt"}));
  EXPECT_EQ(source.Read("new.txt"), "aaa");

  // Into another drive, an emptied field copies under the entry's own name.
  HeadlessKeys("N");
  ChooseDriveAndShownDirectory(1);
  HeadlessKeys("\b\b\b\b\b\r");
  Pauses();
  CopyFiles();
  EXPECT_EQ(NamesIn(target), std::vector<std::string>{"a.txt"});
}

TEST_F(CopyFilesTest, ARootDestinationGivesPathsWithOneBackslash) {
  UseDrives("A=" + target.Path() + ";C=" + source.Path());
  source.MakeFile("report.txt", "r");
  ShowPanel();
  HeadlessKeys("Y");
  HeadlessExtendedKey(Scan::Left);  // A: comes before C:
  ChooseDriveAndShownDirectory(0);
  NoteScreen(3, 14, 13);  // the progress box's fourth row, once the file is copied
  Pauses();

  CopyFiles();

  EXPECT_EQ(noted, std::vector<std::string>{"A:\\REPORT.TXT"});
  EXPECT_EQ(target.Read("report.txt"), "r");
}

TEST_F(CopyFilesTest, AnExistingReadOnlyDestinationIsWarnedOfAndReplacedAfterYes) {
  source.MakeFile("a.txt", "new");
  target.MakeFile("a.txt", "old");
  ASSERT_EQ(dos::SetAttributes("D:\\A.TXT", dos::ReadOnly | dos::Archive), dos::NoError);
  ShowPanel();
  HeadlessKeys("Y");
  ChooseDriveAndShownDirectory(1);
  NoteScreen(36, 10, 9);
  HeadlessKeys("y");
  Pauses();

  CopyFiles();

  EXPECT_EQ(noted, std::vector<std::string>{" WARNING "});
  EXPECT_EQ(target.Read("a.txt"), "new");
}

TEST_F(CopyFilesTest, NoToTheWarningSkipsTheFileAndGoesOn) {
  source.MakeFile("a.txt", "new a");
  source.MakeFile("b.txt", "new b");
  target.MakeFile("a.txt", "old a");
  ShowPanel();
  Mark("A.TXT");
  Mark("B.TXT");
  HeadlessKeys("Y");
  ChooseDriveAndShownDirectory(1);
  HeadlessKeys("n");
  Pauses();

  CopyFiles();

  EXPECT_EQ(target.Read("a.txt"), "old a");
  EXPECT_EQ(target.Read("b.txt"), "new b");
}

// The warning names what the copy would replace: a link to a file outside every
// drive is itself replaced, and that file stays as it was.
TEST_F(CopyFilesTest, TheWarningNamesALinkToAFileOutsideTheDrivesAsALink) {
  TempFolder outside;
  outside.MakeFile("conf.txt", "outside");
  source.MakeFile("a.txt", "new a");
  source.MakeFile("conf.txt", "new conf");
  target.MakeFile("a.txt", "old a");
  ASSERT_EQ(symlink(outside.Join("conf.txt").c_str(), target.Join("conf.txt").c_str()), 0);
  ShowPanel();
  Mark("A.TXT");
  Mark("CONF.TXT");
  HeadlessKeys("Y");
  ChooseDriveAndShownDirectory(1);
  NoteScreen(2, 12, 22);
  HeadlessKeys("y");
  Pause();  // the look at the keyboard after the first file
  NoteScreen(2, 12, 22);
  HeadlessKeys("y");
  Pauses();

  CopyFiles();

  EXPECT_EQ(noted, (std::vector<std::string>{"The file : D:\\A.TXT   ", "The link : D:\\CONF.TXT"}));
  EXPECT_EQ(outside.Read("conf.txt"), "outside");
  EXPECT_FALSE(std::filesystem::is_symlink(target.Join("conf.txt")));
  EXPECT_EQ(target.Read("conf.txt"), "new conf");
  EXPECT_EQ(target.Read("a.txt"), "new a");
}

// The progress box is on the terminal before the copy is made, for a new file and
// after the warning alike: making it may take long (room reserved for a large
// file, a slow drive), and the warning or the selector must not stay meanwhile.
TEST_F(CopyFilesTest, TheProgressBoxIsShownBeforeTheCopyIsMade) {
  for (bool replaces : {false, true}) {
    SCOPED_TRACE(replaces ? "replaces" : "new");
    std::filesystem::remove(target.Join("a.txt"));
    source.MakeFile("a.txt", "new");
    if (replaces) target.MakeFile("a.txt", "old");
    ShowPanel();
    bool shown = false;
    std::string box;
    // From the last key on, until the copy's file is made (the source's open is
    // the first open, the copy's the second).
    auto watch = [&] {
      std::size_t mark = HeadlessEvents().size();
      host::InjectAction(host::Call::Open, 2, [&, mark] {
        const std::vector<HeadlessEvent>& events = HeadlessEvents();
        shown = std::any_of(events.begin() + static_cast<std::ptrdiff_t>(mark), events.end(),
                            [](const HeadlessEvent& e) { return e.kind == HeadlessEvent::Present; });
        box = ScreenText(3, 11, 9);
      });
    };
    HeadlessKeys("Y");
    HeadlessExtendedKey(Scan::Right);
    HeadlessKeys("\r");
    if (!replaces) HeadlessAction(watch);
    HeadlessKeys("\x1B");
    if (replaces) {
      HeadlessAction(watch);
      HeadlessKeys("y");
    }
    Pauses();

    CopyFiles();

    host::ClearFaults();
    EXPECT_TRUE(shown);
    EXPECT_EQ(box, "Copying :");
    EXPECT_EQ(target.Read("a.txt"), "new");
  }
}

TEST_F(CopyFilesTest, ACopyOntoItselfUnderItsOwnNameIsSkippedWithABox) {
  source.MakeFile("a.txt", "precious");
  ShowPanel();
  HeadlessKeys("N");
  ChooseDriveAndShownDirectory(0);
  HeadlessKeys("\r");  // the new name is the old one
  HeadlessKeys("Y");   // and yes, overwrite it
  NoteScreen(27, 12, 25);
  HeadlessKeys("x");
  Pauses();

  CopyFiles();

  EXPECT_EQ(noted, std::vector<std::string>{"Impossible to copy a file"});
  EXPECT_EQ(source.Read("a.txt"), "precious");
  EXPECT_EQ(NamesIn(source), std::vector<std::string>{"a.txt"});
}

// S typed while a file is copied lets it finish and starts no other; S followed
// by another key does not stop.
struct StopCase {
  const char* typed;
  std::vector<std::string> copied;
};

class CopyStopKey : public CopyFilesTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(CopyStopKey, TheLastKeyTypedDuringACopyDecides) {
  MakeThreeFiles();
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) Mark(name);
  HeadlessKeys("Y");
  ChooseDriveAndShownDirectory(1);
  HeadlessKeys(GetParam().typed);  // typed ahead: waiting when the first file is done
  Pauses();

  CopyFiles();

  EXPECT_EQ(NamesIn(target), GetParam().copied);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CopyStopKey,
    ::testing::Values(StopCase{"s", {"a.txt"}}, StopCase{"sx", {"a.txt", "b.txt", "c.txt"}},
                      StopCase{"xS", {"a.txt"}}));

TEST_F(CopyFilesTest, TheLoopStopsBeforeAFileThatDoesNotFitAndSaysTheDriveIsFull) {
  TmpfsFolder small(256 * 1024);
  TEST_NEEDS(small.Mounted()) << "a small tmpfs of its own (mounting needs root)";
  UseDrives("C=" + source.Path() + ";D=" + small.Folder().Path());
  source.MakeFile("a.txt", "fits");
  source.MakeFileOfSize("b.txt", 512 * 1024);
  source.MakeFile("c.txt", "would fit");
  ShowPanel();
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) Mark(name);
  HeadlessKeys("Y");
  ChooseDriveAndShownDirectory(1);
  Pauses(2);  // the looks at the keyboard after a.txt and after the loop
  NoteScreen(31, 13, 18);
  HeadlessKeys("x");

  CopyFiles();

  EXPECT_EQ(noted, std::vector<std::string>{"This drive is full"});
  EXPECT_EQ(NamesIn(small.Folder()), std::vector<std::string>{"a.txt"});
}

TEST_F(CopyFilesTest, AWriteProtectedDriveCopiesNothing) {
  UseDrives("C=" + source.Path() + ";D=" + target.Path() + ",ro");
  MakeThreeFiles();
  HeadlessKeys("Y");
  for (int i = 0; i < 1; ++i) HeadlessExtendedKey(Scan::Right);
  HeadlessKeys("\r");
  NoteScreen(26, 13, 29);
  HeadlessKeys("x");

  CopyFiles();

  EXPECT_EQ(noted, std::vector<std::string>{"This drive is write-protected"});
  EXPECT_TRUE(NamesIn(target).empty());
  EXPECT_EQ(CurrentDirectoryText().View(), "C:\\");
}

}  // namespace

// The deepest directory MS-DOS takes (64 characters after "C:\") and a full 8.3
// name make a path of 80 characters: cut to 79 it would name ABCDEFGH.TX, another
// file than the one shown.
class LongestPathTest : public TransferTest {
 protected:
  static constexpr const char* Deep =
      "dir00001.ext/dir00002.ext/dir00003.ext/dir00004.ext/dir00005.ext";
  void MakeDeepFiles() {
    source.MakeFile(std::string(Deep) + "/abcdefgh.txt", "shown");
    source.MakeFile(std::string(Deep) + "/abcdefgh.tx", "other");
    ASSERT_EQ(dos::ChangeDirectory("C:\\DIR00001.EXT\\DIR00002.EXT\\DIR00003.EXT\\DIR00004.EXT\\DIR00005.EXT"), dos::NoError);
    ShowPanel();
    for (int i = 1; i <= FileCount; ++i) {
      if (FileTable[i].name == "ABCDEFGH.TXT") CursorIndex = static_cast<std::uint16_t>(i);
    }
  }
};

TEST_F(LongestPathTest, TheFileShownIsTheOneCopied) {
  MakeDeepFiles();
  HeadlessKeys("Y");
  ChooseDriveAndShownDirectory(1);
  Pauses();

  CopyFiles();

  EXPECT_EQ(NamesIn(target), std::vector<std::string>{"abcdefgh.txt"});
  EXPECT_EQ(target.Read("abcdefgh.txt"), "shown");
}

TEST_F(LongestPathTest, TheFileShownIsTheOneMovedAndTheOtherStays) {
  MakeDeepFiles();
  ChooseDriveAndShownDirectory(1);
  Pauses();

  MoveFiles();

  EXPECT_EQ(target.Read("abcdefgh.txt"), "shown");
  EXPECT_EQ(NamesIn(source, Deep), std::vector<std::string>{"abcdefgh.tx"});
  EXPECT_EQ(source.Read(std::string(Deep) + "/abcdefgh.tx"), "other");
}
