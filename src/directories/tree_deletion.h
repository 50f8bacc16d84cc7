// The tree deletion of the Directories menu: a directory of the current drive
// chosen in the selector, two warnings, then the directory deleted with every file
// and subdirectory below it (the walk is tree_destroy.h).
#pragma once

#include <string_view>

#include "core/command_row.h"

// The longest target: a directory text as MS-DOS reports a current directory.
inline constexpr int TreeTargetLength = 67;

// The command. The panel is read again afterwards, whatever happened.
void DeleteTree();

inline constexpr CommandRow DeleteTreeRow = {
    .item = "Delete a (T)ree", .enabled = EnabledWhen::DriveReadable, .run = DeleteTree};

// The warnings for `target` (as the selector returns it, D:\ for a root), the
// refusal of a root or the current directory, and the start of the walk. A target
// that is the root of another mounted file system is refused before the warnings. When the
// current directory may lie in the tree (the target's text occurs in its text), the
// root of the drive becomes current first.
void ConfirmDeleteTree(std::string_view target);

// Shows the warning box for `target` under `heading` and waits for Y or N (letters
// of either case); the answer, upper case, is left in StopKey.
void TreeWarning(std::string_view heading, std::string_view target);
