// The terminal backend's pieces that need no terminal: the colour mapping, the
// stream-mode text, the size check, the cursor shape, and the key input over a pipe.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/console/headless.h"
#include "platform/pc/monotonic_clock.h"
#include "platform/pc/screen_memory.h"
#include "platform/terminal/key_stream.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_screen.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminal_stream.h"
#include "platform/terminal/terminal_terminfo.h"
#include "platform/terminal/terminal_wait.h"

namespace {

TEST(TerminalColours, PcColoursMapToTerminalColours) {
  struct Case {
    std::uint8_t attr;
    bool sixteen;
    TerminalColours expected;
  };
  const Case cases[] = {
      {0x07, true, {7, 0, false, false}},   // light grey on black
      {0x01, true, {4, 0, false, false}},   // PC blue is the terminal's blue
      {0x06, true, {3, 0, false, false}},   // brown is dark yellow
      {0x04, true, {1, 0, false, false}},   // red
      {0x03, true, {6, 0, false, false}},   // cyan
      {0x0E, true, {11, 0, false, false}},  // yellow: bright yellow
      {0x1F, true, {15, 4, false, false}},  // white on blue
      {0x4C, true, {9, 1, false, false}},   // light red on red
      {0xF0, true, {0, 7, false, true}},    // blink, black on light grey
      {0x0E, false, {3, 0, true, false}},   // eight colours: bold dark yellow
      {0x8F, false, {7, 0, true, true}},
  };
  for (const Case& c : cases) {
    TerminalColours got = ColoursOf(c.attr, c.sixteen);
    EXPECT_EQ(got.foreground, c.expected.foreground) << int(c.attr);
    EXPECT_EQ(got.background, c.expected.background) << int(c.attr);
    EXPECT_EQ(got.bold, c.expected.bold) << int(c.attr);
    EXPECT_EQ(got.blink, c.expected.blink) << int(c.attr);
  }
  // Blinking light blue on red.
  EXPECT_EQ(SgrOf(0xC9, true), "\x1b[0;94;41;5m");
  EXPECT_EQ(SgrOf(0xC9, false), "\x1b[0;34;41;1;5m");
}

void PutCells(int column, int row, const std::string& bytes, std::uint8_t attr) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::size_t at = CellOffset(column + static_cast<int>(i), row);
    ScreenMemory[at] = static_cast<std::uint8_t>(bytes[i]);
    ScreenMemory[at + 1] = attr;
  }
}

// Without colours bars and marks show in reverse video; the plain ground does not.
TEST(TerminalColours, ReverseVideoWhereThereAreNoColours) {
  const std::pair<std::uint8_t, bool> cases[] = {
      {0x07, false}, {0x0F, false}, {0x0A, false},  // entries on black
      {0x70, true},  {0x10, true},  {0xA0, true},   // black on a colour: a mark
      {0x57, true},  {0x5F, true},  {0x3F, true},   // the cursor bar, a menu's choice
      {0x1F, false}, {0x1E, false}, {0xCE, false},  // status rows, the prompt's red
      {0x00, false}, {0x08, false},
  };
  for (auto [attr, reversed] : cases) EXPECT_EQ(ShowsReversed(attr), reversed) << int(attr);
}

