// The one-line editor in which every typed text is entered.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/short_text.h"

// Edits `initial` in a field of `width` characters at (column, row) of the current
// window, in TextAttr, with underscores on the free positions; insert mode (line
// cursor) at the start, Ins toggles overwrite mode (block cursor). Ends on Enter (key
// 13), Esc (27) or F1..F10 (their scan codes 3Bh..44h); `result` is the edited text on
// every ending. The cursor shape found on entry is given back.
void EditLine(Text& result, std::uint8_t& key, std::string_view initial, int column, int row,
              int width);
