// The time of day over the right end of the menu bar.
#pragma once

#include <cstdint>

#include "console/short_text.h"

// "hh:mm:ss", each part in two digits.
ShortText<8> ClockText(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds);

// Draws the current time, yellow on blue, in screen columns 73-80 of row 1. The
// window, attribute and cursor are given back; row 2 is never written.
void ShowClock();
