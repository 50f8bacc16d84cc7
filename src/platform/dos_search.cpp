#include "platform/dos_search.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/activity.h"
#include "platform/dos.h"
#include "platform/dos_attributes.h"
#include "platform/dos_drive_table.h"
#include "platform/dos_names.h"
#include "platform/dos_paths.h"
#include "platform/host_calls.h"

namespace dos {

namespace {

struct SearchSlot {
  std::vector<SearchRec> matches;  // the snapshot of find first, in the order given out
  std::vector<FoundHost> hosts;    // the host entry of each match, in the same order
  int drive = 0;                   // the drive searched, 0 = A:
  std::string dosDirectory;        // the directory searched: "" root, "A\B"
  std::string hostDirectory;       // its host path
  struct stat directoryStatus {};  // its status, when the search had it ("." or the finder)
  bool directoryStatusKnown = false;
  std::size_t next = 0;            // index of the entry find next gives
  std::uint32_t generation = 0;    // counts the searches this slot held
  std::uint64_t lastUse = 0;       // SearchClock at the slot's last use
  bool inUse = false;              // a search is under way in the slot
};

// The searches under way.
SearchSlot Slots[SearchSlotCount];
// Counts the uses of slots, for choosing the least recently used.
std::uint64_t SearchClock = 0;

// SearchRec::search: the slot number + 1 in the low 8 bits, the generation above;
// 0 is never a search, so a blank record is stale.
std::uint32_t SearchToken(std::size_t slot) {
  return (Slots[slot].generation & 0xFFFFFFu) << 8 | static_cast<std::uint32_t>(slot + 1);
}

SearchSlot* SlotOf(std::uint32_t token) {
  std::size_t slot = (token & 0xFFu);
  if (slot == 0 || slot > SearchSlotCount) return nullptr;
  SearchSlot& s = Slots[slot - 1];
  if (!s.inUse || SearchToken(slot - 1) != token) return nullptr;
  return &s;
}

std::size_t TakeSlot() {
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < SearchSlotCount; ++i) {
    if (!Slots[i].inUse) {
      chosen = i;
      break;
    }
    if (Slots[i].lastUse < Slots[chosen].lastUse) chosen = i;
  }
  SearchSlot& s = Slots[chosen];
  s.matches.clear();
  s.next = 0;
  ++s.generation;
  s.inUse = true;
  s.lastUse = ++SearchClock;
  return chosen;
}

void Release(SearchSlot& slot) {
  slot.inUse = false;
  slot.matches.clear();
  slot.matches.shrink_to_fit();
  slot.hosts.clear();
  slot.hosts.shrink_to_fit();
}

void GiveOut(const SearchRec& match, SearchRec& rec) {
  std::uint32_t search = rec.search;
  rec = match;
  rec.search = search;
}

SearchRec RecordWith(std::uint8_t attr, std::string_view dosName, const EntryStatus& status,
                     std::uint64_t parentDevice) {
  SearchRec rec;
  rec.attr = attr;
  rec.time = PackHostTime(static_cast<std::int64_t>(status.st.st_mtime));
  bool regular = !status.broken && S_ISREG(status.st.st_mode);
  rec.size = regular ? static_cast<std::int64_t>(status.st.st_size) : 0;
  std::memcpy(rec.name, dosName.data(), dosName.size());
  rec.isLink = status.isLink;
  rec.isMountRoot = (rec.attr & Directory) != 0 && !status.broken &&
                    static_cast<std::uint64_t>(status.st.st_dev) != parentDevice;
  return rec;
}

SearchRec RecordOf(const std::string& hostPath, std::string_view hostName,
                   std::string_view dosName, const EntryStatus& status,
                   std::uint64_t parentDevice) {
  SearchRec rec = RecordWith(AttributesOf(hostPath, hostName, status), dosName, status, parentDevice);
  // A bind mount of the same file system keeps the device: the host must be asked.
  if ((rec.attr & Directory) != 0 && !rec.isMountRoot && !status.isLink && !status.broken) {
    rec.isMountRoot = host::IsMountRoot(hostPath.c_str());
  }
  return rec;
}

// An entry shows when each of its hidden, system and directory bits is asked for.
bool FitsMask(std::uint8_t entryAttr, std::uint8_t mask) {
  return (entryAttr & (Hidden | SysFile | Directory) & ~mask) == 0;
}

// What a search started from the search that found its directory knows already:
// the directory's status and host path of its parent, so that "." and ".." need no
// walk from the root and, where the statuses are known, no host call.
struct KnownDirectories {
  const struct stat* self = nullptr;      // the directory searched
  const std::string* parentHost = nullptr;
  const struct stat* parent = nullptr;    // null when not known
};

// "." and ".." of a subdirectory, first, as MS-DOS lists them. `selfStatus` gets the
// status of "." when it was taken.
void AddDotEntries(const ResolvedPath& where, const FcbName& pattern, std::vector<SearchRec>& out,
                   std::vector<FoundHost>& found, const KnownDirectories* known,
                   struct stat* selfStatus, bool& selfKnown) {
  std::string parentHost;
  if (known != nullptr) {
    parentHost = *known->parentHost;
  } else {
    std::string_view parent(where.dosDirectory);
    std::size_t cut = parent.rfind('\\');
    parent = cut == std::string_view::npos ? std::string_view() : parent.substr(0, cut);
    if (ResolveDosDirectory(where.drive, parent, parentHost) != 0) parentHost = where.hostDirectory;
  }
  const std::string* hosts[2] = {&where.hostDirectory, &parentHost};
  const struct stat* statuses[2] = {known ? known->self : nullptr, known ? known->parent : nullptr};
  const char* names[2] = {".", ".."};
  for (int i = 0; i < 2; ++i) {
    if (!FcbMatches(pattern, ToFcb(names[i]))) continue;  // "?" matches "." only
    EntryStatus status;
    if (statuses[i] != nullptr) {
      status.st = *statuses[i];
    } else if (StatEntry(*hosts[i], status) != 0) {
      continue;
    }
    if (i == 0) {
      *selfStatus = status.st;
      selfKnown = true;
    }
    // Only the directory bit: their stored attributes are never asked for.
    SearchRec rec = RecordWith(Directory, names[i], status, status.st.st_dev);
    rec.isLink = false;
    out.push_back(rec);
    found.push_back(FoundHost{});  // never a name of its own to act on
  }
}

void CollectMatches(const ResolvedPath& where, std::uint8_t mask, std::vector<SearchRec>& out,
                    std::vector<FoundHost>& found, const KnownDirectories* known,
                    struct stat* selfStatus, bool& selfKnown) {
  FcbName pattern = ToFcb(where.name);
  if ((mask & Directory) != 0 && !where.dosDirectory.empty()) {
    AddDotEntries(where, pattern, out, found, known, selfStatus, selfKnown);
  }
  for (const ListedEntry& entry : where.listing.entries) {
    if (!FcbMatches(pattern, ToFcb(entry.dosName))) continue;
    std::string hostPath = JoinHostPath(where.hostDirectory, entry.hostName);
    EntryStatus status;
    if (StatEntry(hostPath, status) != 0) continue;  // gone since the listing
    SearchRec rec = RecordOf(hostPath, entry.hostName, entry.dosName, status, where.listing.id.device);
    if (!FitsMask(rec.attr, mask)) continue;
    out.push_back(rec);
    found.push_back(FoundHost{entry.hostName, status.st, status.isLink});
  }
}

// Find first on a resolved directory and pattern.
int StartSearch(ResolvedPath& where, std::uint8_t attr, SearchRec& rec,
                const KnownDirectories* known = nullptr) {
  // A search for the volume label alone: the drives have none.
  if (attr == VolumeId) return NoMoreFiles;
  std::vector<SearchRec> matches;
  std::vector<FoundHost> found;
  struct stat selfStatus {};
  bool selfKnown = false;
  if (known != nullptr) {
    selfStatus = *known->self;
    selfKnown = true;
  }
  CollectMatches(where, attr, matches, found, known, &selfStatus, selfKnown);
  if (matches.empty()) return NoMoreFiles;
  std::size_t slot = TakeSlot();
  SearchSlot& s = Slots[slot];
  s.matches = std::move(matches);
  s.hosts = std::move(found);
  s.drive = where.drive;
  s.dosDirectory = std::move(where.dosDirectory);
  s.hostDirectory = std::move(where.hostDirectory);
  s.directoryStatus = selfStatus;
  s.directoryStatusKnown = selfKnown;
  rec.search = SearchToken(slot);
  return FindNext(rec);
}

}  // namespace

