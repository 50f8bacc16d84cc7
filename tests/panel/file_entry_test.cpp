// The room an entry's data takes, as the table keeps it in its small field: never
// less than the data, for a copy asks the drive for that much.
#include "panel/file_entry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(FileEntryAllocated, KeepsTheBytesOfTheDataAndNeverLess) {
  constexpr std::int64_t TiB = std::int64_t{1} << 40;
  struct Case {
    std::int64_t allocated, size, expected;
  } cases[] = {
      {0, 0, 0},                          // empty
      {4096, 1000, 1000},                 // a block beyond the size: the size
      {1000, 1000, 1000},                 // whole
      {65536, std::int64_t{1} << 30, 65536},  // sparse: its data alone
      {0, std::int64_t{1} << 30, 0},      // all holes
      {3 * TiB, 4 * TiB, 4 * TiB},        // more blocks than the field counts: the size
  };
  for (const Case& c : cases) {
    FileEntry entry{};
    entry.size = c.size;
    entry.allocatedBlocks = AllocatedBlocksOf(c.allocated, c.size);
    EXPECT_EQ(AllocatedBytes(entry), c.expected) << c.allocated << " of " << c.size;
  }
}

}  // namespace
