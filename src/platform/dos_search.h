// The searches of find first and find next.
//
// Find first takes the names of the matching entries from the directory's listing;
// their status and attributes are read a batch at a time as find next comes to
// them, so a search given up early (a full file table) does not read the whole
// folder. An entry gone by then is left out. The searches live in a bounded table of slots, the least recently used one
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
