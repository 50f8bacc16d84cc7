// The byte-by-byte comparison of two files, with the boxes that show it: used by
// the compare command and by the overwrite warning's C answer.
#pragma once

#include <cstdint>
#include <string_view>

// The size of the blocks both files are read in.
inline constexpr std::uint32_t CompareBlockSize = 10240;

// Compares `first` and `second` (full paths) under a " Please Wait.. " box and,
// unless `quiet`, shows "Files are EQUAL" or "Files are DIFFERENT" until Enter.
// The screen and the window state are given back. True when the two are equal.
bool CompareWithReport(std::string_view first, std::string_view second, bool quiet);

// The comparison without any display. Files whose directory entries differ in size
// (or that are missing) are unequal without being opened; empty files are equal
// without being opened. Both are opened for reading only and their attributes are
// left alone. A file that cannot be opened, read or closed ends the program.
bool SameContents(std::string_view first, std::string_view second);
