/*
 * Compares the screen memory with the copy last shown, remembering each row's result so that one
 * object compares a row at most once; only rows found changed are copied.
 */
#include "platform/console/screen_changes.h"

#include <cstring>

namespace {
constexpr std::size_t RowBytes = 2 * ScreenColumns;
}  // namespace

bool ScreenChanges::RowChanged(int row) {
  if (rows_[row] == Row::Unknown) {
    std::size_t at = CellOffset(1, row);
    bool changed = std::memcmp(ScreenMemory + at, shown_ + at, RowBytes) != 0;
    rows_[row] = changed ? Row::Changed : Row::Same;
    found_ = found_ || changed;
  }
  return rows_[row] == Row::Changed;
}

bool ScreenChanges::Any() {
  bool any = false;
  // RowChanged stands before the || so that rows after the first difference are compared too;
  // otherwise TakeChangedRows would pass them over.
  for (int row = 1; row <= ScreenRows; ++row) any = RowChanged(row) || any;
  return any;
}

void ScreenChanges::TakeChangedRows() {
  for (int row = 1; row <= ScreenRows; ++row) {
    if (rows_[row] != Row::Changed) continue;
    std::size_t at = CellOffset(1, row);
    std::memcpy(shown_ + at, ScreenMemory + at, RowBytes);
  }
}
