// The hardware cursor, through the video BIOS. The program works with the cursor
// hidden; only the line editor shows it, as an underline (insert) or a block
// (overwrite). Shapes are the BIOS cursor word: high byte the start scan line, low
// byte the end line, bit 5 of the high byte (2000h) set for an invisible cursor.
#pragma once

#include <cstdint>

// saved := the current shape; then the cursor is switched off.
void HideCursor(std::uint16_t& saved);
// Puts back a shape saved by HideCursor (a hidden one stays hidden).
void SetCursorShape(std::uint16_t shape);
// A full block in an 8-line character cell (lines 0 to 7).
void BlockCursor();
// The two-line underline (lines 6 and 7).
void LineCursor();
// Switches the cursor off without saving anything.
void CursorOff();
