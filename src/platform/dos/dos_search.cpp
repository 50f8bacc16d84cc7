#include "platform/dos/dos_search.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_drive_table.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_step_listings.h"
#include "platform/host/host_calls.h"
#include "platform/pc/activity.h"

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
  int fd = -1;               // the directory, held open until the search ends
  std::shared_ptr<const ListedDirectory> contents;
  DirectoryId directory{};   // its device tells mount roots
  int drive = -1;            // the drive searched, 0 = A:
  std::uint8_t mask = 0;
  bool directoriesOnly = false;  // FindFirstDirectory's search: nothing else is given
  FcbName pattern{};
  // The position in the host name order of `contents` of the next entry that
  // matches the pattern: the matches are found as the search comes to them, so a
  // folder of a hundred thousand entries needs no list of them.
  std::size_t nextCandidate = 0;
};

struct SearchSlot {
  std::vector<SearchRec> matches;  // the matches looked at and not all given out yet
  std::vector<FoundHost> hosts;    // the host entry of each match, in the same order
  int drive = 0;                   // the drive searched, 0 = A:
  std::string dosDirectory;        // the directory searched: "" root, "A\B"
  std::string hostDirectory;       // its host path
  struct stat directoryStatus {};  // its status, when the search had it ("." or the finder)
  bool directoryStatusKnown = false;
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

void Release(SearchSlot& slot) {
  // Only read: a failed close loses nothing.
  if (slot.pending.fd >= 0) (void)host::CloseDirectory(slot.pending.fd);
  slot.inUse = false;
  slot.matches.clear();
  slot.matches.shrink_to_fit();
  slot.hosts.clear();
  slot.hosts.shrink_to_fit();
  slot.pending = PendingEntries();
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
  if (s.inUse) Release(s);  // the least recently used search is pushed out
  s.matches.clear();
  s.next = 0;
  ++s.generation;
  s.inUse = true;
  s.lastUse = ++SearchClock;
  return chosen;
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
  rec.allocated = std::min(rec.size, static_cast<std::int64_t>(status.st.st_blocks) * 512);
  std::memcpy(rec.name, dosName.data(), dosName.size());
  rec.isLink = status.isLink;
  rec.isMountRoot = (rec.attr & Directory) != 0 && !status.broken &&
                    static_cast<std::uint64_t>(status.st.st_dev) != parentDevice;
  return rec;
}

// `mountRoot`: the host's word, taken with the entry's status, that it is the root
// of a mount - which a bind mount of the same file system, keeping the device,
// shows in no other way. The stored attribute is read relative to `directory`.
SearchRec RecordOf(int directory, const std::string& directoryPath, std::string_view hostName,
                   std::string_view dosName, const EntryStatus& status, bool mountRoot,
                   std::uint64_t parentDevice) {
  SearchRec rec = RecordWith(AttributesAt(directory, directoryPath, hostName, status), dosName, status, parentDevice);
  if ((rec.attr & Directory) != 0 && !status.isLink && !status.broken) rec.isMountRoot = rec.isMountRoot || mountRoot;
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
    if (ResolveDosDirectory(where.drive, parent, parentHost)) parentHost = where.hostDirectory;
  }
  const std::string* hosts[2] = {&where.hostDirectory, &parentHost};
  const struct stat* statuses[2] = {known ? known->self : nullptr, known ? known->parent : nullptr};
  const char* names[2] = {".", ".."};
  for (int i = 0; i < 2; ++i) {
    if (!FcbMatches(pattern, ToFcb(names[i]))) continue;  // "?" matches "." only
    EntryStatus status;
    if (statuses[i] != nullptr) {
      status.st = *statuses[i];
    } else if (StatEntry(*hosts[i], status)) {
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

// A directory cannot fit a mask without the directory bit, whatever its stored
// bits: it is left out before they are read.
bool LeftOutByMode(const EntryStatus& status, std::uint8_t mask) {
  return (mask & Directory) == 0 && !status.broken && S_ISDIR(status.st.st_mode);
}

// What the directory's listing tells to be neither a directory nor a link that
// could lead to one; an entry of no told type is looked at.
bool IsNoDirectoryByType(std::uint8_t type) {
  return type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN;
}

// Moves `pending` on to the next entry of its listing that matches, if any.
void SkipToMatch(PendingEntries& pending) {
  if (!pending.contents) return;
  const ListedDirectory& listed = *pending.contents;
  for (; pending.nextCandidate < listed.byHost.size(); ++pending.nextCandidate) {
    ListedEntry entry = RecordEntry(listed, listed.byHost[pending.nextCandidate]);
    if (pending.directoriesOnly && IsNoDirectoryByType(entry.type)) continue;
    if (FcbMatches(pending.pattern, ToFcb(entry.dosName))) return;
  }
}

bool HasCandidate(const PendingEntries& pending) {
  return pending.contents && pending.nextCandidate < pending.contents->byHost.size();
}

// The record of the next match (HasCandidate), and the search moved past it.
std::uint32_t TakeCandidate(PendingEntries& pending) {
  std::uint32_t record = pending.contents->byHost[pending.nextCandidate++];
  SkipToMatch(pending);
  return record;
}

// Looks at the pending entry `record`, in the directory the search holds, and adds
// it to `out` when it matches. Returns NoError, or the code of a drive that
// stopped answering: the search ends there, with that error.
Error LookAtEntry(PendingEntries& pending, std::uint32_t record, std::vector<SearchRec>& out,
                  std::vector<FoundHost>& found) {
  ListedEntry entry = RecordEntry(*pending.contents, record);
  std::string hostName(entry.hostName);
  EntryStatus status;
  bool mountRoot = false;
  if (Error error = StatEntryAt(pending.fd, hostName.c_str(), status, &mountRoot)) {
    // Gone since the listing, or not to be looked at: left out.
    if (!IsDiskFault(error)) return NoError;
    // A drive that stopped answering ends the search: entries left out without a
    // word would show the directory as less than it holds.
    pending.nextCandidate = pending.contents->byHost.size();
    return NotReadyWhenGone(error, pending.drive);
  }
  if (LeftOutByMode(status, pending.mask)) return NoError;
  if (pending.directoriesOnly && (status.broken || !S_ISDIR(status.st.st_mode))) return NoError;
  SearchRec rec = RecordOf(pending.fd, pending.hostDirectory, hostName, entry.dosName, status, mountRoot,
                           pending.directory.device);
  if (!FitsMask(rec.attr, pending.mask)) return NoError;
  out.push_back(rec);
  found.push_back(FoundHost{std::move(hostName), status.st, status.isLink});
  return NoError;
}

// Looks at pending entries until `out` holds BatchSize matches or none is left.
Error LookAtBatch(PendingEntries& pending, std::vector<SearchRec>& out, std::vector<FoundHost>& found) {
  while (out.size() < BatchSize && HasCandidate(pending)) {
    if (Error error = LookAtEntry(pending, TakeCandidate(pending), out, found)) return error;
  }
  return NoError;
}

bool IsDirectoryListed(int fd, const Listing& listing) {
  struct stat st;
  return host::Fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_dev) == listing.id.device &&
         static_cast<std::uint64_t>(st.st_ino) == listing.id.inode;
}

// Opens the directory of `where` by its path to hold it for the search; it must be
// the very directory that was listed, not one that took its place since. -1 and the
// error otherwise.
int HoldListedDirectory(const ResolvedPath& where, Error& error) {
  int fd = host::OpenDirectory(where.hostDirectory.c_str());
  if (fd < 0) {
    error = DosErrorFromErrno(errno, HostCall::WalkPath);
    error = error == FileNotFound ? PathNotFound : NotReadyWhenGone(error, where.drive);
    return -1;
  }
  struct stat st;
  if (host::Fstat(fd, &st) != 0) {
    error = NotReadyWhenGone(DosErrorFromErrno(errno, HostCall::WalkPath), where.drive);
  } else if (!IsDirectoryListed(fd, where.listing)) {
    error = PathNotFound;
  } else {
    return fd;
  }
  (void)host::CloseDirectory(fd);  // only read
  return -1;
}

// The matches of the pattern, to be looked at as the search goes on.
void PendMatches(const ResolvedPath& where, std::uint8_t mask, PendingEntries& pending) {
  pending.pattern = ToFcb(where.name);
  pending.hostDirectory = where.hostDirectory;
  pending.contents = where.listing.contents;
  pending.directory = where.listing.id;
  pending.drive = where.drive;
  pending.mask = mask;
  pending.nextCandidate = 0;
  SkipToMatch(pending);
}

// The search of `where` with `pending`, whose directory it holds, if any, from now on.
Error SearchWith(ResolvedPath& where, std::uint8_t attr, SearchRec& rec,
                 const KnownDirectories* known, PendingEntries& pending) {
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
  if ((attr & Directory) != 0 && !where.dosDirectory.empty()) {
    AddDotEntries(where, ToFcb(where.name), matches, found, known, &selfStatus, selfKnown);
  }
  PendMatches(where, attr, pending);
  if (pending.fd < 0 && HasCandidate(pending)) {
    Error error;
    pending.fd = HoldListedDirectory(where, error);
    if (pending.fd < 0) return error;
  }
  if (Error error = LookAtBatch(pending, matches, found)) return error;
  if (matches.empty()) return NoMoreFiles;
  std::size_t slot = TakeSlot();
  SearchSlot& s = Slots[slot];
  s.matches = std::move(matches);
  s.hosts = std::move(found);
  s.pending = std::move(pending);
  pending.fd = -1;  // the slot's now
  s.drive = where.drive;
  s.dosDirectory = std::move(where.dosDirectory);
  s.hostDirectory = std::move(where.hostDirectory);
  s.directoryStatus = selfStatus;
  s.directoryStatusKnown = selfKnown;
  rec.search = SearchToken(slot);
  return FindNext(rec);
}

// Find first on a resolved directory and pattern. `heldFd`, when not -1, is the
// directory already open (and checked), which the search takes over whatever it
// returns; otherwise the directory is opened by its path when anything is to be
// looked at in it.
Error StartSearch(ResolvedPath& where, std::uint8_t attr, SearchRec& rec,
                  const KnownDirectories* known = nullptr, int heldFd = -1, bool directoriesOnly = false) {
  PendingEntries pending;
  pending.fd = heldFd;
  pending.directoriesOnly = directoriesOnly;
  Error error = SearchWith(where, attr, rec, known, pending);
  if (error && pending.fd >= 0) (void)host::CloseDirectory(pending.fd);  // only read
  return error;
}

}  // namespace

int EnterFoundDirectory(const FoundEntry& found, Error& error, struct stat* status) {
  int fd = host::OpenDirectoryAt(found.parentFd, found.host.hostName.c_str());
  if (fd < 0) {
    int err = errno;
    // A link, or no directory, took the name since the search saw it.
    error = err == ELOOP || err == ENOTDIR ? PathNotFound : DosErrorFromErrno(err, HostCall::WalkPath);
    if (error == FileNotFound) error = PathNotFound;
    return -1;
  }
  struct stat st;
  if (host::Fstat(fd, &st) != 0 || st.st_dev != found.host.st.st_dev || st.st_ino != found.host.st.st_ino) {
    (void)host::CloseDirectory(fd);  // only read
    error = PathNotFound;
    return -1;
  }
  if (status != nullptr) *status = st;
  return fd;
}

namespace {

// A search the user looks at: its folders are read now, never taken from the step.
Error FindFirstOf(std::string_view path, std::uint8_t attr, SearchRec& rec, bool directoriesOnly) {
  NoteActivity();
  rec.search = 0;
  FreshLook fresh;
  ResolvedPath where;
  if (Error error = ResolvePath(path, LastPart::Pattern, where)) return error;
  return StartSearch(where, attr, rec, nullptr, -1, directoriesOnly);
}

}  // namespace

Error FindFirst(std::string_view path, std::uint8_t attr, SearchRec& rec) {
  return FindFirstOf(path, attr, rec, false);
}

Error FindFirstDirectory(std::string_view path, std::uint8_t attr, SearchRec& rec) {
  return FindFirstOf(path, attr | Directory, rec, true);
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
  found.parentFd = slot->pending.fd;
  const std::string& name = slot->matches[slot->next - 1].name;
  found.dosPath = slot->dosDirectory.empty() ? name : slot->dosDirectory + "\\" + name;
  found.hostPath = JoinHostPath(slot->hostDirectory, host.hostName);
  found.parentHostPath = slot->hostDirectory;
  found.parentStatus = slot->directoryStatus;
  found.parentStatusKnown = slot->directoryStatusKnown;
  found.parentListing = Listing{slot->pending.directory, slot->pending.contents};
  found.host = host;
  return true;
}

Error FindFirstIn(const SearchRec& directory, std::string_view pattern, std::uint8_t attr,
                  SearchRec& rec) {
  NoteActivity();
  rec.search = 0;
  FoundEntry found;
  if (!LastFound(directory, found) || found.host.isLink || found.parentFd < 0) return PathNotFound;
  if (found.dosPath.size() > static_cast<std::size_t>(DosPathLimit)) return PathNotFound;
  const DriveRecord* drive = DriveAt(found.drive);
  if (drive == nullptr) return PathNotFound;
  ResolvedPath where;
  where.drive = found.drive;
  where.dosDirectory = found.dosPath;
  where.hostDirectory = found.hostPath;
  if (!CutToShortName(pattern, true, where.name)) return PathNotFound;
  Error error;
  struct stat held;
  int fd = EnterFoundDirectory(found, error, &held);
  if (fd < 0) return IsDriveReady(*drive) ? error : DriveNotReady;
  // Its names are read through the descriptor held, so they are those of the
  // very directory entered.
  error = ListHeldDirectory(where.hostDirectory, fd, held, where.listing);
  if (error == FileNotFound) error = PathNotFound;
  if (error) {
    (void)host::CloseDirectory(fd);  // only read
    return IsDriveReady(*drive) ? error : DriveNotReady;
  }
  KnownDirectories known{&found.host.st, &found.parentHostPath,
                         found.parentStatusKnown ? &found.parentStatus : nullptr};
  return StartSearch(where, attr, rec, &known, fd);
}

Error FindNext(SearchRec& rec) {
  NoteActivity();
  SearchSlot* slot = SlotOf(rec.search);
  if (slot == nullptr) return NoMoreFiles;
  if (slot->next >= slot->matches.size()) {
    slot->matches.clear();
    slot->hosts.clear();
    slot->next = 0;
    if (Error error = LookAtBatch(slot->pending, slot->matches, slot->hosts)) {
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

Error CountRemainingMatches(SearchRec& rec, std::uint32_t& count) {
  NoteActivity();
  count = 0;
  SearchSlot* slot = SlotOf(rec.search);
  if (slot == nullptr) return NoMoreFiles;
  PendingEntries& pending = slot->pending;
  count = static_cast<std::uint32_t>(slot->matches.size() - slot->next);
  constexpr std::uint8_t Unlooked = Hidden | SysFile;
  bool byType = (pending.mask & Unlooked) == Unlooked && (pending.mask & Directory) == 0 && !pending.directoriesOnly;
  std::vector<SearchRec> looked;
  std::vector<FoundHost> hosts;
  while (HasCandidate(pending)) {
    std::uint32_t record = TakeCandidate(pending);
    if (byType && IsNoDirectoryByType(pending.contents->records[record].type)) {
      ++count;
      continue;
    }
    looked.clear();
    hosts.clear();
    if (Error error = LookAtEntry(pending, record, looked, hosts)) {
      Release(*slot);
      return error;
    }
    count += static_cast<std::uint32_t>(looked.size());
  }
  Release(*slot);
  return NoMoreFiles;
}

void ResetSearches() {
  for (SearchSlot& slot : Slots) Release(slot);
}

}  // namespace dos
