// The warning before a file is replaced: both files with their date, time and
// size, and a comparison on request before the answer.
#pragma once

#include <string_view>

// The comparison that the C answer runs; CompareWithReport unless a test puts a
// double in its place.
using OverwriteComparisonProc = bool (*)(std::string_view first, std::string_view second,
                                         bool quiet);
extern OverwriteComparisonProc OverwriteComparison;

// Warns that `destination` exists and asks whether to replace it with `source`
// (full paths, or names in the current directory); "The link : " instead of "The
// file : " names a symbolic link that a copy replaces itself, as its file lies
// outside every drive. Returns 'Y' or 'N'; C compares the two and shows the
// warning again. The screen and window are given back.
char AskOverwrite(std::string_view source, std::string_view destination);
