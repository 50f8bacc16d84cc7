// Reading the current directory into the file table, and drawing the panel.
//
// Panel coordinates are relative to the panel window, screen columns 1-80 and rows
// 2-23: column 1..80, row 1..22. Entries are laid out two to a row from FirstShown;
// odd entries stand in the left column (1), even ones in the right (41).
#pragma once

#include <cstdint>
#include <string_view>

#include "console/short_text.h"
#include "panel/panel_state.h"

// Fills `table` (slots 1..2000) from find first / find next with `attributeMask` and
// `pattern`; `count` is the number read. LastDosError keeps the last find call's code.
void ScanDirectory(FileEntry* table, std::uint16_t& count, std::uint8_t attributeMask,
                   std::string_view pattern);

// Re-reads the current directory (mask 27h, FileFilter), totals and sorts it, puts the
// cursor on the first entry and draws the panel, the menu bar and the bottom lines.
// The panel window is the current window afterwards.
void RefreshPanel();

// Removes entry `index`; the entries after it move up. Cursor, page and totals stay.
void RemoveEntry(std::uint16_t index);

int EntryColumn(std::uint16_t index);  // 1 or 41; 0 when the table is empty
int EntryRow(std::uint16_t index);     // 1..22; 0 when the table is empty
std::uint16_t LastShown();             // the last entry on the current page

// One entry line (36 columns from `column`) at a panel position; index 0 draws the
// no-file text at the panel's top-left. Expects the panel window to be current.
void DrawEntry(int column, int row, std::uint16_t index);
// The panel row holding entry `index` (nothing for 0).
void DrawRow(std::uint16_t index);
// Clears the panel window and draws the current page; leaves the panel window current.
void DrawPanel();
// Paints the cursor bar (35 cells, magenta background) over the cursor entry.
void HighlightCursor();
// The totals line (row 24) and the free-space and selection field (row 25, 1-46).
void DrawTotalsLines();
// The menu bar, the totals lines and the sort field (row 25, 47-80).
void DrawStatusLines();

// The current directory of the current drive: "D:\" for a root, "D:\TOOLS\UTIL" else.
ShortText<67> CurrentDirectoryText();
// The base name of a file name or path, padded with blanks to 8 characters.
ShortText<8> PaddedBaseName(std::string_view name);
// The extension without its dot, padded with blanks to 3 characters.
ShortText<3> PaddedExtension(std::string_view name);
// "ARHS" with a dot for each clear bit (archive, read-only, hidden, system); "DIR "
// for exactly 10h.
ShortText<4> AttributeText(std::uint8_t attributes);
// "hh:mm dd/mm/yyyy".
ShortText<16> DateTimeText(std::uint32_t packed);
// The size right-aligned in 10 characters and " bytes" (a longer number widens it).
ShortText<24> SizeText(std::int64_t size);
