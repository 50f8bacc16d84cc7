// Renaming the target entries, each after its own new-name prompt, with the
// overwrite warning when the new name is taken.
#pragma once

#include <string_view>

#include "core/command_row.h"

// The command: after the write test of the current drive, asks a new name for each
// target (an empty or unchanged answer leaves the file alone) and renames it; a
// taken name is replaced only after the overwrite warning's Y, and never when it
// names the very file being renamed (a link to it, or a link it is). A rename
// refused for what was typed or for a file gone meanwhile is named in a box and
// the command goes on with the next target; a drive that stops answering ends the
// program with its code. Ends with RefreshPanel.
void RenameFiles();

inline constexpr CommandRow RenameFilesRow = {
    .item = "(R)ename", .enabled = EnabledWhen::HasFiles, .run = RenameFiles};

// Gives `name` the existing file `taken`'s place in the current directory, the
// file that held it being erased (even when read-only). Never loses either file:
// the taken file is first put aside under a free name, and every refusal on the
// way puts back what was moved; the refusal is then shown in a box as the
// command's own are, or, when it is no ordinary one or the undo failed, ends the
// program with its code. `name` and `taken` must be two host files.
void ReplaceByRename(std::string_view name, std::string_view taken);
