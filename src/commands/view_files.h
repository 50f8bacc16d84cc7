// The text viewer over the target entries of the panel.
#pragma once

#include "core/command_row.h"

// Shows each target entry (the selected entries in table order, or the cursor entry
// alone) in the text viewer in turn; Esc in one goes on with the next. The screen and
// the window state are saved before and restored after; selection marks stay.
void ViewFiles();

inline constexpr CommandRow ViewFilesRow = {
    .item = "(T)ext Viewer", .enabled = EnabledWhen::HasFiles, .run = ViewFiles};
