// Keys as a terminal sends them (tmux): Esc followed at once by another key is an
// Alt combination and never quits, a sequence that arrives split still gives its
// key (also when its Esc came alone, tens of milliseconds early), and a lone Esc
// still quits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "loader/shell_quote.h"
#include "support/temp_folder.h"
#include "support/tmux_session.h"

namespace {

const std::string Kernel = std::string(KX_BUILD_DIR) + "/vedudeva";

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

class TerminalKeys : public ::testing::Test {
 protected:
  void SetUp() override { Start(""); }

  // The kernel with ESCDELAY set to `escapeDelay` (empty: as good as unset).
  void Start(const std::string& escapeDelay) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) E2E_SKIP() << "no tmux";
    if (session == nullptr) {
      folder.MakeFileOfSize("alpha.txt", 100);
      folder.MakeFileOfSize("beta.txt", 900000);
      folder.MakeFileOfSize("gamma.txt", 3000000);  // below ALPHA, in the left column
    }
    session.reset();
    session = std::make_unique<TmuxSession>(
        QuoteForShell(Kernel) + " -DIRU", folder.Path(),
        std::vector<std::string>{"KX_DRIVES=C=" + folder.Path(), "HOME=" + folder.Path(),
                                 "ESCDELAY=" + escapeDelay});
    if (!session->Started()) E2E_SKIP() << "tmux cannot start here";
    ASSERT_TRUE(session->WaitFor("SORT:Name")) << session->Screen();
  }

  // The pane as a shell would get it: the bytes written straight to the program.
  void SendBytes(const std::string& bytes) {
    std::string hex;
    for (unsigned char c : bytes) {
      char part[8];
      std::snprintf(part, sizeof part, " 0x%02x", c);
      hex += part;
    }
    session->Tmux("send-keys -H" + hex);
  }

  bool StillRunning() { return session->WaitForExit(0) == -1; }

  TempFolder folder;
  std::unique_ptr<TmuxSession> session;
};

TEST_F(TerminalKeys, EscWithAnotherKeyNeverQuits) {
  std::string panel = session->Screen().substr(session->Screen().find('\n'));
  for (const char* bytes : {"\x1b" "1", "\x1b ", "\x1b\r", "\x1b-", "\x1b[", "\x1bO", "\x1b."}) {
    SendBytes(bytes);
    Pause(300);
    ASSERT_TRUE(StillRunning()) << "quit on the bytes of " << std::string(bytes).size() << ": "
                                << (bytes + 1) << "\n" << session->Screen();
  }
  std::string now = session->Screen();
  EXPECT_EQ(now.substr(now.find('\n')), panel) << "none of them acted";
  SendBytes("\x1b");
  EXPECT_EQ(session->WaitForExit(), 0) << "a lone Esc quits";
  EXPECT_TRUE(session->WaitFor("Everything Went Ok!")) << session->Screen();
}

TEST_F(TerminalKeys, ASplitSequenceIsStillItsKey) {
  // Right as it comes over a slow link: ESC [ first, C 30 ms later. Taken as Esc, it
  // would quit.
  SendBytes("\x1b[");
  Pause(30);
  SendBytes("C");
  Pause(300);
  ASSERT_TRUE(StillRunning()) << session->Screen();
  // The bar went on to BETA: a Space now marks BETA, not ALPHA.
  session->SendKeys({"Space"});
  EXPECT_TRUE(session->WaitFor("Selected :      87")) << session->Screen();
  SendBytes("\x1b");
  ASSERT_EQ(session->WaitForExit(), 0) << session->Screen();
  EXPECT_TRUE(session->WaitFor("Everything Went Ok!")) << session->Screen();
}

// Down as it comes over a slow link: its ESC alone, the rest `gap` milliseconds
// later. tmux writes the two parts with the pause between them itself, in one
// command, so that no start of a tmux client lengthens the pause.
TEST_F(TerminalKeys, AnArrowWhoseEscCameEarlyIsTheArrowWithinTheEscapeDelay) {
  struct Case {
    const char* escapeDelay;  // ESCDELAY
    const char* gap;          // seconds, for sleep
    bool moves;               // the bar moves; else the Esc quits
  };
  const Case cases[] = {
      {"", "0.06", true},       // unset: 100 ms
      {"1000", "0.3", true},
      {"10", "0.06", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ESCDELAY=") + c.escapeDelay + ", " + c.gap + " s");
    Start(c.escapeDelay);
    session->Tmux(std::string("send-keys -H 0x1b \\; run-shell 'sleep ") + c.gap +
                  "' \\; send-keys -H 0x5b 0x42");
    if (!c.moves) {
      EXPECT_EQ(session->WaitForExit(), 0) << "the Esc alone quits";
      continue;
    }
    // The bar went down to GAMMA: a Space now marks GAMMA.
    session->SendKeys({"Space"});
    ASSERT_TRUE(session->WaitFor("Selected :     2929 Ko")) << session->Screen();
    SendBytes("\x1b");
    EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
  }
}

}  // namespace
