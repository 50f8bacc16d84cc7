// The soak through the real programs: kx and the kernel in tmux, keys sent as a
// terminal sends them, the kernel killed with SIGKILL at random moments, another
// program changing the drives meanwhile; after every run nothing is lost and the
// terminal is given back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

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
