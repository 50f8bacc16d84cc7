// One entry of the file table, and the comparison that orders the table.
#pragma once

#include <cstdint>

#include "console/short_text.h"

// One file of the current directory, as find first / find next described it.
struct FileEntry {
  std::uint8_t attributes;  // MS-DOS attribute byte
  std::uint32_t time;       // packed date (high 16 bits) and time (low 16 bits)
  std::int64_t size;        // bytes; 64-bit, as today's files need
  std::int64_t allocated;   // bytes its data takes on the disk: less than size where it has holes
  ShortText<12> name;       // the 8.3 name with its dot, no path
  bool selected;            // the selection mark; false after every scan
  std::uint8_t colour;      // ColourTable[colour class], fixed at the scan
};

// A comparison of the sort: true when a comes after b.
using CompareOperation = bool (*)(const FileEntry& a, const FileEntry& b);
