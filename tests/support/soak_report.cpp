/*
 * Picks the soak's seeds, words its results and runs the long soak until its time is up or a
 * signal asks it to stop. The long soak draws a case from each seed, runs it, adds up its figures,
 * and has a failing case cut down at once for the report. The signal handler only sets a flag,
 * which the loop looks at between cases, so a case in progress is finished first.
 */
#include "support/soak_report.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int DefaultCiSeeds = 120;

volatile sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

}  // namespace

std::vector<std::uint64_t> CiSeeds() {
  const char* count = std::getenv("KX_SOAK_SEEDS");
  // KX_SOAK_SEEDS=3 gives the seeds 1, 2 and 3; atoi turns text without a leading number into 0,
  // and the list is then empty.
  int n = count != nullptr && *count != '\0' ? std::atoi(count) : DefaultCiSeeds;
  std::vector<std::uint64_t> seeds;
  for (int i = 1; i <= n; ++i) seeds.push_back(static_cast<std::uint64_t>(i));
  return seeds;
}

std::string CutDownReport(const SoakCase& c, const SoakOptions& options) {
  std::string failure;
  // CutDownCase fills `failure`, so it has to run before the text is put together.
  SoakCase cut = CutDownCase(c, options, failure);
  return "seed " + std::to_string(c.seed) + ": " + failure + "\n  cut down from " +
         std::to_string(StepCount(c)) + " to " + std::to_string(StepCount(cut)) + " steps:\n  {" +
         std::to_string(c.seed) + ", \"" + StreamText(cut) + "\"}";
}

std::string FiguresLine(const SoakFigures& f, double seconds) {
  auto figure = [&](const char* name, std::int64_t value) {
    std::string text = std::string(name) + " " + std::to_string(value);
    // 1234 keys in 20 seconds read "keys 1234 (61.7/s)"; the test also keeps the division from a
    // zero time.
    if (seconds > 0) {
      char rate[32];
      std::snprintf(rate, sizeof rate, " (%.1f/s)", static_cast<double>(value) / seconds);
      text += rate;
    }
    return text;
  };
  return "soak: " + figure("keys", f.keys) + ", " + figure("faults", f.faults) + ", " +
         figure("kills", f.kills) + ", " + figure("changes", f.changes) + ", " + figure("runs", f.runs) +
         ", cases " + std::to_string(f.cases);
}

void StopOnSignals() {
  signal(SIGINT, RequestStop);
  signal(SIGTERM, RequestStop);
}

bool StopRequested() { return stopRequested != 0; }

void RunLongSoak(double seconds, const SoakMix& mix) {
  StopOnSignals();
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now(), lastLine = start;
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  std::mt19937_64 seeds(std::random_device{}());
  SoakFigures figures;
  int failures = 0;
  while (!StopRequested() && (seconds <= 0 || elapsed() < seconds)) {
    // The shift leaves seeds of 48 bits.
    std::uint64_t seed = seeds() >> 16;
    SoakCase c = DrawCase(seed, mix);
    SoakResult result = RunSoakCase(c);
    figures.Add(result.figures);
    if (result.failed) {
      ++failures;
      std::printf("%s\n", CutDownReport(c, {}).c_str());
    }
    if (Clock::now() - lastLine >= std::chrono::seconds(10)) {
      lastLine = Clock::now();
      std::printf("%s, failures %d, %.0f s\n", FiguresLine(figures, elapsed()).c_str(), failures, elapsed());
      std::fflush(stdout);
    }
  }
  std::printf("%s, failures %d, %.0f s\n", FiguresLine(figures, elapsed()).c_str(), failures, elapsed());
  EXPECT_EQ(failures, 0);
}
