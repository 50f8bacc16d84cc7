// The shell's state: one instance of each for the whole run of the kernel, and
// this header is their only home.
#pragma once

#include <cstdint>

#include "console/screen.h"

// True when the loader started the kernel; false with the stand-alone switch. The
// exit report, the Enter key and the Files menu ask it.
extern bool LaunchedByLoader;

// Set by Esc, the Quit item and the commands that leave a command for the loader;
// the main loop ends after the pass in which it became true.
extern bool QuitRequested;

// The user's screen, window (with attribute and cursor) and cursor row as they were
// when the kernel started; the exit report gives them back.
extern ScreenImage UserScreen;
extern WindowState UserWindow;
extern std::uint8_t UserCursorRow;

// The user's cursor shape, given back at the end and shown by the prompts while the
// user types.
extern std::uint16_t UserCursorShape;
