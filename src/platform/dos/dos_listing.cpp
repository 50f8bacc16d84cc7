#include "platform/dos/dos_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_listing_cache.h"
#include "platform/dos/dos_remote_drives.h"
#include "platform/host/host_calls.h"

namespace dos {

namespace {

// Reads the names of an open directory (the descriptor is taken over).
Error ReadNames(int fd, std::vector<std::string>& names) {
  DIR* dir = host::FdOpenDir(fd);
  if (dir == nullptr) {
    int err = errno;
    host::CloseDirectory(fd);
    return DosErrorFromErrno(err, HostCall::WalkPath);
  }
  errno = 0;
  while (dirent* entry = host::ReadDir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
    errno = 0;
  }
  int err = errno;
  host::CloseDir(dir);
  return err == 0 ? NoError : DosErrorFromErrno(err, HostCall::WalkPath);
}

}  // namespace

const std::vector<ListedEntry>& Listing::entries() const {
  static const std::vector<ListedEntry> none;
  return contents ? contents->entries : none;
}

namespace {

std::int64_t WallClockNow() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

DirectoryId IdOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Reads, sorts and names the entries of the open directory `fd` (taken over).
Error ReadListing(int fd, DirectoryId id, ListedDirectory& out) {
  std::vector<std::string> names;
  if (Error error = ReadNames(fd, names)) return error;
  std::sort(names.begin(), names.end());
  std::vector<std::string> dosNames;
  AssignDosNames(id, names, dosNames);
  out.entries.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    out.entries.push_back({std::move(names[i]), std::move(dosNames[i])});
  }
  out.byDosName.resize(out.entries.size());
  for (std::size_t i = 0; i < out.byDosName.size(); ++i) out.byDosName[i] = static_cast<std::uint32_t>(i);
  std::sort(out.byDosName.begin(), out.byDosName.end(), [&](std::uint32_t a, std::uint32_t b) {
    return out.entries[a].dosName < out.entries[b].dosName;
  });
  return NoError;
}

}  // namespace

Error ListDirectory(const std::string& hostDirectory, Listing& listing) {
  listing = Listing();
  struct stat st;
  if (KeepsListings() && host::Stat(hostDirectory.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (auto kept = KeptListing(st)) {
      listing.id = IdOf(st);
      listing.contents = std::move(kept);
      return NoError;
    }
  }
  std::int64_t readAt = WallClockNow();
  int fd = host::OpenDirectory(hostDirectory.c_str());
  if (fd < 0) return DosErrorFromErrno(errno, HostCall::WalkPath);
  if (host::Fstat(fd, &st) != 0) {
    int err = errno;
    host::CloseDirectory(fd);
    return DosErrorFromErrno(err, HostCall::WalkPath);
  }
  auto contents = std::make_shared<ListedDirectory>();
  if (Error error = ReadListing(fd, IdOf(st), *contents)) return error;
  listing.id = IdOf(st);
  listing.contents = contents;
  // A remote directory's times come from a server whose clock is not this one, in
  // steps as coarse as a second, and may be cached: that it did not change since
  // cannot be told from them, so its listing is never kept.
  if (KeepsListings() && !IsOnRemoteFileSystem(hostDirectory)) KeepListing(st, readAt, std::move(contents));
  return NoError;
}

const ListedEntry* FindDosName(const Listing& listing, std::string_view dosName) {
  if (!listing.contents) return nullptr;
  const ListedDirectory& d = *listing.contents;
  auto it = std::lower_bound(d.byDosName.begin(), d.byDosName.end(), dosName,
                             [&](std::uint32_t i, std::string_view name) { return d.entries[i].dosName < name; });
  if (it == d.byDosName.end() || d.entries[*it].dosName != dosName) return nullptr;
  return &d.entries[*it];
}

const ListedEntry* FindHostName(const Listing& listing, std::string_view hostName) {
  const std::vector<ListedEntry>& entries = listing.entries();
  auto it = std::lower_bound(
      entries.begin(), entries.end(), hostName,
      [](const ListedEntry& entry, std::string_view name) { return entry.hostName < name; });
  return it != entries.end() && it->hostName == hostName ? &*it : nullptr;
}

std::string JoinHostPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
  return path;
}

}  // namespace dos