int FindFirst(std::string_view path, std::uint8_t attr, SearchRec& rec) {
  NoteActivity();
  rec.search = 0;
  ResolvedPath where;
  if (int error = ResolvePath(path, LastPart::Pattern, where)) return error;
  return StartSearch(where, attr, rec);
}

bool IsSameEntry(const FoundHost& a, const FoundHost& b) {
  return a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino && a.st.st_size == b.st.st_size &&
         a.st.st_mtim.tv_sec == b.st.st_mtim.tv_sec && a.st.st_mtim.tv_nsec == b.st.st_mtim.tv_nsec &&
         a.isLink == b.isLink;
}

bool LastFound(const SearchRec& rec, FoundEntry& found) {
  SearchSlot* slot = SlotOf(rec.search);
  if (slot == nullptr || slot->next == 0) return false;
  const FoundHost& host = slot->hosts[slot->next - 1];
  if (host.hostName.empty()) return false;
  found.drive = slot->drive;
  const std::string& name = slot->matches[slot->next - 1].name;
  found.dosPath = slot->dosDirectory.empty() ? name : slot->dosDirectory + "\\" + name;
  found.hostPath = JoinHostPath(slot->hostDirectory, host.hostName);
  found.parentHostPath = slot->hostDirectory;
  found.parentStatus = slot->directoryStatus;
  found.parentStatusKnown = slot->directoryStatusKnown;
  found.host = host;
  return true;
}

