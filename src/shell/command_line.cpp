/*
 * Keeps parameters up to a fixed limit but counts beyond it: a 17th raises the count to 17 and
 * reads back empty.
 */
#include "shell/command_line.h"

void AddParameter(CommandLine& line, std::string_view parameter) {
  if (line.count < MaxKeptParameters) line.parameters[line.count] = parameter;
  ++line.count;
}

ShortText<127> ParamStr(const CommandLine& line, int index) {
  if (index < 1 || index > line.count || index > MaxKeptParameters) return {};
  return line.parameters[index - 1];
}
