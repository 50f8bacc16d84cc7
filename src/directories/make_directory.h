// The Directories menu's "(N)ew directory".
#pragma once

#include "core/command_row.h"

// Asks for a name and makes that directory (a plain name in the current
// directory; the text goes to MS-DOS as typed). A write-protected drive, Esc or an
// empty name makes nothing; a refusal is shown with the name. The screen is given
// back as it was and the panel is not read again.
void MakeDirectory();

inline constexpr CommandRow MakeDirectoryRow = {
    .item = "(N)ew directory", .enabled = EnabledWhen::DriveReadable, .run = MakeDirectory};
