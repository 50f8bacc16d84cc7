// Terminals without colours or without an alternate screen (tmux with TERM=vt100
// and TERM=linux): the cursor bar and marks stay visible, nothing of terminfo's
// padding reaches the screen, and the report is written on a cleared screen.
#include <sstream>
#include <string>
#include <vector>

#include "loader/shell_quote.h"
#include "support/captured_cells.h"
#include "support/journey.h"

namespace {

// Whether each cell of row `row` (1-based columns) of a capture-pane -e text shows
// in reverse video.
std::vector<bool> ReversedCells(const std::string& screen, int row) {
  std::vector<bool> cells;
  for (const CapturedCell& cell : CapturedRow(screen, row)) cells.push_back(cell.reverse);
  return cells;
}

class TerminalTypes : public Journey, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    Journey::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    folder.MakeFileOfSize("alpha.txt", 100);
    folder.MakeFileOfSize("beta.txt", 200);
    folder.MakeFileOfSize("gamma.txt", 300);
    std::string command = "echo before; TERM=" + std::string(GetParam()) + " " +
                          QuoteForShell(KernelPath()) + " -DIRU; echo status=$?";
    Start(command, folder.Path(), {"KX_DRIVES=C=" + folder.Path(), "HOME=" + folder.Path()}, "SORT:Name");
  }
};

TEST_P(TerminalTypes, BarAndMarksShowAndTheReportIsClean) {
  if (std::string(GetParam()) == "vt100") {
    // ALPHA under the bar, first in the left column; BETA beside it.
    std::vector<bool> row = ReversedCells(session->ScreenWithAttributes(), 2);
    ASSERT_GT(row.size(), 41u) << session->Screen();
    EXPECT_TRUE(row[1]) << "the cursor bar";
    EXPECT_FALSE(row[41]);
    session->SendKeys({"Space"});  // marks ALPHA; the bar goes on to BETA
    EXPECT_TRUE(Eventually([&] {
      row = ReversedCells(session->ScreenWithAttributes(), 2);
      return row.size() > 41 && row[41];
    })) << "the cursor bar";
    ASSERT_GT(row.size(), 41u);
    EXPECT_TRUE(row[1]) << "the mark";
  }

  session->SendKeys({"Escape"});
  ASSERT_TRUE(session->WaitFor("status=0")) << session->Screen();
  std::string screen = session->Screen();
  EXPECT_EQ(screen.find("$<"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("SORT:Name"), std::string::npos) << "the panel was cleared\n" << screen;
  EXPECT_EQ(screen.find("ALPHA"), std::string::npos) << screen;
  std::istringstream lines(screen);
  std::vector<std::string> written;
  for (std::string line; std::getline(lines, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) written.push_back(line);
  }
  ASSERT_GE(written.size(), 6u) << screen;
  EXPECT_EQ(written[0], "Everything Went Ok!") << screen;
  EXPECT_EQ(written[1], "EXITCODE = 0");
  EXPECT_EQ(written.back(), "status=0");
}

INSTANTIATE_TEST_SUITE_P(WithoutColoursOrAlternateScreen, TerminalTypes,
                         ::testing::Values("vt100", "linux"));

}  // namespace
