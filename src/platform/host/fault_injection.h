// Test-only failures of the host calls that change or read the disk.
//
// Every host call of the MS-DOS services (and of anything else that writes the
// user's files) goes through the wrappers of host_calls.h. A test arms a fault
// here and the wrapper then fails as the host itself would: -1 (or a null
// pointer) with errno set, the call not made. Uses are counted per kind of call
// from the moment something is armed, so a test can first count what an
// operation does (StartCounting, CallCount) and then fail each step in turn.
//
// Nothing is armed in a normal run: the wrappers then cost one branch.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/host/host_call_kinds.h"

namespace host {

// The `nth` use of `call` from now on (1 = the next one) fails with `err`.
void InjectFault(Call call, int nth, int err);

// The `nth` use of `call` from now on ends the process with SIGKILL before the
// call acts, as a power cut or `kill -9` there would (for a forked child).
void InjectKill(Call call, int nth);

// Writes (and the host's own copies, CopyRange) from now on succeed for `bytes`
// bytes in all; the one that crosses the limit writes only what fits and returns
// that short count, and every later one fails with `err`, as a file system that
// fills up does.
void InjectNoSpaceAfter(std::int64_t bytes, int err = ENOSPC);

// The `nth` write from now on writes at most `bytes` bytes and returns that count.
void InjectShortWrite(int nth, std::size_t bytes);

// Runs `action` just before the `nth` use of `call` from now on, then makes the
// call: for a test that changes the disk at an exact step, as another program
// could do between two calls.
void InjectAction(Call call, int nth, std::function<void()> action);

// Counts the uses of every kind of call from now on, without failing any. Nothing
// is kept between the services' calls meanwhile (dos_listing_cache.h), so every
// step the count finds is one a fault can then be armed at.
void StartCounting();

// Counts as StartCounting does, but leaves the program its usual course: listings
// stay kept and watched, so the count is what a user's run makes. Arming a fault
// afterwards ends that course.
void StartCountingUsualCourse();

// The uses of `call` counted since something was armed (0 when nothing is).
std::int64_t CallCount(Call call);

// Disarms every fault and stops counting.
void ClearFaults();

}  // namespace host
