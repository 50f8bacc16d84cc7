// Renaming the target entries, each after its own new-name prompt, with the
// overwrite warning when the new name is taken.
#pragma once

#include <string_view>

#include "core/command_row.h"

// The command: after the write test of the current drive, asks a new name for each
// target (an empty or unchanged answer leaves the file alone) and renames it; a
// taken name is replaced only after the overwrite warning's Y. Ends with
// RefreshPanel. A refused rename ends the program with its code.
void RenameFiles();

inline constexpr CommandRow RenameFilesRow = {
    .item = "(R)ename", .enabled = EnabledWhen::HasFiles, .run = RenameFiles};

// Gives `name` the existing file `taken`'s place in the current directory, the
// file that held it being erased (even when read-only). Never loses either file:
// the taken file is first put aside under a free name, and every refusal on the
// way puts back what was moved before the program ends with the refusal's code.
void ReplaceByRename(std::string_view name, std::string_view taken);
