// Snapshots of the screen and of the console's window, so that every box can vanish
// without a trace, and the attribute of single cells for the cursor bar.
#pragma once

#include <cstdint>

#include "platform/pc/screen_memory.h"

// The 4000 bytes of the text screen, character and attribute per cell, row by row,
// in the layout of the screen memory.
struct ScreenImage {
  std::uint8_t cells[ScreenBytes];
};

// The console's window, attribute and cursor at one moment. Corners are 1-based
// screen coordinates; the cursor is relative to the window.
struct WindowState {
  std::uint8_t left;
  std::uint8_t top;
  std::uint8_t right;
  std::uint8_t bottom;
  std::uint8_t attribute;     // the whole TextAttr byte, blink bit included
  std::uint8_t cursorColumn;  // CursorX
  std::uint8_t cursorRow;     // CursorY
};

void SaveScreen(ScreenImage& image);
// Copies the image into the screen memory; the cursor, window and TextAttr stay.
void RestoreScreen(const ScreenImage& image);

// The attribute byte of the cell at column 1..80, row 1..25, in screen coordinates
// whatever the window. Coordinates outside the screen read 0 and write nothing.
std::uint8_t GetCellAttr(int column, int row);
void SetCellAttr(int column, int row, std::uint8_t attribute);

void SaveWindowState(WindowState& state);
// SetWindow with the corners (which puts the cursor at their top-left cell), then
// TextAttr, then MoveTo the saved cursor. An invalid window or cursor is ignored by
// SetWindow and MoveTo; the attribute is set all the same.
void RestoreWindowState(const WindowState& state);
