// Erasing the target entries after asking about each one, with an "all" answer
// that stops asking.
#pragma once

#include <cstdint>

#include "core/command_row.h"
#include "panel/panel_state.h"
#include "platform/pc/keys.h"

// The command: after the write test of the current drive, asks about and erases
// each target until S or the end; ends with RefreshPanel. Marks are not cleared:
// the walk moves past each handled entry, and an erased entry leaves the table.
void DeleteFiles();

inline constexpr CommandRow DeleteFilesRow = {.item = "(D)elete              DEL",
                                              .key = ExtendedKey(Scan::Delete),
                                              .enabled = EnabledWhen::HasFiles,
                                              .run = DeleteFiles};

// Asks about `entry` in its own box and erases its file when the answer (or the
// standing "A") says so; an erased entry loses its mark and stays in the table,
// which the command reads again at its end (closing each gap at once would move
// the rest of a table of thousands of entries once per file). `answer` is the
// command's answer: "A" asks nothing and reads a waiting S as a stop; a file that
// cannot be erased shows " Impossible to erase" and sets "N", so the next file is
// asked again.
void AskAndErase(FileEntry& entry, std::uint8_t& answer);
