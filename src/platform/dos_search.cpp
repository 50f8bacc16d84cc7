#include "platform/dos_search.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/activity.h"
#include "platform/dos.h"
#include "platform/dos_attributes.h"
#include "platform/dos_errors.h"
#include "platform/dos_paths.h"
#include "platform/host_calls.h"

namespace dos {

namespace {

// How many entries are looked at ahead of the one given out: their status is read
// in one go, relative to the directory, a batch at a time.
constexpr std::size_t BatchSize = 64;

// The entries of a search not looked at yet: those of find first's listing that
// match the pattern. Each is looked at (its status and attributes read) only when
// the search comes to it, so a search given up early reads little.
struct PendingEntries {
  std::string hostDirectory;
  std::shared_ptr<const ListedDirectory> contents;
  std::uint64_t device = 0;  // of the directory, which tells mount roots
  std::uint8_t mask = 0;
  std::vector<std::uint32_t> candidates;  // indexes into contents->entries
  std::size_t nextCandidate = 0;
};

struct SearchSlot {
  std::vector<SearchRec> matches;  // the matches looked at and not all given out yet
  std::size_t next = 0;            // index of the entry find next gives
  PendingEntries pending;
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
  slot.pending = PendingEntries();
}

void GiveOut(const SearchRec& match, SearchRec& rec) {
  std::uint32_t search = rec.search;
  rec = match;
  rec.search = search;
}

SearchRec RecordOf(const std::string& hostPath, std::string_view hostName,
                   std::string_view dosName, const EntryStatus& status,
                   std::uint64_t parentDevice) {
  SearchRec rec;
  rec.attr = AttributesOf(hostPath, hostName, status);
  rec.time = PackHostTime(static_cast<std::int64_t>(status.st.st_mtime));
  bool regular = !status.broken && S_ISREG(status.st.st_mode);
  rec.size = regular ? static_cast<std::int64_t>(status.st.st_size) : 0;
  std::memcpy(rec.name, dosName.data(), dosName.size());
  rec.isLink = status.isLink;
  rec.isMountRoot = (rec.attr & Directory) != 0 && !status.broken &&
                    static_cast<std::uint64_t>(status.st.st_dev) != parentDevice;
  return rec;
}

// An entry shows when each of its hidden, system and directory bits is asked for.
bool FitsMask(std::uint8_t entryAttr, std::uint8_t mask) {
  return (entryAttr & (Hidden | SysFile | Directory) & ~mask) == 0;
}

// "." and ".." of a subdirectory, first, as MS-DOS lists them.
void AddDotEntries(const ResolvedPath& where, const FcbName& pattern, std::vector<SearchRec>& out) {
  std::string_view parent(where.dosDirectory);
  std::size_t cut = parent.rfind('\\');
  parent = cut == std::string_view::npos ? std::string_view() : parent.substr(0, cut);
  std::string parentHost;
  const std::string* hosts[2] = {&where.hostDirectory, &parentHost};
  if (ResolveDosDirectory(where.drive, parent, parentHost) != 0) parentHost = where.hostDirectory;
  const char* names[2] = {".", ".."};
  for (int i = 0; i < 2; ++i) {
    if (!FcbMatches(pattern, ToFcb(names[i]))) continue;  // "?" matches "." only
    EntryStatus status;
    if (StatEntry(*hosts[i], status) != 0) continue;
    SearchRec rec = RecordOf(*hosts[i], "", names[i], status, status.st.st_dev);
    rec.attr = Directory;
    rec.isLink = false;
    out.push_back(rec);
  }
}

// A directory cannot fit a mask without the directory bit, whatever its stored
// bits: it is left out before they are read.
bool LeftOutByMode(const EntryStatus& status, std::uint8_t mask) {
  return (mask & Directory) == 0 && !status.broken && S_ISDIR(status.st.st_mode);
}

// Looks at pending entries until `out` holds BatchSize matches or none is left.
// Returns 0, or the code of a directory that cannot be opened again (gone, renamed,
// or an error of the disk): the search ends there, with that error.
int LookAtBatch(PendingEntries& pending, std::vector<SearchRec>& out) {
  if (pending.nextCandidate >= pending.candidates.size()) return 0;
  int fd = host::OpenDirectory(pending.hostDirectory.c_str());
  if (fd < 0) {
    pending.nextCandidate = pending.candidates.size();
    int error = DosErrorFromErrno(errno, HostCall::WalkPath);
    return error == FileNotFound ? PathNotFound : error;
  }
  while (out.size() < BatchSize && pending.nextCandidate < pending.candidates.size()) {
    const ListedEntry& entry = pending.contents->entries[pending.candidates[pending.nextCandidate++]];
    EntryStatus status;
    if (StatEntryAt(fd, entry.hostName.c_str(), status) != 0) continue;  // gone since the listing
    if (LeftOutByMode(status, pending.mask)) continue;
    std::string hostPath = JoinHostPath(pending.hostDirectory, entry.hostName);
    SearchRec rec = RecordOf(hostPath, entry.hostName, entry.dosName, status, pending.device);
    if (FitsMask(rec.attr, pending.mask)) out.push_back(rec);
  }
  host::CloseDirectory(fd);  // only read: a failed close loses nothing
  return 0;
}

// The matches of the pattern, to be looked at as the search goes on.
void PendMatches(const ResolvedPath& where, std::uint8_t mask, PendingEntries& pending) {
  FcbName pattern = ToFcb(where.name);
  pending.hostDirectory = where.hostDirectory;
  pending.contents = where.listing.contents;
  pending.device = where.listing.id.device;
  pending.mask = mask;
  const std::vector<ListedEntry>& entries = where.listing.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (FcbMatches(pattern, ToFcb(entries[i].dosName))) pending.candidates.push_back(static_cast<std::uint32_t>(i));
  }
}

}  // namespace

int FindFirst(std::string_view path, std::uint8_t attr, SearchRec& rec) {
  NoteActivity();
  rec.search = 0;
  ResolvedPath where;
  if (int error = ResolvePath(path, LastPart::Pattern, where)) return error;
  // A search for the volume label alone: the drives have none.
  if (attr == VolumeId) return NoMoreFiles;
  std::vector<SearchRec> matches;
  PendingEntries pending;
  if ((attr & Directory) != 0 && !where.dosDirectory.empty()) AddDotEntries(where, ToFcb(where.name), matches);
  PendMatches(where, attr, pending);
  if (int error = LookAtBatch(pending, matches)) return error;
  if (matches.empty()) return NoMoreFiles;
  std::size_t slot = TakeSlot();
  Slots[slot].matches = std::move(matches);
  Slots[slot].pending = std::move(pending);
  rec.search = SearchToken(slot);
  return FindNext(rec);
}

int FindNext(SearchRec& rec) {
  NoteActivity();
  SearchSlot* slot = SlotOf(rec.search);
  if (slot == nullptr) return NoMoreFiles;
  if (slot->next >= slot->matches.size()) {
    slot->matches.clear();
    slot->next = 0;
    if (int error = LookAtBatch(slot->pending, slot->matches)) {
      Release(*slot);
      return error;
    }
  }
  if (slot->matches.empty()) {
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
