// The Directories menu's "(R)ename a directory".
#pragma once

#include "core/command_row.h"

// Renames a directory picked in the selector, in its own parent, to a typed name
// (the field starts with the present name and takes no backslash). A
// write-protected drive, a root, Esc or an empty name renames nothing; a refusal
// is shown with the new name. The screen is given back as it was.
void RenameDirectory();

inline constexpr CommandRow RenameDirectoryRow = {
    .item = "(R)ename a directory", .enabled = EnabledWhen::DriveReadable, .run = RenameDirectory};
