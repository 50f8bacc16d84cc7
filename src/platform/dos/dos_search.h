// The searches of find first and find next.
//
// Find first takes the names of the matching entries from the directory's listing;
// their status and attributes are read a batch at a time as find next comes to
// them, so a search given up early (a full file table) does not read the whole
// folder. An entry gone by then is left out. A search holds its directory open
// from find first to its end, checked to be the directory listed, and looks at
// every batch, and acts on what it found, relative to that descriptor: a directory
// renamed meanwhile, and a symbolic link put in its place, never turn a search (or
// the walk over a tree that goes by it) to another folder. The searches live in a bounded table of slots, the least recently used one
// reused first; SearchRec::search names a slot and the generation of its search,
// so a record whose search is over or was pushed out gets "no more files".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "platform/dos/dos.h"
#include "platform/dos/dos_listing.h"

namespace dos {

// The host entry behind one match of a search: its name in the directory searched,
// and its identity as the search saw it (of what it points to, for a link). A file
// removed and another made under its name may get the same inode number, so its
// size and modification time count too (not its change time, which moves when
// another hard link of it goes). Empty for "." and "..", which have no name of
// their own to act on.
struct FoundHost {
  std::string hostName;
  struct stat st {};  // as the search saw it
  bool isLink = false;
};

// True when two identities name the same entry.
bool IsSameEntry(const FoundHost& a, const FoundHost& b);

// The entry a search gave last through `rec`, for the services that act on it.
struct FoundEntry {
  int drive = 0;          // 0 = A:
  int parentFd = -1;      // the directory searched, held open by the search
  std::string dosPath;    // its DOS path without the drive: "A\B\NAME"
  std::string hostPath;        // its host path
  std::string parentHostPath;  // the host path of the directory searched
  struct stat parentStatus {}; // the status of that directory, when its search had it
  bool parentStatusKnown = false;
  Listing parentListing;       // the listing of that directory the search went by
  FoundHost host;
};

// False when the search is over or gone, or the entry is "." or "..".
bool LastFound(const SearchRec& rec, FoundEntry& found);

// Opens the directory `found` by its name in the directory its search holds, never
// through a symbolic link, and checks that it is the very directory the search saw
// (device and inode), as `rm -rf` enters a directory. The descriptor, or -1 with
// `error`: 3 when something else took the name, else the host's refusal.
// `status`, when given, gets the status of the directory entered.
int EnterFoundDirectory(const FoundEntry& found, Error& error, struct stat* status = nullptr);

// How many searches can be under way at once.
inline constexpr std::size_t SearchSlotCount = 128;

// Tests: ends every search, giving back the directories they hold.
void ResetSearches();

}  // namespace dos
