// A program run from the panel under kx on a real terminal (tmux) gets its
// parameters as they were typed: date +%Y-%m-%d prints the date (upper-cased, %M
// and %D would print the minute and a date of another form).
#include <ctime>
#include <filesystem>
#include <string>

#include "loader/shell_quote.h"
#include "support/journey.h"

namespace {

std::string Today() {
  std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
  return text;
}

using KxParameters = Journey;

TEST_F(KxParameters, DateGetsItsFormatAsTyped) {
  const char* date = std::filesystem::exists("/usr/bin/date") ? "/usr/bin/date" : "/bin/date";
  std::filesystem::create_symlink(date, folder.Join("date.exe"));
  Start(QuoteForShell(LoaderPath()), folder.Path(),
        {"KX_DRIVES=C=" + folder.Path(), "HOME=" + folder.Path()}, "SORT:Name");
  session->SendKeys({"Enter"});  // DATE.EXE, the only entry, is under the bar
  ASSERT_TRUE(session->WaitFor("Type in parameters for :")) << session->Screen();
  std::string before = Today();
  session->Type("+%Y-%m-%d");
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("- Press any Key to get back to KX -")) << session->Screen();
  std::string screen = "\n" + session->Screen();  // the date's line may be the first
  EXPECT_TRUE(screen.find("\n" + before + "\n") != std::string::npos ||
              screen.find("\n" + Today() + "\n") != std::string::npos)
      << screen;
  session->SendKeys({"Space"});
  ASSERT_TRUE(session->WaitFor("SORT:Name")) << session->Screen();
  session->SendKeys({"Escape"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
}

}  // namespace
