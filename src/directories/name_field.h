// The 12-character field in which the directory commands take a name.
#pragma once

#include <string_view>

#include "console/short_text.h"

// Edits `initial` at (1, 4) of the current box until Enter or Esc; a function key
// goes on editing the text typed so far. With `refuseBackslash`, a text holding a
// backslash keeps the field open even after Enter or Esc. Esc gives the empty
// text, as does an emptied field.
ShortText<12> AskDirectoryName(std::string_view initial, bool refuseBackslash);
