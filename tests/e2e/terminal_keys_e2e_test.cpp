// Keys as a terminal sends them (tmux): Esc followed at once by another key is an
// Alt combination and never quits, a sequence that arrives split still gives its
// key (also when its Esc came alone, early), and a lone Esc still quits.
//
// What must not act is followed by a key that shows (Alt+F opens the Files menu,
// Space marks a file): once that shows, the program has taken in everything sent
// before it. ESC [ and ESC O are then ended by the Esc of that Alt+F; left alone
// until their time runs out they are the key input's unit tests' to prove.
#include <string>

#include "support/journey.h"

namespace {

// The Files menu's item that shows while it is open.
constexpr const char* FilesMenuItem = "Modify Attributes";

class TerminalKeys : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    folder.MakeFileOfSize("alpha.txt", 100);
    folder.MakeFileOfSize("beta.txt", 900000);
    folder.MakeFileOfSize("gamma.txt", 3000000);  // below ALPHA, in the left column
    StartWithEscapeDelay("");
  }

  // The kernel with ESCDELAY set to `escapeDelay` (empty: as good as unset).
  void StartWithEscapeDelay(const std::string& escapeDelay) {
    session.reset();
    StartKernel({"ESCDELAY=" + escapeDelay});
  }

  // The screen without its first row, which holds the clock.
  std::string BelowTheClock() {
    std::string screen = session->Screen();
    return screen.substr(screen.find('\n') + 1);
  }
};

TEST_F(TerminalKeys, EscWithAnotherKeyNeverQuits) {
  std::string panel = BelowTheClock();
  for (const std::string bytes : {"\x1b" "1", "\x1b ", "\x1b\r", "\x1b-", "\x1b[", "\x1bO", "\x1b."}) {
    SCOPED_TRACE("the bytes ESC " + bytes.substr(1));
    session->SendBytes(bytes);
    session->SendBytes("\x1b" "f");
    ASSERT_TRUE(session->WaitFor(FilesMenuItem)) << "they quit or ate the Alt+F after them:\n"
                                                 << session->Screen();
    session->SendBytes("\x1b");
    EXPECT_TRUE(Eventually([&] { return BelowTheClock() == panel; })) << "they acted:\n"
                                                                      << session->Screen();
  }
  ASSERT_FALSE(session->Exited()) << session->Screen();
  session->SendBytes("\x1b");
  EXPECT_EQ(session->WaitForExit(), 0) << "a lone Esc quits";
  EXPECT_TRUE(session->WaitFor("Everything Went Ok!")) << session->Screen();
}

TEST_F(TerminalKeys, ASplitSequenceIsStillItsKey) {
  // Right as it comes over a slow link: the program has read ESC [ alone when C
  // comes. Taken as Esc, it would quit. (It waits for the rest of a sequence
  // only so long: the program is held still while C is on its way.)
  ASSERT_TRUE(SendBytesReadAsOne("vedudeva", "\x1b[", ThenStop));
  ASSERT_TRUE(SendBytesReadAsOne("vedudeva", "C"));
  // The bar went on to BETA: a Space now marks BETA, not ALPHA.
  session->SendKeys({"Space"});
  EXPECT_TRUE(session->WaitFor("Selected :      87")) << session->Screen();
  session->SendBytes("\x1b");
  ASSERT_EQ(session->WaitForExit(), 0) << session->Screen();
  EXPECT_TRUE(session->WaitFor("Everything Went Ok!")) << session->Screen();
}

// Down as it comes over a slow link: its ESC alone, the rest later. Held: the
// program has read the ESC alone and is held still until the rest waits in its
// terminal, so that it decides only then, however slow the machine. Else tmux
// writes the two parts with `gap` seconds between them itself, in one command (no
// start of a tmux client lengthens the pause), against an ESCDELAY far from it.
TEST_F(TerminalKeys, AnArrowWhoseEscCameEarlyIsTheArrowWithinTheEscapeDelay) {
  struct Case {
    const char* escapeDelay;  // ESCDELAY
    const char* gap;          // seconds, for sleep; nullptr: held
    bool moves;               // the bar moves; else the Esc quits
  };
  const Case cases[] = {
      {"", nullptr, true},  // unset: 100 ms
      {"1000", "0.3", true},
      {"10", "0.06", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ESCDELAY=") + c.escapeDelay + ", " + (c.gap ? c.gap : "held"));
    StartWithEscapeDelay(c.escapeDelay);
    if (c.gap == nullptr) {
      ASSERT_TRUE(SendBytesReadAsOne("vedudeva", "\x1b", ThenStop));
      ASSERT_TRUE(SendBytesReadAsOne("vedudeva", "[B"));
    } else {
      session->Tmux(std::string("send-keys -H 0x1b \\; run-shell 'sleep ") + c.gap +
                    "' \\; send-keys -H 0x5b 0x42");
    }
    if (!c.moves) {
      EXPECT_EQ(session->WaitForExit(), 0) << "the Esc alone quits";
      continue;
    }
    // The bar went down to GAMMA: a Space now marks GAMMA.
    session->SendKeys({"Space"});
    ASSERT_TRUE(session->WaitFor("Selected :     2929 Ko")) << session->Screen();
    session->SendBytes("\x1b");
    EXPECT_EQ(session->WaitForExit(), 0) << session->Screen();
  }
}

}  // namespace
