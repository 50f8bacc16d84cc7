// The memory that keeps aliases attached to their entries, and its copy in bytes,
// which the kernel leaves in the loader's link at the end of a run and takes back
// at the start of the next: under the loader every run is a new process, and an
// alias must name the same file across them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace dos {

// A host directory: its device and inode.
using DirectoryKey = std::pair<std::uint64_t, std::uint64_t>;

// The aliases of one directory's latest listing: for every entry that got one, the
// hash of its host name and the number of its alias (AliasOf), sorted by hash. Two
// arrays rather than one of pairs: twelve bytes an aliased entry instead of sixteen.
struct DirectoryAliases {
  std::vector<std::uint64_t> nameHashes;  // ascending, each once
  std::vector<std::uint32_t> numbers;     // numbers[i] belongs to nameHashes[i]
};

// Per host directory; replaced at each listing of it, and dropped when the listing
// holds no alias.
using AliasMemory = std::map<DirectoryKey, DirectoryAliases>;
extern AliasMemory RememberedAliases;

// The number remembered for the host name of hash `nameHash`, 0 when there is none.
std::uint32_t RememberedNumber(const DirectoryAliases& aliases, std::uint64_t nameHash);

// Writes the memory into `out` (at most `capacity` bytes) and returns the bytes used.
// What does not fit is left out a whole directory at a time. The bytes begin with a
// mark of their form, so that a copy of another form is never misread.
std::size_t SaveAliasMemory(char* out, std::size_t capacity);

// Replaces the memory with what `in` holds (as SaveAliasMemory wrote it). A copy of
// another form reads as empty; a damaged or cut copy is read up to its first bad
// record; nothing outside `in` is read.
void LoadAliasMemory(const char* in, std::size_t size);

}  // namespace dos
