// The one monotonic clock of the program: elapsed time for timeouts, rates and
// intervals, never the time of day (console/clock.h). It never goes back, whatever
// the user or a time service does to the wall clock.
#pragma once

#include <cstdint>

// Nanoseconds since an arbitrary start (the machine's boot).
std::int64_t MonotonicNanoseconds();

// The same clock in whole milliseconds.
std::int64_t MonotonicMs();

// Tests of timeouts: from UseTestClock on, the clock stands at `ms` and moves
// only when AdvanceTestClock moves it (a wait for the terminal that runs out
// moves it by its whole time at once, terminal_wait.h), so that what such a test
// finds depends on the order of what happens, never on how fast the machine is.
// UseRealClock goes back to the machine's clock.
void UseTestClock(std::int64_t ms);
void AdvanceTestClock(std::int64_t ms);
void UseRealClock();
bool TestClockInUse();
