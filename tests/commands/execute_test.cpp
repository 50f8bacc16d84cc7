// Running the cursor file through the loader: which files are refused, the
// parameters prompt, and the command and tail left in the mailbox.
#include "commands/execute.h"
#include "platform/pc/keys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/cursor.h"
#include "core/mailbox.h"
#include "core/shell_state.h"
#include "panel/panel_fixture.h"
#include "panel/panel_state.h"
#include "platform/pc/bios.h"
#include "support/test_loader_link.h"

namespace {

constexpr const char* Comspec = "/usr/bin/env-shell";

class ExecuteTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    folder.MakeFolder("work");
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path(), folder.Join("work")));
    ASSERT_EQ(setenv("COMSPEC", Comspec, 1), 0);
    std::vector<std::string> numbers = loader.KernelParameters();
    ASSERT_TRUE(AttachMailbox(std::stol(numbers[0]), std::stol(numbers[1])));
    LaunchedByLoader = true;
    QuitRequested = false;
    UserCursorShape = 0x0607;
    HideCursor(UserCursorShape);
    UsePanelWindow();
  }
  void TearDown() override {
    DetachMailbox();
    LaunchedByLoader = false;
    QuitRequested = false;
    PanelTest::TearDown();
  }

  // The panel holds `name` alone, under the cursor, drawn.
  void CursorOn(std::string_view name) {
    FileTable[1] = MakeEntry(name, 10);
    FileCount = 1;
    CursorIndex = FirstShown = 1;
    DrawPanel();
    UsePanelWindow();
  }

  static std::string WholeScreen() {
    std::string screen;
    for (int row = 1; row <= ScreenRows; ++row) screen += ScreenRowText(row);
    return screen;
  }

  TestLoaderLink loader;
};

TEST_F(ExecuteTest, EnterLeavesTheProgramOrTheCommandInterpreterInTheMailbox) {
  struct Case {
    const char* name;
    const char* typed;
    const char* command;
    const char* parameters;
  };
  const Case cases[] = {
      {"PROG.EXE", "a b", "C:\\WORK\\PROG.EXE", "A B"},
      {"PROG.EXE", "a >out", Comspec, "/C PROG.EXE A >OUT"},
      {"PROG.COM", "x < in", Comspec, "/C PROG.COM X < IN"},
      {"PROG.EXE", "ls | more", Comspec, "/C PROG.EXE LS | MORE"},
      {"RUN.BAT", "", Comspec, "/C RUN.BAT "},
      {"RUN.BAT", "one two", Comspec, "/C RUN.BAT ONE TWO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with \"" + c.typed + "\"");
    CursorOn(c.name);
    loader.SetCommand("");
    loader.SetParameters("");
    QuitRequested = false;
    HeadlessKeys(std::string(c.typed) + "\r");
    ExecuteProgram();
    EXPECT_TRUE(HeadlessScriptEmpty());
    EXPECT_TRUE(QuitRequested);
    EXPECT_EQ(loader.Command(), c.command);
    EXPECT_EQ(loader.Parameters(), c.parameters);
    EXPECT_NE(BiosCursorShape() & 0x2000, 0) << "the cursor is hidden again";
  }
}

TEST_F(ExecuteTest, FilesThatAreNoProgramsGetTheUserErrorBoxAndNothingElse) {
  for (const char* name : {"READ.ME", "X.EX", "NOTES.TXT", "PROG.EXX", "TOOL", "BAT"}) {
    SCOPED_TRACE(name);
    CursorOn(name);
    std::string before = WholeScreen();
    HeadlessClearEvents();
    std::string title, message;
    HeadlessKeys("\r");        // typed ahead: the refusal's tone throws it away
    HeadlessAction([] {});    // the end of what was typed ahead
    HeadlessAction([&] {
      title = ScreenText(18, 12, 43);
      message = ScreenText(20, 14, 38);
      EXPECT_EQ(CellAttr(20, 14) & 0x7F, 0x4E) << "yellow on red";
    });
    HeadlessExtendedKey(Scan::F1);  // an extended key: its second code stays queued
    ExecuteProgram();
    EXPECT_NE(title.find(" User-Error "), std::string::npos) << title;
    EXPECT_EQ(message, "ERROR : Not .EXE , .COM or .BAT file !");
    EXPECT_FALSE(QuitRequested);
    EXPECT_EQ(loader.Command(), "");
    EXPECT_EQ(WholeScreen(), before);
    ASSERT_FALSE(HeadlessEvents().empty());
    EXPECT_EQ(HeadlessEvents().front().kind, HeadlessEvent::Tone);
    EXPECT_EQ(ReadKey(), Scan::F1);
  }
}

