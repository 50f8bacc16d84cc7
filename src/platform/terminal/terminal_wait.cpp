/*
 * Counts every wait and passes it to poll(); only a positive timeout under the test clock becomes
 * a look without sleeping.
 */
#include "platform/terminal/terminal_wait.h"

#include "platform/pc/monotonic_clock.h"

namespace {

std::int64_t waits = 0;

}  // namespace

int WaitForEvents(pollfd* fds, nfds_t count, int timeoutMs) {
  ++waits;
  if (!TestClockInUse() || timeoutMs <= 0) return poll(fds, count, timeoutMs);
  int ready = poll(fds, count, 0);
  if (ready == 0) AdvanceTestClock(timeoutMs);
  return ready;
}

std::int64_t TerminalWaits() { return waits; }
