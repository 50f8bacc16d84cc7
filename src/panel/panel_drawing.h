// Drawing the entries of the current page, and the cursor bar over them.
//
// DrawEntry and DrawRow write in the current window, which between the main loop's
// passes is the panel window; DrawPanel sets it. HighlightCursor works on screen
// cells and ignores the window.
#pragma once

#include <cstdint>

// Panel window: screen columns 1-80, rows 2-23, and the entries of one page.
inline constexpr int PanelTop = 2;
inline constexpr int PanelBottom = 23;
inline constexpr int PanelRows = PanelBottom - PanelTop + 1;  // 22
inline constexpr int PageEntries = 2 * PanelRows;             // 44
// Width of one entry line, and the part of it the cursor bar covers.
inline constexpr int EntryWidth = 36;
inline constexpr int BarWidth = 35;

// Where an entry of the current page stands: entries are laid out two to a row from
// FirstShown, odd ones in the left column (1), even ones in the right (41).
int EntryColumn(std::uint16_t index);  // 1 or 41; 0 when the table is empty
int EntryRow(std::uint16_t index);     // 1..22; 0 when the table is empty
std::uint16_t LastShown();             // the last entry on the current page

// One entry line (36 columns from `column`) at a panel position; index 0 draws the
// no-file text at the panel's top-left. A longer line (a size of 14 digits or more)
// is cut at the end of its half of the row and before the screen's last column.
// Expects the panel window to be current.
void DrawEntry(int column, int row, std::uint16_t index);
// The panel row holding entry `index` (nothing for 0).
void DrawRow(std::uint16_t index);
// Clears the panel window and draws the current page; leaves the panel window current.
void DrawPanel();
// Paints the cursor bar (35 cells, magenta background) over the cursor entry.
void HighlightCursor();
