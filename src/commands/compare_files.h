// Comparing the target entries with files of another directory, the verdict left
// in the selection marks: a file that compared equal ends unmarked, every other
// target that was reached ends marked.
#pragma once

#include <string_view>

#include "core/command_row.h"

// The command: the other drive and directory are chosen once; each target's name
// there is asked (Enter compares, Esc stops, F1 skips one file, F2 compares every
// further file by its own name, F3 as F2 without result boxes). Ends with the
// closing notice and the panel redrawn with the new marks; nothing is read again.
void CompareFiles();

inline constexpr CommandRow CompareFilesRow = {
    .item = "C(o)mpare", .enabled = EnabledWhen::HasFiles, .run = CompareFiles};

// The " Sys-Info " notice that `name` does not exist; returns after a fresh key.
void ShowDoesNotExist(std::string_view name);
