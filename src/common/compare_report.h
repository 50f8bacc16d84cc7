// The comparison of two files with its wait box and result box, for the compare
// command and the overwrite warning.
#pragma once

#include <string_view>

// Compares the files `first` and `second` (full paths of at most 79 characters)
// byte by byte; true when they are equal. Shows a wait box while comparing and,
// unless `quiet`, a result box closed with Enter. The screen and the window state
// are given back afterwards.
bool CompareWithReport(std::string_view first, std::string_view second, bool quiet);