// terminfo padding is a delay, never text to be written.
TEST(TerminalStrings, PaddingIsTakenOut) {
  const std::pair<const char*, const char*> cases[] = {
      {"\x1b[m\x0f$<2>", "\x1b[m\x0f"}, {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
      {"$<5*/>\x1b[K", "\x1b[K"},        {"\x1b[%i%p1%d;%p2%dH$<5.5>", "\x1b[%i%p1%d;%p2%dH"},
      {"a$b", "a$b"},                   {"$<x>", "$<x>"}, {"$<>", "$<>"}, {"$<12", "$<12"},
  };
  for (auto [capability, expected] : cases) EXPECT_EQ(WithoutPadding(capability), expected);
}

TEST(TerminalStream, CellsMovesAndScrollsAtTheCursor) {
  UseHeadlessBackend();
  PutCells(1, 3, "Hi", 0x1E);
  PutCells(3, 3, "\x01\x0D", 0x07);  // a smiley, and 0Dh shown as its glyph
  StreamPosition at{3, 1};
  std::string out;
  AppendStreamCells(out, at, 3, 1, 4, true);
  EXPECT_EQ(out, "\x1b[0;93;44mHi\x1b[0;37;40m☺♪\x1b[0m");
  EXPECT_EQ(at.column, 5);

  // Rows are reached relative to the tracked one, columns absolutely.
  out.clear();
  AppendStreamMove(out, at, 10, 5);
  AppendStreamMove(out, at, 1, 2);
  AppendStreamMove(out, at, 1, 2);
  EXPECT_EQ(out, "\x1b[2B\x1b[10G\x1b[3A\r");

  // The bottom region scrolled up: a line feed at the bottom row, after which
  // the column must be set again.
  out.clear();
  AppendStreamScroll(out, at, 1, 1, 80, 25, 1, true);
  EXPECT_EQ(out, "\x1b[23B\n");
  EXPECT_EQ(at.row, 25);
  out.clear();
  PutCells(1, 25, "x", 0x07);
  AppendStreamCells(out, at, 25, 1, 1, true);
  EXPECT_EQ(out, "\r\x1b[0;37;40mx\x1b[0m");

  // Any other region is written again as the screen memory holds it.
  out.clear();
  PutCells(5, 24, "ab", 0x07);
  PutCells(5, 25, "cd", 0x07);
  AppendStreamScroll(out, at, 5, 24, 6, 25, -1, true);
  EXPECT_EQ(out, "\x1b[1A\x1b[5G\x1b[0;37;40mab\x1b[0m\x1b[1B\x1b[5G\x1b[0;37;40mcd\x1b[0m");
}

TEST(TerminalScreen, SizeCheckAndCursorShapes) {
  EXPECT_FALSE(TerminalTooSmall(25, 80));
  EXPECT_FALSE(TerminalTooSmall(50, 200));
  EXPECT_TRUE(TerminalTooSmall(24, 80));
  EXPECT_TRUE(TerminalTooSmall(25, 79));
  // The notice fits any terminal, in whole words where it can.
  const std::pair<int, int> sizes[] = {{20, 60}, {10, 30}, {3, 12}, {2, 5}, {1, 1}, {24, 79}, {1, 40}};
  for (auto [rows, columns] : sizes) {
    std::vector<std::string> lines = ResizeNotice(rows, columns);
    ASSERT_FALSE(lines.empty()) << rows << " x " << columns;
    EXPECT_LE(static_cast<int>(lines.size()), rows) << rows << " x " << columns;
    for (const std::string& line : lines) {
      EXPECT_LE(static_cast<int>(line.size()), columns) << rows << " x " << columns;
      EXPECT_FALSE(line.empty());
    }
  }
  auto joined = [](int rows, int columns) {
    std::string text;
    for (const std::string& line : ResizeNotice(rows, columns)) text += line + " ";
    return text;
  };
  EXPECT_EQ(joined(20, 60), "Please make the terminal at least 80 x 25 (it is 60 x 20) ");
  EXPECT_EQ(joined(10, 30), "Please make the terminal at least 80 x 25 (it is 30 x 10) ");
  EXPECT_EQ(ResizeNotice(10, 30)[0], "Please make the terminal at");
  EXPECT_EQ(joined(1, 41), "Please make the terminal at least 80 x 25 ");
  EXPECT_EQ(joined(1, 40), "80 x 25, please ");

  EXPECT_EQ(CursorVisibility(0x0607), 1);  // underline
  EXPECT_EQ(CursorVisibility(0x0007), 2);  // block
  EXPECT_EQ(CursorVisibility(0x0107), 2);
  EXPECT_EQ(CursorVisibility(0x2607), 0);  // bit 5 of the start line: hidden
  EXPECT_EQ(CursorVisibility(0x2000), 0);
}

// Key input from the read end of a pipe the test writes to, on the test clock:
// what the reader decides depends on what came and how long the clock says it has
// waited, never on how fast the machine is.
class TerminalKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    OpenKeyInput(fds_[0], DefaultEscapeDelayMs, ListedKeys{});
    UseTestClock(1'000'000);
  }
  void TearDown() override {
    UseRealClock();
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  int Read(int timeoutMs) { return ReadTerminalKeys(timeoutMs, keys_, 16, {}); }

  int fds_[2] = {-1, -1};
  KeyEvent keys_[16] = {};
};

