#include "platform/dos/dos_listing_cache.h"

#include <sys/inotify.h>
#include <limits.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos/dos_drive_table.h"
#include "platform/dos/dos_hidden_names.h"
#include "platform/dos/dos_listing_watch.h"
#include "platform/dos/dos_remote_drives.h"
#include "platform/dos/dos_step_listings.h"
#include "platform/host/fault_trips.h"
#include "platform/host/host_calls.h"
#include "platform/pc/activity.h"

namespace dos {

namespace {

struct KeptDirectory {
  DirectoryId id;
  int wd;                                     // its watch; -1 for an unwatched listing
  struct stat status;                         // unwatched: its status when opened for the listing
  std::shared_ptr<ListedDirectory> contents;  // null once dropped (a watch stays for the next listing)
  std::uint64_t generation;
  std::uint64_t lastUse;
};

// An event the program's own change causes, to be passed over once.
struct ExpectedEvent {
  int wd;
  std::uint32_t kind;  // IN_CREATE, IN_DELETE, IN_MOVED_FROM or IN_MOVED_TO
  std::string name;
};

constexpr std::uint32_t NameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

std::vector<KeptDirectory> Kept;
std::vector<ExpectedEvent> Expected;
std::vector<WatchEvent> Events;
unsigned long long ReconciledAt = ~0ull;  // ActivityMarks at the last reading of the events
std::uint64_t UseClock = 0;
std::uint64_t Generations = 0;
std::uint64_t ChangesSeen = 0;  // host::DiskChanges when unwatched listings were last checked
std::uint64_t Hits = 0;
bool Keeping = true;

// The directories listed lately and not kept: a directory is kept from its second
// listing on, so that a walk over a whole tree, which lists each directory once,
// puts no watch on any of them.
constexpr std::size_t ListedOnceMax = 32;
std::vector<DirectoryId> ListedOnce;

// True when `id` was listed lately; notes it otherwise.
bool ListedBefore(const DirectoryId& id) {
  for (const DirectoryId& seen : ListedOnce) {
    if (seen.device == id.device && seen.inode == id.inode) return true;
  }
  if (ListedOnce.size() >= ListedOnceMax) ListedOnce.erase(ListedOnce.begin());
  ListedOnce.push_back(id);
  return false;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameStatus(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && SameTime(a.st_mtim, b.st_mtim) &&
         SameTime(a.st_ctim, b.st_ctim) && a.st_size == b.st_size && a.st_nlink == b.st_nlink &&
         a.st_mode == b.st_mode && a.st_uid == b.st_uid && a.st_gid == b.st_gid;
}

bool SameId(const DirectoryId& a, const DirectoryId& b) { return a.device == b.device && a.inode == b.inode; }

DirectoryId IdOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::int64_t WallClockNow() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

KeptDirectory* ById(const DirectoryId& id) {
  for (KeptDirectory& kept : Kept) {
    if (SameId(kept.id, id)) return &kept;
  }
  return nullptr;
}

KeptDirectory* ByWatch(int wd) {
  for (KeptDirectory& kept : Kept) {
    if (kept.wd == wd) return &kept;
  }
  return nullptr;
}

std::size_t KeptEntries() {
  std::size_t entries = 0;
  for (const KeptDirectory& kept : Kept) entries += kept.contents ? EntryCount(*kept.contents) : 0;
  return entries;
}

void DropContents(KeptDirectory& kept) {
  kept.contents.reset();
  kept.generation = ++Generations;
}

void Remove(std::size_t at) {
  DropContents(Kept[at]);
  RemoveDirectoryWatch(Kept[at].wd);
  Kept.erase(Kept.begin() + static_cast<std::ptrdiff_t>(at));
}

void Forget() {
  ListedOnce.clear();
  while (!Kept.empty()) Remove(Kept.size() - 1);
  Expected.clear();
}

// Unwatched listings go once the program has changed the disk itself.
void DropUnwatchedAfterChanges() {
  std::uint64_t changes = host::DiskChanges();
  if (changes == ChangesSeen) return;
  ChangesSeen = changes;
  for (KeptDirectory& kept : Kept) {
    if (kept.wd < 0) DropContents(kept);
  }
}

bool TakeExpected(int wd, std::uint32_t mask, std::string_view name) {
  for (std::size_t i = 0; i < Expected.size(); ++i) {
    if (Expected[i].wd == wd && (Expected[i].kind & mask) != 0 && Expected[i].name == name) {
      Expected.erase(Expected.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

void HandleEvent(const WatchEvent& event) {
  if ((event.mask & IN_Q_OVERFLOW) != 0) {
    for (KeptDirectory& kept : Kept) {
      if (kept.wd >= 0) DropContents(kept);
    }
    return;
  }
  KeptDirectory* kept = ByWatch(event.wd);
  if (kept == nullptr) return;  // a watch given up already
  if ((event.mask & IN_IGNORED) != 0) {
    kept->wd = -1;  // the host ended the watch: the directory went
    Remove(static_cast<std::size_t>(kept - Kept.data()));
    return;
  }
  if ((event.mask & NameEvents) != 0) {
    // The copy's own hidden names come and go within the call that writes them.
    if (IsOwnHiddenName(event.name)) return;
    if (!TakeExpected(event.wd, event.mask & NameEvents, event.name)) DropContents(*kept);
    return;
  }
  // The status of an entry inside is not part of a listing; the directory's own is
  // (it may no longer be readable), and so is its going or moving.
  if ((event.mask & IN_ATTRIB) != 0 && !event.name.empty()) return;
  DropContents(*kept);
}

// A mount point that came or went at, above or below a drive's folder may change
// where a path leads without any event; mounts elsewhere on the machine do not.
bool MountsChangedOnDrives() {
  std::vector<std::string> changed = ChangedMountPoints();
  if (changed.empty()) return false;
  for (int i = 0; i < 26; ++i) {
    const DriveRecord* drive = DriveAt(i);
    if (drive == nullptr) continue;
    char resolved[PATH_MAX];
    std::string root = host::RealPath(drive->root.c_str(), resolved) != nullptr ? resolved : drive->root;
    for (const std::string& point : changed) {
      if (IsAtOrBelow(point, root) || IsAtOrBelow(root, point) || IsAtOrBelow(point, drive->root)) return true;
    }
  }
  return false;
}

void LeastRecentlyUsedOut() {
  std::size_t oldest = 0;
  for (std::size_t i = 1; i < Kept.size(); ++i) {
    if (Kept[i].lastUse < Kept[oldest].lastUse) oldest = i;
  }
  Remove(oldest);
}

}  // namespace

bool CanTrustListing(const struct stat& directory, std::int64_t readAt) {
  // Only a change of the names matters for trust, and each moves the modification
  // time; the change time (a new mode, say) is compared for equality alone.
  return readAt - Nanoseconds(directory.st_mtim) > TrustMarginNanoseconds;
}

bool KeepsListings() { return Keeping && (!host::faultsArmed || host::usualCourse); }

void ReconcileKeptListings() {
  ReconciledAt = ActivityMarks();
  if (Kept.empty()) return;
  bool watched = false;
  for (const KeptDirectory& kept : Kept) watched = watched || kept.wd >= 0;
  bool mountsChanged = false;
  if (watched && ReadQueuedEvents(Events, mountsChanged)) {
    for (const WatchEvent& event : Events) HandleEvent(event);
    if (mountsChanged && MountsChangedOnDrives()) HandleEvent(WatchEvent{-1, IN_Q_OVERFLOW, {}});
  }
  // The program's own changes are queued during their calls: an expected event
  // that is not there means the listing cannot be vouched for.
  for (const ExpectedEvent& expected : Expected) {
    if (KeptDirectory* kept = ByWatch(expected.wd)) DropContents(*kept);
  }
  Expected.clear();
  DropUnwatchedAfterChanges();
}

void ReadChangesOncePerCall() {
  if (ReconciledAt != ActivityMarks()) ReconcileKeptListings();
}

KeptLook LookForKeptListing(const std::string& hostDirectory, struct stat& st) {
  if (!KeepsListings()) return KeptLook{};
  ReadChangesOncePerCall();
  if (host::Stat(hostDirectory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return KeptLook{};
  return LookForKeptListingOf(st);
}

KeptLook LookForKeptListingOf(const struct stat& st) {
  KeptLook look;
  if (!KeepsListings()) return look;
  ReadChangesOncePerCall();
  look.statusKnown = true;
  KeptDirectory* kept = ById(IdOf(st));
  if (kept == nullptr || !kept->contents) return look;
  if (kept->wd < 0 && !SameStatus(kept->status, st)) {
    DropContents(*kept);
    return look;
  }
  kept->lastUse = ++UseClock;
  ++Hits;
  look.contents = kept->contents;
  return look;
}

KeptPlace PrepareToKeep(const std::string& hostDirectory, int fd, const struct stat& st,
                        const KeptLook& look) {
  (void)hostDirectory;
  (void)look;
  KeptPlace place;
  if (!KeepsListings()) return place;
  KeptDirectory* kept = ById(IdOf(st));
  if (kept == nullptr && !ListedBefore(IdOf(st))) return place;
  if (kept == nullptr && IsOpenOnRemoteFileSystem(fd)) {
    place.remote = true;
    return place;
  }
  place.keep = true;
  if (kept != nullptr && kept->wd >= 0) {
    place.wd = kept->wd;
  } else if (kept == nullptr || kept->wd < 0) {
    place.wd = AddDirectoryWatch(fd);
  }
  if (place.wd >= 0) {
    // What is queued now happened before the names are read, which show it; what
    // comes after the read began drops the listing.
    ReconcileKeptListings();
  } else {
    place.readAt = WallClockNow();
  }
  return place;
}

void KeepListing(const KeptPlace& place, const struct stat& st, std::shared_ptr<ListedDirectory> contents) {
  if (!place.keep || !KeepsListings()) {
    // A watch put on for a listing that is not kept after all has nothing to guard.
    if (place.wd >= 0 && ByWatch(place.wd) == nullptr) RemoveDirectoryWatch(place.wd);
    return;
  }
  std::size_t size = EntryCount(*contents);
  bool trusted = place.wd >= 0 || CanTrustListing(st, place.readAt);
  KeptDirectory* kept = ById(IdOf(st));
  if (!trusted || size > KeptEntriesMax) {
    if (kept != nullptr) DropContents(*kept);
    else if (place.wd >= 0 && ByWatch(place.wd) == nullptr) RemoveDirectoryWatch(place.wd);
    return;
  }
  if (kept == nullptr) {
    while (!Kept.empty() && Kept.size() >= KeptDirectoriesMax) LeastRecentlyUsedOut();
    Kept.push_back(KeptDirectory{IdOf(st), place.wd, st, nullptr, 0, 0});
    kept = &Kept.back();
  }
  DropContents(*kept);
  kept->wd = place.wd;
  kept->status = st;
  std::size_t entries = KeptEntries();
  while (entries + size > KeptEntriesMax) {
    std::size_t oldest = Kept.size();
    for (std::size_t i = 0; i < Kept.size(); ++i) {
      if (&Kept[i] != kept && Kept[i].contents && (oldest == Kept.size() || Kept[i].lastUse < Kept[oldest].lastUse)) oldest = i;
    }
    if (oldest == Kept.size()) break;
    entries -= EntryCount(*Kept[oldest].contents);
    DropContents(Kept[oldest]);
  }
  kept->contents = std::move(contents);
  kept->generation = ++Generations;
  kept->lastUse = ++UseClock;
  if (kept->wd < 0) ChangesSeen = host::DiskChanges();
}

ListedDirectory* EditableListing(DirectoryId id, std::uint32_t expected, std::string_view name) {
  KeptDirectory* kept = ById(id);
  if (kept == nullptr) return KeepsListings() ? EditableStepListing(id, name) : nullptr;
  if (kept->wd < 0 || !kept->contents || !KeepsListings()) return nullptr;
  if (kept->contents.use_count() > 1) {
    kept->contents = std::make_shared<ListedDirectory>(*kept->contents);
  }
  Expected.push_back({kept->wd, expected, std::string(name)});
  return kept->contents.get();
}

std::shared_ptr<const ListedDirectory> KeptWatchedListing(DirectoryId id) {
  KeptDirectory* kept = ById(id);
  if (kept == nullptr || kept->wd < 0 || !kept->contents || !KeepsListings()) return nullptr;
  kept->lastUse = ++UseClock;
  ++Hits;
  return kept->contents;
}

void DropKeptListing(DirectoryId id) {
  DropStepListing(id);
  if (KeptDirectory* kept = ById(id)) DropContents(*kept);
}

std::uint64_t KeptGeneration(DirectoryId id) {
  KeptDirectory* kept = ById(id);
  if (kept == nullptr || kept->wd < 0 || !kept->contents) return 0;
  return kept->generation;
}

void SetKeepingListings(bool on) {
  Keeping = on;
  if (!on) Forget();
  ForgetStepListings();
}

std::uint64_t KeptListingHits() { return Hits; }

void ResetListingCache() {
  Forget();
  ForgetStepListings();
  Kept.shrink_to_fit();
  CloseWatches();
  ChangesSeen = host::DiskChanges();
  Hits = 0;
  Keeping = true;
}

}  // namespace dos
