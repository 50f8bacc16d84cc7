// The credits line that ends the illegal-execution text and the exit reports.
#pragma once

#include <string_view>

inline constexpr std::string_view KernelFileName = "VEDUDEVA.EXE";
inline constexpr std::string_view ReleaseDate = "22/12/2026";

// Writes the kernel's file name, a blank, the author mark, " - " and the release
// date at the cursor, and ends the line.
void WriteCreditsLine();
