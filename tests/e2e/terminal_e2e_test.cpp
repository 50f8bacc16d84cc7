// The terminal backend as a user sees it: kxdemo run in tmux, its glyphs and
// colours read back with capture-pane, keys typed with send-keys, and the user's
// terminal checked after every way out.
#include <signal.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "loader/shell_quote.h"
#include "platform/text/cp437.h"
#include "support/captured_cells.h"
#include "support/journey.h"
#include "support/terminal_checks.h"

namespace {

// Runs kxdemo after a line of the shell's own, then reports how it ended and the
// terminal's modes, as the user's next commands would find them.
std::string DemoCommand() {
  // The status echo has to follow the demo directly, since $? holds only the last command's
  // status. Semicolons rather than && let the report and stty run even when the demo fails or is
  // killed.
  return "echo shell-text-before; " + QuoteForShell(DemoPath()) + "; echo kxdemo-status=$?; stty -a";
}

// Covers code points up to U+FFFF, which need three bytes at most. For example U+2502 gives E2 (2
// from the top bits), 94 (14h from the middle six) and 82 (2 from the low six).
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string TrimRight(std::string text) {
  // For a blank or empty text the search gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Rows count from 1. A row past the end of the capture gives an empty string, which then fails the
// comparison instead of reading out of range.
std::string RowOf(const std::string& screen, int row) {
  std::istringstream lines(screen);
  std::string line;
  for (int r = 1; r <= row; ++r) {
    if (!std::getline(lines, line)) return {};
  }
  return line;
}

class TerminalEndToEnd : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Start(DemoCommand(), folder.Path(), {}, "Key 0: -");
  }

  std::string KeyRow() { return TrimRight(session->Row(24)); }
};

TEST_F(TerminalEndToEnd, EveryByteShowsItsGlyph) {
  std::string screen = session->Screen();
  for (int high = 0; high < 16; ++high) {
    std::string expected = std::string(1, "0123456789ABCDEF"[high]) + " ";
    // FFh ends its row as a no-break space, which a capture may give as a blank.
    int last = high == 15 ? 14 : 15;
    for (int low = 0; low <= last; ++low) {
      expected += " " + Utf8(Cp437Glyph(static_cast<std::uint8_t>(high * 16 + low)));
    }
    EXPECT_EQ(RowOf(screen, 8 + high).substr(0, expected.size()), expected) << "glyph row " << high;
  }
  EXPECT_NE(screen.find("┌───┐┌───┐"), std::string::npos) << screen;
}

// PC colour c is terminal colour TerminalColourOfPc[c]: blue and red, cyan and
// brown trade places; 8-15 are the bright forms.
constexpr int TerminalColourOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

TEST_F(TerminalEndToEnd, ColoursInPcOrderAndBlink) {
  const int* Expected = TerminalColourOfPc;
  std::string screen = session->ScreenWithAttributes();
  std::vector<CapturedCell> boxes = CapturedRow(screen, 3);
  ASSERT_GE(boxes.size(), 79u) << RowOf(screen, 3);
  for (int colour = 0; colour < 16; ++colour) {
    const CapturedCell& digit = boxes[static_cast<std::size_t>(colour * 5 + 3)];
    EXPECT_EQ(digit.glyph, std::string(1, "0123456789ABCDEF"[colour]));
    EXPECT_EQ(digit.foreground, Expected[colour]) << "PC colour " << colour;
    EXPECT_EQ(digit.background, 0) << "PC colour " << colour;
  }
  std::vector<CapturedCell> bands = CapturedRow(screen, 5);
  ASSERT_GE(bands.size(), 76u);
  for (int background = 0; background < 8; ++background) {
    const CapturedCell& cell = bands[static_cast<std::size_t>(background * 10 + 4)];
    EXPECT_EQ(cell.glyph, "b");
    EXPECT_EQ(cell.background, Expected[background]) << "PC background " << background;
    EXPECT_EQ(cell.foreground, 15);
  }
  std::vector<CapturedCell> title = CapturedRow(screen, 1);
  ASSERT_GE(title.size(), 61u);
  EXPECT_TRUE(title[60].blink);
  EXPECT_EQ(title[60].foreground, 11);
  EXPECT_FALSE(title[1].blink);
}

TEST_F(TerminalEndToEnd, KeysAreNamedAndCtrlCBreaks) {
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"Up", "Up"},     {"Down", "Down"}, {"Left", "Left"}, {"Right", "Right"},
      {"F1", "F1"},     {"F10", "F10"},   {"M-f", "Alt+F"}, {"Escape", "Esc"},
      {"PageDown", "PgDn"}, {"DC", "Del"}, {"Home", "Home"}, {"BSpace", "Backspace"},
      {"Enter", "Enter"}, {"x", "x"}};
  int count = 0;
  for (const auto& [key, name] : keys) {
    session->SendKeys({key});
    std::string expected = "Key " + std::to_string(++count) + ": " + name;
    EXPECT_TRUE(Eventually([&] { return KeyRow() == expected; })) << expected << " / " << KeyRow();
  }
  session->SendKeys({"C-c"});
  EXPECT_TRUE(session->WaitFor("kxdemo-status=255")) << session->Screen();
  ExpectTerminalGivenBack(*session, "shell-text-before");
}

// Most 8-colour terminal types (xterm, screen, tmux, linux, rxvt) offer 64 colour
// pairs, as many as there are PC colour combinations: every background must still
// show, and bright colours as bold.
using TerminalEightColours = Journey;

