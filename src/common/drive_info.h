// The drive information box: the total and the available space of the current
// drive in bytes, kilobytes and megabytes.
#pragma once

#include <cstdint>

#include "core/command_row.h"

// The box at (18,10)-(62,18) for the current drive; waits for one key (an extended
// key leaves its scan code for the next read), then gives the screen and the window
// state back.
void ShowDriveInfo();

inline constexpr CommandRow ShowDriveInfoRow = {.item = "(I)nformations...   ",
                                                .enabled = EnabledWhen::DriveReadable,
                                                .run = ShowDriveInfo};

// The box's six rows for `total` and `free` bytes, written in the current window
// from its top-left cell: each figure right-aligned in 12 characters, a longer one
// widening its field.
void WriteDriveSizes(std::int64_t total, std::int64_t free);
