// Refusals that are ordinary events of a run rather than faults of the program: a
// name that the user typed and MS-DOS refuses, and a file that another program
// erased or moved since the panel was read. A command that meets one names the file
// in a box and goes on with its next file; a drive that stops answering, and every
// refusal a command cannot foresee, still end the program.
#pragma once

#include <string_view>

#include "platform/dos/dos_error_codes.h"

// A file, or a directory of its path, that is not there: gone since the panel was
// read, or named with characters that MS-DOS refuses.
bool IsOrdinaryRefusal(dos::Error error);

// The " Sys-Error " box: `name` (at most 79 characters) on its first row, `text`
// under it, then one key; the screen and the window come back afterwards.
void ShowRefusal(std::string_view name, std::string_view text);

// What the host refuses to do with one file in any sound run, besides the ordinary
// refusals: 5 for an entry that is not a regular file (a fifo, a device, a dangling
// link, a directory of that name), for a file or directory this user may not read or
// change, and 150 for a read-only file system mounted below the drive's root.
bool IsRefusalOfFile(dos::Error error);

// True for NoError. An ordinary refusal is shown with its text in the refusal box and
// gives false; any other failure ends the program with its code.
bool IsDoneOrShown(std::string_view name, dos::Error error);

// Whether the file `name` is still there for a command to act on: one that another
// program erased or moved meanwhile is named in the refusal box (false).
bool IsStillThere(std::string_view name);

// True for NoError; a refusal of the file (IsRefusalOfFile) is shown as
// IsDoneOrShown shows an ordinary one and gives false; any other ends the program.
bool IsDoneOrFileRefusalShown(std::string_view name, dos::Error error);

// Whether the file `name` can be opened for reading: one that cannot (gone, not a
// regular file, not readable by this user) is named in the refusal box (false).
bool CanBeRead(std::string_view name);
