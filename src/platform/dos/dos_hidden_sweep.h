// The sweep of the hidden names that copies of ended processes left (dos_hidden_names.h).
#pragma once

#include "platform/dos/dos_listing.h"

namespace dos {

// Removes those names from the directory of `listing`, open as `directoryFd`.
void SweepAbandoned(int directoryFd, const Listing& listing);

}  // namespace dos
