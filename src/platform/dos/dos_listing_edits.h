// The program's own changes to directories, told to their kept listings and to
// the naming right after the host made them.
//
// A kept listing is edited in place (dos_listing_cache.h expects the change's
// event then), and the naming remembers and forgets as a listing made just after
// the change would (dos_names.h): so the next call finds the same names as if it
// listed the directory again, without reading it. Where a change moves other
// entries' names too, the directory's listing is dropped instead. The naming is
// told whether listings are kept or not, so that both give the same names.
//
// `seen` is the listing the service resolved the directory through, as it stood
// before the change; the calls let go of it, so that the kept listing need not be
// copied for the edit.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos/dos_listing.h"

namespace dos {

// The entry `hostName` of `seen` was removed.
void NoteEntryErased(Listing& seen, std::string_view hostName);

// The entry `hostName` (a DT_ type) was made in the directory of `seen`.
void NoteEntryMade(Listing& seen, std::string_view hostName, std::uint8_t type);

// The file `hostName` was placed in the directory of `seen` (dos_placement.h):
// linked or renamed there as a new entry, or over the entry of that name when
// `replaced` (whose name then stays).
void NoteEntryPlaced(Listing& seen, std::string_view hostName, bool replaced);

// The entry `fromName` of `from` was renamed to `toName` in the directory of `to`
// (the same directory or another), taking the place of an entry of that name
// when `replaced`: that one's name stays as it was.
void NoteEntryMoved(Listing& from, std::string_view fromName, Listing& to, std::string_view toName,
                    bool replaced);

}  // namespace dos
