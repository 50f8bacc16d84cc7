// The memory that keeps aliases attached to their entries, and its copy in bytes,
// which the kernel leaves in the loader's link at the end of a run and takes back
// at the start of the next: under the loader every run is a new process, and an
// alias must name the same file across them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dos {

// A host directory: its device and inode.
using DirectoryKey = std::pair<std::uint64_t, std::uint64_t>;

// Remembered aliases, per host directory: host name -> alias. Holds only the
// entries whose alias could not be their first variant, the winners of ties, and
// case twins (see dos_names.h).
using AliasMemory = std::map<DirectoryKey, std::map<std::string, std::string>>;
extern AliasMemory RememberedAliases;

// Per host directory: the hashes of the host names that got an alias in its latest
// listing, sorted. A newcomer whose alias ties with one of these entries gives way
// to it, so an entry that was shown never loses its alias to a new file. Eight bytes
// an aliased entry; replaced at each listing of the directory.
using AliasHistory = std::map<DirectoryKey, std::vector<std::uint64_t>>;
extern AliasHistory AliasedBefore;

// Writes both into `out` (at most `capacity` bytes) and returns the bytes used.
// What does not fit is left out a whole directory at a time, the remembered
// aliases before the history, so a small area keeps what matters most.
std::size_t SaveAliasMemory(char* out, std::size_t capacity);

// Replaces both with what `in` holds (as SaveAliasMemory wrote it). A damaged or
// cut copy is read up to its first bad record; nothing outside `in` is read.
void LoadAliasMemory(const char* in, std::size_t size);

}  // namespace dos
