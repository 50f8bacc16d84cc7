// The loop that goes from one title's pull-down to the next until an item is
// chosen or Esc is pressed. The bar itself (titles, keys, drawing) is core/menu_bar.h.
#pragma once

#include <cstdint>

#include "core/menu_bar.h"

// Opens the title of the Alt letter `scanCode` and runs the bar until the user has
// chosen an item (its command has run by then) or pressed Esc; the bar is left
// without a highlighted title. A code that is no bar key only redraws the bar.
void RunMenuBar(std::uint8_t scanCode);
