#include "platform/pc/monotonic_clock.h"

#include <time.h>

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t MonotonicMs() { return MonotonicNanoseconds() / 1'000'000; }
