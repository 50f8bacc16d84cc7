// The real programs on a real terminal (tmux): kx started in a folder shows its
// files, Esc leaves the farewell on the user's own screen and the shell works on;
// the kernel started by hand refuses with its text. And kx's own options.
#include <string>
#include <vector>

#include "loader/shell_quote.h"
#include "support/journey.h"
#include "support/shell_command.h"

namespace {
const std::string Prompt = "kx-shell$ ";
// capture-pane drops the blanks that end a row.
const std::string PromptShown = "kx-shell$";

class KxJourney : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    folder.MakeFileOfSize("readme.txt", 1234);
    folder.MakeFileOfSize("setup.exe", 4096);
    folder.MakeFile("notes");
  }

  // An interactive shell in the folder, the folder being both HOME and drive C:.
  std::vector<std::string> Environment() const {
    return {"HOME=" + folder.Path(), "KX_DRIVES=C=" + folder.Path(), "PS1=" + Prompt, "ENV="};
  }
};

TEST_F(KxJourney, KxShowsTheFolderAndEscLeavesTheFarewellAndAUsableShell) {
  Start("sh", folder.Path(), Environment(), PromptShown);
  session->Type("echo before; " + QuoteForShell(LoaderPath()) + "; echo kx-status=$?");
  session->SendKeys({"Enter"});

  ASSERT_TRUE(session->WaitFor("SORT:Name")) << session->Screen();
  for (const char* shown : {"NOTES", "README   TXT  A...       1234 bytes",
                            "SETUP    EXE  A...       4096 bytes", "Ko in C:\\*.*"}) {
    EXPECT_TRUE(session->WaitFor(shown)) << shown << "\n" << session->Screen();
  }
  EXPECT_TRUE(session->WaitForRow(1, "Files")) << session->Screen();
  std::string screen = session->Screen();
  EXPECT_EQ(screen.find("before"), std::string::npos) << "the panel is on a screen of its own";

  session->SendKeys({"Escape"});
  // On a line of its own: the command line typed above holds the text too.
  ASSERT_TRUE(session->WaitFor("\nkx-status=")) << session->Screen();
  screen = session->Screen();
  EXPECT_NE(screen.find("kx-status=0"), std::string::npos) << screen;
  // The user's screen is back, with the farewell below what was on it.
  std::size_t before = screen.find("\nbefore\n");
  std::size_t farewell = screen.find("KX is not Dos");
  ASSERT_NE(before, std::string::npos) << screen;
  ASSERT_NE(farewell, std::string::npos) << screen;
  EXPECT_LT(before, farewell);
  EXPECT_NE(screen.find("Everything Went Ok!"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("SORT:Name"), std::string::npos) << screen;

  // The terminal is usable: what is typed is echoed, lines end with Enter.
  session->Type("echo o''k");
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("\nok\n")) << session->Screen();
  session->Type("exit");
  session->SendKeys({"Enter"});
  EXPECT_EQ(session->WaitForExit(), 0);
}

TEST_F(KxJourney, TheKernelStartedByHandPrintsTheIllegalExecutionText) {
  const std::string kernel = KernelPath();
  const char* lines[] = {
      "VEDUDEVA.EXE : Illegal Execution Error",
      "This is the main KX program.",
      "One of the following errors have occured :",
      "   - VEDUDEVA.EXE has been not been lauched by KX.EXE",
      "or - VEDUDEVA.EXE has been launched from a \"dirty\" shell!",
      " - 22/12/26",
  };
  // On a terminal, with no parameter at all...
  Start(QuoteForShell(kernel), folder.Path(), Environment());
  EXPECT_EQ(session->WaitForExit(), 0);
  // The status is written before tmux may have shown all of the output.
  for (const char* line : lines) EXPECT_TRUE(session->WaitFor(line)) << line << "\n" << session->Screen();
  // ...and without a terminal, with two numbers that name no mailbox.
  Outcome plain = RunMerged(kernel + " 3 128");
  EXPECT_EQ(plain.status, 0);
  for (const char* line : lines) EXPECT_NE(plain.out.find(line), std::string::npos) << line << "\n" << plain.out;
}

TEST_F(KxJourney, ATerminalThatCannotPlaceItsCursorIsRefusedInOneLine) {
  Start("TERM=dumb " + QuoteForShell(KernelPath()) + " -DIRU", folder.Path(), Environment());
  EXPECT_EQ(session->WaitForExit(), 1);
  EXPECT_TRUE(session->WaitFor("vedudeva: standard input and output must be a terminal")) << session->Screen();
  EXPECT_EQ(session->Screen().find("Free :"), std::string::npos) << "nothing of the panel is written blind";
}

TEST(KxOptions, HelpAndVersionAnswerAndAnythingElseIsRefusedInOneLine) {
  const std::string kx = QuoteForShell(LoaderPath());
  for (const char* option : {" --help", " -h"}) {
    Outcome help = RunMerged(kx + option);
    EXPECT_EQ(help.status, 0) << option;
    EXPECT_EQ(help.out.rfind("Usage: kx", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("KX_DRIVES="), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("man kx"), std::string::npos) << help.out;
  }
  Outcome version = RunMerged(kx + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kx " KX_VERSION "\n");
  for (const auto& [arguments, named] : {std::pair{" --frobnicate", "--frobnicate"}, {" --help extra", "extra"},
                                         {" -DIRU", "-DIRU"}, {" -x --help", "-x"}}) {
    Outcome refused = RunMerged(kx + arguments);
    EXPECT_EQ(refused.status, 2) << arguments;
    EXPECT_EQ(refused.out, std::string("kx: unknown option: ") + named + " (try kx --help)\n");
  }
}

}  // namespace
