// One entry of the file table, and the comparison that orders the table.
#pragma once

#include <cstdint>

#include "console/short_text.h"

// One file of the current directory, as find first / find next described it.
// The fields are laid out so that an entry takes 32 bytes: the table holds up to
// 65,535 of them.
struct FileEntry {
  std::int64_t size;        // bytes; 64-bit, as today's files need
  std::uint32_t time;       // packed date (high 16 bits) and time (low 16 bits)
  // The 512-byte blocks its data takes on the disk where that is less than its
  // size (it has holes), else AllOfItsSize: see AllocatedBytes.
  std::uint32_t allocatedBlocks;
  ShortText<12> name;       // the 8.3 name with its dot, no path
  std::uint8_t attributes;  // MS-DOS attribute byte
  bool selected;            // the selection mark; false after every scan
  std::uint8_t colour;      // ColourTable[colour class], fixed at the scan
};

// allocatedBlocks of an entry whose data takes its whole size (or more blocks
// than the field counts: a sparse file of over 2 TiB of data counts as whole,
// which asks a copy for more room than it needs, never less).
inline constexpr std::uint32_t AllOfItsSize = 0xFFFFFFFFu;

// The bytes the data of `entry` takes on the disk: less than its size where it
// has holes.
inline std::int64_t AllocatedBytes(const FileEntry& entry) {
  return entry.allocatedBlocks == AllOfItsSize ? entry.size : std::int64_t{entry.allocatedBlocks} * 512;
}

// The allocatedBlocks that stand for `allocated` bytes of a file of `size` bytes.
inline std::uint32_t AllocatedBlocksOf(std::int64_t allocated, std::int64_t size) {
  if (allocated >= size || allocated / 512 >= std::int64_t{AllOfItsSize}) return AllOfItsSize;
  return static_cast<std::uint32_t>((allocated + 511) / 512);
}

static_assert(sizeof(FileEntry) == 32, "the table's entries stay small");

// A comparison of the sort: true when a comes after b.
using CompareOperation = bool (*)(const FileEntry& a, const FileEntry& b);
