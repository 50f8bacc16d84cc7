// What a test needs of the machine it runs on (tmux, root for a mount, a second
// file system, extended attributes, a built program). Where the need is not met
// the test cannot prove anything: on a developer's machine it is skipped with the
// reason, but under CI (CI=true) it fails, so that a green run there means every
// test ran.
#pragma once

#include <gtest/gtest.h>

// kSkip on a developer's machine, kFatalFailure under CI.
::testing::TestPartResult::Type UnmetNeedResult();

// Ends the test (or the SetUp it is written in) when `condition` is false, as
// GTEST_SKIP does, with what follows as the reason:
//   TEST_NEEDS(tmpfs.Mounted()) << "a tmpfs of its own (mounting needs root)";
// Like GTEST_SKIP it returns from the function it is written in, so it belongs
// in the test body or in SetUp, not in a helper that returns a value.
#define TEST_NEEDS(condition)                                                 \
  switch (0)                                                                  \
  case 0:                                                                     \
  default:                                                                    \
    if (condition) {                                                          \
    } else                                                                    \
      return GTEST_MESSAGE_("This machine lacks what the test needs: " #condition, \
                            UnmetNeedResult())
