// kx on a terminal smaller than the screen, played by a pseudo-terminal whose other
// end answers the window-size control the way a terminal does: one that honours it
// takes the size asked for, one that ignores it keeps its own. kx asks only where the
// terminal is too small, gives the old size back at its end only where the terminal
// took the size and still has it, and Esc on the notice ends it normally.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "support/eventually.h"
#include "support/journey.h"
#include "support/temp_folder.h"

namespace {

const std::string Kx = LoaderPath();

class FakeTerminal {
 public:
  FakeTerminal(bool honours) : honours_(honours) {}
  ~FakeTerminal() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Starts kx in `folder` (drive C: and HOME) on a terminal of `rows` x `columns`.
  bool Start(const std::string& folder, int rows, int columns) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("KX_DRIVES", ("C=" + folder).c_str(), 1);
      setenv("HOME", folder.c_str(), 1);
      unsetenv("ESCDELAY");
      if (chdir(folder.c_str()) != 0) _exit(126);
      execl(Kx.c_str(), Kx.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return child_ > 0;
  }

  // Reads what kx writes until `text` shows after offset `from` of everything
  // written, answering as the terminal; false when Eventually's deadline passes
  // first.
  bool ReadUntil(const std::string& text, std::size_t from = 0) {
    auto deadline = std::chrono::steady_clock::now() + EventuallyDeadline;
    while (written_.find(text, from) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadOnce(static_cast<int>(left.count()))) return false;
    }
    return true;
  }

  // Everything kx wrote until it ended; its exit status (-1: not a normal exit).
  int Finish() {
    while (ReadOnce(10000)) {
    }
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

  // The user resizes the window.
  void Resize(int rows, int columns) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
  }

  const std::string& Written() const { return written_; }

 private:
  // One read and the answers to what it completed: the cursor queries and, where the
  // terminal honours them, the window-size controls.
  bool ReadOnce(int timeoutMs) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0) return false;
    char buffer[8192];
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;  // EIO: every process on the terminal has ended
    written_.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t at; (at = written_.find("\x1b[6n", queriesSeen_)) != std::string::npos;) {
      queriesSeen_ = at + 4;
      ssize_t sent = write(master_, "\x1b[1;1R", 6);
      (void)sent;
    }
    static const std::regex Control("\x1b\\[8;(\\d+);(\\d+)t");
    std::smatch match;
    std::string rest = written_.substr(controlsSeen_);
    while (std::regex_search(rest, match, Control)) {
      if (honours_) Resize(std::stoi(match[1]), std::stoi(match[2]));
      controlsSeen_ += static_cast<std::size_t>(match.position(0) + match.length(0));
      rest = written_.substr(controlsSeen_);
    }
    return true;
  }

  bool honours_;
  int master_ = -1;
  pid_t child_ = -1;
  std::string written_;
  std::size_t queriesSeen_ = 0;
  std::size_t controlsSeen_ = 0;
};

struct Case {
  const char* what;
  int rows, columns;
  bool honours;
  bool userResizes;       // the user makes the window 30 x 90 before quitting
  const char* asked;      // the control kx sends at start; "" for none
  const char* givenBack;  // the control it sends at its end; "" for none
};

const Case Cases[] = {
    {"80 x 24, honoured", 24, 80, true, false, "\x1b[8;25;80t", "\x1b[8;24;80t"},
    {"132 x 24 keeps its width", 24, 132, true, false, "\x1b[8;25;132t", "\x1b[8;24;132t"},
    {"80 x 24, resized by the user", 24, 80, true, true, "\x1b[8;25;80t", ""},
    {"80 x 24, ignored: the notice, Esc", 24, 80, false, false, "\x1b[8;25;80t", ""},
    {"80 x 25 is asked nothing", 25, 80, true, false, "", ""},
    {"100 x 40 is asked nothing", 40, 100, true, false, "", ""},
};

TEST(KxScreenSize, ASmallTerminalIsAskedForTheScreenAndGetsItsSizeBack) {
  TEST_NEEDS(IsExecutable(Kx)) << "the built program " << Kx;
  TempFolder folder;
  folder.MakeFileOfSize("alpha.txt", 100);
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.what);
    FakeTerminal terminal(c.honours);
    ASSERT_TRUE(terminal.Start(folder.Path(), c.rows, c.columns));
    bool shown = c.rows < 25 && !c.honours;
    ASSERT_TRUE(terminal.ReadUntil(shown ? "Please make the terminal" : "SORT:"));
    if (c.userResizes) {
      std::size_t from = terminal.Written().size();
      terminal.Resize(30, 90);
      ASSERT_TRUE(terminal.ReadUntil("SORT:", from));
    }
    terminal.Type("\x1b");
    ASSERT_TRUE(terminal.ReadUntil("Everything Went Ok!"));
    EXPECT_EQ(terminal.Finish(), 0);

    const std::string& written = terminal.Written();
    std::size_t asked = written.find("\x1b[8;");
    if (*c.asked == '\0') {
      EXPECT_EQ(asked, std::string::npos);
      continue;
    }
    ASSERT_EQ(asked, written.find(c.asked));
    EXPECT_LT(asked, written.find("\x1b[6n")) << "asked before the file manager started";
    std::size_t back = written.find("\x1b[8;", asked + 1);
    if (*c.givenBack == '\0') {
      EXPECT_EQ(back, std::string::npos);
    } else {
      ASSERT_NE(back, std::string::npos) << "the old size is given back";
      EXPECT_EQ(back, written.find(c.givenBack));
      EXPECT_GT(back, written.find("Everything Went Ok!")) << "given back at the end";
    }
  }
}

}  // namespace
