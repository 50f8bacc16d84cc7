#include "support/eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

bool Eventually(const std::function<bool()>& holds) {
  using namespace std::chrono;
  if (holds()) return true;
  if (::testing::Test::HasFatalFailure()) return false;
  // Short pauses first, as most waits end within a few milliseconds; longer ones
  // later, as each look may start a process (a capture of the tmux pane).
  auto pause = milliseconds(2);
  auto deadline = steady_clock::now() + EventuallyDeadline;
  while (steady_clock::now() < deadline) {
    std::this_thread::sleep_for(pause);
    if (holds()) return true;
    pause = std::min(pause * 2, milliseconds(50));
  }
  return false;
}
