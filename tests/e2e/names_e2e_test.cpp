// Host names on a real terminal (tmux): aliases that read like their names and sort
// in the order of the host names, and the host path of the entry under the bar on
// the row below the screen of a taller terminal.
#include <algorithm>
#include <string>
#include <vector>

#include "loader/shell_quote.h"
#include "support/journey.h"

namespace {

// The names of the panel's entries, in the order it shows them: row by row, the left
// column before the right.
std::vector<std::string> PanelNames(TmuxSession& session) {
  std::vector<std::string> names;
  for (int row = 2; row <= 23; ++row) {
    std::string text = session.Row(row);
    for (std::size_t column : {0u, 40u}) {
      if (text.size() < column + 12) continue;
      std::string name = text.substr(column, 12);
      if (name.find_first_not_of(' ') != std::string::npos) names.push_back(name);
    }
  }
  return names;
}

class NamesJourney : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    folder.MakeFile("CMakeLists.txt", "project(demo)\r\n");
    for (int n = 1; n <= 30; ++n) {
      std::string name = "log_file_number_" + std::to_string(n) + ".txt";
      folder.MakeFile(name, "this is " + name + "\r\n");
    }
  }

  void StartWithRows(int rows) {
    Start(QuoteForShell(KernelPath()) + " -DIRU", folder.Path(),
          {"HOME=" + folder.Path(), "KX_DRIVES=C=" + folder.Path()}, "SORT:Name", 80, rows);
  }

  // Waits until row 26, below the screen, names `path`.
  bool PathBelow(const std::string& path) {
    return Eventually([&] { return session->Row(26) == path; });
  }
};

TEST_F(NamesJourney, AliasesReadLikeTheirNamesAndListInTheOrderOfTheHostNames) {
  StartWithRows(25);
  std::vector<std::string> expected = {"CMAKEL~1 TXT"};
  for (int n = 1; n <= 9; ++n) expected.push_back("LOG_FI~" + std::to_string(n) + " TXT");
  for (int n = 10; n <= 30; ++n) expected.push_back("LOG_F~" + std::to_string(n) + " TXT");
  EXPECT_EQ(PanelNames(*session), expected) << session->Screen();

  // The tenth alias is the tenth host name: log_file_number_1, _10, _11, ... _18.
  for (int i = 0; i < 5; ++i) session->SendKeys({"Down"});
  session->SendKeys({"M-m"});
  ASSERT_TRUE(session->WaitFor("ext Viewer")) << session->Screen();
  session->Type("t");
  ASSERT_TRUE(session->WaitFor("this is log_file_number_18.txt")) << session->Screen();
  EXPECT_EQ(session->Row(1).rfind("LOG_F~10.TXT", 0), 0u) << session->Screen();
  session->SendKeys({"Escape"});
  ASSERT_TRUE(session->WaitFor("SORT:Name")) << session->Screen();
  session->SendKeys({"Escape"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
}

TEST_F(NamesJourney, ATallerTerminalShowsTheHostPathOfTheEntryUnderTheBarBelowTheScreen) {
  // A name that is no UTF-8 and holds an escape sequence: it must not reach the
  // terminal as one (it would turn the row to reverse video and hide "[7m").
  folder.MakeFile("z\xFF\x1b[7m.txt", "odd\r\n");
  StartWithRows(30);
  EXPECT_NE(session->Row(25).find("SORT:Name"), std::string::npos) << session->Screen();
  ASSERT_TRUE(PathBelow(folder.Path() + "/CMakeLists.txt")) << session->Screen();

  // The bar walks the list in name order, and the row names the host files in the
  // order of their names.
  std::vector<std::string> logs;
  for (int n = 1; n <= 30; ++n) logs.push_back("log_file_number_" + std::to_string(n) + ".txt");
  std::sort(logs.begin(), logs.end());
  logs.push_back("z\xEF\xBF\xBD\xEF\xBF\xBD[7m.txt");  // each bad byte a U+FFFD
  for (const std::string& name : logs) {
    session->SendKeys({"Right"});
    ASSERT_TRUE(PathBelow(folder.Path() + "/" + name)) << session->Screen();
  }
  for (int row = 27; row <= 30; ++row) EXPECT_EQ(session->Row(row), "") << session->Screen();
  session->SendKeys({"Escape"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
}

}  // namespace
