// Single cells of a field drawn in the current window, for texts whose every byte
// must show as its glyph.
#pragma once

#include <cstdint>

// Shows `character` in TextAttr at (column, row) of the current window; a cell
// outside the window is left alone. The console would take 07h, 08h, 0Ah and 0Dh as
// controls and would scroll the window on its bottom-right cell; those are stored
// straight into the screen memory instead, so a field never moves its box. The
// cursor ends somewhere in the window.
void PutFieldCell(int column, int row, std::uint8_t character);
