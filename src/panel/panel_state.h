// The file panel's state: the table of the current directory's files, the cursor
// and page, the totals, and the display settings. One instance of each for the
// whole run; this header is their only home.
//
// Invariant between the main loop's passes, with a non-empty table:
//   1 <= FirstShown <= CursorIndex <= LastShown() <= FileCount, FirstShown odd;
// with an empty table CursorIndex = FirstShown = 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/short_text.h"
#include "panel/file_entry.h"

// The most entries the table holds: as many as FileCount counts.
inline constexpr int FileTableSize = 65535;

// Slots 1..FileTableCapacity hold entries (slot 0 is never used, so indexes count
// from 1 as everywhere in the panel); 1..FileCount are valid, in the current sort
// order. The slots are a block of the heap that grows as a scan needs it, up to
// FileTableSize slots, as far as the heap allows.
extern FileEntry* FileTable;
extern std::uint16_t FileTableCapacity;
extern std::uint16_t FileCount;

// The files the last scan found but could not hold (beyond FileTableSize, or
// beyond what the heap gave); the totals line says how many.
extern std::uint32_t FilesLeftOut;

// Makes room for `entries` slots; false when the heap cannot give them and still
// leave HeapLeftBesideTable (the table stays as it was).
bool ReserveFileTable(std::uint32_t entries);

// What the table always leaves of the heap: the screen images of the boxes a
// command opens over one another.
inline constexpr std::size_t HeapLeftBesideTable = 16'000;

// The slots the table has after ResetPanelState, where the heap allows.
inline constexpr std::uint32_t FirstTableSlots = 256;

// Gives the table's block back to the heap: no slots are left (FileCount is the
// caller's to clear).
void ReleaseFileTable();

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
