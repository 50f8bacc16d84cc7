#include "platform/dos_search.h"

#include <cstring>
#include <vector>

#include "platform/activity.h"
#include "platform/dos.h"
#include "platform/dos_attributes.h"
#include "platform/dos_paths.h"

namespace dos {

namespace {

struct SearchSlot {
  std::vector<SearchRec> matches;  // the snapshot of find first, in the order given out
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

void CollectMatches(const ResolvedPath& where, std::uint8_t mask, std::vector<SearchRec>& out) {
  FcbName pattern = ToFcb(where.name);
  if ((mask & Directory) != 0 && !where.dosDirectory.empty()) AddDotEntries(where, pattern, out);
  for (const ListedEntry& entry : where.listing.entries) {
    if (!FcbMatches(pattern, ToFcb(entry.dosName))) continue;
    std::string hostPath = JoinHostPath(where.hostDirectory, entry.hostName);
    EntryStatus status;
    if (StatEntry(hostPath, status) != 0) continue;  // gone since the listing
    SearchRec rec = RecordOf(hostPath, entry.hostName, entry.dosName, status, where.listing.id.device);
    if (FitsMask(rec.attr, mask)) out.push_back(rec);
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
  CollectMatches(where, attr, matches);
  if (matches.empty()) return NoMoreFiles;
  std::size_t slot = TakeSlot();
  Slots[slot].matches = std::move(matches);
  rec.search = SearchToken(slot);
  return FindNext(rec);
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
