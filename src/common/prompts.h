// The small dialogs that the file and directory commands share: the overwrite
// warning (overwrite_warning.h), the new-name prompt and the two notices.
#pragma once

#include <string_view>

#include "common/overwrite_warning.h"
#include "console/short_text.h"

// Asks for a new name for the file `name` (at most 12 characters), starting from
// that name. Esc or a function key puts the field back to `name`; only Enter ends
// the prompt. The answer is upper-cased and may be empty. The screen and window are
// given back.
ShortText<12> AskNewName(std::string_view name);

// "This drive is write-protected" and "This drive is full": the box stays on the
// screen and the window stays its inside, for the caller to redraw. Keys typed ahead
// are thrown away first, so each waits for a fresh key.
void ShowWriteProtected();
void ShowDriveFull();
