#include "platform/dos/dos_paths.h"

#include <limits.h>
#include <sys/stat.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_drive_table.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_held_directories.h"
#include "platform/dos/dos_listing_cache.h"
#include "platform/host/host_calls.h"
#include "platform/text/cp437.h"
#include "platform/text/letter_case.h"

namespace dos {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits at separators; empty components (doubled or closing separators) are kept.
std::vector<std::string_view> SplitComponents(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsSeparator(text[i])) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string JoinDos(const std::vector<std::string>& components, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += '\\';
    text += components[i];
  }
  return text;
}

// Applies one component to the lexical path `components`; false when illegal.
bool ApplyComponent(std::string_view part, std::vector<std::string>& components) {
  if (part == ".") return true;
  if (part == "..") {
    if (!components.empty()) components.pop_back();  // never above the root
    return true;
  }
  std::string cut;
  if (!CutToShortName(part, false, cut)) return false;
  components.push_back(cut);
  return true;
}

// The components of `path` (after the drive) as an absolute lexical path; the last
// part is left out in Pattern mode and returned in `pattern`.
Error LexicalPath(const DriveRecord& drive, std::string_view rest, LastPart mode,
                  std::vector<std::string>& components, std::string& pattern) {
  bool absolute = !rest.empty() && IsSeparator(rest[0]);
  if (absolute) rest.remove_prefix(1);
  if (!absolute && drive.directory[0] != '\0') {
    for (std::string_view part : SplitComponents(drive.directory)) components.emplace_back(part);
  }
  std::vector<std::string_view> parts = SplitComponents(rest);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    if (last && mode == LastPart::Pattern) {
      if (!CutToShortName(parts[i], true, pattern)) return PathNotFound;
    } else if (parts[i].empty()) {
      // Only a closing separator, or no path at all ("X:"), leaves an empty part.
      if (!last) return PathNotFound;
    } else if (!ApplyComponent(parts[i], components)) {
      return PathNotFound;
    }
  }
  return NoError;
}

// A directory path resolved before, and the kept listings it went through: while
// none of them changed, the same walk would give the same host path.
struct ResolvedDirectory {
  int drive = 0;
  std::string root;  // the drive's host folder then
  std::string dosDirectory;
  std::string hostDirectory;
  std::vector<std::pair<DirectoryId, std::uint64_t>> through;  // each listing and its generation
  std::vector<std::string> names;  // the host name taken in each
  DirectoryId id{};  // the directory itself
  std::uint64_t lastUse = 0;
};

constexpr std::size_t ResolvedDirectoriesMax = 8;
std::vector<ResolvedDirectory> Resolved;
std::uint64_t ResolvedClock = 0;

const ResolvedDirectory* StillResolved(int drive, const std::string& root, const std::string& dosDirectory) {
  for (ResolvedDirectory& resolved : Resolved) {
    if (resolved.drive != drive || resolved.dosDirectory != dosDirectory || resolved.root != root) continue;
    for (const auto& [id, generation] : resolved.through) {
      if (KeptGeneration(id) != generation) return nullptr;
    }
    resolved.lastUse = ++ResolvedClock;
    return &resolved;
  }
  return nullptr;
}

