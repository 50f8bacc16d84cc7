// A terminal beyond the built-in table of key sequences (tmux, a description of its
// own compiled with tic into a private TERMINFO folder): the keys its description
// lists act as those keys, where the built-in table alone would read them as an Alt
// combination that does nothing and a letter.
#include <cstdlib>
#include <string>

#include "loader/shell_quote.h"
#include "support/journey.h"

namespace {

// Down, Right and Del send ESC # and a letter; everything else is tmux's own.
constexpr const char* Description =
    "kx-odd|a terminal whose keys send sequences of their own,\n"
    "\tkcud1=\\E#d, kcuf1=\\E#r, kdch1=\\E#x, use=tmux-256color,\n";

using TerminalTerminfo = Journey;

TEST_F(TerminalTerminfo, TheKeysOfTheTerminalsOwnDescriptionAct) {
  TEST_NEEDS(ShellSucceeds("command -v tic")) << "tic, to compile the terminal's description";
  TempFolder terminfo;
  terminfo.MakeFile("kx-odd.src", Description);
  std::string compile = "tic -x -o " + QuoteForShell(terminfo.Path()) + " " +
                        QuoteForShell(terminfo.Join("kx-odd.src")) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0) << "tic cannot compile the description";

  folder.MakeFileOfSize("alpha.txt", 100);
  folder.MakeFileOfSize("beta.txt", 900000);
  folder.MakeFileOfSize("gamma.txt", 3000000);  // below ALPHA, in the left column
  StartKernel({"TERM=kx-odd", "TERMINFO=" + terminfo.Path()});

  // Down to GAMMA, Space marks it.
  session->Tmux("send-keys -H 0x1b 0x23 0x64");
  session->SendKeys({"Space"});
  ASSERT_TRUE(session->WaitFor("Selected :     2929 Ko")) << session->Screen();
  // Back up with tmux's own Up, Right to BETA, Space marks it too.
  session->SendKeys({"Up"});
  session->Tmux("send-keys -H 0x1b 0x23 0x72");
  session->SendKeys({"Space"});
  ASSERT_TRUE(session->WaitFor("Selected :     3808 Ko")) << session->Screen();
  // Del asks about the first marked file.
  session->Tmux("send-keys -H 0x1b 0x23 0x78");
  ASSERT_TRUE(session->WaitFor("Erase file :")) << session->Screen();
  session->SendKeys({"s"});
  session->SendKeys({"Escape"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
  EXPECT_TRUE(folder.Exists("beta.txt"));
  EXPECT_TRUE(folder.Exists("gamma.txt"));
}

}  // namespace
