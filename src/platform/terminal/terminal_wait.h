// The terminal's waits for input: poll() on the input and the wake-up pipe, timed
// by the one monotonic clock. Under the test clock (monotonic_clock.h) a wait
// looks once and, when nothing is ready, moves the clock by its time instead of
// sleeping it. The waits are counted, so that a test can tell that nothing spins.
#pragma once

#include <poll.h>

#include <cstdint>

// As poll(fds, count, timeoutMs).
int WaitForEvents(pollfd* fds, nfds_t count, int timeoutMs);

// The calls of WaitForEvents so far.
std::int64_t TerminalWaits();
