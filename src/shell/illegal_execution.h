// The text for a kernel that was not started by the loader.
#pragma once

// Writes the error text at the cursor in the current colours, without clearing
// anything, and ends the program with exit code 0. Runs before the exit report is
// installed, so nothing else is written and no screen is given back.
[[noreturn]] void ShowIllegalExecution();
