// What one listing of a host directory found: its entries with their DOS names,
// as a listing gives them and the kept listings keep them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dos {

struct ListedEntry {
  std::string hostName;  // the entry's name on the host (never "." or "..", no '/')
  std::string dosName;   // its 8.3 name, unique in the directory
};

// What one listing found; shared, never changed once made.
struct ListedDirectory {
  std::vector<ListedEntry> entries;    // in ascending host name order
  std::vector<std::uint32_t> byDosName;  // indexes of entries, in DOS name order
};

}  // namespace dos
