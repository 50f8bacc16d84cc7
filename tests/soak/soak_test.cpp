// The soak of the whole program on the headless console: for each seed a fixture
// on small drives and a stream of keys, faults, kills and changes by another
// program, after every run the oracle; and the long soak of `make soak`.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/requirement.h"
#include "support/soak_report.h"
#include "support/soak_runner.h"
#include "support/soak_stream.h"
#include "support/soak_world.h"

namespace {

// The fixed seeds in four slices, which ctest runs side by side.
class SoakSlice : public ::testing::TestWithParam<int> {};

TEST_P(SoakSlice, TheFixedSeedsLoseNothing) {
  {
    SoakWorld probe(0);
    TEST_NEEDS(probe.OnTmpfs()) << "drives on tmpfs mounts of their own (mounting needs root)";
  }
  SoakFigures figures;
  std::vector<std::uint64_t> seeds = CiSeeds();
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < seeds.size(); i += 4) {
    SoakCase c = DrawCase(seeds[i]);
    SoakResult result = RunSoakCase(c);
    figures.Add(result.figures);
    if (result.failed) ADD_FAILURE() << CutDownReport(c, {});
  }
  std::printf("%s\n", FiguresLine(figures, 0).c_str());
  EXPECT_GT(figures.keys, 0);
}

INSTANTIATE_TEST_SUITE_P(Soak, SoakSlice, ::testing::Range(0, 4));

// `make soak`: seeds from a random start until SOAK_SECONDS have passed, or until
// stopped; the figures every ten seconds and at the end.
TEST(Soak, DISABLED_UntilStopped) {
  const char* seconds = std::getenv("SOAK_SECONDS");
  double limit = seconds != nullptr && *seconds != '\0' ? std::atof(seconds) : 0;
  RunLongSoak(limit, SoakMix{});
}

// Replays one case for a closer look: KX_SOAK_SEED, and KX_SOAK_STREAM when only a
// stream of it is wanted (KX_SOAK_VERBOSE=1 shows each run's end).
TEST(Soak, DISABLED_Replay) {
  const char* seed = std::getenv("KX_SOAK_SEED");
  const char* stream = std::getenv("KX_SOAK_STREAM");
  ASSERT_NE(seed, nullptr) << "KX_SOAK_SEED names the case";
  SoakCase c = DrawCase(std::strtoull(seed, nullptr, 10));
  std::string error;
  if (stream != nullptr) {
    ASSERT_TRUE(ParseStream(stream, c, error)) << error;
  }
  std::printf("%s\n", StreamText(c).c_str());
  SoakOptions options;
  options.plantedFault = std::getenv("KX_SOAK_PLANTED") != nullptr;
  SoakResult result = RunSoakCase(c, options);
  std::printf("%s\n%s\n", FiguresLine(result.figures, 0).c_str(), result.failure.c_str());
}

}  // namespace