TEST_F(TerminalEightColours, EveryCombinationShowsOnSixtyFourPairs) {
  Start(QuoteForShell(DemoPath()), folder.Path(), {"TERM=screen"}, "Key 0: -");
  const int* Expected = TerminalColourOfPc;  // 0-7: the dark colours
  std::string screen = session->ScreenWithAttributes();
  std::vector<CapturedCell> boxes = CapturedRow(screen, 3);
  ASSERT_GE(boxes.size(), 79u) << RowOf(screen, 3);
  for (int colour = 1; colour < 16; ++colour) {  // black on black shows nothing anyway
    const CapturedCell& digit = boxes[static_cast<std::size_t>(colour * 5 + 3)];
    EXPECT_EQ(digit.glyph, std::string(1, "0123456789ABCDEF"[colour])) << "PC colour " << colour;
    if (colour == 8) {  // dark grey on black has no pair left, but must stay visible
      EXPECT_NE(digit.foreground, 0);
      continue;
    }
    EXPECT_EQ(digit.foreground, Expected[colour & 7]) << "PC colour " << colour;
    EXPECT_EQ(digit.bold, colour >= 8) << "PC colour " << colour;
    EXPECT_EQ(digit.background, 0) << "PC colour " << colour;
  }
  std::vector<CapturedCell> bands = CapturedRow(screen, 5);
  ASSERT_GE(bands.size(), 76u);
  for (int background = 0; background < 8; ++background) {
    const CapturedCell& cell = bands[static_cast<std::size_t>(background * 10 + 4)];
    EXPECT_EQ(cell.glyph, "b");
    EXPECT_EQ(cell.background, Expected[background]) << "PC background " << background;
    EXPECT_EQ(cell.foreground, 7) << "PC background " << background;
    EXPECT_TRUE(cell.bold) << "PC background " << background;
  }
  session->Type("q");
  EXPECT_EQ(session->WaitForExit(), 0);
}

// The cursor's shape where the terminal can change it (tmux-256color: Ss and Se),
// read from everything kxdemo sent, as recorded by script(1).
using TerminalCursorShape = Journey;

TEST_F(TerminalCursorShape, UnderlineAndBlockAndTheUsersShapeAtTheEnd) {
  TEST_NEEDS(ShellSucceeds("command -v script")) << "script(1), to record what the program sends";
  std::string log = folder.Path() + "/typescript";
  Start("script -qfc " + QuoteForShell(DemoPath()) + " " + QuoteForShell(log), folder.Path(), {},
        "Key 0: -");
  auto Sent = [&] {
    std::ifstream file(log, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  const std::string Underline = "\x1b[3 q", Block = "\x1b[1 q", UsersShape = "\x1b[2 q";
  EXPECT_TRUE(Eventually([&] { return Sent().find(Underline) != std::string::npos; }));
  session->Type("c");
  EXPECT_TRUE(Eventually([&] { return Sent().find(Block) != std::string::npos; }));
  session->Type("q");
  EXPECT_TRUE(session->WaitFor("kxdemo: goodbye")) << session->Screen();
  EXPECT_TRUE(Eventually([&] {
    std::string sent = Sent();
    std::size_t block = sent.rfind(Block);
    return block != std::string::npos && sent.find(UsersShape, block) != std::string::npos;
  }));
}

TEST_F(TerminalEndToEnd, QuitWritesTheFarewellOnTheUserScreenInColour) {
  session->Type("q");
  ASSERT_TRUE(session->WaitFor("kxdemo-status=0")) << session->Screen();
  std::string screen = session->Screen();
  EXPECT_EQ(TrimRight(RowOf(screen, 1)), "shell-text-before");
  EXPECT_EQ(TrimRight(RowOf(screen, 2)), "kxdemo: goodbye");
  EXPECT_EQ(TrimRight(RowOf(screen, 3)), "kxdemo-status=0");
  std::vector<CapturedCell> farewell = CapturedRow(session->ScreenWithAttributes(), 2);
  ASSERT_GE(farewell.size(), 2u);
  EXPECT_EQ(farewell[1].foreground, 10);  // light green
  ExpectTerminalGivenBack(*session, "shell-text-before");
}

TEST_F(TerminalEndToEnd, SmallTerminalShowsANoticeUntilResized) {
  session->Tmux("resize-window -x 60 -y 20");
  EXPECT_TRUE(session->WaitFor("80 x 25")) << session->Screen();
  session->Tmux("resize-window -x 90 -y 30");
  EXPECT_TRUE(Eventually([&] {
    std::string screen = session->Screen();
    return screen.find("80 x 25") == std::string::npos && screen.find("┌───┐") != std::string::npos;
  })) << session->Screen();
  // Keys still reach the program after the resizes.
  session->SendKeys({"Up"});
  EXPECT_TRUE(Eventually([&] { return KeyRow() == "Key 1: Up"; })) << KeyRow();
}

// Signals that end the program, and the shell's status for each.
class TerminalSignalEndToEnd : public TerminalEndToEnd,
                               public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(TerminalSignalEndToEnd, GivesTheTerminalBack) {
  auto [signal, status] = GetParam();
  int pid = FindProcess(*session, "kxdemo");
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, signal), 0);
  EXPECT_TRUE(session->WaitFor("kxdemo-status=" + std::to_string(status))) << session->Screen();
  ExpectTerminalGivenBack(*session, "shell-text-before");
}

// A shell reports death by signal n as 128 + n, so SIGTERM (15) must show as 143.
INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignalEndToEnd,
                         ::testing::Values(std::pair{SIGTERM, 128 + SIGTERM},
                                           std::pair{SIGHUP, 128 + SIGHUP},
                                           std::pair{SIGINT, 128 + SIGINT},
                                           std::pair{SIGQUIT, 128 + SIGQUIT},
                                           std::pair{SIGSEGV, 128 + SIGSEGV}));

}  // namespace
