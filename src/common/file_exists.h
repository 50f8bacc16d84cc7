// Whether a file of a name exists, whatever its attributes.
#pragma once

#include <string_view>

// True when `name` opens for reading (read-only, hidden and system files
// included); the file is closed again and nothing else changes. Failures are not
// reported.
bool FileExists(std::string_view name);
