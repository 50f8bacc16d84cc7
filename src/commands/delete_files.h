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

// Asks about entry `index` of `table` (`count` entries) in its own box and erases
// it when the answer (or the standing "A") says so; an erased entry is removed
// from the table and `count` goes down by one. `answer` is the command's answer:
// "A" asks nothing and reads a waiting S as a stop; a file that cannot be erased
// shows " Impossible to erase" and sets "N", so the next file is asked again.
void AskAndErase(FileEntry* table, std::uint16_t index, std::uint16_t& count,
                 std::uint8_t& answer);
