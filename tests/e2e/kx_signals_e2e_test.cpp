// Signals to the loader and to the kernel on a real terminal (tmux): the pair ends
// together, nothing is left running on the terminal, and the user's terminal is
// given back even when the kernel could not do it itself.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "loader/shell_quote.h"
#include "support/temp_folder.h"
#include "support/terminal_checks.h"
#include "support/tmux_session.h"

namespace {

struct SignalCase {
  const char* target;  // the process the signal is sent to
  int signal;
  bool kernelReport;   // kx says how the kernel ended
};

class KxSignals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(KxSignals, EndTheKernelAndGiveTheTerminalBack) {
  const SignalCase& c = GetParam();
  TempFolder folder;
  folder.MakeFile("notes");
  std::string kx = QuoteForShell(std::string(KX_BUILD_DIR) + "/kx");
  // The status shows once no kernel runs in the terminal's session (an ended one
  // may wait a while to be reaped): one that outlived the loader would still hold
  // the terminal after the shell took it back.
  TmuxSession session("echo before; " + kx +
                          "; s=$?; while pgrep -r RSDT -s 0 -x vedudeva >/dev/null; do sleep 0.1; done;"
                          " echo kx-status=$s; stty -a",
                      folder.Path(),
                      {"HOME=" + folder.Path(), "KX_DRIVES=C=" + folder.Path()});
  if (!session.Started()) E2E_SKIP() << "tmux cannot start here";
  ASSERT_TRUE(session.WaitFor("SORT:Name")) << session.Screen();
  int pid = FindProcess(session, c.target);
  ASSERT_GT(pid, 0) << c.target;
  ASSERT_EQ(kill(pid, c.signal), 0);

  ASSERT_TRUE(session.WaitFor("kx-status=" + std::to_string(128 + c.signal), 10000))
      << session.Screen();
  EXPECT_EQ(FindProcess(session, "vedudeva"), -1) << "the kernel outlived the loader";
  ExpectTerminalGivenBack(session, "before");
  std::string report = "kx: the file manager was ended by signal " + std::to_string(c.signal);
  std::string screen = session.Screen();
  EXPECT_EQ(screen.find(report) != std::string::npos, c.kernelReport) << screen;
  // Nothing of the program writes on the user's screen later.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(session.Screen(), screen);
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
