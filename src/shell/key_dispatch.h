// What the keys do on the main screen. The six Alt letters of the bar open it;
// every other key acts by the row that names it, among the pull-downs' rows and the
// rows of keys that no item shares. A key that no row names, or whose row is not
// enabled now, does nothing and makes no sound.
#pragma once

#include <cstdint>
#include <span>

#include "core/command_row.h"

// The rows of the main-screen keys that are in no pull-down.
extern const std::span<const CommandRow* const> KeyOnlyRows;

// The row whose key is `key`, enabled or not; null for code 0 and for a key no row
// names.
const CommandRow* RowOfKey(MainKey key);

// Reads the scan code of an extended key whose 0 the main loop has read, and acts
// on it.
void DispatchExtendedKey();
// Acts on the character key `key` (not 0).
void DispatchCharKey(std::uint8_t key);
