// The kernel under the loader: the starts it refuses with the illegal-execution text,
// and runs over a loader link, where the mailbox is emptied, the farewell is written,
// the return prompt follows a command and the DOS state goes from run to run.
#include <cstring>
#include <string>
#include <vector>

#include "console/message_texts.h"
#include "kernel_scenario.h"
#include "platform/dos/dos.h"
#include "shell/credits.h"
#include "support/test_loader_link.h"

namespace {

std::string CreditsLine() {
  return std::string(KernelFileName) + " " + std::string(AuthorMark()) + " - " + ReleaseDate;
}

class LoaderScenario : public KernelScenario {
 protected:
  static constexpr int CursorRow = 5;

  void SetUp() override {
    KernelScenario::SetUp();
    folder.MakeFileOfSize("top.txt", 10);
    folder.MakeFileOfSize("sub/inner.com", 3000);
    UserScreenWithCursorOn(CursorRow);
  }

  // The illegal-execution text from the cursor row on, nothing else changed.
  void ExpectIllegalExecution(int code) {
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(EnteredTextMode()) << "nothing is saved or set before the refusal";
    EXPECT_EQ(HeadlessStreamText().find("EXITCODE"), std::string::npos) << "no exit report";
    const char* lines[] = {
        "VEDUDEVA.EXE : Illegal Execution Error",
        nullptr,
        "This is the main KX program.",
        "One of the following errors have occured :",
        "   - VEDUDEVA.EXE has been not been lauched by KX.EXE",
        "or - VEDUDEVA.EXE has been launched from a \"dirty\" shell!",
        nullptr,
    };
    for (int row = 1; row < CursorRow; ++row) EXPECT_EQ(ScreenRowText(row), UserRow(row));
    int row = CursorRow;
    for (const char* line : lines) {
      if (line == nullptr) {
        EXPECT_EQ(ScreenRowText(row), UserRow(row)) << "an empty line writes nothing";
      } else {
        EXPECT_TRUE(RowStartsWith(row, line)) << "row " << row << "\n" << Screen();
      }
      ++row;
    }
    EXPECT_TRUE(RowStartsWith(row, CreditsLine())) << Screen();
    EXPECT_EQ(CellAttr(1, CursorRow), UserAttr | 0x08) << "the first line is bright";
    EXPECT_EQ(CellAttr(1, CursorRow + 2), UserAttr);
    EXPECT_EQ(CellAttr(18, CursorRow + 2), UserAttr | 0x08) << "KX is bright";
  }

  // The farewell at `row`: three blocks, the slogan, the credits.
  void ExpectFarewell(int row, bool halted) {
    for (int column = 1; column <= 3; ++column) EXPECT_EQ(CellChar(column, row), 219) << Screen();
    EXPECT_EQ(CellAttr(1, row), 0x19);
    EXPECT_EQ(CellAttr(2, row), 0x1F);
    EXPECT_EQ(CellAttr(3, row), 0x1C);
    EXPECT_TRUE(RowStartsWith(row + 1, "KX is not Dos")) << Screen();
    EXPECT_EQ(CellAttr(1, row + 1), UserAttr | 0x08);
    EXPECT_EQ(CellAttr(2, row + 1), UserAttr & ~0x08);
    EXPECT_EQ(CellAttr(11, row + 1), UserAttr | 0x08);
    int next = row + 2;
    if (halted) {
      EXPECT_TRUE(RowStartsWith(next++, "KX HALTED")) << Screen();
      EXPECT_TRUE(RowStartsWith(next++, "CTRL+BREAK Detected"));
    } else {
      EXPECT_TRUE(RowStartsWith(next++, "Everything Went Ok!")) << Screen();
    }
    EXPECT_TRUE(RowStartsWith(next, CreditsLine())) << Screen();
    EXPECT_EQ(HeadlessStreamText().find("EXITCODE"), std::string::npos) << "no report";
  }

  // The host process starts over at the root of C:, as a new kernel process would.
  void FreshDosState() { ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path(), folder.Path())); }
};

TEST_F(LoaderScenario, CommandLinesThatNameNoMailboxGetTheIllegalExecutionText) {
  const std::vector<std::vector<std::string>> refused = {
      {},               // started by hand
      {"7"},            // one number
      {"seven", "128"}, // a parameter that does not convert
      {"128", "$1G"},
      {"60000", "128"}, // two numbers that name no mailbox: no such descriptor
      {"1", "256"},     // standard output is no link
  };
  for (const auto& parameters : refused) {
    SCOPED_TRACE(parameters.empty() ? std::string("(none)") : parameters[0]);
    UseHeadlessBackend();
    UserScreenWithCursorOn(CursorRow);
    ExpectIllegalExecution(RunHeadlessProgram(parameters));
  }
}

TEST_F(LoaderScenario, ALinkWithoutATokenIsRefusedAndKeepsItsMailbox) {
  TestLoaderLink loader;
  loader.SetCommand("C:\\GAME.EXE");
  loader.SetParameters("-fast");
  ExpectIllegalExecution(RunHeadlessProgram(loader.KernelParameters()));
  EXPECT_EQ(loader.Command(), "C:\\GAME.EXE");
  EXPECT_EQ(loader.Parameters(), "-fast");

  // The right token behind the wrong offset is refused too, and the token stays:
  // the loader sees from it that the kernel did not take the start.
  UseHeadlessBackend();
  UserScreenWithCursorOn(CursorRow);
  loader.SetCommand(StartToken);
  std::vector<std::string> numbers = loader.KernelParameters();
  numbers[1] = "0";
  ExpectIllegalExecution(RunHeadlessProgram(numbers));
  EXPECT_EQ(loader.Command(), StartToken);
}

