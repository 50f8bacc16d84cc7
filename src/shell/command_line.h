// The kernel's command line: its parameters as the program was given them.
//
// Only the first few parameters are ever looked at; the record keeps a fixed number
// of them and counts all, so a command line with too many is still recognised as
// such.
#pragma once

#include <string_view>

#include "console/short_text.h"

inline constexpr int MaxKeptParameters = 16;

struct CommandLine {
  int count = 0;                                   // all parameters given
  ShortText<127> parameters[MaxKeptParameters];    // parameter i at index i - 1
};

// Appends a parameter (counted always, kept while there is room).
void AddParameter(CommandLine& line, std::string_view parameter);

// Parameter `index` (1-based); an empty text when there is no such parameter.
ShortText<127> ParamStr(const CommandLine& line, int index);
