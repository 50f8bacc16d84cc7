// The two bottom lines under the panel and the menu bar above it.
//
// Row 24: the total size in Ko, the current directory and the pattern. Row 25: the
// free space and the selection in Ko (columns 1-46) and the sort order (47-80).
// Both operations give the window, attribute and cursor back as they found them.
#pragma once

// The totals line (row 24) and the free-space and selection field (row 25, 1-46).
void DrawTotalsLines();
// The menu bar, the totals lines and the sort field (row 25, 47-80).
void DrawStatusLines();