void RememberResolved(ResolvedDirectory resolved) {
  for (std::size_t i = 0; i < Resolved.size(); ++i) {
    if (Resolved[i].drive == resolved.drive && Resolved[i].dosDirectory == resolved.dosDirectory) {
      Resolved.erase(Resolved.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  if (Resolved.size() >= ResolvedDirectoriesMax) {
    auto oldest = std::min_element(Resolved.begin(), Resolved.end(),
                                   [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
    Resolved.erase(oldest);
  }
  resolved.lastUse = ++ResolvedClock;
  Resolved.push_back(std::move(resolved));
}

// Lists the directory `host`; when it is the root of `root` (not null), it must
// be that drive's folder still.
Error ListOnTheWay(const std::string& host, DriveRecord* root, Listing& listing) {
  Error error = ListDirectory(host, listing);
  if (error) return error == FileNotFound ? PathNotFound : error;
  return root != nullptr ? RootReached(*root, listing.id) : NoError;
}

// Walks `components[from..count)` down from the directory `start` (the root of
// drive `root` when that is not null); `host` is the result. `through` gets the
// listings walked, when each is kept and watched.
Error WalkDirectories(const std::string& start, DriveRecord* root, const std::vector<std::string>& components,
                      std::size_t from, std::size_t count, std::string& host,
                      std::vector<std::pair<DirectoryId, std::uint64_t>>* through = nullptr,
                      std::vector<std::string>* names = nullptr) {
  host = start;
  Listing listing;
  for (std::size_t i = from; i < count; ++i) {
    if (Error error = ListOnTheWay(host, i == from ? root : nullptr, listing)) return error;
    std::optional<ListedEntry> entry = FindDosName(listing, components[i]);
    if (!entry) return PathNotFound;
    if (through != nullptr) {
      through->emplace_back(listing.id, KeptGeneration(listing.id));
      if (names != nullptr) names->emplace_back(entry->hostName);
    }
    host = JoinHostPath(host, entry->hostName);
  }
  return NoError;
}

// The host path and the listing of the directory `components` names: from what
// was resolved before where that still holds, without asking the host (the
// listings on the way are watched, the directory's own is kept, and the host's
// mount table did not change since), else by walking down from the root.
Error ResolveByName(int driveIndex, DriveRecord& drive, const std::vector<std::string>& components,
                    const std::string& dosDirectory, std::string& host, Listing& listing) {
  bool keeping = KeepsListings();
  if (keeping) {
    ReadChangesOncePerCall();
    if (const ResolvedDirectory* resolved = StillResolved(driveIndex, drive.root, dosDirectory)) {
      if (auto contents = KeptWatchedListing(resolved->id)) {
        host = resolved->hostDirectory;
        listing = Listing{resolved->id, std::move(contents)};
        return NoError;
      }
    }
  }
  ResolvedDirectory resolved{driveIndex, drive.root, dosDirectory, {}, {}, {}, {}, 0};
  Error error = WalkDirectories(drive.root, &drive, components, 0, components.size(), host,
                                keeping ? &resolved.through : nullptr, &resolved.names);
  if (!error) error = ListOnTheWay(host, components.empty() ? &drive : nullptr, listing);
  bool allKept = std::none_of(resolved.through.begin(), resolved.through.end(),
                              [](const auto& step) { return step.second == 0; });
  if (!error && keeping && allKept && KeptGeneration(listing.id) != 0) {
    resolved.hostDirectory = host;
    resolved.id = listing.id;
    RememberResolved(std::move(resolved));
  }
  return error;
}

// The held folder can still be reached in its drive: its name still leads to it
// (mostly from what was resolved before, without asking the host; `listing` is
// then the folder's), or it was moved elsewhere in the drive. Gone, or moved out
// of the drive, it is not there.
bool StillInDrive(DriveRecord& drive, HeldDirectory& held, Listing& listing) {
  std::vector<std::string> named;
  for (std::string_view part : SplitComponents(held.dosDirectory)) named.emplace_back(part);
  std::string host;
  if (ResolveByName(held.drive, drive, named, held.dosDirectory, host, listing) == NoError &&
      listing.id.device == held.id.device && listing.id.inode == held.id.inode) {
    held.shown = host;
    return true;
  }
  listing = Listing();
  char resolved[PATH_MAX];
  if (host::RealPath(held.path.c_str(), resolved) == nullptr || !IsAtOrBelow(resolved, drive.root)) return false;
  held.shown = resolved;
  return true;
}

// The directory `components` names, in or below the held folder `held`: walked
// from the folder itself, whatever its name leads to now.
Error ResolveThroughHeld(DriveRecord& drive, HeldDirectory& held, const std::vector<std::string>& components,
                         std::string& host, Listing& listing) {
  Listing named;
  if (!StillInDrive(drive, held, named)) return PathNotFound;
  if (components.size() == held.depth && named.contents) {
    // The folder's own listing, read through its name a moment ago.
    host = held.path;
    listing = std::move(named);
    return NoError;
  }
  Error error = WalkDirectories(held.path, nullptr, components, held.depth, components.size(), host);
  if (!error) error = ListDirectory(host, listing);
  return error == FileNotFound ? PathNotFound : error;
}

Error ResolveDirectory(int driveIndex, DriveRecord& drive, const std::vector<std::string>& components,
                       const std::string& dosDirectory, std::string& host, Listing& listing) {
  if (HeldDirectory* held = HeldDirectoryOf(driveIndex, components, components.size())) {
    return ResolveThroughHeld(drive, *held, components, host, listing);
  }
  return ResolveByName(driveIndex, drive, components, dosDirectory, host, listing);
}

}  // namespace

bool HasKeptRoot(int driveIndex) {
  const DriveRecord* drive = DriveAt(driveIndex);
  if (drive == nullptr || !KeepsListings()) return false;
  ReadChangesOncePerCall();
  const ResolvedDirectory* resolved = StillResolved(driveIndex, drive->root, std::string());
  return resolved != nullptr && KeptWatchedListing(resolved->id) != nullptr;
}

bool HeldStillInDrive(HeldDirectory& held) {
  DriveRecord* drive = DriveAt(held.drive);
  Listing listing;
  return drive != nullptr && StillInDrive(*drive, held, listing);
}

void ForgetResolvedThrough(DirectoryId id, std::string_view hostName) {
  for (std::size_t i = Resolved.size(); i-- > 0;) {
    const ResolvedDirectory& resolved = Resolved[i];
    for (std::size_t k = 0; k < resolved.through.size(); ++k) {
      const DirectoryId& step = resolved.through[k].first;
      if (step.device == id.device && step.inode == id.inode && resolved.names[k] == hostName) {
        Resolved.erase(Resolved.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
}

int DriveOfPath(std::string_view path) {
  EnsureDrives();
  if (path.size() >= 2 && path[1] == ':') {
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
  }
  return CurrentDriveIndex();
}

Error RefuseReadOnlyDrive(std::string_view path) {
  const DriveRecord* drive = DriveAt(DriveOfPath(path));
  if (drive == nullptr || !drive->readOnly) return NoError;
  // Not ready is said here too: a probe that failed for a moment must not let the
  // change through to a folder that is there after all.
  return IsDriveReady(*drive) ? WriteProtected : DriveNotReady;
}

Error ResolvePath(std::string_view path, LastPart mode, ResolvedPath& out) {
  out = ResolvedPath();
  out.drive = DriveOfPath(path);
  DriveRecord* drive = DriveAt(out.drive);
  if (drive == nullptr) return PathNotFound;
  if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
  std::vector<std::string> components;
  if (Error error = LexicalPath(*drive, path, mode, components, out.name)) return error;
  if (mode == LastPart::Name && !components.empty()) {
    out.name = components.back();
    components.pop_back();
  }
  out.dosDirectory = JoinDos(components, components.size());
  if (out.dosDirectory.size() > static_cast<std::size_t>(DosPathLimit)) {
    out.tooLong = true;
    return PathNotFound;
  }
  // A drive whose root lists is ready: only a failure needs the test of its own.
  Error error = ResolveDirectory(out.drive, *drive, components, out.dosDirectory, out.hostDirectory, out.listing);
  if (error) return IsDriveReady(*drive) ? NotReadyWhenGone(error, out.drive) : DriveNotReady;
  if (mode == LastPart::Pattern) return NoError;
  if (out.name.empty()) {
    out.hostPath = out.hostDirectory;
    return NoError;
  }
  std::int64_t record = out.listing.contents ? FindDosRecord(*out.listing.contents, out.name) : -1;
  out.entry = static_cast<int>(record);
  out.hostPath = JoinHostPath(out.hostDirectory, record >= 0 ? out.Entry().hostName : NewHostName(out.name));
  return NoError;
}

Error ResolveDosDirectory(int driveIndex, std::string_view dosDirectory, std::string& hostPath) {
  DriveRecord* drive = DriveAt(driveIndex);
  if (drive == nullptr) return PathNotFound;
  if (!IsDriveReady(*drive)) return DriveNotReady;
  std::vector<std::string> components;
  if (!dosDirectory.empty()) {
    for (std::string_view part : SplitComponents(dosDirectory)) components.emplace_back(part);
  }
  Error error = WalkDirectories(drive->root, drive, components, 0, components.size(), hostPath);
  Listing listing;
  if (!error) error = ListOnTheWay(hostPath, components.empty() ? drive : nullptr, listing);
  return NotReadyWhenGone(error, driveIndex);
}

std::string NearestExistingDirectory(int driveIndex, std::string_view dosDirectory) {
  DriveRecord* drive = DriveAt(driveIndex);
  std::vector<std::string> components;
  if (!dosDirectory.empty()) {
    for (std::string_view part : SplitComponents(dosDirectory)) {
      std::string cut;
      if (!CutToShortName(part, false, cut) || cut != part) break;
      components.push_back(cut);
    }
  }
  if (drive == nullptr) return std::string();
  std::size_t count = components.size();
  if (IsDriveReady(*drive)) {
    std::string host = drive->root;
    Listing listing;
    for (count = 0; count < components.size(); ++count) {
      if (ListDirectory(host, listing)) break;
      // A root that leads elsewhere is a drive not ready: nothing can be known.
      if (count == 0 && RootReached(*drive, listing.id) != NoError) {
        count = components.size();
        break;
      }
      std::optional<ListedEntry> entry = FindDosName(listing, components[count]);
      if (!entry) break;
      // A directory that can be entered but not listed still exists: it is kept,
      // and only what lies below it cannot be found again.
      std::string next = JoinHostPath(host, entry->hostName);
      struct stat st;
      if (host::Stat(next.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) break;
      host = next;
    }
  }
  std::string text = JoinDos(components, count);
  while (text.size() > static_cast<std::size_t>(DosPathLimit)) {
    text = JoinDos(components, --count);
  }
  return text;
}

bool HoldsCurrentDirectory(const std::string& hostPath) {
  char resolved[PATH_MAX];
  if (host::RealPath(hostPath.c_str(), resolved) == nullptr) return false;
  std::string entry = resolved;
  for (int i = 0; i < 26; ++i) {
    const DriveRecord* drive = DriveAt(i);
    if (drive == nullptr) continue;
    // A drive at its root needs no walk: the root is its current directory.
    std::string current = drive->root;
    if (const HeldDirectory* held = HeldCurrentDirectory(i)) {
      current = held->path;
    } else if (drive->directory[0] != '\0' && ResolveDosDirectory(i, drive->directory, current)) {
      continue;
    }
    if (host::RealPath(current.c_str(), resolved) == nullptr) continue;
    if (IsAtOrBelow(resolved, entry)) return true;
  }
  return false;
}

bool IsCurrentDirectoryOfADrive(const struct stat& directory) {
  for (int i = 0; i < 26; ++i) {
    const DriveRecord* drive = DriveAt(i);
    if (drive == nullptr) continue;
    if (const HeldDirectory* held = HeldCurrentDirectory(i)) {
      if (held->id.device == directory.st_dev && held->id.inode == directory.st_ino) return true;
      continue;
    }
    std::string current = drive->root;
    if (drive->directory[0] != '\0') {
      std::string path = std::string(1, static_cast<char>('A' + i)) + ":\\" + drive->directory;
      ResolvedPath where;
      if (ResolvePath(path, LastPart::Name, where) != NoError || !where.Exists()) continue;
      current = where.hostPath;
    }
    struct stat st;
    if (host::Stat(current.c_str(), &st) == 0 && st.st_dev == directory.st_dev && st.st_ino == directory.st_ino) {
      return true;
    }
  }
  return false;
}

std::string NewHostName(std::string_view dosName) {
  return Cp437ToUtf8(LowerCaseText(dosName));
}

}  // namespace dos
