// Stream mode: the console's changes written at the terminal's cursor, on the
// user's own screen, as UTF-8 text with SGR colours.
//
// The terminal's cursor is tracked in console coordinates. Rows are reached by
// relative moves (up or down from the tracked row) and columns by absolute column
// positioning within the current row, so the text lands where the console put it
// relative to the cursor, whatever the terminal's size and wherever its cursor
// stood at start. A scroll of the whole-width region ending at the bottom row is a
// line feed at the bottom row: the terminal scrolls its own screen (or, when the
// cursor is not on its last line, moves down one, which keeps rows aligned just as
// well). These functions only build text; the caller sends it.
#pragma once

#include <string>

struct StreamPosition {
  int row;     // 1..25, console coordinates
  int column;  // 1..81 (81: just past the last column); 0 when unknown
};

// Moves the terminal's cursor to (column, row).
void AppendStreamMove(std::string& out, StreamPosition& at, int column, int row);

// Writes cells column1..column2 of `row` from the screen memory, each in its own
// colours; the rendition is reset afterwards so nothing leaks to the user's shell.
void AppendStreamCells(std::string& out, StreamPosition& at, int row, int column1, int column2,
                       bool sixteenColours);

// Shows a scroll of the region by `lines` (> 0 up, < 0 down) the console already made
// in the screen memory.
void AppendStreamScroll(std::string& out, StreamPosition& at, int left, int top, int right,
                        int bottom, int lines, bool sixteenColours);

// Appends the UTF-8 form of `codePoint`.
void AppendUtf8(std::string& out, char32_t codePoint);
