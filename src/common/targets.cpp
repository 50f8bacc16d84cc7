/*
 * Steps through a command's targets by reading the selected flags afresh at each move.
 */
#include "common/targets.h"

#include "panel/panel_state.h"

namespace {
// The start is 32 bits wide, so that the one after entry 65535 is 65536 and not 0.
std::uint16_t NextSelected(std::uint32_t from) {
  for (std::uint32_t index = from; index <= FileCount; ++index) {
    if (FileTable[index].selected) return static_cast<std::uint16_t>(index);
  }
  return 0;
}
}  // namespace

TargetWalk FirstTarget() {
  if (FileCount == 0) return {true, 0};
  std::uint16_t first = NextSelected(1);
  if (first == 0) return {true, CursorIndex};
  return {false, first};
}

void NextTarget(TargetWalk& walk, std::uint16_t index) {
  walk.current = walk.cursorOnly ? 0 : NextSelected(static_cast<std::uint32_t>(index) + 1);
}
