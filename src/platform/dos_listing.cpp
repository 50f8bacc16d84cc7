/*
 * Reads one host directory into a Listing and looks entries up in it. ListDirectory takes the
 * directory's identity and its names from one descriptor, sorts the names, then pairs each with
 * the DOS name at the same index. The lookups return pointers into the listing's entries, good
 * only while that vector is unchanged.
 */
#include "platform/dos_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_errors.h"
#include "platform/host_calls.h"

namespace dos {

namespace {

// Reads the names of an open directory (the descriptor is taken over).
int ReadNames(int fd, std::vector<std::string>& names) {
  DIR* dir = host::FdOpenDir(fd);
  if (dir == nullptr) {
    // Saved first, as closing the descriptor may overwrite errno.
    int err = errno;
    host::CloseDirectory(fd);
    return DosErrorFromErrno(err, HostCall::WalkPath);
  }
  // ReadDir gives null both at the end and on failure; only errno, zeroed before each call, tells
  // them apart.
  errno = 0;
  while (dirent* entry = host::ReadDir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
    errno = 0;
  }
  int err = errno;
  host::CloseDir(dir);
  return err == 0 ? 0 : DosErrorFromErrno(err, HostCall::WalkPath);
}

}  // namespace

int ListDirectory(const std::string& hostDirectory, Listing& listing) {
  listing.entries.clear();
  int fd = host::OpenDirectory(hostDirectory.c_str());
  if (fd < 0) return DosErrorFromErrno(errno, HostCall::WalkPath);
  struct stat st;
  if (host::Fstat(fd, &st) != 0) {
    int err = errno;
    host::CloseDirectory(fd);
    return DosErrorFromErrno(err, HostCall::WalkPath);
  }
  listing.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  std::vector<std::string> names;
  // ReadNames has closed the descriptor even when it fails, so it is not closed again here.
  if (int error = ReadNames(fd, names)) return error;
  // FindHostName's binary search depends on this order.
  std::sort(names.begin(), names.end());
  std::vector<std::string> dosNames;
  AssignDosNames(listing.id, names, dosNames);
  listing.entries.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    listing.entries.push_back({std::move(names[i]), std::move(dosNames[i])});
  }
  return 0;
}

const ListedEntry* FindDosName(const Listing& listing, std::string_view dosName) {
  for (const ListedEntry& entry : listing.entries) {
    if (entry.dosName == dosName) return &entry;
  }
  return nullptr;
}

const ListedEntry* FindHostName(const Listing& listing, std::string_view hostName) {
  auto it = std::lower_bound(
      listing.entries.begin(), listing.entries.end(), hostName,
      [](const ListedEntry& entry, std::string_view name) { return entry.hostName < name; });
  // The search stops at the first name not below the one sought: "b" among "a" and "c" lands on
  // "c", hence the equality test.
  return it != listing.entries.end() && it->hostName == hostName ? &*it : nullptr;
}

std::string JoinHostPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
  return path;
}

}  // namespace dos
