// The file panel's state: the table of the current directory's files, the cursor
// and page, the totals, and the display settings. One instance of each for the
// whole run; this header is their only home.
//
// Invariant between the main loop's passes, with a non-empty table:
//   1 <= FirstShown <= CursorIndex <= LastShown() <= FileCount, FirstShown odd;
// with an empty table CursorIndex = FirstShown = 0.
#pragma once

#include <cstdint>

#include "console/short_text.h"
#include "panel/file_entry.h"

inline constexpr int FileTableSize = 2000;

// Slots 1..FileTableSize hold entries (slot 0 is never used, so indexes count from 1
// as everywhere in the panel); 1..FileCount are valid, in the current sort order.
extern FileEntry FileTable[FileTableSize + 1];
extern std::uint16_t FileCount;

extern std::uint16_t CursorIndex;  // the entry under the cursor; 0 when the table is empty
extern std::uint16_t FirstShown;   // the entry at the panel's top-left; odd; 0 when empty
extern std::int64_t TotalBytes;    // sum of all entries' sizes, computed at each refresh
extern std::int64_t SelectedBytes; // sum of the selected entries' sizes

// Display settings, given their defaults at start-up.
extern ShortText<12> FileFilter;        // the pattern handed to find first; "*.*"
extern ShortText<8> DateOrSize;         // "date" shows dates, anything else sizes; "size"
extern ShortText<10> SortName;          // the order's name on the status line; "Name      "
extern CompareOperation CompareEntries; // the order of the table after each refresh

// The code of the last find-first/next, get/set attributes or get/set file date and
// time call made anywhere in the program (0 when it succeeded), kept as the plain
// number of its dos::Error.
extern std::uint16_t LastDosError;

// The display settings' defaults, as the start-up sets them: by name, sizes, "*.*".
void SetPanelDisplayDefaults();

// The state above as before the first refresh: an empty table and the defaults.
void ResetPanelState();

// Colour numbers by colour class: other files, EXE, COM, BAT.
inline constexpr std::uint8_t ColourTable[4] = {7, 10, 10, 9};
