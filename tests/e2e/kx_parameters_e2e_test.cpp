// A program run from the panel under kx on a real terminal (tmux) gets its
// parameters as they were typed: date +%Y-%m-%d prints the date (upper-cased, %M
// and %D would print the minute and a date of another form).
#include <gtest/gtest.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "loader/shell_quote.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace {

std::string Today() {
  std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
  return text;
}

TEST(KxParameters, DateGetsItsFormatAsTyped) {
  const std::string kx = std::string(KX_BUILD_DIR) + "/kx";
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) E2E_SKIP() << "no tmux";
  const char* date = std::filesystem::exists("/usr/bin/date") ? "/usr/bin/date" : "/bin/date";
  TempFolder folder;
  std::filesystem::create_symlink(date, folder.Join("date.exe"));
  TmuxSession session(QuoteForShell(kx), folder.Path(),
                      {"KX_DRIVES=C=" + folder.Path(), "HOME=" + folder.Path()});
  if (!session.Started()) E2E_SKIP() << "tmux cannot start here";
  ASSERT_TRUE(session.WaitFor("SORT:Name")) << session.Screen();
  session.SendKeys({"Enter"});  // DATE.EXE, the only entry, is under the bar
  ASSERT_TRUE(session.WaitFor("Type in parameters for :")) << session.Screen();
  std::string before = Today();
  session.Type("+%Y-%m-%d");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("- Press any Key to get back to KX -")) << session.Screen();
  std::string screen = "\n" + session.Screen();  // the date's line may be the first
  EXPECT_TRUE(screen.find("\n" + before + "\n") != std::string::npos ||
              screen.find("\n" + Today() + "\n") != std::string::npos)
      << screen;
  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitFor("SORT:Name")) << session.Screen();
  session.SendKeys({"Escape"});
  EXPECT_EQ(session.WaitForExit(), 0) << session.Screen();
}

}  // namespace
