// Whether a file of a name exists, whatever its attributes.
#pragma once

#include <string_view>

// True when `name` opens for reading (read-only, hidden and system files
// included); the file is closed again and nothing else changes. Failures are not
// reported.
bool FileExists(std::string_view name);

// True when `name` is a file that a copy or move there would replace: one that
// opens for reading, and also one that exists but the user may not read (the
// host's permissions, which MS-DOS has not), whose loss must be warned about as
// well. Directories do not count.
bool FileTaken(std::string_view name);
