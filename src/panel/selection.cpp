#include "panel/selection.h"

#include <cstdint>

#include "panel/cursor_movement.h"
#include "panel/panel.h"

namespace {

// SelectedBytes := the sizes of the marked entries; then the page and the bottom
// lines show the marks and the sum.
std::int64_t SelectedSum() {
  std::int64_t sum = 0;
  for (int k = 1; k <= FileCount; ++k) {
    if (FileTable[k].selected) sum = AddBytes(sum, FileTable[k].size);
  }
  return sum;
}

void CountAndRedraw() {
  SelectedBytes = SelectedSum();
  DrawPanel();
  DrawTotalsLines();
}

}  // namespace

void ToggleSelection() {
  if (FileCount == 0) {
    DrawTotalsLines();
    return;
  }
  FileEntry& entry = FileTable[CursorIndex];
  entry.selected = !entry.selected;
  if (entry.selected) {
    SelectedBytes = AddBytes(SelectedBytes, entry.size);
  } else if (SelectedBytes == INT64_MAX) {
    SelectedBytes = SelectedSum();  // a held sum cannot give back one size: count again
  } else {
    SelectedBytes -= entry.size;
  }
  DrawRow(CursorIndex);
  MoveRight();
  DrawTotalsLines();
}

void ReverseSelection() {
  for (int k = 1; k <= FileCount; ++k) FileTable[k].selected = !FileTable[k].selected;
  CountAndRedraw();
}

void SelectAll() {
  for (int k = 1; k <= FileCount; ++k) FileTable[k].selected = true;
  CountAndRedraw();
}

void UnselectAll() {
  for (int k = 1; k <= FileCount; ++k) FileTable[k].selected = false;
  CountAndRedraw();
}

void RecountSelection() { CountAndRedraw(); }
