// Small text helpers of the console: upper-casing typed texts, and writing in bright
// or normal intensity.
#pragma once

#include <string_view>

#include "console/short_text.h"

// A copy of `text` (at most 255 characters) with the letters a..z made capitals;
// every other byte, the code page's accented letters included, stays as it is.
Text UpperText(std::string_view text);

// Writes `text` at the cursor in bright intensity; the intensity bit is clear
// afterwards, whatever it was before.
void WriteBright(std::string_view text);
// Writes `text` at the cursor with the intensity bit cleared.
void WriteDim(std::string_view text);
