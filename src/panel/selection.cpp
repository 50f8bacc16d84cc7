#include "panel/selection.h"

#include "panel/cursor_movement.h"
#include "panel/panel.h"

namespace {

// SelectedBytes := the sizes of the marked entries; then the page and the bottom
// lines show the marks and the sum.
void CountAndRedraw() {
  SelectedBytes = 0;
  for (int k = 1; k <= FileCount; ++k) {
    if (FileTable[k].selected) SelectedBytes += FileTable[k].size;
  }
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
  SelectedBytes += entry.selected ? -entry.size : entry.size;
  entry.selected = !entry.selected;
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
