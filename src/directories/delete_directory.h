// The Directories menu's "(D)elete a directory": an empty one, picked in the
// selector and confirmed.
#pragma once

#include <string_view>

#include "core/command_row.h"

// A write-protected drive removes nothing; otherwise the directory picked in the
// selector goes through ConfirmRemoveDirectory. The screen is given back as it was.
void DeleteDirectory();

inline constexpr CommandRow DeleteDirectoryRow = {
    .item = "(D)elete a directory", .enabled = EnabledWhen::DriveReadable, .run = DeleteDirectory};

// Asks Y or N for `path` (a full directory text); on Y clears the directory's
// attributes and removes it. A refused removal (the directory is current, not empty,
// a root) is shown with the path, and the attributes it had are put back.
void ConfirmRemoveDirectory(std::string_view path);
