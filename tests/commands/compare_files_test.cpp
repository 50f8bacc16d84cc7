// The compare command: the name prompt and its keys (Enter, Esc, F1, F2, F3), the
// verdict left in the marks, and the closing notice.
#include "commands/compare_files.h"

#include <gtest/gtest.h>

#include "file_commands_fixture.h"
#include "platform/dos/dos_drives.h"
#include "platform/pc/keys.h"

namespace {

class CompareFilesTest : public FileCommandTest {
 protected:
  void SetUp() override {
    FileCommandTest::SetUp();
    folder.MakeFolder("c");
    folder.MakeFolder("d");
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Join("c") + ";D=" + folder.Join("d"),
                                     folder.Join("c")));
  }
  // Files on C: (shown in the panel) and on D:.
  void Make(std::string_view onC, std::string_view onD, std::string_view contents) {
    if (!onC.empty()) folder.MakeFile("c/" + std::string(onC), contents);
    if (!onD.empty()) folder.MakeFile("d/" + std::string(onD), contents);
  }
  // The drive choice moved to D:, and its root taken in the selector.
  static void ChooseDriveD() {
    HeadlessExtendedKey(Scan::Right);
    HeadlessKeys("\r");
    HeadlessKeys("\x1b");
  }
  // The closing notice, checked and closed with Enter after a key it ignores.
  void ExpectClosingNotice() {
    HeadlessAction([this] {
      notice = ScreenText(21, 11, 36) + "|" + ScreenText(21, 12, 32);
      EXPECT_NE(ScreenRowText(9).find(" Please Notice: "), std::string::npos);
      EXPECT_NE(ScreenRowText(14).find(" ENTER=OK "), std::string::npos);
    });
    HeadlessKeys("x\r");
  }
  // The result box of one comparison, its verdict noted, closed with Enter.
  void ResultBox() {
    HeadlessAction([] {});  // the wait box's look
    HeadlessAction([this] { verdicts += ScreenText(2, 16, 19) + "|"; });
    HeadlessKeys("\r");
  }
  static std::string Marked() {
    std::string marked;
    for (std::uint16_t k = 1; k <= FileCount; ++k) {
      if (FileTable[k].selected) marked += FileTable[k].name.Str() + " ";
    }
    return marked;
  }

  std::string notice, verdicts;
};

constexpr const char* NoticeText =
    "Only files which successfully passed|    comparison remain unselected";

TEST_F(CompareFilesTest, WithNothingMarkedTheCursorEntryEndsMarkedOnlyWhenItDiffers) {
  struct Case {
    const char* onD;
    const char* verdict;
    const char* marked;
  };
  const Case cases[] = {
      {"same", "Files are EQUAL    |", ""},
      {"different", "Files are DIFFERENT|", "B.TXT "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.onD);
    Make("a.txt", "", "a");
    Make("b.txt", "", "same");
    folder.MakeFile("d/b.txt", c.onD);
    RefreshPanel();
    CursorIndex = IndexOf("B.TXT");
    verdicts.clear();
    ChooseDriveD();
    std::string prompt;
    HeadlessAction([&] {
      prompt = ScreenText(20, 10, 36) + "|" + ScreenText(20, 11, 4) + "|" + ScreenText(20, 13, 12);
      EXPECT_NE(ScreenRowText(9).find(" Compare with... "), std::string::npos);
      EXPECT_NE(ScreenRowText(14).find(" ESC=Stop F1=Skip F2=Auto F3=Quiet "), std::string::npos);
    });
    HeadlessKeys("\r");
    ResultBox();
    ExpectClosingNotice();
    CompareFiles();
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_EQ(prompt, "Name of the file to be compared in :|D:\\ |B.TXT_______");
    EXPECT_EQ(verdicts, c.verdict);
    EXPECT_EQ(notice, NoticeText);
    EXPECT_EQ(Marked(), c.marked);
    EXPECT_EQ(CurrentDirectoryText().Str(), "C:\\") << "the panel's directory is current again";
  }
}

TEST_F(CompareFilesTest, EscAtTheFirstPromptEndsWithTheNoticeAndTheFileMarked) {
  Make("a.txt", "a.txt", "a");
  RefreshPanel();
  ChooseDriveD();
  HeadlessKeys("\x1b");
  ExpectClosingNotice();
  CompareFiles();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(notice, NoticeText);
  EXPECT_EQ(Marked(), "A.TXT ");
  EXPECT_EQ(SelectedBytes, 1);
}

TEST_F(CompareFilesTest, EnterOnAMissingNameSaysSoAndAsksAgainThenATypedNameIsUsed) {
  Make("a.txt", "", "a");
  Make("", "other.txt", "a");
  RefreshPanel();
  ChooseDriveD();
  std::string missing;
  HeadlessKeys("\r");  // A.TXT is not on D:
  HeadlessAction([&] {
    missing = ScreenText(16, 12, 8) + "|" + ScreenText(16, 15, 14);
    EXPECT_NE(ScreenRowText(11).find(" Sys-Info "), std::string::npos);
  });
  HeadlessKeys("k");
  HeadlessKeys(std::string(12, '\b') + "other.txt\r");
  ResultBox();
  ExpectClosingNotice();
  CompareFiles();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(missing, "D:\\A.TXT|Does not exist");
  EXPECT_EQ(verdicts, "Files are EQUAL    |");
  EXPECT_EQ(Marked(), "");
}

