// The terminal's size as the user has it (tmux): a terminal too small for the
// screen shows a notice that fits it and lets no key act unseen, and the size is the
// terminal's own, whatever LINES and COLUMNS say.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "loader/shell_quote.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace {

const std::string Kernel = std::string(KX_BUILD_DIR) + "/vedudeva";

// The screen without its first row, which holds the clock.
std::string BelowTheClock(TmuxSession& session) {
  std::string screen = session.Screen();
  return screen.substr(screen.find('\n') + 1);
}

class TerminalSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) E2E_SKIP() << "no tmux";
    folder.MakeFileOfSize("big.txt", 5000);
    folder.MakeFileOfSize("small.txt", 10);
  }

  void Start(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> environment = {"KX_DRIVES=C=" + folder.Path(), "HOME=" + folder.Path()};
    environment.insert(environment.end(), extra.begin(), extra.end());
    session = std::make_unique<TmuxSession>(QuoteForShell(Kernel) + " -DIRU", folder.Path(),
                                            environment);
    if (!session->Started()) E2E_SKIP() << "tmux cannot start here";
    ASSERT_TRUE(session->WaitFor("SORT:Name")) << session->Screen();
  }

  TempFolder folder;
  std::unique_ptr<TmuxSession> session;
};

TEST_F(TerminalSizes, TheNoticeFitsAndNoKeyActsWhileItShows) {
  Start();
  std::string before = BelowTheClock(*session);
  session->Tmux("resize-window -x 30 -y 10");
  ASSERT_TRUE(session->WaitFor("(it is 30 x 10)")) << session->Screen();
  EXPECT_EQ(session->Row(1).substr(0, 27), "Please make the terminal at") << session->Screen();
  EXPECT_NE(session->Screen().find("least 80 x 25"), std::string::npos) << session->Screen();

  // A Space would mark BIG.TXT, Alt+F open a menu, Down move the bar: none of them
  // may act unseen.
  session->SendKeys({"Space"});
  session->SendKeys({"Down"});
  session->SendKeys({"M-f"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  session->Tmux("resize-window -x 80 -y 25");
  ASSERT_TRUE(session->WaitFor("SORT:Name")) << session->Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(BelowTheClock(*session), before);

  // Ctrl+C still ends the program while the notice shows.
  session->Tmux("resize-window -x 30 -y 10");
  ASSERT_TRUE(session->WaitFor("(it is 30 x 10)")) << session->Screen();
  session->SendKeys({"C-c"});
  EXPECT_EQ(session->WaitForExit(), 255) << session->Screen();
}

TEST_F(TerminalSizes, TheSizeIsAskedOfTheTerminalNotTheEnvironment) {
  Start({"LINES=10", "COLUMNS=40"});
  EXPECT_NE(session->Row(25).find("SORT:Name"), std::string::npos) << session->Screen();
  EXPECT_EQ(session->Row(1).size(), 80u) << session->Screen();
  EXPECT_NE(session->Row(1).find(':', 60), std::string::npos) << "the clock at the right end";
}

// The size most terminals open at, under kx in tmux, which does not take the
// window-size control kx sends: the notice stays, and Esc on it ends the program as
// Esc on the panel does.
TEST_F(TerminalSizes, UnderKxEscOnTheNoticeOfAnEightyByTwentyFourTerminalEndsNormally) {
  const std::string kx = std::string(KX_BUILD_DIR) + "/kx";
  session = std::make_unique<TmuxSession>(
      QuoteForShell(kx), folder.Path(),
      std::vector<std::string>{"KX_DRIVES=C=" + folder.Path(), "HOME=" + folder.Path()}, 80, 24);
  if (!session->Started()) E2E_SKIP() << "tmux cannot start here";
  ASSERT_TRUE(session->WaitFor("(it is 80 x 24)")) << session->Screen();
  session->SendKeys({"Escape"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
  EXPECT_TRUE(session->WaitFor("Everything Went Ok!")) << session->Screen();
}

}  // namespace
