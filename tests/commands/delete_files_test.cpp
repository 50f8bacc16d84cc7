// Deleting files: the question for each target, the "all" answer and its stop, and
// files that cannot be erased.
#include "commands/delete_files.h"

#include <gtest/gtest.h>

#include "file_commands_fixture.h"
#include "platform/dos/dos_drives.h"
#include "platform/text/letter_case.h"

namespace {

using DeleteFilesTest = FileCommandTest;

TEST_F(DeleteFilesTest, WithNothingMarkedOnlyTheCursorEntryIsAskedAbout) {
  Load({"a.txt", "b.txt", "c.txt"});
  CursorIndex = 2;
  std::string question, name;
  HeadlessAction([&] {
    question = BoxText(26, 11, 1, 1, 12);
    name = BoxText(26, 11, 1, 3, 12);
    EXPECT_EQ(BoxText(26, 11, 2, 5, 27), "(Y)es  (N)o   (S)top  (A)ll");
    EXPECT_EQ(CellAttr(26, 11), 0x30) << "black on cyan";
  });
  HeadlessKeys("y");
  DeleteFiles();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(question, "Erase file :");
  EXPECT_EQ(name, "B.TXT       ");
  EXPECT_EQ(HostNames(), "a.txt c.txt ");
  EXPECT_EQ(TableNames(), "A.TXT C.TXT ");
}

TEST_F(DeleteFilesTest, AnswersForFiveMarkedFiles) {
  struct Case {
    const char* steps;  // keys; each '.' a look at the keyboard that finds none
    const char* left;   // host files left
  };
  const Case cases[] = {
      // Y and N one by one; S ends at once.
      {"ynyns", "3.txt 5.txt 6.txt other.txt "},
      {"s", "2.txt 3.txt 4.txt 5.txt 6.txt other.txt "},
      // "All" at the second file erases it and the rest, only looking for S.
      {"na...", "2.txt other.txt "},
      // S pressed during the "all" run stops before the next file.
      {"na.s", "2.txt 5.txt 6.txt other.txt "},
      {"na.S", "2.txt 5.txt 6.txt other.txt "},
      // Another key does not stop it.
      {"na.x.", "2.txt other.txt "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    for (const char* name : {"2.txt", "3.txt", "4.txt", "5.txt", "6.txt", "other.txt"}) {
      folder.MakeFile(name, name);
    }
    RefreshPanel();
    Mark({"2.TXT", "3.TXT", "4.TXT", "5.TXT", "6.TXT"});
    QueueSteps(c.steps);
    DeleteFiles();
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_EQ(HostNames(), c.left);
    EXPECT_EQ(TableNames(), UpperCaseText(c.left));
    EXPECT_EQ(SelectedBytes, 0);
  }
}

// A function key gives 0 and a scan code, and a scan code is no answer: F7 (41h,
// as "A"), Shift+F6 (59h, as "Y"), Ctrl+F4 (61h, as "a") and Alt+2 (79h, as "y")
// erase nothing; the question waits for a typed letter. Nor does Del (53h, as "S")
// stop an "all" run.
TEST_F(DeleteFilesTest, AFunctionKeyIsNoAnswerToTheQuestion) {
  Load({"1.txt", "2.txt", "3.txt"});
  Mark({"1.TXT", "2.TXT", "3.TXT"});
  for (std::uint8_t scan : {0x41, 0x59, 0x61, 0x79}) HeadlessExtendedKey(scan);
  HeadlessKeys("n");
  for (std::uint8_t scan : {0x41, 0x59}) HeadlessExtendedKey(scan);
  HeadlessKeys("a");
  HeadlessExtendedKey(0x53);
  DeleteFiles();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(HostNames(), "1.txt ");
}

// The refusal box takes any key, a function key whole: its scan code is not left
// to answer the next file's question (F7, 41h, would answer "A" and erase the rest).
TEST_F(DeleteFilesTest, AFunctionKeyThatClosesTheRefusalIsNoAnswerToTheNextQuestion) {
  Load({"1.txt", "2.txt", "3.txt"});
  chmod(folder.Join("1.txt").c_str(), 0444);
  Mark({"1.TXT", "2.TXT", "3.TXT"});
  HeadlessKeys("y");
  HeadlessExtendedKey(0x41);  // closes " Impossible to erase"
  HeadlessKeys("nn");
  DeleteFiles();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(HostNames(), "1.txt 2.txt 3.txt ");
  chmod(folder.Join("1.txt").c_str(), 0644);
}

TEST_F(DeleteFilesTest, AReadOnlyFileInAnAllRunIsRefusedAndTheNextFileIsAskedAgain) {
  Load({"1.txt", "2.txt", "3.txt", "4.txt"});
  chmod(folder.Join("2.txt").c_str(), 0444);
  Mark({"1.TXT", "2.TXT", "3.TXT", "4.TXT"});
  std::string refusal[3];
  std::string thirdQuestion;
  std::string allBox;
  HeadlessKeys("a");
  HeadlessAction([&] {  // the "all" run looks for S before erasing 2.TXT, asking nothing
    allBox = BoxText(26, 11, 1, 1, 12) + "|" + BoxText(26, 11, 1, 3, 5) + "|" +
             BoxText(26, 11, 1, 5, 29);
  });
  HeadlessAction([&] {
    for (int row = 1; row <= 3; ++row) refusal[row - 1] = BoxText(29, 16, 1, row, 20);
    EXPECT_EQ(CellAttr(29, 16) & 0x7F, 0x4E) << "yellow on red";
  });
  HeadlessKeys("k");  // any key closes the refusal
  HeadlessAction([&] { thirdQuestion = BoxText(26, 11, 1, 1, 12); });
  HeadlessKeys("yn");
  DeleteFiles();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(allBox, "Erase :     |2.TXT|          (S)top             ");
  EXPECT_EQ(refusal[0], " Impossible to erase");
  EXPECT_EQ(refusal[1], "      this file     ");
  EXPECT_EQ(refusal[2], "    Press any Key   ");
  EXPECT_EQ(thirdQuestion, "Erase file :");
  EXPECT_EQ(HostNames(), "2.txt 4.txt ");
  EXPECT_EQ(folder.Read("2.txt"), "2.txt");
  EXPECT_EQ(ModeOf("2.txt") & 0222, 0u) << "the refused file keeps its attribute";
}

TEST_F(DeleteFilesTest, AWriteProtectedDriveErasesNothing) {
  Load({"a.txt"});
  ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path() + ",ro", folder.Path()));
  std::string notice;
  HeadlessAction([&] { notice = ScreenText(26, 13, 29); });
  HeadlessKeys("y");
  DeleteFiles();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(notice, "This drive is write-protected");
  EXPECT_EQ(HostNames(), "a.txt ");
}

}  // namespace

namespace {

// The walk over the marks passes the last entry of a full table and ends.
TEST_F(DeleteFilesTest, TheLastEntryOfAFullTableIsAskedAboutOnce) {
  FillTable(FileTableSize);
  FileTable[FileTableSize].selected = true;
  HeadlessKeys("n");
  DeleteFiles();
  EXPECT_TRUE(HeadlessScriptEmpty());
}

}  // namespace
