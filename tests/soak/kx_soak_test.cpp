// The soak through the real programs: kx and the kernel in tmux, keys sent as a
// terminal sends them, the kernel killed with SIGKILL at random moments, another
// program changing the drives meanwhile; after every run nothing is lost and the
// terminal is given back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "support/journey.h"
#include "support/soak_report.h"
#include "support/soak_stream.h"
#include "support/soak_tmux.h"
#include "support/requirement.h"
#include "support/tmux_session.h"

namespace {

// A few cases, each of whose runs has a kill somewhere in its keys.
TEST(KxSoak, KillsOfTheKernelLoseNothingAndGiveTheTerminalBack) {
  SoakMix mix = LoaderSoakMix();
  mix.killPerMille = 60;
  mix.maxPhrases = 40;
  SoakFigures figures;
  for (std::uint64_t seed : {11u, 12u, 13u}) {
    SoakCase c = DrawCase(seed, mix);
    std::string missing;
    SoakResult result = RunLoaderSoakCase(c, missing);
    TEST_NEEDS(missing.empty()) << missing;
    figures.Add(result.figures);
    EXPECT_FALSE(result.failed) << "seed " << seed << ", run " << result.run << ": " << result.failure
                                << "\n  " << StreamText(c);
  }
  std::printf("%s\n", FiguresLine(figures, 0).c_str());
  EXPECT_GT(figures.kills, 0);
}

// A stand-in for a program that gives the terminal back while Ctrl+C is on its way
// (the kernel halted by the Ctrl+C before): the pane's terminal switched between
// the program's own mode and the line discipline's, a millisecond each, until it
// is killed.
pid_t StartModeSwitcher(const std::string& device) {
  int terminal = open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return -1;
  termios cooked{};
  if (tcgetattr(terminal, &cooked) != 0) {
    close(terminal);
    return -1;
  }
  termios raw = cooked;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    timespec millisecond{0, 1000000};
    for (;;) {
      tcsetattr(terminal, TCSANOW, &raw);
      nanosleep(&millisecond, nullptr);
      tcsetattr(terminal, TCSANOW, &cooked);
      nanosleep(&millisecond, nullptr);
    }
  }
  close(terminal);
  return pid;
}

// A Ctrl+C of the stream must reach the program as a key even when the program
// gives the terminal back at that moment; as the terminal's interrupt it would end
// the pane's shells and kx, and the run would read as a hang of kx.
TEST(KxSoak, CtrlCReachesTheProgramOnlyAsAKey) {
  TEST_NEEDS(TmuxCanStart()) << "tmux, able to start a server here";
  TempFolder folder;
  TmuxSession session("sleep 86400", folder.Path());
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(Eventually([&] { return session.UnreadInput() == 0; }));
  pid_t switcher = StartModeSwitcher(session.PaneTerminal());
  ASSERT_GT(switcher, 0);
  constexpr int Keys = 20;
  int sent = 0;
  for (int look = 0; look < 50 * Keys && sent < Keys; ++look) {
    if (SendCtrlCAsKey(session, switcher)) ++sent;
  }
  kill(switcher, SIGKILL);
  waitpid(switcher, nullptr, 0);
  EXPECT_EQ(sent, Keys);
  EXPECT_FALSE(session.Exited());
  EXPECT_EQ(session.Tmux("display-message -p '#{pane_dead}'"), "0\n") << session.Screen();
  // An interrupt would have emptied the queue; every key sent still waits in it.
  int fd = open(session.PaneTerminal().c_str(), O_RDWR | O_NOCTTY);
  termios modes{};
  ASSERT_EQ(tcgetattr(fd, &modes), 0);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  tcsetattr(fd, TCSANOW, &modes);
  close(fd);
  EXPECT_EQ(session.UnreadInput(), sent);
}

// `make soak`, beside the headless soak: cases through kx until SOAK_SECONDS.
TEST(KxSoak, DISABLED_UntilStopped) {
  const char* seconds = std::getenv("SOAK_SECONDS");
  double limit = seconds != nullptr && *seconds != '\0' ? std::atof(seconds) : 0;
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  std::mt19937_64 seeds(std::random_device{}());
  SoakFigures figures;
  int failures = 0;
  StopOnSignals();
  while (!StopRequested() && (limit <= 0 || elapsed() < limit)) {
    SoakCase c = DrawCase(seeds() >> 16, LoaderSoakMix());
    std::string missing;
    SoakResult result = RunLoaderSoakCase(c, missing);
    TEST_NEEDS(missing.empty()) << missing;
    figures.Add(result.figures);
    if (result.failed) {
      ++failures;
      std::printf("kx soak, seed %llu, run %zu: %s\n  %s\n", static_cast<unsigned long long>(c.seed), result.run,
                  result.failure.c_str(), StreamText(c).c_str());
    }
    std::printf("kx %s, failures %d, %.0f s\n", FiguresLine(figures, elapsed()).c_str(), failures, elapsed());
    std::fflush(stdout);
  }
  EXPECT_EQ(failures, 0);
}

// Replays the case of KX_SOAK_SEED through kx, for a closer look.
TEST(KxSoak, DISABLED_Replay) {
  const char* seed = std::getenv("KX_SOAK_SEED");
  ASSERT_NE(seed, nullptr) << "KX_SOAK_SEED names the case";
  SoakCase c = DrawCase(std::strtoull(seed, nullptr, 10), LoaderSoakMix());
  std::string missing;
  SoakResult result = RunLoaderSoakCase(c, missing);
  std::printf("%s\nrun %zu: %s\n", FiguresLine(result.figures, 0).c_str(), result.run, result.failure.c_str());
}

}  // namespace
