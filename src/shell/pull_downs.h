// The operations of the menu bar's five pull-down titles. Each shows its pull-down
// under its title, runs the command of the item chosen, and tells the bar what to
// do next.
#pragma once

#include <cstdint>

// Each returns 0 when the bar is to close (an item was chosen and its command has
// run, or Esc was pressed), otherwise the scan code of the exit key that left the
// pull-down (Left, Right or one of the bar's Alt letters). The screen and window
// are as the pull-down found them; a command may have changed both since.
std::uint8_t RunFilesMenu();
std::uint8_t RunDirectoriesMenu();
std::uint8_t RunDriveMenu();
std::uint8_t RunDisplayMenu();
std::uint8_t RunMacroMenu();
