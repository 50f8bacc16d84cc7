// What the terminal backend writes to a real (pseudo-)terminal: no cursor parked
// while it is hidden, and the stream text held back until the program waits.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/console/console.h"
#include "platform/pc/bios.h"
#include "platform/pc/screen_memory.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_device.h"
#include "support/eventually.h"
#include "support/requirement.h"

namespace {

class TerminalOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    const char* term = std::getenv("TERM");
    if (term != nullptr) savedTerm_ = term;
    setenv("TERM", "tmux-256color", 1);
    TEST_NEEDS(StartTerminalOn(slave_, slave_)) << "the terminfo entry of tmux-256color";
    Drain();
  }

  void TearDown() override {
    StopTerminal();
    Drain();
    close(slave_);
    close(master_);
    if (savedTerm_.empty()) {
      unsetenv("TERM");
    } else {
      setenv("TERM", savedTerm_.c_str(), 1);
    }
  }

  // Everything the program wrote to the terminal so far: what comes before a mark
  // the test writes after it (the terminal keeps the order of what is written).
  std::string Drain() {
    std::string mark = "\x1b_kx-test-mark-" + std::to_string(++marks_) + "\x1b\\";
    EXPECT_EQ(write(slave_, mark.data(), mark.size()), static_cast<ssize_t>(mark.size()));
    std::string got;
    bool marked = Eventually([&] {
      pollfd fd{master_, POLLIN, 0};
      char buffer[4096];
      while (poll(&fd, 1, 0) > 0) {
        ssize_t count = read(master_, buffer, sizeof buffer);
        if (count <= 0) break;
        got.append(buffer, static_cast<std::size_t>(count));
      }
      return got.find(mark) != std::string::npos;
    });
    EXPECT_TRUE(marked) << got;
    return got.substr(0, got.find(mark));
  }

  int master_ = -1;
  int slave_ = -1;
  int marks_ = 0;
  std::string savedTerm_;
};

// Whether `text` holds a cursor motion: a CSI sequence ending in one of the motion
// finals, or a carriage return, line feed or backspace.
bool MovesTheCursor(const std::string& text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (c == '\r' || c == '\n' || c == '\b') return true;
    if (c != '\x1b' || at + 1 >= text.size() || text[at + 1] != '[') continue;
    std::size_t end = at + 2;
    while (end < text.size() && (text[end] < 0x40 || text[end] > 0x7E)) ++end;
    if (end < text.size() && std::string("HfABCDGdEF").find(text[end]) != std::string::npos) return true;
    at = end;
  }
  return false;
}

TEST_F(TerminalOutput, AHiddenCursorIsNotParkedAfterAChange) {
  SetTextMode();
  SetCursorType(0x2607);  // hidden
  MoveTo(1, 1);
  Delay(0);
  Drain();
  ScreenMemory[CellOffset(40, 12)] = 'Q';
  Delay(0);
  std::string sent = Drain();
  std::size_t cell = sent.rfind('Q');
  ASSERT_NE(cell, std::string::npos) << sent;
  EXPECT_FALSE(MovesTheCursor(sent.substr(cell + 1))) << "the cursor was moved after the change";

  // Shown again, it is placed where the console has it.
  SetCursorType(0x0607);
  Delay(0);
  EXPECT_TRUE(MovesTheCursor(Drain()));
}

TEST_F(TerminalOutput, StreamTextWaitsForTheProgramToWait) {
  // Outside the text mode (the report, the return prompt) every console call writes
  // at the terminal's cursor; the terminal gets them together.
  Write("first line");
  WriteLine();
  Write("second line");
  EXPECT_EQ(Drain(), "");
  Delay(0);
  std::string sent = Drain();
  EXPECT_NE(sent.find("first line"), std::string::npos) << sent;
  EXPECT_NE(sent.find("second line"), std::string::npos) << sent;
}

}  // namespace
