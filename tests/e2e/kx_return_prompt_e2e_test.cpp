// The return prompt after a command, on a real terminal (tmux): Ctrl+C there ends
// the program with 255 and leaves no blinking red row behind for the shell.
#include <sstream>
#include <string>

#include "loader/shell_quote.h"
#include "support/journey.h"
#include "support/terminal_checks.h"

namespace {

// Whether any rendition of a capture-pane -e text sets the background red (41).
bool HasRedBackground(const std::string& screen) {
  for (std::size_t at = screen.find("\x1b["); at != std::string::npos;
       at = screen.find("\x1b[", at + 2)) {
    std::size_t end = screen.find('m', at);
    if (end == std::string::npos) break;
    std::istringstream parameters(screen.substr(at + 2, end - at - 2));
    for (std::string part; std::getline(parameters, part, ';');) {
      if (part == "41") return true;
    }
  }
  return false;
}

using KxReturnPrompt = Journey;

TEST_F(KxReturnPrompt, CtrlCThereRestoresTheRowAndEndsWith255) {
  folder.MakeFile("notes");
  Start("echo before; " + QuoteForShell(LoaderPath()) + "; echo kx-status=$?; stty -a", folder.Path(),
        {"KX_DRIVES=C=" + folder.Path(), "COMSPEC=/bin/sh", "HOME=" + folder.Path(), "PS1=kxsh$ ", "ENV="},
        "SORT:Name");
  session->SendKeys({"M-m"});
  ASSERT_TRUE(session->WaitFor("Text Viewer")) << session->Screen();
  session->SendKeys({"s"});
  ASSERT_TRUE(session->WaitFor("kxsh$")) << session->Screen();
  session->Type("exit");
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("- Press any Key to get back to KX -")) << session->Screen();
  ASSERT_TRUE(Eventually([&] { return HasRedBackground(session->ScreenWithAttributes()); }));

  session->SendKeys({"C-c"});
  ASSERT_TRUE(session->WaitFor("kx-status=255")) << session->Screen();
  // The shell's text scrolled away: the report and the status are what is left.
  ExpectTerminalGivenBack(*session, "kx-status=255");
  std::string screen = session->Screen();
  EXPECT_NE(screen.find("CTRL+BREAK Detected"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Press any Key"), std::string::npos) << screen;
  EXPECT_FALSE(HasRedBackground(session->ScreenWithAttributes())) << screen;
}

}  // namespace
