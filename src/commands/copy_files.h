// The copy command: the target files of the panel into a directory the user
// chooses, under their own names or new ones.
#pragma once

#include "core/command_row.h"
#include "platform/pc/keys.h"

// Asks whether the names are kept (Y, N, or S to stop at once), lets the user
// choose the drive and the directory, then copies each target file in turn in the
// progress box, with the new-name prompt and the overwrite warning where they
// apply, until the targets end, S is typed, or the next file does not fit. Ends
// with the panel read again, except after S at the first question.
void CopyFiles();

inline constexpr CommandRow CopyFilesRow = {.item = "(C)opy              ALT+C",
                                            .key = ExtendedKey(Scan::AltC),
                                            .enabled = EnabledWhen::HasFiles,
                                            .run = CopyFiles};
