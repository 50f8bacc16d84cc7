// The listings kept between calls of the MS-DOS services.
//
// Every service resolves its path directory by directory, and a listing (reading
// the names, sorting them, giving aliases) costs far more than a stat. A listing
// is kept by the device and inode of its directory with the directory's status at
// the time it was read, and given again only when
//  - a stat of the directory now shows the same modification and change times,
//    size, link count, mode and owner;
//  - the listing was read well after the directory's last modification, so that
//    a later change cannot carry the same timestamp (file systems keep times in
//    steps of up to 2 s, and the kernel's clock for them is coarse);
//  - the program itself changed nothing on disk since (host::DiskChanges).
// Listings of remote and FUSE directories are not kept (dos_remote_drives.h).
// While a test has host faults armed nothing is kept, so that every listing makes
// the host calls the test means to fail.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <memory>

#include "platform/dos/dos_file_stamp.h"
#include "platform/dos/dos_listed_directory.h"

namespace dos {

// How long after its directory's last change a listing must have been read to be
// trusted later.
inline constexpr std::int64_t TrustMarginNanoseconds = SettleNanoseconds;

// Directories and entries kept at most; the least recently used go first.
inline constexpr std::size_t KeptDirectoriesMax = 64;
inline constexpr std::size_t KeptEntriesMax = 200'000;

// A listing read at `readAt` (host wall clock, taken before the directory was
// read) of a directory last modified at `modified` can be trusted later.
bool CanTrustListing(const struct stat& directory, std::int64_t readAt);

// The kept listing of the directory whose present status is `directory`, or null.
std::shared_ptr<const ListedDirectory> KeptListing(const struct stat& directory);

// Keeps `contents`, read at `readAt` from the directory whose status was `directory`
// just before its names were read (when it can be trusted later).
void KeepListing(const struct stat& directory, std::int64_t readAt,
                 std::shared_ptr<const ListedDirectory> contents);

// Whether listings are kept at all now.
bool KeepsListings();

// Tests: turns keeping on or off (on after ResetListingCache), and counts the
// listings given from what was kept.
void SetKeepingListings(bool on);
std::uint64_t KeptListingHits();

// Forgets every kept listing (and turns keeping on again).
void ResetListingCache();

}  // namespace dos