TEST_F(CompareFilesTest, SkipAutoAndQuiet) {
  // Four marked files: EQ1 and EQ2 equal on D:, DIFF different, GONE missing there.
  auto prepare = [this] {
    Make("eq1.txt", "eq1.txt", "same");
    Make("diff.txt", "", "left");
    folder.MakeFile("d/diff.txt", "right");
    Make("eq2.txt", "eq2.txt", "same");
    Make("gone.txt", "", "gone");
    RefreshPanel();
    Mark({"DIFF.TXT", "EQ1.TXT", "EQ2.TXT", "GONE.TXT"});
    verdicts.clear();
    ChooseDriveD();
  };

  // F1 skips DIFF.TXT uncompared; F2 then compares the rest by their own names,
  // each result waiting for Enter, and says that GONE.TXT does not exist.
  prepare();
  HeadlessExtendedKey(Scan::F1);
  HeadlessExtendedKey(Scan::F2);
  ResultBox();  // EQ1
  ResultBox();  // EQ2
  std::string missing;
  HeadlessAction([&] { missing = ScreenText(16, 15, 14); });
  HeadlessKeys("k");
  ExpectClosingNotice();
  CompareFiles();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(verdicts, "Files are EQUAL    |Files are EQUAL    |");
  EXPECT_EQ(missing, "Does not exist");
  EXPECT_EQ(Marked(), "DIFF.TXT GONE.TXT ");

  // F3: no result box and no notice for the missing file.
  prepare();
  HeadlessExtendedKey(Scan::F3);
  for (int look = 0; look < 3; ++look) HeadlessAction([] {});  // three wait boxes
  ExpectClosingNotice();
  CompareFiles();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(Marked(), "DIFF.TXT GONE.TXT ");
}

// Another program renames the panel's folder while the prompt is open: the
// comparison stops instead of ending the program, and the panel shows the names of
// the directory it ends in (a name of the old panel could reach another file).
TEST_F(CompareFilesTest, ThePanelsFolderRenamedDuringThePromptStopsTheComparison) {
  folder.MakeFolder("c/work");
  Make("work/a.txt", "a.txt", "same");
  Make("a.txt", "", "another file of the same name, in C:\\ ...");  // 41 bytes
  ASSERT_EQ(dos::ChangeDirectory("C:\\WORK"), dos::NoError);
  RefreshPanel();
  CursorIndex = IndexOf("A.TXT");
  ChooseDriveD();
  HeadlessAction([this] {
    ASSERT_EQ(rename(folder.Join("c/work").c_str(), folder.Join("c/moved").c_str()), 0);
  });
  HeadlessKeys("\r");
  ExpectClosingNotice();
  CompareFiles();
  EXPECT_TRUE(HeadlessScriptEmpty()) << "no result box: nothing was compared";
  EXPECT_EQ(CurrentDirectoryText().Str(), "C:\\");
  std::uint16_t shown = IndexOf("A.TXT");
  ASSERT_NE(shown, 0);
  EXPECT_EQ(FileTable[shown].size, 41) << "the panel shows the A.TXT of C:\\ now";
}

// A marked file that another program erased before its turn is named in a box and
// leaves the table; the marks of the others stay the comparison's result.
TEST_F(CompareFilesTest, AFileErasedMeanwhileLeavesTheTableAndTheOthersKeepTheirMarks) {
  Make("a.txt", "a.txt", "same");
  Make("b.txt", "b.txt", "same");
  Make("c.txt", "", "left");
  folder.MakeFile("d/c.txt", "right");
  RefreshPanel();
  Mark({"A.TXT", "B.TXT", "C.TXT"});
  ChooseDriveD();
  HeadlessExtendedKey(Scan::F2);
  // B.TXT goes while the result of A.TXT waits for its key.
  HeadlessAction([this] { std::filesystem::remove(folder.Join("c/b.txt")); });
  ResultBox();  // A.TXT
  std::string box;
  HeadlessAction([&] { box = ScreenText(12, 12, 8) + "|" + ScreenText(12, 14, 14); });
  HeadlessKeys("k");
  ResultBox();  // C.TXT
  ExpectClosingNotice();
  CompareFiles();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(box, "C:\\B.TXT|File not found");
  EXPECT_EQ(verdicts, "Files are EQUAL    |Files are DIFFERENT|");
  EXPECT_EQ(TableNames(), "A.TXT C.TXT ");
  EXPECT_EQ(Marked(), "C.TXT ");
  EXPECT_EQ(SelectedBytes, 4);
  EXPECT_EQ(TotalBytes, 8);
}

TEST_F(CompareFilesTest, OtherFunctionKeysAskAgain) {
  Make("a.txt", "a.txt", "a");
  RefreshPanel();
  ChooseDriveD();
  HeadlessExtendedKey(Scan::F5);
  HeadlessExtendedKey(Scan::F10);
  HeadlessKeys("\r");
  ResultBox();
  ExpectClosingNotice();
  CompareFiles();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(verdicts, "Files are EQUAL    |");
  EXPECT_EQ(Marked(), "");
}

}  // namespace
