// What the host-call wrappers (host_calls.cpp) ask of the armed faults; nothing
// else calls these. The kept listings (dos_listing_cache.h) read faultsArmed too:
// nothing is kept while a test arms faults.
#pragma once

#include <cstddef>

#include "platform/host/host_call_kinds.h"

namespace host {

// True while anything is armed or counted.
extern bool faultsArmed;

// True while the calls are only counted, by StartCountingUsualCourse: the program
// keeps what it keeps in a normal run.
extern bool usualCourse;

// Counts this use of `call`; returns the errno it must fail with, or 0 to make
// the call. May end the process (InjectKill).
int TripFault(Call call);

// As TripFault for a call that writes `count` bytes of data (Write, CopyRange),
// and may lower `count` to what the armed faults let through.
int TripData(Call call, std::size_t& count);

}  // namespace host