TEST_F(LoaderScenario, RunsUnderTheLinkLeaveTheCommandAndCarryTheDirectory) {
  TestLoaderLink loader;
  // The loader starts the kernel in C:\SUB, a directory the kernel's own process
  // would not start in.
  ASSERT_EQ(dos::ChangeDirectory("SUB"), dos::NoError);
  StoreDosState(loader.Link());
  FreshDosState();
  loader.SetCommand(StartToken);
  loader.SetParameters("left from before");
  auto panelOfSub = [] {
    EXPECT_EQ(ScreenText(1, 2, 36), "INNER    COM  A...       3000 bytes ") << Screen();
    EXPECT_EQ(Trimmed(24), "       2 Ko in C:\\SUB\\*.*");
  };
  bool sawPanel = false;
  HeadlessAction([&] {
    sawPanel = true;
    panelOfSub();
    EXPECT_EQ(loader.Command(), "") << "the start token is taken at once";
    EXPECT_EQ(loader.Parameters(), "");
  });
  HeadlessKeys("\r");      // run INNER.COM
  HeadlessKeys("-v\r");    // with a parameter
  EXPECT_EQ(RunHeadlessProgram(loader.KernelParameters()), 0);
  EXPECT_TRUE(sawPanel);
  EXPECT_EQ(loader.Command(), "C:\\SUB\\INNER.COM");
  EXPECT_EQ(loader.Parameters(), "-v");
  for (int row = 1; row <= ScreenRows; ++row) {
    EXPECT_EQ(ScreenRowText(row), UserRow(row)) << "the screen is the command's, no farewell";
  }
  EXPECT_EQ(loader.Link().header->dosState.currentDrive, 2);
  EXPECT_STREQ(loader.Link().header->dosState.directories[2], "SUB");

  // The restart after a command: the keys typed while it ran are thrown away, the
  // prompt takes one key, and the kernel is back in C:\SUB.
  UseHeadlessBackend();
  UserScreenWithCursorOn(CursorRow);
  FreshDosState();
  loader.SetCommand(ReloadToken);
  HeadlessKeys("\x1b\x1b");  // typed ahead: either would end the run at once
  HeadlessAction([] {});     // nothing more is typed before the prompt
  HeadlessAction([] {
    EXPECT_EQ(Trimmed(25), "- Press any Key to get back to KX -") << Screen();
    EXPECT_EQ(CellAttr(1, 25), 0xCE) << "blinking yellow on red";
    EXPECT_EQ(CellAttr(80, 25), 0xCE) << "across the whole row";
    EXPECT_FALSE(EnteredTextMode()) << "the prompt stands on the user's screen";
  });
  HeadlessKeys("x");
  sawPanel = false;
  HeadlessAction([&] {
    sawPanel = true;
    panelOfSub();
  });
  HeadlessKeys("\x1b");
  EXPECT_EQ(RunHeadlessProgram(loader.KernelParameters()), 0);
  EXPECT_TRUE(sawPanel);
  // The prompt's row was cleared and the screen scrolled two rows before the kernel
  // saved it (the bottom row gave way to the prompt); the farewell's four lines then
  // follow on the bottom row, scrolling on.
  EXPECT_EQ(Trimmed(1), UserRow(3 + 4)) << Screen();
  EXPECT_EQ(Trimmed(18), UserRow(24));
  EXPECT_EQ(Trimmed(19), "");
  EXPECT_EQ(Trimmed(20), "");
  ExpectFarewell(21, false);
}

// Ctrl+Break at the return prompt, before the exit report is installed: the blinking
// row goes, and two lines say why the program ended, in the user's colours.
TEST_F(LoaderScenario, CtrlBreakAtTheReturnPromptClearsItsRowAndSaysWhy) {
  TestLoaderLink loader;
  loader.SetCommand(ReloadToken);
  HeadlessAction([] {});
  HeadlessAction([] { EXPECT_EQ(Trimmed(25), "- Press any Key to get back to KX -") << Screen(); });
  HeadlessBreak();
  EXPECT_EQ(RunHeadlessProgram(loader.KernelParameters()), 255);
  EXPECT_EQ(loader.Command(), ReloadToken) << "the start was not taken";
  EXPECT_EQ(Trimmed(23), "KX HALTED") << Screen();
  EXPECT_EQ(Trimmed(24), "CTRL+BREAK Detected");
  EXPECT_EQ(Trimmed(25), "");
  EXPECT_EQ(CellAttr(1, 24), UserAttr | 0x08);
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      ASSERT_NE(CellAttr(column, row), 0xCE) << "blinking red left at " << column << "," << row;
    }
  }
  EXPECT_FALSE(EnteredTextMode());
}

TEST_F(LoaderScenario, AQuitUnderTheLoaderWritesTheFarewellAtTheUsersCursor) {
  struct WayOut {
    bool halted;
    int code;
  };
  for (WayOut way : {WayOut{false, 0}, WayOut{true, 255}}) {
    SCOPED_TRACE(way.code);
    UseHeadlessBackend();
    UserScreenWithCursorOn(CursorRow);
    TestLoaderLink loader;
    loader.SetCommand(StartToken);
    if (way.halted) {
      HeadlessBreak();
    } else {
      HeadlessKeys("\x1b");
    }
    EXPECT_EQ(RunHeadlessProgram(loader.KernelParameters()), way.code);
    EXPECT_EQ(loader.Command(), "");
    ExpectFarewell(CursorRow, way.halted);
    for (int row = 1; row < CursorRow; ++row) EXPECT_EQ(ScreenRowText(row), UserRow(row));
  }
}

}  // namespace
