// Every way out of the program: the user's screen comes back, the report (stand-
// alone) is written below the cursor the user had, and the exit procedure runs once.
#include <cstdlib>
#include <string>
#include <vector>

#include "console/message_texts.h"
#include "console/screen.h"
#include "core/fatal_error.h"
#include "kernel_scenario.h"
#include "platform/pc/bios.h"
#include "platform/pc/halt.h"
#include "platform/pc/heap.h"
#include "platform/pc/keys.h"
#include "shell/credits.h"
#include "shell/startup.h"

namespace {

// How often the exit procedure installed before the kernel's own ran.
int earlierProcedureRuns = 0;
void EarlierProcedure() { ++earlierProcedureRuns; }

class ExitScenario : public KernelScenario {
 protected:
  void SetUp() override {
    KernelScenario::SetUp();
    folder.MakeFileOfSize("a.txt", 100);
    earlierProcedureRuns = 0;
    UserScreenWithCursorOn(ReportRow);
  }
  void TearDown() override {
    unsetenv("KX_HEAP");
    ResetHeap();
  }

  // Runs the stand-alone program with an exit procedure of the test's already in the
  // chain, as one installed by the run-time library would be.
  static int RunWithEarlierProcedure() {
    return RunHeadlessProgram({"-DIRU"}, [] { ExitProc = EarlierProcedure; });
  }

  // The report's lines from the user's cursor row on; the rest of the user's screen
  // is untouched.
  void ExpectReport(const std::vector<std::string>& lines) {
    for (int row = 1; row < ReportRow; ++row) EXPECT_EQ(ScreenRowText(row), UserRow(row)) << row;
    int row = ReportRow;
    for (const std::string& line : lines) {
      EXPECT_TRUE(RowStartsWith(row, line)) << "row " << row << "\n" << Screen();
      ++row;
    }
    EXPECT_TRUE(RowStartsWith(row, std::string(KernelFileName) + " " + std::string(AuthorMark()) +
                                       " - " + ReleaseDate))
        << Screen();
    for (++row; row <= ScreenRows; ++row) EXPECT_EQ(ScreenRowText(row), UserRow(row)) << row;
  }

