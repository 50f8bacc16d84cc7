// The one monotonic clock of the program: elapsed time for timeouts, rates and
// intervals, never the time of day (console/clock.h). It never goes back, whatever
// the user or a time service does to the wall clock.
#pragma once

#include <cstdint>

// Nanoseconds since an arbitrary start (the machine's boot).
std::int64_t MonotonicNanoseconds();

// The same clock in whole milliseconds.
std::int64_t MonotonicMs();
