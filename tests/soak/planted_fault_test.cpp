// The soak finds a fault planted in the copy (every copy one byte short, and no
// word of it), within the seeds CI runs, and cuts it down to a short stream that
// fails with the fault and passes without it.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/soak_report.h"
#include "support/soak_runner.h"
#include "support/soak_stream.h"

namespace {

TEST(PlantedFault, IsFoundInTheFixedSeedsAndCutDown) {
  SoakOptions planted;
  planted.plantedFault = true;
  // The first seed whose failure shows again when it is cut down: a case whose
  // run hangs on the host's timing (the space a tmpfs reports) may not.
  SoakCase found, cut;
  std::string failure;
  for (std::uint64_t seed : CiSeeds()) {
    found = DrawCase(seed);
    if (!RunSoakCase(found, planted).failed) continue;
    cut = CutDownCase(found, planted, failure);
    if (!failure.empty()) break;
  }
  ASSERT_FALSE(failure.empty()) << "no seed found the copy that drops a byte";
  std::printf("seed %llu: %s\n  %s\n", static_cast<unsigned long long>(found.seed), failure.c_str(),
              StreamText(cut).c_str());
  EXPECT_EQ(FailureKind(failure), "content") << failure;
  EXPECT_LT(StepCount(cut), StepCount(found));
  EXPECT_LE(StepCount(cut), 12u) << StreamText(cut);
  EXPECT_TRUE(RunSoakCase(cut, planted).failed);
  EXPECT_FALSE(RunSoakCase(cut).failed) << "the stream fails without the planted fault too";
}

}  // namespace
