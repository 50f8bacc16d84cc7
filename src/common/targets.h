// The walk over the target entries of a command: the selected entries in table
// order, or, when none is selected, the cursor entry alone.
#pragma once

#include <cstdint>

struct TargetWalk {
  bool cursorOnly;        // no entry was selected: the cursor entry is the only target
  std::uint16_t current;  // the entry being handled; 0 when the walk has ended
};

// Starts the walk at entry 1 (a table without entries gives an ended walk).
TargetWalk FirstTarget();

// Moves on from `index`: the next selected entry after it, or the end (current 0).
// A walk over the cursor entry alone ends after it.
void NextTarget(TargetWalk& walk, std::uint16_t index);
