/*
 * Copies the text screen and the console's window state out and back, and reaches single attribute
 * bytes directly. The two snapshots are independent, so a full restore needs both.
 */
#include "console/screen.h"

#include <cstring>

#include "platform/console/console.h"

namespace {
bool OnScreen(int column, int row) {
  return column >= 1 && column <= ScreenColumns && row >= 1 && row <= ScreenRows;
}
}  // namespace

void SaveScreen(ScreenImage& image) { std::memcpy(image.cells, ScreenMemory, ScreenBytes); }

void RestoreScreen(const ScreenImage& image) { std::memcpy(ScreenMemory, image.cells, ScreenBytes); }

std::uint8_t GetCellAttr(int column, int row) {
  if (!OnScreen(column, row)) return 0;
  return ScreenMemory[CellOffset(column, row) + 1];
}

void SetCellAttr(int column, int row, std::uint8_t attribute) {
  if (!OnScreen(column, row)) return;
  ScreenMemory[CellOffset(column, row) + 1] = attribute;
}

void SaveWindowState(WindowState& state) {
  WindowRect window = GetWindow();
  // The values are matched by position, so their order must stay that of WindowState's fields.
  state = {window.left,
           window.top,
           window.right,
           window.bottom,
           TextAttr,
           static_cast<std::uint8_t>(CursorX()),
           static_cast<std::uint8_t>(CursorY())};
}

void RestoreWindowState(const WindowState& state) {
  // The window goes first because the saved cursor counts from its corner, and setting it later
  // would move the cursor again.
  SetWindow(state.left, state.top, state.right, state.bottom);
  TextAttr = state.attribute;
  MoveTo(state.cursorColumn, state.cursorRow);
}
