#include "platform/dos/dos_listing_cache.h"

#include <time.h>

#include <algorithm>
#include <vector>

#include "platform/host/fault_trips.h"
#include "platform/host/host_calls.h"

namespace dos {

namespace {

struct KeptDirectory {
  struct stat status;  // the directory's status just before its names were read
  std::shared_ptr<const ListedDirectory> contents;
  std::uint64_t lastUse;
};

std::vector<KeptDirectory> Kept;
std::size_t KeptEntries = 0;
std::uint64_t UseClock = 0;
std::uint64_t ChangesSeen = 0;  // host::DiskChanges when Kept was last checked
std::uint64_t Hits = 0;
bool Keeping = true;

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameStatus(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && SameTime(a.st_mtim, b.st_mtim) &&
         SameTime(a.st_ctim, b.st_ctim) && a.st_size == b.st_size && a.st_nlink == b.st_nlink &&
         a.st_mode == b.st_mode && a.st_uid == b.st_uid && a.st_gid == b.st_gid;
}

void Forget() {
  Kept.clear();
  KeptEntries = 0;
}

// Drops everything once the program has changed the disk itself.
void DropAfterChanges() {
  std::uint64_t changes = host::DiskChanges();
  if (changes != ChangesSeen) {
    Forget();
    ChangesSeen = changes;
  }
}

void Remove(std::size_t at) {
  KeptEntries -= Kept[at].contents->entries.size();
  Kept.erase(Kept.begin() + static_cast<std::ptrdiff_t>(at));
}

std::size_t LeastRecentlyUsed() {
  std::size_t oldest = 0;
  for (std::size_t i = 1; i < Kept.size(); ++i) {
    if (Kept[i].lastUse < Kept[oldest].lastUse) oldest = i;
  }
  return oldest;
}

}  // namespace

bool CanTrustListing(const struct stat& directory, std::int64_t readAt) {
  // Only a change of the names matters for trust, and each moves the modification
  // time; the change time (a new mode, say) is compared for equality alone.
  return readAt - Nanoseconds(directory.st_mtim) > TrustMarginNanoseconds;
}

bool KeepsListings() { return Keeping && !host::faultsArmed; }

std::shared_ptr<const ListedDirectory> KeptListing(const struct stat& directory) {
  if (!KeepsListings()) return nullptr;
  DropAfterChanges();
  for (std::size_t i = 0; i < Kept.size(); ++i) {
    KeptDirectory& kept = Kept[i];
    if (kept.status.st_dev != directory.st_dev || kept.status.st_ino != directory.st_ino) continue;
    if (!SameStatus(kept.status, directory)) {
      Remove(i);
      return nullptr;
    }
    kept.lastUse = ++UseClock;
    ++Hits;
    return kept.contents;
  }
  return nullptr;
}

void KeepListing(const struct stat& directory, std::int64_t readAt,
                 std::shared_ptr<const ListedDirectory> contents) {
  if (!KeepsListings()) return;
  DropAfterChanges();
  if (!CanTrustListing(directory, readAt)) return;
  std::size_t size = contents->entries.size();
  if (size > KeptEntriesMax) return;
  for (std::size_t i = 0; i < Kept.size(); ++i) {
    if (Kept[i].status.st_dev == directory.st_dev && Kept[i].status.st_ino == directory.st_ino) {
      Remove(i);
      break;
    }
  }
  while (!Kept.empty() && (Kept.size() >= KeptDirectoriesMax || KeptEntries + size > KeptEntriesMax)) {
    Remove(LeastRecentlyUsed());
  }
  Kept.push_back({directory, std::move(contents), ++UseClock});
  KeptEntries += size;
}

void SetKeepingListings(bool on) {
  Keeping = on;
  if (!on) Forget();
}

std::uint64_t KeptListingHits() { return Hits; }

void ResetListingCache() {
  Forget();
  Kept.shrink_to_fit();
  ChangesSeen = host::DiskChanges();
  Hits = 0;
  Keeping = true;
}

}  // namespace dos
