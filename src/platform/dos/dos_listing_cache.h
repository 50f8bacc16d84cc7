// The listings kept between calls of the MS-DOS services.
//
// Every service resolves its path through listings, and a listing (reading the
// names, sorting them, giving aliases) costs far more than a stat. A listing is
// kept by the device and inode of its directory from the directory's second
// listing on (a walk over a tree lists each directory once: nothing of it is
// kept), in one of two ways:
//
// Watched (the usual case): the directory has an inotify watch, put on before its
// names were read. Each service call first reads the queued events: an event that
// the program's own last changes explain is passed over (those changes edited the
// listing in place already, dos_listing_edits.h); any other event on the
// directory - a name made, removed or moved by another program, a change of the
// directory itself - drops its listing, and so does an overflow of the queue
// (every watched listing then). So a change by anyone else is seen at the next
// call, whatever the clocks say.
//
// Unwatched (no watch could be had: the host's limit): given again only when
//  - a stat of the directory now shows the same modification and change times,
//    size, link count, mode and owner;
//  - the listing was read well after the directory's last modification, so that
//    a later change cannot carry the same timestamp (file systems keep times in
//    steps of up to 2 s, and the kernel's clock for them is coarse);
//  - the program itself changed nothing on disk since (host::DiskChanges).
//
// Listings of remote and FUSE directories are not kept (dos_remote_drives.h):
// their changes made elsewhere are never reported here, and their times come from
// a server's clock. They are held for the user's step alone (dos_step_listings.h).
// While a test has host faults armed nothing is kept, so that every listing makes
// the host calls the test means to fail.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "platform/dos/dos_file_stamp.h"
#include "platform/dos/dos_listed_directory.h"

namespace dos {

// How long after its directory's last change an unwatched listing must have been
// read to be trusted later.
inline constexpr std::int64_t TrustMarginNanoseconds = SettleNanoseconds;

// Directories (and so watches) and entries kept at most; the least recently used
// go first.
inline constexpr std::size_t KeptDirectoriesMax = 64;
inline constexpr std::size_t KeptEntriesMax = 200'000;

// An unwatched listing read at `readAt` (host wall clock, taken before the
// directory was read) of a directory whose status is `directory` can be trusted later.
bool CanTrustListing(const struct stat& directory, std::int64_t readAt);

// What ListDirectory learns of the kept listings before it reads a directory.
struct KeptLook {
  std::shared_ptr<const ListedDirectory> contents;  // the kept listing to give, or null
  bool statusKnown = false;                         // `st` of the look holds the status
};

// Reads the queued events, then looks for the kept listing of `hostDirectory`,
// filling `st` with the directory's status when it takes it.
KeptLook LookForKeptListing(const std::string& hostDirectory, struct stat& st);
// The same for a directory whose status `st` the caller has just taken.
KeptLook LookForKeptListingOf(const struct stat& st);

// Where a listing about to be read will be kept: its watch, or the time of the read.
struct KeptPlace {
  bool keep = false;
  bool remote = false;  // a remote or FUSE directory: held for the step instead
  int wd = -1;
  std::int64_t readAt = 0;
};

// Called with the directory open as `fd` (status `st`), before its names are read:
// puts the watch on (or takes the time, for an unwatched one).
KeptPlace PrepareToKeep(const std::string& hostDirectory, int fd, const struct stat& st,
                        const KeptLook& look);

// Keeps `contents`, read from the directory whose status was `st` when opened.
void KeepListing(const KeptPlace& place, const struct stat& st,
                 std::shared_ptr<ListedDirectory> contents);

// Reads the queued events and drops the listings they do not leave valid.
void ReconcileKeptListings();

// The same, once in each call of a service (ActivityMarks): the first look at a
// kept listing in a call reads the events, the others of that call need not.
void ReadChangesOncePerCall();

// The kept, watched listing of the directory `id` that the program may edit for
// its own change, or null: a copy first when it is also held elsewhere (by a
// search under way), so nothing already given out changes. `expected`
// is the change's inotify event in it (IN_ bits) for the name `name`: the next
// reconciliation passes over exactly that event.
ListedDirectory* EditableListing(DirectoryId id, std::uint32_t expected, std::string_view name);

// The kept listing of directory `id` when it is watched, or null; no host call
// (the caller knows the directory is still where it looked).
std::shared_ptr<const ListedDirectory> KeptWatchedListing(DirectoryId id);

// Drops the listing of directory `id`, if kept.
void DropKeptListing(DirectoryId id);

// Counts the listings of `id` (each drop, each new listing): a resolution that
// went through it holds while this stays the same, and the program's own edits
// tell the resolutions what they take away (ForgetResolvedThrough). 0 when it is
// not kept and watched.
std::uint64_t KeptGeneration(DirectoryId id);

// Whether listings are kept at all now.
bool KeepsListings();

// Tests: turns keeping on or off (on after ResetListingCache), and counts the
// listings given from what was kept.
void SetKeepingListings(bool on);
std::uint64_t KeptListingHits();

// Forgets every kept listing and its watch (and turns keeping on again).
void ResetListingCache();

}  // namespace dos
