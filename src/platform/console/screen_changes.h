// What changed on the screen since it was last brought up to date: the one
// comparison of the whole screen memory per wait of the program. It serves both
// the idle rule of KeyPressed (did anything change?) and the terminal backend,
// which hands only the changed cells to the terminal library.
#pragma once

#include <cstdint>

#include "platform/pc/screen_memory.h"

// The screen memory against `shown`, the screen as last shown, compared a row at a
// time when a row is first asked about (a backend that does not show the screen
// never asks, and costs nothing). Take brings the rows that were compared up to
// date in `shown`; a row nobody asked about keeps its older state there, so that it
// is compared with that the next time.
class ScreenChanges {
 public:
  explicit ScreenChanges(std::uint8_t (&shown)[ScreenBytes]) : shown_(shown) {}

  // Whether row 1..25 differs from how it was shown.
  bool RowChanged(int row);
  // Whether the cell at column 1..80 of `row` differs from how it was shown.
  bool CellChanged(int column, int row) const {
    std::size_t at = CellOffset(column, row);
    return shown_[at] != ScreenMemory[at] || shown_[at + 1] != ScreenMemory[at + 1];
  }
  // Row 1..25 as it was shown: 160 bytes, in the layout of the screen memory.
  const std::uint8_t* ShownRow(int row) const { return shown_ + CellOffset(1, row); }
  // Whether any row differs (every row is compared).
  bool Any();
  // Copies the rows found changed into `shown`.
  void Take() {
    if (found_) TakeChangedRows();
  }

 private:
  void TakeChangedRows();

  enum class Row : std::uint8_t { Unknown, Same, Changed };

  std::uint8_t (&shown_)[ScreenBytes];
  Row rows_[ScreenRows + 1] = {};  // index 0 unused
  bool found_ = false;             // some row was found changed
};
