// The credits line that ends the illegal-execution text and the exit reports.
#pragma once

#include <string_view>

#include "console/message_texts.h"  // ReleaseDate

inline constexpr std::string_view KernelFileName = "VEDUDEVA.EXE";

// Writes the kernel's file name, a blank, the author mark, " - " and the release
// date at the cursor, and ends the line.
void WriteCreditsLine();
