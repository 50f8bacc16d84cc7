// The comparison of two files and its boxes: what is read, in which blocks, and
// what the boxes show.
#include "common/compare_report.h"
#include "common/overwrite_warning.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "panel/panel_fixture.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_search.h"
#include "platform/host/fault_injection.h"
#include "platform/pc/halt.h"
#include "platform/pc/keys.h"
#include "support/requirement.h"

namespace {

// Every test here begins and ends with no open DOS handle, which matters because some of them end
// the program in the middle of a comparison, while its files may still be open.
class CompareReportTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    dos::CloseAllHandles();
    dos::ResetSearches();
  }
  // Faults are cleared first, so that one still armed after a failed assertion does not strike the
  // host calls of the cleanup that follows.
  void TearDown() override {
    host::ClearFaults();
    dos::CloseAllHandles();
    PanelTest::TearDown();
  }
  // Rows count from 1 and are joined without a separator. Two such pictures are equal only if the
  // text of every row is, so one comparison shows whether a box left anything behind.
  static std::string WholeScreen() {
    std::string screen;
    for (int row = 1; row <= ScreenRows; ++row) screen += ScreenRowText(row);
    return screen;
  }
};

TEST_F(CompareReportTest, WhatIsReadToDecide) {
  // 25,000 bytes make three blocks (10,240 + 10,240 + 4,520). A difference in the last byte is
  // found only in the third, after 3 x 2 = 6 reads; one in the first byte is found after 2.
  std::string block25000(25000, 'q');
  std::string lastDiffers = block25000;
  lastDiffers.back() = 'r';
  std::string firstDiffers = block25000;
  firstDiffers.front() = 'r';
  struct Case {
    const char* what;
    std::string one, two;
    bool equal;
    int opens;  // host opens, FileExists' included
    int reads;
  };
  // Files of different sizes are told apart without an open or a read. The six reads for equal
  // files also mean that no extra read is made to find the end.
  const Case cases[] = {
      {"two empty files", "", "", true, 2, 0},
      {"10,240 and 10,241 bytes", std::string(10240, 'x'), std::string(10241, 'x'), false, 0, 0},
      {"equal 25,000 bytes: 10,240 + 10,240 + 4,520 from each", block25000, block25000, true, 4, 6},
      {"25,000 bytes, the last differing", block25000, lastDiffers, false, 4, 6},
      {"25,000 bytes, the first differing: stops at the first block", block25000, firstDiffers,
       false, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.MakeFile("one.dat", c.one);
    folder.MakeFile("two.dat", c.two);
    host::StartCounting();
    EXPECT_EQ(SameContents("C:\\ONE.DAT", "C:\\TWO.DAT"), c.equal);
    EXPECT_EQ(host::CallCount(host::Call::Open), c.opens);
    EXPECT_EQ(host::CallCount(host::Call::Read), c.reads);
    host::ClearFaults();
  }
  // A missing file on either side gives "not the same" as an ordinary answer, whichever argument
  // names it.
  EXPECT_FALSE(SameContents("C:\\ONE.DAT", "C:\\MISSING.DAT"));
  EXPECT_FALSE(SameContents("C:\\MISSING.DAT", "C:\\ONE.DAT"));
}

// Sparse files of 16 MiB: a hole that both have at the same place reads as zeros in
// both and is passed without being read; where only one has a hole, the other's
// bytes there are compared with zeros.
TEST_F(CompareReportTest, HolesThatBothFilesHaveArePassedNotRead) {
  // 16 MiB is 16,777,216 bytes. Each file gets one more byte at this offset, so the sizes are
  // equal and cannot decide the result.
  constexpr off_t Hole = off_t{16} << 20;
  struct Case {
    const char* what;
    bool secondWritesZeros;  // the second file holds its zeros as data
    char secondInHole;       // the second file's byte in the middle of the hole
    char secondLast;
    bool equal;
    bool fewReads;
  };
  const Case cases[] = {
      {"both sparse, equal", false, 0, 'z', true, true},
      {"both sparse, the last byte differing", false, 0, 'y', false, true},
      {"the second holding its zeros", true, 0, 'z', true, false},
      {"the second with a byte in the first's hole", true, 'q', 'z', false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.MakeFile("one.dat", "a");
    folder.MakeFile("two.dat", c.secondWritesZeros ? std::string(Hole, '\0') : "a");
    int one = open(folder.Join("one.dat").c_str(), O_WRONLY);
    int two = open(folder.Join("two.dat").c_str(), O_WRONLY);
    ASSERT_GE(one, 0);
    ASSERT_GE(two, 0);
    if (c.secondWritesZeros) {
      // The zeros written above begin at offset 0, so the first byte is put back to the 'a' that
      // one.dat has; otherwise the case meant to be equal would differ there.
      ASSERT_EQ(pwrite(two, "a", 1, 0), 1);
    }
    if (c.secondInHole != 0) {
      ASSERT_EQ(pwrite(two, &c.secondInHole, 1, Hole / 2), 1);
    }
    // Writing beyond the end of a file leaves the skipped range as a hole: bytes 1 to 16,777,215
    // of one.dat are never written.
    ASSERT_EQ(pwrite(one, "z", 1, Hole), 1);
    ASSERT_EQ(pwrite(two, &c.secondLast, 1, Hole), 1);
    close(one);
    close(two);
    struct stat st {};
    ASSERT_EQ(stat(folder.Join("one.dat").c_str(), &st), 0);
    // st_blocks counts units of 512 bytes. A file system that fills holes would take about 16 MiB
    // for one.dat, so a limit of 8 MiB tells the two kinds apart.
    TEST_NEEDS(st.st_blocks * 512 <= Hole / 2) << "a temporary folder that keeps holes";
    host::StartCounting();
    EXPECT_EQ(SameContents("C:\\ONE.DAT", "C:\\TWO.DAT"), c.equal);
    if (c.fewReads) {
      // Reading everything in blocks of 10,240 bytes would take 1,639 reads for each file, so a
      // limit of 8 is met only if the hole is skipped.
      EXPECT_LE(host::CallCount(host::Call::Read), 8);
    }
    host::ClearFaults();
  }
}

// A long comparison reads no key, but Ctrl+Break still ends the program, as it
// does at a key read.
TEST_F(CompareReportTest, CtrlBreakEndsTheProgramWhileTheFilesAreCompared) {
  // The 200 blocks are equal, so no difference can end the comparison before the break is noticed.
  std::string data(CompareBlockSize * 200, 'x');
  folder.MakeFile("one.dat", data);
  folder.MakeFile("two.dat", data);
  HeadlessBreak();
  EXPECT_EQ(RunProgram([] { SameContents("C:\\ONE.DAT", "C:\\TWO.DAT"); }), 255);
  // An empty script shows that the queued break was consumed by the comparison.
  EXPECT_TRUE(HeadlessScriptEmpty());
}

TEST_F(CompareReportTest, TheFilesAreOpenedForReadingOnlyAndKeepTheirAttributes) {
  folder.MakeFile("one.dat", "same bytes");
  folder.MakeFile("two.dat", "same bytes");
  ASSERT_EQ(chmod(folder.Join("one.dat").c_str(), 0444), 0);
  // 0x26 is hidden (0x02), system (0x04) and archive (0x20) together.
  ASSERT_EQ(dos::SetAttributes("C:\\TWO.DAT", 0x26), dos::NoError);
  struct stat before1 {}, before2 {}, after1 {}, after2 {};
  stat(folder.Join("one.dat").c_str(), &before1);
  stat(folder.Join("two.dat").c_str(), &before2);
  host::StartCounting();
  EXPECT_TRUE(SameContents("C:\\ONE.DAT", "C:\\TWO.DAT"));
  EXPECT_EQ(host::CallCount(host::Call::Chmod), 0);
  EXPECT_EQ(host::CallCount(host::Call::SetXattr), 0);
  stat(folder.Join("one.dat").c_str(), &after1);
  stat(folder.Join("two.dat").c_str(), &after2);
  EXPECT_EQ(after1.st_mode, before1.st_mode);
  // The host renews the change time at any change of mode or extended attributes, even one that is
  // undone afterwards, so an equal value also rules out a temporary change.
  EXPECT_EQ(after1.st_ctim.tv_nsec, before1.st_ctim.tv_nsec);
  EXPECT_EQ(after2.st_ctim.tv_nsec, before2.st_ctim.tv_nsec);
  std::uint8_t attr = 0;
  ASSERT_EQ(dos::GetAttributes("C:\\TWO.DAT", attr), dos::NoError);
  EXPECT_EQ(attr, 0x26);
}

TEST_F(CompareReportTest, AReadThatFailsEndsTheProgramWithItsCode) {
  folder.MakeFile("one.dat", std::string(30000, 'a'));
  folder.MakeFile("two.dat", std::string(30000, 'a'));
  // Blocks are read from the two files in turn, so the third read belongs to the second block,
  // after a first one that was equal.
  host::InjectFault(host::Call::Read, 3, EIO);
  int code = RunProgram([] { SameContents("C:\\ONE.DAT", "C:\\TWO.DAT"); });
  EXPECT_EQ(code, 161) << "the critical error \"read fault\"";
  EXPECT_EQ(folder.Read("one.dat"), std::string(30000, 'a'));
  EXPECT_EQ(folder.Read("two.dat"), std::string(30000, 'a'));
}

TEST_F(CompareReportTest, TheWaitBoxThenTheResultBoxUntilEnter) {
  folder.MakeFile("one.dat", "abc");
  folder.MakeFile("two.dat", "abd");
  // The dots make any part of a box that is not restored show up in the last check of the test.
  FillScreen('.', 0x07);
  std::string before = WholeScreen();
  std::string wait[5], result[7];
  std::uint8_t verdictAttr = 0, boxAttr = 0;
  // Actions and keys are used up in the order they are queued, one for each look at the keyboard:
  // this one sees the wait box, the next the result box.
  HeadlessAction([&] {  // the look that puts the wait box up before the reads
    for (int row = 0; row < 5; ++row) wait[row] = ScreenText(2, 10 + row, 20);
    boxAttr = CellAttr(2, 10);
    EXPECT_NE(ScreenText(1, 9, 80).find(" Please Wait.. "), std::string::npos);
  });
  HeadlessAction([&] {
    for (int row = 0; row < 7; ++row) result[row] = ScreenText(2, 10 + row, 29);
    verdictAttr = CellAttr(2, 16);
    EXPECT_NE(ScreenText(1, 17, 80).find(" ENTER = OK "), std::string::npos);
  });
  // If one of these keys closed the box, those after it would stay in the script and the check for
  // an empty script would fail.
  HeadlessKeys("x\x1b ");  // only Enter closes it
  HeadlessExtendedKey(Scan::F1);
  HeadlessKeys("\r");
  EXPECT_FALSE(CompareWithReport("C:\\ONE.DAT", "C:\\TWO.DAT", false));
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(wait[0], "Comparing :         ");
  EXPECT_EQ(wait[1], std::string(20, ' '));
  EXPECT_EQ(wait[2], "C:\\ONE.DAT          ");
  EXPECT_EQ(wait[3], "and :               ");
  EXPECT_EQ(wait[4], "C:\\TWO.DAT          ");
  EXPECT_EQ(boxAttr, 0x2E) << "yellow on green";
  EXPECT_EQ(result[0], "Result of the comparison of :");
  EXPECT_EQ(result[2].substr(0, 10), "C:\\ONE.DAT");
  EXPECT_EQ(result[3].substr(0, 5), "and :");
  EXPECT_EQ(result[4].substr(0, 10), "C:\\TWO.DAT");
  EXPECT_EQ(result[6].substr(0, 19), "Files are DIFFERENT");
  // 0xAE is the box's 0x2E with the blink bit 0x80 added.
  EXPECT_EQ(verdictAttr, 0xAE) << "yellow, blinking, on green";
  EXPECT_EQ(WholeScreen(), before);
}

TEST_F(CompareReportTest, EqualFilesAndTheQuietComparisonWithoutAResultBox) {
  folder.MakeFile("one.dat", "abc");
  folder.MakeFile("two.dat", "abc");
  std::string verdict;
  // This uses up the look at the wait box, so that the next action finds the result box.
  HeadlessAction([] {});
  HeadlessAction([&] { verdict = ScreenText(2, 16, 19); });
  HeadlessKeys("\r");
  EXPECT_TRUE(CompareWithReport("C:\\ONE.DAT", "C:\\TWO.DAT", false));
  EXPECT_EQ(verdict, "Files are EQUAL    ");

  HeadlessAction([] {});  // the wait box's look; no key is read after it
  // With true as the last argument no Enter is queued, because no result box waits for one.
  EXPECT_TRUE(CompareWithReport("C:\\ONE.DAT", "C:\\TWO.DAT", true));
  EXPECT_TRUE(HeadlessScriptEmpty());
}

TEST_F(CompareReportTest, TheOverwriteWarningsCShowsThisComparisonThenAsksAgain) {
  folder.MakeFile("one.dat", "abc");
  folder.MakeFile("two.dat", "abd");
  std::string verdict;
  int warnings = 0;
  // The bool adds 1 when the title is on row 10, so the two looks add up to 2 only if the warning
  // is shown again after the comparison.
  HeadlessAction([&] { warnings += ScreenRowText(10).find(" WARNING ") != std::string::npos; });
  HeadlessKeys("c");
  HeadlessAction([] {});  // the wait box's look
  HeadlessAction([&] { verdict = ScreenText(2, 16, 19); });
  HeadlessKeys("\r");
  HeadlessAction([&] { warnings += ScreenRowText(10).find(" WARNING ") != std::string::npos; });
  HeadlessKeys("n");
  // The lower-case "n" comes back as 'N'; the "c" before it is handled inside and does not end the
  // question.
  EXPECT_EQ(AskOverwrite("C:\\ONE.DAT", "C:\\TWO.DAT"), 'N');
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_EQ(verdict, "Files are DIFFERENT");
  EXPECT_EQ(warnings, 2);
}

}  // namespace
