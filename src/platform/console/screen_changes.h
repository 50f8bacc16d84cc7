// What changed on the screen since it was last brought up to date: the one
// comparison of the whole screen memory per wait of the program. It serves both
// the idle rule of KeyPressed (did anything change?) and the terminal backend,
// which hands only the changed cells to the terminal library.
#pragma once

#include <cstdint>

#include "platform/pc/screen_memory.h"

// The screen memory as last shown, and which of its rows differ now. The rows are
// compared whole; the cells of a changed row are compared only by a backend that
// needs them (CellChanged), before the console brings `shown` up to date.
struct ScreenChanges {
  const std::uint8_t* shown;        // ScreenBytes: the screen as last shown
  bool rowChanged[ScreenRows + 1];  // index 0 unused
  bool any;                         // some row changed

  // Whether the cell at column 1..80 of a changed row differs from how it was shown.
  bool CellChanged(int column, int row) const {
    std::size_t at = CellOffset(column, row);
    return shown[at] != ScreenMemory[at] || shown[at + 1] != ScreenMemory[at + 1];
  }
};

// Compares the screen memory with `shown` row by row. Returns changes.any.
bool FindScreenChanges(const std::uint8_t (&shown)[ScreenBytes], ScreenChanges& changes);

// Brings `shown` up to date with the screen memory, after the changes were shown.
void TakeScreenChanges(std::uint8_t (&shown)[ScreenBytes], const ScreenChanges& changes);
