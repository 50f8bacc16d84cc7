// One host directory as MS-DOS sees it: its entries with their DOS names.
//
// Listings are kept (dos_listing_cache.h) and given again while the directory is
// known to be unchanged, edited in place for the program's own changes;
// otherwise the directory is listed again. Either way the aliases stay put,
// through the memory of dos_names.h, and a kept listing gives exactly the names
// a fresh one would.
// The listing itself is compact (dos_listed_directory.h).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_error_codes.h"
#include "platform/dos/dos_listed_directory.h"
#include "platform/dos/dos_names.h"

namespace dos {

struct Listing {
  DirectoryId id{};                                 // device and inode of the directory
  std::shared_ptr<const ListedDirectory> contents;  // null before the first listing
  std::size_t Count() const { return contents ? EntryCount(*contents) : 0; }
};

// Lists `hostDirectory`. Returns NoError, or the MS-DOS code of the failure as for a
// directory of a path (3 missing or not a directory, 5 unreadable, ...).
Error ListDirectory(const std::string& hostDirectory, Listing& listing);

// Lists the directory `hostDirectory` that the caller holds open as `fd`, freshly
// opened and of status `st`, through that descriptor (which stays open, read to
// its end): no second open by the path, and the names are those of the very
// directory held. Errors as ListDirectory's.
Error ListHeldDirectory(const std::string& hostDirectory, int fd, const struct stat& st, Listing& listing);

// The entry of `listing` whose DOS name is `dosName` (already upper case), if any.
std::optional<ListedEntry> FindDosName(const Listing& listing, std::string_view dosName);

// The entry whose host name is `hostName`, if any.
std::optional<ListedEntry> FindHostName(const Listing& listing, std::string_view hostName);

// `directory` + "/" + `name`, without doubling the slash of the host root.
std::string JoinHostPath(const std::string& directory, std::string_view name);

}  // namespace dos
