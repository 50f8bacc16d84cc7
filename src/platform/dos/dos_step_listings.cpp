#include "platform/dos/dos_step_listings.h"

#include <vector>

#include "platform/host/fault_trips.h"
#include "platform/host/host_calls.h"
#include "platform/pc/activity.h"

namespace dos {

namespace {

struct HeldDirectory {
  std::string hostDirectory;
  DirectoryId id;
  std::shared_ptr<ListedDirectory> contents;
  std::uint64_t lastUse;
};

std::vector<HeldDirectory> Held;
std::uint64_t UseClock = 0;
unsigned long long StepHeld = 0;  // KeyTurns when the listings were read
// host::DiskChanges when the held listings were last told of the program's
// changes: a change they were not told of may have made any of them wrong.
std::uint64_t ChangesTold = 0;
int FreshLooks = 0;  // FreshLook scopes open

bool SameId(const DirectoryId& a, const DirectoryId& b) { return a.device == b.device && a.inode == b.inode; }

void NoteTold() { ChangesTold = host::DiskChanges(); }

void LetGoOfAll() {
  Held.clear();
  NoteTold();  // what is read from now on shows every change made so far
}

// Lets go of what the step no longer vouches for; false when nothing may be held.
bool InStep() {
  if (host::faultsArmed && !host::usualCourse) {
    Held.clear();
    return false;
  }
  if (KeyTurns() != StepHeld) {
    StepHeld = KeyTurns();
    LetGoOfAll();
  }
  return true;
}

// The same, and lets go of all when the program changed a directory without
// telling which.
bool StillValid() {
  if (!InStep()) return false;
  if (host::DiskChanges() != ChangesTold) LetGoOfAll();
  return true;
}

HeldDirectory* ById(const DirectoryId& id) {
  for (HeldDirectory& held : Held) {
    if (SameId(held.id, id)) return &held;
  }
  return nullptr;
}

// Lets go of the listings of `hostPath` and of the folders below it.
void LetGoOfBelow(std::string hostPath) {
  std::string prefix = !hostPath.empty() && hostPath.back() == '/' ? hostPath : hostPath + "/";
  for (std::size_t i = Held.size(); i-- > 0;) {
    const std::string& path = Held[i].hostDirectory;
    if (path == hostPath || path.compare(0, prefix.size(), prefix) == 0) {
      Held.erase(Held.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

std::size_t HeldEntries() {
  std::size_t entries = 0;
  for (const HeldDirectory& held : Held) entries += EntryCount(*held.contents);
  return entries;
}

void LeastRecentlyUsedOut() {
  std::size_t oldest = 0;
  for (std::size_t i = 1; i < Held.size(); ++i) {
    if (Held[i].lastUse < Held[oldest].lastUse) oldest = i;
  }
  Held.erase(Held.begin() + static_cast<std::ptrdiff_t>(oldest));
}

}  // namespace

std::shared_ptr<const ListedDirectory> StepListing(const std::string& hostDirectory, DirectoryId& id) {
  if (Held.empty() || FreshLooks > 0 || !StillValid()) return nullptr;
  for (HeldDirectory& held : Held) {
    if (held.hostDirectory != hostDirectory) continue;
    held.lastUse = ++UseClock;
    id = held.id;
    return held.contents;
  }
  return nullptr;
}

void HoldForStep(const std::string& hostDirectory, DirectoryId id, std::shared_ptr<ListedDirectory> contents) {
  if (!StillValid()) return;
  // Another path to the same directory, or the same path to another one now.
  for (std::size_t i = Held.size(); i-- > 0;) {
    if (SameId(Held[i].id, id) || Held[i].hostDirectory == hostDirectory) {
      Held.erase(Held.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  std::size_t size = EntryCount(*contents);
  if (size > StepEntriesMax) return;
  while (!Held.empty() && (Held.size() >= StepDirectoriesMax || HeldEntries() + size > StepEntriesMax)) {
    LeastRecentlyUsedOut();
  }
  Held.push_back(HeldDirectory{hostDirectory, id, std::move(contents), ++UseClock});
}

ListedDirectory* EditableStepListing(DirectoryId id, std::string_view name) {
  if (Held.empty() || !InStep()) return nullptr;
  NoteTold();
  HeldDirectory* held = ById(id);
  if (held == nullptr) {
    // Where the changed entry lies is not known: nothing held below it can be told.
    Held.clear();
    return nullptr;
  }
  // The entry may be a folder whose own listing is held, by the path it had.
  const std::string& directory = held->hostDirectory;
  LetGoOfBelow((directory.back() == '/' ? directory : directory + "/") + std::string(name));
  held = ById(id);
  if (held == nullptr) return nullptr;
  if (held->contents.use_count() > 1) held->contents = std::make_shared<ListedDirectory>(*held->contents);
  return held->contents.get();
}

void DropStepListing(DirectoryId id) {
  if (Held.empty() || !InStep()) return;
  NoteTold();
  HeldDirectory* held = ById(id);
  if (held == nullptr) {
    Held.clear();
    return;
  }
  LetGoOfBelow(held->hostDirectory);
}

void PassOverOwnHiddenChange() {
  if (host::DiskChanges() == ChangesTold + 1) ChangesTold = host::DiskChanges();
}

FreshLook::FreshLook() { ++FreshLooks; }
FreshLook::~FreshLook() { --FreshLooks; }

void ForgetStepListings() {
  Held.clear();
  Held.shrink_to_fit();
  NoteTold();
}

}  // namespace dos
