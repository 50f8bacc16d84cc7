// The kernel as a whole: how it was started, its preparation and its main loop.
#pragma once

#include "shell/command_line.h"

// The whole program. Returns after a normal end (exit code 0); every other end
// leaves through Halt. The exit report runs either way, once.
void Main(const CommandLine& line);

// True when the first parameter is the stand-alone switch (in any letter case).
bool IsStandAloneSwitch(const CommandLine& line);
