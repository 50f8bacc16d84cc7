#include "platform/console/screen_changes.h"

#include <cstring>

namespace {
constexpr std::size_t RowBytes = 2 * ScreenColumns;
}  // namespace

bool FindScreenChanges(const std::uint8_t (&shown)[ScreenBytes], ScreenChanges& changes) {
  changes.shown = shown;
  changes.any = false;
  changes.rowChanged[0] = false;
  for (int row = 1; row <= ScreenRows; ++row) {
    std::size_t at = CellOffset(1, row);
    changes.rowChanged[row] = std::memcmp(ScreenMemory + at, shown + at, RowBytes) != 0;
    changes.any = changes.any || changes.rowChanged[row];
  }
  return changes.any;
}

void TakeScreenChanges(std::uint8_t (&shown)[ScreenBytes], const ScreenChanges& changes) {
  if (changes.any) std::memcpy(shown, ScreenMemory, ScreenBytes);
}
