// One host directory as MS-DOS sees it: its entries with their DOS names.
//
// Nothing is cached: every call lists the directory again, so a mapping is never
// stale. The aliases stay put all the same, through the memory of dos_names.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"

namespace dos {

struct ListedEntry {
  std::string hostName;  // the entry's name on the host (never "." or "..", no '/')
  std::string dosName;   // its 8.3 name, unique in the directory
};

struct Listing {
  DirectoryId id;                     // device and inode of the directory
  std::vector<ListedEntry> entries;   // in ascending host name order
};

// Lists `hostDirectory`. Returns 0, or the MS-DOS code of the failure as for a
// directory of a path (3 missing or not a directory, 5 unreadable, ...).
int ListDirectory(const std::string& hostDirectory, Listing& listing);

// The entry of `listing` whose DOS name is `dosName` (already upper case), or nullptr.
const ListedEntry* FindDosName(const Listing& listing, std::string_view dosName);

// The entry whose host name is `hostName`, or nullptr.
const ListedEntry* FindHostName(const Listing& listing, std::string_view hostName);

// `directory` + "/" + `name`, without doubling the slash of the host root.
std::string JoinHostPath(const std::string& directory, std::string_view name);

}  // namespace dos
