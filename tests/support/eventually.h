// Waiting for what a test expects to see: a condition looked at again and again,
// sleeping between the looks, until it holds. The deadline is one for every test
// and far beyond what any loaded machine takes, so a test fails because what it
// waited for never came, never because the machine was slow.
#pragma once

#include <chrono>
#include <functional>

// A mount, an ssh server or a FUSE daemon may take a good part of it on a loaded
// machine; a screen or a file, a fraction.
inline constexpr std::chrono::seconds EventuallyDeadline{60};

// True as soon as `holds()` is; false when it still does not hold at the
// deadline. Once the running test has failed fatally, later waits look only once:
// a broken journey then ends at its first failure instead of waiting out every
// step after it.
bool Eventually(const std::function<bool()>& holds);
