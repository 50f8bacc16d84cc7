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
#include "platform/dos/dos_step_listings.h"
#include "platform/host/host_calls.h"

namespace dos {

namespace {

std::string_view HostNameOf(const ListedDirectory& listed, std::uint32_t record) {
  const ListedDirectory::Record& r = listed.records[record];
  return std::string_view(listed.names.data() + r.nameAt, r.nameLength);
}

std::string_view DosNameOf(const ListedDirectory& listed, std::uint32_t record) {
  const ListedDirectory::Record& r = listed.records[record];
  return std::string_view(r.dos, r.dosLength);
}

// The first position of `order` whose entry does not sort before `key`.
template <typename NameOf>
RecordOrder::const_iterator LowerBound(const ListedDirectory& listed, const RecordOrder& order,
                                       std::string_view key, NameOf nameOf) {
  return std::lower_bound(order.begin(), order.end(), key, [&](std::uint32_t record, std::string_view k) {
    return nameOf(listed, record) < k;
  });
}

// The upper-cased name of an entry shown under an alias when it is a DOS name of
// its own (a case twin, or an entry that was one), else "".
std::string AliasedOwnKey(std::string_view hostName, std::string_view dosName) {
  if (dosName.find('~') == std::string_view::npos || hostName.empty() || hostName[0] == '.') return {};
  std::string key = ComparisonKey(hostName);
  return IsValidShortName(key) && key != dosName ? key : std::string();
}

void NoteAliasedOwnKey(ListedDirectory& listed, const std::string& key) {
  listed.aliasedOwnKeys.insert(std::lower_bound(listed.aliasedOwnKeys.begin(), listed.aliasedOwnKeys.end(), key), key);
}

// Adds the record of the host name already at `nameAt` in `listed.names`.
std::uint32_t AddRecord(ListedDirectory& listed, std::uint32_t nameAt, std::string_view hostName,
                        std::string_view dosName, std::uint8_t type) {
  ListedDirectory::Record r{};
  r.nameAt = nameAt;
  r.nameLength = static_cast<std::uint8_t>(hostName.size());
  r.dosLength = static_cast<std::uint8_t>(std::min(dosName.size(), ShortNameMax));
  r.type = type;
  std::memcpy(r.dos, dosName.data(), r.dosLength);
  std::string ownKey = AliasedOwnKey(hostName, dosName);
  if (!ownKey.empty()) {
    r.aliasedOwnKey = 1;
    NoteAliasedOwnKey(listed, ownKey);
  }
  listed.records.push_back(r);
  return static_cast<std::uint32_t>(listed.records.size() - 1);
}

std::uint32_t AppendRecord(ListedDirectory& listed, std::string_view hostName, std::string_view dosName,
                           std::uint8_t type) {
  auto nameAt = static_cast<std::uint32_t>(listed.names.size());
  listed.names.insert(listed.names.end(), hostName.begin(), hostName.end());
  return AddRecord(listed, nameAt, hostName, dosName, type);
}

// The host name order of a listing whose records were added in that order; the
// DOS name order is made when it is first needed.
void OrderRecords(ListedDirectory& listed) {
  listed.byHost.resize(listed.records.size());
  for (std::uint32_t i = 0; i < listed.byHost.size(); ++i) listed.byHost[i] = i;
  listed.byDos.clear();
  listed.dosOrdered = false;
}

template <typename T>
void GiveBack(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

// Once erased records hold more than half of the names, the listing is built
// again from what is left, so a folder emptied file by file does not keep the
// memory of all it held.
void CompactIfSparse(ListedDirectory& listed) {
  if (listed.erasedBytes * 2 <= listed.names.size() + 64) return;
  ListedDirectory dense;
  dense.takenBelow = std::move(listed.takenBelow);
  dense.names.reserve(listed.names.size() - listed.erasedBytes);
  dense.records.reserve(listed.byHost.size());
  std::vector<std::uint32_t> renumbered(listed.records.size(), 0);
  for (std::uint32_t record : listed.byHost) {
    ListedEntry entry = RecordEntry(listed, record);
    renumbered[record] = AppendRecord(dense, entry.hostName, entry.dosName, entry.type);
  }
  dense.byHost.resize(listed.byHost.size());
  for (std::size_t i = 0; i < listed.byHost.size(); ++i) dense.byHost[i] = renumbered[listed.byHost[i]];
  if (listed.dosOrdered) {
    dense.byDos.resize(listed.byDos.size());
    for (std::size_t i = 0; i < listed.byDos.size(); ++i) dense.byDos[i] = renumbered[listed.byDos[i]];
    dense.dosOrdered = true;
  }
  listed = std::move(dense);
}

// Reads the names of the open directory `fd` (left open, read to its end) into
// `buffer`, each followed by a NUL, with their types: straight from the host's
// packed records, with no stream of its own to set up on the descriptor.
Error ReadNames(int fd, std::vector<char>& buffer, std::vector<std::uint32_t>& starts,
                std::vector<std::uint8_t>& types) {
  alignas(struct dirent64) char block[32768];
  for (;;) {
    ssize_t got = host::ReadDirectoryEntries(fd, block, sizeof block);
    if (got < 0) return DosErrorFromErrno(errno, HostCall::WalkPath);
    if (got == 0) return NoError;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(block + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      starts.push_back(static_cast<std::uint32_t>(buffer.size()));
      types.push_back(entry->d_type);
      buffer.insert(buffer.end(), name, name + std::strlen(name) + 1);
    }
  }
}

DirectoryId IdOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Reads, sorts and names the entries of the open directory `fd` (left open). A
// folder may hold a hundred thousand names: the names are copied once, in their
// order, into the listing itself, and what only the reading and the naming need
// is given back as soon as it is done with, so the peak stays near the listing's
// own size.
Error ReadListing(int fd, DirectoryId id, ListedDirectory& out) {
  std::vector<char> buffer;
  std::vector<std::uint32_t> starts;
  std::vector<std::uint8_t> readTypes;
  if (Error error = ReadNames(fd, buffer, starts, readTypes)) return error;
  std::vector<std::uint32_t> order(starts.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // Each name ends with its NUL where the next one starts: no count of its
  // characters at every comparison of the sort.
  starts.push_back(static_cast<std::uint32_t>(buffer.size()));
  auto nameOf = [&](std::uint32_t i) {
    return std::string_view(buffer.data() + starts[i], starts[i + 1] - starts[i] - 1);
  };
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return nameOf(a) < nameOf(b); });
  out = ListedDirectory();
  out.names.reserve(buffer.size() - order.size());  // without the NULs
  std::vector<std::uint8_t> types(order.size());
  std::vector<std::uint32_t> nameEnds(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    std::string_view name = nameOf(order[i]);
    out.names.insert(out.names.end(), name.begin(), name.end());
    nameEnds[i] = static_cast<std::uint32_t>(out.names.size());
    types[i] = readTypes[order[i]];
  }
  GiveBack(buffer);
  GiveBack(starts);
  GiveBack(readTypes);
  GiveBack(order);
  // Views into the listing's names, which do not move from here on.
  std::vector<std::string_view> names(nameEnds.size());
  for (std::size_t i = 0, at = 0; i < names.size(); at = nameEnds[i++]) {
    names[i] = std::string_view(out.names.data() + at, nameEnds[i] - at);
  }
  GiveBack(nameEnds);
  std::vector<DosNameText> dosNames;
  AssignDosNameTexts(id, names, dosNames);
  // The views take four times the room of the ends, and the naming is over.
  nameEnds.resize(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    nameEnds[i] = static_cast<std::uint32_t>(names[i].data() + names[i].size() - out.names.data());
  }
  GiveBack(names);
  out.records.reserve(nameEnds.size());
  for (std::size_t i = 0, at = 0; i < nameEnds.size(); at = nameEnds[i++]) {
    std::string_view name(out.names.data() + at, nameEnds[i] - at);
    AddRecord(out, static_cast<std::uint32_t>(at), name, dosNames[i].View(), types[i]);
  }
  GiveBack(nameEnds);
  GiveBack(dosNames);
  GiveBack(types);
  OrderRecords(out);
  return NoError;
}

}  // namespace

std::size_t EntryCount(const ListedDirectory& listed) { return listed.byHost.size(); }

const RecordOrder& DosOrder(const ListedDirectory& listed) {
  if (!listed.dosOrdered) {
    listed.byDos = listed.byHost;
    std::sort(listed.byDos.begin(), listed.byDos.end(), [&](std::uint32_t a, std::uint32_t b) {
      return DosNameOf(listed, a) < DosNameOf(listed, b);
    });
    listed.dosOrdered = true;
  }
  return listed.byDos;
}

ListedEntry EntryAt(const ListedDirectory& listed, std::size_t k) {
  return RecordEntry(listed, listed.byHost[k]);
}

ListedEntry RecordEntry(const ListedDirectory& listed, std::uint32_t record) {
  return {HostNameOf(listed, record), DosNameOf(listed, record), listed.records[record].type};
}

std::int64_t FindHostRecord(const ListedDirectory& listed, std::string_view hostName) {
  auto it = LowerBound(listed, listed.byHost, hostName, HostNameOf);
  if (it == listed.byHost.end() || HostNameOf(listed, *it) != hostName) return -1;
  return *it;
}

std::int64_t FindDosRecord(const ListedDirectory& listed, std::string_view dosName) {
  const RecordOrder& byDos = DosOrder(listed);
  auto it = LowerBound(listed, byDos, dosName, DosNameOf);
  if (it == byDos.end() || DosNameOf(listed, *it) != dosName) return -1;
  return *it;
}

void FillListing(ListedDirectory& listed, const std::vector<std::string_view>& hostNames,
                 const std::vector<DosNameText>& dosNames, const std::vector<std::uint8_t>& types) {
  listed = ListedDirectory();
  std::size_t bytes = 0;
  for (std::string_view name : hostNames) bytes += name.size();
  listed.names.reserve(bytes);
  listed.records.reserve(hostNames.size());
  for (std::size_t i = 0; i < hostNames.size(); ++i) AppendRecord(listed, hostNames[i], dosNames[i].View(), types[i]);
  OrderRecords(listed);
}

void AddListedEntry(ListedDirectory& listed, std::string_view hostName, std::string_view dosName,
                    std::uint8_t type) {
  auto host = LowerBound(listed, listed.byHost, hostName, HostNameOf) - listed.byHost.begin();
  std::uint32_t record = AppendRecord(listed, hostName, dosName, type);
  listed.byHost.insert(listed.byHost.begin() + host, record);
  // Not made yet, the DOS name order will take it in when it is.
  if (listed.dosOrdered) {
    auto dos = LowerBound(listed, listed.byDos, dosName, DosNameOf);
    listed.byDos.insert(dos, record);
  }
}

bool RemoveListedEntry(ListedDirectory& listed, std::string_view hostName) {
  auto host = LowerBound(listed, listed.byHost, hostName, HostNameOf);
  if (host == listed.byHost.end() || HostNameOf(listed, *host) != hostName) return false;
  std::uint32_t record = *host;
  if (listed.dosOrdered) listed.byDos.erase(LowerBound(listed, listed.byDos, DosNameOf(listed, record), DosNameOf));
  listed.byHost.erase(host);
  ListedDirectory::Record& gone = listed.records[record];
  if (gone.aliasedOwnKey != 0) {
    std::string key = AliasedOwnKey(hostName, DosNameOf(listed, record));
    auto it = std::lower_bound(listed.aliasedOwnKeys.begin(), listed.aliasedOwnKeys.end(), key);
    if (it != listed.aliasedOwnKeys.end() && *it == key) listed.aliasedOwnKeys.erase(it);
  }
  // The number of its alias is free again, for its form or for another that
  // writes the same name.
  if (std::string_view(gone.dos, gone.dosLength).find('~') != std::string_view::npos) listed.takenBelow.clear();
  listed.erasedBytes += gone.nameLength;
  gone.nameLength = 0;
  CompactIfSparse(listed);
  return true;
}

namespace {

// Lists the open directory `fd` whose status is `st`, as kept listings are made:
// the watch goes on before the names are read, so that no change made while they
// are read can pass unseen.
Error ListOpen(const std::string& hostDirectory, int fd, const struct stat& st, const KeptLook& look,
               Listing& listing) {
  KeptPlace place = PrepareToKeep(hostDirectory, fd, st, look);
  auto contents = std::make_shared<ListedDirectory>();
  if (Error error = ReadListing(fd, IdOf(st), *contents)) return error;
  listing.id = IdOf(st);
  listing.contents = contents;
  if (place.remote) HoldForStep(hostDirectory, listing.id, std::move(contents));
  else KeepListing(place, st, std::move(contents));
  return NoError;
}

}  // namespace

Error ListDirectory(const std::string& hostDirectory, Listing& listing) {
  listing = Listing();
  if (auto held = KeepsListings() ? StepListing(hostDirectory, listing.id) : nullptr) {
    listing.contents = std::move(held);
    return NoError;
  }
  struct stat st;
  KeptLook look = LookForKeptListing(hostDirectory, st);
  if (look.contents) {
    listing.id = IdOf(st);
    listing.contents = std::move(look.contents);
    return NoError;
  }
  int fd = host::OpenDirectory(hostDirectory.c_str());
  if (fd < 0) return DosErrorFromErrno(errno, HostCall::WalkPath);
  Error error = NoError;
  if (host::Fstat(fd, &st) != 0) {
    error = DosErrorFromErrno(errno, HostCall::WalkPath);
  } else {
    error = ListOpen(hostDirectory, fd, st, look, listing);
  }
  // Only read: a failed close loses nothing.
  (void)host::CloseDirectory(fd);
  return error;
}

Error ListHeldDirectory(const std::string& hostDirectory, int fd, const struct stat& st, Listing& listing) {
  listing = Listing();
  KeptLook look = LookForKeptListingOf(st);
  if (look.contents) {
    listing.id = IdOf(st);
    listing.contents = std::move(look.contents);
    return NoError;
  }
  return ListOpen(hostDirectory, fd, st, look, listing);
}

std::optional<ListedEntry> FindDosName(const Listing& listing, std::string_view dosName) {
  if (!listing.contents) return std::nullopt;
  std::int64_t record = FindDosRecord(*listing.contents, dosName);
  if (record < 0) return std::nullopt;
  return RecordEntry(*listing.contents, static_cast<std::uint32_t>(record));
}

std::optional<ListedEntry> FindHostName(const Listing& listing, std::string_view hostName) {
  if (!listing.contents) return std::nullopt;
  std::int64_t record = FindHostRecord(*listing.contents, hostName);
  if (record < 0) return std::nullopt;
  return RecordEntry(*listing.contents, static_cast<std::uint32_t>(record));
}

std::string JoinHostPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
  return path;
}

}  // namespace dos
