// The row below the 80 x 25 screen on a terminal taller than 25 rows: one line of
// host text (the host path of what the program shows), in the terminal's own
// characters, drawn with the screen and never part of the screen memory.
#pragma once

#include <string>
#include <string_view>

// `hostText` (bytes as the host has them, UTF-8 expected) as characters that are
// safe to show in `columns` columns: every valid character that is no control and
// has a width stays; each invalid byte and each control character (C0, DEL, C1) or
// other unprintable one becomes U+FFFD. A text wider than `columns` keeps its end
// behind a "…": the end of a path names the entry. Widths are those of the locale's
// character type (UTF-8 on the terminal).
std::wstring LineBelowScreenText(std::string_view hostText, int columns);

// The text to show from the next draw on.
void SetLineBelowScreen(std::string_view hostText);

// Whether the terminal is taller than the screen and wide enough for it: then it has
// a row below the screen while the screen is shown (HasRowBelowScreen,
// terminal_screen.h).
bool RowBelowScreenFits();

// The terminal's screen was erased or resized: the line is drawn again.
void MarkLineBelowScreenStale();

// Draws the line where it changed since it was last drawn, while the screen is shown
// (ncurses' stdscr; the caller refreshes and places the cursor afterwards). True
// when anything was drawn.
bool DrawLineBelowScreen();
