// The two commands that change the current directory and read the panel afresh.
#pragma once

#include "core/command_row.h"
#include "platform/pc/keys.h"

// Tab and the Directories menu: the directory picked in the selector becomes
// current. One that another program removed meanwhile gives way to the nearest
// directory above it that is still there.
void ChangeDirectory();

inline constexpr CommandRow ChangeDirectoryRow = {.item = "(C)hange directory      TAB",
                                                  .key = CharacterKey(Key::Tab),
                                                  .enabled = EnabledWhen::DriveReadable,
                                                  .run = ChangeDirectory};

// Backspace: the parent of the current directory becomes current; at a root
// nothing happens, not even a redraw. When the parent is gone too, the nearest
// directory above it that exists becomes current.
void GoToParent();

inline constexpr CommandRow GoToParentRow = {.key = CharacterKey(Key::Backspace),
                                             .run = GoToParent};
