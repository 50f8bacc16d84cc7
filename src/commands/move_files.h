// The move command: the target files of the panel into a directory the user
// chooses, keeping their names.
#pragma once

#include <string_view>

#include "core/command_row.h"

// Lets the user choose the drive and the directory, then moves each target file in
// turn in the progress box, with the overwrite warning where one exists, until the
// targets end, S is typed, or the next file does not fit on another drive. Ends
// with the panel read again.
void MoveFiles();

inline constexpr CommandRow MoveFilesRow = {
    .item = "(M)ove", .enabled = EnabledWhen::HasFiles, .run = MoveFiles};

enum class MoveResult {
  Moved,      // the file is at the destination
  Kept,       // it stays where it was: N to the warning, or a refusal shown in a box
              // (where only its erase was refused, a whole copy is at the destination)
  DriveFull,  // the destination's disk filled up: nothing of it is there
};

// Moves one file (full paths; `sameDrive` when both lie on one drive). Onto an
// existing file, after Y to the warning, and to another drive: a copy, then the
// source erased - only once the copy is whole and closed. On one drive without
// such a file: a rename, no data copied (but between two host file systems of the
// drive).
MoveResult MoveFile(std::string_view source, std::string_view destination, bool sameDrive);
