// Running the cursor file through the loader: which files are refused, the
// parameters prompt, and the command and tail left in the mailbox.
#include "commands/execute.h"
#include "platform/pc/keys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "loader/command_resolution.h"

#include "console/cursor.h"
#include "core/mailbox.h"
#include "core/shell_state.h"
#include "panel/panel_fixture.h"
#include "panel/panel_state.h"
#include "platform/pc/bios.h"
#include "support/test_loader_link.h"

namespace {

// Tests that expect this path only compare it with the command left in the mailbox. The test that
// really runs its commands puts /bin/sh in COMSPEC first.
constexpr const char* Comspec = "/usr/bin/env-shell";

// Joins the program to a test loader's mailbox, so that whatever ExecuteProgram or StartShell
// leaves there can be read back through loader.Command() and loader.Parameters().
class ExecuteTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    folder.MakeFolder("work");
    ASSERT_TRUE(dos::ConfigureDrives("C=" + folder.Path(), folder.Join("work")));
    ASSERT_EQ(setenv("COMSPEC", Comspec, 1), 0);
    // The loader hands over its mailbox as text; the first two parameters must be numbers, in the
    // order AttachMailbox takes them.
    std::vector<std::string> numbers = loader.KernelParameters();
    ASSERT_TRUE(AttachMailbox(std::stol(numbers[0]), std::stol(numbers[1])));
    LaunchedByLoader = true;
    QuitRequested = false;
    UserCursorShape = 0x0607;
    // Starting hidden gives the cursor checks their meaning: bit 0x2000 must be clear while the
    // prompt waits and set again afterwards.
    HideCursor(UserCursorShape);
    UsePanelWindow();
  }
  // Detaches while the loader member still exists, since the fixture is destroyed only after
  // TearDown. The flags are globals and would otherwise carry over into later tests.
  void TearDown() override {
    DetachMailbox();
    LaunchedByLoader = false;
    QuitRequested = false;
    PanelTest::TearDown();
  }

  // The panel holds `name` alone, under the cursor, drawn.
  void CursorOn(std::string_view name) {
    // The table counts from 1. Only the table entry is made here, no host file; a test that runs
    // the program makes that file itself.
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

  // Runs `command` in C:\\WORK with HOME=/home/ann and gives what it wrote.
  std::string RunForOutput(const HostCommand& command) {
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    // The pointers lead into the strings of `command`, which outlives the execv. The first is the
    // program's own path, as argv[0], and execv needs the null at the end.
    std::vector<char*> argv{const_cast<char*>(command.program.c_str())};
    for (const std::string& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::string directory = folder.Join("work");
    pid_t child = fork();
    if (child == 0) {
      // Once the output is doubled onto standard output, both pipe ends are closed so that the
      // program does not inherit them as extra descriptors.
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      setenv("HOME", "/home/ann", 1);
      if (chdir(directory.c_str()) == 0) execv(argv[0], argv.data());
      // Reached only when chdir or execv failed. _exit leaves without the exit handlers and
      // buffered output copied from the test process; the caller then sees an empty string, which
      // no case expects.
      _exit(127);
    }
    // The parent's own write end must go first: while it is open, read never reports the end of
    // the output and the loop below would hang.
    close(out[1]);
    std::string written;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) written.append(buffer, got);
    close(out[0]);
    // Waiting comes after the reading, because a child that filled the pipe would block and never
    // exit. The status itself is not looked at.
    int status = 0;
    waitpid(child, &status, 0);
    return written;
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
  // A plain .EXE leaves its full path and the tail as typed. With >, < or |, or for a .BAT, the
  // interpreter is left instead, and the tail becomes /C, the bare name and the text; RUN.BAT with
  // nothing typed keeps the blank after its name.
  const Case cases[] = {
      {"PROG.EXE", "a b", "C:\\WORK\\PROG.EXE", "a b"},
      {"PROG.EXE", "a >out", Comspec, "/C PROG.EXE a >out"},
      {"PROG.COM", "x < in", Comspec, "/C PROG.COM x < in"},
      {"PROG.EXE", "ls | more", Comspec, "/C PROG.EXE ls | more"},
      {"RUN.BAT", "", Comspec, "/C RUN.BAT "},
      {"RUN.BAT", "one Two", Comspec, "/C RUN.BAT one Two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with \"" + c.typed + "\"");
    CursorOn(c.name);
    // The prompt opens with the parameters still in the mailbox, so an uncleared "a b" would run
    // into the next case's text.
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

// What a program receives for what the user typed, from the prompt through the
// mailbox and the loader to the program itself: ARGS.EXE and ARGS.BAT write each
// argument they get between < and >. A program runs directly (no shell sees the
// words: they are split at blanks and reach it as typed); a batch file, or a line
// with a pipe, goes through the shell, which reads quotes and variables as it does.
TEST_F(ExecuteTest, TheProgramReceivesTheParametersAsTyped) {
  // The quoted "$@" keeps each argument whole, so the brackets show exactly where the words were
  // split.
  const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '<%s>' \"$a\"; done\n";
  for (const char* name : {"work/args.exe", "work/args.bat"}) {
    folder.MakeFile(name, script);
    ASSERT_EQ(chmod(folder.Join(name).c_str(), 0755), 0);
  }
  // These commands are really run, so the interpreter must exist; the next SetUp puts the usual
  // path back.
  ASSERT_EQ(setenv("COMSPEC", "/bin/sh", 1), 0);
  struct Case {
    const char* name;
    const char* typed;     // code page 437, as the prompt takes it
    const char* received;  // UTF-8, as the program writes it
  };
  // Byte 82 hex comes out as the UTF-8 pair C3 A9, and the two blanks before -x make no empty
  // argument. $HOME reaches ARGS.EXE unchanged, but ARGS.BAT gets /home/ann from the shell.
  const Case cases[] = {
      {"ARGS.EXE", "+%Y-%m-%d", "<+%Y-%m-%d>"},
      {"ARGS.EXE", "Mixed.Case  -x", "<Mixed.Case><-x>"},
      {"ARGS.EXE", "$HOME", "<$HOME>"},
      {"ARGS.EXE", "\"two words\" 'it is'", "<\"two><words\"><'it><is'>"},
      {"ARGS.EXE", "caf\x82", "<caf\xc3\xa9>"},
      {"ARGS.EXE", "lower | cat", "<lower>"},
      {"ARGS.BAT", "+%Y-%m-%d", "<+%Y-%m-%d>"},
      {"ARGS.BAT", "$HOME", "</home/ann>"},
      {"ARGS.BAT", "\"two words\" 'it is'", "<two words><it is>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with " + c.typed);
    CursorOn(c.name);
    loader.SetCommand("");
    loader.SetParameters("");
    HeadlessKeys(std::string(c.typed) + "\r");
    ExecuteProgram();
    HostCommand command =
        ResolveCommand(loader.Command(), loader.Parameters(), std::getenv("COMSPEC"));
    ASSERT_TRUE(command.runnable) << command.error;
    EXPECT_EQ(RunForOutput(command), c.received);
  }
}

TEST_F(ExecuteTest, FilesThatAreNoProgramsGetTheUserErrorBoxAndNothingElse) {
  // Near misses: an extension one letter short, one with a wrong last letter, no extension at all,
  // and a name that is itself an extension.
  for (const char* name : {"READ.ME", "X.EX", "NOTES.TXT", "PROG.EXX", "TOOL", "BAT"}) {
    SCOPED_TRACE(name);
    CursorOn(name);
    std::string before = WholeScreen();
    HeadlessClearEvents();
    std::string title, message;
    HeadlessKeys("\r");        // typed ahead: the refusal's tone throws it away
    HeadlessAction([] {});    // the end of what was typed ahead
    // Runs while the box waits for its key, the only time its text is on the screen.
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
    // Asserted, not just expected, because front() on an empty list is undefined.
    ASSERT_FALSE(HeadlessEvents().empty());
    EXPECT_EQ(HeadlessEvents().front().kind, HeadlessEvent::Tone);
    // The box took only the first code of F1; reading the second here also empties the queue for
    // the next name.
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
    // An empty field shows fifty underscores, as many as the characters it accepts.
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
  EXPECT_EQ(loader.Parameters(), "abc");
  EXPECT_EQ(WholeScreen(), before);
  EXPECT_NE(BiosCursorShape() & 0x2000, 0);

  // The second prompt must open with the kept "abc", and the "d" must land behind it, giving
  // "abcd".
  std::string shown;
  HeadlessAction([&shown] { shown = ScreenText(16, 18, 5); });
  HeadlessKeys("d\r");
  ExecuteProgram();
  EXPECT_EQ(shown, "abc__");
  EXPECT_TRUE(QuitRequested);
  EXPECT_EQ(loader.Command(), "C:\\WORK\\PROG.EXE");
  EXPECT_EQ(loader.Parameters(), "abcd");
}

TEST_F(ExecuteTest, TheParametersStopAtFiftyCharacters) {
  CursorOn("PROG.EXE");
  // The last ten are dropped without ending the prompt, and Enter still accepts the first fifty.
  HeadlessKeys(std::string(60, 'q') + "\r");
  ExecuteProgram();
  EXPECT_EQ(loader.Parameters(), std::string(50, 'q'));
}

TEST(NeedsShellTest, RedirectionAndPipesNeedTheCommandInterpreter) {
  for (const char* text : {">", "A>B", "<IN", "A | B", "X>>Y"}) EXPECT_TRUE(NeedsShell(text)) << text;
  // Characters that mean something to a shell, such as & and ;, do not count; only <, > and | do.
  for (const char* text : {"", "A B", "/C", "&", "A;B", "%PATH%"}) EXPECT_FALSE(NeedsShell(text)) << text;
}

TEST_F(ExecuteTest, ShellLeavesTheInterpreterWithAnEmptyTailOnlyUnderTheLoader) {
  // Filled beforehand, so that the empty tail below proves StartShell cleared it.
  loader.SetParameters("TYPED BEFORE");
  StartShell();
  EXPECT_TRUE(QuitRequested);
  EXPECT_EQ(loader.Command(), Comspec);
  EXPECT_EQ(loader.Parameters(), "");

  // The mailbox stays attached for this half, so the command stays empty because of the flag
  // alone.
  QuitRequested = false;
  loader.SetCommand("");
  LaunchedByLoader = false;
  StartShell();
  EXPECT_FALSE(QuitRequested);
  EXPECT_EQ(loader.Command(), "");
}

}  // namespace
