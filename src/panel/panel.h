// Reading the current directory into the file table, and drawing the panel.
//
// Panel coordinates are relative to the panel window, screen columns 1-80 and rows
// 2-23: column 1..80, row 1..22. Entries are laid out two to a row from FirstShown;
// odd entries stand in the left column (1), even ones in the right (41).
//
// The drawing, the bottom lines and the texts of an entry have headers of their own,
// included here, so that this header stays the one to include for the whole panel.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/short_text.h"
#include "panel/entry_texts.h"
#include "panel/panel_drawing.h"
#include "panel/panel_state.h"
#include "panel/status_lines.h"

// Fills the file table from find first / find next with `attributeMask` and
// `pattern`, growing it as far as FileTableSize and the heap allow; `count` is the
// number read, FilesLeftOut the matches beyond. LastDosError keeps the last find
// call's code.
void ScanDirectory(std::uint16_t& count, std::uint8_t attributeMask,
                   std::string_view pattern);

// Re-reads the current directory (mask 27h, FileFilter), totals and sorts it, puts the
// cursor on the first entry and draws the panel, the menu bar and the bottom lines.
// The panel window is the current window afterwards.
void RefreshPanel();

// Removes entry `index`; the entries after it move up. Cursor, page and totals stay.
// An index outside 1..FileCount changes nothing.
void RemoveEntry(std::uint16_t index);
