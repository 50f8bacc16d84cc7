// The colour text screen memory: 80 columns by 25 rows, two bytes a cell.
//
// The byte at 160 * (row - 1) + 2 * (column - 1) is the character of the cell
// (code page 437), the next byte its attribute (bits 0-3 foreground, 4-6
// background, 7 blink). This array is the only copy of the screen: the console
// library writes it, the program may read and write it directly, and the backends
// show it (the terminal) or let tests read it (headless).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;
inline constexpr std::size_t ScreenBytes = 4000;

extern std::uint8_t ScreenMemory[ScreenBytes];

// Offset of the character byte of the cell at column 1..80, row 1..25.
constexpr std::size_t CellOffset(int column, int row) {
  return static_cast<std::size_t>(160 * (row - 1) + 2 * (column - 1));
}

// The character and attribute of one cell (1-based screen coordinates).
inline std::uint8_t CellChar(int column, int row) { return ScreenMemory[CellOffset(column, row)]; }
inline std::uint8_t CellAttr(int column, int row) { return ScreenMemory[CellOffset(column, row) + 1]; }
