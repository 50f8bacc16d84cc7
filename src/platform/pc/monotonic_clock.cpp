/*
 * Both units come from MonotonicNanoseconds, which reads testClockMs while it is not negative and
 * CLOCK_MONOTONIC otherwise, so they switch clocks together.
 */
#include "platform/pc/monotonic_clock.h"

#include <time.h>

namespace {

// The test clock, in milliseconds; negative while the machine's clock is used.
std::int64_t testClockMs = -1;

}  // namespace

std::int64_t MonotonicNanoseconds() {
  if (testClockMs >= 0) return testClockMs * 1'000'000;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t MonotonicMs() { return MonotonicNanoseconds() / 1'000'000; }

// A negative start becomes 0, because a negative value would select the machine's clock.
void UseTestClock(std::int64_t ms) { testClockMs = ms < 0 ? 0 : ms; }

void AdvanceTestClock(std::int64_t ms) {
  if (testClockMs >= 0 && ms > 0) testClockMs += ms;
}

void UseRealClock() { testClockMs = -1; }

bool TestClockInUse() { return testClockMs >= 0; }
