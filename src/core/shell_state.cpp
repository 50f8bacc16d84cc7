/*
 * Holds the shell's run-wide state, starting with an 80 by 25 window.
 */
#include "core/shell_state.h"

bool LaunchedByLoader = false;
bool QuitRequested = false;
ScreenImage UserScreen = {};
WindowState UserWindow = {1, 1, 80, 25, 0x07, 1, 1};
std::uint8_t UserCursorRow = 1;
std::uint16_t UserCursorShape = 0x0607;
