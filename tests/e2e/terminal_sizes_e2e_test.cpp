// The terminal's size as the user has it (tmux): a terminal too small for the
// screen shows a notice that fits it and lets no key act unseen, and the size is the
// terminal's own, whatever LINES and COLUMNS say.
#include <string>

#include "loader/shell_quote.h"
#include "support/journey.h"

namespace {

class TerminalSizes : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    folder.MakeFileOfSize("big.txt", 5000);
    folder.MakeFileOfSize("small.txt", 3000);
  }

  // The screen without its first row, which holds the clock.
  std::string BelowTheClock() {
    std::string screen = session->Screen();
    return screen.substr(screen.find('\n') + 1);
  }
};

TEST_F(TerminalSizes, TheNoticeFitsAndNoKeyActsWhileItShows) {
  StartKernel();
  std::string before = BelowTheClock();
  session->Tmux("resize-window -x 30 -y 10");
  ASSERT_TRUE(session->WaitFor("(it is 30 x 10)")) << session->Screen();
  EXPECT_EQ(session->Row(1).substr(0, 27), "Please make the terminal at") << session->Screen();
  EXPECT_NE(session->Screen().find("least 80 x 25"), std::string::npos) << session->Screen();

  // A Space would mark BIG.TXT and move the bar to SMALL.TXT, Alt+F open a menu:
  // read while the notice shows, none of them may act unseen.
  ASSERT_TRUE(SendBytesReadAsOne("vedudeva", " \x1b[B\x1b" "f"));
  session->Tmux("resize-window -x 80 -y 25");
  ASSERT_TRUE(session->WaitFor("SORT:Name")) << session->Screen();
  EXPECT_TRUE(Eventually([&] { return BelowTheClock() == before; })) << session->Screen();
  // Keys act again, and the bar is still on BIG.TXT: a Space marks it alone.
  session->SendKeys({"Space"});
  EXPECT_TRUE(session->WaitFor("Selected :        4 Ko")) << session->Screen();
  // Ctrl+C still ends the program while the notice shows.
  session->Tmux("resize-window -x 30 -y 10");
  ASSERT_TRUE(session->WaitFor("(it is 30 x 10)")) << session->Screen();
  session->SendKeys({"C-c"});
  EXPECT_EQ(session->WaitForExit(), 255) << session->Screen();
}

TEST_F(TerminalSizes, TheSizeIsAskedOfTheTerminalNotTheEnvironment) {
  StartKernel({"LINES=10", "COLUMNS=40"});
  EXPECT_TRUE(session->WaitForRow(25, "SORT:Name")) << session->Screen();
  EXPECT_EQ(session->Row(1).size(), 80u) << session->Screen();
  EXPECT_NE(session->Row(1).find(':', 60), std::string::npos) << "the clock at the right end";
}

// The size most terminals open at, under kx in tmux, which does not take the
// window-size control kx sends: the notice stays, and Esc on it ends the program as
// Esc on the panel does.
TEST_F(TerminalSizes, UnderKxEscOnTheNoticeOfAnEightyByTwentyFourTerminalEndsNormally) {
  Start(QuoteForShell(LoaderPath()), folder.Path(),
        {"KX_DRIVES=C=" + folder.Path(), "HOME=" + folder.Path()}, "(it is 80 x 24)", 80, 24);
  session->SendKeys({"Escape"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
  EXPECT_TRUE(session->WaitFor("Everything Went Ok!")) << session->Screen();
}

}  // namespace