  static constexpr int ReportRow = 12;
};

TEST_F(ExitScenario, EscEndsWithTheReportBelowTheUsersCursor) {
  // The switch in any letter case; parameters after it are ignored.
  const std::vector<std::vector<std::string>> commandLines = {
      {"-DIRU"}, {"-diru"}, {"-DiRu", "extra", "words"}};
  for (const auto& parameters : commandLines) {
    SCOPED_TRACE(parameters[0]);
    UseHeadlessBackend();
    UserScreenWithCursorOn(ReportRow);
    HeadlessKeys("\x1b");
    EXPECT_EQ(RunHeadlessProgram(parameters), 0);
    ExpectReport({"Everything Went Ok!", "EXITCODE = 0", "DOSERROR = 18", "IORESULT = 0"});
    // The ok line is bright, the numbers in the user's own colours.
    EXPECT_EQ(CellAttr(1, ReportRow), UserAttr | 0x08);
    EXPECT_EQ(CellAttr(1, ReportRow + 1), UserAttr);
    EXPECT_EQ(HeadlessStreamText().find("KX HALTED"), std::string::npos);
    EXPECT_TRUE(Happened(HeadlessEvent::LeaveText));
    EXPECT_EQ(BiosCursorShape(), 0x0607) << "the user's cursor shape comes back";
    EXPECT_FALSE(InTextMode());
  }
}

TEST_F(ExitScenario, CtrlBreakHaltsWithCode255AtTheNextKeyRead) {
  HeadlessExtendedKey(Scan::Down);
  HeadlessBreak();
  HeadlessKeys("\x1b");  // typed after the break: it must not end the program normally
  EXPECT_EQ(RunStandAlone(), 255);
  ExpectReport({"KX HALTED", "CTRL+BREAK Detected", "EXITCODE = 255", "DOSERROR = 18",
                "IORESULT = 0"});
}

TEST_F(ExitScenario, AHeapTooSmallForTheFirstScreenImageHaltsWith203AndGivesTheScreenBack) {
  // KX_HEAP leaves less than one ScreenImage. Nothing of the start-up needs the heap;
  // the first ScreenImage is the one the Files pull-down asks for to save the screen.
  setenv("KX_HEAP", std::to_string(ScreenBytes - 1).c_str(), 1);
  ResetHeap(0);
  ASSERT_LT(MaxAvail(), ScreenBytes);
  bool reachedMainLoop = false;
  HeadlessAction([&] { reachedMainLoop = true; });
  HeadlessExtendedKey(Scan::AltF);
  HeadlessKeys("\x1b\x1b");  // would close the menu and quit, had the heap given a block
  EXPECT_EQ(RunWithEarlierProcedure(), 203);
  EXPECT_TRUE(reachedMainLoop);
  ExpectReport({"KX HALTED", "Heap overflow error", "EXITCODE = 203", "DOSERROR = 18",
                "IORESULT = 0"});
  EXPECT_EQ(earlierProcedureRuns, 1);
  EXPECT_EQ(BiosCursorShape(), 0x0607);
}

TEST_F(ExitScenario, EveryWayOutRunsTheExitProcedureChainExactlyOnce) {
  struct WayOut {
    const char* name;
    void (*script)();
    int code;
    const char* text;  // the code's text in the report
  };
  const WayOut waysOut[] = {
      {"Esc", [] { HeadlessKeys("\x1b"); }, 0, "Everything Went Ok!"},
      {"Ctrl+Break", [] { HeadlessBreak(); }, 255, "CTRL+BREAK Detected"},
      // As a command's refused file operation ends the program.
      {"a refused file operation", [] { HeadlessAction([] { FatalDosError(dos::AccessDenied); }); }, 5,
       "File access denied\nEXITCODE = 5\nDOSERROR = 18\nIORESULT = 5"},
  };
  for (const WayOut& way : waysOut) {
    SCOPED_TRACE(way.name);
    UseHeadlessBackend();
    UserScreenWithCursorOn(ReportRow);
    earlierProcedureRuns = 0;
    way.script();
    EXPECT_EQ(RunWithEarlierProcedure(), way.code);
    EXPECT_EQ(earlierProcedureRuns, 1);
    std::string stream = HeadlessStreamText();
    std::size_t first = stream.find("EXITCODE = ");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(stream.find("EXITCODE = ", first + 1), std::string::npos) << "one report only";
    EXPECT_NE(stream.find("EXITCODE = " + std::to_string(way.code)), std::string::npos) << stream;
    EXPECT_NE(stream.find(way.text), std::string::npos) << stream;
  }
}

// The screen images of the boxes open when the program ends are given back: the
// heap is as full after Ctrl+Break or a fatal error in a box as after a plain quit.
TEST_F(ExitScenario, BoxesOpenAtTheEndGiveTheirScreensBack) {
  std::string text;
  for (int n = 1; n <= 200; ++n) text += "line " + std::to_string(n) + "\r\n";
  folder.MakeFile("view.txt", text);
  HeadlessKeys("\x1b");
  EXPECT_EQ(RunStandAlone(), 0);
  std::size_t free = MemAvail();
  struct WayOut {
    const char* name;
    void (*script)();
    int code;
  };
  const WayOut waysOut[] = {
      // Typed once the box waits for its key (typed with the key that opens it, the
      // break would end the program before the box opens).
      {"Ctrl+Break in a menu",
       [] {
         HeadlessExtendedKey(Scan::AltF);
         HeadlessAction([] {});
         HeadlessBreak();
       },
       255},
      {"Ctrl+Break in the About box",
       [] {
         HeadlessExtendedKey(Scan::AltA);
         HeadlessAction([] {});
         HeadlessBreak();
       },
       255},
      {"a fatal error in a menu",
       [] {
         HeadlessExtendedKey(Scan::AltF);
         HeadlessAction([] { FatalDosError(dos::AccessDenied); });
       },
       5},
      // The viewer holds its buffers, the lines of its block and the open file.
      {"Ctrl+Break in the text viewer, in the middle of loading a block",
       [] {
         HeadlessExtendedKey(Scan::AltM);
         HeadlessKeys("T");
         HeadlessAction([] {});
         HeadlessBreak();
       },
       255},
      // The tree holds its nodes while it is shown.
      {"Ctrl+Break in the directory tree",
       [] {
         HeadlessExtendedKey(Scan::AltD);
         HeadlessKeys("V");
         HeadlessAction([] {});
         HeadlessBreak();
       },
       255},
      {"Ctrl+Break in the text viewer, at its keys",
       [] {
         HeadlessExtendedKey(Scan::AltM);
         HeadlessKeys("T");
         for (int i = 0; i < 400; ++i) HeadlessAction([] {});
         HeadlessBreak();
       },
       255},
  };
  for (const WayOut& way : waysOut) {
    SCOPED_TRACE(way.name);
    UseHeadlessBackend();
    ResetHeap();
    way.script();
    EXPECT_EQ(RunStandAlone(), way.code);
    EXPECT_EQ(MemAvail(), free);
  }
}

}  // namespace