TEST_F(TerminalKeysTest, SequencesLoneEscapeAndBreak) {
  Send("\x1b[Aa\x03");
  ASSERT_EQ(Read(0), 3);
  EXPECT_EQ(keys_[0].kind, KeyEvent::Extended);
  EXPECT_EQ(keys_[0].code, 0x48);
  EXPECT_EQ(keys_[1].kind, KeyEvent::Character);
  EXPECT_EQ(keys_[1].code, 'a');
  EXPECT_EQ(keys_[2].kind, KeyEvent::Break);

  // A lone Esc is decided once nothing has followed it for the escape delay, not
  // sooner, and not at once for a program that does not wait.
  Send("\x1b");
  EXPECT_EQ(Read(0), 0);
  EXPECT_EQ(Read(DefaultEscapeDelayMs - 1), 0);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(keys_[0].kind, KeyEvent::Character);
  EXPECT_EQ(keys_[0].code, 27);

  // A sequence split across reads still gives one key.
  Send("\x1b[");
  EXPECT_EQ(Read(0), 0);
  Send("B");
  ASSERT_EQ(Read(100), 1);
  EXPECT_EQ(keys_[0].code, 0x50);

  // ...also when its rest comes later than a lone Esc would wait (over ssh), up to
  // SequenceWaitMs, and nothing of it is taken as Esc meanwhile.
  Send("\x1b[");
  EXPECT_EQ(Read(SequenceWaitMs - 1), 0);
  Send("B");
  ASSERT_EQ(Read(0), 1);
  EXPECT_EQ(keys_[0].kind, KeyEvent::Extended);
  EXPECT_EQ(keys_[0].code, 0x50);

  // A sequence whose rest never comes is dropped whole, not taken as Esc.
  Send("\x1b[");
  EXPECT_EQ(Read(SequenceWaitMs), 0);
  Send("x");
  ASSERT_EQ(Read(0), 1);
  EXPECT_EQ(keys_[0].kind, KeyEvent::Character);
  EXPECT_EQ(keys_[0].code, 'x');
}

// Keys typed ahead of a program that is slow between reads (the directory selector
// reads a directory after every key) wait in the input beyond what one read takes
// in: a sequence cut by that read's end is completed from the input, never taken
// for a lone Esc because its first bytes were read long ago.
TEST_F(TerminalKeysTest, TypedAheadSequencesStayWholeForASlowReader) {
  constexpr int Downs = 60;  // more than one read takes in
  std::string burst;
  for (int i = 0; i < Downs; ++i) burst += "\x1b[B";
  Send(burst);
  int seen = 0;
  while (seen < Downs) {
    int count = Read(0);
    ASSERT_GT(count, 0) << "after " << seen << " keys";
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(keys_[i].kind, KeyEvent::Extended) << "key " << seen + i;
      EXPECT_EQ(keys_[i].code, 0x50) << "key " << seen + i;
    }
    seen += count;
    AdvanceTestClock(SequenceWaitMs + DefaultEscapeDelayMs);
  }
  EXPECT_EQ(seen, Downs);
}

TEST_F(TerminalKeysTest, EndOfInputBreaksOnceThenWaitsWithoutSpinning) {
  // On the machine's clock: a reader that spins on the ended input would wait
  // again and again within the time, where a stopped test clock would hold it.
  UseRealClock();
  close(fds_[1]);
  fds_[1] = -1;
  ASSERT_EQ(Read(-1), 1);
  EXPECT_EQ(keys_[0].kind, KeyEvent::Break);
  std::int64_t waits = TerminalWaits();
  EXPECT_EQ(Read(100), 0);
  EXPECT_EQ(TerminalWaits() - waits, 1) << "one wait for the whole time";
}

TEST_F(TerminalKeysTest, CursorReportIsTakenOutAndTypedKeysStay) {
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  Send("x\x1b[12;5Ry");
  int row = 0;
  int column = 0;
  ASSERT_TRUE(QueryCursorPosition(output[1], 100, row, column));
  EXPECT_EQ(row, 12);
  EXPECT_EQ(column, 5);
  char query[8] = {};
  EXPECT_EQ(read(output[0], query, sizeof query), 4);
  EXPECT_EQ(std::string(query, 4), "\x1b[6n");
  ASSERT_EQ(Read(0), 2);
  EXPECT_EQ(keys_[0].code, 'x');
  EXPECT_EQ(keys_[1].code, 'y');

  // No answer in time: a report that comes later is still not a key (it would
  // read as a shifted F3).
  EXPECT_FALSE(QueryCursorPosition(output[1], 20, row, column));
  Send("\x1b[1;2R");
  EXPECT_EQ(Read(50), 0);
  close(output[0]);
  close(output[1]);
}

// Never true: keeps the recursion below from being seen as endless.
volatile int RecursionLimit = -1;

int Recurse(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth == RecursionLimit) return 0;
  return Recurse(depth + 1) + frame[0];
}

// A crash gives the terminal back, the cursor's shape included, even when what ran
// out is the stack the handler would run on.
TEST(TerminalGuards, AStackOverflowStillGivesTheTerminalBack) {
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(output[0]);
    termios modes{};
    InstallTerminalGuards(output[1], output[1], modes, {"<leave>", "<show>", "<reset>"});
    SetGuardAlternateScreen(true);
    SetGuardCursorShapeReset("<shape>");
    Recurse(0);
    _exit(0);
  }
  close(output[1]);
  std::string written;
  char buffer[256];
  for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) {
    written.append(buffer, static_cast<std::size_t>(got));
  }
  close(output[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
  EXPECT_EQ(written, "<reset><show><shape><leave>");
}

}  // namespace
