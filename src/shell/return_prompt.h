// The prompt after the loader ran a command: the command's output stays on the
// screen until the user presses a key.
#pragma once

// Shows the blinking prompt on the bottom row after throwing away the keys typed
// while the command ran, takes exactly one key code, clears the row and scrolls the
// screen up two rows, and gives back the cursor shape it found.
void ShowReturnPrompt();
