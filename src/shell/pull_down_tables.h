// The contents of the five pull-downs under the menu bar, where each one opens, and
// the enable masks that say which items can be chosen at the moment one opens.
#pragma once

#include <string_view>

#include "console/menus.h"

// The item texts are the user's: their trailing blanks line up the shortcut hints
// and widen the boxes, so they are kept exactly.
extern const MenuTable FilesMenuItems;
extern const MenuTable DirectoriesMenuItems;
extern const MenuTable DriveMenuItems;
extern const MenuTable DisplayMenuItems;
extern const MenuTable MacroMenuItems;

// Screen columns of the frames' left edges; every pull-down hangs from row 2, right
// under the bar.
inline constexpr int FilesMenuLeft = 3, DirectoriesMenuLeft = 11, DriveMenuLeft = 25,
                     DisplayMenuLeft = 33, MacroMenuLeft = 43;
inline constexpr int PullDownTop = 2;

// Files: only Quit with an empty table; Execute only under the loader, which is the
// only one that can run a program.
std::string_view FilesMenuMask();
// Directories: nothing on a drive that cannot be read (free space -1).
std::string_view DirectoriesMenuMask();
// Drive: the drive can always be changed, its figures only shown when it can be read.
std::string_view DriveMenuMask();
std::string_view DisplayMenuMask();
// Macro: the viewer needs a file under the cursor.
std::string_view MacroMenuMask();