TEST_F(ExecuteTest, ThePromptNamesTheFileAndShowsTheCursorWhileTyping) {
  CursorOn("PROG.EXE");
  HeadlessAction([] {
    EXPECT_NE(ScreenText(14, 14, 54).find(" EXECUTE "), std::string::npos);
    EXPECT_NE(ScreenText(14, 20, 54).find(" ESC=CANCEL "), std::string::npos);
    EXPECT_EQ(ScreenText(15, 15, 24), "Type in parameters for :");
    EXPECT_EQ(ScreenText(15, 17, 8), "PROG.EXE");
    EXPECT_EQ(ScreenText(16, 18, 50), std::string(50, '_'));
    EXPECT_EQ(BiosCursorShape() & 0x2000, 0) << "the cursor is visible";
  });
  HeadlessKeys("\x1b");
  ExecuteProgram();
  EXPECT_TRUE(HeadlessScriptEmpty());
}

TEST_F(ExecuteTest, EscKeepsTheTypedTextForTheNextPromptAndRunsNothing) {
  CursorOn("PROG.EXE");
  std::string before = WholeScreen();
  HeadlessKeys("ab");
  HeadlessExtendedKey(Scan::F2);  // a function key ends one edit, not the prompt
  HeadlessKeys("c\x1b");
  ExecuteProgram();
  EXPECT_TRUE(HeadlessScriptEmpty());
  EXPECT_FALSE(QuitRequested);
  EXPECT_EQ(loader.Command(), "");
  EXPECT_EQ(loader.Parameters(), "ABC");
  EXPECT_EQ(WholeScreen(), before);
  EXPECT_NE(BiosCursorShape() & 0x2000, 0);

  std::string shown;
  HeadlessAction([&shown] { shown = ScreenText(16, 18, 5); });
  HeadlessKeys("d\r");
  ExecuteProgram();
  EXPECT_EQ(shown, "ABC__");
  EXPECT_TRUE(QuitRequested);
  EXPECT_EQ(loader.Command(), "C:\\WORK\\PROG.EXE");
  EXPECT_EQ(loader.Parameters(), "ABCD");
}

TEST_F(ExecuteTest, TheParametersStopAtFiftyCharacters) {
  CursorOn("PROG.EXE");
  HeadlessKeys(std::string(60, 'q') + "\r");
  ExecuteProgram();
  EXPECT_EQ(loader.Parameters(), std::string(50, 'Q'));
}

TEST(NeedsShellTest, RedirectionAndPipesNeedTheCommandInterpreter) {
  for (const char* text : {">", "A>B", "<IN", "A | B", "X>>Y"}) EXPECT_TRUE(NeedsShell(text)) << text;
  for (const char* text : {"", "A B", "/C", "&", "A;B", "%PATH%"}) EXPECT_FALSE(NeedsShell(text)) << text;
}

TEST_F(ExecuteTest, ShellLeavesTheInterpreterWithAnEmptyTailOnlyUnderTheLoader) {
  loader.SetParameters("TYPED BEFORE");
  StartShell();
  EXPECT_TRUE(QuitRequested);
  EXPECT_EQ(loader.Command(), Comspec);
  EXPECT_EQ(loader.Parameters(), "");

  QuitRequested = false;
  loader.SetCommand("");
  LaunchedByLoader = false;
  StartShell();
  EXPECT_FALSE(QuitRequested);
  EXPECT_EQ(loader.Command(), "");
}

}  // namespace
