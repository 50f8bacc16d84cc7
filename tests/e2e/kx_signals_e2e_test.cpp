// Signals to the loader and to the kernel on a real terminal (tmux): the pair ends
// together, nothing is left running on the terminal, and the user's terminal is
// given back even when the kernel could not do it itself.
#include <signal.h>

#include <cstring>
#include <string>
#include <vector>

#include "loader/shell_quote.h"
#include "support/journey.h"
#include "support/terminal_checks.h"

namespace {

struct SignalCase {
  const char* target;  // the process the signal is sent to
  int signal;
  bool kernelReport;   // kx says how the kernel ended
};

class KxSignals : public Journey, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(KxSignals, EndTheKernelAndGiveTheTerminalBack) {
  const SignalCase& c = GetParam();
  folder.MakeFile("notes");
  // The status shows once no kernel runs in the terminal's session (an ended one
  // may wait a while to be reaped): one that outlived the loader would still hold
  // the terminal after the shell took it back.
  Start("echo before; " + QuoteForShell(LoaderPath()) +
            "; s=$?; while pgrep -r RSDT -s 0 -x vedudeva >/dev/null; do sleep 0.1; done;"
            " echo kx-status=$s; stty -a",
        folder.Path(), {"HOME=" + folder.Path(), "KX_DRIVES=C=" + folder.Path()}, "SORT:Name");
  int pid = FindProcess(*session, c.target);
  ASSERT_GT(pid, 0) << c.target;
  ASSERT_EQ(kill(pid, c.signal), 0);

  ASSERT_TRUE(session->WaitFor("kx-status=" + std::to_string(128 + c.signal))) << session->Screen();
  EXPECT_EQ(FindProcess(*session, "vedudeva"), -1) << "the kernel outlived the loader";
  ExpectTerminalGivenBack(*session, "before");
  std::string report = "kx: the file manager was ended by signal " + std::to_string(c.signal);
  std::string screen = session->Screen();
  EXPECT_EQ(screen.find(report) != std::string::npos, c.kernelReport) << screen;
  // Nothing of the program can write on the user's screen later: once the
  // command is over, no process but the pane's own is left on the terminal.
  EXPECT_EQ(session->WaitForExit(), 0) << screen;
  EXPECT_EQ(ProcessesOnTheTerminal(*session), std::vector<int>{}) << screen;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, KxSignals,
    ::testing::Values(SignalCase{"kx", SIGTERM, true}, SignalCase{"kx", SIGHUP, true},
                      SignalCase{"kx", SIGKILL, false},
                      SignalCase{"vedudeva", SIGKILL, true},
                      SignalCase{"vedudeva", SIGUSR1, true}, SignalCase{"vedudeva", SIGPIPE, true}),
    [](const ::testing::TestParamInfo<SignalCase>& param) {
      return std::string(param.param.target) + "_" + sigabbrev_np(param.param.signal);
    });

}  // namespace