int FindFirstIn(const SearchRec& directory, std::string_view pattern, std::uint8_t attr,
                SearchRec& rec) {
  NoteActivity();
  rec.search = 0;
  FoundEntry found;
  if (!LastFound(directory, found) || found.host.isLink) return PathNotFound;
  if (found.dosPath.size() > static_cast<std::size_t>(DosPathLimit)) return PathNotFound;
  const DriveRecord* drive = DriveAt(found.drive);
  if (drive == nullptr) return PathNotFound;
  if (!IsDriveReady(*drive)) return DriveNotReady;
  ResolvedPath where;
  where.drive = found.drive;
  where.dosDirectory = found.dosPath;
  where.hostDirectory = found.hostPath;
  if (!CutToShortName(pattern, true, where.name)) return PathNotFound;
  if (int error = ListDirectory(where.hostDirectory, where.listing)) {
    return error == FileNotFound ? PathNotFound : error;
  }
  // The directory must still be the one the search found, not another that took its name.
  if (where.listing.id.device != static_cast<std::uint64_t>(found.host.st.st_dev) ||
      where.listing.id.inode != static_cast<std::uint64_t>(found.host.st.st_ino)) {
    return PathNotFound;
  }
  KnownDirectories known{&found.host.st, &found.parentHostPath,
                         found.parentStatusKnown ? &found.parentStatus : nullptr};
  return StartSearch(where, attr, rec, &known);
}

int FindNext(SearchRec& rec) {
  NoteActivity();
  SearchSlot* slot = SlotOf(rec.search);
  if (slot == nullptr) return NoMoreFiles;
  if (slot->next >= slot->matches.size()) {
    Release(*slot);
    return NoMoreFiles;
  }
  slot->lastUse = ++SearchClock;
  GiveOut(slot->matches[slot->next++], rec);
  return NoError;
}

void ResetSearches() {
  for (SearchSlot& slot : Slots) Release(slot);
}

}  // namespace dos
