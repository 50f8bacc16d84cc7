// One pull-down of the menu bar from its opening to its command: it shows its items
// under its title, runs the row of the item chosen, and tells the bar what to do
// next.
#pragma once

#include <cstdint>

#include "shell/pull_down_tables.h"

// Returns 0 when the bar is to close (an item was chosen and its command has run, or
// Esc was pressed), otherwise the scan code of the exit key that left the pull-down
// (Left, Right or one of the bar's Alt letters). The screen and window are as the
// pull-down found them; a command may have changed both since.
std::uint8_t RunPullDown(const PullDownMenu& menu);
