// The searches of find first and find next.
//
// Find first takes a snapshot of the matching entries; find next hands them out.
// The snapshots live in a bounded table of slots, the least recently used one
// reused first; SearchRec::search names a slot and the generation of its search,
// so a record whose search is over or was pushed out gets "no more files".
#pragma once

#include <cstddef>

namespace dos {

// How many searches can be under way at once.
inline constexpr std::size_t SearchSlotCount = 128;

// Tests: ends every search.
void ResetSearches();

}  // namespace dos
